#include "core/zvt_savefailures.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_globals.h"
#include "core/zvt_questions.h"

#include <wx/app.h>
#include <wx/thread.h>

#include <exception>

namespace {

// GUI thread only.
struct t_batch {
    int depth = 0;
    std::vector<wxString> failures;
};

t_batch& batch() {
    static t_batch open;
    return open;
}

wxString listed(const std::vector<wxString>& failures) {
    if (failures.size() == 1)
        return failures.front();
    wxString text = wxString::Format("%zu documents were not saved:", failures.size());
    for (const wxString& each : failures)
        text += "\n\n" + each;
    return text;
}

} // namespace

zvt_savefailures::zvt_savefailures() {
    ++batch().depth;
}

zvt_savefailures::~zvt_savefailures() {
    t_batch& open = batch();
    if (--open.depth > 0 || open.failures.empty())
        return;
    const std::vector<wxString> failures = std::move(open.failures);
    open.failures.clear();
    show_box(listed(failures));
}

void zvt_savefailures::show(const wxString& text) {
    if (!wxTheApp || !wxThread::IsMain())
        return;
    if (batch().depth > 0)
        batch().failures.push_back(text);
    else
        show_box(text);
}

void zvt_savefailures::run_save(const wxString& failure, const std::function<void()>& save) {
    wxString reason;
    try {
        save();
        return;
    } catch (const std::exception& thrown) {
        reason = wxString::FromUTF8(thrown.what());
    } catch (const char* thrown) {
        reason = wxString::FromUTF8(thrown);
    } catch (...) {
        reason = "an unknown error";
    }
    report_save_failure(failure + ": " + reason);
}

// Paints stay off while the box is up, as while a line is logged.
void zvt_savefailures::show_box(const wxString& text) {
    zvt_questions::message_request request;
    request.message = text;
    request.caption = "Not saved";
    request.style = wxOK | wxICON_ERROR;
    error_report_active = true;
    zvt_questions::message_box(request);
    error_report_active = false;
}
