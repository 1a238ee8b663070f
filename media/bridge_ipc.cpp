#include "media/bridge_ipc.h"

#include <fcntl.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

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
    semaphore = sem_open(name.c_str(), O_CREAT, mode & 0777, 1);
    if (semaphore == SEM_FAILED) {
        semaphore = nullptr;
        release();
        return false;
    }
    ready = true;
    return true;
}

bool bridge_ipc::try_lock() {
    return ready && sem_trywait(semaphore) == 0;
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
        if (shmctl(segment_id, IPC_STAT, &state) == 0 && state.shm_nattch == 0)
            shmctl(segment_id, IPC_RMID, nullptr);
    }
    segment_id = -1;
    segment_bytes = 0;
    if (semaphore)
        sem_close(semaphore);
    semaphore = nullptr;
}
