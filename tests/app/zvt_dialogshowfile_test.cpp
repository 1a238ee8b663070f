/*
 * Checks the showfile assembly dialog: it shows one labelled, empty text field per showfile member
 * along with OK and Cancel, and values typed while it runs modally come back from get_showfile as
 * typed, with untouched members empty. Each test stops at setup without a display.
 */
#include "app/zvt_dialogshowfile.h"

#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <vector>

namespace {

class dialogshowfile_test : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp skips the test body, so no dialog is made without a display.
        ASSERT_TRUE(zvt_testenv::gui_available()) << "the dialog needs the display of the test command";
    }
};

// Only direct children, in child order, so the comparison checks the labels' order as well as
// their text.
std::vector<wxString> labels_of(const wxWindow& dialog) {
    std::vector<wxString> labels;
    for (wxWindow* child : dialog.GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            labels.push_back(label->GetLabel());
    return labels;
}

TEST_F(dialogshowfile_test, offers_one_labelled_field_per_member_and_ok_cancel) {
    zvt_dialogshowfile dialog(nullptr, wxID_ANY, "Assemble a Showfile");
    EXPECT_EQ(dialog.GetTitle(), "Assemble a Showfile");
    EXPECT_EQ(labels_of(dialog),
              (std::vector<wxString>{"Set file", "Preload file", "Playlist file", "Keystone file",
                                     "MIDI mappings file", "DMX mappings file", "Keyboard mappings file"}));
    for (int which = 0; which < zvt_showfile::member_count; ++which) {
        wxTextCtrl* field = dialog.get_field(zvt_showfile::member(which));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->IsEmpty());
    }
    EXPECT_NE(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK)), nullptr);
    EXPECT_NE(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL)), nullptr);
}

// Typed into while shown modally, as the operator would, then ended with OK.
TEST_F(dialogshowfile_test, the_fields_hold_what_was_typed_after_ok) {
    zvt_dialogshowfile dialog(nullptr, wxID_ANY, "Assemble a Showfile");
    // Queued to run inside the modal loop, since ShowModal blocks until EndModal.
    dialog.CallAfter([&dialog] {
        dialog.get_field(zvt_showfile::setfile)->SetValue("/shows/a.zvs");
        dialog.get_field(zvt_showfile::dmxfile)->SetValue("relative/b.dmxmappings");
        dialog.EndModal(wxID_OK);
    });
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    zvt_showfile showfile = dialog.get_showfile();
    for (int which = 0; which < zvt_showfile::member_count; ++which) {
        auto m = zvt_showfile::member(which);
        // Only setfile and dmxfile were typed; the playlist file, for example, must come back
        // empty, and the relative path unchanged.
        wxString expected = m == zvt_showfile::setfile   ? "/shows/a.zvs"
                            : m == zvt_showfile::dmxfile ? "relative/b.dmxmappings"
                                                         : "";
        // The attribute name identifies which member failed.
        EXPECT_EQ(showfile.get(m), expected) << zvt_showfile::attribute_name(m);
    }
}

} // namespace
