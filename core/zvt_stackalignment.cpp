/*
 * Probes whether a local declared 16-byte aligned really starts on a 16-byte boundary.
 */
#include "core/zvt_stackalignment.h"

#include <cstdint>
#include <cstdio>

int check_stack_alignment() {
    alignas(16) volatile float probe[4] = {};
    const auto address = reinterpret_cast<std::uintptr_t>(&probe[0]);
    if ((address & 0x0C) == 0)
        return 0;
    std::puts("Compiler did not align stack variables. ");
    return -1;
}
