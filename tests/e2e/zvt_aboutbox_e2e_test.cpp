// End-to-end: "About Zentravis" from the Settings menu by its keys in the
// built program, closed with Escape; the settings file then holds the
// dialog's first place, written by reading it.
#include "zvt_e2esession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

namespace {

class aboutbox_e2e : public zvt_e2esession {
protected:
    aboutbox_e2e() : zvt_e2esession("aboutbox") {}
};

TEST_F(aboutbox_e2e, TheLastSettingsItemOpensTheAboutDialogAndEscapeClosesIt) {
    program.write_config("<stability verbose=\"0\"/>");
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    // Up from the opened menu's top lands on its last item.
    ASSERT_TRUE(display.type(main, "alt+s Up Return"));
    const Window about = display.wait_for_window(program.pid(), "About Zentravis", start_bound_ms);
    ASSERT_NE(about, 0u) << "no about dialog; stderr:\n" << program.error_output();
    const zvt_e2edisplay::geometry placed = display.xwininfo(about);
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, 10);
    EXPECT_NEAR(placed.width, 900, zvt_e2edisplay::decoration_slack);
    EXPECT_NEAR(placed.height, 600, zvt_e2edisplay::decoration_slack);
    ASSERT_TRUE(display.answer(about, "Escape"));
    stop(false);

    const TiXmlDocument settings = program.read_config();
    EXPECT_EQ(attribute(section(settings, {"dialogAbout"}), "posx"), "10");
    EXPECT_EQ(attribute(section(settings, {"dialogAbout"}), "posy"), "10");
}

} // namespace
