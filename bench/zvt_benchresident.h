#pragma once
// A process's resident memory, for benchmarks that report it or its growth
// over a run.

#include <cstdlib>
#include <fstream>
#include <string>

// A field of /proc/<process>/status in kB ("VmRSS", "RssAnon", "RssFile"),
// process "self" or a process id; 0 where it cannot be read.
inline long zvt_bench_status_kb(const std::string& process, const std::string& field) {
    std::ifstream status("/proc/" + process + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return 0;
}

// This process's VmRSS in kB.
inline long zvt_bench_resident_kb() {
    return zvt_bench_status_kb("self", "VmRSS");
}
