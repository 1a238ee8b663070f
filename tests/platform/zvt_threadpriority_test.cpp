/*
 * Checks how a priority maps to a nice value, and that setting it from a thread changes only that
 * thread's nice value, read back by thread id.
 */
#include "platform/zvt_threadpriority.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

namespace {

TEST(threadpriority_test, a_background_thread_lowers_only_itself) {
    // The three checks fall on (50 − p) × 2 / 5: 10 gives 16, 20 gives 12 and 50 gives 0.
    EXPECT_EQ(zvt_threadpriority::nice_for(10), 16);
    EXPECT_EQ(zvt_threadpriority::nice_for(20), 12);
    EXPECT_EQ(zvt_threadpriority::nice_for(50), 0);
    // On Linux, getpriority with PRIO_PROCESS and a thread id reads that one thread's nice value,
    // so the main thread's value can be compared before and after.
    const int before = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    int seen = -100;
    std::thread([&] {
        EXPECT_TRUE(zvt_threadpriority::set_current(10));
        seen = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    }).join();
    EXPECT_EQ(seen, 16);
    EXPECT_EQ(getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid))), before);
}

} // namespace
