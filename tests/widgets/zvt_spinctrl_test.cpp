/*
 * Exercises the spin control, a numeric text field, by feeding it key events directly and mouse
 * events through a fixed extents box. It binds the control to a slider or button and records every
 * command the control sends to a probe target. Parameterised cases check that typing only builds
 * towards a number. Other tests cover selection by press, drag and double click, stepping the
 * bound widget with up and down, applying the text on return, rebinding, a focus shared by every
 * control, hover highlighting and drawing. The focused control is static, so each fixture's
 * TearDown clears it to keep one test's focus out of the next.
 */
#include "zvt_buttonfixture.h"

#include "platform/zvt_keycode.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_spinctrl.h"

#include <gtest/gtest.h>
#include <wx/event.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Passed with the command target in SetUp; every notification the control sends carries it as its
// first element.
constexpr int spinctrl_id = 9;

class zvt_spinctrl_test : public testing::Test {
protected:
    // Pointing the control at the probe makes every key it handles show up in target.commands,
    // which notifications() then counts.
    void SetUp() override { control.set_command_target(zvt_wptr<zvt_widget>(&target), spinctrl_id); }
    // The focused control is shared by all instances (get_focused and clear_focus are static), so
    // it must be cleared or the next test starts with a focused control.
    void TearDown() override { zvt_spinctrl::clear_focus(); }

    // Builds a key-down event with the given code and shift state and hands it straight to on_key,
    // so no canvas or focus check sits in between.
    void key(int code, bool shift = false) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        event.SetShiftDown(shift);
        control.on_key(event);
    }
    // Each character is sent as its own key code, which works for digits, '.', '-' and letters
    // because those codes equal the characters.
    void type(const std::string& keys) {
        for (char c : keys)
            key(c);
    }
    // A mouse event at a pixel offset into a field whose window extents are
    // 100 pixels wide, 25 pixels to the unit.
    void mouse(zvt_mousekind kind, float offset) {
        // The x offset is measured from the left edge of the extents {100, 0, 200, 25}, so offset
        // 0 is the field's first pixel; y = 10 lies inside the 25-pixel height.
        zvt_send_mouse(control, kind, int(100 + offset), 10, {100, 0, 200, 25});
    }
    // Range and scaled value are set before bind so that bind reads them into the text; tests also
    // call it again to reset the text between sections.
    void bind_slider(double lo, double hi, double scaled) {
        slider.set_range(lo, hi);
        slider.set_scaled_value(scaled);
        control.bind(zvt_wptr<zvt_widget>(&slider));
    }
    // The press gives the control the focus before the double click selects the whole text.
    void select_all() {
        mouse(zvt_mousekind::press, 0);
        mouse(zvt_mousekind::double_click, 0);
    }
    // Every command so far, each checked to be the key notification.
    int notifications() const {
        // Each recorded command must be {spinctrl_id, 0, 0, 0}; the returned count is cumulative,
        // so tests compare it with every key sent so far.
        for (const auto& command : commands_of(target))
            EXPECT_EQ(command, (std::array<float, 4>{spinctrl_id, 0, 0, 0}));
        return int(target.commands.size());
    }

    // Members are built in this order and destroyed in reverse, so the control goes first while
    // the slider and probe it points at still exist.
    zvt_registryscope registry;
    zvt_widgetprobe target;
    zvt_slider slider;
    zvt_spinctrl control;
};

// One typing case: name becomes the test's suffix, keys are sent in order, and text and caret are
// what must remain afterwards.
struct t_typing_case {
    const char* name;
    std::vector<int> keys;
    const char* text;
    int caret;
};

class zvt_spinctrl_typing : public zvt_spinctrl_test, public testing::WithParamInterface<t_typing_case> {};

TEST_P(zvt_spinctrl_typing, KeysEditTheTextOnlyTowardsANumber) {
    const t_typing_case& c = GetParam();
    for (int code : c.keys)
        key(code);
    EXPECT_EQ(control.get_text(), c.text);
    EXPECT_EQ(control.get_caret(), c.caret);
}

// For example, eight digits leave "1234567" with the caret at 8, past the text, and a following
// left brings it to 7; a point into an empty field becomes "0." with the caret at 2.
INSTANTIATE_TEST_SUITE_P(
    cases, zvt_spinctrl_typing,
    testing::Values(
        t_typing_case{"point_into_empty", {'.'}, "0.", 2},
        t_typing_case{"numpad_point_into_empty", {CLASSIC_KEY_NUMPAD_DECIMAL}, "0.", 2},
        t_typing_case{"minus", {'-'}, "-", 1}, t_typing_case{"minus_point", {'-', '.'}, "-.", 2},
        t_typing_case{"minus_point_five", {'-', '.', '5'}, "-.5", 3}, t_typing_case{"letter", {'a'}, "", 0},
        t_typing_case{"one_e", {'1', 'e'}, "1", 1}, t_typing_case{"minus_after_digit", {'5', '-'}, "5", 1},
        t_typing_case{"eighth_digit", {'1', '2', '3', '4', '5', '6', '7', '8'}, "1234567", 8},
        t_typing_case{"left_from_beyond_the_text",
                      {'1', '2', '3', '4', '5', '6', '7', '8', CLASSIC_KEY_LEFT},
                      "1234567",
                      7},
        t_typing_case{"numpad_digits",
                      {CLASSIC_KEY_NUMPAD0 + 1, CLASSIC_KEY_NUMPAD_DECIMAL, CLASSIC_KEY_NUMPAD9},
                      "1.9",
                      3},
        t_typing_case{"insert_before", {'5', CLASSIC_KEY_LEFT, '-'}, "-5", 1},
        t_typing_case{"back_in_the_middle",
                      {'1', '2', '3', CLASSIC_KEY_LEFT, CLASSIC_KEY_LEFT, CLASSIC_KEY_BACK},
                      "23",
                      0},
        t_typing_case{"delete_at_the_caret",
                      {'1', '2', '3', CLASSIC_KEY_LEFT, CLASSIC_KEY_LEFT, CLASSIC_KEY_DELETE},
                      "13",
                      1},
        t_typing_case{"back_leaving_a_point", {'5', '.', CLASSIC_KEY_LEFT, CLASSIC_KEY_BACK}, "0.", 2},
        t_typing_case{"back_and_delete_at_the_ends",
                      {'1', CLASSIC_KEY_DELETE, CLASSIC_KEY_LEFT, CLASSIC_KEY_BACK},
                      "1",
                      0},
        t_typing_case{"right_stops_at_the_end",
                      {'1', '2', CLASSIC_KEY_LEFT, CLASSIC_KEY_RIGHT, CLASSIC_KEY_RIGHT},
                      "12",
                      2},
        t_typing_case{"up_without_a_bound_widget", {'3', CLASSIC_KEY_UP, CLASSIC_KEY_DOWN}, "3", 1},
        t_typing_case{"return_without_a_bound_widget", {'3', CLASSIC_KEY_RETURN}, "3", 1}),
    [](const testing::TestParamInfo<t_typing_case>& info) { return std::string(info.param.name); });

// Shift and control alone send nothing, even with shift held; the rejected 'a' and the left key
// each send one, giving 2.
TEST_F(zvt_spinctrl_test, EveryKeyButShiftAndControlNotifiesEvenWhenRejected) {
    key(CLASSIC_KEY_SHIFT);
    key(CLASSIC_KEY_CONTROL, true);
    EXPECT_TRUE(target.commands.empty());
    key('a');
    EXPECT_EQ(control.get_text(), "");
    EXPECT_EQ(notifications(), 1);
    key(CLASSIC_KEY_LEFT);
    key(CLASSIC_KEY_SHIFT, true);
    EXPECT_EQ(notifications(), 2);
}

// After "12" and left the caret is at 1 and three keys have notified; each silent key adds a
// notification but changes neither text nor caret.
TEST_F(zvt_spinctrl_test, KeysWithoutACharacterTypeNothing) {
    type("12");
    key(CLASSIC_KEY_LEFT);
    // As the canvas hands them on: the toolkit's codes in the classic numbering.
    const std::vector<std::pair<const char*, int>> silent = {
        {"Alt", WXK_ALT},           {"Caps Lock", WXK_CAPITAL}, {"F5", WXK_F5},
        {"Pause", WXK_PAUSE},       {"Menu", WXK_MENU},         {"Windows menu", WXK_WINDOWS_MENU},
        {"Home", WXK_HOME},         {"Insert", WXK_INSERT},     {"Page Up", WXK_PAGEUP},
        {"Scroll Lock", WXK_SCROLL}};
    for (const auto& [name, code] : silent) {
        // Each toolkit code is mapped to the classic numbering the control expects, as the canvas
        // would do.
        key(classic_key_code(code));
        EXPECT_EQ(control.get_text(), "12") << name;
        EXPECT_EQ(control.get_caret(), 1) << name;
    }
    EXPECT_EQ(notifications(), 3 + int(silent.size()));

    // Characters still type.
    key('.');
    // Trace: '.' at caret 1 gives "1.2", caret 2; two lefts give caret 0; '-' gives "-1.2", caret
    // 1; right gives 2; '0' gives "-10.2", caret 3.
    key(CLASSIC_KEY_LEFT);
    key(CLASSIC_KEY_LEFT);
    key('-');
    key(CLASSIC_KEY_RIGHT);
    key('0');
    EXPECT_EQ(control.get_text(), "-10.2");
    EXPECT_EQ(control.get_caret(), 3);
}

TEST_F(zvt_spinctrl_test, APressTakesTheFocusAndPutsTheCaretUnderTheMouse) {
    // The bound value 0.25 appears as "0.250000"; an offset past the text, 500, puts the caret at
    // the end, 8.
    bind_slider(0, 1, 0.25);
    ASSERT_EQ(control.get_text(), "0.250000");
    const std::vector<std::pair<float, int>> offsets = {{0, 0}, {9, 0}, {10, 1}, {24, 3}, {44, 7}, {500, 8}};
    for (const auto& [offset, caret] : offsets) {
        // Clearing first makes every press a focusing press, so each iteration checks the focus
        // and caret afresh.
        zvt_spinctrl::clear_focus();
        mouse(zvt_mousekind::press, offset);
        EXPECT_EQ(zvt_spinctrl::get_focused(), &control);
        EXPECT_EQ(control.get_caret(), caret) << offset;
    }
}

TEST_F(zvt_spinctrl_test, ASelectionIsRemovedBeforeTheKeyActs) {
    bind_slider(0, 1, 0.25);
    // The whole "0.250000" is selected, so even a left key first deletes it, leaving an empty
    // field with the caret at 0.
    select_all();
    key(CLASSIC_KEY_LEFT);
    EXPECT_EQ(control.get_text(), "");
    EXPECT_EQ(control.get_caret(), 0);

    // Rebinding refills the text with "0.250000" before the drag tests.
    bind_slider(0, 1, 0.25);
    // Characters 1 to 3 ("." "2" "5") dragged over and typed over.
    mouse(zvt_mousekind::press, 10);
    mouse(zvt_mousekind::drag, 25);
    key('9');
    // Removing ".25" from "0.250000" leaves "00000", and '9' inserted at index 1 gives "090000"
    // with the caret after it.
    EXPECT_EQ(control.get_text(), "090000");
    EXPECT_EQ(control.get_caret(), 2);

    // A rejected key drops the selection all the same and leaves the caret
    // at its start, so the next key inserts there.
    mouse(zvt_mousekind::press, 10);
    mouse(zvt_mousekind::drag, 20);
    key('a');
    EXPECT_EQ(control.get_text(), "090000");
    EXPECT_EQ(control.get_caret(), 1);
    key('7');
    EXPECT_EQ(control.get_text(), "0790000");

    // A drag by one character selects nothing.
    mouse(zvt_mousekind::press, 10);
    mouse(zvt_mousekind::drag, 15);
    key('5');
    EXPECT_EQ(control.get_text(), "0579000");
    EXPECT_EQ(control.get_caret(), 2);
}

// Up and down step by a tenth of the bound range, clamped to its ends: in 0..1, 0.95 + 0.1 stops
// at 1.
TEST_F(zvt_spinctrl_test, UpAndDownStepTheBoundWidgetByItsRange) {
    bind_slider(0, 1, 0.95);
    key(CLASSIC_KEY_UP);
    EXPECT_FLOAT_EQ(slider.get_scaled_value(), 1.0f);
    EXPECT_EQ(control.get_text(), "1.00000");

    // In -10..10 the step is 20 / 10 = 2, so up from 0 gives 2 and two downs give -2.
    bind_slider(-10, 10, 0);
    key(CLASSIC_KEY_UP);
    EXPECT_FLOAT_EQ(slider.get_scaled_value(), 2.0f);
    EXPECT_EQ(control.get_text(), "2.00000");
    key(CLASSIC_KEY_DOWN);
    key(CLASSIC_KEY_DOWN);
    EXPECT_FLOAT_EQ(slider.get_scaled_value(), -2.0f);
    // These texts are all seven characters long, matching the seven-character limit the typing
    // cases show.
    EXPECT_EQ(control.get_text(), "-2.0000");

    // Shift steps by a hundredth of the range: 2 - 0.2 = 1.8.
    bind_slider(-10, 10, 2);
    key(CLASSIC_KEY_DOWN, true);
    EXPECT_NEAR(slider.get_scaled_value(), 1.8, 1e-6);
    EXPECT_EQ(control.get_text(), "1.80000");
    // Up, up, down, down and shift-down: five notifications.
    EXPECT_EQ(notifications(), 5);
}

TEST_F(zvt_spinctrl_test, ReturnAppliesTheWholeTextThroughTheScaledValue) {
    // Both return keys apply the text: -5 in -10..10 gives the normalised value (-5 + 10) / 20 =
    // 0.25.
    for (int enter : {int(CLASSIC_KEY_RETURN), int(CLASSIC_KEY_NUMPAD_ENTER)}) {
        bind_slider(-10, 10, 0);
        select_all();
        type("-5");
        key(enter);
        EXPECT_FLOAT_EQ(slider.get_scaled_value(), -5.0f) << enter;
        EXPECT_FLOAT_EQ(slider.get_value(), 0.25f) << enter;
    }
    // Out of range clamps; a number only begun applies nothing.
    select_all();
    type("50");
    key(CLASSIC_KEY_RETURN);
    EXPECT_FLOAT_EQ(slider.get_scaled_value(), 10.0f);
    select_all();
    type("-");
    key(CLASSIC_KEY_RETURN);
    EXPECT_FLOAT_EQ(slider.get_scaled_value(), 10.0f);
}

TEST_F(zvt_spinctrl_test, BindTakesButtonsAndSlidersAndAnEmptyPointerClears) {
    bind_slider(0, 1, 0.25);
    // Binding a slider with value 0.25 gives "0.250000" with the caret at 3.
    EXPECT_EQ(control.get_caret(), 3);

    zvt_widgetprobe panel(WT_PANEL);
    slider.set_value(0.5f);
    // A panel is not taken: the slider stays bound, but its new value 0.5 is read into the text.
    control.bind(zvt_wptr<zvt_widget>(&panel));
    EXPECT_EQ(control.get_bound(), &slider);
    EXPECT_EQ(control.get_text(), "0.500000");

    zvt_button button;
    // Range 0..100 with normalised value 0.25 shows 25; typing 75 and return sets the normalised
    // value 0.75.
    button.set_range(0, 100);
    button.set_value(0.25f);
    control.bind(zvt_wptr<zvt_widget>(&button));
    EXPECT_EQ(control.get_bound(), &button);
    EXPECT_EQ(control.get_text(), "25.000000");
    EXPECT_EQ(control.get_caret(), 4);
    select_all();
    type("75");
    key(CLASSIC_KEY_RETURN);
    EXPECT_FLOAT_EQ(button.get_value(), 0.75f);

    // An empty pointer unbinds and empties the text.
    control.bind(zvt_wptr<zvt_widget>());
    EXPECT_EQ(control.get_bound(), nullptr);
    EXPECT_EQ(control.get_text(), "");
}

TEST_F(zvt_spinctrl_test, ABoundWidgetThatDiedLeavesUpAndReturnInert) {
    // The weak pointer sees the slider's destruction, so get_bound returns null and up and return
    // leave the typed "3" untouched.
    auto doomed = std::make_unique<zvt_slider>();
    control.bind(zvt_wptr<zvt_widget>(doomed.get()));
    doomed.reset();
    EXPECT_EQ(control.get_bound(), nullptr);
    select_all();
    type("3");
    key(CLASSIC_KEY_UP);
    key(CLASSIC_KEY_RETURN);
    EXPECT_EQ(control.get_text(), "3");
}

// A press moves the shared focus to the pressed control, and destroying the focused control resets
// it to null.
TEST_F(zvt_spinctrl_test, TheFocusFollowsPressesAndEndsWithTheControl) {
    EXPECT_EQ(zvt_spinctrl::get_focused(), nullptr);
    auto other = std::make_unique<zvt_spinctrl>();
    mouse(zvt_mousekind::press, 0);
    EXPECT_EQ(zvt_spinctrl::get_focused(), &control);
    zvt_send_mouse(*other, zvt_mousekind::press);
    EXPECT_EQ(zvt_spinctrl::get_focused(), other.get());
    other.reset();
    EXPECT_EQ(zvt_spinctrl::get_focused(), nullptr);
    mouse(zvt_mousekind::press, 0);
    zvt_spinctrl::clear_focus();
    EXPECT_EQ(zvt_spinctrl::get_focused(), nullptr);
}

TEST_F(zvt_spinctrl_test, HoveringHighlightsTheBoundWidgetUntilAnotherIsInUse) {
    // A move over the field highlights the bound slider; an other_in_use event removes the
    // highlight.
    bind_slider(0, 1, 0.5);
    mouse(zvt_mousekind::move, 10);
    EXPECT_TRUE(slider.is_highlighted());
    mouse(zvt_mousekind::other_in_use, 10);
    EXPECT_FALSE(slider.is_highlighted());
}

// Drawn by the registry's draw pass at the canvas's origin: 4 units by 1.
class zvt_spinctrl_draw_test : public zvt_buttongltest {
protected:
    void SetUp() override {
        zvt_buttongltest::SetUp();
        // If the base fixture failed fatally there is no GL context to build on, so setup stops.
        if (HasFatalFailure())
            return;
        control = std::make_unique<zvt_spinctrl>();
        register_toplevel(*control);
        // Blending lets the translucent selection highlight darken the face instead of covering
        // it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    void TearDown() override {
        zvt_spinctrl::clear_focus();
        zvt_buttongltest::TearDown();
    }

    // Pixels inside the field dark enough to be its black text.
    static int text_pixels() {
        int n = 0;
        for (int y = 0; y < px(1); ++y)
            for (int x = 0; x < px(4); ++x)
                n += read_pixel(x, y).r < 100;
        return n;
    }
    // Rows below the text's raster position hold only the face and the
    // selection highlight.
    static void expect_face(int x, int r, int g, int b) {
        // Row 1 is below the text, so only the face or highlight colour is read there, within 2
        // per channel.
        const zvt_rgba p = read_pixel(x, 1);
        EXPECT_NEAR(p.r, r, 2) << x;
        EXPECT_NEAR(p.g, g, 2) << x;
        EXPECT_NEAR(p.b, b, 2) << x;
    }

    zvt_slider slider;
    std::unique_ptr<zvt_spinctrl> control;
};

TEST_F(zvt_spinctrl_draw_test, AnUnfocusedControlShowsTheBoundValue) {
    // With nothing bound the field shows no text on a grey 204 face.
    paint();
    EXPECT_EQ(text_pixels(), 0);
    expect_face(px(2), 204, 204, 204);

    slider.set_range(-20, 20);
    control->bind(zvt_wptr<zvt_widget>(&slider));
    const std::vector<std::pair<double, std::string>> shown = {{7.6, "8"}, {0.25, "0.250"}, {-10, "-10.000"}};
    // Each paint refreshes the text from the bound value: 7.6 shows as "8", 0.25 as "0.250", -10
    // as "-10.000".
    for (const auto& [scaled, text] : shown) {
        slider.set_scaled_value(scaled);
        paint();
        EXPECT_EQ(control->get_text(), text) << scaled;
    }
    EXPECT_GT(text_pixels(), 0);
}

TEST_F(zvt_spinctrl_draw_test, TheFocusedFieldIsDrawnPinkWithItsSelectionDarkened) {
    slider.set_scaled_value(0.25);
    control->bind(zvt_wptr<zvt_widget>(&slider));
    paint();
    // Press and release give the field the focus, which turns its face pink.
    press(*control);
    release(*control);
    ASSERT_EQ(zvt_spinctrl::get_focused(), control.get());
    paint();
    expect_face(px(3.5), 255, 179, 179);

    // "0.250" was shown: the highlight covers its five characters and the
    // 10-pixel margin, 35 pixels.
    double_click(*control);
    paint();
    // Pixel 30 lies inside the 35-pixel highlight and is darkened to 214, 153, 153; pixel 40 lies
    // past it and keeps the pink face.
    expect_face(30, 214, 153, 153);
    expect_face(40, 255, 179, 179);
}

} // namespace
