#pragma once
// The "Windows" settings command: shows the windows dialog with every page
// filled from the settings store, where every read writes a missing
// option's default, and stores the dialog's place and the options of every
// page but "SDI Output" whose controls the operator changed
// (zvt_dialogoption), and the output window's placement once a button marks
// one, only when the operator ends it with OK; a changed number of
// multi-window windows asks for a restart. Stored options take effect when
// their users next read them. GUI thread only.

class wxWindow;

class zvt_windowsettings {
public:
    // parent: the main frame, or null. Returns the identity the dialog ended
    // with (wxID_OK stores).
    static int edit(wxWindow* parent);
};
