#pragma once
// A mount namespace of the test's own, held by a helper process for as long
// as this object lives. What is mounted in it (a small file system, a folder
// seen read-only) is seen by the programs a test starts in it and, through
// the helper's /proc root, by the test itself; nothing else on the machine
// sees it, and it goes with the helper, however the test ends.
//
// Making one needs the right to (root, as the test command runs in CI);
// without it ready() is false and why() says so.

#include <functional>
#include <string>
#include <sys/types.h>

class zvt_privatemounts {
public:
    zvt_privatemounts();
    ~zvt_privatemounts();
    zvt_privatemounts(const zvt_privatemounts&) = delete;
    zvt_privatemounts& operator=(const zvt_privatemounts&) = delete;

    bool ready() const { return reason.empty(); }
    const std::string& why() const { return reason; }

    // A file system of that many KiB over the folder (which must exist).
    // False with the reason when it cannot be mounted.
    bool mount_small_disk(const std::string& folder, int kib, std::string& error) const;
    // The folder as it is, but read-only.
    bool make_read_only(const std::string& folder, std::string& error) const;

    // Where the test reaches an absolute path as the namespace sees it.
    std::string outside(const std::string& path) const;
    // The namespace's file, which a started process joins (setns).
    std::string namespace_file() const;

    // Writes into the folder (as the namespace sees it) until the file
    // system it lies on has room for no byte more; the filler is one file.
    bool fill(const std::string& folder, std::string& error) const;
    // Takes the filler away again.
    void make_room(const std::string& folder) const;

private:
    // Runs the call in a child process in the namespace; the call gives 0
    // or an errno.
    bool run_inside(const std::function<int()>& call, std::string& error) const;

    pid_t holder = -1;
    std::string reason;
};
