#include "effects/zvt_packfolder.h"

#include "platform/zvt_drafts.h"

#include "zvt_specialfile.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> names_in(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The bundle's effects folder as a build lays it out, and the operator's
// effects folder in a data folder that does not exist yet.
class packfolder_test : public testing::Test {
protected:
    packfolder_test() {
        fs::create_directories(bundle);
        build({{"0-No-Effect.fxpack", "none"},
               {"sys_jitter.fxpack", "jitter"},
               {"Blur.fxpack", "blur"},
               {"Glow.fxpack", "glow"},
               {"sys_SlowMotion.fxpack", "slow"}});
    }

    // A build writes the bundle's packs again.
    void build(const std::vector<std::pair<std::string, std::string>>& packs) {
        for (const auto& [name, content] : packs)
            zvt_testenv::write_file(bundle + name, content);
    }
    bool start(std::string& reason) {
        wxString error;
        const bool done = zvt_packfolder::receive(bundle, own, error);
        reason = error.utf8_string();
        return done;
    }
    std::string in_own(const std::string& name) { return zvt_testenv::read_file(own + name); }

    std::string bundle = zvt_testenv::make_temp_dir("packfolder_bundle") + "/Resources/effects/";
    std::string data = zvt_testenv::make_temp_dir("packfolder_data");
    std::string own = data + "/zentravis/effects/";
};

TEST_F(packfolder_test, a_first_start_receives_every_pack_and_a_rebuild_only_new_packs_and_system_shaders) {
    std::string reason;
    ASSERT_TRUE(start(reason)) << reason;
    EXPECT_EQ(names_in(own), (std::vector<std::string>{"0-No-Effect.fxpack", "Blur.fxpack", "Glow.fxpack",
                                                       "sys_SlowMotion.fxpack", "sys_jitter.fxpack"}));
    EXPECT_EQ(in_own("Blur.fxpack"), "blur");
    EXPECT_EQ(in_own("sys_jitter.fxpack"), "jitter");

    // The operator switches Blur and No-Effect off, updates Glow from a
    // server, removes a system pack by hand and switches the other off.
    fs::rename(own + "Blur.fxpack", own + "_Blur.fxpack");
    fs::rename(own + "0-No-Effect.fxpack", own + "_0-No-Effect.fxpack");
    zvt_testenv::write_file(own + "Glow.fxpack", "glow from the server");
    fs::remove(own + "sys_jitter.fxpack");
    fs::rename(own + "sys_SlowMotion.fxpack", own + "_sys_SlowMotion.fxpack");
    // A rebuild writes every pack again, with new system shaders and a new
    // pack.
    build({{"0-No-Effect.fxpack", "none"},
           {"sys_jitter.fxpack", "jitter 2"},
           {"Blur.fxpack", "blur 2"},
           {"Glow.fxpack", "glow 2"},
           {"sys_SlowMotion.fxpack", "slow 2"},
           {"Wave.fxpack", "wave"}});
    ASSERT_TRUE(start(reason)) << reason;
    EXPECT_EQ(names_in(own),
              (std::vector<std::string>{"Glow.fxpack", "Wave.fxpack", "_0-No-Effect.fxpack", "_Blur.fxpack",
                                        "_sys_SlowMotion.fxpack", "sys_jitter.fxpack"}))
        << "switched off stays off, the new pack arrives, nothing half copied is left";
    EXPECT_EQ(in_own("_Blur.fxpack"), "blur");
    EXPECT_EQ(in_own("Glow.fxpack"), "glow from the server");
    EXPECT_EQ(in_own("Wave.fxpack"), "wave");
    EXPECT_EQ(in_own("sys_jitter.fxpack"), "jitter 2");
    EXPECT_EQ(in_own("_sys_SlowMotion.fxpack"), "slow");

    // The program's own shaders follow the build even where a copy is kept.
    build({{"sys_jitter.fxpack", "jitter 3"}});
    ASSERT_TRUE(start(reason)) << reason;
    EXPECT_EQ(in_own("sys_jitter.fxpack"), "jitter 3");
    EXPECT_EQ(in_own("Glow.fxpack"), "glow from the server");
}

TEST_F(packfolder_test, a_bundle_without_effects_gives_an_empty_folder) {
    fs::remove_all(bundle);
    std::string reason;
    ASSERT_TRUE(start(reason)) << reason;
    EXPECT_TRUE(fs::is_directory(own));
    EXPECT_TRUE(fs::is_empty(own));
}

TEST_F(packfolder_test, failures_are_reported_by_path_and_the_other_packs_still_arrive) {
    // A folder in the way of Blur's copy: the draft is this process's.
    fs::create_directories(own + zvt_drafts::name_of("_Blur.fxpack", "receiving") + "/inside");
    std::string reason;
    EXPECT_FALSE(start(reason));
    EXPECT_NE(reason.find(bundle + "Blur.fxpack"), std::string::npos) << reason;
    EXPECT_EQ(in_own("Glow.fxpack"), "glow");
    EXPECT_FALSE(fs::exists(own + "Blur.fxpack"));

    // A file where the data folder should be.
    fs::remove_all(data);
    zvt_testenv::write_file(data, "not a folder");
    EXPECT_FALSE(start(reason));
    EXPECT_NE(reason.find(own), std::string::npos) << reason;
    EXPECT_EQ(zvt_testenv::read_file(data), "not a folder");
}

// A pipe or a device among the bundle's packs is no pack: copying it would
// wait on it, or copy without end. An own system pack in their place is
// compared without being read, and replaced.
TEST_F(packfolder_test, what_is_no_regular_file_is_told_by_path_and_the_packs_beside_it_arrive) {
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        fs::remove_all(own);
        fs::create_directories(own);
        const zvt_specialfile stuck(kind, bundle + "Stuck.fxpack");
        const zvt_specialfile system(kind, own + "sys_jitter.fxpack");
        ASSERT_TRUE(stuck.made() && system.made()) << stuck.why() << system.why();
        std::string reason = "not told";
        EXPECT_TRUE(stuck.returns_promptly([&] { EXPECT_FALSE(start(reason)); }));
        EXPECT_EQ(reason, bundle + "Stuck.fxpack is not a regular file");
        EXPECT_FALSE(fs::exists(fs::symlink_status(own + "Stuck.fxpack")));
        EXPECT_EQ(in_own("Glow.fxpack"), "glow");
        EXPECT_EQ(in_own("sys_jitter.fxpack"), "jitter");
    }
}

TEST_F(packfolder_test, the_drafts_of_killed_starts_are_removed_and_those_of_running_starts_stay) {
    const std::string ended = std::to_string(zvt_testenv::ended_process_id());
    const std::string running = std::to_string(getppid());
    fs::create_directories(own);
    zvt_testenv::write_file(own + "_Glow.fxpack.receiving." + ended, "half");
    zvt_testenv::write_file(own + "_Glow.fxpack.receiving." + running, "half");
    // The operator's own file, named alike but not a draft of ours.
    zvt_testenv::write_file(own + "Glow.fxpack.receiving." + ended, "mine");
    std::string reason;
    ASSERT_TRUE(start(reason)) << reason;
    EXPECT_FALSE(fs::exists(own + "_Glow.fxpack.receiving." + ended));
    EXPECT_TRUE(fs::exists(own + "_Glow.fxpack.receiving." + running));
    EXPECT_EQ(in_own("Glow.fxpack.receiving." + ended), "mine");
    EXPECT_EQ(in_own("Glow.fxpack"), "glow");
}

} // namespace
