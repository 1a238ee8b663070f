#pragma once
// What the system says about its memory, for the relative memory budget.

class zvt_systemmemory {
public:
    // Bytes of memory free at the moment; -1 when the system cannot tell.
    static long long free_bytes();
};
