#pragma once
// The memory a process holds, as the system tells it in /proc/<pid>/status,
// for tests that bound it and benchmarks that report it.

#include <sys/types.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>

// A field of the process's status in kB ("VmRSS", "VmHWM", "RssAnon",
// "RssFile"); none where it cannot be read (the process has ended, or the
// system keeps no such field), so that no figure is made up of it.
inline std::optional<long> zvt_procstatus_kb(pid_t pid, const std::string& field) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string key = field + ":";
    for (std::string line; std::getline(status, line);)
        if (line.rfind(key, 0) == 0) {
            std::istringstream value(line.substr(key.size()));
            long kb = 0;
            if (value >> kb)
                return kb;
            return std::nullopt;
        }
    return std::nullopt;
}
