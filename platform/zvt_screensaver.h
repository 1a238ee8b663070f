#pragma once
// The X server's screen saver, switched off while the program runs and given
// back the settings it had before. Each call talks to the server over its own
// short connection, so it works before and after the GUI toolkit's display.
// Without a display both calls do nothing.

class zvt_screensaver {
public:
    // Records the server's current settings (unless a record is already held,
    // so a second call cannot record the switched-off state) and switches the
    // screen saver off.
    static void switch_off();

    // Gives the server back the recorded settings and forgets them; nothing
    // happens when nothing was recorded.
    static void restore();
};
