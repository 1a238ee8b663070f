#pragma once
// The threads of a running program as the system sees them, for timed tests
// that must tell a machine too busy to run the program from a program that
// stopped by itself: a thread that waits its turn to run is the machine's
// doing, one that sleeps or runs on is the program's.

#include <sys/types.h>

#include <string>
#include <vector>

struct zvt_e2ethread {
    pid_t tid = 0;
    // Running or ready to run, rather than asleep.
    bool runnable = false;
    // User and system time so far.
    long cpu_ms = 0;
    // The nice value as the system writes it.
    std::string nice;
};

// Every thread of the process; none once it has ended.
std::vector<zvt_e2ethread> zvt_e2ethreads(pid_t pid);
