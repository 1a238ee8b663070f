#pragma once
// Where the mouse wheel's settings live and what a missing one means: a notch
// moves the widget at the target address by the sensitivity in thousandths.
// The wheel and the windows settings dialog read them with these same
// defaults, so opening the dialog and cancelling it changes nothing the wheel
// does.

struct zvt_wheelsettings {
    static constexpr const char* path = "/windows/misc/";
    static constexpr const char* target = "defaulttarget";
    static constexpr const char* sensitivity = "fadersensivity";
    static constexpr const char* default_target = "---";
    static constexpr int default_sensitivity = 50;
};
