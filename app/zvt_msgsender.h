#pragma once
// Keeps the event loop supplied with idle events while the GUI thread is busy
// inside the canvas's ExitGL. Joinable; ended with Delete.

#include <wx/thread.h>

class msgsender : public wxThread {
public:
    msgsender() : wxThread(wxTHREAD_JOINABLE) {}

protected:
    // Posts an idle event to the main frame every 5 milliseconds.
    ExitCode Entry() override;
};
