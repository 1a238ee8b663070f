// End-to-end: the stability and performance dialog in the built program.
// Shift+5 opens it at its first place, Escape closes it, and the settings
// file the program leaves holds every option's default with the memory
// scheme and amount the dialog read as it opened, or the scheme and amount
// the operator chose with the mouse before Escape. A fixed amount beyond the
// slider's end stays as the file had it, whether the dialog ends with Escape
// or with OK.
#include "zvt_e2esession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <wx/utils.h>

#include <filesystem>
#include <string>

namespace {

class perfstabsettings_e2e : public zvt_e2esession {
protected:
    perfstabsettings_e2e() : zvt_e2esession("perfstabsettings") {}

    // Waits for the dialog to handle what a click or drag started.
    static constexpr int settle_ms = 500;

    // Opens the dialog with Shift+5 from the main window.
    Window open_dialog() {
        const Window main = wait_for_main_window();
        if (!main || !display.type(main, "shift+5"))
            return 0;
        const Window dialog =
            display.wait_for_window(program.pid(), "Stability and Performance", start_bound_ms);
        EXPECT_NE(dialog, 0u) << "Shift+5 opened no dialog; stderr:\n" << program.error_output();
        return dialog;
    }

    // Places in the dialog, from its upper-left corner, as GTK's default
    // theme lays it out with the bundled fonts.
    static constexpr point performance_tab{151, 21};
    static constexpr point relative_scheme{23, 347};
    // The amount slider's thumb at 75 of 100.
    static constexpr point amount_thumb{526, 327};
};

TEST_F(perfstabsettings_e2e, EscapeLeavesTheDefaultsTheDialogRead) {
    program.write_config("<stability verbose=\"0\"/>");
    launch();
    const Window dialog = open_dialog();
    ASSERT_NE(dialog, 0u);
    const zvt_e2edisplay::geometry placed = display.xwininfo(dialog);
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, 10);
    ASSERT_TRUE(display.answer(dialog, "Escape"));
    stop(false);

    const TiXmlDocument settings = program.read_config();
    EXPECT_EQ(attribute(section(settings, {"memory"}), "scheme"), "fixed");
    EXPECT_EQ(attribute(section(settings, {"memory", "fixed"}), "amount"), "512");
    const TiXmlElement* performance = section(settings, {"performance"});
    EXPECT_EQ(attribute(performance, "framerate"), "25");
    EXPECT_EQ(attribute(performance, "liveupdate"), "25");
    EXPECT_EQ(attribute(performance, "outputres"), "4");
    EXPECT_EQ(attribute(section(settings, {"performance", "custom_render_resolution"}), "x_res"), "800");
    EXPECT_EQ(attribute(section(settings, {"performance", "custom_render_resolution"}), "y_res"), "600");
    const std::filesystem::path executable = std::filesystem::canonical(program.executable_path());
    const TiXmlElement* stability = section(settings, {"stability"});
    EXPECT_EQ(attribute(stability, "executable"), executable.string());
    EXPECT_EQ(attribute(stability, "directory"), executable.parent_path().string() + "/");
    EXPECT_EQ(attribute(stability, "crashmail"), "1");
    EXPECT_EQ(attribute(stability, "watchdog"), "0");
    EXPECT_EQ(attribute(stability, "verbose"), "0") << "Cancel stores nothing";
    EXPECT_EQ(attribute(section(settings, {"dialogStability"}), "posx"), "10");
}

} // namespace

TEST_F(perfstabsettings_e2e, TheSchemeAndAmountChosenWithTheMouseStayAfterEscape) {
    program.write_config("<stability verbose=\"0\"/>");
    launch();
    const Window dialog = open_dialog();
    ASSERT_NE(dialog, 0u);
    ASSERT_TRUE(display.click(dialog, performance_tab.x, performance_tab.y));
    wxMilliSleep(settle_ms);
    ASSERT_TRUE(display.click(dialog, relative_scheme.x, relative_scheme.y));
    wxMilliSleep(settle_ms);
    ASSERT_TRUE(display.press(dialog, amount_thumb.x, amount_thumb.y));
    ASSERT_TRUE(display.drag_to(dialog, amount_thumb.x - 40, amount_thumb.y));
    ASSERT_TRUE(display.release(dialog, amount_thumb.x - 80, amount_thumb.y));
    wxMilliSleep(settle_ms);
    ASSERT_TRUE(display.answer(dialog, "Escape"));
    stop(false);

    const TiXmlDocument settings = program.read_config();
    EXPECT_EQ(attribute(section(settings, {"memory"}), "scheme"), "relative");
    const int amount = std::stoi(attribute(section(settings, {"memory", "relative"}), "amount"));
    EXPECT_GT(amount, 0);
    EXPECT_LT(amount, 75) << "the drag's end was not stored";
    EXPECT_EQ(attribute(section(settings, {"memory", "fixed"}), "amount"), "512");
}

// The slider ends at 2048 MiB, where 4096 shows; neither Escape nor OK with
// the slider untouched stores what it shows. 1000, which the slider shows as
// it is, stays as well. Each amount gets one run: the dialog is opened and
// ended with Escape, then opened and ended with Return (its default button).
// Its stored place lies on no display, so it opens over the main window and
// only OK stores a place: the one it opened at.
TEST_F(perfstabsettings_e2e, AFixedAmountStaysThroughEscapeAndThroughOkWithTheSliderUntouched) {
    for (const std::string amount : {"4096", "1000"}) {
        SCOPED_TRACE("amount " + amount);
        program.write_config("<stability verbose=\"0\"/><dialogStability posx=\"5000\" posy=\"5000\"/>"
                             "<memory scheme=\"fixed\"><fixed amount=\"" +
                             amount + "\"/></memory>");
        launch();
        for (const char* ending : {"Escape", "Return"}) {
            const Window dialog = open_dialog();
            ASSERT_NE(dialog, 0u);
            ASSERT_TRUE(display.answer(dialog, ending)) << ending;
        }
        stop(false);

        const TiXmlDocument settings = program.read_config();
        EXPECT_EQ(attribute(section(settings, {"memory"}), "scheme"), "fixed");
        EXPECT_EQ(attribute(section(settings, {"memory", "fixed"}), "amount"), amount);
        EXPECT_NE(attribute(section(settings, {"dialogStability"}), "posx"), "5000")
            << "Return ended the dialog with OK";
    }
}
