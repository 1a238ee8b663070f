// The windows settings as the Settings menu opens them: what the dialog
// shows, what it moves at once (kept after Cancel), what OK stores and what
// it asks, worked through toolkit events sent to the dialog's controls; and
// the multi-window preview drawn into a memory picture.
#include "dialogs/zvt_windowsettings.h"

#include "app/zvt_frame.h"
#include "app/zvt_glcanvas.h"
#include "core/zvt_applicationrequests.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialogwindows.h"
#include "dialogs/zvt_windowsmainpage.h"
#include "dialogs/zvt_windowsmiscpage.h"
#include "dialogs/zvt_windowsmultipage.h"
#include "dialogs/zvt_windowsoutputpage.h"
#include "dialogs/zvt_windowssdipage.h"
#include "dialogs/zvt_windowsviosopage.h"
#include "dialogs/zvt_wxPanel.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_widgetregistry.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using windows_dialog = zvt_dialogwindows;
using mainpage = zvt_windowsmainpage;
using outputpage = zvt_windowsoutputpage;
using miscpage = zvt_windowsmiscpage;
using multipage = zvt_windowsmultipage;
using sdipage = zvt_windowssdipage;
using viosopage = zvt_windowsviosopage;

// The application as far as the dialog asks it: the two windows it moves.
class two_windows : public zvt_applicationrequests {
public:
    // The windows the dialog moves; null means the application has none.
    wxWindow* main = nullptr;
    wxWindow* output = nullptr;

    void set_document_name(const wxString&) override {}
    void set_modified_mark(bool) override {}
    void open_media_dialog() override {}
    wxWindow* main_window() override { return main; }
    void forward_key_to_canvas(wxKeyEvent&) override {}
    void forward_key_up_to_canvas(wxKeyEvent&) override {}
    // Follows the output pointer, so setting it to null makes the application report no output
    // window.
    bool has_output_window() override { return output != nullptr; }
    wxWindow* output_window() override { return output; }
    void show_output_full_screen() override {}
    void leave_output_full_screen() override {}
};

class windowsettings_test : public testing::Test {
protected:
    // A real main frame with its menus and a separate output frame, installed as the application
    // the dialog asks for its windows.
    void SetUp() override {
        frame =
            new zvtFrame(nullptr, "windows test", wxPoint(300, 200), wxSize(640, 480), wxDEFAULT_FRAME_STYLE);
        // The menus are made so the Settings menu's item exists for open to choose.
        frame->create_menus();
        // The output frame starts at 700, 100; tests check it stays there until Apply.
        output = new wxFrame(nullptr, wxID_ANY, "output test", wxPoint(700, 100), wxSize(200, 150));
        application.main = frame;
        application.output = output;
        zvt_applicationrequests::set(&application);
    }
    void TearDown() override {
        // The requests are removed before the windows are destroyed, so nothing reaches a
        // destroyed window through them.
        zvt_applicationrequests::set(nullptr);
        output->Destroy();
        frame->Destroy();
    }

    // Chooses the Settings menu's item; the dialog is worked, then ends with
    // the id.
    void open(std::function<void(windows_dialog&)> work, int ended) {
        answers.dialog_answers.push_back([work, ended](wxDialog& shown) {
            work(dynamic_cast<windows_dialog&>(shown));
            return ended;
        });
        // The frame's own menu handler makes and shows the dialog, which takes the answer queued
        // above.
        wxCommandEvent chosen(wxEVT_MENU, zvtFrame::id_window_settings);
        frame->ProcessWindowEvent(chosen);
        // The answer was used only if the dialog was shown.
        EXPECT_TRUE(answers.dialog_answers.empty()) << "the dialog was not shown";
    }

    template <class T> static T& control(wxWindow& shown, int id) {
        wxWindow* found = shown.FindWindow(id);
        // A missing control is reported with its id.
        EXPECT_NE(found, nullptr) << "no window " << id;
        return dynamic_cast<T&>(*found);
    }
    static void send(wxWindow& target, wxCommandEvent& event) {
        // The control is set as the event's object, so a handler reading the sender sees what a
        // real event would give.
        event.SetEventObject(&target);
        target.ProcessWindowEvent(event);
    }
    static void press(wxWindow& shown, int id) {
        wxCommandEvent pressed(wxEVT_BUTTON, id);
        send(control<wxButton>(shown, id), pressed);
    }
    static void pick(wxWindow& shown, int id) {
        auto& button = control<wxRadioButton>(shown, id);
        button.SetValue(true);
        wxCommandEvent picked(wxEVT_RADIOBUTTON, id);
        // SetInt(1) is the checked state a real radio button click reports.
        picked.SetInt(1);
        send(button, picked);
    }
    // A radio box's or a choice's item.
    static void choose(wxWindow& shown, int id, int item) {
        wxWindow& items = control<wxWindow>(shown, id);
        wxCommandEvent chosen(wxEVT_CHOICE, id);
        // One event serves both kinds: a radio box gets the radio box event type, a choice keeps
        // the choice type.
        if (auto* radio = dynamic_cast<wxRadioBox*>(&items)) {
            radio->SetSelection(item);
            chosen.SetEventType(wxEVT_RADIOBOX);
        } else {
            dynamic_cast<wxChoice&>(items).SetSelection(item);
        }
        chosen.SetInt(item);
        send(items, chosen);
    }
    static void spin(wxWindow& shown, int id, int value) {
        auto& field = control<wxSpinCtrl>(shown, id);
        field.SetValue(value);
        wxSpinEvent changed(wxEVT_SPINCTRL, id);
        // The position is taken from the control after SetValue, so the event carries what the
        // field holds.
        changed.SetPosition(field.GetValue());
        changed.SetEventObject(&field);
        // Sent to the field itself, so it reaches the dialog as a real spin would.
        field.ProcessWindowEvent(changed);
    }
    static int spin_value(wxWindow& shown, int id) { return control<wxSpinCtrl>(shown, id).GetValue(); }
    static bool enabled(wxWindow& shown, int id) { return control<wxWindow>(shown, id).IsEnabled(); }
    static wxString label(wxWindow& shown, int id) { return control<wxWindow>(shown, id).GetLabel(); }
    static std::vector<wxString> placement_labels(wxWindow& shown) {
        std::vector<wxString> labels;
        // In the order placements() gives, which is the order of the expected label lists.
        for (const auto& each : outputpage::placements())
            labels.push_back(label(shown, each.id));
        return labels;
    }

    static void set_text(const char* path, const char* name, const char* value) {
        Singleton<zvt_config>::scoped store;
        store->set_string(path, name, value);
    }
    static int number(const char* path, const char* name) {
        Singleton<zvt_config>::scoped store;
        // -12345 marks a key that is missing or unreadable, a value no setting here takes.
        return store->get_int(path, name, -12345);
    }
    // The attribute as stored, without a read's default: "(missing)" when
    // there is none.
    static std::string stored(const char* path, const char* name) {
        Singleton<zvt_config>::scoped store;
        // The attribute is read as text, so an unreadable value is seen as it was written.
        const TiXmlElement element = store->get_element(path);
        const char* value = element.Attribute(name);
        return value ? value : "(missing)";
    }
    static std::string section_text(const char* path) {
        Singleton<zvt_config>::scoped store;
        // The whole section is printed, so a before and after comparison catches any key added,
        // removed or changed.
        const TiXmlElement element = store->get_element(path);
        TiXmlPrinter printer;
        element.Accept(&printer);
        return printer.CStr();
    }

    // No store is held between the steps: each one loads config.xml afresh.
    zvt_tempresources resources{"windowsettings"};
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    two_windows application;
    zvtFrame* frame = nullptr;
    wxFrame* output = nullptr;
};

} // namespace

TEST_F(windowsettings_test, AnEmptyStoreShowsTheDialogsDefaultsAndCancelKeepsOnlyWhatTheReadsWrote) {
    // The Settings menu's item is enabled, so the menu event below can open the dialog.
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(zvtFrame::id_window_settings));
    const wxRect main_before = frame->GetRect();
    open(
        [&](windows_dialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Windows");
            // With an empty store the dialog opens at 10, 10.
            EXPECT_EQ(shown.GetPosition(), wxPoint(10, 10));
            auto& pages = control<wxNotebook>(shown, windows_dialog::id_notebook);
            ASSERT_EQ(pages.GetPageCount(), 5u);
            const char* tabs[] = {"Main Window", "Output Window", "Misc", "SDI Output", "Vioso Correction"};
            for (std::size_t i = 0; i < 5; ++i)
                EXPECT_EQ(pages.GetPageText(i), tabs[i]);
            // The SDI and Vioso pages are disabled, and each of their controls with them.
            EXPECT_FALSE(pages.GetPage(3)->IsEnabled());
            EXPECT_FALSE(pages.GetPage(4)->IsEnabled());
            for (int id : {int(sdipage::id_enable), int(sdipage::id_signal_format), int(sdipage::id_reopen),
                           int(viosopage::id_enable), int(viosopage::id_path), int(viosopage::id_browse)})
                EXPECT_FALSE(enabled(shown, id)) << id;

            // The defaults: the main window's size and position are given, 10, 10 and 1024 x 512.
            EXPECT_TRUE(control<wxRadioButton>(shown, mainpage::id_specify).GetValue());
            EXPECT_EQ(spin_value(shown, mainpage::id_x), 10);
            EXPECT_EQ(spin_value(shown, mainpage::id_y), 10);
            EXPECT_EQ(spin_value(shown, mainpage::id_width), 1024);
            EXPECT_EQ(spin_value(shown, mainpage::id_height), 512);
            EXPECT_TRUE(enabled(shown, mainpage::id_x));

            // The output window opens without decoration at 320 x 240.
            EXPECT_TRUE(control<wxCheckBox>(shown, outputpage::id_open).GetValue());
            EXPECT_FALSE(control<wxCheckBox>(shown, outputpage::id_decoration).GetValue());
            EXPECT_TRUE(control<wxRadioButton>(shown, outputpage::id_size_and_position).GetValue());
            EXPECT_EQ(spin_value(shown, outputpage::id_width), 320);
            EXPECT_EQ(spin_value(shown, outputpage::id_height), 240);
            EXPECT_TRUE(enabled(shown, outputpage::id_x));
            // Center is disabled while the size and position are given; the brackets mark the
            // placement in use.
            EXPECT_FALSE(enabled(shown, outputpage::id_center));
            EXPECT_EQ(placement_labels(shown),
                      (std::vector<wxString>{"Top", "Left", "[Center]", "Right", "Bottom"}));
            EXPECT_EQ(shown.get_placement(), "center");

            auto& wheel = control<wxSlider>(shown, miscpage::id_wheel_sensitivity);
            EXPECT_EQ(wheel.GetValue(), 50);
            EXPECT_EQ(wheel.GetMin(), 1);
            EXPECT_EQ(wheel.GetMax(), 1000);
            EXPECT_EQ(control<wxComboBox>(shown, miscpage::id_wheel_target).GetValue(), "---");
            EXPECT_EQ(control<wxTextCtrl>(shown, miscpage::id_clip).GetValue(),
                      "footage/WalkingMan_Outline_Loop_.avi");
            // Tooltips' choice 2, a fade in of 1000, four windows and resolution choice 1 by
            // default.
            EXPECT_EQ(control<wxRadioBox>(shown, miscpage::id_tooltips).GetSelection(), 2);
            EXPECT_EQ(control<wxSpinCtrl>(shown, miscpage::id_fade_in).GetValue(), 1000);
            EXPECT_EQ(control<wxRadioBox>(shown, multipage::id_windows).GetSelection(), 4);
            EXPECT_EQ(control<wxChoice>(shown, multipage::id_resolution).GetSelection(), 1);
            EXPECT_EQ(control<wxSlider>(shown, multipage::id_performance).GetValue(), 1);
            // The SDI choices are filled, with 29 signal formats and 15 data formats.
            EXPECT_EQ(control<wxChoice>(shown, sdipage::id_signal_format).GetCount(), 29u);
            EXPECT_EQ(control<wxChoice>(shown, sdipage::id_data_format).GetCount(), 15u);
            EXPECT_EQ(control<wxChoice>(shown, sdipage::id_data_format).GetString(13),
                      "R8:G8:B8 + R8:G8:B8  => YCrCb  (4:2:2 + 4:2:2)");

            // The drawn widths, unless the toolkit needs more room for the
            // arrows or the caption.
            const struct {
                int id;
                int width;
            } fixed[] = {{mainpage::id_x, 100}, {mainpage::id_height, 100}, {outputpage::id_apply, 30}};
            for (const auto& each : fixed) {
                wxWindow& narrow = control<wxWindow>(shown, each.id);
                // The minimum width is the larger of the drawn width and the toolkit's best width:
                // a best width of 80 for the x field gives 100, one of 120 gives 120.
                EXPECT_EQ(narrow.GetMinSize().GetWidth(),
                          std::max(each.width, narrow.GetBestSize().GetWidth()));
                EXPECT_GE(narrow.GetSize().GetWidth(), narrow.GetBestSize().GetWidth()) << each.id;
            }

            // Picking the radio already chosen and moving the dialog, then Cancel: neither may
            // reach the store.
            pick(shown, mainpage::id_specify);
            shown.Move(200, 150);
        },
        wxID_CANCEL);
    // Filling the fields from the store at opening sends no move to the main window.
    EXPECT_EQ(frame->GetRect(), main_before) << "filling the fields moves nothing";
    // The keys the opening's reads wrote with their defaults, kept though the dialog was
    // cancelled; the dialog's position is still 10, 10, not the 200, 150 it was moved to.
    const struct {
        const char* path;
        const char* name;
        const char* value;
    } written[] = {
        {"/windows/main/", "rememberorspecify", "1"},
        {"/windows/main/", "posX", "10"},
        {"/windows/main/", "posY", "10"},
        {"/windows/main/", "sizeX", "1024"},
        {"/windows/main/", "sizeY", "512"},
        {"/windows/out/", "posX", "10"},
        {"/windows/out/", "relativetomain", "center"},
        {"/windows/misc/", "fadersensivity", "50"},
        {"/windows/misc/", "defaulttarget", "---"},
        {"/windows/deruzuzu/", "numwin", "4"},
        {"/windows/sdi/", "open_on_start", "0"},
        {"/windows/sdi/", "safe_area", "0"},
        {"/windows/sdi/", "dataformat", "0"},
        {"/windows/sdi/", "signal_format", "0"},
        {"/windows/sdi/", "sync_source", "0"},
        {"/windows/sdi/", "sync_type", "0"},
        {"/windows/vioso/", "open_on_start", "0"},
        {"/windows/vioso/", "spl_filename", ""},
        {"/dialogWindows/", "posx", "10"},
        {"/dialogWindows/", "posy", "10"},
    };
    for (const auto& each : written)
        EXPECT_EQ(stored(each.path, each.name), each.value) << each.path << each.name;
}

// Opening and cancelling must not make the wheel ten times faster: a notch
// still moves its target by 50 thousandths.
TEST_F(windowsettings_test, AfterACancelledDialogAWheelNotchStillMovesItsTargetByFiveHundredths) {
    // The wheel's target is named, so the slider registered below takes the wheel.
    set_text("/windows/misc/", "defaulttarget", "/zvt/windowswheel");
    open([](windows_dialog&) {}, wxID_CANCEL);
    // Cancel leaves the sensitivity at 50.
    EXPECT_EQ(number("/windows/misc/", "fadersensivity"), 50);

    // A registry holding one slider under the target's name, at 0.5.
    global_widgetreg = new zvt_widgetreg;
    auto* fader = new zvt_slider;
    fader->set_name("/zvt/windowswheel");
    fader->set_value(0.5f);
    auto* canvas = new zvtGLCanvas(frame, wxID_ANY, wxDefaultPosition, wxSize(64, 64), 0, "windowsCanvas",
                                   zvtGLCanvas::pixel_format());
    wxMouseEvent notch(wxEVT_MOUSEWHEEL);
    // One notch: a rotation of one whole delta.
    notch.m_wheelRotation = 120;
    notch.m_wheelDelta = 120;
    canvas->GetEventHandler()->ProcessEvent(notch);
    // A sensitivity of 50 moves the target by 50 thousandths a notch: 0.5 becomes 0.55.
    EXPECT_NEAR(fader->get_value(), 0.55f, 1e-6);
    delete fader;
    // The registry is deleted and the global set to null, so later tests find no registry.
    delete global_widgetreg;
    global_widgetreg = nullptr;
    canvas->Destroy();
}

TEST_F(windowsettings_test, OkWithEveryValueInRangeStoresThemUnchangedAndAsksNothing) {
    const char* const windows = "/windows/";
    {
        Singleton<zvt_config>::scoped store;
        const struct {
            const char* path;
            const char* name;
            const char* value;
        } values[] = {
            {"/windows/main/", "rememberorspecify", "0"},
            {"/windows/main/", "posX", "33"},
            {"/windows/main/", "posY", "44"},
            {"/windows/main/", "sizeX", "900"},
            {"/windows/main/", "sizeY", "700"},
            {"/windows/out/", "showoutwin", "0"},
            {"/windows/out/", "removedecoration", "1"},
            {"/windows/out/", "specifyorfullscreen", "1"},
            {"/windows/out/", "posX", "-5"},
            {"/windows/out/", "posY", "1200"},
            {"/windows/out/", "sizeX", "0"},
            {"/windows/out/", "sizeY", "4096"},
            {"/windows/out/", "relativetomain", "bottom"},
            {"/windows/out/", "showoutwincursor", "0"},
            {"/windows/defaultset/", "type", "2"},
            {"/windows/defaultset/", "defaultsetpath", "/shows/a set.zvs"},
            {"/windows/misc/", "fadersensivity", "1000"},
            {"/windows/misc/", "defaulttarget", "/zvt/render/opacity"},
            {"/windows/misc/", "defaultclip", "/clips/one.mov"},
            {"/windows/misc/", "defaultshowfile", "/shows/evening.zvtshowfile"},
            {"/windows/misc/", "showsplash", "0"},
            {"/windows/misc/", "raiseoutwin", "1"},
            {"/windows/misc/", "forceaspect", "0"},
            {"/windows/misc/", "layer_affect_preload", "1"},
            {"/windows/misc/", "crossfadeonstart", "0"},
            {"/windows/misc/", "tooltips", "1"},
            {"/windows/misc/", "scalemode", "2"},
            {"/windows/misc/", "repeatmode", "3"},
            {"/windows/misc/", "layer_default_fadein", "100000"},
            {"/windows/deruzuzu/", "numwin", "2"},
            {"/windows/deruzuzu/", "stretch", "1"},
            {"/windows/deruzuzu/", "resolution", "0"},
            {"/windows/deruzuzu/", "performance", "2"},
            {"/windows/sdi/", "open_on_start", "1"},
            {"/windows/sdi/", "safe_area", "2"},
            {"/windows/sdi/", "dataformat", "14"},
            {"/windows/sdi/", "signal_format", "28"},
            {"/windows/sdi/", "sync_source", "1"},
            {"/windows/sdi/", "sync_type", "2"},
            {"/windows/vioso/", "open_on_start", "1"},
            {"/windows/vioso/", "spl_filename", "/calib/wall.spl"},
        };
        // Each key is given a value the controls can show.
        for (const auto& each : values)
            store->set_string(each.path, each.name, each.value);
    }
    const std::string before = section_text(windows);
    open(
        [](windows_dialog& shown) {
            // rememberorspecify 0 picks Remember, which disables the position fields.
            EXPECT_TRUE(control<wxRadioButton>(shown, mainpage::id_remember).GetValue());
            EXPECT_FALSE(enabled(shown, mainpage::id_x));
            // specifyorfullscreen 1 picks full screen; the stored bottom is marked in the labels.
            EXPECT_TRUE(control<wxRadioButton>(shown, outputpage::id_fullscreen).GetValue());
            EXPECT_EQ(placement_labels(shown),
                      (std::vector<wxString>{"Top", "Left", "Center", "Right", "[Bottom]"}));
            // defaultset type 2 enables the set path field.
            EXPECT_TRUE(enabled(shown, miscpage::id_set_path));
            EXPECT_FALSE(control<wxCheckBox>(shown, miscpage::id_aspect).GetValue());
            // signal_format 28 picks the last of the 29 formats.
            EXPECT_EQ(control<wxChoice>(shown, sdipage::id_signal_format).GetSelection(), 28);
        },
        wxID_OK);
    // OK writes back the very section it read, character for character.
    EXPECT_EQ(section_text(windows), before);
    EXPECT_TRUE(answers.messages.empty());
}

// A value a control cannot show (beyond a range, an index or keyword the
// dialog lacks) stays through OK with the control untouched, and asks for no
// restart; an unreadable number reads, and is written, as the default.
TEST_F(windowsettings_test, ValuesTheControlsCannotShowAreKeptByOk) {
    const struct {
        const char* path;
        const char* name;
        const char* value;
        const char* after_ok;
    } cases[] = {
        {"/windows/deruzuzu/", "numwin", "7", "7"},
        {"/windows/deruzuzu/", "stretch", "9", "9"},
        {"/windows/deruzuzu/", "resolution", "5", "5"},
        {"/windows/deruzuzu/", "performance", "-3", "-3"},
        {"/windows/out/", "relativetomain", "middle", "middle"},
        {"/windows/out/", "relativetomain", "Top", "Top"},
        {"/windows/sdi/", "signal_format", "3", "3"},
        {"/windows/sdi/", "safe_area", "40", "40"},
        {"/windows/main/", "posX", "20000", "20000"},
        {"/windows/main/", "sizeY", "3", "3"},
        {"/windows/main/", "posY", "abc", "10"},
        {"/windows/out/", "posX", "-5000", "-5000"},
        {"/windows/out/", "sizeX", "5000", "5000"},
        // The store reads an integer's leading digits.
        {"/windows/out/", "sizeY", "1e40", "1e40"},
        {"/windows/out/", "sizeY", "x1", "240"},
        {"/windows/misc/", "fadersensivity", "0", "0"},
        {"/windows/misc/", "fadersensivity", "nan", "50"},
        {"/windows/misc/", "tooltips", "-1", "-1"},
        {"/windows/misc/", "layer_default_fadein", "200000", "200000"},
        {"/windows/misc/", "showsplash", "7", "7"},
    };
    // Each case stores one key, runs the dialog to OK and checks the key, with no message asked.
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.name) + " " + each.value);
        set_text(each.path, each.name, each.value);
        answers.messages.clear();
        open([](windows_dialog&) {}, wxID_OK);
        // A value the store reads as a number is kept as stored; one it cannot read ("abc", "x1",
        // "nan") is written back as the default.
        EXPECT_EQ(stored(each.path, each.name), each.after_ok);
        EXPECT_TRUE(answers.messages.empty());
        Singleton<zvt_config>::scoped store;
        // The whole section goes, so the next case starts from the defaults and its one key only.
        store->remove_element("/windows/");
    }
}

TEST_F(windowsettings_test, AChangedWindowCountAsksForARestartOnceAndTheSdiPageIsNeverStored) {
    // A value for the SDI page stored before the run.
    set_text("/windows/sdi/", "sync_type", "1");
    open(
        [](windows_dialog& shown) {
            // The window count changes from 4 to 2, and the SDI sync type is changed too.
            choose(shown, multipage::id_windows, 2);
            choose(shown, sdipage::id_sync_type, 2);
            // The box is checked without an event.
            control<wxCheckBox>(shown, sdipage::id_enable).SetValue(true);
        },
        wxID_OK);
    EXPECT_EQ(number("/windows/deruzuzu/", "numwin"), 2);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].message,
              "DERuzuzu output window count changed: please restart application");
    EXPECT_EQ(answers.messages[0].caption, "");
    // The SDI keys stay as stored before the run, whatever the page showed at OK.
    EXPECT_EQ(stored("/windows/sdi/", "sync_type"), "1");
    EXPECT_EQ(stored("/windows/sdi/", "open_on_start"), "0");
    // The count already stored is the one shown, so the next OK asks nothing.
    open([](windows_dialog&) {}, wxID_OK);
    EXPECT_EQ(answers.messages.size(), 1u) << "no change, no question";
}

TEST_F(windowsettings_test, TheKeysAStartWroteAreShownAndKeptByOk) {
    const struct {
        const char* name;
        const char* value;
        int id;
    } start[] = {{"posX", "22", mainpage::id_x},
                 {"posY", "22", mainpage::id_y},
                 {"sizeX", "1024", mainpage::id_width},
                 {"sizeY", "650", mainpage::id_height}};
    for (const auto& each : start)
        set_text("/windows/main/", each.name, each.value);
    open(
        [&](windows_dialog& shown) {
            // Each stored value shows in its field.
            for (const auto& each : start)
                EXPECT_EQ(std::to_string(spin_value(shown, each.id)), each.value) << each.name;
        },
        wxID_OK);
    for (const auto& each : start)
        EXPECT_EQ(stored("/windows/main/", each.name), each.value) << each.name;
}

TEST_F(windowsettings_test, FullscreenEnablesThePlacementButtonsAndOkStoresTheChoiceAndTheLastButtonPressed) {
    open(
        [](windows_dialog& shown) {
            // Full screen disables the size and position fields and enables Apply and every
            // placement button.
            pick(shown, outputpage::id_fullscreen);
            for (int id : {outputpage::id_x, outputpage::id_y, outputpage::id_width, outputpage::id_height})
                EXPECT_FALSE(enabled(shown, id)) << id;
            EXPECT_TRUE(enabled(shown, outputpage::id_apply));
            for (const auto& each : outputpage::placements())
                EXPECT_TRUE(enabled(shown, each.id)) << each.label;
            for (wxWindow* child : control<wxWindow>(shown, outputpage::id_top).GetParent()->GetChildren()) {
                // The placement grid's children without a label are its fillers, disabled.
                if (child->GetLabel().empty()) {
                    EXPECT_FALSE(child->IsEnabled()) << "a filler";
                }
            }
            // Two placements pressed: the last one is stored, and only it is bracketed.
            press(shown, outputpage::id_left);
            press(shown, outputpage::id_right);
            EXPECT_EQ(placement_labels(shown),
                      (std::vector<wxString>{"Top", "Left", "Center", "[Right]", "Bottom"}));
            EXPECT_EQ(shown.get_placement(), "right");
            // The dialog's position at OK is stored and used at the next opening.
            shown.Move(120, 90);
        },
        wxID_OK);
    EXPECT_EQ(number("/windows/out/", "specifyorfullscreen"), 1);
    EXPECT_EQ(stored("/windows/out/", "relativetomain"), "right");
    EXPECT_EQ(number("/dialogWindows/", "posx"), 120);
    EXPECT_EQ(number("/dialogWindows/", "posy"), 90);
    open(
        [](windows_dialog& shown) {
            EXPECT_EQ(shown.GetPosition(), wxPoint(120, 90));
            EXPECT_TRUE(control<wxRadioButton>(shown, outputpage::id_fullscreen).GetValue());
            EXPECT_FALSE(control<wxRadioButton>(shown, outputpage::id_size_and_position).GetValue());
            EXPECT_EQ(label(shown, outputpage::id_right), "[Right]");
            // Back to size and position: the size fields enable and the placement buttons disable.
            pick(shown, outputpage::id_size_and_position);
            EXPECT_TRUE(enabled(shown, outputpage::id_width));
            EXPECT_FALSE(enabled(shown, outputpage::id_right));
            EXPECT_FALSE(control<wxRadioButton>(shown, outputpage::id_fullscreen).GetValue());
        },
        wxID_OK);
    EXPECT_EQ(number("/windows/out/", "specifyorfullscreen"), 0);
    // The placement stays stored when full screen is left.
    EXPECT_EQ(stored("/windows/out/", "relativetomain"), "right");
}

TEST_F(windowsettings_test, TheMainFieldsAndDoMoveTheWindowsAtOnceAndCancelLeavesThemThere) {
    // The frame starts at 300, 200; the dialog's fields move it.
    frame->Move(300, 200);
    open(
        [this](windows_dialog& shown) {
            // A changed output field alone does not move the output window; Apply does.
            spin(shown, outputpage::id_x, 400);
            EXPECT_EQ(output->GetPosition(), wxPoint(700, 100)) << "the output fields alone move nothing";
            // Remember disables the main fields; picking Specify enables them again.
            pick(shown, mainpage::id_remember);
            EXPECT_FALSE(enabled(shown, mainpage::id_x));
            pick(shown, mainpage::id_specify);
            EXPECT_TRUE(enabled(shown, mainpage::id_x));
            spin(shown, mainpage::id_x, 200);
            // x 200 with the y of 10 filled from the store moves the frame to 200, 10 at once.
            EXPECT_EQ(frame->GetPosition(), wxPoint(200, 10));
            spin(shown, mainpage::id_width, 700);
            // The width 700 with the filled height 512.
            EXPECT_EQ(frame->GetRect(), wxRect(200, 10, 700, 512));

            spin(shown, outputpage::id_x, 50);
            spin(shown, outputpage::id_y, 60);
            spin(shown, outputpage::id_width, 320);
            spin(shown, outputpage::id_height, 240);
            // Apply moves the output window and gives it that client size.
            press(shown, outputpage::id_apply);
            EXPECT_EQ(output->GetPosition(), wxPoint(50, 60));
            EXPECT_EQ(output->GetClientSize(), wxSize(320, 240));
            // A coordinate of -1 keeps that coordinate: only y moves, to 80.
            spin(shown, outputpage::id_x, -1);
            spin(shown, outputpage::id_y, 80);
            press(shown, outputpage::id_apply);
            EXPECT_EQ(output->GetPosition(), wxPoint(50, 80)) << "-1 keeps the coordinate";
        },
        wxID_CANCEL);
    // Cancel leaves both windows where the fields moved them, and the store keeps its values.
    EXPECT_EQ(frame->GetRect(), wxRect(200, 10, 700, 512));
    EXPECT_EQ(output->GetPosition(), wxPoint(50, 80));
    EXPECT_EQ(number("/windows/main/", "posX"), 10);
    EXPECT_EQ(number("/windows/main/", "sizeX"), 1024);
    EXPECT_EQ(number("/windows/out/", "posX"), 10);
}

// The toolkit makes no window of no width or height, and one of a few pixels
// shows the operator nothing; the next start would open the window so.
TEST_F(windowsettings_test, DoRefusesAnOutputSizeThatShowsNoPictureWithAMessage) {
    const wxRect before = output->GetRect();
    // Any side below 64 is refused: 0 on either or both sides, 63 by 240 and 320 by 63.
    const wxSize refused[] = {{0, 0}, {0, 240}, {320, 0}, {63, 240}, {320, 63}};
    open(
        [&](windows_dialog& shown) {
            for (const wxSize& size : refused) {
                SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
                spin(shown, outputpage::id_width, size.x);
                spin(shown, outputpage::id_height, size.y);
                // Each Apply with a refused size gives one message, parented to the dialog, and
                // leaves the output window as it was.
                answers.messages.clear();
                press(shown, outputpage::id_apply);
                EXPECT_EQ(output->GetRect(), before);
                ASSERT_EQ(answers.messages.size(), 1u);
                EXPECT_EQ(answers.messages[0].message,
                          wxString::Format("An output window of %d x %d shows no picture. Please give it a "
                                           "width and a height of at least 64.",
                                           size.x, size.y));
                EXPECT_EQ(answers.messages[0].parent, &shown);
            }
            answers.messages.clear();
            spin(shown, outputpage::id_x, 40);
            // 64 by 64 is the smallest size accepted, with no message.
            spin(shown, outputpage::id_width, 64);
            spin(shown, outputpage::id_height, 64);
            press(shown, outputpage::id_apply);
            EXPECT_EQ(output->GetClientSize(), wxSize(64, 64));
            EXPECT_TRUE(answers.messages.empty());
        },
        wxID_CANCEL);
}

// Run modally, as the menu runs it: Ok with a size that shows no picture
// leaves the dialog open on the page to mend it; full screen, with the size
// fields disabled, lets it end.
TEST_F(windowsettings_test, OkRefusesAnOutputSizeThatShowsNoPictureUntilItIsMended) {
    // Sizes of 0 stored, so the dialog opens with a size that shows no picture.
    set_text("/windows/out/", "sizeX", "0");
    set_text("/windows/out/", "sizeY", "0");
    answers.dialog_answers.push_back([&](wxDialog& shown) {
        // Queued to run inside the modal loop, where pressing OK can end it.
        shown.CallAfter([&] {
            auto& pages = control<wxNotebook>(shown, windows_dialog::id_notebook);
            // The Misc page is shown when OK is pressed.
            pages.SetSelection(2);
            press(shown, wxID_OK);
            EXPECT_TRUE(shown.IsModal()) << "refused";
            // The refusal shows the Output Window page, where the size is set.
            EXPECT_EQ(pages.GetSelection(), 1) << "the Output Window page";
            EXPECT_EQ(answers.messages.size(), 1u);
            spin(shown, outputpage::id_width, 400);
            // With 400 by 300 the second OK ends the dialog and stores them.
            spin(shown, outputpage::id_height, 300);
            press(shown, wxID_OK);
        });
        return shown.ShowModal();
    });
    wxCommandEvent chosen(wxEVT_MENU, zvtFrame::id_window_settings);
    frame->ProcessWindowEvent(chosen);
    ASSERT_TRUE(answers.dialog_answers.empty());
    // Only the refusal asked; the mended OK asks nothing more.
    EXPECT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(stored("/windows/out/", "sizeX"), "400");
    EXPECT_EQ(stored("/windows/out/", "sizeY"), "300");

    set_text("/windows/out/", "sizeX", "0");
    answers.dialog_answers.push_back([](wxDialog& shown) {
        shown.CallAfter([&shown] {
            // With full screen the size fields are disabled, so OK ends without a message though
            // sizeX is 0.
            pick(shown, outputpage::id_fullscreen);
            press(shown, wxID_OK);
        });
        return shown.ShowModal();
    });
    frame->ProcessWindowEvent(chosen);
    EXPECT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(number("/windows/out/", "specifyorfullscreen"), 1);
}

TEST_F(windowsettings_test, WithoutWindowsTheLiveFieldsDoNothing) {
    // With no windows the main fields and Apply have nothing to move.
    application.main = nullptr;
    application.output = nullptr;
    open(
        [](windows_dialog& shown) {
            spin(shown, mainpage::id_x, 200);
            press(shown, outputpage::id_apply);
        },
        wxID_OK);
    // OK still stores the value typed.
    EXPECT_EQ(number("/windows/main/", "posX"), 200);
}

TEST_F(windowsettings_test, TheMiscPageListsTheExamplesFollowsTheSetChoiceAndChoosesFiles) {
    set_text("/windows/defaultset/", "defaultsetpath", "/shows/kept.zvs");
    // The file choosers are answered in this order: the first two showfile presses, then the clip,
    // then the set.
    answers.choose("/shows/start.zvtshowfile");
    answers.cancel_file();
    answers.choose("/clips/dragged.mov");
    answers.choose("/shows/chosen.zvs");
    open(
        [](windows_dialog& shown) {
            auto& targets = control<wxComboBox>(shown, miscpage::id_wheel_target);
            // The target list of 85 addresses begins with /zvt/set, and the 69th and 71st are the
            // same address.
            ASSERT_EQ(targets.GetCount(), 85u);
            EXPECT_EQ(targets.GetString(0), "/zvt/set");
            EXPECT_EQ(targets.GetString(68), "/zvt/track/active/layer/active/clip/speed");
            EXPECT_EQ(targets.GetString(70), targets.GetString(68));
            // The stored "---" is not in the list, so nothing is selected.
            EXPECT_EQ(targets.GetSelection(), wxNOT_FOUND);
            // An address typed into the box, not chosen from the list, is stored by OK.
            targets.SetValue("/zvt/typed/address");

            auto& set_path = control<wxTextCtrl>(shown, miscpage::id_set_path);
            EXPECT_FALSE(set_path.IsEnabled()) << "\"Last Set\" by default";
            EXPECT_FALSE(enabled(shown, miscpage::id_browse_set));
            // A specific set enables the path field and its browse button and shows the stored
            // path.
            choose(shown, miscpage::id_startup_set, miscpage::open_specific_set);
            EXPECT_TRUE(set_path.IsEnabled());
            EXPECT_TRUE(enabled(shown, miscpage::id_browse_set));
            EXPECT_EQ(set_path.GetValue(), "/shows/kept.zvs");
            // Opening nothing disables the path again but keeps its text.
            choose(shown, miscpage::id_startup_set, miscpage::open_nothing);
            EXPECT_FALSE(set_path.IsEnabled());
            EXPECT_EQ(set_path.GetValue(), "/shows/kept.zvs");
            EXPECT_FALSE(enabled(shown, miscpage::id_aspect));

            press(shown, miscpage::id_browse_showfile);
            // The second showfile chooser is cancelled, so the field keeps the first one's file.
            press(shown, miscpage::id_browse_showfile);
            press(shown, miscpage::id_browse_clip);
            choose(shown, miscpage::id_startup_set, miscpage::open_specific_set);
            // Browsing for a set works once a specific set is chosen again.
            press(shown, miscpage::id_browse_set);
            EXPECT_EQ(control<wxTextCtrl>(shown, miscpage::id_showfile).GetValue(),
                      "/shows/start.zvtshowfile")
                << "a cancelled chooser keeps the field";
        },
        wxID_OK);
    // Four choosers were shown, each with its title and proposed file, the wildcard "*" and no
    // folder.
    ASSERT_EQ(answers.files.size(), 4u);
    const struct {
        const char* title;
        const char* proposed;
    } asked[] = {{"Startup Showfile", "*.zvtshowfile"},
                 {"Startup Showfile", "*.zvtshowfile"},
                 {"Default Clip", "*.*"},
                 {"Default Set", "*.zvs"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(answers.files[i].message, asked[i].title);
        EXPECT_EQ(answers.files[i].default_file, asked[i].proposed);
        EXPECT_EQ(answers.files[i].wildcard, "*");
        EXPECT_EQ(answers.files[i].default_dir, "");
    }
    EXPECT_EQ(stored("/windows/misc/", "defaulttarget"), "/zvt/typed/address");
    EXPECT_EQ(stored("/windows/misc/", "defaultshowfile"), "/shows/start.zvtshowfile");
    EXPECT_EQ(stored("/windows/misc/", "defaultclip"), "/clips/dragged.mov");
    EXPECT_EQ(stored("/windows/defaultset/", "defaultsetpath"), "/shows/chosen.zvs");
    // The set choice stored is 2, and its path is the file chosen.
    EXPECT_EQ(number("/windows/defaultset/", "type"), 2);
}

TEST_F(windowsettings_test, TheCorrectionFileChooserFillsThePathAndAsksForARestartTheSdiButtonsDoNothing) {
    // The first Vioso chooser is cancelled, the second answered.
    answers.cancel_file();
    answers.choose("/calibration/wall one.spl");
    open(
        [](windows_dialog& shown) {
            // The SDI buttons are pressed; nothing is asked or stored for them.
            press(shown, sdipage::id_reopen);
            press(shown, sdipage::id_state_info);
            auto& path = control<wxTextCtrl>(shown, viosopage::id_path);
            path.ChangeValue("/calibration/old.spl");
            press(shown, viosopage::id_browse);
            // A cancelled chooser keeps the path typed.
            EXPECT_EQ(path.GetValue(), "/calibration/old.spl");
            press(shown, viosopage::id_browse);
            EXPECT_EQ(path.GetValue(), "/calibration/wall one.spl");
        },
        wxID_OK);
    ASSERT_EQ(answers.files.size(), 2u);
    EXPECT_EQ(answers.files[0].message, "Load Vioso Correction File");
    EXPECT_EQ(answers.files[0].wildcard, "*.spl");
    // Only the file chosen asks for a restart.
    ASSERT_EQ(answers.messages.size(), 1u) << "only the file chosen asks";
    EXPECT_EQ(answers.messages[0].message, "New VIOSO SPL File: Please restart");
    EXPECT_EQ(answers.messages[0].caption, "New VIOSO SPL File");
    EXPECT_EQ(stored("/windows/vioso/", "spl_filename"), "/calibration/wall one.spl");
    // The file is stored while open_on_start stays 0.
    EXPECT_EQ(stored("/windows/vioso/", "open_on_start"), "0");
}

namespace {

// The preview of a dialog made as the opener makes it, drawn into a memory
// picture of the given size.
class windowspreview_test : public testing::Test {
protected:
    // The dialog is made directly, its multi-window controls set without events, and its preview
    // drawn into a picture of the given area.
    wxImage draw(int windows, int resolution, int stretch, wxSize area) {
        zvt_dialogwindows shown(nullptr, wxID_ANY, "Output Windows");
        dynamic_cast<wxRadioBox&>(*shown.FindWindow(multipage::id_windows)).SetSelection(windows);
        dynamic_cast<wxChoice&>(*shown.FindWindow(multipage::id_resolution)).SetSelection(resolution);
        dynamic_cast<wxRadioBox&>(*shown.FindWindow(multipage::id_stretch)).SetSelection(stretch);
        return draw_panel(dynamic_cast<zvt_wxPanel&>(*shown.FindWindow(multipage::id_preview)), area);
    }
    static wxImage draw_panel(const zvt_wxPanel& preview, wxSize area) {
        // A 24-bit picture; the drawing context is let go at the block's end, before the picture
        // is turned into an image.
        wxBitmap picture(area, 24);
        {
            wxMemoryDC dc(picture);
            preview.draw(dc, area);
        }
        return picture.ConvertToImage();
    }
    static bool grey(const wxImage& picture, int x, int y) {
        // 230 grey is a box's fill; the panel's ground is white.
        return picture.GetRed(x, y) == 230 && picture.GetGreen(x, y) == 230 && picture.GetBlue(x, y) == 230;
    }
    static bool white(const wxImage& picture, int x, int y) {
        return picture.GetRed(x, y) == 255 && picture.GetGreen(x, y) == 255 && picture.GetBlue(x, y) == 255;
    }
    // A dark pixel within two of the point (lines may be smoothed).
    static bool line_near(const wxImage& picture, int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int near_x = x + dx;
                const int near_y = y + dy;
                // Points off the picture are skipped, so a point on the edge, such as x = 0 or
                // 499, can be checked.
                if (near_x >= 0 && near_y >= 0 && near_x < picture.GetWidth() &&
                    near_y < picture.GetHeight() && picture.GetRed(near_x, near_y) < 128)
                    return true;
            }
        return false;
    }
    // Grey pixels from the row given down; starting at 40 leaves the caption's rows out.
    static int grey_pixels_below(const wxImage& picture, int top) {
        int count = 0;
        for (int y = top; y < picture.GetHeight(); ++y)
            for (int x = 0; x < picture.GetWidth(); ++x)
                count += grey(picture, x, y);
        return count;
    }
};

} // namespace

TEST_F(windowspreview_test, ThreeStretchedWindowsAreOneCrossOverGreyBoxesCentredOnThePanel) {
    // The caption gives the count and the resolution's name, with the note that a restart is
    // needed.
    EXPECT_EQ(
        zvt_wxPanel::caption(3, multipage::resolution_800x600),
        "Window Setup: 3 Windows, Resolution 800x600 (SVGA)    / Please note : changes take effect after "
        "application restart");
    EXPECT_EQ(
        zvt_wxPanel::caption(0, multipage::resolution_1024x768),
        "Window Setup: 0 Windows, Resolution 1024x768 (XGA)    / Please note : changes take effect after "
        "application restart");
    const wxImage stretched =
        draw(3, multipage::resolution_800x600, multipage::stretch_across, wxSize(500, 300));
    // Boxes of 80 x 60 from x = 122, 207 and 292.
    EXPECT_TRUE(grey(stretched, 130, 70));
    EXPECT_TRUE(grey(stretched, 300, 70));
    // 204 lies between the first box, ending at 202, and the second, starting at 207.
    EXPECT_TRUE(white(stretched, 204, 70)) << "the gap between boxes";
    EXPECT_TRUE(white(stretched, 250, 150)) << "below the boxes";
    // 162 is the first box's middle; stretched, a single cross spans the row and crosses in the
    // middle box, near 249.
    EXPECT_FALSE(line_near(stretched, 162, 70)) << "the one cross meets in the middle box only";
    EXPECT_TRUE(line_near(stretched, 249, 70));
    // The frame runs along both edges of the panel.
    EXPECT_TRUE(line_near(stretched, 0, 150)) << "the frame";
    EXPECT_TRUE(line_near(stretched, 499, 150));
    EXPECT_TRUE(line_near(stretched, 122, 70)) << "a box's outline";

    const wxImage repeated =
        draw(3, multipage::resolution_800x600, multipage::stretch_repeat, wxSize(500, 300));
    // Repeated, each box has its own X, crossing at its middle, 40 from its start.
    for (int middle : {162, 247, 332})
        EXPECT_TRUE(line_near(repeated, middle, 70)) << "an X in the box at " << middle - 40;
    // Off the X's lines the box is grey.
    EXPECT_TRUE(grey(repeated, 130, 50));
}

TEST_F(windowspreview_test, NoWindowsDrawNoBoxAndFourWideOnesRunOffBothEdges) {
    const wxImage none = draw(0, multipage::resolution_1024x768, multipage::stretch_across, wxSize(500, 300));
    // No window, no grey box below the caption; the frame is still drawn.
    EXPECT_EQ(grey_pixels_below(none, 40), 0);
    EXPECT_TRUE(line_near(none, 250, 0)) << "the frame";

    // A row of 420 on 300: L = -60, boxes of 100 at -60, 45, 150 and 255.
    const wxImage wide = draw(4, multipage::resolution_1024x768, multipage::stretch_across, wxSize(300, 200));
    EXPECT_TRUE(grey(wide, 5, 100));
    // 42 lies between the first box, ending at 40, and the second, starting at 45.
    EXPECT_TRUE(white(wide, 42, 100));
    EXPECT_TRUE(grey(wide, 294, 100));
}

TEST_F(windowspreview_test, APreviewOutsideTheDialogDrawsItsFrameAndCaptionOnly) {
    wxFrame holder(nullptr, wxID_ANY, "preview holder");
    // A preview made alone, not by the dialog.
    zvt_wxPanel preview(&holder, multipage::id_preview);
    const wxImage alone = draw_panel(preview, wxSize(400, 200));
    // It draws no window boxes, only its frame and its caption.
    EXPECT_EQ(grey_pixels_below(alone, 40), 0);
    EXPECT_TRUE(line_near(alone, 200, 0));
    bool caption = false;
    // A dark pixel somewhere along row 16, from 10 to 199, is taken as the caption's text.
    for (int x = 10; x < 200 && !caption; ++x)
        caption = line_near(alone, x, 16);
    EXPECT_TRUE(caption);
}
