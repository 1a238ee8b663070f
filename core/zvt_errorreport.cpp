#include "core/zvt_errorreport.h"

#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_logwindow.h"
#include "core/zvt_range.h"
#include "core/zvt_requestfailures.h"
#include "core/zvt_savefailures.h"
#include "core/zvt_singleton.h"

#include <wx/log.h>

#include <cstdio>
#include <optional>

namespace {

const char* const stability = "/stability/";
// Reports logged in one run; the one after them carries the stop notice.
const int report_limit = 10;
// Identical reports in a row that are logged; the last of them carries the
// repeat notice.
const int repeat_limit = 4;

// What a report logs, given the counters it found; nothing for a damped one.
std::optional<wxString> damped_line(const wxString& text, int repeat, int total) {
    if (repeat > repeat_limit || total > report_limit)
        return std::nullopt;
    wxString line = text;
    if (repeat == repeat_limit)
        line += " (last message repeated more than 4 times)";
    if (total == report_limit)
        line += " / reported 10 errors, stop reporting now";
    return line;
}

// Counts the report and decides what to log. The read-compare-write holds
// the store's lock so that reports from two threads cannot both see the same
// previous state.
std::optional<wxString> count_report(zvt_config& store, const wxString& text) {
    auto held = store.hold_lock();
    if (!store.get_bool(stability, "verbose", true))
        return std::nullopt;
    int repeat = store.get_int(stability, "lasterrcount", 0);
    int total = store.get_int(stability, "allerrcount", 0);
    wxString last = store.get_string(stability, "lasterror", "noerror");
    repeat = text == last ? saturating_increment(repeat) : 0;
    store.set_string(stability, "lasterror", text);
    store.set_int(stability, "lasterrcount", repeat);
    store.set_int(stability, "allerrcount", saturating_increment(total));
    return damped_line(text, repeat, total);
}

// Before the log window exists the toolkit would make a log target of its
// own (message boxes), so the line goes to stderr instead.
void emit(const wxString& line) {
    if (!zvt_logwindow::exists()) {
        std::fprintf(stderr, "%s\n", line.utf8_str().data());
        return;
    }
    error_report_active = true;
    wxLogError("%s", line);
    error_report_active = false;
}

} // namespace

void report_error(const wxString& text) {
    zvt_requestfailures::note(text);
    std::optional<wxString> line;
    {
        Singleton<zvt_config>::scoped store;
        line = count_report(*store, text);
    }
    if (line)
        emit(*line);
}

void report_save_failure(const wxString& text) {
    {
        Singleton<zvt_config>::scoped store;
        count_report(*store, text);
    }
    emit(text);
    zvt_savefailures::show(text);
}

void log_listed(const wxString& text) {
    emit(text);
}

void log_status(const wxString& text) {
    wxLogStatus("%s", text);
}
