/*
 * Switches the X server's screen saver off and later gives back the settings it had. Both calls
 * share the file-wide record: switch_off fills it only while it is empty, and restore writes it
 * back and empties it. Restore therefore only acts after a switch_off.
 */
#include "platform/zvt_screensaver.h"

#include <X11/Xlib.h>

#include <memory>
#include <optional>

namespace {

struct display_closer {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using display_connection = std::unique_ptr<Display, display_closer>;

struct screensaver_settings {
    int timeout = 0;
    int interval = 0;
    int prefer_blanking = 0;
    int allow_exposures = 0;
};

std::optional<screensaver_settings> recorded;

display_connection open_display() {
    return display_connection(XOpenDisplay(nullptr));
}

} // namespace

void zvt_screensaver::switch_off() {
    display_connection display = open_display();
    if (!display)
        return;
    screensaver_settings now;
    XGetScreenSaver(display.get(), &now.timeout, &now.interval, &now.prefer_blanking, &now.allow_exposures);
    if (!recorded)
        recorded = now;
    // A timeout of 0 switches the saver off; the other three values go back exactly as they were
    // read.
    XSetScreenSaver(display.get(), 0, now.interval, now.prefer_blanking, now.allow_exposures);
}

void zvt_screensaver::restore() {
    if (!recorded)
        return;
    display_connection display = open_display();
    if (!display)
        return;
    XSetScreenSaver(display.get(), recorded->timeout, recorded->interval, recorded->prefer_blanking,
                    recorded->allow_exposures);
    recorded.reset();
}
