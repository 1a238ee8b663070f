#pragma once
// The shared memory segment and the named semaphore of a video bridge. The
// segment (System V, found by the key of a path) holds a 120-byte header
// area and the frame the producer process writes; the semaphore, value 1
// when free, is the lock between the producer and this program. Both are
// made with the given permission bits when this side comes first. The
// segment is detached, and removed when no process is attached any more,
// and the semaphore closed when the record goes.

#include <semaphore.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

class bridge_ipc {
public:
    // Every bridge uses this project id with its key path.
    static constexpr int key_id = 82;

    bridge_ipc() = default;
    ~bridge_ipc();
    bridge_ipc(const bridge_ipc&) = delete;
    bridge_ipc& operator=(const bridge_ipc&) = delete;

    // Makes the key path (exclusively, owner-only) when it is missing, then
    // creates or attaches a segment of at least size bytes and opens the
    // semaphore of the name. False, with nothing held, when any step fails
    // (a segment of that key smaller than size among them).
    bool create(const std::string& key_path, const std::string& name, int32_t size, mode_t mode);

    bool is_ready() const { return ready; }
    // Without waiting; false while the producer holds it.
    bool try_lock();
    void unlock();
    const unsigned char* get_address() const { return address; }
    // The segment's real size, which may exceed the size asked for.
    size_t get_segment_bytes() const { return segment_bytes; }

private:
    void release();

    unsigned char* address = nullptr;
    int segment_id = -1;
    sem_t* semaphore = nullptr;
    bool ready = false;
    int32_t size = 0;
    size_t segment_bytes = 0;
};
