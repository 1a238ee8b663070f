/*
 * Tests zvt_processtemp. Temporary folders and files are named with a prefix, the process id and a
 * different suffix each time, and they are made for the owner only. remove_orphans deletes only
 * the leftovers whose id names an ended process. own_temp_folder points TMPDIR at a fresh folder,
 * so system_folder and everything made land there.
 */
#include "platform/zvt_processtemp.h"

#include "zvt_scopedenv.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The id of a process that has ended.
long ended_process() {
    // The child exits at once, and waitpid reaps it, so its id names an ended process.
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

mode_t mode_of(const std::string& path) {
    struct stat state {};
    EXPECT_EQ(lstat(path.c_str(), &state), 0) << path;
    // Only the permission bits are compared, with the file type masked off.
    return state.st_mode & 07777;
}

// TMPDIR pointed at a folder of the test's own for its lifetime.
struct own_temp_folder {
    // Members are built in order, so the folder exists before TMPDIR is set to it.
    const std::string folder = zvt_testenv::make_temp_dir("processtemp");
    const zvt_scopedenv pointed{"TMPDIR", folder};
};

TEST(zvt_processtemp, names_carry_the_process_id_and_are_for_the_owner_only) {
    own_temp_folder temp;
    EXPECT_EQ(zvt_processtemp::system_folder(), temp.folder);
    const std::string own =
        temp.folder + "/" + zvt_processtemp::effect_pictures + "-" + std::to_string(getpid()) + "-";
    const std::string folder = zvt_processtemp::make_folder(zvt_processtemp::effect_pictures);
    ASSERT_EQ(folder.compare(0, own.size(), own), 0) << folder;
    // Folder names end in a slash.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_EQ(mode_of(folder), 0700u);
    const std::string file = zvt_processtemp::make_file(zvt_processtemp::set_copy);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(
        fs::path(file).filename().string().rfind(std::string("zvtset-") + std::to_string(getpid()) + "-", 0),
        0u)
        << file;
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_NE(zvt_processtemp::make_file(zvt_processtemp::set_copy), file) << "every call a new one";
}

// What a killed run left goes; what a running process uses, what is not
// ours to judge and what lies beyond a link stays.
TEST(zvt_processtemp, only_the_leftovers_of_ended_processes_are_removed) {
    const std::string outside = zvt_testenv::make_temp_dir("processtemp_outside");
    own_temp_folder temp;
    // Ids of an ended process, this process and its parent.
    const std::string dead = std::to_string(ended_process());
    const std::string alive = std::to_string(getpid());
    const std::string parent = std::to_string(getppid());
    zvt_testenv::write_file(outside + "/precious", "keep");

    const std::string dead_folder = temp.folder + "/zentravis-fx-" + dead + "-a1B2c3";
    fs::create_directories(dead_folder + "/inner");
    zvt_testenv::write_file(dead_folder + "/inner/glow.png", "picture");
    // Links to an outside folder, inside the dead folder and as a file name. Removing them must
    // not touch what lies behind them.
    fs::create_directory_symlink(outside, dead_folder + "/link");
    zvt_testenv::write_file(temp.folder + "/zvtset-" + dead + "-Xy12Ab", "<set/>");
    fs::create_symlink(outside, temp.folder + "/zvtset-" + dead + "-linked");

    const char* kept[] = {"zentravis-fx-ALIVE-a1B2c3", "zvtset-ALIVE-q9w8e7", "zvtset-PARENT-q9w8e7",
                          // Not one of the program's names, or no process id in it.
                          "zvtsetAbC123", "zvtset-DEAD", "zvtset-DEAD-", "zvtset--x", "zentravis-fxx-DEAD-a",
                          "other-DEAD-a", "zvtset-99999999999999999999-a"};
    // The placeholders are replaced by real ids. Names with a live id, or with no proper id such
    // as a 20-digit one too large for long, must be kept.
    for (std::string name : kept) {
        for (auto [word, id] : {std::pair{"ALIVE", alive}, {"PARENT", parent}, {"DEAD", dead}})
            if (std::size_t at = name.find(word); at != std::string::npos)
                name.replace(at, std::string(word).size(), id);
        zvt_testenv::write_file(temp.folder + "/" + name, "x");
    }

    zvt_processtemp::remove_orphans();

    // symlink_status looks at each entry itself, so a link counts even where its target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dead_folder)));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.folder + "/zvtset-" + dead + "-Xy12Ab")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp.folder + "/zvtset-" + dead + "-linked")));
    EXPECT_EQ(zvt_testenv::read_file(outside + "/precious"), "keep") << "links are not followed";
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(temp.folder))
        left.push_back(entry.path().filename().string());
    // Only the kept names remain in the folder.
    EXPECT_EQ(left.size(), std::size(kept)) << testing::PrintToString(left);
}

} // namespace
