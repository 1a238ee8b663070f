// The answers a remote request gets in place of the dialogs: each
// question's default, reported.
#include "core/zvt_peeranswerer.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "zvt_logcapture.h"
#include "zvt_tempresources.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>

#include <string>
#include <vector>

namespace {

TEST(peeranswerer_test, AMessageTakesTheDefaultButtonOfItsStyle) {
    const struct {
        long style;
        int answer;
    } cases[] = {
        {wxYES_NO | wxICON_QUESTION, wxYES},
        {wxYES_NO | wxNO_DEFAULT, wxNO},
        {wxYES_NO | wxCANCEL, wxYES},
        {wxOK, wxOK},
        {wxOK | wxCANCEL, wxOK},
        {wxOK | wxCANCEL | wxCANCEL_DEFAULT, wxCANCEL},
        {0, wxOK},
    };
    // Yes/No questions default to Yes unless wxNO_DEFAULT is set. Cancel is the default only with
    // wxCANCEL_DEFAULT, and a style of 0 answers OK.
    for (const auto& c : cases)
        EXPECT_EQ(zvt_peeranswerer::default_answer(c.style), c.answer) << c.style;
}

TEST(peeranswerer_test, EveryKindOfQuestionIsAnsweredAndReported) {
    zvt_tempresources resources{"peeranswerer"};
    Singleton<zvt_config>::scoped store;
    // verbose is switched on so every answer's report reaches the captured log.
    store->set_bool("/stability/", "verbose", true);
    store->set_int("/stability/", "allerrcount", 0);
    zvt_peeranswerer peer;
    zvt_logcapture log(true);

    zvt_questions::message_request message;
    message.message = "Clear Preload?";
    message.caption = "Confirm";
    message.style = wxYES_NO | wxCANCEL;
    // The Cancel button does not change the default Yes.
    EXPECT_EQ(peer.message_box(message), wxYES);

    zvt_questions::file_request files;
    files.message = "Open Media";
    // File and folder requests are answered with nothing chosen.
    EXPECT_FALSE(peer.choose_file(files).chosen);
    EXPECT_FALSE(peer.choose_folder(files).chosen);

    zvt_questions::text_request text;
    text.message = "Name:";
    text.default_value = "layer";
    // Text and number requests return their given defaults unchanged.
    EXPECT_EQ(peer.enter_text(text), wxString("layer"));

    zvt_questions::number_request number;
    number.message = "Start place:";
    number.value = 4;
    EXPECT_EQ(peer.enter_number(number), 4L);

    wxDialog dialog(nullptr, wxID_ANY, "Compress To Hardware");
    new wxButton(&dialog, wxID_OK, "&Import");
    new wxButton(&dialog, wxID_CANCEL, "Do not import");
    // The dialog's OK button is the answer. The report names it by its label with the "&" mnemonic
    // removed.
    EXPECT_EQ(peer.show_modal(dialog), wxID_OK);
    dialog.Destroy();

    const std::string prefix = "Answered for a remote request without asking: ";
    // One report per question, in the order they were asked.
    const std::vector<std::string> expected = {
        prefix + "Confirm: Clear Preload? - Yes",
        prefix + "Open Media - no file chosen",
        prefix + "Open Media - no folder chosen",
        prefix + "Name: - \"layer\"",
        prefix + "Start place: - 4",
        prefix + "Compress To Hardware - Import",
    };
    std::vector<std::string> lines;
    for (const wxString& line : log.lines())
        lines.push_back(line.ToStdString());
    EXPECT_EQ(lines, expected);
}

} // namespace
