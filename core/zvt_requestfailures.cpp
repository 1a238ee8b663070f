#include "core/zvt_requestfailures.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_failurebox.h"

#include <wx/app.h>
#include <wx/intl.h>
#include <wx/thread.h>
#include <wx/timer.h>

#include <algorithm>

namespace {

// GUI thread only. levels holds, innermost last, whether each open scope is
// the operator's request (true) or the program's own work.
struct t_requests {
    std::vector<bool> levels;
    std::vector<wxString> failures;
    std::vector<wxString> later;
    // A box of what was told later is up.
    bool telling_later = false;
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

// What is told later is shown from a timer of its own, not from the idle
// time the toolkit's deferred calls wait for: a show keeps the frame loop so
// busy that the loop is seldom idle, and a box could wait for many seconds.
// The box's modal loop holds only this timer's call, so the frame timer
// and the paints go on while it is up.
class t_latertimer : public wxTimer {
public:
    void Notify() override { zvt_requestfailures::show_later(); }
};

// Made on first use on the GUI thread and kept: a timer must not outlive
// the toolkit's event loop at the program's end.
wxTimer& later_timer() {
    static wxTimer* timer = new t_latertimer;
    return *timer;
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
    t_requests& open = requests();
    add_once(open.later, text);
    if (!open.telling_later && !later_timer().IsRunning())
        later_timer().StartOnce(0);
}

// What comes while a box is up is shown in the next box, as soon as the
// operator has answered this one.
void zvt_requestfailures::show_later() {
    t_requests& open = requests();
    if (open.telling_later)
        return;
    open.telling_later = true;
    while (!open.later.empty()) {
        const std::vector<wxString> failures = std::move(open.later);
        open.later.clear();
        show_box(failures);
    }
    open.telling_later = false;
}

// The box lists the first entries and says the log window holds them all,
// so every entry of a long list goes there, whatever the damping of the
// error report and "verbose" say.
void zvt_requestfailures::show_box(const std::vector<wxString>& failures) {
    const wxString heading = _("%zu of the files asked for failed:");
    if (failures.size() > zvt_failurebox::shown_entries) {
        log_listed(wxString::Format(heading, failures.size()));
        for (const wxString& failure : failures)
            log_listed(failure);
    }
    zvt_failurebox::show(_("Error"), heading, failures);
}
