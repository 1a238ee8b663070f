#pragma once
// The modifier keys as the main canvas's key handling last saw them: a key
// pressed sets them from its event, any key released clears them. Mouse
// events carry them to the widget they are aimed at; code without a mouse
// event reads them here. Alt is kept as the last key-down carried it, until
// the next key-down. GUI thread only.

class wxKeyEvent;

class zvt_keystate {
public:
    static void key_pressed(const wxKeyEvent& event);
    static void key_released();

    static bool shift_held();
    static bool control_held();
    static bool alt_in_last_key_down();

private:
    struct t_modifiers {
        bool shift = false;
        bool control = false;
        bool alt = false;
    };
    static t_modifiers& modifiers();
};
