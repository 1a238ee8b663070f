// Every dialog shows all of its controls at the size it opens in: each is
// opened as the program opens it (the settings commands through the main
// frame's menu), shown, and every page is looked at for controls cut off by
// the dialog's edge or squeezed below the room GTK needs to draw them.
#include "app/zvt_frame.h"
#include "control/zvt_jsconsole.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "dialogs/zvt_dialog_downloading.h"
#include "dialogs/zvt_preloadbuttondialog.h"
#include "dialogs/zvt_shadersettings.h"
#include "dialogs/zvt_widgetdialog.h"

#include "zvt_dialogfit.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test gets a fresh main frame with its menus. The frame is created after the member store is
// held and the answerer installed.
class dialogfit_test : public testing::Test {
protected:
    void SetUp() override {
        {
            // The inner scope writes the setting and lets go of its own handle before the frame is
            // created. The `held` member keeps the store alive throughout.
            Singleton<zvt_config>::scoped store;
            store->set_bool("/audiomanager/out/", "open_audio", false);
        }
        frame =
            new zvtFrame(nullptr, "dialog fit test", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE);
        // The settings commands are reached through menu events, so the frame's menus must exist
        // before any test sends one.
        frame->create_menus();
    }
    // A top-level wx window is destroyed with `Destroy` instead of `delete`.
    void TearDown() override { frame->Destroy(); }

    // What the dialog the command opens does not show; it is cancelled.
    std::vector<std::string> faults_of(const std::function<void()>& command) {
        std::vector<std::string> faults;
        answers.dialog_answers.push_back([&faults](wxDialog& shown) {
            // Runs while the dialog is shown modally, so the controls are checked at the size it
            // opened in.
            faults = zvt_cut_off_controls(shown);
            return int(wxID_CANCEL);
        });
        command();
        // The answer is used up only if a dialog was shown. If one is left over, the command never
        // opened a dialog.
        EXPECT_TRUE(answers.dialog_answers.empty()) << "the command showed no dialog";
        answers.dialog_answers.clear();
        // Clears any leftover answers, so one command's unused answers cannot be taken by the
        // next.
        answers.message_answers.clear();
        return faults;
    }
    std::function<void()> menu(int command) {
        return [this, command] {
            // Sent to the frame as if the operator chose the menu item.
            wxCommandEvent chosen(wxEVT_MENU, command);
            frame->ProcessWindowEvent(chosen);
        };
    }

    zvt_tempresources resources{"dialogfit"};
    Singleton<zvt_config>::scoped held;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    zvtFrame* frame = nullptr;
};

} // namespace

TEST_F(dialogfit_test, EverySettingsDialogShowsAllOfEveryPage) {
    const std::string effects = zvt_testenv::make_temp_dir("dialogfit_effects");
    // Gives the shader settings' effects folder one file to find.
    zvt_testenv::write_file(effects + "/0-No-Effect.fxpack", "");
    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"Input and Output", menu(zvtFrame::id_io_settings)},
        {"Media", menu(zvtFrame::id_media_settings)},
        {"Windows", menu(zvtFrame::id_window_settings)},
        {"Stability", menu(zvtFrame::id_stability_settings)},
        {"Filecache", menu(zvtFrame::id_filecache_settings)},
        {"About", menu(zvtFrame::id_about)},
        {"Shaders", [&] { zvt_shadersettings::edit(frame, effects, {}); }},
    };
    for (const auto& each : commands) {
        EXPECT_EQ(faults_of(each.command), std::vector<std::string>()) << each.name;
    }
}

TEST_F(dialogfit_test, TheSmallDialogsShowAllOfThemselves) {
    const struct {
        const char* name;
        std::function<wxDialog*()> make;
    } dialogs[] = {
        {"Javascript Console", [] { return new zvt_jsconsole(nullptr, wxID_ANY, ""); }},
        {"Updating shaders", [] { return new zvt_dialog_downloading(nullptr, wxID_ANY, "", "127.0.0.1:1"); }},
        {"Programming Trigger Events", [] { return new zvt_preloadbuttondialog(nullptr, wxID_ANY, ""); }},
        {"Widget Settings", [] { return new zvt_widgetdialog(nullptr, wxID_ANY, ""); }},
    };
    for (const auto& each : dialogs) {
        // These dialogs are built directly and checked without being shown modally, then
        // destroyed.
        wxDialog* dialog = each.make();
        EXPECT_EQ(zvt_cut_off_controls(*dialog), std::vector<std::string>()) << each.name;
        dialog->Destroy();
    }
}
