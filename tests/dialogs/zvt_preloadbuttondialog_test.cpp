// The trigger programming dialog learning from real input devices, worked
// through its own buttons and key events.
#include "dialogs/zvt_preloadbuttondialog.h"

#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "core/zvt_applicationrequests.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"

#include "zvt_applicationstub.h"
#include "zvt_registryscope.h"
#include "zvt_tempresources.h"

#include <gtest/gtest.h>
#include <wx/button.h>

#include <memory>

namespace {

// Members are built in declaration order and destroyed in reverse, so the dialog goes before the
// keyboard whose learn list it sits on, and the keyboard outlives every dialog made here.
class preloadbuttondialog_test : public testing::Test {
protected:
    // SetUp runs after the members are built, so the dialog already exists when the fixture's
    // keyboard becomes the global one.
    void SetUp() override { global_iokeyboard = &keyboard; }
    // Both globals are cleared so no later test reaches this fixture's keyboard or the DMX object,
    // which is a local of one test and has already gone out of scope here.
    void TearDown() override {
        global_iokeyboard = nullptr;
        global_iodmx = nullptr;
    }
    // A command event handled by the dialog itself stands in for a click on the button with that
    // id.
    void press(int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        dialog->ProcessWindowEvent(event);
    }
    // The key event goes to the OK button's window, with the dialog as its source and shift set by
    // hand rather than read from a real keyboard.
    void key(wxEventType type, int code, bool shift = false) {
        wxKeyEvent event(type);
        event.m_keyCode = code;
        event.m_shiftDown = shift;
        event.SetEventObject(dialog.get());
        dialog->FindWindow(wxID_OK)->ProcessWindowEvent(event);
    }

    zvt_tempresources resources{"preloadbuttondialog"};
    zvt_registryscope registry;
    zvt_iokeyboard keyboard;
    zvt_applicationstub keys;
    std::unique_ptr<zvt_preloadbuttondialog> dialog =
        std::make_unique<zvt_preloadbuttondialog>(nullptr, wxID_ANY, "");
};

} // namespace

// With no MIDI device the MIDI button reports that and stays enabled; DMX and keyboard each wait
// for their own device's next event.
TEST_F(preloadbuttondialog_test, EachButtonLearnsTheNextEventOfItsDevice) {
    EXPECT_EQ(dialog->GetTitle(), "Programming Trigger Events");
    press(zvt_preloadbuttondialog::id_midi);
    EXPECT_EQ(dialog->get_button(zvt_preloadbuttondialog::id_midi).GetLabel(), "(Midi)") << "no MIDI device";
    EXPECT_TRUE(dialog->get_button(zvt_preloadbuttondialog::id_midi).IsEnabled());

    // The DMX object needs the config store while it exists, and must be the global one before its
    // button is pressed.
    Singleton<zvt_config>::scoped store;
    zvt_iodmx dmx;
    global_iodmx = &dmx;
    // Both buttons are armed at once; each then waits on its own device only.
    press(zvt_preloadbuttondialog::id_dmx);
    press(zvt_preloadbuttondialog::id_keyboard);
    EXPECT_EQ(dialog->get_button(zvt_preloadbuttondialog::id_dmx).GetLabel(), "now generate event");
    EXPECT_FALSE(dialog->get_button(zvt_preloadbuttondialog::id_dmx).IsEnabled());
    // The DMX button ends its wait only once the posted event is processed, and its label then
    // reads "12".
    dmx.post_event(0, 12, 0.5f, 1, 4);
    dmx.process_events();
    EXPECT_EQ(dialog->get_button(zvt_preloadbuttondialog::id_dmx).GetLabel(), "12");
    EXPECT_TRUE(dialog->get_button(zvt_preloadbuttondialog::id_dmx).IsEnabled());
    EXPECT_TRUE(dmx.get_mappings(0, 12).empty()) << "learning maps nothing";

    key(wxEVT_KEY_DOWN, WXK_TAB);
    keyboard.process_events();
    EXPECT_EQ(dialog->get_button(zvt_preloadbuttondialog::id_keyboard).GetLabel(), "now generate event")
        << "Tab's press is the canvas's own";
    // Shift held with 'A' shows as "(shift+)A".
    key(wxEVT_KEY_DOWN, 'A', true);
    keyboard.process_events();
    EXPECT_EQ(dialog->get_button(zvt_preloadbuttondialog::id_keyboard).GetLabel(), "(shift+)A");
}

// Pressing registers the dialog with the keyboard as a learn window; destroying the dialog while
// it still waits has to take it off again.
TEST_F(preloadbuttondialog_test, AButtonStillWaitingLeavesItsLearnListWithTheDialog) {
    press(zvt_preloadbuttondialog::id_keyboard);
    EXPECT_EQ(keyboard.get_learn_window_count(), 1u);
    dialog.reset();
    EXPECT_EQ(keyboard.get_learn_window_count(), 0u);
}
