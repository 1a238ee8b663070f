// The input settings dialog's mapping page and its acting controls, worked
// as an operator would: its own buttons, lists and fields under Xvfb, keys
// through its char hook, questions and file choosers through the seam.
#include "control/zvt_IOdialog.h"
#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iomidi.h"
#include "control/zvt_jsconsole.h"
#include "core/zvt_applicationrequests.h"
#include "core/zvt_numbertext.h"

#include "../media/zvt_audiohome.h"
#include "media/zvt_audiomanager.h"
#include "zvt_applicationstub.h"
#include "zvt_dmxfixture.h"
#include "zvt_fakemidiports.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_specialfile.h"
#include "zvt_testenv.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

namespace {

// Builds on the DMX fixture and installs three devices as the globals the dialog reads: a MIDI
// device over fake ports listing one device named pads, a DMX device and a keyboard device.
// Questions and file choosers go to the scripted answerer for the whole life of the fixture.
class IOdialog_test : public zvt_dmxtest {
protected:
    void SetUp() override {
        zvt_dmxtest::SetUp();
        // Audio output stays closed and the serial device names a path that does not exist, so a
        // plain connect fails with a known message.
        set_int("/audiomanager/out/", "open_audio", 0);
        set_text("/io/dmx/", "serialdevice", "/nonexistent/zentravis-tty");
        midi_state->devices = {zvt_midiports::t_device_info{"pads", true, false}};
        midi = std::make_unique<zvt_iomidi>(nullptr, std::make_unique<zvt_fakemidiports>(midi_state));
        dmx = std::make_unique<zvt_iodmx>();
        keyboard = std::make_unique<zvt_iokeyboard>();
        // The globals are set only after all three devices exist. TearDown clears them before the
        // base tears down, so they never point past the objects the fixture owns.
        global_iomidi = midi.get();
        global_iodmx = dmx.get();
        global_iokeyboard = keyboard.get();
    }
    void TearDown() override {
        global_iomidi = nullptr;
        global_iodmx = nullptr;
        global_iokeyboard = nullptr;
        zvt_dmxtest::TearDown();
    }

    static void click(zvt_IOdialog& dialog, int id) {
        // The button window is set as the event object, as a real click would set it. Dispatching
        // through the dialog then runs its button handlers.
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(event);
    }
    static wxListCtrl& list(zvt_IOdialog& dialog) {
        // dynamic_cast to a reference throws std::bad_cast if the window under that id is of
        // another type.
        return dynamic_cast<wxListCtrl&>(*dialog.FindWindow(zvt_IOdialog::id_mapping_list));
    }
    static wxComboBox& field(zvt_IOdialog& dialog, int id) {
        return dynamic_cast<wxComboBox&>(*dialog.FindWindow(id));
    }
    static wxTextCtrl& event_text(zvt_IOdialog& dialog) {
        return dynamic_cast<wxTextCtrl&>(*dialog.FindWindow(zvt_IOdialog::id_event_text));
    }
    static wxButton& learn_button(zvt_IOdialog& dialog) {
        return dynamic_cast<wxButton&>(*dialog.FindWindow(zvt_IOdialog::id_learn));
    }
    // A pick in a drop-down field, as the operator's click raises it.
    static void pick(zvt_IOdialog& dialog, int id, int item) {
        // The combo's selection is set first, and then the event is sent carrying the same index,
        // so a handler reading either sees the pick.
        field(dialog, id).SetSelection(item);
        wxCommandEvent event(wxEVT_COMBOBOX, id);
        event.SetInt(item);
        dialog.ProcessWindowEvent(event);
    }
    static void select_row(zvt_IOdialog& dialog, long row) {
        // The tests rely on this selection reaching the dialog, which refills its fields from the
        // chosen row.
        list(dialog).SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    static std::vector<std::string> rows(zvt_IOdialog& dialog) {
        std::vector<std::string> shown;
        wxListCtrl& mappings = list(dialog);
        // Each row reads as column 0 and column 1 joined by a space, for example "0/60
        // /zvt/render/opacity".
        for (int row = 0; row < mappings.GetItemCount(); ++row)
            shown.push_back(
                (mappings.GetItemText(row, 0) + " " + mappings.GetItemText(row, 1)).ToStdString());
        return shown;
    }
    static long highlighted(zvt_IOdialog& dialog) {
        // The first selected item, or -1 when none is selected.
        return list(dialog).GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    }
    int error_count() {
        Singleton<zvt_config>::scoped store;
        // Each reported error raises this stored count by one, so tests compare it before and
        // after.
        return store->get_int("/stability/", "allerrcount", 0);
    }
    // The device's mappings are replaced before a dialog opens, so the dialog reads them as the
    // device's set.
    void midi_set(const std::string& lines) { midi->save_mappings(zvt_mapset(lines)); }
    // The question's answers, in order; what was asked.
    std::vector<std::string> asked() const {
        std::vector<std::string> questions;
        // Only the message texts are kept; captions and styles are dropped.
        for (const auto& message : answers.messages)
            questions.push_back(message.message.ToStdString());
        return questions;
    }
    std::string exported(zvt_IOdialog& dialog) {
        // Each call makes a new temp folder, scripts the chooser to return a path in it, clicks
        // Save HTML and reads the whole file back in binary mode.
        const std::string path = zvt_testenv::make_temp_dir("iodialoghtml") + "/events.htm";
        answers.choose(path);
        click(dialog, zvt_IOdialog::id_save_html);
        std::ifstream file(path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Shared with the fake ports, so the device list set in SetUp is what the MIDI device sees.
    std::shared_ptr<zvt_fakemidiports::t_state> midi_state = std::make_shared<zvt_fakemidiports::t_state>();
    std::unique_ptr<zvt_iomidi> midi;
    std::unique_ptr<zvt_iodmx> dmx;
    std::unique_ptr<zvt_iokeyboard> keyboard;
    zvt_applicationstub requests;
    zvt_scriptedanswerer answers;
    // Declared after answers, so it is built after and destroyed before the answerer it installs.
    zvt_questions::scoped_answerer installed{answers};
};

// Keys 0/60 and 0/61. The first line carries value 0.5, time 100 and type 3, which the dialog
// shows as "go to"; the second takes the defaults.
const std::string two_lines =
    zvt_mapline(0, 60, "/zvt/render/opacity", 0.5, 100, 3) + zvt_mapline(0, 61, "/zvt/render/scale");

} // namespace

TEST_F(IOdialog_test, OpensOnTheLastDeviceWithTheStoredRowInTheFields) {
    // With no stored last page, the dialog opens on MIDI with row 0 selected and its fields
    // filled. The receiver and type drop-downs hold 85 and 9 entries.
    midi_set(two_lines);
    zvt_IOdialog dialog(nullptr, "External IO Settings");
    EXPECT_EQ(dialog.GetTitle(), "Midi,Keyboard,DMX");
    EXPECT_EQ(dialog.get_device(), midi.get());
    EXPECT_EQ(rows(dialog), (std::vector<std::string>{"0/60 /zvt/render/opacity", "0/61 /zvt/render/scale"}));
    EXPECT_EQ(dialog.get_selected_row(), 0);
    EXPECT_EQ(highlighted(dialog), 0);
    EXPECT_EQ(field(dialog, zvt_IOdialog::id_receiver).GetValue(), "/zvt/render/opacity");
    EXPECT_EQ(field(dialog, zvt_IOdialog::id_type).GetValue(), "go to");
    EXPECT_EQ(field(dialog, zvt_IOdialog::id_time).GetValue(), "100");
    EXPECT_EQ(field(dialog, zvt_IOdialog::id_value).GetValue(), "0.5");
    EXPECT_EQ(learn_button(dialog).GetLabel(), "0/60");
    EXPECT_EQ(event_text(dialog).GetValue(), "0/60");
    EXPECT_EQ(field(dialog, zvt_IOdialog::id_receiver).GetCount(), 85u);
    EXPECT_EQ(field(dialog, zvt_IOdialog::id_type).GetCount(), 9u);
    EXPECT_FALSE(dialog.is_changed());
}

TEST_F(IOdialog_test, LeavingADeviceAfterAnEditAsksAndOnlyYesHandsTheRowsOver) {
    const struct {
        int answer;
        std::vector<std::string> midi_after;
    } cases[] = {
        {wxNO, {"0/60 /zvt/render/opacity", "0/61 /zvt/render/scale"}},
        {wxYES, {"0/60 /zvt/layermanager", "0/61 /zvt/render/scale"}},
    };
    // Each case edits the receiver, applies it and switches to DMX. No leaves MIDI's lines as they
    // were, while Yes writes the edited row into the device.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.answer);
        midi_set(two_lines);
        answers.messages.clear();
        {
            zvt_IOdialog dialog(nullptr, "");
            field(dialog, zvt_IOdialog::id_receiver).SetValue("/zvt/layermanager");
            click(dialog, zvt_IOdialog::id_apply);
            EXPECT_TRUE(dialog.is_changed());
            // Scripted just before the switch, because the question is asked during the DMX click.
            answers.message_answers = {each.answer};
            click(dialog, zvt_IOdialog::id_dmx);
            EXPECT_EQ(asked(), std::vector<std::string>{"Use Event Map Changes?"});
            EXPECT_EQ(answers.messages[0].caption, "IO Event Map Changed");
            EXPECT_EQ(dialog.get_device(), dmx.get());
            EXPECT_EQ(zvt_setlines(*midi), each.midi_after);
            // Switching back re-reads MIDI, so closing afterwards asks nothing.
            click(dialog, zvt_IOdialog::id_midi);
        }
        EXPECT_EQ(answers.messages.size(), 1u) << "the device was re-read, so closing asks nothing";
    }
}

TEST_F(IOdialog_test, AfterYesClosingAsksAgain) {
    midi_set(two_lines);
    {
        zvt_IOdialog dialog(nullptr, "");
        // Save after Add asks once, and Yes writes three lines to the device. The dialog still
        // counts as changed, though, so its destruction asks a second time and gets No.
        click(dialog, zvt_IOdialog::id_add);
        answers.message_answers = {wxYES, wxNO};
        click(dialog, zvt_IOdialog::id_save);
        EXPECT_EQ(zvt_setlines(*midi).size(), 3u);
        EXPECT_TRUE(dialog.is_changed());
    }
    EXPECT_EQ(asked(), (std::vector<std::string>{"Use Event Map Changes?", "Use Event Map Changes?"}));
}

// Type text that names no type keeps the line's type, 3 here, and unreadable time or empty value
// read as 0. A named type maps to its index, so "randomly move" gives 8. Time accepts exponent
// form, so 1e3 gives 1000. The event text "3/7" splits into keyA 3 and keyB 7.
TEST_F(IOdialog_test, ApplyReadsTheFieldsAndTheTypeNamedOrKept) {
    midi_set(two_lines);
    zvt_IOdialog dialog(nullptr, "");
    const struct {
        const char* type_text;
        const char* time_text;
        const char* value_text;
        int type;
        double time;
        double delta;
    } cases[] = {
        {"abc", "abc", "", 3, 0.0, 0.0},
        {"randomly move", "250", "-0.1", 8, 250.0, -0.1},
        {"pass value", "1e3", "2", 1, 1000.0, 2.0},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.type_text);
        field(dialog, zvt_IOdialog::id_type).SetValue(each.type_text);
        field(dialog, zvt_IOdialog::id_time).SetValue(each.time_text);
        field(dialog, zvt_IOdialog::id_value).SetValue(each.value_text);
        event_text(dialog).SetValue("3/7");
        click(dialog, zvt_IOdialog::id_apply);
        const eventmap& line = dialog.get_lines()[0];
        EXPECT_EQ(line.type, each.type);
        EXPECT_EQ(line.time, each.time);
        EXPECT_EQ(line.delta, each.delta);
        EXPECT_EQ(line.keyA, 3);
        EXPECT_EQ(line.keyB, 7);
        EXPECT_EQ(rows(dialog)[0], "3/7 /zvt/render/opacity");
    }
    // Moving the selection away and back refills the fields from the stored line, which shows 1000
    // as plain digits.
    select_row(dialog, 1);
    select_row(dialog, 0);
    EXPECT_EQ(field(dialog, zvt_IOdialog::id_time).GetValue(), "1000");
}

TEST_F(IOdialog_test, OnlyTimedActionsEnableTimeAndValue) {
    midi_set(two_lines);
    zvt_IOdialog dialog(nullptr, "");
    // Types 0 to 2 disable the time and value fields; types 3 to 8 enable both.
    for (int kind = 0; kind < 9; ++kind) {
        SCOPED_TRACE(kind);
        pick(dialog, zvt_IOdialog::id_type, kind);
        EXPECT_EQ(field(dialog, zvt_IOdialog::id_time).IsEnabled(), kind > 2);
        EXPECT_EQ(field(dialog, zvt_IOdialog::id_value).IsEnabled(), kind > 2);
    }
}

TEST_F(IOdialog_test, MovingRowsSwapsLinesButNotPastEitherEnd) {
    midi_set(two_lines + zvt_mapline(0, 62, "/zvt/render/rotation"));
    zvt_IOdialog dialog(nullptr, "");
    // Up on the first row changes nothing. Down swaps rows 0 and 1 and the selection follows the
    // line. At the last row, 2, Down leaves both the line and the selection in place.
    click(dialog, zvt_IOdialog::id_up);
    EXPECT_FALSE(dialog.is_changed());
    click(dialog, zvt_IOdialog::id_down);
    EXPECT_EQ(rows(dialog)[1], "0/60 /zvt/render/opacity");
    EXPECT_EQ(dialog.get_selected_row(), 1);
    EXPECT_EQ(highlighted(dialog), 1);
    EXPECT_TRUE(dialog.is_changed());
    click(dialog, zvt_IOdialog::id_down);
    EXPECT_EQ(dialog.get_selected_row(), 2);
    click(dialog, zvt_IOdialog::id_down);
    EXPECT_EQ(rows(dialog)[2], "0/60 /zvt/render/opacity");
    EXPECT_EQ(dialog.get_selected_row(), 2);
    // The dialog counts as changed, so its destruction asks, and No is scripted for that.
    answers.message_answers = {wxNO};
}

TEST_F(IOdialog_test, RemovingRowsLeavesTheSelectionAsTheListShrinks) {
    const struct {
        int lines;
        int selected;
        int selected_after;
        long highlighted_after;
    } cases[] = {
        // The line that took its place is selected.
        {3, 1, 1, 1},
        // The line before stays selected, none highlighted.
        {3, 2, 1, -1},
        // The only line: nothing left.
        {1, 0, -1, -1},
    };
    // Each case builds that many lines on keys 60 upward, removes the selected one and checks that
    // the count drops by one.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.selected);
        std::string lines;
        for (int i = 0; i < each.lines; ++i)
            lines += zvt_mapline(0, 60 + i, "/zvt/render/opacity");
        midi_set(lines);
        // Scripted for the question a changed dialog asks as it is destroyed at the end of the
        // iteration.
        answers.message_answers = {wxNO};
        zvt_IOdialog dialog(nullptr, "");
        select_row(dialog, each.selected);
        click(dialog, zvt_IOdialog::id_remove);
        EXPECT_EQ(int(dialog.get_lines().size()), each.lines - 1);
        EXPECT_EQ(dialog.get_selected_row(), each.selected_after);
        EXPECT_EQ(highlighted(dialog), each.highlighted_after);
    }
}

TEST_F(IOdialog_test, AddOnAnEmptySetGivesOneUnassignedLine) {
    zvt_IOdialog dialog(nullptr, "");
    // The new line has no keys, shown as --/--, and no receiver.
    click(dialog, zvt_IOdialog::id_add);
    EXPECT_EQ(rows(dialog), std::vector<std::string>{"--/-- [no receiver]"});
    EXPECT_TRUE(dialog.is_changed());
    answers.message_answers = {wxNO};
}

// The Load button drops the rows not handed over with the device's set, so
// its question weighs both against the file the set was read from.
TEST_F(IOdialog_test, LoadAsksOverRowsNoFileKeepsAndNoKeepsThem) {
    // The first file holds the two lines of two_lines; the other holds only 1/7 /zvt/layermanager.
    const std::string folder = zvt_testenv::make_temp_dir("iodialogload");
    const std::string first = folder + "/first.midimappings", other = folder + "/other.midimappings";
    zvt_testenv::write_file(first, "<config0>" + two_lines + "</config0>");
    zvt_testenv::write_file(other, "<config0>" + zvt_mapline(1, 7, "/zvt/layermanager") + "</config0>");
    const std::vector<std::string> first_rows{"0/60 /zvt/render/opacity", "0/61 /zvt/render/scale"};
    const struct {
        const char* label;
        std::function<void(zvt_IOdialog&)> edit;
        bool asked;
        int answer;
    } cases[] = {
        {"rows as read", [](zvt_IOdialog&) {}, false, wxYES},
        {"a row added", [](zvt_IOdialog& dialog) { click(dialog, zvt_IOdialog::id_add); }, true, wxNO},
        {"a row added", [](zvt_IOdialog& dialog) { click(dialog, zvt_IOdialog::id_add); }, true, wxYES},
        {"a row added and removed again",
         [](zvt_IOdialog& dialog) {
             click(dialog, zvt_IOdialog::id_add);
             select_row(dialog, 2);
             click(dialog, zvt_IOdialog::id_remove);
         },
         false, wxYES},
        {"every row removed",
         [](zvt_IOdialog& dialog) {
             for (long row : {1, 0}) {
                 select_row(dialog, row);
                 click(dialog, zvt_IOdialog::id_remove);
             }
         },
         false, wxYES},
    };
    // Each case reopens the first file so that the device's set matches its source, edits, then
    // loads the other file. Only an added row still shown is asked about. No keeps both the shown
    // rows and the device's set and opens no chooser. In every other case the chooser runs, and
    // both the dialog and the device take the other file's line.
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.label) + (each.answer == wxYES ? ", Yes" : ", No"));
        ASSERT_TRUE(midi->open_file(first));
        zvt_IOdialog dialog(nullptr, "");
        each.edit(dialog);
        const std::vector<std::string> shown = rows(dialog);
        answers.messages.clear();
        answers.files.clear();
        answers.message_answers = {each.answer};
        answers.choose(other);

        click(dialog, zvt_IOdialog::id_load);

        const bool kept = each.asked && each.answer == wxNO;
        EXPECT_EQ(asked(), each.asked
                               ? std::vector<std::string>{"Discard the unsaved changes of the MIDI mappings?"}
                               : std::vector<std::string>{});
        EXPECT_EQ(answers.files.size(), kept ? 0u : 1u);
        EXPECT_EQ(rows(dialog), kept ? shown : std::vector<std::string>{"1/7 /zvt/layermanager"});
        EXPECT_EQ(zvt_setlines(*midi), kept ? first_rows : std::vector<std::string>{"1/7 /zvt/layermanager"});
        // Covers a question at destruction. Leftover file answers are dropped so that the next
        // case starts clean.
        answers.message_answers = {wxNO};
        answers.file_answers.clear();
    }
}

TEST_F(IOdialog_test, WithoutADeviceTheButtonsReportOrDoNothing) {
    // Page 5 names no device, so the dialog has no device and an empty list.
    set_int("/io/dialogsettings/", "lastopen", 5);
    zvt_IOdialog dialog(nullptr, "");
    EXPECT_EQ(dialog.get_device(), nullptr);
    EXPECT_EQ(list(dialog).GetItemCount(), 0);
    const int before = error_count();
    // Each of these six buttons reports one error, the last reading "Please select IO first". Up,
    // down and learn report nothing, no chooser is shown and the learn label stays --/--.
    for (int id : {zvt_IOdialog::id_add, zvt_IOdialog::id_remove, zvt_IOdialog::id_load,
                   zvt_IOdialog::id_save, zvt_IOdialog::id_save_html, zvt_IOdialog::id_apply})
        click(dialog, id);
    EXPECT_EQ(error_count(), before + 6);
    EXPECT_EQ(last_error(), "Please select IO first");
    for (int id : {zvt_IOdialog::id_up, zvt_IOdialog::id_down, zvt_IOdialog::id_learn})
        click(dialog, id);
    EXPECT_EQ(error_count(), before + 6);
    EXPECT_TRUE(answers.files.empty());
    EXPECT_EQ(learn_button(dialog).GetLabel(), "--/--");
}

TEST_F(IOdialog_test, AKeyTypedInTheDialogIsLearntAndApplied) {
    // Page 1 opens the keyboard device.
    set_int("/io/dialogsettings/", "lastopen", 1);
    zvt_IOdialog dialog(nullptr, "");
    EXPECT_EQ(dialog.get_device(), keyboard.get());
    click(dialog, zvt_IOdialog::id_add);
    // Learn waits for a key and disables the event text. The char hook swallows the key being
    // learnt, so it goes to no control.
    click(dialog, zvt_IOdialog::id_learn);
    EXPECT_EQ(learn_button(dialog).GetLabel(), "now generate event");
    EXPECT_FALSE(event_text(dialog).IsEnabled());
    wxKeyEvent key(wxEVT_CHAR_HOOK);
    key.m_keyCode = 'A';
    key.m_shiftDown = true;
    dialog.ProcessWindowEvent(key);
    EXPECT_FALSE(key.GetSkipped()) << "a key being learnt goes to no control";
    // The learnt key reaches the dialog only when the keyboard device processes its queued events.
    keyboard->process_events();
    EXPECT_EQ(learn_button(dialog).GetLabel(), "(shift+)A");
    EXPECT_EQ(event_text(dialog).GetValue(), "(shift+)A");
    EXPECT_TRUE(event_text(dialog).IsEnabled());
    wxKeyEvent typed(wxEVT_CHAR_HOOK);
    typed.m_keyCode = 'B';
    dialog.ProcessWindowEvent(typed);
    EXPECT_TRUE(typed.GetSkipped()) << "other keys go on to the focused control";
    // Apply stores keyA 1 and keyB 65, the character code of 'A'.
    click(dialog, zvt_IOdialog::id_apply);
    EXPECT_EQ(dialog.get_lines()[0].keyA, 1);
    EXPECT_EQ(dialog.get_lines()[0].keyB, 65);
    answers.message_answers = {wxNO};
}

TEST_F(IOdialog_test, EscapeCancelsTheDialogUnlessALearnWaitsForIt) {
    set_int("/io/dialogsettings/", "lastopen", 1);
    zvt_IOdialog dialog(nullptr, "");
    // Shown first so that hiding by Escape can be observed.
    dialog.Show();
    click(dialog, zvt_IOdialog::id_add);
    click(dialog, zvt_IOdialog::id_learn);
    wxKeyEvent learnt(wxEVT_CHAR_HOOK);
    learnt.m_keyCode = WXK_ESCAPE;
    // While a learn waits, Escape is learnt as "(esc)" and the dialog stays shown. Only the next
    // Escape hides it.
    dialog.ProcessWindowEvent(learnt);
    keyboard->process_events();
    EXPECT_TRUE(dialog.IsShown());
    EXPECT_EQ(learn_button(dialog).GetLabel(), "(esc)");
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    dialog.ProcessWindowEvent(escape);
    EXPECT_FALSE(dialog.IsShown()) << "Escape is the dialog's Cancel";
    answers.message_answers = {wxNO};
}

TEST_F(IOdialog_test, ALearnNoEventAnsweredIsWithdrawnWhenTheDialogCloses) {
    midi_set(two_lines);
    {
        zvt_IOdialog dialog(nullptr, "");
        // Learn registers with the MIDI device: the count is 2 while it waits and 0 once the
        // dialog is destroyed.
        click(dialog, zvt_IOdialog::id_learn);
        EXPECT_EQ(midi->get_learn_window_count(), 2u);
    }
    EXPECT_EQ(midi->get_learn_window_count(), 0u);
}

TEST_F(IOdialog_test, TheHtmlExportIsTheTableWithItsTextsEscaped) {
    const std::string header =
        "<table border=\"1\" width=\"100%\" style=\"border-collapse: collapse; border: "
        "solid;\"><colgroup><col "
        "width=\"1*\"><col width=\"1*\"><col width=\"1*\"><col width=\"4*\"></colgroup>";
    // The header's exact length is pinned, so any change to the table markup fails here first.
    ASSERT_EQ(header.size(), 166u);
    const std::string head =
        header + "\n<tr> <th>Action</th> <th>Receiver</th> <th>Type</th> <th>Comment</th></tr>";
    {
        zvt_IOdialog dialog(nullptr, "");
        // An empty set exports only the header row and the closing tag. The chooser is asked with
        // "HTML File", the default zvt_events.htm and *.htm.
        EXPECT_EQ(exported(dialog), head + "</table>\n");
        ASSERT_EQ(answers.files.size(), 1u);
        EXPECT_EQ(answers.files[0].message, "HTML File");
        EXPECT_EQ(answers.files[0].default_file, "zvt_events.htm");
        EXPECT_EQ(answers.files[0].wildcard, "*.htm");
    }
    // A receiver made of markup characters, with value and time 0 and type 4. The export escapes
    // it as &lt;b&gt;&amp;&quot;.
    midi_set(zvt_mapline(0, 60, "<b>&\"", 0, 0, 4));
    zvt_IOdialog dialog(nullptr, "");
    EXPECT_EQ(exported(dialog),
              head +
                  "<tr>\n<td>0/60</td><td>&lt;b&gt;&amp;&quot;</td><td>4</td><td>  </td></tr>\n</table>\n");
    const int before = error_count();
    // A path in a missing folder reports one error that names the path.
    answers.choose("/nonexistent/folder/events.htm");
    click(dialog, zvt_IOdialog::id_save_html);
    EXPECT_EQ(error_count(), before + 1);
    EXPECT_EQ(last_error(), "Cannot write HTML file /nonexistent/folder/events.htm");
}

// A page the operator keeps under that name is replaced only when the
// operator agrees.
TEST_F(IOdialog_test, AnHtmlExportAsksBeforeItReplacesAFile) {
    midi_set(zvt_mapline(0, 60, "receiver", 0, 0, 4));
    zvt_IOdialog dialog(nullptr, "");
    const std::string path = zvt_testenv::make_temp_dir("iodialogreplace") + "/events.htm";
    zvt_testenv::write_file(path, "kept");
    answers.choose(path);
    // An existing file raises a replace question. No shows the chooser again, which is recorded as
    // a second file request, and the file keeps "kept". Yes then overwrites it.
    answers.message_answers.push_back(wxNO);
    click(dialog, zvt_IOdialog::id_save_html);
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(asked()[0], "\"" + path + "\" already exists. Do you want to replace it?");
    EXPECT_EQ(answers.files.size(), 2u) << "No shows the dialog again";
    EXPECT_EQ(zvt_testenv::read_file(path), "kept");

    answers.choose(path);
    answers.message_answers.push_back(wxYES);
    click(dialog, zvt_IOdialog::id_save_html);
    EXPECT_NE(zvt_testenv::read_file(path).find("receiver"), std::string::npos);
}

// The open of a named pipe chosen as the export waited for a reader.
TEST_F(IOdialog_test, AnHtmlExportWhosePlaceHoldsNoRegularFileIsRefusedByPath) {
    midi_set(zvt_mapline(0, 60, "receiver", 0, 0, 4));
    zvt_IOdialog dialog(nullptr, "");
    const std::string path = zvt_testenv::make_temp_dir("iodialogspecial") + "/events.htm";
    // For each special-file kind placed at the export path, a Yes to replacing must let the click
    // return promptly and report one error saying that the path is not a regular file.
    for (zvt_specialfile::kind kind : zvt_specialfile::every_kind()) {
        SCOPED_TRACE(zvt_specialfile::label(kind));
        const zvt_specialfile special(kind, path);
        ASSERT_TRUE(special.made()) << special.why();
        const int before = error_count();
        answers.choose(path);
        answers.message_answers.push_back(wxYES);
        EXPECT_TRUE(special.returns_promptly_here([&] { click(dialog, zvt_IOdialog::id_save_html); }));
        EXPECT_EQ(error_count(), before + 1);
        EXPECT_EQ(last_error(), "Cannot write HTML file " + path + ": " + path + " is not a regular file");
    }
}

TEST_F(IOdialog_test, HandEditedLinesAreShownAppliedAndExported) {
    const std::string long_receiver(10000, 'r');
    // Hand-written lines with missing or bad attributes. Type 12 is read as 8 and -4 as 0, the
    // ends of the nine types. A nan delta reads as 0, time 1e308 is kept, and the 10000-character
    // receiver is kept whole.
    midi_set("<iomapline keyA=\"1\"/>"
             "<iomapline keyA=\"x\" keyB=\"2\" type=\"12\" delta=\"nan\" time=\"1e308\"/>"
             "<iomapline type=\"-4\" receiver=\"" +
             long_receiver + "\"/>");
    zvt_IOdialog dialog(nullptr, "");
    const std::vector<eventmap>& lines = dialog.get_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(rows(dialog)[0], "1/-33 ");
    EXPECT_EQ(lines[1].type, 8);
    EXPECT_EQ(lines[1].delta, 0.0);
    EXPECT_EQ(lines[1].time, 1e308);
    EXPECT_EQ(lines[2].type, 0);
    EXPECT_EQ(lines[2].receiver.size(), 10000u);
    select_row(dialog, 1);
    // The field shows 1e+308, applying it keeps 1e308, and the export holds the long receiver with
    // type 0.
    EXPECT_EQ(field(dialog, zvt_IOdialog::id_time).GetValue(), "1e+308");
    click(dialog, zvt_IOdialog::id_apply);
    EXPECT_EQ(dialog.get_lines()[1].time, 1e308);
    EXPECT_NE(exported(dialog).find("<td>" + long_receiver + "</td><td>0</td>"), std::string::npos);
    answers.message_answers = {wxYES};
}

TEST_F(IOdialog_test, TheLatencySliderSnapsToFivesAtEveryScroll) {
    zvt_IOdialog dialog(nullptr, "");
    auto& slider = dynamic_cast<wxSlider&>(*dialog.FindWindow(zvt_IOdialog::id_latency));
    // The range the stored latency is read within, in milliseconds.
    EXPECT_EQ(slider.GetMin(), 0);
    EXPECT_EQ(slider.GetMax(), 1000);
    EXPECT_EQ(slider.GetMin(), zvt_IOdialog::latency_slider_value(zvt_audiomanager::least_latency));
    EXPECT_EQ(slider.GetMax(), zvt_IOdialog::latency_slider_value(zvt_audiomanager::most_latency));
    // On every thumb-track scroll the slider snaps down to a multiple of five: 13 becomes 10, 999
    // becomes 995, 4 becomes 0 and 1000 stays.
    for (const auto& [set, shown] : {std::pair{13, 10}, {1000, 1000}, {4, 0}, {999, 995}}) {
        slider.SetValue(set);
        wxScrollEvent scroll(wxEVT_SCROLL_THUMBTRACK, zvt_IOdialog::id_latency, set);
        scroll.SetEventObject(&slider);
        dialog.ProcessWindowEvent(scroll);
        EXPECT_EQ(slider.GetValue(), shown) << set;
    }
    // Seconds become whole milliseconds, truncated: 0.0116 gives 11.6, shown as 11.
    EXPECT_EQ(zvt_IOdialog::latency_slider_value(0.0116), 11);
    EXPECT_EQ(zvt_IOdialog::latency_slider_value(0.1), 100);
    EXPECT_FALSE(dialog.FindWindow(zvt_IOdialog::id_reopen)->IsEnabled()) << "no audio output is open";
}

// The answer to the operator's own press is shown even when the run has
// used its error reports, which the log shows no more.
TEST_F(IOdialog_test, ConnectTellsWhetherAnEnttecInterfaceAnswered) {
    // The count starts at 10, so the run's error reports are used up. The connect result still
    // comes as an error-icon message box and is still logged.
    set_int("/stability/", "allerrcount", 10);
    {
        zvt_IOdialog dialog(nullptr, "");
        dynamic_cast<wxSpinCtrl&>(*dialog.FindWindow(zvt_IOdialog::id_comport)).SetValue(5);
        click(dialog, zvt_IOdialog::id_connect);
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].message,
                  "Cannot connect to /nonexistent/zentravis-tty: No such file or directory")
            << "the device tried, and why";
        EXPECT_TRUE(answers.messages[0].style & wxICON_ERROR);
        EXPECT_EQ(last_error(), answers.messages[0].message) << "in the error log too";
    }
    // A pty fed with the Enttec replies connects and reports success.
    set_int("/io/dmx/", "enttecreceiveorsend", 1);
    {
        answers.messages.clear();
        zvt_ptyinterface pty;
        set_text("/io/dmx/", "serialdevice", pty.path());
        pty.write_bytes(zvt_enttecreplies());
        zvt_IOdialog dialog(nullptr, "");
        click(dialog, zvt_IOdialog::id_connect);
        EXPECT_EQ(asked(), std::vector<std::string>{"Connect to Enttec device succeeded"});
    }
    // A device of its own: the one before holds the port it opened.
    dmx = std::make_unique<zvt_iodmx>();
    global_iodmx = dmx.get();
    answers.messages.clear();
    zvt_ptyinterface silent;
    set_text("/io/dmx/", "serialdevice", silent.path());
    zvt_IOdialog dialog(nullptr, "");
    click(dialog, zvt_IOdialog::id_connect);
    // A fresh DMX device over a pty that stays silent reports that no Enttec interface answered.
    EXPECT_EQ(asked(), std::vector<std::string>{"Cannot connect to " + silent.path() +
                                                ": no Enttec interface answered on it"});
}

TEST_F(IOdialog_test, TheConsoleIsTheTextAreaWithCloseAndAClearThatClearsNothing) {
    zvt_jsconsole console(nullptr, wxID_ANY, "");
    EXPECT_EQ(console.GetTitle(), "Javascript Console");
    EXPECT_EQ(console.GetSize(), wxSize(500, 300));
    // Clear is processed, yet the text stays as it was.
    console.get_text().SetValue("kept");
    wxCommandEvent clear(wxEVT_BUTTON, zvt_jsconsole::id_clear);
    EXPECT_TRUE(console.ProcessWindowEvent(clear));
    EXPECT_EQ(console.get_text().GetValue(), "kept");
}

TEST(IOdialog_audio, TheAudioPageShowsTheOpenOutputAndReopenOpensTheChosenRate) {
    // A test home given null_device_asoundrc lets an output open. The page lists the manager's
    // devices, selects the open one, shows 44100 and sets the slider from the open latency.
    zvt_audiohome home(null_device_asoundrc);
    Singleton<zvt_audiomanager>::scoped audio;
    ASSERT_GT(audio->get_channel_count(), 0);
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    zvt_IOdialog dialog(nullptr, "");
    auto& device = dynamic_cast<wxChoice&>(*dialog.FindWindow(zvt_IOdialog::id_audio_device));
    auto& rate = dynamic_cast<wxChoice&>(*dialog.FindWindow(zvt_IOdialog::id_samplerate));
    EXPECT_EQ(device.GetCount(), audio->list_devices(false).size());
    EXPECT_EQ(device.GetSelection(), audio->get_device_index(false));
    EXPECT_EQ(rate.GetStringSelection(), "44100");
    EXPECT_EQ(dynamic_cast<wxSlider&>(*dialog.FindWindow(zvt_IOdialog::id_latency)).GetValue(),
              zvt_IOdialog::latency_slider_value(audio->get_latency(false)));
    ASSERT_TRUE(dialog.FindWindow(zvt_IOdialog::id_reopen)->IsEnabled());

    // Reopen at 48000 reports Success once and changes the rate.
    ASSERT_TRUE(rate.SetStringSelection("48000"));
    wxCommandEvent reopen(wxEVT_BUTTON, zvt_IOdialog::id_reopen);
    dialog.ProcessWindowEvent(reopen);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message, "Success");
    EXPECT_EQ(answers.messages[0].caption, "Success");
    EXPECT_EQ(audio->get_samplerate(), 48000.0);

    // With no rate selected, Reopen asks nothing and opens nothing.
    rate.SetSelection(wxNOT_FOUND);
    dialog.ProcessWindowEvent(reopen);
    EXPECT_EQ(answers.messages.size(), 1u) << "no rate chosen: nothing happens";
}
