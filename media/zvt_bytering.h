#pragma once
// A byte ring for exactly one writing and one reading thread, without a lock:
// each side owns its own index and publishes it with release/acquire, so the
// bytes a side sees counted are already in place. Both sides move what is
// free or available and tell how much that was.

#include <atomic>
#include <cstddef>
#include <memory>

class zvt_bytering {
public:
    // The capacity is the smallest power of two not below the size asked
    // for, and at least 2 bytes, so rings of 16-bit samples always move whole
    // samples. The storage starts zeroed and empty.
    explicit zvt_bytering(size_t size);
    zvt_bytering(const zvt_bytering&) = delete;
    zvt_bytering& operator=(const zvt_bytering&) = delete;

    size_t capacity() const { return mask + 1; }

    // Writer side: bytes free, and a write of what fits; returns the count.
    size_t write_available() const;
    size_t write(const void* data, size_t count);
    // Writer side: fills the ring with zero bytes, so it holds silence.
    void fill_with_zero();

    // Reader side: bytes held, and a read of what is there; returns the count.
    size_t read_available() const;
    size_t read(void* data, size_t count);

private:
    // Writes count bytes, which must fit: zeros when bytes is null.
    size_t put(const unsigned char* bytes, size_t count);

    size_t mask;
    std::unique_ptr<unsigned char[]> storage;
    // Running byte counts; their difference is what the ring holds.
    std::atomic<size_t> written{0};
    std::atomic<size_t> taken{0};
};
