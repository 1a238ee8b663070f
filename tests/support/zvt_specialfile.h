#pragma once
// What a path may name besides a regular file, put where a reader looks for
// one or a writer writes one: a named pipe (whose open waits for the other
// end), a UNIX socket bound by the test, and character devices linked there
// (/dev/null, empty; /dev/zero, without end). Removed again when the object goes.
//
// A reader or writer under test runs through returns_promptly, so one that
// opens such a path after all fails its test instead of holding the whole
// run.

#include <functional>
#include <future>
#include <string>
#include <vector>

class zvt_specialfile {
public:
    enum class kind { pipe, socket, null_device, zero_device };
    static const std::vector<kind>& every_kind();
    static const char* label(kind made);

    zvt_specialfile(kind made, const std::string& path);
    ~zvt_specialfile();
    zvt_specialfile(const zvt_specialfile&) = delete;
    zvt_specialfile& operator=(const zvt_specialfile&) = delete;

    // False when the system would not make it (a socket's path is bounded
    // in length); why() then says so.
    bool made() const { return done; }
    const std::string& why() const { return failure; }
    const std::string& path() const { return where; }

    // Runs the call on a thread of its own and waits up to the bound. A call
    // still running then waits on the pipe: in its open, a read or a write.
    // The pipe is freed (see below) and the test fails.
    // A call that still does not return reads a device without end and
    // would hold the run: the test program ends there, saying so.
    bool returns_promptly(const std::function<void()>& call, int bound_ms = 10000) const;
    // The same for a call that must run on this thread (its GL context is
    // current here): the bound is kept from a thread of its own.
    bool returns_promptly_here(const std::function<void()>& call, int bound_ms = 10000) const;

private:
    kind what;
    std::string where;
    std::string failure;
    // Up to the bound for the end; then, for a pipe, a read end is held
    // open and emptied (a writer's open goes on and its writes find room)
    // and a write end opened and closed now and then (each open of a reader
    // goes on and its reads end), until the end or another bound.
    bool waits_freeing(std::future<void>& end, int bound_ms) const;

    int socket_descriptor = -1;
    bool done = false;
};
