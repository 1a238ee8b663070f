// The keystone2 "Pivot" page with real control points: what a selection
// shows, which children it enables, and what each edit writes back.
#include "../widgets/zvt_buttonfixture.h"

#include "mapping/zvt_keystone2pivot.h"
#include "mapping/zvt_keystone2pivotcontrol.h"
#include "platform/zvt_keycode.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

// One point to build: its texture coordinate and its RGBA colour, which make copies onto a new
// pivot.
struct t_point {
    double u, v;
    std::array<float, 4> colour;
};

class keystone2pivotcontrol_test : public zvt_buttongltest {
protected:
    // The pivots are freed here, before the panel member itself is destroyed with the fixture.
    // clear_focus is called on the class rather than the panel, so the spin focus is state shared
    // across tests and is reset before the base teardown.
    void TearDown() override {
        pivots.clear();
        zvt_spinctrl::clear_focus();
        zvt_buttongltest::TearDown();
    }

    // The fixture owns every pivot, and the returned raw pointers are in input order. Each pivot
    // lives in its own unique_ptr, so a pointer stays valid when the vector grows, until TearDown
    // or a reset such as the one in the last test.
    std::vector<zvt_keystone2pivot*> make(const std::vector<t_point>& points) {
        std::vector<zvt_keystone2pivot*> out;
        for (const t_point& p : points) {
            pivots.push_back(std::make_unique<zvt_keystone2pivot>());
            zvt_keystone2pivot& pivot = *pivots.back();
            pivot.set_texcoord(p.u, p.v);
            pivot.set_colour(p.colour[0], p.colour[1], p.colour[2], p.colour[3]);
            out.push_back(&pivot);
        }
        return out;
    }
    // Sends the key-down straight to the spin field's on_key. In these tests one press raises the
    // bound value by 0.1, so 0.5 becomes 0.6 and 0.4 becomes 0.5.
    void press_up_in_spin() {
        wxKeyEvent up(wxEVT_KEY_DOWN);
        up.m_keyCode = CLASSIC_KEY_UP;
        panel.get_spin().on_key(up);
    }
    void command(int id, zvt_mousekind kind) {
        // t_command carries the command id and the mouse kind as floats in its first and fourth
        // slots, with zeros between.
        panel.on_command(t_command{float(id), 0.0f, 0.0f, float(int(kind))});
    }

    std::vector<std::unique_ptr<zvt_keystone2pivot>> pivots;
    zvt_keystone2pivotcontrol panel;
};

constexpr std::array<float, 4> grey{0.5f, 0.5f, 0.5f, 1.0f};

TEST_F(keystone2pivotcontrol_test, EqualUOtherVEqualColoursEnableHorAndThePicker) {
    EXPECT_EQ(panel.get_type(), WT_KEYSTONE2CONTROL);
    // All u are 0.5 and all colours agree, but v differs. So only Hor and the picker are enabled,
    // Ver shows "--", and the spin field binds to Hor.
    panel.set_pivots(make({{0.5, 0.1, grey}, {0.5, 0.2, grey}, {0.5, 0.3, grey}}));
    EXPECT_TRUE(panel.get_hor_button().is_enabled());
    EXPECT_FALSE(panel.get_ver_button().is_enabled());
    EXPECT_TRUE(panel.get_picker().is_enabled());
    EXPECT_EQ(panel.get_hor_button().get_text(), "Hor");
    EXPECT_EQ(panel.get_ver_button().get_text(), "--");
    EXPECT_EQ(panel.get_spin().get_bound(), &panel.get_hor_button());
    EXPECT_EQ(panel.get_active_axis(), zvt_keystone2pivotcontrol::u_axis);
    EXPECT_FLOAT_EQ(panel.get_hor_button().get_value(), 0.5f);
    EXPECT_EQ(panel.get_picker().get_color(), grey);

    // Every value agreeing: the spin field ends on "Ver".
    panel.set_pivots(make({{0.5, 0.25, grey}, {0.5, 0.25, grey}}));
    EXPECT_TRUE(panel.get_ver_button().is_enabled());
    EXPECT_EQ(panel.get_ver_button().get_text(), "Ver");
    EXPECT_EQ(panel.get_spin().get_bound(), &panel.get_ver_button());
    EXPECT_EQ(panel.get_active_axis(), zvt_keystone2pivotcontrol::v_axis);
}

TEST_F(keystone2pivotcontrol_test, ValuesAgreeOnlyExactly) {
    const double u = 0.3;
    // nextafter gives the next double above 0.3, so the two u values differ by a single step, and
    // that alone disables Hor.
    panel.set_pivots(make({{u, 0.1, grey}, {std::nextafter(u, 1.0), 0.1, grey}}));
    EXPECT_FALSE(panel.get_hor_button().is_enabled());
    EXPECT_EQ(panel.get_hor_button().get_text(), "--");
    // NaN never compares equal to itself, so two NaN u values do not agree.
    panel.set_pivots(make({{std::nan(""), 0.1, grey}, {std::nan(""), 0.1, grey}}));
    EXPECT_FALSE(panel.get_hor_button().is_enabled());
    // Only alpha differs here, which disables the picker while Hor stays enabled.
    panel.set_pivots(make({{0.2, 0.1, grey}, {0.2, 0.1, {0.5f, 0.5f, 0.5f, 0.5f}}}));
    EXPECT_FALSE(panel.get_picker().is_enabled());
    EXPECT_TRUE(panel.get_hor_button().is_enabled());
}

TEST_F(keystone2pivotcontrol_test, ChoosingHorOnU17WritesNothing) {
    const auto points = make({{1.7, 0.1, grey}, {1.7, 0.2, grey}});
    panel.set_pivots(points);
    // Both points hold u = 1.7, yet the button and get_u_value show 1.0.
    EXPECT_FLOAT_EQ(panel.get_hor_button().get_value(), 1.0f);
    EXPECT_DOUBLE_EQ(panel.get_u_value(), 1.0);
    // Pressing and releasing Hor chooses the axis again; neither step writes the shown 1.0 back
    // over the points' 1.7.
    for (zvt_mousekind kind : {zvt_mousekind::press, zvt_mousekind::release})
        command(zvt_keystone2pivotcontrol::hor_command, kind);
    for (const auto* p : points)
        EXPECT_EQ(p->get_texcoord()[0], 1.7);
    EXPECT_EQ(panel.get_spin().get_bound(), &panel.get_hor_button());
}

TEST_F(keystone2pivotcontrol_test, AColourEditWritesRedGreenAndBlueAndKeepsAlpha) {
    const std::array<float, 4> half{0.2f, 0.4f, 0.6f, 0.5f};
    const auto points = make({{0.1, 0.1, half}, {0.2, 0.1, half}});
    panel.set_pivots(points);
    // The picker is set with alpha 1, but the points keep their own 0.5. Only red, green and blue
    // reach them once color_from_sliders pushes the edit.
    panel.get_picker().set_color(1.0f, 0.0f, 0.25f, 1.0f);
    panel.get_picker().color_from_sliders();
    for (const auto* p : points) {
        EXPECT_EQ(p->get_colour(), (std::array<float, 4>{1.0f, 0.0f, 0.25f, 0.5f}));
    }
}

TEST_F(keystone2pivotcontrol_test, ASpinEditWritesTheChosenAxisOnly) {
    const auto points = make({{0.4, 0.5, grey}, {0.4, 0.5, grey}});
    panel.set_pivots(points);
    // u and v both agree, so the binding ends on Ver, as with the second selection of the first
    // test.
    ASSERT_EQ(panel.get_spin().get_bound(), &panel.get_ver_button());
    // The colour is changed after the selection was shown, which checks that a spin edit does not
    // write colours back.
    points[0]->set_colour(0.1f, 0.1f, 0.1f, 0.5f);
    press_up_in_spin();
    for (const auto* p : points) {
        EXPECT_NEAR(p->get_texcoord()[1], 0.6, 1e-6);
        EXPECT_EQ(p->get_texcoord()[0], 0.4);
    }
    EXPECT_EQ(points[0]->get_colour(), (std::array<float, 4>{0.1f, 0.1f, 0.1f, 0.5f}));

    // A release on Hor moves the binding to u. The next press then steps u from 0.4 to 0.5 and
    // leaves v at 0.6.
    command(zvt_keystone2pivotcontrol::hor_command, zvt_mousekind::release);
    press_up_in_spin();
    for (const auto* p : points) {
        EXPECT_NEAR(p->get_texcoord()[0], 0.5, 1e-6);
        EXPECT_NEAR(p->get_texcoord()[1], 0.6, 1e-6);
    }
}

// Points gone since they were shown are never written; an empty selection
// leaves the children alone and writes to nobody.
TEST_F(keystone2pivotcontrol_test, DestroyedPointsAndEmptySelectionsAreWrittenToByNobody) {
    const auto points = make({{0.4, 0.5, grey}, {0.4, 0.5, grey}});
    panel.set_pivots(points);
    // The first pivot is destroyed while still shown, and the press must still reach the one left.
    pivots.front().reset();
    press_up_in_spin();
    EXPECT_NEAR(points[1]->get_texcoord()[1], 0.6, 1e-6);

    // An empty selection leaves the binding and the text from the last selection. The press and
    // the picker command that follow change neither coordinate nor colour.
    panel.set_pivots({});
    EXPECT_EQ(panel.get_spin().get_bound(), &panel.get_ver_button());
    EXPECT_EQ(panel.get_ver_button().get_text(), "Ver");
    press_up_in_spin();
    EXPECT_NEAR(points[1]->get_texcoord()[1], 0.6, 1e-6);
    command(zvt_keystone2pivotcontrol::picker_command, zvt_mousekind::press);
    EXPECT_EQ(points[1]->get_colour(), grey);
}

} // namespace
