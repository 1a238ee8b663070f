#include "zvt_procthreads.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

std::vector<zvt_procthread> zvt_procthreads(pid_t pid) {
    std::vector<zvt_procthread> threads;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream file(task.path() / "stat");
        std::string stat;
        std::getline(file, stat);
        // The name is in parentheses and may hold any byte, ')' too: it
        // ends at the last one. A thread that ended since the folder was
        // read has no line left.
        const std::size_t name_start = stat.find('(');
        const std::size_t name_end = stat.rfind(')');
        if (name_start == std::string::npos || name_end == std::string::npos || name_end < name_start)
            continue;
        // From the state, the third field, on: user and system time are the
        // 14th and 15th, the nice value the 19th.
        std::istringstream rest(stat.substr(name_end + 1));
        std::vector<std::string> fields;
        for (std::string field; rest >> field;)
            fields.push_back(field);
        if (fields.size() < 17)
            continue;
        zvt_procthread thread;
        thread.tid = pid_t(std::stol(task.path().filename().string()));
        thread.name = stat.substr(name_start + 1, name_end - name_start - 1);
        thread.runnable = fields[0] == "R";
        thread.cpu_ms = (std::stol(fields[11]) + std::stol(fields[12])) * 1000 / sysconf(_SC_CLK_TCK);
        thread.nice = std::stoi(fields[16]);
        threads.push_back(thread);
    }
    return threads;
}
