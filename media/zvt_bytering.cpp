/*
 * Implements the lock-free ring with two running byte counts that only ever grow; a place in
 * storage is a count masked by capacity minus one, and put and read split a move that runs past
 * the end of storage into two copies.
 */
#include "media/zvt_bytering.h"

#include <algorithm>
#include <cstring>

namespace {

// Gives the smallest power of two not below size, and never less than 2: a size of 1000 gives
// 1024, and a size of 0 or 1 gives 2.
size_t round_up_to_power_of_two(size_t size) {
    size_t capacity = 2;
    while (capacity < size)
        capacity <<= 1;
    return capacity;
}

} // namespace

zvt_bytering::zvt_bytering(size_t size)
    : mask(round_up_to_power_of_two(size) - 1), storage(new unsigned char[mask + 1]()) {}

size_t zvt_bytering::write_available() const {
    // The unsigned difference stays correct even after the counts wrap past the size_t maximum.
    return capacity() - (written.load(std::memory_order_relaxed) - taken.load(std::memory_order_acquire));
}

size_t zvt_bytering::write(const void* data, size_t count) {
    return put(static_cast<const unsigned char*>(data), std::min(count, write_available()));
}

void zvt_bytering::fill_with_zero() {
    put(nullptr, write_available());
}

size_t zvt_bytering::put(const unsigned char* bytes, size_t count) {
    const size_t at = written.load(std::memory_order_relaxed);
    const size_t start = at & mask;
    // For example, with capacity 8, a count written of 14 and 5 bytes to move, start is 6: the
    // first 2 bytes go to 6 and 7, and the other 3 go to 0 through 2.
    const size_t first = std::min(count, capacity() - start);
    if (bytes) {
        std::memcpy(storage.get() + start, bytes, first);
        std::memcpy(storage.get(), bytes + first, count - first);
    } else {
        std::memset(storage.get() + start, 0, first);
        std::memset(storage.get(), 0, count - first);
    }
    // Written is published only after the copy, so a reader never counts bytes that are not yet in
    // place.
    written.store(at + count, std::memory_order_release);
    return count;
}

size_t zvt_bytering::read_available() const {
    return written.load(std::memory_order_acquire) - taken.load(std::memory_order_relaxed);
}

size_t zvt_bytering::read(void* data, size_t count) {
    const size_t at = taken.load(std::memory_order_relaxed);
    count = std::min(count, read_available());
    const size_t start = at & mask;
    const size_t first = std::min(count, capacity() - start);
    auto* bytes = static_cast<unsigned char*>(data);
    std::memcpy(bytes, storage.get() + start, first);
    std::memcpy(bytes + first, storage.get(), count - first);
    // Taken is published only after the bytes are copied out, so the writer cannot overwrite them
    // while they are still being read.
    taken.store(at + count, std::memory_order_release);
    return count;
}
