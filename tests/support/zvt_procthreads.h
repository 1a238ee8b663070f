#pragma once
// The threads of a running process as the system sees them, for tests and
// benchmarks that look at what each thread does: timed tests that must tell
// a machine too busy to run the program from a program that stopped by
// itself (a thread that waits its turn to run is the machine's doing, one
// that sleeps or runs on is the program's), and those that find a thread by
// its priority or its name.

#include <sys/types.h>

#include <string>
#include <vector>

struct zvt_procthread {
    pid_t tid = 0;
    // The name as the system keeps it (its first 15 bytes).
    std::string name;
    // Running or ready to run, rather than asleep.
    bool runnable = false;
    // User and system time so far.
    long cpu_ms = 0;
    int nice = 0;
};

// Every thread of the process; none once it has ended. A thread that ends
// while they are read is passed over.
std::vector<zvt_procthread> zvt_procthreads(pid_t pid);
