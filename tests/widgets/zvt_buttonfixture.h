#pragma once
// Tests of buttons as the program uses them: widgets drawn by the registry's
// draw pass in the shared context, mouse events through the canvas's mouse
// entry, and a probe widget as the command target that records what arrives.

#include "zvt_textfixture.h"

#include <array>
#include <vector>

using zvt_commands = std::vector<std::array<float, 4>>;

inline zvt_commands commands_of(const zvt_widgetprobe& probe) {
    zvt_commands out;
    for (const t_command& c : probe.commands)
        out.push_back({c.command_id, c.value, c.index, c.kind});
    return out;
}

class zvt_buttongltest : public zvt_textgltest {
protected:
    // Where a widget's box lies after the last paint, as the mouse entry
    // takes positions: client pixels with y downward.
    static int client_x(const zvt_widget& w, double fraction) {
        t_widget_extents e;
        w.get_window_extents(e);
        return int(e.x1 + fraction * (e.x2 - e.x1));
    }
    static int client_y(const zvt_widget& w, double fraction) {
        t_widget_extents e;
        w.get_window_extents(e);
        return canvas_height - int(e.y1 + fraction * (e.y2 - e.y1));
    }

    // A mouse event at a fraction of the widget's window extents.
    static void mouse(const zvt_widget& w, zvt_mousebutton button, zvt_mousekind kind, double fx = 0.5,
                      double fy = 0.5) {
        dispatch_mouse(button, kind, client_x(w, fx), client_y(w, fy));
    }
    static void press(const zvt_widget& w) { mouse(w, zvt_mousebutton::left, zvt_mousekind::press); }
    static void release(const zvt_widget& w) { mouse(w, zvt_mousebutton::left, zvt_mousekind::release); }
    static void click(const zvt_widget& w) {
        press(w);
        release(w);
    }
    static void double_click(const zvt_widget& w) {
        mouse(w, zvt_mousebutton::left, zvt_mousekind::double_click);
    }
    static void move(const zvt_widget& w, double fx = 0.5, double fy = 0.5) {
        mouse(w, zvt_mousebutton::none, zvt_mousekind::move, fx, fy);
    }

    // Moves the system's pointer there too.
    void warp(const zvt_widget& w, double fx = 0.5, double fy = 0.5) {
        warp_pointer(client_x(w, fx), client_y(w, fy));
    }

    zvt_widgetprobe target;
};
