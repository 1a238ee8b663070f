#pragma once
// The shared memory segment and the named semaphore of a video bridge. The
// segment (System V, found by the key of a path) holds a 120-byte header
// area and the frame the producer process writes; the semaphore, value 1
// when free, is the lock between the producer and this program. Both get
// the given permission bits, whoever made them, as far as they are this
// user's. The segment is detached, and removed with the semaphore when no
// process is attached any more, and the semaphore closed when the record
// goes. A producer that dies holding the semaphore would stop the bridge
// for good, also across restarts, so one held for longer than any copy
// takes is reported and taken over.

#include <semaphore.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class bridge_ipc {
public:
    // Every bridge uses this project id with its key path.
    static constexpr int key_id = 82;
    // How long a lock waits for the producer to finish a copy.
    static constexpr std::chrono::milliseconds lock_wait{4};
    // A semaphore held this long has lost its holder.
    static constexpr std::chrono::seconds takeover_after{2};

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
    // Waits lock_wait at most; false while the producer holds it, until it
    // has held it for takeover_after, when it is reported and taken over.
    bool lock();
    void unlock();
    const unsigned char* get_address() const { return address; }
    // The segment's real size, which may exceed the size asked for.
    size_t get_segment_bytes() const { return segment_bytes; }

private:
    void release();
    void set_segment_mode(mode_t mode);
    void set_semaphore_mode(mode_t mode);
    // The file the C library keeps the named semaphore in.
    std::string semaphore_file() const;

    unsigned char* address = nullptr;
    int segment_id = -1;
    sem_t* semaphore = nullptr;
    std::string semaphore_name;
    // Since when the semaphore was found held at every lock.
    std::optional<std::chrono::steady_clock::time_point> held_since;
    bool ready = false;
    int32_t size = 0;
    size_t segment_bytes = 0;
};
