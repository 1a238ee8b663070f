/*
 * Drives the widget buttons through the GL fixture. placed() makes a button aimed at the fixture's
 * probe and paints it so mouse events can find it. The tests then compare the commands the probe
 * collects, the button's value and state, its saved XML, and pixels read back from the canvas. The
 * drawing tests check the bevel and each icon's glyph at fractions of its box against a grey face.
 */
#include "zvt_buttonfixture.h"

#include "widgets/zvt_addbutton.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_deletebutton.h"
#include "widgets/zvt_downbutton.h"
#include "widgets/zvt_maximizebutton.h"
#include "widgets/zvt_minimizebutton.h"
#include "widgets/zvt_pausebutton.h"
#include "widgets/zvt_playbutton.h"
#include "widgets/zvt_skiptonextbutton.h"
#include "widgets/zvt_stepfirstbutton.h"
#include "widgets/zvt_stepnextbutton.h"
#include "widgets/zvt_stepprevbutton.h"
#include "widgets/zvt_subtractbutton.h"
#include "widgets/zvt_upbutton.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>
#include <memory>

namespace {

// Command id the buttons send to the probe. The play/pause test gives pause id + 1 so the hook can
// tell the two apart.
constexpr int id = 7;

class zvt_button_test : public zvt_buttongltest {
protected:
    // A button of the kind, placed and aimed at the probe, drawn once so the
    // mouse can find it.
    template <class T> std::unique_ptr<T> placed(float x1 = 2, float y1 = 2, float x2 = 6, float y2 = 4) {
        auto button = std::make_unique<T>();
        button->set_rect(x1, y1, x2, y2);
        button->set_command_target(zvt_wptr<zvt_widget>(&target), id);
        register_toplevel(*button);
        paint();
        return button;
    }

    // Whether a pixel of the colour lies within one pixel of (x, y).
    static bool lit_near(int x, int y, int r, int g, int b) {
        // Searches the 3x3 block around (x, y), so a glyph edge that rasterises one pixel off
        // still matches.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (near_colour(read_pixel(x + dx, y + dy), r, g, b))
                    return true;
        return false;
    }
};

TEST_F(zvt_button_test, EveryMouseEventIsReportedWithItsKindAndTheUnchangedValue) {
    auto button = placed<zvt_button>();
    button->set_value(0.5f);
    // Clearing after set_value leaves only the commands from the mouse events below.
    target.commands.clear();
    move(*button);
    press(*button);
    release(*button);
    double_click(*button);
    // The four commands arrive in the order of the events (move, press, release, double click),
    // each still carrying 0.5. Only the last field tells them apart.
    EXPECT_EQ(commands_of(target),
              (zvt_commands{{id, 0.5f, 0, -2}, {id, 0.5f, 0, 0}, {id, 0.5f, 0, 1}, {id, 0.5f, 0, 2}}));
    EXPECT_FLOAT_EQ(button->get_value(), 0.5f);
}

TEST_F(zvt_button_test, EventsAimedElsewhereAreReportedAsKindsFiveAndThree) {
    auto button = placed<zvt_button>();
    auto other = placed<zvt_button>(8, 2, 10, 4);
    // other has no target. Its press and release reach the probe under the first button's id as 5
    // and 3, while the move on it produces no command.
    other->set_command_target(zvt_wptr<zvt_widget>(), 0);
    target.commands.clear();
    press(*other);
    release(*other);
    move(*other);
    EXPECT_EQ(commands_of(target), (zvt_commands{{id, 0, 0, 5}, {id, 0, 0, 3}}));
}

// A remote value of 1 reaches the owner like a press, 0 like a release.
TEST_F(zvt_button_test, EverySetValueIsReportedAsPressOrRelease) {
    auto button = placed<zvt_button>();
    // These cases show the clamp to 0..1 and where press and release split: 0.01 still reports a
    // release while 0.011 reports a press.
    const struct {
        float given, stored, kind;
    } cases[] = {{1.0f, 1.0f, 0},  {0.0f, 0.0f, 1},   {1.5f, 1.0f, 0},
                 {-2.0f, 0.0f, 1}, {0.01f, 0.01f, 1}, {0.011f, 0.011f, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        target.commands.clear();
        button->set_value(c.given);
        EXPECT_FLOAT_EQ(button->get_value(), c.stored);
        EXPECT_EQ(commands_of(target), (zvt_commands{{id, c.stored, 0, c.kind}}));
    }
    target.commands.clear();
    // A NaN value sends nothing.
    button->set_value(std::nanf(""));
    EXPECT_TRUE(target.commands.empty());
}

TEST_F(zvt_button_test, NothingIsSentWithoutALivingTarget) {
    auto button = placed<zvt_button>();
    {
        // The probe dies at the end of the block. After that the button's weak target must send
        // nothing, and the click below must still leave it released.
        zvt_widgetprobe short_lived;
        button->set_command_target(zvt_wptr<zvt_widget>(&short_lived), id);
        button->set_value(1.0f);
        EXPECT_EQ(short_lived.commands.size(), 1u);
    }
    button->set_value(0.0f);
    click(*button);
    EXPECT_FALSE(button->is_button_pressed());
}

TEST_F(zvt_button_test, TheFirstMoveStampsTheHoverStartAndAReleaseEndsTheHover) {
    auto button = placed<zvt_button>();
    // frame_time_ms is the clock the button stamps. The second move, at 1500, must not stamp
    // again.
    frame_time_ms = 1000;
    move(*button);
    frame_time_ms = 1500;
    move(*button);
    EXPECT_TRUE(button->is_button_hovered());
    EXPECT_EQ(button->get_hover_start(), 1000);
    press(*button);
    EXPECT_TRUE(button->is_button_pressed());
    release(*button);
    EXPECT_FALSE(button->is_button_pressed());
    EXPECT_FALSE(button->is_button_hovered());
}

TEST_F(zvt_button_test, PlayFlipsItsStateBeforeReportingTheReleaseAndPauseAfter) {
    auto play = placed<zvt_playbutton>();
    auto pause = placed<zvt_pausebutton>(8, 2, 10, 4);
    bool state_seen = false;
    // The hook runs as each command arrives, so it reads the button's state at the moment the
    // release is reported, before click() returns.
    target.on_command_hook = [&] {
        if (target.commands.back().mouse_kind() == zvt_mousekind::release)
            state_seen = target.commands.back().command_id == id ? play->get_state() : pause->get_state();
    };
    pause->set_command_target(zvt_wptr<zvt_widget>(&target), id + 1);
    // Play has already flipped to true when its release is reported.
    click(*play);
    EXPECT_TRUE(state_seen);
    EXPECT_TRUE(play->get_state());
    // Pause reports its release while still false and flips only afterwards.
    click(*pause);
    EXPECT_FALSE(state_seen);
    EXPECT_TRUE(pause->get_state());
    // A value of exactly 1 flips the pause state, each time.
    pause->set_value(1.0f);
    // Each set_value of exactly 1.0 flips the state, while 0.5 leaves it as it is.
    EXPECT_FALSE(pause->get_state());
    pause->set_value(1.0f);
    EXPECT_TRUE(pause->get_state());
    pause->set_value(0.5f);
    EXPECT_TRUE(pause->get_state());
}

TEST_F(zvt_button_test, TheButtonElementRoundTrips) {
    auto button = placed<zvt_button>(1, 2, 3, 4);
    button->set_value(0.25f);
    TiXmlDocument doc;
    // save_xml adds a Button element whose value attribute holds the value, plus an InnerWidget
    // child from which the box is read back.
    button->save_xml(&doc);
    const TiXmlElement* element = doc.FirstChildElement("Button");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("value"), "0.25");
    ASSERT_NE(element->FirstChildElement("InnerWidget"), nullptr);

    zvt_button copy;
    copy.set_command_target(zvt_wptr<zvt_widget>(&target), id);
    target.commands.clear();
    // Loading reports the restored value like a set_value: 0.25 lies above the split, so it comes
    // as kind 0.
    copy.load_xml(element, 1);
    EXPECT_FLOAT_EQ(copy.get_value(), 0.25f);
    EXPECT_EQ(copy.get_bbox().x1, 1.0f);
    EXPECT_EQ(copy.get_bbox().y2, 4.0f);
    EXPECT_EQ(commands_of(target), (zvt_commands{{id, 0.25f, 0, 0}}));

    // Without "value" the value stays, without "InnerWidget" the box.
    TiXmlElement bare("Button");
    copy.set_value(0.75f);
    // With neither the attribute nor the child present, load_xml keeps the value 0.75 and the box
    // from the first load.
    copy.load_xml(&bare, 2);
    EXPECT_FLOAT_EQ(copy.get_value(), 0.75f);
    EXPECT_EQ(copy.get_bbox().x1, 1.0f);
}

// A grey face of 0.5 is 128; the bevel lights left and top by 0.2 (179) and
// darkens right and bottom (77); pressed, the frame is flat.
TEST_F(zvt_button_test, TheBevelIsLitLeftAndTopAndFlatWhilePressed) {
    // This button is drawn directly, not registered. In the second round zvt_send_mouse puts it in
    // the pressed state, which draws a flat frame.
    zvt_button button;
    button.set_rect(2, 2, 6, 4);
    for (bool pressed : {false, true}) {
        SCOPED_TRACE(pressed);
        if (pressed)
            zvt_send_mouse(button, zvt_mousekind::press);
        clear_canvas();
        glColor3f(0.5f, 0.5f, 0.5f);
        button.draw_with_frame();
        // The points (2,3) and (4,4) lie on the left and top edges of the 2..6 by 2..4 box, and
        // (6,3) and (4,2) lie on the right and bottom edges.
        const int light = pressed ? 128 : 179, dark = pressed ? 128 : 77;
        EXPECT_TRUE(lit_near(px(2), px(3), light, light, light));
        EXPECT_TRUE(lit_near(px(4), px(4), light, light, light));
        EXPECT_TRUE(lit_near(px(6), px(3), dark, dark, dark));
        EXPECT_TRUE(lit_near(px(4), px(2), dark, dark, dark));
        // The face colour came back after the face; the frame's last line
        // colour is what stays current.
        GLfloat colour[4];
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_NEAR(colour[0], pressed ? 0.5f : 0.3f, 1e-6);
    }
}

struct t_icon_case {
    const char* name;
    std::function<std::unique_ptr<zvt_button>()> make;
    float glyph_a, glyph_b;
    int r, g, b;
    float face_a, face_b;
};

template <class T> std::function<std::unique_ptr<zvt_button>()> maker() {
    return [] { return std::make_unique<T>(); };
}

// Each glyph on a grey face (0.4: 102), seen at a point of its shape and at
// a point of the face it leaves free.
TEST_F(zvt_button_test, EachIconPaintsItsGlyphOverTheFace) {
    // Each case gives a point of the glyph and a point of free face, as fractions of the box,
    // together with the glyph's expected colour. Most glyphs are 26 grey, up and down are black,
    // and delete and maximize are 128.
    const t_icon_case cases[] = {
        {"play", maker<zvt_playbutton>(), 0.4f, 0.5f, 26, 26, 26, 0.7f, 0.75f},
        {"pause", maker<zvt_pausebutton>(), 0.3f, 0.5f, 26, 26, 26, 0.5f, 0.5f},
        {"first", maker<zvt_stepfirstbutton>(), 0.1f, 0.5f, 26, 26, 26, 0.5f, 0.85f},
        {"prev", maker<zvt_stepprevbutton>(), 0.15f, 0.5f, 26, 26, 26, 0.9f, 0.5f},
        {"next", maker<zvt_stepnextbutton>(), 0.8f, 0.5f, 26, 26, 26, 0.1f, 0.5f},
        {"skip", maker<zvt_skiptonextbutton>(), 0.6f, 0.5f, 26, 26, 26, 0.9f, 0.5f},
        {"up", maker<zvt_upbutton>(), 0.5f, 0.5f, 0, 0, 0, 0.5f, 0.8f},
        {"down", maker<zvt_downbutton>(), 0.5f, 0.5f, 0, 0, 0, 0.5f, 0.1f},
        {"add", maker<zvt_addbutton>(), 0.5f, 0.3f, 204, 204, 204, 0.3f, 0.3f},
        {"subtract", maker<zvt_subtractbutton>(), 0.3f, 0.5f, 204, 204, 204, 0.5f, 0.3f},
        {"delete", maker<zvt_deletebutton>(), 0.5f, 0.5f, 128, 128, 128, 0.5f, 0.3f},
        {"minimize", maker<zvt_minimizebutton>(), 0.5f, 0.2f, 204, 204, 204, 0.5f, 0.5f},
        {"maximize", maker<zvt_maximizebutton>(), 0.5f, 5.0f / 6.0f, 128, 128, 128, 0.5f, 0.5f},
    };
    for (const t_icon_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<zvt_button> icon = c.make();
        icon->set_rect(2, 2, 8, 8);
        clear_canvas();
        glColor3f(0.4f, 0.4f, 0.4f);
        icon->draw();
        // Maps fractions a and b of the box running from 2 to 8 onto canvas pixels. For example,
        // 0.5 lands on unit 5.
        auto at = [](float a, float b) { return std::make_pair(px(2 + 6 * a), px(2 + 6 * b)); };
        EXPECT_TRUE(lit_near(at(c.glyph_a, c.glyph_b).first, at(c.glyph_a, c.glyph_b).second, c.r, c.g, c.b));
        // The face point must read the face grey exactly (0.4, read back as 102), so the glyph has
        // not spilled onto it.
        EXPECT_TRUE(near_colour(read_pixel(at(c.face_a, c.face_b).first, at(c.face_a, c.face_b).second), 102,
                                102, 102));
    }
}

TEST_F(zvt_button_test, PlayShowsAStopSquareAndPauseRedBarsInTheirState) {
    zvt_playbutton play;
    zvt_pausebutton pause;
    play.set_rect(2, 2, 8, 8);
    pause.set_rect(10, 2, 16, 8);
    // In the set state, play draws a dark square and pause draws red bars, each over the same grey
    // face.
    play.set_state(true);
    pause.set_state(true);
    glColor3f(0.4f, 0.4f, 0.4f);
    play.draw();
    glColor3f(0.4f, 0.4f, 0.4f);
    pause.draw();
    // The square's corner lies outside the triangle.
    EXPECT_TRUE(near_colour(read_pixel(px(2 + 6 * 0.3), px(2 + 6 * 0.75)), 26, 26, 26));
    // At 0.3 across and mid-height, pause's bar reads pure red: 204, 0, 0.
    EXPECT_TRUE(near_colour(read_pixel(px(10 + 6 * 0.3), px(5)), 204, 0, 0));
}

} // namespace
