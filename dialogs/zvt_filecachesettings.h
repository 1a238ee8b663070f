#pragma once
// The "Filecache" settings command: shows the cache dialog on the stored
// cache mode, where the read writes a missing mode's default, and stores the
// dialog's place, and the mode when the operator changed it, only when the
// operator ends it with OK. The
// mode takes effect when media are next opened. What the dialog does at once
// (the absolute folder, deletions) stays whatever it ends with. GUI thread
// only.

class wxWindow;

class zvt_filecachesettings {
public:
    // parent: the main frame, or null. Returns the identity the dialog ended
    // with (wxID_OK stores).
    static int edit(wxWindow* parent);
};
