/*
 * Tests where zvt_bundle finds the bundle's resources and the operator's own folder, each driven
 * by environment variables that the tests set and put back, and that a file in the operator's
 * folder is preferred to the bundle's copy.
 */
#include "platform/zvt_bundle.h"

#include "zvt_scopedenv.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

TEST(zvt_bundle, resources_follow_the_environment_then_the_executable) {
    const char* saved = std::getenv("ZENTRAVIS_RESOURCES");
    std::string keep = saved ? saved : "";

    // A trailing slash is added when missing and not doubled when present.
    setenv("ZENTRAVIS_RESOURCES", "/tmp/some/res", 1);
    EXPECT_EQ(zvt_bundle::resources_dir(), "/tmp/some/res/");
    setenv("ZENTRAVIS_RESOURCES", "/tmp/other/", 1);
    EXPECT_EQ(zvt_bundle::resources_dir(), "/tmp/other/");

    unsetenv("ZENTRAVIS_RESOURCES");
    wxString exe_dir = zvt_bundle::executable_dir();
    EXPECT_TRUE(exe_dir.EndsWith("/"));
    // The test binary sits in that folder, so it is the running program's own.
    EXPECT_TRUE(wxFileExists(exe_dir + "test_platform"));
    // Without the variable, resources are found under ../Resources/ beside the executable folder.
    EXPECT_EQ(zvt_bundle::resources_dir(), exe_dir + "../Resources/");

    // Restores from keep, a copy taken at the start, since getenv's pointer may not stay valid
    // after setenv.
    if (saved)
        setenv("ZENTRAVIS_RESOURCES", keep.c_str(), 1);
}

// The operator's folder follows $ZENTRAVIS_RESOURCES when set, else the XDG
// data folder, else the home folder; relative XDG paths are ignored, and an
// empty variable counts as unset.
TEST(zvt_bundle, the_users_folder_is_chosen_from_the_environment) {
    struct {
        const char* resources;
        const char* data_home;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/tmp/res", "/data", "/home/op", "/tmp/res/"},
        {"", "/data", "/home/op", "/data/zentravis/"},
        {"", "/data/", "/home/op", "/data/zentravis/"},
        {"", "", "/home/op", "/home/op/.local/share/zentravis/"},
        {"", "relative/data", "/home/op/", "/home/op/.local/share/zentravis/"},
    };
    for (const auto& each : cases) {
        zvt_scopedenv resources("ZENTRAVIS_RESOURCES", each.resources);
        zvt_scopedenv data_home("XDG_DATA_HOME", each.data_home);
        zvt_scopedenv home("HOME", each.home);
        EXPECT_EQ(zvt_bundle::user_dir(), each.expected) << "resources '" << each.resources << "', data '"
                                                         << each.data_home << "', home '" << each.home << "'";
    }
    // A set XDG_DATA_HOME moves only the user folder, never the resources.
    zvt_scopedenv resources("ZENTRAVIS_RESOURCES", "");
    zvt_scopedenv data_home("XDG_DATA_HOME", "/data");
    EXPECT_EQ(zvt_bundle::resources_dir(), zvt_bundle::executable_dir() + "../Resources/")
        << "the bundle's data stays in the bundle";
}

TEST(zvt_bundle, the_operators_copy_of_a_file_goes_before_the_bundles) {
    const std::string data = zvt_testenv::make_temp_dir("bundle_data");
    zvt_scopedenv resources("ZENTRAVIS_RESOURCES", "");
    zvt_scopedenv data_home("XDG_DATA_HOME", data);
    const wxString bundled = zvt_bundle::resources_dir() + "skin/keyboardmap.xml";
    // With no copy in the data folder yet, the bundle's path is returned.
    EXPECT_EQ(zvt_bundle::user_or_bundle_file("skin/keyboardmap.xml"), bundled);

    std::filesystem::create_directories(data + "/zentravis/skin");
    zvt_testenv::write_file(data + "/zentravis/skin/keyboardmap.xml", "<own/>");
    EXPECT_EQ(zvt_bundle::user_or_bundle_file("skin/keyboardmap.xml"),
              data + "/zentravis/skin/keyboardmap.xml");
}
