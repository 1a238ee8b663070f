#pragma once
// Ends a test program whose test runs far past anything a test takes, so a
// hang fails at once with what every process was waiting in, instead of
// using up the whole suite's time with nothing said. On expiry it prints,
// for the test program and every process it started (the program under
// test, its display server, its window manager, a tool it runs), the state
// and kernel wait channel of each thread and, where gdb is installed, each
// thread's stack; then it kills those processes and ends the test program
// with a failure.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

class zvt_hangwatch : public testing::EmptyTestEventListener {
public:
    // ZVT_TEST_HANG_SECONDS overrides the bound.
    explicit zvt_hangwatch(std::chrono::seconds bound);
    ~zvt_hangwatch() override;
    zvt_hangwatch(const zvt_hangwatch&) = delete;
    zvt_hangwatch& operator=(const zvt_hangwatch&) = delete;

    void OnTestStart(const testing::TestInfo& test) override;
    void OnTestEnd(const testing::TestInfo& test) override;

private:
    void watch();
    [[noreturn]] void report_and_end(const std::string& test);

    std::chrono::seconds bound;
    std::mutex lock;
    std::condition_variable changed;
    std::string running;
    std::chrono::steady_clock::time_point deadline;
    bool ending = false;
    std::thread watcher;
};
