#pragma once
// Where the operator learns that documents were not saved. A failure shows
// in a "Not saved" box of its own, unless a batch of saves is under way on
// the GUI thread (the exit, Save All): then the failures of the whole batch
// come in one box at its end, each with its document, path and reason, so a
// disk that filled up costs the operator one answer, not one per document.

#include <wx/string.h>

#include <functional>
#include <vector>

class zvt_savefailures {
public:
    // Gathers the failures shown while it lives; batches may nest, the
    // outermost shows them. Made and ended on the GUI thread.
    zvt_savefailures();
    ~zvt_savefailures();
    zvt_savefailures(const zvt_savefailures&) = delete;
    zvt_savefailures& operator=(const zvt_savefailures&) = delete;

    // The text names the document, its path and the reason. Off the GUI
    // thread nothing is shown.
    static void show(const wxString& text);
    // Runs one save of a batch so that it costs no other: whatever it throws
    // (a std::exception, the plain strings widget code throws, anything) is
    // reported as a save failure, the failure text followed by ": " and the
    // reason. What the save returns it reports itself.
    static void run_save(const wxString& failure, const std::function<void()>& save);

private:
    static void show_box(const std::vector<wxString>& failures);
};
