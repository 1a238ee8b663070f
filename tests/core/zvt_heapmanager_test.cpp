/*
 * Tests a pool that rounds every request up to whole 4096-byte pages, with at least one page even
 * for zero or negative sizes. Blocks given back wait in free lists, and a later request reuses one
 * of them when it is at most twice the rounded request. trim frees waiting blocks whose age,
 * counted on the shared frame_time_ms from their first allocation, is over the limit. held_bytes
 * counts blocks handed out and waiting alike. The fixture saves and restores frame_time_ms,
 * because these tests move that global clock.
 */
#include "core/zvt_heapmanager.h"
#include "core/zvt_globals.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

class zvt_heapmanager_test : public testing::Test {
protected:
    // frame_time_ms is global and shared with every other test, so its value is saved here and put
    // back in TearDown.
    void SetUp() override { saved_time = frame_time_ms.load(); }
    void TearDown() override { frame_time_ms = saved_time; }

    // A block that was taken and given back, waiting in the free lists.
    void* parked(int n) {
        void* block = pool.alloc(n);
        // The block stays in the pool after release, so held_bytes still counts it.
        pool.release(block);
        return block;
    }

    zvt_heapmanager pool;
    int saved_time = 0;
};

} // namespace

TEST_F(zvt_heapmanager_test, rounds_requests_up_to_whole_pages) {
    struct size_case {
        int request;
        long size;
    };
    for (size_case c :
         {size_case{1, 4096}, {4096, 4096}, {4097, 8192}, {16777217, 16781312}, {0, 4096}, {-5, 4096}}) {
        zvt_heapmanager fresh;
        void* block = fresh.alloc(c.request);
        ASSERT_NE(block, nullptr);
        // A fresh pool holds only this block, so held_bytes shows the rounded size exactly.
        EXPECT_EQ(fresh.held_bytes(), c.size) << c.request;
        // The whole rounded size is usable.
        std::memset(block, 0x5a, static_cast<std::size_t>(c.size));
        fresh.release(block);
    }
}

TEST_F(zvt_heapmanager_test, reuses_a_free_block_of_up_to_twice_the_size) {
    struct reuse_case {
        int parked;
        int request;
        bool reused;
    };
    // Traces: a block of 16384 is four times the 4096 request and is not reused, but it is twice
    // 8192 and is reused. A block of 4096 is too small for 4097, which rounds to 8192. A parked
    // 16777217 rounds to 16781312 and matches that request exactly, while 16781313 rounds to
    // 16785408 and no longer fits.
    for (reuse_case c : {reuse_case{8192, 5000, true},
                         {8192, 4097, true},
                         {1, 4096, true},
                         {16384, 4096, false},
                         {16384, 8192, true},
                         {4096, 4097, false},
                         {16777217, 16781312, true},
                         {16777217, 16781313, false}}) {
        zvt_heapmanager fresh;
        void* old = fresh.alloc(c.parked);
        fresh.release(old);
        void* block = fresh.alloc(c.request);
        EXPECT_EQ(block == old, c.reused) << c.parked << " for " << c.request;
        fresh.release(block);
    }
}

TEST_F(zvt_heapmanager_test, takes_the_smallest_adequate_block) {
    void* large = parked(65536);
    void* fitting = parked(12288);
    // 8000 rounds to 8192. The 12288 block is 1.5 times that size and is taken. The 65536 block is
    // eight times the size and over the limit, so the second request gets a new block.
    void* first = pool.alloc(8000);
    void* second = pool.alloc(8000);
    EXPECT_EQ(first, fitting);
    EXPECT_NE(second, large);
    pool.release(first);
    pool.release(second);
}

TEST_F(zvt_heapmanager_test, trim_frees_free_blocks_by_their_first_allocation_time) {
    frame_time_ms = 1000;
    void* held = pool.alloc(4096);
    void* free_block = parked(8192);
    // Both blocks were first allocated at time 1000, so their age is 0 and nothing is freed.
    pool.trim(3000);
    EXPECT_EQ(pool.held_bytes(), 4096 + 8192);

    frame_time_ms = 4000;
    EXPECT_EQ(pool.alloc(8192), free_block);
    pool.release(free_block);
    // At 4000 the age is exactly 3000, which is not over the limit, so the block stays.
    pool.trim(3000);
    EXPECT_EQ(pool.held_bytes(), 4096 + 8192);

    // Reuse did not renew the block's time, and handed-out blocks stay.
    frame_time_ms = 4001;
    // At 4001 the age is 3001, so the waiting 8192 block goes; the 4096 block that is still handed
    // out stays.
    pool.trim(3000);
    EXPECT_EQ(pool.held_bytes(), 4096);
    pool.release(held);
}

TEST_F(zvt_heapmanager_test, ignores_blocks_it_does_not_know_or_already_has) {
    pool.release(nullptr);
    std::vector<char> foreign(4096);
    // Releasing a null pointer or memory the pool never gave out is ignored, and held_bytes stays
    // 0.
    pool.release(foreign.data());
    EXPECT_EQ(pool.held_bytes(), 0);
    void* block = pool.alloc(0);
    EXPECT_NE(block, foreign.data());

    pool.release(block);
    // The second release of the same block must not park it twice, or both requests below would
    // get the same memory.
    pool.release(block);
    void* first = pool.alloc(4096);
    void* second = pool.alloc(4096);
    EXPECT_EQ(first, block);
    EXPECT_NE(second, block);
    EXPECT_EQ(pool.held_bytes(), 2 * 4096);
    pool.release(first);
    pool.release(second);
}

TEST_F(zvt_heapmanager_test, threads_share_the_pool_without_mixing_blocks) {
    auto worker = [&](char mark, bool keeps_time) {
        for (int i = 0; i < 3000; ++i) {
            // The size cycles through 4096, 8192, 12288, 16384 and 20480, so every free list is
            // used.
            int size = 4096 * (1 + i % 5);
            auto* block = static_cast<char*>(pool.alloc(size));
            ASSERT_NE(block, nullptr);
            std::memset(block, mark, static_cast<std::size_t>(size));
            std::this_thread::yield();
            // Each thread checks its own mark after yielding; a block handed to both threads would
            // show the other thread's byte.
            for (int at = 0; at < size; at += 1024)
                ASSERT_EQ(block[at], mark);
            pool.release(block);
            if (keeps_time && i % 16 == 0) {
                ++frame_time_ms;
                // Only thread one moves the clock, every 16th round, and trim(0) then runs while
                // the other thread allocates.
                pool.trim(0);
            }
        }
    };
    std::thread one(worker, 'a', true);
    std::thread two(worker, 'b', false);
    one.join();
    two.join();
    // Moving the clock one step makes every waiting block older than 0, so trim(0) empties the
    // pool.
    frame_time_ms = frame_time_ms + 1;
    pool.trim(0);
    EXPECT_EQ(pool.held_bytes(), 0);
}
