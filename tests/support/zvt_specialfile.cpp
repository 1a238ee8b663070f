/*
 * Makes a named pipe, a listening Unix socket, or a symlink to /dev/null or /dev/zero at a path,
 * and removes it when destroyed if it was made. It also checks that a call on it returns within a
 * bound. returns_promptly runs the call on a new thread and waits on this one;
 * returns_promptly_here runs it here and waits on a watcher thread. Both wait in waits_freeing,
 * which for a pipe keeps opening its ends so that a blocked call can go on. A call still running
 * after about twice the bound ends the test program.
 */
#include "zvt_specialfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <thread>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Built once, on the first call.
const std::vector<zvt_specialfile::kind>& zvt_specialfile::every_kind() {
    static const std::vector<kind> kinds = {kind::pipe, kind::socket, kind::null_device, kind::zero_device};
    return kinds;
}

const char* zvt_specialfile::label(kind made) {
    switch (made) {
    case kind::pipe:
        return "named pipe";
    case kind::socket:
        return "socket";
    case kind::null_device:
        return "/dev/null";
    case kind::zero_device:
        return "/dev/zero";
    }
    // Reached only by a value outside the four kinds.
    return "?";
}

zvt_specialfile::zvt_specialfile(kind made, const std::string& path) : what(made), where(path) {
    ::unlink(path.c_str());
    // Anything already at the path is removed first, since mkfifo, bind and symlink fail on an
    // existing name.
    switch (made) {
    case kind::pipe:
        done = ::mkfifo(path.c_str(), 0600) == 0;
        break;
    case kind::socket: {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // sun_path must hold the path and its terminating zero; with Linux's 108 bytes, a path of
        // 108 characters or more is refused.
        if (path.size() >= sizeof(address.sun_path)) {
            failure = "the path is too long for a socket: " + path;
            return;
        }
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        socket_descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Listening lets a connect on the path succeed rather than be refused.
        done = socket_descriptor >= 0 &&
               ::bind(socket_descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
               ::listen(socket_descriptor, 1) == 0;
        break;
    }
    case kind::null_device:
        done = ::symlink("/dev/null", path.c_str()) == 0;
        break;
    case kind::zero_device:
        done = ::symlink("/dev/zero", path.c_str()) == 0;
        break;
    }
    // The first reason is kept, so the socket's path message is not overwritten by errno's text.
    if (!done && failure.empty())
        failure = std::string("cannot make ") + label(made) + " " + path + ": " + std::strerror(errno);
}

zvt_specialfile::~zvt_specialfile() {
    if (socket_descriptor >= 0)
        ::close(socket_descriptor);
    if (done)
        ::unlink(where.c_str());
}

bool zvt_specialfile::returns_promptly(const std::function<void()>& call, int bound_ms) const {
    std::promise<void> finished;
    std::future<void> end = finished.get_future();
    std::thread runner([&] {
        // The lambda holds call and finished by reference. waits_freeing returns only once the
        // call has ended, so the join that follows does not block.
        call();
        finished.set_value();
    });
    const bool prompt = waits_freeing(end, bound_ms);
    runner.join();
    return prompt;
}

bool zvt_specialfile::returns_promptly_here(const std::function<void()>& call, int bound_ms) const {
    std::promise<void> finished;
    std::future<void> end = finished.get_future();
    bool prompt = true;
    // prompt is written by the watcher and read only after the join.
    std::thread watcher([&] { prompt = waits_freeing(end, bound_ms); });
    call();
    finished.set_value();
    watcher.join();
    return prompt;
}

bool zvt_specialfile::waits_freeing(std::future<void>& end, int bound_ms) const {
    // A call that ends within the bound needs no help.
    if (end.wait_for(std::chrono::milliseconds(bound_ms)) == std::future_status::ready)
        return true;
    int reader = -1;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    while (end.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < give_up) {
        // Only a pipe can be freed; the other kinds just wait out the rest of the time.
        if (what != kind::pipe)
            continue;
        // Opening a read end lets a writer blocked opening the pipe go on, and reading empties the
        // pipe so that a blocked write can finish.
        if (reader < 0)
            reader = ::open(where.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        char taken[65536];
        while (reader >= 0 && ::read(reader, taken, sizeof(taken)) > 0) {
        }
        // Opening and closing a write end lets a reader blocked opening the pipe go on, and gives
        // a blocked read end of file.
        const int writer = ::open(where.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
    }
    // A call still blocked cannot be left behind: its thread would use references that are gone,
    // or the join would hang, so the program exits instead.
    if (end.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        std::fprintf(stderr, "a call on the %s %s did not return: ending the test program\n", label(what),
                     where.c_str());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    if (reader >= 0)
        ::close(reader);
    // The call ended, but only after the bound, so the test fails.
    ADD_FAILURE() << "a call on the " << label(what) << " " << where << " waited on it";
    return false;
}
