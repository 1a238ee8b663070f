#pragma once
// The reference block every weak-pointer target carries: how many strong
// pointers hold the object, and which weak pointers aim at it.

#include <cstddef>
#include <mutex>
#include <set>

class zvt_ptrbase {
public:
    zvt_ptrbase() = default;
    // Weak pointers still registered here would otherwise aim at freed memory.
    ~zvt_ptrbase();
    // A copy of an object is a new target; it must not share the original's
    // weak pointers, so copying the block is not allowed.
    zvt_ptrbase(const zvt_ptrbase&) = delete;
    zvt_ptrbase& operator=(const zvt_ptrbase&) = delete;

    // A weak pointer registers the address of its own block field; emptying
    // it means writing null there. attach_first refuses a target that no
    // strong pointer holds yet.
    void attach_first(zvt_ptrbase** slot);
    void attach(zvt_ptrbase** slot);
    void detach(zvt_ptrbase** slot);

    void add_strong();
    // The last strong pointer going empties every weak pointer.
    void drop_strong();

    std::size_t weak_count() const;

private:
    void empty_weak_pointers();

    int strong_count = 0;
    std::set<zvt_ptrbase**> weak_slots;
    mutable std::recursive_mutex lock;
};
