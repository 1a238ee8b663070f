#pragma once
// The "Input and Output" settings command: shows the input settings dialog
// with its options filled from the settings store, where every read writes a
// missing option's default, and only when the operator ends it with OK
// stores the dialog's place, every option whose control the operator changed
// (zvt_dialogoption) and the MIDI devices' mask when their choice changed.
// Stored options take effect when their users next read them. GUI thread
// only.

class wxWindow;

class zvt_iosettings {
public:
    // parent: the main frame, or null. Returns the identity the dialog ended
    // with (wxID_OK stores).
    static int edit(wxWindow* parent);
};
