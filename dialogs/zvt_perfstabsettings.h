#pragma once
// The "Stability and Performance" settings command: shows the stability and
// performance dialog with its options filled from the settings store, where
// every read writes a missing option's default, and stores the dialog's place
// and every option whose control the operator changed (zvt_dialogoption)
// only when the dialog ends with OK. The memory scheme and amount are the
// dialog's own: it writes them as soon as the operator changes them, and
// opening writes neither (a scheme other than exactly "fixed" shows as
// "relative", as the media cache reads it). Stored options take effect when
// their users next read them. GUI thread only.

class wxWindow;

class zvt_perfstabsettings {
public:
    // parent: the main frame, or null. Returns the identity the dialog ended
    // with (wxID_OK stores).
    static int edit(wxWindow* parent);
};
