// The keyboard device: key events become events once per press and release,
// keys have names that parse back, and real key events typed into the main
// canvas arrive the same way.
#include <GL/glew.h>

#include "zvt_iofixture.h"

#include "control/zvt_iokeyboard.h"
#include "app/zvt_glcanvas.h"
#include "widgets/zvt_spinctrl.h"

#include "zvt_testenv.h"

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace {

// Builds a key-down event with the given code and modifiers. Whether it counts as a press or a
// release is set by on_key's second argument.
wxKeyEvent key(int code, bool shift = false, bool control = false) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = code;
    event.SetShiftDown(shift);
    event.SetControlDown(control);
    return event;
}

class iokeyboard_test : public zvt_iotest {
protected:
    zvt_iokeyboard keyboard;
};

// The events checked: one press of 0/'A' though it is sent twice. Shift and Control alone, 306 and
// 308 as the message says, give nothing. Shift+A released twice gives one event with keyA 1. The
// next plain 'A' press is dropped because that key counts as still held. Key 9's release is posted
// once, and its second release is dropped. The third drain gives 0/9 before 3/342, in key order.
TEST_F(iokeyboard_test, keys_post_presses_and_releases_once_with_their_modifiers) {
    keyboard.add_listener(&seen);
    keyboard.on_key(key('A'), true);
    keyboard.on_key(key('A'), true);
    drain_all_io_devices();
    keyboard.on_key(key(306, true), true);
    keyboard.on_key(key(308, true, true), true);
    keyboard.on_key(key('A', true), false);
    keyboard.on_key(key('A', true), false);
    drain_all_io_devices();
    keyboard.on_key(key('A'), true);
    keyboard.on_key(key(342, true, true), true);
    keyboard.on_key(key(9), false);
    drain_all_io_devices();
    keyboard.on_key(key(9), false);
    drain_all_io_devices();
    EXPECT_EQ(seen.events,
              (std::vector<zvt_delivered>{
                  {0, 'A', 1.0f, 1, 2}, {1, 'A', 0.0f, 1, 2}, {0, 9, 0.0f, 1, 2}, {3, 342, 1.0f, 1, 2}}))
        << "repeats, Shift and Control alone, a second release and a press of a key still held are dropped";
}

// A press on the spin control gives it the focus, and key presses are ignored while it has it.
// After the focus is cleared, the same key still posts its press, because its state was never
// recorded.
TEST_F(iokeyboard_test, nothing_is_posted_while_a_spin_control_has_the_focus) {
    keyboard.add_listener(&seen);
    {
        zvt_spinctrl field;
        t_mouseevent press;
        press.kind = zvt_mousekind::press;
        field.handle_event(&press);
        ASSERT_EQ(zvt_spinctrl::get_focused(), &field);
        keyboard.on_key(key('B'), true);
        drain_all_io_devices();
        EXPECT_TRUE(seen.events.empty());
        zvt_spinctrl::clear_focus();
    }
    keyboard.on_key(key('B'), true);
    drain_all_io_devices();
    EXPECT_EQ(seen.events.size(), 1u) << "the key's state was not touched while the field had the focus";
}

// keyA holds the modifiers: 1 for shift, 2 for ctrl, 3 for both. They show as "(shift+)" and
// "(ctrl+)" before the key's name. Every name must parse back to the same pair.
TEST_F(iokeyboard_test, key_names_show_and_parse_back) {
    struct name_case {
        int keyA;
        int keyB;
        const char* text;
    };
    const name_case cases[] = {
        {1, 'A', "(shift+)A"},   {3, 342, "(shift+)(ctrl+)(f1)"},
        {0, 365, "(f24)"},       {2, 8, "(ctrl+)(back)"},
        {0, 332, "(num6)"},      {0, 385, "(numgdown)"},
        {0, 396, "(numdivide)"}, {0, 369, "(pgdown)"},
        {0, 366, "(num)"},       {0, 200, "\xc3\x88"},
        {0, '8', "8"},
    };
    for (const name_case& c : cases) {
        EXPECT_EQ(keyboard.event_to_text(c.keyA, c.keyB), wxString::FromUTF8(c.text)) << c.text;
        int a = -1;
        int b = -1;
        keyboard.text_to_event(wxString::FromUTF8(c.text), a, b);
        EXPECT_EQ(a, c.keyA) << c.text;
        EXPECT_EQ(b, c.keyB) << c.text;
    }
    EXPECT_EQ(keyboard.event_to_text(-33, -33), "--/--");
    // Code 312 has no name. Its low byte, 0x38, shows as "8".
    EXPECT_EQ(keyboard.event_to_text(0, 312), "8") << "a code without a name shows its low byte";

    struct parse_case {
        const char* text;
        int keyA;
        int keyB;
    };
    // Partial texts: an empty text gives 0/0, and modifiers alone give keyB 0. A leading character
    // does not stop the modifier and the name from being read. An unknown name gives the code of
    // its first character.
    for (const parse_case& c : {parse_case{"", 0, 0},
                                {"(ctrl+)", 2, 0},
                                {"x(shift+)(home)", 1, 315},
                                {"(unknown)", 0, '('},
                                {"\xe2\x82\xac", 0, 0xAC}}) {
        int a = -1;
        int b = -1;
        keyboard.text_to_event(wxString::FromUTF8(c.text), a, b);
        EXPECT_EQ(a, c.keyA) << c.text;
        EXPECT_EQ(b, c.keyB) << c.text;
    }
}

// Real key events from the X server, typed into a main canvas that has the
// focus, as the canvas hands them to the keyboard device.
class real_keys_test : public iokeyboard_test {
protected:
    // Points global_iokeyboard at this test's keyboard so the canvas hands its key events there.
    // Then it shows a frame holding a main canvas and waits until the canvas has the focus, since
    // the simulated keys go to the focused window.
    void SetUp() override {
        iokeyboard_test::SetUp();
        ASSERT_TRUE(zvt_testenv::gui_available()) << "needs a display: run under xvfb-run";
        saved = global_iokeyboard;
        global_iokeyboard = &keyboard;
        keyboard.add_listener(&seen);
        frame = new wxFrame(nullptr, wxID_ANY, "keys", wxPoint(30, 30), wxSize(200, 150));
        canvas = new zvtGLCanvas(frame, wxID_ANY, wxDefaultPosition, wxSize(200, 150), 0, "mainCanvas",
                                 zvtGLCanvas::pixel_format());
        frame->Show();
        canvas->SetFocus();
        ASSERT_TRUE(zvt_testenv::wait_until([this] { return wxWindow::FindFocus() == canvas; }))
            << "the canvas got no focus";
    }
    // Restores the saved keyboard first. frame may still be null if SetUp stopped at the display
    // check. Yield lets the frame's pending destruction run before the base teardown.
    void TearDown() override {
        global_iokeyboard = saved;
        if (frame)
            frame->Destroy();
        wxTheApp->Yield(true);
        iokeyboard_test::TearDown();
    }

    // Lets the events arrive until the listener has seen as many as asked
    // (a busy machine may take a while), draining the device as they come.
    // Events the keys made beyond those arrive before the next key's and
    // show in the final comparison.
    void settle(std::size_t events) {
        // Each check drains the device before counting, and gives up after 10000 ms. The test's
        // own comparison then shows any shortfall.
        zvt_testenv::wait_until(
            [&] {
                drain_all_io_devices();
                return seen.events.size() >= events;
            },
            10000);
    }

    zvt_iokeyboard* saved = nullptr;
    wxFrame* frame = nullptr;
    zvtGLCanvas* canvas = nullptr;
    wxUIActionSimulator simulator;
};

// Four KeyDown calls stand for a held key's repeats. Only one press is posted, followed by one
// release on KeyUp.
TEST_F(real_keys_test, a_held_key_gives_one_press_and_one_release) {
    for (int repeat = 0; repeat < 4; ++repeat)
        simulator.KeyDown('A');
    settle(1);
    simulator.KeyUp('A');
    settle(2);
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{0, 'A', 1.0f, 1, 2}, {0, 'A', 0.0f, 1, 2}}));
}

// Control and Shift together give keyA 3, and F1 arrives as 342, the code the names test shows as
// "(f1)".
TEST_F(real_keys_test, control_shift_f1_arrives_with_both_modifiers) {
    simulator.KeyDown(WXK_F1, wxMOD_CONTROL | wxMOD_SHIFT);
    settle(1);
    simulator.KeyUp(WXK_F1, wxMOD_CONTROL | wxMOD_SHIFT);
    settle(2);
    EXPECT_EQ(seen.events, (std::vector<zvt_delivered>{{3, 342, 1.0f, 1, 2}, {3, 342, 0.0f, 1, 2}}));
    ASSERT_FALSE(seen.events.empty());
    EXPECT_EQ(keyboard.event_to_text(3, 342), "(shift+)(ctrl+)(f1)");
}

} // namespace
