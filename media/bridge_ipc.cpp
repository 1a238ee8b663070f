#include "media/bridge_ipc.h"

#include "core/zvt_errorreport.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace {

// The key path is only named, never written: an existing file of any kind
// serves, a missing one is made empty for the owner alone.
bool ensure_key_path(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
    return access(path.c_str(), F_OK) == 0;
}

} // namespace

bridge_ipc::~bridge_ipc() {
    release();
}

bool bridge_ipc::create(const std::string& key_path, const std::string& name, int32_t new_size, mode_t mode) {
    release();
    size = new_size;
    if (size <= 0 || !ensure_key_path(key_path))
        return false;
    const key_t key = ftok(key_path.c_str(), key_id);
    if (key == -1)
        return false;
    segment_id = shmget(key, static_cast<size_t>(size), IPC_CREAT | (mode & 0777));
    if (segment_id == -1)
        return false;
    void* attached = shmat(segment_id, nullptr, 0);
    if (attached == reinterpret_cast<void*>(-1)) {
        release();
        return false;
    }
    address = static_cast<unsigned char*>(attached);
    shmid_ds state{};
    if (shmctl(segment_id, IPC_STAT, &state) != 0) {
        release();
        return false;
    }
    segment_bytes = state.shm_segsz;
    set_segment_mode(mode);
    semaphore = sem_open(name.c_str(), O_CREAT, mode & 0777, 1);
    if (semaphore == SEM_FAILED) {
        semaphore = nullptr;
        release();
        return false;
    }
    semaphore_name = name;
    set_semaphore_mode(mode);
    ready = true;
    return true;
}

// A segment made earlier, by a run with the other setting, keeps its mode
// unless told; one of another user is theirs to set.
void bridge_ipc::set_segment_mode(mode_t mode) {
    shmid_ds state{};
    if (shmctl(segment_id, IPC_STAT, &state) != 0 || state.shm_perm.uid != geteuid() ||
        (state.shm_perm.mode & 0777) == (mode & 0777))
        return;
    state.shm_perm.mode = (state.shm_perm.mode & ~0777u) | (mode & 0777);
    shmctl(segment_id, IPC_SET, &state);
}

// sem_open applies the umask to a semaphore it makes (0666 would become
// 0644 and lock out producers of other users), and leaves an existing one
// as it is; its file is set directly. The file is opened without following
// links: the folder is open to everyone.
void bridge_ipc::set_semaphore_mode(mode_t mode) {
    const int file = open(semaphore_file().c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (file < 0)
        return;
    struct stat state {};
    if (fstat(file, &state) == 0 && S_ISREG(state.st_mode) && state.st_uid == geteuid() &&
        (state.st_mode & 0777) != (mode & 0777))
        fchmod(file, mode & 0777);
    close(file);
}

std::string bridge_ipc::semaphore_file() const {
    const std::size_t start = semaphore_name.find_first_not_of('/');
    return "/dev/shm/sem." + (start == std::string::npos ? std::string() : semaphore_name.substr(start));
}

// The wait is measured on the monotonic clock, so a change of the system
// time neither ends it early nor stretches it.
bool bridge_ipc::lock() {
    if (!ready)
        return false;
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const long nanoseconds = until.tv_nsec + long(std::chrono::nanoseconds(lock_wait).count());
    until.tv_sec += nanoseconds / 1000000000L;
    until.tv_nsec = nanoseconds % 1000000000L;
    int waited = 0;
    do
        waited = sem_clockwait(semaphore, CLOCK_MONOTONIC, &until);
    while (waited != 0 && errno == EINTR);
    const auto now = std::chrono::steady_clock::now();
    if (waited == 0 || !held_since) {
        held_since = waited == 0 ? std::nullopt : std::optional(now);
        return waited == 0;
    }
    if (now - *held_since < takeover_after)
        return false;
    // Its holder is gone: this side holds it now, and unlock gives it back
    // free.
    report_error("video bridge " + semaphore_name + ": the semaphore was held for more than " +
                 std::to_string(takeover_after.count()) + " s, taking it over");
    held_since.reset();
    return true;
}

void bridge_ipc::unlock() {
    if (ready)
        sem_post(semaphore);
}

void bridge_ipc::release() {
    ready = false;
    if (address) {
        shmdt(address);
        address = nullptr;
        shmid_ds state{};
        // No producer is attached: nobody holds the semaphore either, and a
        // new one starts free with the next bridge.
        if (shmctl(segment_id, IPC_STAT, &state) == 0 && state.shm_nattch == 0) {
            shmctl(segment_id, IPC_RMID, nullptr);
            if (!semaphore_name.empty())
                sem_unlink(semaphore_name.c_str());
        }
    }
    segment_id = -1;
    segment_bytes = 0;
    if (semaphore)
        sem_close(semaphore);
    semaphore = nullptr;
    semaphore_name.clear();
    held_since.reset();
}
