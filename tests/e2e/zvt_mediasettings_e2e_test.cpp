// End-to-end: the media settings dialog in the built program, reached as an
// operator reaches it (xdotool under the test's own X server): "Settings",
// then "Media - Clips,Images,Live,Virtual"; Escape closes it as Cancel, and
// config.xml then holds the defaults the dialog's reads wrote and nothing
// that only OK stores.
#include "zvt_e2esession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/utils.h>

#include <string>
#include <vector>

namespace {

// Waits for a menu that has just shown to take the pointer.
constexpr int menu_settle_ms = 1000;

class mediasettings_e2e : public zvt_e2esession {
protected:
    mediasettings_e2e() : zvt_e2esession("mediasettings") {}

    // From the main window's upper-left corner, as GTK's default theme lays
    // the menu bar and the Settings menu out with the bundled fonts.
    static constexpr point settings_menu{346, 12};
    static constexpr point media_item{448, 62};
};

TEST_F(mediasettings_e2e, EscapeLeavesTheDefaultsTheDialogRead) {
    program.write_config("<stability verbose=\"0\"/>");
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    // The menu is the next window to show once the output window has.
    ASSERT_NE(display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms), 0u);
    const std::vector<Window> before = display.windows_of(program.pid());
    ASSERT_TRUE(display.click(main, settings_menu.x, settings_menu.y));
    ASSERT_NE(display.wait_for_new_window(program.pid(), before, start_bound_ms), 0u)
        << "the Settings menu did not open";
    wxMilliSleep(menu_settle_ms);
    ASSERT_TRUE(display.click(main, media_item.x, media_item.y));
    const Window dialog = display.wait_for_window(program.pid(), "Media Settings", start_bound_ms);
    ASSERT_NE(dialog, 0u) << "the Settings menu opened no media dialog; stderr:\n" << program.error_output();
    const zvt_e2edisplay::geometry placed = display.xwininfo(dialog);
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, 10);
    EXPECT_NEAR(placed.width, 800, zvt_e2edisplay::decoration_slack);
    EXPECT_NEAR(placed.height, 450, zvt_e2edisplay::decoration_slack);
    ASSERT_TRUE(display.answer(dialog, "Escape"));
    stop(false);

    const TiXmlDocument settings = program.read_config();
    const struct {
        std::vector<std::string> section;
        const char* name;
        const char* value;
    } left[] = {
        {{"media", "avi"}, "open", "1"},
        {{"media", "avi"}, "loadbehaviour", "2"},
        {{"media", "avi"}, "prefer_external", "1"},
        {{"media", "quicktime"}, "open", "1"},
        {{"media", "quicktime"}, "prefer_external", "1"},
        {{"media", "swf"}, "open", "1"},
        {{"media", "swf"}, "handler", "0"},
        {{"media", "swf"}, "ASlimit", "10"},
        {{"media", "imagesequences"}, "open", "1"},
        {{"media", "imagesequences"}, "shrink", "0"},
        {{"media", "imagesequences"}, "maxedge", "1024"},
        {{"media", "images"}, "open", "1"},
        {{"media", "images"}, "shrink", "0"},
        {{"media", "images"}, "maxedge", "1024"},
        {{"media", "images"}, "glcompress", "0"},
        {{"media", "live"}, "open", "1"},
        {{"media", "live"}, "ignoreunknown", "1"},
        {{"media", "virtual"}, "open", "1"},
        {{"media", "virtual"}, "pure_internal", "(missing)"},
        {{"media", "jitter_bridges"}, "open", "0"},
        {{"dialogMedia"}, "posx", "10"},
        {{"dialogMedia"}, "posy", "10"},
    };
    for (const auto& each : left)
        EXPECT_EQ(attribute(section(settings, each.section), each.name), each.value)
            << each.section.back() << " " << each.name;
}

} // namespace
