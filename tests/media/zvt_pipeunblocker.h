#pragma once
// Opening a named pipe for reading waits for a writer. Held around a call
// that must not open the pipe: should it try, the pipe is opened for writing
// after a while, which lets the open go on, and the test fails instead of
// hanging.

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

class zvt_pipeunblocker {
public:
    explicit zvt_pipeunblocker(const std::string& path) : watcher([this, path] { watch(path); }) {}
    ~zvt_pipeunblocker() {
        done = true;
        watcher.join();
    }
    bool was_needed() const { return needed; }

private:
    void watch(const std::string& path) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (std::chrono::steady_clock::now() < give_up)
                continue;
            const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0) {
                needed = true;
                ::close(writer);
            }
        }
    }

    std::atomic<bool> done{false};
    std::atomic<bool> needed{false};
    std::thread watcher;
};
