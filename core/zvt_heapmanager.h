#pragma once
// A pool of large blocks for frame data. Requests are rounded up to whole
// pages so that nearly equal sizes share blocks; given-back blocks wait in
// free lists for the next request of a close size until trim frees them.
// Any thread may call it.

#include <map>
#include <mutex>
#include <vector>

class zvt_heapmanager {
public:
    zvt_heapmanager() = default;
    // Frees every free block; blocks still handed out are their users'.
    ~zvt_heapmanager();
    zvt_heapmanager(const zvt_heapmanager&) = delete;
    zvt_heapmanager& operator=(const zvt_heapmanager&) = delete;

    // A block of at least n bytes (one page for n of 0 or less), or null when
    // the system has no memory left.
    void* alloc(int n);
    // Null, unknown and already free blocks are ignored.
    void release(void* block);
    // Frees the free blocks first taken from the system more than age
    // milliseconds before the current frame time.
    void trim(int age);

    // Bytes taken from the system and not yet freed, handed out or free.
    long held_bytes();

private:
    struct t_block {
        long size;
        // frame_time_ms when the block was taken from the system; reuse does
        // not renew it.
        long time;
        bool free;
    };

    void* take_free_block(long size);
    void* take_system_block(long size);
    void free_block(void* block);

    // Free blocks by size, ascending, so the best fit is the first adequate list.
    std::map<long, std::vector<void*>> free_lists;
    std::map<void*, t_block> blocks;
    long held = 0;
    std::mutex lock;
};
