#pragma once
// The one way every subsystem tells the operator about an error. Callable
// from any thread.

#include <wx/string.h>

// Counts the error under "/stability/" ("lasterror", "lasterrcount",
// "allerrcount") and logs it at error level, damped: the first ten reports of
// a run are logged (the eleventh with a stop notice), and of identical
// reports in a row only the first five (the fifth with a repeat notice).
// Nothing is logged while "/stability/" "verbose" is off. The text is logged as
// it stands ("%" is no directive). Until the log window exists the lines go
// to stderr. On the GUI thread, during a request of the operator's, the text
// is also shown, whatever the damping and "verbose" say
// (zvt_requestfailures: one box for the request).
void report_error(const wxString& text);

// A document the operator keeps (settings, trigger bank, set, show file,
// mappings ...) could not be saved: the text names the document, its path
// and the reason. Counted like report_error, but logged whatever the damping
// and "verbose" say, since the operator's work may be lost, and on the GUI
// thread also shown (zvt_savefailures: one box for a batch of saves).
void report_save_failure(const wxString& text);

// Logs the text at error level whatever the damping and "verbose" say, and
// counts nothing: for the entries of a list whose box tells the operator
// that the log window holds them.
void log_listed(const wxString& text);

// Logs the text at the toolkit's status level; the program's log level drops
// such lines, so they reach no log target.
void log_status(const wxString& text);
