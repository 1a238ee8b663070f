#pragma once
// Answers the program's modal questions from a script and records what was
// asked, so tests never block on a dialog. An unscripted question is
// answered as if cancelled.

#include "core/zvt_questions.h"

#include <wx/dialog.h>

#include <deque>
#include <functional>
#include <vector>

class zvt_scriptedanswerer : public zvt_questions::answerer {
public:
    std::vector<zvt_questions::message_request> messages;
    std::vector<zvt_questions::file_request> files;
    std::vector<zvt_questions::file_request> folders;
    std::vector<zvt_questions::text_request> texts;
    std::vector<zvt_questions::number_request> numbers;
    // Titles of the program's own dialogs, as shown.
    std::vector<wxString> dialogs;

    std::deque<int> message_answers;
    std::deque<zvt_questions::file_answer> file_answers;
    std::deque<zvt_questions::file_answer> folder_answers;
    std::deque<std::optional<wxString>> text_answers;
    std::deque<std::optional<long>> number_answers;
    // Each works the dialog as an operator would and gives the identity it
    // ends with.
    std::deque<std::function<int(wxDialog&)>> dialog_answers;

    // A file dialog that ended with OK on the path, standing at the point.
    void choose(const wxString& path, wxPoint position = wxPoint(0, 0)) {
        zvt_questions::file_answer answer;
        answer.chosen = true;
        answer.paths.Add(path);
        answer.position = position;
        file_answers.push_back(answer);
    }
    void cancel_file() { file_answers.push_back(zvt_questions::file_answer()); }

    zvt_questions::file_answer choose_folder(const zvt_questions::file_request& request) override {
        folders.push_back(request);
        return next(folder_answers, zvt_questions::file_answer());
    }
    int message_box(const zvt_questions::message_request& request) override {
        messages.push_back(request);
        return next(message_answers, int(wxCANCEL));
    }
    zvt_questions::file_answer choose_file(const zvt_questions::file_request& request) override {
        files.push_back(request);
        return next(file_answers, zvt_questions::file_answer());
    }
    std::optional<wxString> enter_text(const zvt_questions::text_request& request) override {
        texts.push_back(request);
        return next(text_answers, std::optional<wxString>());
    }
    std::optional<long> enter_number(const zvt_questions::number_request& request) override {
        numbers.push_back(request);
        return next(number_answers, std::optional<long>());
    }

    int show_modal(wxDialog& dialog) override {
        dialogs.push_back(dialog.GetTitle());
        if (dialog_answers.empty())
            return zvt_questions::answerer::show_modal(dialog);
        std::function<int(wxDialog&)> answer = dialog_answers.front();
        dialog_answers.pop_front();
        return answer(dialog);
    }

private:
    template <class T> static T next(std::deque<T>& script, T unscripted) {
        if (script.empty())
            return unscripted;
        T answer = script.front();
        script.pop_front();
        return answer;
    }
};
