/*
 * Reads each thread's /proc stat line for the process into a zvt_e2ethread.
 */
#include "zvt_e2ethreads.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

std::vector<zvt_e2ethread> zvt_e2ethreads(pid_t pid) {
    std::vector<zvt_e2ethread> threads;
    std::error_code error;
    // On error, such as a process that has already ended, the loop yields nothing.
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream file(task.path() / "stat");
        std::string stat;
        std::getline(file, stat);
        // The name may hold spaces or ')', so the fields start after the last ')'; a thread that
        // ended meanwhile gives an empty line and is skipped.
        const std::size_t name_end = stat.rfind(')');
        if (name_end == std::string::npos)
            continue;
        // From the state, the third field, on: user and system time are the
        // 14th and 15th, the nice value the 19th.
        std::istringstream rest(stat.substr(name_end + 1));
        std::vector<std::string> fields;
        for (std::string field; rest >> field;)
            fields.push_back(field);
        if (fields.size() < 17)
            continue;
        zvt_e2ethread thread;
        thread.tid = pid_t(std::stol(task.path().filename().string()));
        thread.runnable = fields[0] == "R";
        // Ticks to milliseconds: at 100 ticks a second, 30 + 20 ticks give 500 ms.
        thread.cpu_ms = (std::stol(fields[11]) + std::stol(fields[12])) * 1000 / sysconf(_SC_CLK_TCK);
        thread.nice = fields[16];
        threads.push_back(thread);
    }
    return threads;
}
