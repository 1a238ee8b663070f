// Copies of the program on one operator's folder see each other, whichever
// of them started first or is still running, and a copy that went (however
// it ended) is no longer seen. The locks belong to the open file, so two
// locks in one test process stand for two copies.
#include "platform/zvt_instancelock.h"

#include "zvt_scopedenv.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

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

// A folder that cannot hold the lock file (read-only, another user's, gone:
// here a folder below a file, which stops root too) is checked through the
// runtime folder, where copies on the same folder meet however they name
// it, and copies on another folder do not.
TEST(instancelock_test, CopiesOnAFolderWithoutRoomForTheLockMeetInTheRuntimeFolder) {
    const std::string base = zvt_testenv::make_temp_dir("instancelock_runtime");
    zvt_testenv::write_file(base + "/file", "a file");
    const std::string runtime = base + "/runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    zvt_scopedenv runtime_folder("XDG_RUNTIME_DIR", runtime);
    const auto first = zvt_instancelock::of_folder(base + "/file/resources/", "MyApp-operator");
    ASSERT_TRUE(first->checked()) << first->failure();
    EXPECT_FALSE(first->others_running());
    EXPECT_FALSE(fs::is_empty(runtime));
    EXPECT_TRUE(zvt_instancelock::of_folder(base + "/file/./resources", "MyApp-operator")->others_running());
    const auto elsewhere = zvt_instancelock::of_folder(base + "/file/other/", "MyApp-operator");
    ASSERT_TRUE(elsewhere->checked());
    EXPECT_FALSE(elsewhere->others_running());

    // A folder that can hold it keeps it there.
    const auto own = zvt_instancelock::of_folder(base + "/", "MyApp-operator");
    ASSERT_TRUE(own->checked());
    EXPECT_TRUE(fs::exists(base + "/MyApp-operator"));
}

// Without $XDG_RUNTIME_DIR the runtime folder is one of the user's in /tmp,
// taken only while nobody else can reach into it.
TEST(instancelock_test, WithoutARuntimeFolderAPrivateOneInTmpIsUsed) {
    const std::string base = zvt_testenv::make_temp_dir("instancelock_tmp");
    zvt_testenv::write_file(base + "/file", "a file");
    zvt_scopedenv no_runtime("XDG_RUNTIME_DIR", "");
    const std::string tmp_folder = "/tmp/zentravis-" + std::to_string(geteuid());
    const std::string folder = base + "/file/resources/";
    const auto first = zvt_instancelock::of_folder(folder, "MyApp-operator");
    ASSERT_TRUE(first->checked()) << first->failure();
    struct stat made {};
    ASSERT_EQ(stat(tmp_folder.c_str(), &made), 0);
    EXPECT_EQ(made.st_mode & 0777, 0700u);
    EXPECT_TRUE(zvt_instancelock::of_folder(folder, "MyApp-operator")->others_running());

    // Opened to others, it is not trusted.
    ASSERT_EQ(chmod(tmp_folder.c_str(), 0777), 0);
    const auto refused = zvt_instancelock::of_folder(folder, "MyApp-operator");
    chmod(tmp_folder.c_str(), 0700);
    EXPECT_FALSE(refused->checked());
    EXPECT_NE(refused->failure().utf8_string().find(tmp_folder), std::string::npos) << refused->failure();
}

} // namespace
