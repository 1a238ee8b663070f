// End-to-end: the programmable map on the built program's canvas, as a user
// works it (xdotool under the test's own X server): Tab, the output's
// opacity slider dragged onto the keyboard face's "A" key, the mapping line
// that leaves in config.xml, and the key then moving the slider.
#include "zvt_e2ecanvassession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/utils.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int map_settle_ms = 300;

class programmablemap_e2e : public zvt_e2ecanvassession {
protected:
    programmablemap_e2e() : zvt_e2ecanvassession("programmablemap") {}

    // The render widget's opacity slider: the first of its row of sliders,
    // a quarter unit wide and half a unit high, half a unit above the
    // widget's lower edge at the upper half's middle.
    float slider_x() const { return 13.375f; }
    float slider_y() const { return top_units / 2.0f + 0.75f; }
    // The map lies over the editor (0 to 8.5 units, above the strip of the
    // bottom-left panel), one unit in, up to half the editor's width; the
    // "A" key of the 960 x 380 keyboard face spans x 30..86, y 130..186.
    float key_a_x() const { return 1.0f + 6.5f * 58.0f / 960.0f; }
    float key_a_y() const {
        const float strip = 30.0f * ui_width_units / float(width);
        const float y1 = strip + 1.0f;
        return y1 + (4.25f - y1) * 158.0f / 380.0f;
    }

    std::vector<unsigned> slider_pixels() {
        const std::vector<unsigned> shot = display.pixels(canvas);
        std::vector<unsigned> slider;
        for (int y = y_of(top_units / 2.0f + 1.0f); y < y_of(top_units / 2.0f + 0.5f); ++y)
            for (int x = x_of(13.25f); x < x_of(13.5f); ++x)
                slider.push_back(shot.at(std::size_t(y) * std::size_t(width) + std::size_t(x)));
        return slider;
    }

    void drag_slider_onto_key_a() {
        ASSERT_TRUE(display.press(canvas, x_of(slider_x()), y_of(slider_y())));
        wxMilliSleep(100);
        ASSERT_TRUE(display.drag_to(canvas, x_of(5.0f), y_of(5.0f)));
        wxMilliSleep(100);
        ASSERT_TRUE(display.drag_to(canvas, x_of(key_a_x()), y_of(key_a_y())));
        wxMilliSleep(100);
        ASSERT_TRUE(display.release(canvas, x_of(key_a_x()), y_of(key_a_y())));
        wxMilliSleep(map_settle_ms);
    }
};

TEST_F(programmablemap_e2e, ASliderDroppedOnAKeyIsMappedOnceAndTheKeyMovesIt) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(display.type(canvas, "Tab"));
    wxMilliSleep(map_settle_ms);
    drag_slider_onto_key_a();
    drag_slider_onto_key_a();
    // The render widget sends no values to peers: its slider shows its level.
    const std::vector<unsigned> before = slider_pixels();
    ASSERT_TRUE(display.type(canvas, "a"));
    wxMilliSleep(map_settle_ms);
    EXPECT_NE(slider_pixels(), before) << "the key moves the slider";
    close_and_wait(main, false);

    TiXmlDocument config;
    ASSERT_TRUE(config.LoadFile(program.config_path().c_str()));
    const TiXmlElement* keyboard = section(config, {"keyboardmappings"});
    ASSERT_NE(keyboard, nullptr);
    const TiXmlElement* set = keyboard->FirstChildElement("config0");
    ASSERT_NE(set, nullptr);
    int lines = 0;
    for (const TiXmlElement* line = set->FirstChildElement("iomapline"); line;
         line = line->NextSiblingElement("iomapline")) {
        if (attribute(line, "receiver") != "/zvt/render/opacity")
            continue;
        ++lines;
        EXPECT_EQ(attribute(line, "keyA"), "0");
        EXPECT_EQ(attribute(line, "keyB"), "65");
        EXPECT_EQ(attribute(line, "delta"), "0.1");
        EXPECT_EQ(attribute(line, "time"), "100");
        EXPECT_EQ(attribute(line, "type"), "6");
    }
    EXPECT_EQ(lines, 1) << "two drops, one line";
}

} // namespace
