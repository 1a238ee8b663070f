#pragma once
// The "Stability and Performance" settings command: shows the stability and
// performance dialog with its options filled from the settings store, where
// every read writes a missing option's default, and stores the dialog's place
// and every option only when the operator ends it with OK. The memory scheme
// and amount are the dialog's own: it writes them as soon as they change, and
// when it opens (a scheme other than exactly "fixed" is kept as "relative").
// Stored options take effect when their users next read them. GUI thread
// only.

class wxWindow;

class zvt_perfstabsettings {
public:
    // parent: the main frame, or null. Returns the identity the dialog ended
    // with (wxID_OK stores).
    static int edit(wxWindow* parent);
};
