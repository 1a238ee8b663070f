#include "core/zvt_requestfailures.h"

#include "core/zvt_failurebox.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/thread.h>

#include <algorithm>

namespace {

// GUI thread only. levels holds, innermost last, whether each open scope is
// the operator's request (true) or the program's own work.
struct t_requests {
    std::vector<bool> levels;
    std::vector<wxString> failures;
    std::vector<wxString> later;
};

t_requests& requests() {
    static t_requests open;
    return open;
}

// The console application's instance: programs that link the library
// without a GUI application (the fuzz targets) have only that.
bool on_gui_thread() {
    return wxAppConsole::GetInstance() && wxThread::IsMain();
}

// The same failure reported twice in one request (a reader and its caller)
// is listed once.
void add_once(std::vector<wxString>& list, const wxString& text) {
    if (std::find(list.begin(), list.end(), text) == list.end())
        list.push_back(text);
}

} // namespace

zvt_requestfailures::zvt_requestfailures() {
    requests().levels.push_back(true);
}

zvt_requestfailures::~zvt_requestfailures() {
    t_requests& open = requests();
    open.levels.pop_back();
    if (std::find(open.levels.begin(), open.levels.end(), true) != open.levels.end())
        return;
    const std::vector<wxString> failures = std::move(open.failures);
    open.failures.clear();
    show_box(failures);
}

zvt_requestfailures::unasked::unasked() {
    requests().levels.push_back(false);
}

zvt_requestfailures::unasked::~unasked() {
    requests().levels.pop_back();
}

void zvt_requestfailures::note(const wxString& text) {
    if (!on_gui_thread())
        return;
    t_requests& open = requests();
    if (!open.levels.empty() && open.levels.back())
        add_once(open.failures, text);
}

void zvt_requestfailures::tell_later(const wxString& text) {
    if (!on_gui_thread())
        return;
    std::vector<wxString>& later = requests().later;
    if (later.empty())
        wxAppConsole::GetInstance()->CallAfter([] {
            const std::vector<wxString> failures = std::move(requests().later);
            requests().later.clear();
            show_box(failures);
        });
    add_once(later, text);
}

void zvt_requestfailures::show_box(const std::vector<wxString>& failures) {
    zvt_failurebox::show(_("Error"), _("%zu of the files asked for failed:"), failures);
}
