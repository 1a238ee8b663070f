// End-to-end: the file cache dialog in the built program, as an operator
// reaches it (xdotool under the test's own X server): Shift+6 opens it at its
// first place, Escape leaves it, and after quitting config.xml holds the
// defaults its opening read.
#include "zvt_e2esession.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <string>

namespace {

class filecache_e2e : public zvt_e2esession {
protected:
    filecache_e2e() : zvt_e2esession("filecache") {}

    bool closes(Window window) {
        wxStopWatch waited;
        while (waited.Time() < start_bound_ms) {
            if (!display.is_mapped(window))
                return true;
            wxMilliSleep(50);
        }
        return false;
    }
};

TEST_F(filecache_e2e, EscapeLeavesTheDialogAndTheDefaultsItReadStay) {
    const std::string cache_home = zvt_testenv::make_temp_dir("e2e_cachehome");
    program.write_config("<stability verbose=\"0\"/>");
    launch({{"XDG_CACHE_HOME", cache_home}});
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(display.type(main, "shift+6"));
    const Window dialog = display.wait_for_window(program.pid(), "Cache and File Settings", start_bound_ms);
    ASSERT_NE(dialog, 0u) << "Shift+6 opened no dialog; stderr:\n" << program.error_output();
    const zvt_e2edisplay::geometry placed = display.xwininfo(dialog);
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, 10);
    ASSERT_TRUE(display.type(dialog, "Escape"));
    EXPECT_TRUE(closes(dialog)) << "Escape left the dialog open";
    stop(false);

    const TiXmlDocument settings = program.read_config();
    EXPECT_EQ(attribute(section(settings, {"filecache"}), "usecache"), "2");
    EXPECT_EQ(attribute(section(settings, {"filecache"}), "abspath"), cache_home + "/Zentravis/cache/");
    EXPECT_EQ(attribute(section(settings, {"dialogFilecache"}), "posx"), "10");
    EXPECT_EQ(attribute(section(settings, {"dialogFilecache"}), "posy"), "10");
}

} // namespace
