// Copies of the program on one operator's folder see each other, whichever
// of them started first or is still running, and a copy that went (however
// it ended) is no longer seen. The locks belong to the open file, so two
// locks in one test process stand for two copies.
#include "platform/zvt_instancelock.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(instancelock_test, EveryRunningCopyIsSeenByTheNextStart) {
    const wxString path = zvt_testenv::make_temp_dir("instancelock") + "/MyApp-operator";
    auto first = std::make_unique<zvt_instancelock>(path);
    ASSERT_TRUE(first->checked()) << first->failure();
    EXPECT_FALSE(first->others_running());
    auto second = std::make_unique<zvt_instancelock>(path);
    ASSERT_TRUE(second->checked());
    EXPECT_TRUE(second->others_running());
    // The first quits; the second still runs.
    first.reset();
    EXPECT_TRUE(zvt_instancelock(path).others_running());
    second.reset();
    zvt_instancelock alone(path);
    EXPECT_TRUE(alone.checked());
    EXPECT_FALSE(alone.others_running()) << "no copy is left";
}

TEST(instancelock_test, AKilledCopyLeavesNoLockBehind) {
    const std::string path = zvt_testenv::make_temp_dir("instancelock_killed") + "/MyApp-operator";
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t copy = fork();
    ASSERT_NE(copy, -1);
    if (copy == 0) {
        zvt_instancelock held{wxString(path)};
        char done = held.checked() ? 1 : 0;
        (void)!write(ready[1], &done, 1);
        pause();
        _exit(0);
    }
    char done = 0;
    ASSERT_EQ(read(ready[0], &done, 1), 1);
    ASSERT_EQ(done, 1);
    EXPECT_TRUE(zvt_instancelock(path).others_running());
    kill(copy, SIGKILL);
    waitpid(copy, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_FALSE(zvt_instancelock(path).others_running());
}

TEST(instancelock_test, AFolderWithoutRoomForTheLockIsNotChecked) {
    zvt_instancelock nowhere(zvt_testenv::make_temp_dir("instancelock_missing") + "/gone/MyApp-operator");
    EXPECT_FALSE(nowhere.checked());
    EXPECT_FALSE(nowhere.others_running());
    EXPECT_FALSE(nowhere.failure().empty());
}

} // namespace
