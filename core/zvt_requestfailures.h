#pragma once
// Where the operator learns that what they asked for failed: a file opened
// or imported through a menu, a dialog, a key or a drop, or a file written
// on their word (a screenshot). The errors reported (report_error) on the
// GUI thread while such a request is under way are shown in one "Error"
// box when it ends, each naming its file and the reason, so a flood of
// failures (a folder of broken pictures imported at once, a show file whose
// members all fail) costs one answer. What the program meets by itself (OSC,
// the files it reads at start, a device, the frame loop's work) asks for no
// request and stays in the log: no box ever holds up the start. GUI thread
// only.

#include <wx/string.h>

#include <vector>

class zvt_requestfailures {
public:
    // The operator's request, made where it is handled. Requests may nest;
    // the failures of all come in one box when the outermost ends.
    zvt_requestfailures();
    ~zvt_requestfailures();
    zvt_requestfailures(const zvt_requestfailures&) = delete;
    zvt_requestfailures& operator=(const zvt_requestfailures&) = delete;

    // The program's own work, which may run inside a request while its
    // dialog is up (the frame loop's paints: OSC, devices, the media
    // cache): what fails there stays in the log.
    class unasked {
    public:
        unasked();
        ~unasked();
        unasked(const unasked&) = delete;
        unasked& operator=(const unasked&) = delete;
    };

    // Gathers the text when the innermost of the requests and the program's
    // own work is a request; called by report_error.
    static void note(const wxString& text);
    // A request carried out later, in a paint (a screenshot): the failure is
    // shown as soon as the paint is over, in one box with those told before
    // it shows; what comes while that box is up comes in the next.
    static void tell_later(const wxString& text);
    // Shows what was told later; called by the timer tell_later starts.
    static void show_later();

private:
    static void show_box(const std::vector<wxString>& failures);
};
