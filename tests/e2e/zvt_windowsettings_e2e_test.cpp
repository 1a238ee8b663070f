// End-to-end: the windows dialog in the built program, opened from the
// Settings menu by its keys and ended with Enter (its default button, Ok);
// the settings file the program leaves holds every page's keys as the
// dialog's controls held them (two values no control can show, which no
// control was changed from, kept as they were), the window keys start-up
// wrote kept as they were, and the dialog's place; and the output window a
// stored size opens.
#include "zvt_e2esession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <string>

namespace {

class windowsettings_e2e : public zvt_e2esession {
protected:
    windowsettings_e2e() : zvt_e2esession("windowsettings") {}

    // The output canvas's size ("320x240") once it is the one wanted,
    // within the bound; the last size seen otherwise.
    std::string output_canvas_size_until(const std::string& wanted) {
        std::string seen;
        wxStopWatch waited;
        do {
            const Window output =
                display.wait_for_window(program.pid(), "zentravis output window", start_bound_ms);
            if (const Window canvas = output ? display.largest_child(output) : 0) {
                const zvt_e2edisplay::geometry size = display.geometry_of(canvas);
                seen = std::to_string(size.width) + "x" + std::to_string(size.height);
                if (seen == wanted)
                    break;
            }
            wxMilliSleep(50);
        } while (waited.Time() < start_bound_ms);
        return seen;
    }
};

TEST_F(windowsettings_e2e, EnterStoresEveryPageAndKeepsWhatStartUpWrote) {
    program.write_config("<stability verbose=\"0\"/>"
                         "<windows><out relativetomain=\"middle\"/><deruzuzu stretch=\"9\"/></windows>");
    launch();
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    // "w" is the mnemonic of "&Windows - Misc" in the opened Settings menu.
    ASSERT_TRUE(display.type(main, "alt+s w"));
    const Window dialog = display.wait_for_window(program.pid(), "Windows", start_bound_ms);
    ASSERT_NE(dialog, 0u) << "no windows dialog; stderr:\n" << program.error_output();
    const zvt_e2edisplay::geometry placed = display.xwininfo(dialog);
    EXPECT_EQ(placed.x, 10);
    EXPECT_EQ(placed.y, 10);
    ASSERT_TRUE(display.answer(dialog, "Return"));
    stop(false);

    const TiXmlDocument settings = program.read_config();
    const TiXmlElement* main_window = section(settings, {"windows", "main"});
    EXPECT_EQ(attribute(main_window, "posX"), "22") << "start-up's default, shown and kept";
    EXPECT_EQ(attribute(main_window, "sizeY"), "650");
    const TiXmlElement* output_window = section(settings, {"windows", "out"});
    EXPECT_EQ(attribute(output_window, "relativetomain"), "middle") << "no placement button was marked";
    EXPECT_EQ(attribute(output_window, "specifyorfullscreen"), "0");
    const TiXmlElement* misc = section(settings, {"windows", "misc"});
    EXPECT_EQ(attribute(misc, "fadersensivity"), "50");
    EXPECT_EQ(attribute(misc, "layer_default_fadein"), "1000");
    EXPECT_EQ(attribute(section(settings, {"windows", "defaultset"}), "type"), "1");
    EXPECT_EQ(attribute(section(settings, {"windows", "deruzuzu"}), "numwin"), "4");
    EXPECT_EQ(attribute(section(settings, {"windows", "deruzuzu"}), "stretch"), "9")
        << "shown as the default, never changed";
    EXPECT_EQ(attribute(section(settings, {"windows", "sdi"}), "signal_format"), "0");
    EXPECT_EQ(attribute(section(settings, {"windows", "vioso"}), "spl_filename"), "");
    EXPECT_EQ(attribute(section(settings, {"dialogWindows"}), "posx"), "10");
    EXPECT_EQ(attribute(section(settings, {"dialogWindows"}), "posy"), "10");
}

// An output size of 0 x 0, as the windows dialog once stored it, opened a
// window of a pixel, and the kept keystone2 document took that size.
TEST_F(windowsettings_e2e, AStoredOutputSizeThatShowsNoPictureStartsAtTheDefaultSize) {
    program.write_config("<stability verbose=\"0\"/>"
                         "<windows><out sizeX=\"0\" sizeY=\"0\" specifyorfullscreen=\"0\"/></windows>");
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    EXPECT_EQ(output_canvas_size_until("320x240"), "320x240") << "stderr:\n" << program.error_output();
    stop(false);

    TiXmlDocument kept((program.user_folder() + "config/.lastkeystone2.zvtkeystone2").c_str());
    ASSERT_TRUE(kept.LoadFile());
    const char* render_size = kept.RootElement()->Attribute("RenderSize");
    EXPECT_EQ(std::string(render_size ? render_size : "(missing)"), "320x240");
}

} // namespace
