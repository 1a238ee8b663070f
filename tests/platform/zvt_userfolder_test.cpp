#include "platform/zvt_userfolder.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

void put(const std::string& path, const std::string& content) {
    fs::create_directories(fs::path(path).parent_path());
    zvt_testenv::write_file(path, content);
}

// A bundle's Resources as a build lays it out, with settings and a bank
// kept in it by an earlier version, and a folder for the operator's data.
class userfolder_test : public testing::Test {
protected:
    userfolder_test() {
        put(bundle + "config/config.xml", "<bundled/>");
        put(bundle + "config/.lastset.zvs", "<set/>");
        put(bundle + "preload/default.zvtpreload", "<bank/>");
        put(bundle + "skin/keyboardmap.xml", "<skin/>");
        put(bundle + "layer-wipe-track/wipemodes.txt", "modes");
    }

    bool seed(std::string& reason) {
        wxString error;
        const bool done = zvt_userfolder::seed(bundle, user, error);
        reason = error.utf8_string();
        return done;
    }

    std::string bundle = zvt_testenv::make_temp_dir("userfolder_bundle") + "/Resources/";
    std::string data = zvt_testenv::make_temp_dir("userfolder_data");
    std::string user = data + "/share/zentravis/";
};

TEST_F(userfolder_test, a_first_start_copies_the_written_folders_and_a_later_one_keeps_the_operators_files) {
    std::string reason;
    ASSERT_TRUE(seed(reason)) << reason;
    EXPECT_EQ(zvt_testenv::read_file(user + "config/config.xml"), "<bundled/>");
    EXPECT_EQ(zvt_testenv::read_file(user + "config/.lastset.zvs"), "<set/>");
    EXPECT_EQ(zvt_testenv::read_file(user + "preload/default.zvtpreload"), "<bank/>");
    EXPECT_FALSE(fs::exists(user + "skin")) << "the bundle's own data is read from the bundle";
    EXPECT_FALSE(fs::exists(user + "layer-wipe-track"));
    for (const auto& entry : fs::directory_iterator(data + "/share"))
        EXPECT_EQ(entry.path().filename(), "zentravis") << "no draft is left beside it";

    // The operator changes the settings and drops the bank; a rebuild
    // brings other bundled files.
    put(user + "config/config.xml", "<operator/>");
    fs::remove(user + "preload/default.zvtpreload");
    put(bundle + "config/config.xml", "<rebuilt/>");
    ASSERT_TRUE(seed(reason)) << reason;
    EXPECT_EQ(zvt_testenv::read_file(user + "config/config.xml"), "<operator/>");
    EXPECT_FALSE(fs::exists(user + "preload/default.zvtpreload"));
}

TEST_F(userfolder_test, a_bundle_without_written_folders_gives_an_empty_folder) {
    fs::remove_all(bundle + "config");
    fs::remove_all(bundle + "preload");
    std::string reason;
    ASSERT_TRUE(seed(reason)) << reason;
    EXPECT_TRUE(fs::is_directory(user));
    EXPECT_TRUE(fs::is_empty(user));
}

TEST_F(userfolder_test, a_folder_that_cannot_be_made_is_reported_and_nothing_is_left) {
    // A file where a parent folder should be.
    zvt_testenv::write_file(data + "/share", "not a folder");
    std::string reason;
    EXPECT_FALSE(seed(reason));
    EXPECT_NE(reason.find(data + "/share"), std::string::npos) << reason;
    EXPECT_EQ(zvt_testenv::read_file(data + "/share"), "not a folder");
}

} // namespace
