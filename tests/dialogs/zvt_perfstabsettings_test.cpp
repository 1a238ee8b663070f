// The stability and performance settings as the Settings menu opens them:
// what the dialog shows, what its own memory handlers write while it is open
// (kept after Cancel), and what OK stores, worked through toolkit events sent
// to the dialog's controls.
#include "dialogs/zvt_perfstabsettings.h"

#include "app/zvt_frame.h"
#include "app/zvt_timer.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialogperfstab.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using perfstab_dialog = zvt_dialogperfstab;

// Each test gets a fresh frame and scratch resources, opens the dialog only through the Settings
// menu with a scripted answer standing in for the user, and reads the store back one value at a
// time.
class perfstabsettings_test : public testing::Test {
protected:
    void SetUp() override {
        frame =
            new zvtFrame(nullptr, "stability test", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE);
        frame->create_menus();
    }
    // Destroy rather than delete, the wx way to remove a top-level window; SetUp builds a new
    // frame for each test.
    void TearDown() override { frame->Destroy(); }

    // Chooses the Settings menu's item; the dialog is worked, then ends with
    // the id.
    void open(std::function<void(perfstab_dialog&)> work, int ended) {
        // Queued before the menu event: the shown dialog is handed to this lambda, so work runs
        // while it is open; the reference cast throws std::bad_cast if another kind of dialog
        // appears.
        answers.dialog_answers.push_back([work, ended](wxDialog& shown) {
            work(dynamic_cast<perfstab_dialog&>(shown));
            return ended;
        });
        wxCommandEvent chosen(wxEVT_MENU, zvtFrame::id_stability_settings);
        frame->ProcessWindowEvent(chosen);
        // Only a shown dialog consumes the answer, so one still queued means the menu item opened
        // nothing.
        EXPECT_TRUE(answers.dialog_answers.empty()) << "the dialog was not shown";
    }

    template <class T> static T& control(perfstab_dialog& shown, int id) {
        // The cast to a reference throws std::bad_cast when the window with that id is a different
        // kind of control, so a wrong id fails loudly instead of reading another control.
        return dynamic_cast<T&>(*shown.FindWindow(id));
    }
    static void click(perfstab_dialog& shown, int id) {
        auto& box = control<wxCheckBox>(shown, id);
        // SetValue alone sends no event, so the click is sent by hand with the new state as its
        // int; each call toggles the box, so two calls restore it.
        box.SetValue(!box.GetValue());
        wxCommandEvent clicked(wxEVT_CHECKBOX, id);
        clicked.SetEventObject(&box);
        clicked.SetInt(box.GetValue());
        box.ProcessWindowEvent(clicked);
    }
    static void choose_scheme(perfstab_dialog& shown, int scheme) {
        auto& radio = control<wxRadioBox>(shown, perfstab_dialog::id_memory_scheme);
        // SetSelection is silent too, so the radio event is sent explicitly; the dialog's handler,
        // which writes the scheme to the store at once, runs only because of this.
        radio.SetSelection(scheme);
        wxCommandEvent chosen(wxEVT_RADIOBOX, perfstab_dialog::id_memory_scheme);
        chosen.SetEventObject(&radio);
        chosen.SetInt(scheme);
        radio.ProcessWindowEvent(chosen);
    }
    // Moves the slider, then ends the scroll.
    static void slide(perfstab_dialog& shown, int id, int value) {
        auto& bar = control<wxSlider>(shown, id);
        bar.SetValue(value);
        // Only the end-of-scroll event is sent, no thumb-track ones: the memory amount is stored
        // when a scroll ends, while the frame rate waits for OK.
        wxScrollEvent ended(wxEVT_SCROLL_CHANGED, id, value, wxHORIZONTAL);
        ended.SetEventObject(&bar);
        bar.ProcessWindowEvent(ended);
    }
    // What the amount slider shows: its unit, value and range.
    static std::string amount(perfstab_dialog& shown) {
        auto& bar = control<wxSlider>(shown, perfstab_dialog::id_memory_amount);
        // For example the fixed default reads "MegaByte 512 (0..2048)", the relative one "% of
        // Memory 75 (0..100)".
        return control<wxStaticText>(shown, perfstab_dialog::id_memory_unit).GetLabel().ToStdString() + " " +
               std::to_string(bar.GetValue()) + " (" + std::to_string(bar.GetMin()) + ".." +
               std::to_string(bar.GetMax()) + ")";
    }

    static void set_text(const char* path, const char* name, const char* value) {
        // The store is held only for this one write, so the test never keeps it open across a
        // dialog.
        Singleton<zvt_config>::scoped store;
        store->set_string(path, name, value);
    }
    static std::string text(const char* path, const char* name) {
        Singleton<zvt_config>::scoped store;
        // An absent entry reads as "(missing)", and -12345 below plays the same part for numbers,
        // so a value never written fails the comparison.
        return store->get_string(path, name, "(missing)").ToStdString();
    }
    static int number(const char* path, const char* name) {
        Singleton<zvt_config>::scoped store;
        return store->get_int(path, name, -12345);
    }

    // No store is held between the steps: each one loads config.xml afresh,
    // as the program does after a hand edit.
    zvt_tempresources resources{"perfstabsettings"};
    // Members are destroyed in reverse order, so the answerer is uninstalled before answers goes
    // away, and both after TearDown has destroyed the frame.
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    zvtFrame* frame = nullptr;
};

} // namespace

TEST_F(perfstabsettings_test, AnEmptyStoreShowsTheDefaultsAndCancelKeepsOnlyWhatTheReadsWrote) {
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(zvtFrame::id_stability_settings));
    // The executable field defaults to the running test program, and the directory field to that
    // program's folder with a trailing slash.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
    open(
        [&](perfstab_dialog& shown) {
            EXPECT_EQ(shown.GetTitle(), "Stability and Performance");
            EXPECT_EQ(shown.GetPosition(), wxPoint(10, 10));
            auto* pages = dynamic_cast<wxNotebook*>(
                control<wxWindow>(shown, perfstab_dialog::id_errors).GetGrandParent());
            ASSERT_NE(pages, nullptr);
            EXPECT_EQ(pages->GetPageText(0), "Stability");
            EXPECT_EQ(pages->GetPageText(1), "Performance");

            EXPECT_TRUE(control<wxCheckBox>(shown, perfstab_dialog::id_errors).GetValue());
            EXPECT_TRUE(control<wxCheckBox>(shown, perfstab_dialog::id_crashcallback).GetValue());
            EXPECT_FALSE(control<wxCheckBox>(shown, perfstab_dialog::id_watchdog).GetValue());
            EXPECT_FALSE(control<wxCheckBox>(shown, perfstab_dialog::id_vsync).GetValue());
            auto& executable = control<wxTextCtrl>(shown, perfstab_dialog::id_program);
            auto& directory = control<wxTextCtrl>(shown, perfstab_dialog::id_directory);
            EXPECT_EQ(executable.GetValue().ToStdString(), program.string());
            EXPECT_EQ(directory.GetValue().ToStdString(), program.parent_path().string() + "/");
            EXPECT_FALSE(executable.IsEnabled());
            EXPECT_FALSE(directory.IsEnabled());

            EXPECT_EQ(control<wxSlider>(shown, perfstab_dialog::id_framerate).GetValue(), 25);
            EXPECT_EQ(control<wxSlider>(shown, perfstab_dialog::id_liveupdate).GetValue(), 25);
            auto& resolution = control<wxChoice>(shown, perfstab_dialog::id_resolution);
            EXPECT_EQ(resolution.GetStringSelection(), "Exact Output Screen Resolution (Best)");
            EXPECT_EQ(control<wxSpinCtrl>(shown, perfstab_dialog::id_render_x).GetValue(), 800);
            EXPECT_EQ(control<wxSpinCtrl>(shown, perfstab_dialog::id_render_y).GetValue(), 600);
            // None of these can be edited here, which is why later tests can show OK keeping
            // stored values for them.
            for (int fixed :
                 {perfstab_dialog::id_resolution, perfstab_dialog::id_render_x, perfstab_dialog::id_render_y})
                EXPECT_FALSE(control<wxWindow>(shown, fixed).IsEnabled()) << fixed;

            EXPECT_EQ(control<wxRadioBox>(shown, perfstab_dialog::id_memory_scheme).GetSelection(),
                      perfstab_dialog::scheme_fixed);
            EXPECT_EQ(amount(shown), "MegaByte 512 (0..2048)");

            click(shown, perfstab_dialog::id_errors);
            slide(shown, perfstab_dialog::id_framerate, 60);
            shown.Move(200, 150);
        },
        wxID_CANCEL);
    // After Cancel the store holds only what opening wrote: scheme, fixed amount and the
    // executable's default; the rate, errors option and position keep their defaults.
    EXPECT_EQ(text("/memory/", "scheme"), "fixed");
    EXPECT_EQ(number("/memory/fixed/", "amount"), 512);
    EXPECT_EQ(number("/performance/", "framerate"), 25);
    EXPECT_EQ(number("/stability/", "verbose"), 1);
    EXPECT_EQ(text("/stability/", "executable"), program.string());
    EXPECT_EQ(number("/dialogStability/", "posx"), 10);
    EXPECT_EQ(number("/dialogStability/", "posy"), 10);
}

// Opening writes only what the reads write, a missing or unreadable amount's
// default; an amount beyond the slider shows at its nearer end and stays,
// through Cancel and through OK with the slider untouched.
TEST_F(perfstabsettings_test, OpeningShowsTheSchemeAndAnAmountWithinTheSliderAndWritesNeither) {
    // A null amount_path means no amount is stored; it is then read back under the relative path,
    // where the relative default lands.
    const struct {
        const char* scheme;
        const char* amount_path;
        const char* stored_amount;
        const char* shown;
        int amount_after;
    } cases[] = {
        // As the media cache reads it: anything but exactly "fixed" is
        // relative.
        {"Fixed", nullptr, nullptr, "% of Memory 75 (0..100)", 75},
        {"fixed", "/memory/fixed/", "4096", "MegaByte 2048 (0..2048)", 4096},
        {"fixed", "/memory/fixed/", "1000", "MegaByte 1000 (0..2048)", 1000},
        {"relative", "/memory/relative/", "150", "% of Memory 100 (0..100)", 150},
        {"relative", "/memory/relative/", "-7", "% of Memory 0 (0..100)", -7},
        {"fixed", "/memory/fixed/", "lots", "MegaByte 512 (0..2048)", 512},
    };
    // Each case runs with both Cancel and OK to show neither writes the clamped value over the
    // stored one: a stored 4096 shows as 2048 and is still 4096 afterwards.
    for (const int ended : {wxID_CANCEL, wxID_OK})
        for (const auto& each : cases) {
            SCOPED_TRACE(std::string(each.scheme) + " " + (each.stored_amount ? each.stored_amount : "none") +
                         (ended == wxID_OK ? " OK" : " Cancel"));
            set_text("/memory/", "scheme", each.scheme);
            const char* amount_path = each.amount_path ? each.amount_path : "/memory/relative/";
            if (each.stored_amount)
                set_text(amount_path, "amount", each.stored_amount);
            open([&](perfstab_dialog& shown) { EXPECT_EQ(amount(shown), each.shown); }, ended);
            EXPECT_EQ(text("/memory/", "scheme"), each.scheme);
            // Where nothing or something unreadable was stored, the default the reads wrote is
            // found: 75 under relative, 512 for "lots".
            EXPECT_EQ(number(amount_path, "amount"), each.amount_after);
            Singleton<zvt_config>::scoped store;
            // Dropping the whole memory element gives the next case a store with no scheme and no
            // amounts.
            store->remove_element("/memory/");
        }
}

// Each scheme keeps its own amount, shown when the scheme is chosen again:
// one within the slider as it is, one beyond its end at that end, and both
// stay as stored.
TEST_F(perfstabsettings_test, SwitchingSchemesShowsEachOnesRangeAndAmountAndWritesTheSchemeAtOnce) {
    // The fixed amount is once inside the slider and once beyond it, where it must show at 2048
    // yet stay 3000.
    const struct {
        const char* fixed_amount;
        const char* shown;
        int kept;
    } cases[] = {{"512", "MegaByte 512 (0..2048)", 512}, {"3000", "MegaByte 2048 (0..2048)", 3000}};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.fixed_amount);
        set_text("/memory/fixed/", "amount", each.fixed_amount);
        open(
            [&](perfstab_dialog& shown) {
                choose_scheme(shown, perfstab_dialog::scheme_relative);
                EXPECT_EQ(amount(shown), "% of Memory 75 (0..100)");
                EXPECT_EQ(text("/memory/", "scheme"), "relative");
                choose_scheme(shown, perfstab_dialog::scheme_fixed);
                EXPECT_EQ(amount(shown), each.shown);
                EXPECT_EQ(text("/memory/", "scheme"), "fixed");
                choose_scheme(shown, perfstab_dialog::scheme_relative);
                EXPECT_EQ(amount(shown), "% of Memory 75 (0..100)");
                slide(shown, perfstab_dialog::id_memory_amount, 40);
                EXPECT_EQ(number("/memory/relative/", "amount"), 40) << "stored when the scroll ends";
            },
            wxID_CANCEL);
        // Cancel undoes neither the scheme, written when chosen, nor the relative amount, written
        // at scroll end; switching never overwrites the fixed amount, even when it was shown
        // clamped.
        EXPECT_EQ(text("/memory/", "scheme"), "relative");
        EXPECT_EQ(number("/memory/relative/", "amount"), 40);
        EXPECT_EQ(number("/memory/fixed/", "amount"), each.kept);
        Singleton<zvt_config>::scoped store;
        store->remove_element("/memory/");
    }
}

TEST_F(perfstabsettings_test, OkStoresTheRelativeAmountAndLeavesTheFixedOne) {
    set_text("/memory/fixed/", "amount", "1000");
    open(
        [](perfstab_dialog& shown) {
            choose_scheme(shown, perfstab_dialog::scheme_relative);
            // Set without a scroll event, so nothing is stored until OK reads the slider and
            // writes 60 to the relative amount only.
            control<wxSlider>(shown, perfstab_dialog::id_memory_amount).SetValue(60);
        },
        wxID_OK);
    EXPECT_EQ(text("/memory/", "scheme"), "relative");
    EXPECT_EQ(number("/memory/relative/", "amount"), 60);
    EXPECT_EQ(number("/memory/fixed/", "amount"), 1000);
}

TEST_F(perfstabsettings_test, OkStoresThePlaceAndEveryOptionAndTheTimerRunsAtTheNewRate) {
    // The resolution and custom size controls cannot be edited, so the checks after OK show these
    // stored values kept through it.
    set_text("/stability/", "executable", "/opt/watch dog/run.sh");
    set_text("/performance/custom_render_resolution", "x_res", "1920");
    set_text("/performance/", "outputres", "5");
    open(
        [](perfstab_dialog& shown) {
            auto& executable = control<wxTextCtrl>(shown, perfstab_dialog::id_program);
            EXPECT_EQ(executable.GetValue(), "/opt/watch dog/run.sh");
            // Three clicks leave the watchdog on; the second shows that turning it off disables
            // the field without clearing its text.
            click(shown, perfstab_dialog::id_watchdog);
            EXPECT_TRUE(executable.IsEnabled());
            EXPECT_TRUE(control<wxTextCtrl>(shown, perfstab_dialog::id_directory).IsEnabled());
            control<wxTextCtrl>(shown, perfstab_dialog::id_directory).SetValue("/opt/watch dog/");
            click(shown, perfstab_dialog::id_watchdog);
            EXPECT_FALSE(executable.IsEnabled()) << "the text stays, disabled";
            click(shown, perfstab_dialog::id_watchdog);
            // errors and crash callback start on and vsync off, so each click flips its flag:
            // verbose 0, crashmail 0, vsync 1.
            click(shown, perfstab_dialog::id_errors);
            click(shown, perfstab_dialog::id_crashcallback);
            click(shown, perfstab_dialog::id_vsync);
            slide(shown, perfstab_dialog::id_framerate, 50);
            slide(shown, perfstab_dialog::id_liveupdate, 10);
            shown.Move(200, 150);
        },
        wxID_OK);
    EXPECT_EQ(text("/stability/", "executable"), "/opt/watch dog/run.sh");
    EXPECT_EQ(text("/stability/", "directory"), "/opt/watch dog/");
    EXPECT_EQ(number("/stability/", "watchdog"), 1);
    EXPECT_EQ(number("/stability/", "verbose"), 0);
    EXPECT_EQ(number("/stability/", "crashmail"), 0);
    EXPECT_EQ(number("/performance/", "vsync"), 1);
    EXPECT_EQ(number("/performance/", "liveupdate"), 10);
    EXPECT_EQ(number("/performance/", "outputres"), 5);
    EXPECT_EQ(number("/performance/custom_render_resolution", "x_res"), 1920);
    // The height was never stored, so after OK it reads as its default of 600 beside the stored
    // width.
    EXPECT_EQ(number("/performance/custom_render_resolution", "y_res"), 600);
    EXPECT_EQ(number("/memory/fixed/", "amount"), 512);
    EXPECT_EQ(number("/dialogStability/", "posx"), 200);
    EXPECT_EQ(number("/dialogStability/", "posy"), 150);
    // The frame timer's next tick reads the rate and waits this long.
    EXPECT_EQ(zvt_timer::interval_for(number("/performance/", "framerate")), 20);

    // Reopening shows what OK stored: the moved position, the watchdog's fields enabled again and
    // the rate of 50.
    open(
        [](perfstab_dialog& shown) {
            EXPECT_EQ(shown.GetPosition(), wxPoint(200, 150));
            EXPECT_TRUE(control<wxTextCtrl>(shown, perfstab_dialog::id_program).IsEnabled());
            EXPECT_EQ(control<wxSlider>(shown, perfstab_dialog::id_framerate).GetValue(), 50);
        },
        wxID_CANCEL);
}

// A value the control cannot show is shown at the nearer end, or as the
// choice's default (what the render size falls back to), and OK with the
// control untouched keeps it; an unreadable one reads, and is written, as the
// default.
TEST_F(perfstabsettings_test, HandEditedValuesOutsideTheControlsShowTheNearestAndOkKeepsThem) {
    // shown is a slider value, choice index or spin value, depending on the control. A stored 500
    // frame rate shows as the slider's top of 100 and stays 500; "abc" shows and is written as 25.
    const struct {
        const char* path;
        const char* name;
        const char* stored;
        int id;
        int shown;
        int after_ok;
    } cases[] = {
        {"/performance/", "framerate", "abc", perfstab_dialog::id_framerate, 25, 25},
        {"/performance/", "framerate", "500", perfstab_dialog::id_framerate, 100, 500},
        {"/performance/", "liveupdate", "0", perfstab_dialog::id_liveupdate, 1, 0},
        {"/performance/", "outputres", "9", perfstab_dialog::id_resolution, 4, 9},
        {"/performance/", "outputres", "-1", perfstab_dialog::id_resolution, 4, -1},
        {"/performance/custom_render_resolution", "x_res", "50", perfstab_dialog::id_render_x, 128, 50},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(std::string(each.name) + " " + each.stored);
        set_text(each.path, each.name, each.stored);
        open(
            [&](perfstab_dialog& shown) {
                wxWindow& shown_by = control<wxWindow>(shown, each.id);
                // The control's kind picks the getter; anything neither slider nor choice is taken
                // to be a spin control.
                if (auto* bar = dynamic_cast<wxSlider*>(&shown_by))
                    EXPECT_EQ(bar->GetValue(), each.shown);
                else if (auto* choice = dynamic_cast<wxChoice*>(&shown_by))
                    EXPECT_EQ(choice->GetSelection(), each.shown);
                else
                    EXPECT_EQ(dynamic_cast<wxSpinCtrl&>(shown_by).GetValue(), each.shown);
            },
            wxID_OK);
        EXPECT_EQ(number(each.path, each.name), each.after_ok);
    }
}
