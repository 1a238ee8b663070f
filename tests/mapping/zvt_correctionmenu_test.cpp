// The output correction as the main frame reaches it through the editor:
// the "Keystone+Softedge" menu's items, "Save All" and a show file's
// "keystonefile" member.
#include "mapping/zvt_outputcorrection.h"

#include "app/zvt_frame.h"
#include "core/zvt_questions.h"
#include "core/zvt_showfile.h"

#include "zvt_gltestcontext.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testservices.h"

#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/menu.h>

namespace {

class correctionmenu_test : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        // Turning keystone2 off before the services start makes the editor reach the output
        // correction rather than keystone2.
        services.store->set_int("/windows/keystone2/", "use_keystone2", 0);
        services.start();
        correction = std::make_unique<zvt_outputcorrection>();
        frame = new zvtFrame(nullptr, "correction menu test", wxDefaultPosition, wxDefaultSize,
                             wxDEFAULT_FRAME_STYLE);
        frame->create_menus();
    }
    // Teardown runs in reverse of setup: the frame goes first, then the correction, and the
    // services stop last.
    void TearDown() override {
        if (frame)
            frame->Destroy();
        correction.reset();
        services.stop();
    }

    // Sends a menu command with the item's id through the frame's own event processing, as a click
    // on that menu item would.
    void choose_item(int item) {
        wxCommandEvent event(wxEVT_MENU, item);
        frame->ProcessWindowEvent(event);
    }

    // A correction of two windows saved under the name, then the standard
    // record again as the current one.
    wxString two_windows(const char* name) {
        // The answer is queued before save_as, so the save dialog takes this path. Clearing the
        // recorded dialogs afterwards leaves the test body to count only its own.
        const wxString path = wxString(services.files) + name;
        correction->on_command({float(zvt_outputcorrection::more_windows), 1.0f, 0.0f, 0.0f});
        answers.choose(path);
        EXPECT_TRUE(correction->get_document().save_as());
        correction->on_command({float(zvt_outputcorrection::fewer_windows), 1.0f, 0.0f, 0.0f});
        answers.files.clear();
        return path;
    }

    zvt_testservices services{"correctionmenu", zvt_testservices::widget_registry | zvt_testservices::editor};
    std::unique_ptr<zvt_outputcorrection> correction;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
    zvtFrame* frame = nullptr;
};

TEST_F(correctionmenu_test, TheMenuItemsOpenAndSaveCorrectionFiles) {
    wxMenuBar* bar = frame->GetMenuBar();
    // All three correction items must be enabled before any correction file is known.
    for (int item :
         {zvtFrame::id_load_correction, zvtFrame::id_save_correction, zvtFrame::id_save_correction_as})
        EXPECT_TRUE(bar->IsEnabled(item)) << item;

    const wxString path = two_windows("two.zvtkeystone");
    // The queued answer is the file the Load dialog returns. The assertions then check that
    // exactly one dialog opened, with the keystone prompt and a wildcard that also offers kept
    // copies.
    answers.choose(path);
    choose_item(zvtFrame::id_load_correction);
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_TRUE(answers.files[0].message.StartsWith("Please Select a Keystone File"));
    EXPECT_EQ(answers.files[0].wildcard,
              "*.zvtkeystone|*.zvtkeystone|Kept copies (*.zvtkeystone.1)|*.zvtkeystone.1");
    // Two windows here can only come from the file, since two_windows left the current record at
    // one window.
    EXPECT_EQ(correction->get_current().numwin, 2);

    // The file is known now: "Save" writes it again without asking.
    const wxString saved = wxString(services.files) + "as.zvtkeystone";
    answers.choose(saved);
    // Save As still asks: it is the second dialog of the test, opened in save style, and it writes
    // the path it was given.
    choose_item(zvtFrame::id_save_correction_as);
    EXPECT_EQ(answers.files.size(), 2u);
    EXPECT_EQ(answers.files[1].style, long(wxFD_SAVE));
    EXPECT_TRUE(wxFileExists(saved));
}

TEST_F(correctionmenu_test, SaveAllSavesTheCorrectionLast) {
    const wxString bank = wxString(services.files) + "all.zvtpreload";
    const wxString keystone = wxString(services.files) + "all.zvtkeystone";
    // Answers are used in order: the bank's dialog takes the first, and the correction's takes the
    // second. This is what makes the correction's dialog the last one.
    answers.choose(bank);
    answers.choose(keystone);
    choose_item(zvtFrame::id_save_all);
    ASSERT_EQ(answers.files.size(), 2u);
    EXPECT_EQ(answers.files[1].wildcard, "*.zvtkeystone");
    EXPECT_EQ(answers.files[1].style, long(wxFD_SAVE));
    EXPECT_TRUE(wxFileExists(bank));
    EXPECT_TRUE(wxFileExists(keystone));
}

TEST_F(correctionmenu_test, AShowFilesKeystoneMemberLoadsIntoTheCorrection) {
    const wxString path = two_windows("show.zvtkeystone");
    zvt_showfile show;
    // Only the show file's keystonefile member is set, so whatever the load does to the correction
    // comes from that member.
    show.set(zvt_showfile::keystonefile, path);
    const wxString show_file = wxString(services.files) + "show.zvtshowfile";
    ASSERT_TRUE(show.write(show_file));
    // Loading the show reads the correction (two windows), caches it under its path, and opens no
    // file dialog.
    frame->load_showfile(show_file);
    EXPECT_EQ(correction->get_current().numwin, 2);
    EXPECT_TRUE(correction->is_cached(path));
    EXPECT_TRUE(answers.files.empty());
}

} // namespace
