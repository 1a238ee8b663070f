/*
 * Tests a colour picker placed as the only top-level widget on a GL canvas, driven by mouse events
 * in canvas units and checked through its sliders, its reported colour and pixels read back from
 * the canvas. The fixture points the picker's commands at a recording target under owner id 3, so
 * each notification shows up as one recorded command. The tests cover these behaviours: set_color
 * staying silent while the sliders clamp, the fourth slider shading the triangle, drags that take
 * a colour only when a later paint samples the screen, slider presses binding the numeric field,
 * and field edits updating the colour before the owner hears.
 */
#include "../widgets/zvt_buttonfixture.h"

#include "mapping/zvt_colorpicker.h"
#include "platform/zvt_keycode.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <array>

namespace {

using t_colour = std::array<float, 4>;

// Id the picker puts first in every command it sends; notifications() checks each recorded command
// against it.
constexpr int picker_owner_id = 3;

// Channels 0 to 2 are compared within the tolerance, but alpha must be exactly 1 whatever alpha
// was passed in.
void expect_colour(const t_colour& got, float r, float g, float b, float tolerance = 1e-6f) {
    EXPECT_NEAR(got[0], r, tolerance);
    EXPECT_NEAR(got[1], g, tolerance);
    EXPECT_NEAR(got[2], b, tolerance);
    EXPECT_FLOAT_EQ(got[3], 1.0f);
}

// The picker as top-level widget at the canvas's origin, so that its units
// are the canvas's; its owner's commands recorded.
class zvt_colorpicker_test : public zvt_buttongltest {
protected:
    void SetUp() override {
        zvt_buttongltest::SetUp();
        // Nothing is registered or painted once the base set-up has failed fatally.
        if (HasFatalFailure())
            return;
        picker.set_command_target(zvt_wptr<zvt_widget>(&target), picker_owner_id);
        register_toplevel(picker);
        // One paint before each test, so the picker is on screen before any mouse event or pixel
        // read.
        paint();
    }
    void TearDown() override {
        // The spinctrl focus is static and the field test sets it by clicking, so it is cleared
        // here or it would carry into the next test.
        zvt_spinctrl::clear_focus();
        zvt_buttongltest::TearDown();
    }

    // A mouse event at a point in canvas units.
    static void mouse_at(zvt_mousekind kind, double ux, double uy) {
        // Drags are sent with no button held; presses and releases are sent with the left button.
        const zvt_mousebutton button =
            kind == zvt_mousekind::drag ? zvt_mousebutton::none : zvt_mousebutton::left;
        // px turns units into pixels, and y is flipped because client y grows downward: uy 0
        // becomes canvas_height.
        dispatch_mouse(button, kind, px(ux), canvas_height - px(uy));
    }
    int notifications() const {
        // Each command must be {3, 0, 0, 0}: the picker sends only its id, so an owner reads the
        // colour through get_color().
        for (const auto& command : commands_of(target))
            EXPECT_EQ(command, (std::array<float, 4>{picker_owner_id, 0, 0, 0}));
        // The count is cumulative, because commands are never cleared here.
        return int(target.commands.size());
    }

    zvt_colorpicker picker;
};

// The triangle's corners and middle in canvas units, with the picker at
// the origin.
constexpr double blue_x = 8.5, blue_y = 0.25;
constexpr double green_x = 16.25, green_y = 0.25;
constexpr double red_x = 12.375, red_y = 6.0;
// The middle lies at red's x, half as high; at full brightness the drag tests read it as white.
constexpr double middle_x = 12.375, middle_y = 3.0;

TEST_F(zvt_colorpicker_test, SetColourIsSilentAndAReleaseTakesTheClampedSliders) {
    EXPECT_EQ(picker.get_type(), WT_COLORPICKER);
    picker.set_color(1.5f, -0.2f, 0.5f, 0.3f);
    // The sliders clamp to [0, 1]: 1.5 becomes 1, -0.2 becomes 0, and 0.5 stays.
    EXPECT_FLOAT_EQ(picker.get_slider(0).get_value(), 1.0f);
    EXPECT_FLOAT_EQ(picker.get_slider(1).get_value(), 0.0f);
    EXPECT_FLOAT_EQ(picker.get_slider(2).get_value(), 0.5f);
    // get_color still gives the unclamped values as set, and the 0.3 passed as alpha is not kept.
    expect_colour(picker.get_color(), 1.5f, -0.2f, 0.5f);
    EXPECT_EQ(notifications(), 0);

    // On the red corner, without moving: nothing is sampled.
    mouse_at(zvt_mousekind::press, red_x, red_y - 0.3);
    // A press and release without a drag sends one notification and takes the clamped sliders, so
    // the colour goes from (1.5, -0.2, 0.5) to (1, 0, 0.5).
    mouse_at(zvt_mousekind::release, red_x, red_y - 0.3);
    expect_colour(picker.get_color(), 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(notifications(), 1);
}

TEST_F(zvt_colorpicker_test, AtHalfBrightnessTheTriangleRunsFromHalfPrimariesToHalfGrey) {
    // Slider 3 at 0.5 halves every corner, so red reads about 128, 0, 0; the repaint makes the
    // pixels show it.
    picker.get_slider(3).set_value(0.5f);
    paint();
    // A pixel or two inside each corner, where the colour is within a few
    // steps of the corner's own.
    auto near = [](double ux, double uy, int r, int g, int b) {
        const zvt_rgba p = read_pixel(px(ux), px(uy));
        // Eight steps per channel allow for the shading between a corner and its neighbours.
        auto close = [](int x, int y) { return std::abs(x - y) <= 8; };
        EXPECT_TRUE(close(p.r, r) && close(p.g, g) && close(p.b, b))
            << int(p.r) << " " << int(p.g) << " " << int(p.b) << " at " << ux << ", " << uy;
    };
    near(red_x, red_y - 0.1, 128, 0, 0);
    near(green_x - 0.15, green_y + 0.07, 0, 128, 0);
    near(blue_x + 0.15, blue_y + 0.07, 0, 0, 128);
    // All three primaries meet at half in the middle, which gives grey 128.
    near(middle_x, middle_y, 128, 128, 128);
}

TEST_F(zvt_colorpicker_test, ADragSamplesTheScreenAtTheEndOfTheNextPaint) {
    // The press is one unit right of the middle, and the drag then brings the pointer onto the
    // middle.
    mouse_at(zvt_mousekind::press, middle_x + 1, middle_y);
    mouse_at(zvt_mousekind::drag, middle_x, middle_y);
    expect_colour(picker.get_color(), 0.5f, 0.5f, 0.5f); // the sliders' start, nothing read yet
    // This paint reads the pixel under the pointer and sets the sliders from it: white within
    // 0.02, so green goes to 1.
    paint();
    expect_colour(picker.get_color(), 1, 1, 1, 0.02f);
    EXPECT_NEAR(picker.get_slider(1).get_value(), 1.0f, 0.02f);
    // Samples taken during a drag send nothing; only the release notifies.
    EXPECT_EQ(notifications(), 0);

    mouse_at(zvt_mousekind::drag, blue_x + 0.2, blue_y + 0.1);
    paint();
    const t_colour blue = picker.get_color();
    EXPECT_LT(blue[0], 0.1f);
    EXPECT_LT(blue[1], 0.1f);
    EXPECT_GT(blue[2], 0.9f);
    mouse_at(zvt_mousekind::release, blue_x + 0.2, blue_y + 0.1);
    EXPECT_EQ(notifications(), 1);
    // The release keeps the last sample as the colour; it does not read the screen again.
    EXPECT_EQ(picker.get_color(), blue);
}

TEST_F(zvt_colorpicker_test, AReleaseBeforeTheSampleNotifiesWithTheSample) {
    mouse_at(zvt_mousekind::press, middle_x + 1, middle_y);
    mouse_at(zvt_mousekind::drag, middle_x, middle_y);
    mouse_at(zvt_mousekind::release, middle_x, middle_y);
    // The release came before any paint had sampled, so its notification waits for the sample.
    EXPECT_EQ(notifications(), 0);
    // The hook runs when the command arrives, so it shows that the sample is in place before the
    // owner hears.
    target.on_command_hook = [&] { expect_colour(picker.get_color(), 1, 1, 1, 0.02f); };
    paint();
    EXPECT_EQ(notifications(), 1);
    paint();
    // A second paint takes no new sample and sends nothing more.
    EXPECT_EQ(notifications(), 1) << "one sample, one notification";
}

TEST_F(zvt_colorpicker_test, APressedSliderBindsTheFieldAndItsDragAndReleaseNotify) {
    zvt_slider& green = picker.get_slider(1);
    // Pressing a slider binds the numeric field to it, with no notification yet.
    mouse(green, zvt_mousebutton::left, zvt_mousekind::press, 0.25);
    EXPECT_EQ(picker.get_field().get_bound(), &green);
    EXPECT_EQ(notifications(), 0);
    mouse(green, zvt_mousebutton::none, zvt_mousekind::drag, 0.75);
    // Unlike a drag on the triangle, a slider drag notifies at once.
    EXPECT_EQ(notifications(), 1);
    mouse(green, zvt_mousebutton::left, zvt_mousekind::release, 0.75);
    EXPECT_EQ(notifications(), 2);
    // After slider input the colour is exactly the three slider values.
    expect_colour(picker.get_color(), picker.get_slider(0).get_value(), green.get_value(),
                  picker.get_slider(2).get_value());
    EXPECT_NEAR(green.get_value(), 0.75f, 0.01f);
}

TEST_F(zvt_colorpicker_test, AnEditInTheFieldTakesTheColourFromTheSlidersBeforeTheOwnerHears) {
    zvt_slider& blue = picker.get_slider(2);
    mouse(blue, zvt_mousebutton::left, zvt_mousekind::press, 0.2);
    mouse(blue, zvt_mousebutton::left, zvt_mousekind::release, 0.2);
    paint();
    // Blue is set to 0.2 through its slider, and the commands from that are cleared so only the
    // field edit counts.
    target.commands.clear();
    zvt_spinctrl& field = picker.get_field();
    click(field);
    ASSERT_EQ(zvt_spinctrl::get_focused(), &field);
    // The hook checks that the colour's blue already equals the slider when the owner is told.
    target.on_command_hook = [&] { EXPECT_FLOAT_EQ(picker.get_color()[2], blue.get_value()); };
    wxKeyEvent up(wxEVT_KEY_DOWN);
    up.m_keyCode = CLASSIC_KEY_UP;
    // The up key steps the bound field, and the blue slider follows it from 0.2 to 0.3.
    field.on_key(up);
    EXPECT_NEAR(blue.get_value(), 0.3f, 0.01f);
    EXPECT_EQ(notifications(), 1);
}

} // namespace
