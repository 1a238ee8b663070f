#pragma once
// A process's resident memory, for benchmarks that report it or its growth
// over a run.

#include "tests/support/zvt_procstatus.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

// A field of the process's status in kB ("VmRSS", "VmHWM"). A figure made of
// one that cannot be read would be false, so the benchmark ends there and
// says which.
inline long zvt_bench_status_kb(pid_t pid, const std::string& field) {
    const std::optional<long> kb = zvt_procstatus_kb(pid, field);
    if (!kb) {
        std::fprintf(stderr, "%s unread in /proc/%ld/status\n", field.c_str(), static_cast<long>(pid));
        std::exit(EXIT_FAILURE);
    }
    return *kb;
}

// This process's VmRSS in kB.
inline long zvt_bench_resident_kb() {
    return zvt_bench_status_kb(getpid(), "VmRSS");
}
