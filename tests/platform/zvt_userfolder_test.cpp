/*
 * Checks how zvt_userfolder::seed fills the operator's data folder from a bundle's Resources, and
 * how zvt_userfolder::probe finds a folder that cannot be written. The fixture lays out a fresh
 * bundle. In it, config and preload are the folders to be copied, and skin and layer-wipe-track
 * must stay in the bundle. The target is share/zentravis under a data folder, and the fixture's
 * seed helper turns the wxWidgets outputs into std::string. The tests cover first and later
 * starts, read-only bundles, special files and a folder that cannot be made. They also cover
 * starts cut short and leftover drafts named with a process id.
 */
#include "platform/zvt_userfolder.h"

#include "zvt_privatemounts.h"
#include "zvt_specialfile.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Creates the missing parent folders first, so any nested bundle or user path can be written in
// one call.
void put(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    zvt_testenv::write_file(path, content);
}

// A bundle's Resources as a build lays it out, with settings and a bank
// kept in it by an earlier version, and a folder for the operator's data.
class userfolder_test : public testing::Test {
protected:
    // config and preload are the written folders expected in the user folder; skin and
    // layer-wipe-track stand for the bundle's own data, which must not be copied.
    userfolder_test() {
        put(bundle + "config/config.xml", "<bundled/>");
        put(bundle + "config/.lastset.zvs", "<set/>");
        put(bundle + "preload/default.zvtpreload", "<bank/>");
        put(bundle + "skin/keyboardmap.xml", "<skin/>");
        put(bundle + "layer-wipe-track/wipemodes.txt", "modes");
    }

    // Converts the error to UTF-8 into reason and replaces left_out with this call's skipped
    // entries, so each check sees only the latest seed.
    bool seed(std::string& reason) {
        wxString error;
        wxArrayString skipped;
        const bool done = zvt_userfolder::seed(bundle, user, error, skipped);
        reason = error.utf8_string();
        left_out.clear();
        for (const wxString& each : skipped)
            left_out.push_back(each.utf8_string());
        return done;
    }

    // Each test gets new temporary folders; user lies two levels below data, and neither level
    // exists yet, so seed must create share and zentravis itself.
    std::string bundle = zvt_testenv::make_temp_dir("userfolder_bundle") + "/Resources/";
    std::string data = zvt_testenv::make_temp_dir("userfolder_data");
    std::string user = data + "/share/zentravis/";
    // What the last seed left out, in its words.
    std::vector<std::string> left_out;
};

TEST_F(userfolder_test, a_first_start_copies_the_written_folders_and_a_later_one_keeps_the_operators_files) {
    std::string reason;
    ASSERT_TRUE(seed(reason)) << reason;
    EXPECT_EQ(zvt_testenv::read_file(user + "config/config.xml"), "<bundled/>");
    EXPECT_EQ(zvt_testenv::read_file(user + "config/.lastset.zvs"), "<set/>");
    EXPECT_EQ(zvt_testenv::read_file(user + "preload/default.zvtpreload"), "<bank/>");
    EXPECT_FALSE(fs::exists(user + "skin")) << "the bundle's own data is read from the bundle";
    EXPECT_FALSE(fs::exists(user + "layer-wipe-track"));
    // The only entry under share must be zentravis: no draft folder may remain beside it once the
    // seed ends.
    for (const auto& entry : fs::directory_iterator(data + "/share"))
        EXPECT_EQ(entry.path().filename(), "zentravis") << "no draft is left beside it";

    // The operator changes the settings and drops the bank; a rebuild
    // brings other bundled files.
    put(user + "config/config.xml", "<operator/>");
    // The preload folder stays while its file is removed: a written folder that exists is not
    // filled again, so the missing bank is not brought back, and the rebuilt config does not
    // replace the operator's.
    fs::remove(user + "preload/default.zvtpreload");
    put(bundle + "config/config.xml", "<rebuilt/>");
    ASSERT_TRUE(seed(reason)) << reason;
    EXPECT_EQ(zvt_testenv::read_file(user + "config/config.xml"), "<operator/>");
    EXPECT_FALSE(fs::exists(user + "preload/default.zvtpreload"));
}

// A bundle installed read-only (files 0444, folders 0555) still seeds
// settings and a bank the operator's saves may replace.
TEST_F(userfolder_test, what_a_read_only_bundle_seeds_is_the_operators_to_write) {
    // Files become 0444 and their folders 0555 before seeding, the read-only layout described
    // above.
    for (const char* file : {"config/config.xml", "config/.lastset.zvs", "preload/default.zvtpreload"})
        fs::permissions(bundle + file,
                        fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::perms read_only_folder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                       fs::perms::group_exec | fs::perms::others_read |
                                       fs::perms::others_exec;
    for (const char* folder : {"config", "preload"})
        fs::permissions(bundle + folder, read_only_folder);
    std::string reason;
    const bool seeded = seed(reason);
    for (const char* folder : {"config", "preload"})
        fs::permissions(bundle + folder, fs::perms::owner_write, fs::perm_options::add);
    ASSERT_TRUE(seeded) << reason;
    // Copied folders must carry full owner rights and copied files owner write despite the
    // read-only source, with no write for others.
    for (const char* folder : {"config", "preload"})
        EXPECT_EQ(fs::status(user + folder).permissions() & fs::perms::owner_all, fs::perms::owner_all)
            << folder;
    for (const char* file : {"config/config.xml", "config/.lastset.zvs", "preload/default.zvtpreload"}) {
        EXPECT_NE(fs::status(user + file).permissions() & fs::perms::owner_write, fs::perms::none) << file;
        EXPECT_EQ(fs::status(user + file).permissions() & fs::perms::others_write, fs::perms::none) << file;
    }
}

// With neither written folder present, seeding still succeeds and leaves the user folder made but
// empty.
TEST_F(userfolder_test, a_bundle_without_written_folders_gives_an_empty_folder) {
    fs::remove_all(bundle + "config");
    fs::remove_all(bundle + "preload");
    std::string reason;
    ASSERT_TRUE(seed(reason)) << reason;
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_TRUE(fs::is_empty(user));
}

// A recursive copy gave the whole seeding up at a pipe, a device or a socket
// in the bundle's folders ("Invalid argument"), and the run kept nothing.
TEST_F(userfolder_test, what_is_no_regular_file_in_the_bundle_is_left_out_by_path_and_the_rest_seeded) {
    // A regular file in the same deeper folder as a special one shows that copying goes on after a
    // skipped entry.
    put(bundle + "preload/bank/more.zvtpreload", "<more/>");
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        // Each kind starts as a first start, since a written folder that already exists is not
        // copied again.
        fs::remove_all(data + "/share");
        const zvt_specialfile in_config(kind, bundle + "config/stuck.xml");
        const zvt_specialfile deeper(kind, bundle + "preload/bank/stuck");
        ASSERT_TRUE(in_config.made() && deeper.made()) << in_config.why() << deeper.why();
        std::string reason;
        // Opening a pipe for reading can block until a writer appears, so the seed is run through
        // returns_promptly and that result is checked too.
        EXPECT_TRUE(in_config.returns_promptly([&] { EXPECT_TRUE(seed(reason)) << reason; }));
        // Each left-out entry is reported as its bundle path followed by "is not a regular file",
        // with config's entry before preload's.
        EXPECT_EQ(left_out, (std::vector<std::string>{bundle + "config/stuck.xml is not a regular file",
                                                      bundle + "preload/bank/stuck is not a regular file"}));
        EXPECT_EQ(zvt_testenv::read_file(user + "config/config.xml"), "<bundled/>");
        EXPECT_EQ(zvt_testenv::read_file(user + "config/.lastset.zvs"), "<set/>");
        EXPECT_EQ(zvt_testenv::read_file(user + "preload/default.zvtpreload"), "<bank/>");
        EXPECT_EQ(zvt_testenv::read_file(user + "preload/bank/more.zvtpreload"), "<more/>");
        // symlink_status counts any node at the path as existing, even one that is neither a
        // regular file nor a folder.
        EXPECT_FALSE(fs::exists(fs::symlink_status(user + "config/stuck.xml")));
        EXPECT_FALSE(fs::exists(fs::symlink_status(user + "preload/bank/stuck")));
    }
}

// share is a regular file, so the folder above the target cannot be made; the reason must name
// that path, and the file must keep its content.
TEST_F(userfolder_test, a_folder_that_cannot_be_made_is_reported_and_nothing_is_left) {
    // A file where a parent folder should be.
    zvt_testenv::write_file(data + "/share", "not a folder");
    std::string reason;
    EXPECT_FALSE(seed(reason));
    EXPECT_NE(reason.find(data + "/share"), std::string::npos) << reason;
    EXPECT_EQ(zvt_testenv::read_file(data + "/share"), "not a folder");
}

// An effects folder made beforehand must not count as a finished seed: the missing written folders
// are still copied and the effects file is kept.
TEST_F(userfolder_test, a_first_start_cut_short_is_completed_at_the_next_start) {
    // The seeding failed and the effect packs made their folder alone.
    fs::create_directories(user + "effects");
    zvt_testenv::write_file(user + "effects/Blur.fxpack", "blur");
    std::string reason;
    ASSERT_TRUE(seed(reason)) << reason;
    EXPECT_EQ(zvt_testenv::read_file(user + "config/config.xml"), "<bundled/>");
    EXPECT_EQ(zvt_testenv::read_file(user + "preload/default.zvtpreload"), "<bank/>");
    EXPECT_EQ(zvt_testenv::read_file(user + "effects/Blur.fxpack"), "blur");

    // Only what is missing: a folder the operator has is not copied over.
    fs::remove_all(user + "preload");
    put(user + "config/config.xml", "<operator/>");
    ASSERT_TRUE(seed(reason)) << reason;
    EXPECT_EQ(zvt_testenv::read_file(user + "config/config.xml"), "<operator/>");
    EXPECT_EQ(zvt_testenv::read_file(user + "preload/default.zvtpreload"), "<bank/>");
}

TEST_F(userfolder_test, the_drafts_of_killed_starts_are_removed_and_those_of_running_starts_stay) {
    // ended is the id of a process that has ended, and getppid gives the test's parent, which is
    // still running; draft names end in .seeding. and a process id.
    const std::string ended = std::to_string(zvt_testenv::ended_process_id());
    const std::string running = std::to_string(getppid());
    const std::string beside = data + "/share/";
    struct draft {
        std::string path;
        bool stays;
    };
    const draft drafts[] = {
        {beside + "zentravis.seeding." + ended, false},
        {beside + "zentravis.seeding." + running, true},
        // Not the program's: another folder's, or no process id.
        {beside + "other.seeding." + ended, true},
        {beside + "zentravis.seeding.x" + ended, true},
    };
    // Each draft gets a config file, so removing a draft means removing a non-empty folder.
    for (const draft& each : drafts)
        put(each.path + "/config/config.xml", "<draft/>");
    std::string reason;
    ASSERT_TRUE(seed(reason)) << reason;
    for (const draft& each : drafts)
        EXPECT_EQ(fs::exists(each.path), each.stays) << each.path;

    // Inside the folder, a written folder's draft of a later start.
    fs::remove_all(user + "preload");
    // Drafts of a written folder inside the target follow the same rule: the ended start's draft
    // goes, the running start's draft stays, and the missing preload is copied anew.
    put(user + "preload.seeding." + ended + "/default.zvtpreload", "<half/>");
    put(user + "preload.seeding." + running + "/default.zvtpreload", "<half/>");
    ASSERT_TRUE(seed(reason)) << reason;
    EXPECT_FALSE(fs::exists(user + "preload.seeding." + ended));
    EXPECT_TRUE(fs::exists(user + "preload.seeding." + running));
    EXPECT_EQ(zvt_testenv::read_file(user + "preload/default.zvtpreload"), "<bank/>");
}

// A folder whose permissions allow writing may still refuse it: the probe
// writes, syncs and removes a file, and says why it could not, with the
// folder. The full and the read-only disk are the test's own mounts (root);
// without them the permissions stand in (they do not stop root).
TEST(userfolder_probe_test, a_folder_that_cannot_be_written_is_found_with_its_reason_and_nothing_is_left) {
    // Each folder is paired with the system error text the probe must report: a missing path, a
    // path under a file, and either the full and read-only mounts or a 0555 folder.
    const std::string base = zvt_testenv::make_temp_dir("userfolder_probe");
    std::string reason;
    zvt_privatemounts mounts;
    struct folder {
        std::string path;
        std::string why;
    };
    std::vector<folder> folders = {{base + "/gone", "No such file or directory"}};
    zvt_testenv::write_file(base + "/file", "a file");
    folders.push_back({base + "/file/below", "Not a directory"});
    if (mounts.ready()) {
        fs::create_directories(base + "/full");
        fs::create_directories(base + "/read-only");
        ASSERT_TRUE(mounts.mount_small_disk(base + "/full", 64, reason)) << reason;
        ASSERT_TRUE(mounts.fill(base + "/full", reason)) << reason;
        ASSERT_TRUE(mounts.make_read_only(base + "/read-only", reason)) << reason;
        folders.push_back({mounts.outside(base + "/full"), "No space left on device"});
        folders.push_back({mounts.outside(base + "/read-only"), "Read-only file system"});
    } else {
        fs::create_directories(base + "/locked");
        chmod((base + "/locked").c_str(), 0555);
        folders.push_back({base + "/locked", "Permission denied"});
    }
    for (const folder& each : folders) {
        SCOPED_TRACE(each.path);
        // Entries are counted before the probe, so a file the probe leaves behind would change the
        // count; paths that are not folders count as 0 and are not rechecked.
        const std::size_t files = fs::is_directory(each.path)
                                      ? std::size_t(std::distance(fs::directory_iterator(each.path), {}))
                                      : 0;
        wxString error;
        // The path is passed with a trailing slash, yet the message must name it without one,
        // followed by the system's error text.
        EXPECT_FALSE(zvt_userfolder::probe(each.path + "/", error));
        EXPECT_EQ(error.utf8_string(), "cannot write in " + each.path + ": " + each.why);
        if (fs::is_directory(each.path)) {
            EXPECT_EQ(std::size_t(std::distance(fs::directory_iterator(each.path), {})), files)
                << "the probe does not stay";
        }
    }

    const std::string room = base + "/room";
    fs::create_directories(room);
    wxString error;
    // Here the path has no trailing slash; the probe must succeed and leave the folder empty.
    EXPECT_TRUE(zvt_userfolder::probe(room, error)) << error;
    EXPECT_TRUE(fs::is_empty(room)) << "the probe does not stay in a folder it can write";
}

} // namespace
