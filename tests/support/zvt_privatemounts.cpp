/*
 * A helper process forked by the constructor unshares its mount namespace and makes every mount in
 * it private, reports 0 or an errno over a pipe, then pauses until the destructor kills and reaps
 * it. Later steps reach the namespace through the helper's pid. run_inside forks a child that
 * joins /proc/<pid>/ns/mnt, runs one mount call there and passes the call's errno back as its exit
 * status. outside, fill and make_room reach files through /proc/<pid>/root. reason stays empty
 * only when the helper got that far, and run_inside refuses to run otherwise.
 */
#include "zvt_privatemounts.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The step that went wrong, then the system's text for the errno.
std::string failed(const char* what, int code) {
    return std::string(what) + ": " + std::strerror(code);
}

// fill and make_room share this one name, so make_room removes the very file fill wrote.
const char* const filler_name = "/filler";

} // namespace

// The helper makes the namespace, keeps mounts from spreading back to the
// machine's, says whether it got that far, and waits to be killed.
zvt_privatemounts::zvt_privatemounts() {
    // The helper writes its outcome as one int into told[1], so the parent knows before returning
    // whether the namespace exists.
    int told[2];
    if (pipe(told) != 0) {
        reason = failed("cannot make a pipe", errno);
        return;
    }
    holder = fork();
    if (holder == 0) {
        close(told[0]);
        int code = 0;
        // Without the recursive private remount after unshare, mounts made here could spread to
        // the machine's shared mounts.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            code = errno;
        (void)!write(told[1], &code, sizeof code);
        // Holds none of the test's pipes and sockets open past their end.
        close_range(0, ~0U, 0);
        // Only a helper that made the namespace stays; pause returns after any handled signal,
        // hence the loop.
        if (code == 0)
            for (;;)
                pause();
        _exit(0);
    }
    close(told[1]);
    // code starts as errno so that a failed fork reports fork's error; a read that gets nothing
    // keeps that, or EIO when it is 0.
    int code = errno;
    if (holder < 0 || read(told[0], &code, sizeof code) != sizeof code)
        code = code ? code : EIO;
    close(told[0]);
    if (code != 0)
        reason = failed("cannot make a mount namespace (it needs root)", code);
}

zvt_privatemounts::~zvt_privatemounts() {
    // Nothing to kill when the fork failed.
    if (holder <= 0)
        return;
    // SIGKILL ends the pause, and the namespace and its mounts go with the helper; waitpid reaps
    // it.
    kill(holder, SIGKILL);
    waitpid(holder, nullptr, 0);
}

bool zvt_privatemounts::run_inside(const std::function<int()>& call, std::string& error) const {
    if (!ready()) {
        error = reason;
        return false;
    }
    const std::string space = namespace_file();
    const pid_t child = fork();
    if (child == 0) {
        // The child joins the helper's namespace before the call, so the mount happens there and
        // not in the test's own namespace.
        const int file = open(space.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0 || setns(file, CLONE_NEWNS) != 0)
            _exit(errno);
        _exit(call());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        error = failed("cannot run in the namespace", errno);
        return false;
    }
    // A child ended by a signal has no exit status; EINTR stands for it.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : EINTR;
    if (code != 0)
        error = failed("cannot mount", code);
    return code == 0;
}

bool zvt_privatemounts::mount_small_disk(const std::string& folder, int kib, std::string& error) const {
    // For example, kib 512 gives "size=512k,mode=0755".
    const std::string options = "size=" + std::to_string(kib) + "k,mode=0755";
    return run_inside(
        [&folder, &options]() {
            return mount("zvt_test", folder.c_str(), "tmpfs", 0, options.c_str()) == 0 ? 0 : errno;
        },
        error);
}

bool zvt_privatemounts::make_read_only(const std::string& folder, std::string& error) const {
    return run_inside(
        [&folder]() {
            // A read-only view needs a bind first: the folder is bound onto itself, and only that
            // bind is remounted read-only.
            if (mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
                return errno;
            const unsigned long read_only = MS_REMOUNT | MS_BIND | MS_RDONLY;
            return mount(nullptr, folder.c_str(), nullptr, read_only, nullptr) == 0 ? 0 : errno;
        },
        error);
}

// For example, holder 4321 and "/tmp/x" give "/proc/4321/root/tmp/x".
std::string zvt_privatemounts::outside(const std::string& path) const {
    return "/proc/" + std::to_string(holder) + "/root" + path;
}

std::string zvt_privatemounts::namespace_file() const {
    return "/proc/" + std::to_string(holder) + "/ns/mnt";
}

// Large pieces first, then single bytes, so not even the last page's rest
// is left.
bool zvt_privatemounts::fill(const std::string& folder, std::string& error) const {
    const int file =
        open(outside(folder + filler_name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (file < 0) {
        error = failed("cannot make the filler", errno);
        return false;
    }
    const std::vector<char> piece(64 * 1024, 'f');
    std::size_t size = piece.size();
    int code = 0;
    // A write that succeeds repeats at the same size. On ENOSPC the size halves (65536, 32768, …
    // 1, 0), and the loop ends once not even one byte fits. Any other error stops the loop and is
    // reported.
    while (size > 0) {
        if (write(file, piece.data(), size) >= 0)
            continue;
        code = errno;
        if (code != ENOSPC)
            break;
        code = 0;
        size /= 2;
    }
    close(file);
    if (code != 0)
        error = failed("cannot fill", code);
    return code == 0;
}

void zvt_privatemounts::make_room(const std::string& folder) const {
    // unlink's result is not looked at, so a missing filler is passed over.
    unlink(outside(folder + filler_name).c_str());
}
