#pragma once
// A link to an object that does not own it and empties itself when the
// object's last strong pointer goes. Copying, assigning, resetting and
// comparing need only a declaration of T; making one from a raw pointer needs
// T's definition, to find its reference block.

#include "core/zvt_ptrbase.h"

#include <cstdint>

template <typename T> class zvt_wptr {
public:
    zvt_wptr() = default;

    // Throws "No strong pointer yet" when no strong pointer holds p.
    explicit zvt_wptr(T* p) : block(p), target(p), key(reinterpret_cast<std::uintptr_t>(p)) {
        if (block)
            block->attach_first(&block);
    }

    zvt_wptr(const zvt_wptr& w) : block(w.block), target(w.target), key(w.key) {
        if (block)
            block->attach(&block);
    }

    zvt_wptr& operator=(const zvt_wptr& w) {
        if (&w == this)
            return *this;
        reset();
        if (w.block)
            w.block->attach(&block);
        block = w.block;
        target = w.target;
        key = w.key;
        return *this;
    }

    ~zvt_wptr() { unregister(); }

    void reset() {
        unregister();
        key = 0;
    }

    // Checked access: throws "Null pointer" when empty.
    T* operator->() const { return checked(); }
    T& operator*() const { return *checked(); }

    // Null when empty; callers test it before use.
    T* get() const { return block ? target : nullptr; }

    // Weak pointers key ordered containers, so their order must not change in
    // place: it follows the target's address as it was when aimed, which a
    // target's death leaves as it is. A pointer never aimed orders first.
    bool operator<(const zvt_wptr& w) const { return key < w.key; }
    bool operator==(const zvt_wptr& w) const { return key == w.key; }
    bool operator!=(const zvt_wptr& w) const { return key != w.key; }

private:
    void unregister() {
        if (block)
            block->detach(&block);
        block = nullptr;
    }

    T* checked() const {
        if (!block)
            throw "Null pointer";
        return target;
    }

    // Null whenever the pointer is empty; the target's block writes null here
    // when the target dies.
    zvt_ptrbase* block = nullptr;
    T* target = nullptr;
    std::uintptr_t key = 0;
};
