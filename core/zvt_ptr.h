#pragma once
// The one strong pointer the widget registry holds for each object. It never
// deletes its target: owners do that, and the target's destructor has the
// registry destroy this pointer first, which empties every weak pointer.

#include "core/zvt_ptrbase.h"

template <typename T> class zvt_ptr {
public:
    explicit zvt_ptr(T* p) : target(p), block(p) {
        if (block)
            block->add_strong();
    }

    ~zvt_ptr() {
        if (block)
            block->drop_strong();
    }

    // One per object: a copy would count the object twice.
    zvt_ptr(const zvt_ptr&) = delete;
    zvt_ptr& operator=(const zvt_ptr&) = delete;

    T* get() const { return target; }

private:
    T* target;
    zvt_ptrbase* block;
};
