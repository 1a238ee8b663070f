// The about dialog as its command shows it: place, size, first page, and the
// place kept only on OK.
#include "dialogs/zvt_aboutbox.h"
#include "dialogs/zvt_dialog_about.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"

#include <gtest/gtest.h>
#include <wx/display.h>
#include <wx/notebook.h>

#include <functional>
#include <limits>

namespace {

// Members are built in declaration order and torn down in reverse, so the scoped answerer is
// installed only after the scripted answerer exists and is removed before it goes away.
class aboutbox_test : public testing::Test {
protected:
    // Queues one scripted answer that casts the shown dialog to zvt_dialog_about (a reference
    // cast, so a different dialog throws std::bad_cast), runs the checks, then ends the dialog
    // with the given id; returns what zvt_aboutbox::show gives back.
    int show(std::function<void(zvt_dialog_about&)> work, int ended) {
        answers.dialog_answers.push_back([work, ended](wxDialog& shown) {
            work(dynamic_cast<zvt_dialog_about&>(shown));
            return ended;
        });
        return zvt_aboutbox::show(nullptr);
    }
    int stored(const char* name) {
        Singleton<zvt_config>::scoped store;
        // The default -12345 tells a missing key apart from any place the dialog could store.
        return store->get_int("/dialogAbout/", name, -12345);
    }
    void store_place(int x, int y) {
        Singleton<zvt_config>::scoped store;
        store->set_int("/dialogAbout/", "posx", x);
        store->set_int("/dialogAbout/", "posy", y);
    }

    zvt_tempresources resources{"aboutbox"};
    Singleton<zvt_config>::scoped held;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

} // namespace

TEST_F(aboutbox_test, OpensAtTheStoredPlaceOnHintsAndKeepsANewPlaceOnlyOnOk) {
    show(
        [](zvt_dialog_about& about) {
            EXPECT_EQ(about.GetTitle(), "About Zentravis");
            // With no stored place yet, the dialog is expected at 10,10.
            EXPECT_EQ(about.GetPosition(), wxPoint(10, 10));
            EXPECT_EQ(about.GetSize(), wxSize(900, 600));
            EXPECT_EQ(about.get_notebook().GetSelection(), 0);
            EXPECT_EQ(about.get_notebook().GetPageText(0), "Hints");
            EXPECT_EQ(about.get_notebook().GetPageText(1), "About");
            about.Move(300, 200);
        },
        wxID_CANCEL);
    // Cancel drops the move to 300,200, so the earlier place stays stored.
    EXPECT_EQ(stored("posx"), 10);
    EXPECT_EQ(stored("posy"), 10);
    show(
        [](zvt_dialog_about& about) {
            about.get_notebook().SetSelection(1);
            about.Move(300, 200);
        },
        wxID_OK);
    // OK writes the moved place back under posx and posy.
    EXPECT_EQ(stored("posx"), 300);
    EXPECT_EQ(stored("posy"), 200);
    show(
        [](zvt_dialog_about& about) {
            EXPECT_EQ(about.GetPosition(), wxPoint(300, 200));
            // The second page was chosen before OK, yet each opening starts again on the first
            // page.
            EXPECT_EQ(about.get_notebook().GetSelection(), 0);
        },
        wxID_CANCEL);
}

// A hand-edited place at the ends of int is read as a window's place, so
// its middle is worked out without running over.
TEST_F(aboutbox_test, APlaceOffEveryDisplayOpensOnScreen) {
    // One place far to the left of the screens plus both ends of int.
    for (int place : {-5000, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        store_place(place, place);
        show(
            [](zvt_dialog_about& about) {
                // The dialog's middle must fall on some display.
                EXPECT_NE(wxDisplay::GetFromPoint(about.GetPosition() + about.GetSize() / 2), wxNOT_FOUND);
            },
            wxID_OK);
        // After OK, the stored place is where the dialog was moved on screen, not the planted
        // value.
        EXPECT_NE(stored("posx"), place) << "OK stores where it stood";
    }
}

// The texts are fetched without showing the dialog.
TEST(dialog_about, TheTextsCarryTheMarksAndTheVersion) {
    const wxString hints = zvt_dialog_about::hints_text();
    EXPECT_TRUE(hints.StartsWith("Welcome to the settings area of Zentravis\n\n\n"));
    EXPECT_TRUE(hints.Contains("- Some settings need an application restart, marked (r)\n"));
    EXPECT_TRUE(hints.EndsWith("\n\n- Have fun!"));
    const wxString about = zvt_dialog_about::about_text();
    EXPECT_TRUE(about.StartsWith("\n\nYou are using Zentravis / Codename '"));
    EXPECT_TRUE(about.Contains(
        " 3.2 BUILD 1735\n\n(please refer to this version on any reports)\n\nThis Software uses\n"));
}
