#pragma once
// The "Media" settings command: shows the media settings dialog, which loads
// and stores most of its controls itself, fills the controls it leaves to
// its opener (codec preferences, GL compression, the ActionScript limit,
// strict feedback, the bridge count, the FFmpeg page), and when the operator
// ends it with OK stores the dialog's place and, of those values, both edge
// lengths and the listed capture devices' states, each one that shows other
// than what was stored ("known" only for a row that reads exactly "known");
// strict feedback is always stored ticked. Stored values take effect when their users next read
// them; the device states at the next start. GUI thread only.

class wxWindow;

class zvt_mediasettings {
public:
    // parent: the main frame, or null. Returns the identity the dialog ended
    // with (wxID_OK stores).
    static int edit(wxWindow* parent);
};
