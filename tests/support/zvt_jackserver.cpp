/*
 * The constructor names the server after this process's id, points JACK clients at it through the
 * environment, starts jackd on the dummy driver and asks jack_wait whether it answers; the
 * destructor stops jackd with SIGTERM, then SIGKILL if it outlives 5 s.
 */
#include "zvt_jackserver.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>
#include <sys/wait.h>

namespace {

// Runs a program with its output discarded; returns its process id.
pid_t spawn(const char* const argv[]) {
    pid_t child = fork();
    if (child == 0) {
        FILE* quiet = std::freopen("/dev/null", "w", stdout);
        quiet = std::freopen("/dev/null", "w", stderr);
        (void)quiet;
        execvp(argv[0], const_cast<char* const*>(argv));
        // Reached only when exec failed; _exit skips the exit handlers and stdio flushing the
        // child inherited from the parent.
        _exit(127);
    }
    return child;
}

// Waits up to the bound; true once the process ended.
bool reap(pid_t child, int timeout_ms, int* status = nullptr) {
    int ignored = 0;
    // Polls every 10 ms without blocking; a 15000 ms bound makes up to 1501 checks.
    for (int waited = 0; waited <= timeout_ms; waited += 10) {
        if (waitpid(child, status ? status : &ignored, WNOHANG) == child)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace

zvt_jackserver::zvt_jackserver() : server_name("zvt_test_" + std::to_string(getpid())) {
    setenv("JACK_DEFAULT_SERVER", server_name.c_str(), 1);
    // No realtime scheduling or device reservation: neither exists in a
    // test machine's container.
    setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    const char* const argv[] = {"jackd", "--no-realtime", "-n",   server_name.c_str(),
                                "-d",    "dummy",         "-r",   "44100",
                                "-p",    "1024",          nullptr};
    server = spawn(argv);
    ready = server > 0 && wait_until_ready();
}

bool zvt_jackserver::wait_until_ready() {
    const char* const argv[] = {"jack_wait", "-s", server_name.c_str(), "-w", "-t", "10", nullptr};
    pid_t waiter = spawn(argv);
    int status = 0;
    // The 15 s bound outlasts jack_wait's own -t 10; past it the waiter is killed and reaped so no
    // zombie is left.
    if (waiter <= 0 || !reap(waiter, 15000, &status)) {
        if (waiter > 0) {
            kill(waiter, SIGKILL);
            reap(waiter, 1000);
        }
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

zvt_jackserver::~zvt_jackserver() {
    if (server > 0) {
        kill(server, SIGTERM);
        if (!reap(server, 5000)) {
            kill(server, SIGKILL);
            reap(server, 1000);
        }
    }
    unsetenv("JACK_DEFAULT_SERVER");
}
