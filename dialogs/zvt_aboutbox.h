#pragma once
// The "About Zentravis" command: the about dialog at the place it was last
// confirmed at, that place stored again on OK. GUI thread only.

class wxWindow;

class zvt_aboutbox {
public:
    // parent: the main frame, or null. The identity the dialog ended with.
    static int show(wxWindow* parent);
};
