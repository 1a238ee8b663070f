// End-to-end: the input settings dialog in the built program, as an operator
// works it (xdotool under the test's own X server): Shift+1 opens it, a new
// keyboard line learns Shift+A typed into the dialog, and "Ok" with the
// changes accepted leaves the line in config.xml.
#include "zvt_e2esession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/utils.h>

#include <string>

namespace {

// Waits for the paint to drain what a click or key started.
constexpr int dialog_settle_ms = 1000;

class iosettings_e2e : public zvt_e2esession {
protected:
    iosettings_e2e() : zvt_e2esession("iosettings") {}

    // The dialog's buttons, from its upper-left corner, as GTK's default
    // theme lays the dialog out with the bundled fonts.
    static constexpr point keyboard{235, 120};
    static constexpr point add{122, 558};
    static constexpr point learn{722, 82};
    static constexpr point apply{519, 633};
    static constexpr point ok{444, 683};

    void click(Window dialog, point at) { click_and_wait(dialog, at, dialog_settle_ms); }
};

TEST_F(iosettings_e2e, AKeyLearntInTheDialogIsStoredAsTheKeyboardsLine) {
    program.write_config("<stability verbose=\"0\"/>");
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(display.type(main, "shift+1"));
    const Window dialog = display.wait_for_window(program.pid(), "Midi,Keyboard,DMX", start_bound_ms);
    ASSERT_NE(dialog, 0u) << "Shift+1 opened no dialog; stderr:\n" << program.error_output();
    const zvt_e2edisplay::geometry placed = display.xwininfo(dialog);
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, 10);

    click(dialog, keyboard);
    click(dialog, add);
    click(dialog, learn);
    ASSERT_TRUE(display.type(dialog, "shift+a"));
    wxMilliSleep(dialog_settle_ms);
    click(dialog, apply);
    click(dialog, ok);
    const Window question = display.wait_for_window(program.pid(), "IO Event Map Changed", start_bound_ms);
    ASSERT_NE(question, 0u) << "no question about the changed mappings";
    ASSERT_TRUE(display.answer(question, "Return"));
    stop(false);

    const TiXmlDocument settings = program.read_config();
    const TiXmlElement* line = section(settings, {"keyboardmappings", "config0", "iomapline"});
    ASSERT_NE(line, nullptr) << "no keyboard line in config.xml";
    EXPECT_EQ(attribute(line, "keyA"), "1");
    EXPECT_EQ(attribute(line, "keyB"), "65");
    EXPECT_EQ(attribute(line, "receiver"), "[no receiver]");
    EXPECT_EQ(attribute(line, "type"), "1");
    EXPECT_EQ(attribute(line, "delta"), "0");
    EXPECT_EQ(attribute(line, "time"), "0");
    EXPECT_EQ(line->NextSiblingElement(), nullptr);
    EXPECT_EQ(attribute(section(settings, {"dialogIO"}), "posx"), "10");
    EXPECT_EQ(attribute(section(settings, {"io", "dialogsettings"}), "lastopen"), "1");
}

} // namespace
