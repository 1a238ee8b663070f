#include "core/zvt_ptrbase.h"

using guard = std::lock_guard<std::recursive_mutex>;

zvt_ptrbase::~zvt_ptrbase() {
    guard hold(lock);
    empty_weak_pointers();
}

void zvt_ptrbase::attach_first(zvt_ptrbase** slot) {
    guard hold(lock);
    if (strong_count < 1)
        throw "No strong pointer yet";
    weak_slots.insert(slot);
}

void zvt_ptrbase::attach(zvt_ptrbase** slot) {
    guard hold(lock);
    weak_slots.insert(slot);
}

void zvt_ptrbase::detach(zvt_ptrbase** slot) {
    guard hold(lock);
    weak_slots.erase(slot);
}

void zvt_ptrbase::add_strong() {
    guard hold(lock);
    ++strong_count;
}

void zvt_ptrbase::drop_strong() {
    guard hold(lock);
    if (--strong_count == 0)
        empty_weak_pointers();
}

std::size_t zvt_ptrbase::weak_count() const {
    guard hold(lock);
    return weak_slots.size();
}

// The emptied weak pointers leave the set as well, so destroying them later
// never reaches back into this block, which may be gone by then.
void zvt_ptrbase::empty_weak_pointers() {
    for (zvt_ptrbase** slot : weak_slots)
        *slot = nullptr;
    weak_slots.clear();
}
