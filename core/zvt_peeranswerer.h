#pragma once
// Answers the questions that a request of a remote peer raises. Nobody at
// the screen asked for them, and a modal dialog would stop painting and
// the peer's further requests until someone did: each question takes the
// answer its dialog offers by default, and what was asked and answered goes
// to the error report. Whatever handles a peer's request installs one for
// that request (zvt_questions::scoped_answerer). GUI thread only.

#include "core/zvt_questions.h"

class zvt_peeranswerer : public zvt_questions::answerer {
public:
    // The default button of the style: No or Cancel when so marked, else
    // Yes for a yes/no question and OK otherwise.
    static int default_answer(long style);

    int message_box(const zvt_questions::message_request& request) override;
    // Nothing is chosen: a peer cannot browse the screen's files.
    zvt_questions::file_answer choose_file(const zvt_questions::file_request& request) override;
    zvt_questions::file_answer choose_folder(const zvt_questions::file_request& request) override;
    // The text and the number the dialog would start with.
    std::optional<wxString> enter_text(const zvt_questions::text_request& request) override;
    std::optional<long> enter_number(const zvt_questions::number_request& request) override;
    // The dialog's affirmative identity, as its default button ends it.
    int show_modal(wxDialog& dialog) override;

private:
    static void report(const wxString& question, const wxString& answer);
};
