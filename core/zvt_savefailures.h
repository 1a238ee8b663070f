#pragma once
// Where the operator learns that documents were not saved. A failure shows
// in a "Not saved" box of its own, unless a batch of saves is under way on
// the GUI thread (the exit, Save All): then the failures of the whole batch
// come in one box at its end, each with its document, path and reason, so a
// disk that filled up costs the operator one answer, not one per document.

#include <wx/string.h>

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

private:
    static void show_box(const std::vector<wxString>& failures);
};
