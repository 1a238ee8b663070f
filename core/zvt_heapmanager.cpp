/*
 * Recycles page-rounded memory blocks: alloc looks for a free block of close size before calling
 * malloc, release puts a handed-out block on its size's free list, and trim frees free blocks that
 * are older than an age. One mutex guards the block table, the free lists and the held byte count;
 * each public method takes it, and the private helpers run only with it held.
 */
#include "core/zvt_heapmanager.h"

#include "core/zvt_globals.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr long page_size = 4096;

long page_rounded(int n) {
    if (n <= 0)
        return page_size;
    // Rounds up to a page multiple: 5000 gives (5000 + 4095) / 4096 * 4096 = 8192, while 4096
    // stays 4096.
    return (static_cast<long>(n) + page_size - 1) / page_size * page_size;
}

} // namespace

using heap_guard = std::lock_guard<std::mutex>;

zvt_heapmanager::~zvt_heapmanager() {
    heap_guard hold(lock);
    for (auto& [size, list] : free_lists)
        for (void* block : list)
            free_block(block);
}

void* zvt_heapmanager::alloc(int n) {
    long size = page_rounded(n);
    heap_guard hold(lock);
    void* block = take_free_block(size);
    return block ? block : take_system_block(size);
}

void zvt_heapmanager::release(void* block) {
    heap_guard hold(lock);
    auto known = blocks.find(block);
    if (known == blocks.end() || known->second.free)
        return;
    known->second.free = true;
    free_lists[known->second.size].push_back(block);
}

void zvt_heapmanager::trim(int age) {
    heap_guard hold(lock);
    // With frame time 10000 and age 3000 the threshold is 7000, so free blocks taken from the
    // system before 7000 are freed.
    long threshold = static_cast<long>(frame_time_ms.load()) - age;
    for (auto& [size, list] : free_lists) {
        auto old = std::stable_partition(list.begin(), list.end(),
                                         [&](void* block) { return blocks.at(block).time >= threshold; });
        std::for_each(old, list.end(), [&](void* block) { free_block(block); });
        list.erase(old, list.end());
    }
}

long zvt_heapmanager::held_bytes() {
    heap_guard hold(lock);
    return held;
}

// A block much larger than asked for stays free for a request that fits it.
void* zvt_heapmanager::take_free_block(long size) {
    for (auto it = free_lists.lower_bound(size); it != free_lists.end(); ++it) {
        if (it->second.empty())
            continue;
        // Lists ascend by size, so the first non-empty one is the closest fit; when it is over
        // twice the request (12288 for 4096), nothing is reused and a new block is taken.
        if (it->first > 2 * size)
            return nullptr;
        void* block = it->second.back();
        it->second.pop_back();
        blocks.at(block).free = false;
        return block;
    }
    return nullptr;
}

void* zvt_heapmanager::take_system_block(long size) {
    void* block = std::malloc(static_cast<std::size_t>(size));
    if (!block)
        return nullptr;
    blocks[block] = t_block{size, frame_time_ms.load(), false};
    held += size;
    return block;
}

void zvt_heapmanager::free_block(void* block) {
    auto known = blocks.find(block);
    held -= known->second.size;
    blocks.erase(known);
    std::free(block);
}
