// The element page: agreeing selections, what each control writes into the
// selected elements, and the order buttons reaching the keystone2 editor.
#include "mapping/zvt_keystone2elementcontrol.h"

#include "zvt_keystone2test.h"
#include "zvt_testservices.h"

#include <gtest/gtest.h>

namespace {

using keystone2elementcontrol_test = zvt_keystone2test;
using t_property = zvt_keystone2elementcontrol;

// Sets the value, then refreshes the control, so the value goes to the panel's elements.
void step(zvt_intcontrol& control, int value) {
    control.value = value;
    control.refresh();
}

// The two elements differ only in points a side (3 against 4), so only that control disagrees.
TEST_F(keystone2elementcontrol_test, DisagreeingControlsAreDisabledAndStepsTurnEveryAgreeingElement) {
    zvt_keystone2element& three = add({-0.3f, -0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 1.0f, 1.0f}, 3, 10, 1);
    zvt_keystone2element& four = add({-0.3f, -0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 1.0f, 1.0f}, 4, 10, 1);
    zvt_keystone2elementcontrol panel;
    panel.set_elements({&three, &four});
    EXPECT_FALSE(panel.get_control(t_property::pivots).is_enabled());
    EXPECT_EQ(panel.get_control(t_property::pivots).get_text(), "---");
    EXPECT_TRUE(panel.get_control(t_property::grade).is_enabled());
    EXPECT_TRUE(panel.get_control(t_property::rotation).is_enabled());
    // Giving the panel its elements applies no rotation.
    EXPECT_EQ(three.get_pivot(5).transY, 0.3f) << "loading moves nothing";
    step(panel.get_control(t_property::rotation), 90);
    EXPECT_NEAR(three.get_pivot(5).transX, 0.5333f, 1e-3);
    EXPECT_EQ(three.irotation, 90);
    EXPECT_EQ(four.irotation, 90);
    // (-0.3, 0.3) turned in 4:3.
    EXPECT_NEAR(four.get_pivot(3).transX, 0.5333f, 1e-3);
    EXPECT_NEAR(four.get_pivot(3).transY, 0.16875f, 1e-3);
    step(panel.get_control(t_property::pivots), 5);
    EXPECT_EQ(three.get_pivot_count(), 9u) << "a disabled control writes nothing";
}

// Scale 50 is set, then a point is moved by hand. The grade change discards that move and lays out
// afresh, then applies the scale again: -0.3 * 0.5 = -0.15 for point 0, and 0.3 * 0.5 = 0.15 for
// point 5's y.
TEST_F(keystone2elementcontrol_test, AGradeChangeLaysOutAfreshAndAppliesRotationAndScaleAgain) {
    zvt_keystone2element& element = add({-0.3f, -0.3f, 0.3f, 0.3f}, {0.0f, 0.0f, 1.0f, 1.0f}, 3, 10, 1);
    zvt_keystone2elementcontrol panel;
    panel.set_elements({&element});
    step(panel.get_control(t_property::scale), 50);
    element.get_pivot(0).transX = 2.0f;
    step(panel.get_control(t_property::grade), 12);
    EXPECT_EQ(element.iprecision, 12);
    EXPECT_EQ(element.iscale, 50);
    EXPECT_FLOAT_EQ(element.get_pivot(0).transX, -0.15f) << "laid out afresh, then scaled";
    EXPECT_FLOAT_EQ(element.get_pivot(5).transY, 0.15f);
}

// The first element starts at fopacity 0.2.
TEST_F(keystone2elementcontrol_test, TheSliderAndCheckWriteBothIntoEverySelectedElement) {
    zvt_keystone2element& one = add_keystone();
    zvt_keystone2element& other = add_softedge(6);
    zvt_keystone2elementcontrol panel;
    panel.set_elements({&one, &other});
    panel.get_opacity_slider().set_value(0.0f);
    // A command with kind -1 writes nothing; kind 1 writes the slider's value into both elements.
    panel.on_command({float(zvt_keystone2elementcontrol::opacity_command), 0.0f, 0.0f, -1.0f});
    EXPECT_EQ(one.fopacity, 0.2f) << "not while dragged";
    panel.on_command({float(zvt_keystone2elementcontrol::opacity_command), 0.0f, 0.0f, 1.0f});
    EXPECT_EQ(one.fopacity, 0.0f);
    EXPECT_EQ(other.fopacity, 0.0f);
    EXPECT_TRUE(other.show_construction) << "the check's state too";
}

// The second element is destroyed after the panel was given it; the step must then reach only the
// kept element.
TEST_F(keystone2elementcontrol_test, ADestroyedElementIsLeftOut) {
    zvt_keystone2element& kept = add_keystone();
    add_keystone();
    zvt_keystone2elementcontrol panel;
    panel.set_elements({&kept, elements.back().get()});
    elements.pop_back();
    step(panel.get_control(t_property::scale), 50);
    EXPECT_EQ(kept.iscale, 50);
}

// Each order button's id follows on from first_order_command. Of the four kinds sent per button,
// two reach the editor, so each index is recorded twice. The panel is in its own block, so it is
// gone before the services stop.
TEST(keystone2elementorder_test, OrderButtonsReachTheEditorAtPressAndRelease) {
    zvt_gltestcontext* gl = zvt_gltestcontext::shared();
    ASSERT_NE(gl, nullptr) << zvt_gltestcontext::failure();
    ASSERT_TRUE(gl->make_current());
    zvt_testservices services("k2order", zvt_testservices::widget_registry | zvt_testservices::editor);
    services.start();
    zvt_recordingkeystone2 keystone2;
    {
        zvt_keystone2elementcontrol panel;
        for (int button = 0; button < zvt_keystone2elementcontrol::order_button_count; ++button) {
            const float id = float(zvt_keystone2elementcontrol::first_order_command + button);
            EXPECT_EQ(panel.get_order_button(button).get_command_id(), int(id));
            for (float kind : {0.0f, -1.0f, 1.0f, 2.0f})
                panel.on_command({id, 0.0f, 0.0f, kind});
        }
        EXPECT_EQ(keystone2.orders, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
        EXPECT_EQ(panel.get_order_button(0).get_text(), "++");
        EXPECT_EQ(panel.get_order_button(3).get_text(), "--");
    }
    services.stop();
}

} // namespace
