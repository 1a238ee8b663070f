/*
 * Watches each test from a thread of its own: OnTestStart records the test's name and a deadline
 * under the lock, OnTestEnd clears the name, and watch() sleeps on the condition variable until
 * either changes or the deadline passes. When the deadline passes with the same test still
 * running, report_and_end walks /proc for this process and its descendants, prints each thread's
 * state and wait channel, and gdb stacks when gdb is found, then kills the descendants and ends
 * the program with status 1.
 */
#include "zvt_hangwatch.h"

#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Empty when the file cannot be read, as when the process ended meanwhile; a stat line read this
// way has no ')' and its entry is skipped.
std::string first_line(const fs::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// The parent of each process, from /proc/<pid>/stat (the name in brackets
// may hold spaces and brackets itself: the fields follow its last ')').
std::map<pid_t, pid_t> parents() {
    std::map<pid_t, pid_t> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit names are processes; entries such as self are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::string stat = first_line(entry.path() / "stat");
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // After the ')' come the state and then the parent's id, so "... (a b) S 42" gives parent
        // 42.
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        pid_t parent = 0;
        if (fields >> state >> parent)
            found[pid_t(std::stol(name))] = parent;
    }
    return found;
}

// This process and every process below it, parents first.
std::vector<pid_t> this_process_tree() {
    const std::map<pid_t, pid_t> parent_of = parents();
    std::vector<pid_t> tree{getpid()};
    // Breadth-first: tree grows while it is scanned, so each pid added is itself searched for
    // children; 100 with child 200, whose child is 300, gives 100, 200, 300.
    for (std::size_t at = 0; at < tree.size(); ++at)
        for (const auto& [pid, parent] : parent_of)
            if (parent == tree[at])
                tree.push_back(pid);
    return tree;
}

// The arguments, apart by spaces.
std::string command_line(const fs::path& process) {
    std::string line = first_line(process / "cmdline");
    // cmdline separates the arguments with NUL bytes.
    for (char& c : line)
        if (c == '\0')
            c = ' ';
    return line;
}

// With gdb, each thread's stack too.
void describe(pid_t pid, bool with_stacks) {
    const fs::path process = "/proc/" + std::to_string(pid);
    std::fprintf(stderr, "== process %d: %s\n", int(pid), command_line(process).c_str());
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator(process / "task", error)) {
        const std::string stat = first_line(task.path() / "stat");
        const std::size_t close = stat.rfind(')');
        // "tid (name) S": the thread, its name and its state.
        const std::string named = close == std::string::npos ? stat : stat.substr(0, close + 3);
        std::fprintf(stderr, "   thread %s waits in %s\n", named.c_str(),
                     first_line(task.path() / "wchan").c_str());
    }
    // gdb attaches without reading init files or stdin and prints up to 30 frames of every thread;
    // grep keeps only the thread headers and frame lines, sent to stderr.
    const std::string stacks =
        "gdb -batch -nx -p " + std::to_string(pid) +
        " -ex 'thread apply all bt 30' </dev/null 2>/dev/null | grep -E '^(Thread|#)' >&2";
    // The pipeline's status is grep's, so the note also prints when no line matched.
    if (with_stacks && std::system(stacks.c_str()) != 0)
        std::fprintf(stderr, "   (gdb could not read its stacks)\n");
}

std::chrono::seconds bound_from_environment(std::chrono::seconds fallback) {
    const char* set = std::getenv("ZVT_TEST_HANG_SECONDS");
    // A value that is unset, not a number or not above zero keeps the fallback; "90" gives 90 s.
    const long seconds = set ? std::atol(set) : 0;
    return seconds > 0 ? std::chrono::seconds(seconds) : fallback;
}

} // namespace

zvt_hangwatch::zvt_hangwatch(std::chrono::seconds bound) : bound(bound_from_environment(bound)) {
    // gdb started from here may read this process's stacks where the
    // system lets only a process's ancestors trace it.
    prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
    // Started last, so bound is set before the thread can read it.
    watcher = std::thread([this] { watch(); });
}

zvt_hangwatch::~zvt_hangwatch() {
    {
        // ending is set under the lock so the watcher cannot test it just before waiting and then
        // miss the notify.
        std::lock_guard<std::mutex> hold(lock);
        ending = true;
    }
    changed.notify_all();
    watcher.join();
}

void zvt_hangwatch::OnTestStart(const testing::TestInfo& test) {
    {
        std::lock_guard<std::mutex> hold(lock);
        running = std::string(test.test_suite_name()) + "." + test.name();
        // A fresh deadline for each test; the notify below moves a watcher that is idle or waiting
        // on the old deadline onto this one.
        deadline = std::chrono::steady_clock::now() + bound;
    }
    changed.notify_all();
}

void zvt_hangwatch::OnTestEnd(const testing::TestInfo&) {
    {
        std::lock_guard<std::mutex> hold(lock);
        running.clear();
    }
    changed.notify_all();
}

void zvt_hangwatch::watch() {
    std::unique_lock<std::mutex> hold(lock);
    while (!ending) {
        if (running.empty()) {
            changed.wait(hold);
            continue;
        }
        // Copied so that a different test running after the wait can be noticed.
        const std::string test = running;
        // A timeout alone is not enough: the same test must still run and the deadline, which a
        // later test of the same name would have moved, must really have passed.
        if (changed.wait_until(hold, deadline) == std::cv_status::timeout && running == test &&
            std::chrono::steady_clock::now() >= deadline)
            report_and_end(test);
    }
}

void zvt_hangwatch::report_and_end(const std::string& test) {
    std::fprintf(stderr, "\n%s has run for %lld s, longer than any test takes: it hangs.\n", test.c_str(),
                 static_cast<long long>(bound.count()));
    // Reached from watch() with the lock held, so the test hooks block from here until the end.
    const std::vector<pid_t> tree = this_process_tree();
    const bool with_stacks = std::system("command -v gdb >/dev/null 2>&1") == 0;
    for (pid_t pid : tree)
        describe(pid, with_stacks);
    // Index 0 is this process, described but left to _Exit; only its descendants are killed.
    for (std::size_t at = 1; at < tree.size(); ++at)
        kill(tree[at], SIGKILL);
    std::fflush(stderr);
    // _Exit ends at once without static destructors or atexit handlers, so the fflush above is
    // what gets the report out.
    std::_Exit(1);
}
