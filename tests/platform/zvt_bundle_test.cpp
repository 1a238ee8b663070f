#include "platform/zvt_bundle.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>

#include <cstdlib>
#include <unistd.h>

TEST(zvt_bundle, resources_follow_the_environment_then_the_executable) {
    const char* saved = std::getenv("ZENTRAVIS_RESOURCES");
    std::string keep = saved ? saved : "";

    setenv("ZENTRAVIS_RESOURCES", "/tmp/some/res", 1);
    EXPECT_EQ(zvt_bundle::resources_dir(), "/tmp/some/res/");
    setenv("ZENTRAVIS_RESOURCES", "/tmp/other/", 1);
    EXPECT_EQ(zvt_bundle::resources_dir(), "/tmp/other/");

    unsetenv("ZENTRAVIS_RESOURCES");
    wxString exe_dir = zvt_bundle::executable_dir();
    EXPECT_TRUE(exe_dir.EndsWith("/"));
    EXPECT_TRUE(wxFileExists(exe_dir + "test_platform"));
    EXPECT_EQ(zvt_bundle::resources_dir(), exe_dir + "../Resources/");

    if (saved)
        setenv("ZENTRAVIS_RESOURCES", keep.c_str(), 1);
}
