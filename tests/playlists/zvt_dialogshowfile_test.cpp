// The show-file dialog: its rows, the browse buttons through the file
// question, and "Create Showfile" of the main frame, which runs it and
// writes what its fields hold.
#include "playlists/zvt_dialogshowfile.h"

#include "app/zvt_frame.h"
#include "core/zvt_questions.h"
#include "platform/zvt_bundle.h"
#include "zvt_dialogfilters.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tokenzr.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test gets its own temporary folder and a scripted answerer. The answerer is installed for
// the fixture's lifetime, so file questions and dialogs are answered from the script instead of
// being shown. `installed` is declared after `answers`, so it is built after it and removed before
// it is destroyed.
class dialogshowfile_test : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes gtest skip the test body, so no dialog is built without a
        // display.
        ASSERT_TRUE(zvt_testenv::gui_available()) << "the dialog needs the display of the test command";
    }
    // Sends a button event the way a click would, handled at once through the dialog's handlers.
    // The event object is set to the window with that id, so a handler that reads the sender sees
    // the button.
    static void press(wxDialog& dialog, int id) {
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(dialog.FindWindow(id));
        dialog.ProcessWindowEvent(event);
    }
    // Ends with "/" so tests can append a file name directly.
    std::string files = zvt_testenv::make_temp_dir("showfiledialog") + "/";
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer installed{answers};
};

// Collects the labels of the window's direct static-text children in child order. The comparison
// below therefore also checks the order in which the dialog creates them.
std::vector<wxString> texts_of(const wxWindow& dialog) {
    std::vector<wxString> texts;
    for (wxWindow* child : dialog.GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            texts.push_back(label->GetLabel());
    return texts;
}

TEST_F(dialogshowfile_test, nine_rows_of_three_with_headings_labels_fields_and_browse_buttons) {
    zvt_dialogshowfile dialog(nullptr, wxID_ANY, "anything");
    EXPECT_EQ(dialog.GetTitle(), "Showfile Dialog");
    // Ten texts: three column headings, then one label for each of the seven member rows.
    EXPECT_EQ(texts_of(dialog),
              (std::vector<wxString>{"File,\nif needed", "File path", "File dialog", "Set File",
                                     "Preload File", "Playlist File", "Keystone File", "Midi Mapping",
                                     "DMX Mapping", "Keyboard Mapping"}));
    // Each member has a field that opens empty and is 400 pixels wide. It also has a "..." button,
    // found by an id that moves up by two from one row to the next.
    for (int which = 0; which < zvt_showfile::member_count; ++which) {
        wxTextCtrl* field = dialog.get_field(zvt_showfile::member(which));
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->IsEmpty());
        EXPECT_EQ(field->GetSize().GetWidth(), 400) << which;
        auto* browse = dynamic_cast<wxButton*>(dialog.FindWindow(6999 + 2 * which));
        ASSERT_NE(browse, nullptr) << which;
        EXPECT_EQ(browse->GetLabel(), "...");
    }
    EXPECT_EQ(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_OK))->GetLabel(), "OK");
    EXPECT_EQ(dynamic_cast<wxButton*>(dialog.FindWindow(wxID_CANCEL))->GetLabel(), "Cancel");
    // Twenty-seven items in three columns fill nine rows, with no gap between rows or columns.
    auto* grid = dynamic_cast<wxFlexGridSizer*>(dialog.GetSizer());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetCols(), 3);
    EXPECT_EQ(grid->GetItemCount(), 27u);
    EXPECT_EQ(grid->GetVGap(), 0);
    EXPECT_EQ(grid->GetHGap(), 0);
}

// One member's browse: the message its file question must carry and the patterns its first filter
// must offer.
struct browse_case {
    zvt_showfile::member which;
    const char* title;
    const char* wildcard;
};

// Each member is browsed three times, against a field holding "typed". A cancelled question leaves
// the field unchanged, and so does an empty chosen path. Only a real path replaces the text. A
// fourth, cancelled browse then shows where the next question starts. `files` is cleared at the
// end, so each case counts its own three questions.
TEST_F(dialogshowfile_test, a_browse_replaces_the_typed_path_and_a_cancelled_one_keeps_it) {
    const std::vector<browse_case> cases{
        {zvt_showfile::setfile, "Load Set", "*.zvs"},
        {zvt_showfile::preloadfile, "Load Preload", "*.zvtpreload"},
        {zvt_showfile::playlistfile, "Load Playlist", "*.zvtplaylist"},
        {zvt_showfile::keystonefile, "Load Keystone", "*.zvtkeystone;*.zvtkeystone2"},
        {zvt_showfile::midifile, "Load Midi Map", "*.midimappings"},
        {zvt_showfile::dmxfile, "Load DMX Map", "*.dmxmappings"},
        {zvt_showfile::keyboardfile, "Load Keyboard Map", "*.keyboardmappings"}};
    zvt_dialogshowfile dialog(nullptr, wxID_ANY, "");
    for (const browse_case& c : cases) {
        wxTextCtrl& field = *dialog.get_field(c.which);
        field.SetValue("typed");
        answers.cancel_file();
        press(dialog, zvt_dialogshowfile::browse_id(c.which));
        EXPECT_EQ(field.GetValue(), "typed") << c.title;
        answers.choose("");
        press(dialog, zvt_dialogshowfile::browse_id(c.which));
        EXPECT_EQ(field.GetValue(), "typed") << "an empty path changes nothing: " << c.title;
        answers.choose("/chosen/file");
        press(dialog, zvt_dialogshowfile::browse_id(c.which));
        EXPECT_EQ(field.GetValue(), "/chosen/file") << c.title;
        // One recorded question per press. The last one is the browse that chose "/chosen/file",
        // asked while the field still held "typed".
        ASSERT_EQ(answers.files.size(), 3u);
        const zvt_questions::file_request& asked = answers.files.back();
        EXPECT_EQ(asked.message, c.title);
        // The kind's files first, then the copies the program keeps of them,
        // dot files too.
        const std::vector<zvt_dialogfilter> offered = zvt_dialogfilters(asked.wildcard);
        // The second filter lists kept copies. For "*.zvs", ext is ".zvs" and ext.Mid(1) is "zvs".
        // So "default.zvs.1" and ".lastzvs.zvs.1" must be listed, and the plain "default.zvs" must
        // not. Keystone has two patterns, and each is checked in turn.
        ASSERT_EQ(offered.size(), 2u) << asked.wildcard;
        EXPECT_EQ(offered[0].patterns, c.wildcard);
        for (const wxString& pattern : wxStringTokenize(c.wildcard, ";")) {
            const wxString ext = pattern.AfterFirst('*');
            EXPECT_TRUE(offered[1].lists("default" + ext + ".1")) << asked.wildcard;
            EXPECT_TRUE(offered[1].lists(".last" + ext.Mid(1) + ext + ".1")) << asked.wildcard;
            EXPECT_FALSE(offered[1].lists("default" + ext)) << asked.wildcard;
        }
        // A path without a folder starts in the operator's folder, not the
        // working one; a chosen file's folder is where the next browse
        // starts.
        EXPECT_EQ(asked.default_dir, wxFileName::DirName(zvt_bundle::user_dir()).GetPath(wxPATH_GET_VOLUME));
        EXPECT_EQ(asked.default_file, "");
        // Hidden files are shown, so the dot-named kept copies can be picked.
        EXPECT_EQ(asked.style, long(wxFD_OPEN | wxFD_SHOW_HIDDEN));
        EXPECT_EQ(asked.parent, nullptr);
        answers.cancel_file();
        press(dialog, zvt_dialogshowfile::browse_id(c.which));
        // The field now holds "/chosen/file", so the next question starts in its folder.
        EXPECT_EQ(answers.files.back().default_dir, "/chosen");
        answers.files.clear();
    }
}

// "Create Showfile" as the main frame runs it: the dialog through the
// questions, then the save question.
class createshowfile_test : public dialogshowfile_test {
protected:
    // A real main frame per test, so the menu command runs the way the operator meets it. TearDown
    // destroys it.
    void SetUp() override {
        dialogshowfile_test::SetUp();
        frame =
            new zvtFrame(nullptr, "show file test", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE);
    }
    void TearDown() override { frame->Destroy(); }
    void create_showfile() {
        // Handled synchronously, so the dialog and the save question are both answered from the
        // script before this call returns.
        wxCommandEvent event(wxEVT_MENU, zvtFrame::id_create_showfile);
        frame->ProcessWindowEvent(event);
    }
    // The dialog answered with the fields filled from the show file's
    // members and OK, after checking that it opened empty.
    void fill_and_confirm(const zvt_showfile& typed) {
        // Queues the answer for the next dialog shown. `typed` is captured by value, so the queued
        // lambda does not depend on the caller's argument staying alive.
        answers.dialog_answers.push_back([typed](wxDialog& shown) {
            auto& dialog = dynamic_cast<zvt_dialogshowfile&>(shown);
            for (int which = 0; which < zvt_showfile::member_count; ++which) {
                wxTextCtrl& field = *dialog.get_field(zvt_showfile::member(which));
                EXPECT_TRUE(field.IsEmpty()) << "every use starts empty";
                field.SetValue(typed.get(zvt_showfile::member(which)));
            }
            return int(wxID_OK);
        });
    }
    // Whole file as text; an empty string if the file cannot be opened.
    static std::string contents(const std::string& path) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    zvtFrame* frame = nullptr;
};

// Exactly one dialog and one save question are expected. The file must hold all seven attributes,
// empty and in member order, on a single element.
TEST_F(createshowfile_test, ok_with_every_row_empty_writes_seven_empty_members_in_order) {
    const std::string path = files + "empty.zvtshowfile";
    fill_and_confirm(zvt_showfile());
    answers.choose(path);
    create_showfile();
    ASSERT_EQ(answers.dialogs.size(), 1u);
    EXPECT_EQ(answers.dialogs[0], "Showfile Dialog");
    ASSERT_EQ(answers.files.size(), 1u);
    EXPECT_EQ(answers.files[0].message, "Save Showfile As ...");
    EXPECT_EQ(answers.files[0].style, long(wxFD_SAVE));
    EXPECT_NE(contents(path).find("<showfilemembers setfile=\"\" preloadfile=\"\" playlistfile=\"\" "
                                  "keystonefile=\"\" midifile=\"\" dmxfile=\"\" keyboardfile=\"\" />"),
              std::string::npos)
        << contents(path);
}

// First run: the dialog is cancelled, so the scripted path is never asked for. The test confirms
// this because no file question is recorded.
TEST_F(createshowfile_test, cancel_in_either_dialog_writes_nothing) {
    const std::string path = files + "cancelled.zvtshowfile";
    answers.dialog_answers.push_back([](wxDialog&) { return int(wxID_CANCEL); });
    answers.choose(path);
    create_showfile();
    EXPECT_TRUE(answers.files.empty()) << "no save question after Cancel";
    fill_and_confirm(zvt_showfile());
    // Drops the path left unused by the first run, so the save question gets the cancel.
    answers.file_answers.clear();
    answers.cancel_file();
    create_showfile();
    // The save question was asked once and cancelled, and no file appeared at the scripted path.
    EXPECT_EQ(answers.files.size(), 1u);
    EXPECT_FALSE(wxFileExists(path));
}

// Blanks, letters beyond ASCII and a 4,000-character path, each written as
// typed and read back the same; the second use of the dialog starts empty.
TEST_F(createshowfile_test, paths_are_written_as_typed_and_read_back_identical) {
    // Only three members are set; the others keep their defaults and must read back unchanged too.
    zvt_showfile typed;
    typed.set(zvt_showfile::setfile, "/shows/with blanks/a set.zvs");
    typed.set(zvt_showfile::playlistfile,
              wxString::FromUTF8("/shows/Gr\xc3\xbc\xc3\x9f\x65/\xe6\x97\xa5.zvtplaylist"));
    // "/" plus 3990 letters plus ".dmxmappings" (12) makes a path of 4003 characters.
    typed.set(zvt_showfile::dmxfile, "/" + wxString('d', 3990) + ".dmxmappings");
    // Two uses, each writing its own file. On the second use, fill_and_confirm also checks that
    // the fields start empty again.
    for (int use = 0; use < 2; ++use) {
        const std::string path = files + "typed" + std::to_string(use) + ".zvtshowfile";
        fill_and_confirm(typed);
        answers.choose(path);
        create_showfile();
        // An empty optional would mean the written file did not read at all.
        const std::optional<zvt_showfile> read = zvt_showfile::read(path);
        ASSERT_TRUE(read.has_value());
        for (int which = 0; which < zvt_showfile::member_count; ++which)
            EXPECT_EQ(read->get(zvt_showfile::member(which)), typed.get(zvt_showfile::member(which)))
                << zvt_showfile::attribute_name(zvt_showfile::member(which));
    }
}

} // namespace
