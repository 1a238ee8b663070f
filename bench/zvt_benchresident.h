#pragma once
// The process's resident memory, for benchmarks that report its growth over
// a run.

#include <cstdlib>
#include <fstream>
#include <string>

// In kB, as /proc/self/status states it; 0 where it cannot be read.
inline long zvt_bench_resident_kb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}
