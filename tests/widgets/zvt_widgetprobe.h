#pragma once
// A widget that records what the registry and the mouse entry do to it, the
// helpers widget tests share (events handed to a widget directly, the frame
// clock, boxes and saved nodes compared), and the fixture of drawing tests:
// the shared OpenGL context set up as the main canvas sets up a paint (17
// units wide, near -100, far 100), with a registry of its own.

#include "zvt_gltestcontext.h"
#include "zvt_registryscope.h"
#include "zvt_tempresources.h"

#include "core/zvt_globals.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widget.h"

#include <tinyxml.h>
#include <wx/app.h>
#include <wx/glcanvas.h>

#include <cctype>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// The kind's name as the probe logs it.
inline const char* zvt_mousekind_name(zvt_mousekind kind) {
    switch (kind) {
    case zvt_mousekind::move:
        return "move";
    case zvt_mousekind::drag:
        return "drag";
    case zvt_mousekind::press:
        return "press";
    case zvt_mousekind::release:
        return "release";
    case zvt_mousekind::double_click:
        return "double_click";
    case zvt_mousekind::other_in_use:
        return "other_in_use";
    case zvt_mousekind::press_elsewhere:
        return "press_elsewhere";
    }
    return "?";
}

class zvt_widgetprobe : public zvt_widget {
public:
    explicit zvt_widgetprobe(zvt_wtype kind = WT_PANEL) : kind(kind) {}

    zvt_wtype get_type() const override { return kind; }
    // The kind questions, answered as the test sets them.
    bool is_dragged_along() const override { return dragged_along; }
    bool shows_drag_pointer() const override { return drag_pointer; }
    bool is_routable() const override { return routable; }

    void handle_event(t_mouseevent* event) override {
        log.push_back(zvt_mousekind_name(event->kind));
        events.push_back(*event);
        zvt_widget::handle_event(event);
    }
    void store_initial_state() override { log.push_back("initial"); }
    void store_state() override { log.push_back("state"); }
    void on_command(t_command command) override {
        commands.push_back(command);
        if (on_command_hook)
            on_command_hook();
    }
    void tick() override {
        ++ticks;
        if (on_tick)
            on_tick();
        zvt_widget::tick();
    }
    void draw() override {
        GLdouble modelview[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
        drawn_at_z.push_back(modelview[14]);
        if (on_draw)
            on_draw();
        glColor3f(colour[0], colour[1], colour[2]);
        zvt_widget::draw();
    }

    // Lets a test stand the widget's box where it wants it.
    void place(float x1, float y1, float x2, float y2) { set_rect(x1, y1, x2, y2); }
    // A larger box, as sliders and list boxes keep for adjusting.
    void set_active_box(float x1, float y1, float x2, float y2) {
        active_bbox.x1 = x1;
        active_bbox.y1 = y1;
        active_bbox.x2 = x2;
        active_bbox.y2 = y2;
    }

    zvt_wtype kind;
    bool dragged_along = false;
    bool drag_pointer = false;
    bool routable = false;
    float colour[3] = {1.0f, 1.0f, 1.0f};
    std::vector<std::string> log;
    std::vector<t_mouseevent> events;
    std::vector<t_command> commands;
    std::vector<double> drawn_at_z;
    int ticks = 0;
    std::function<void()> on_tick;
    std::function<void()> on_draw;
    std::function<void()> on_command_hook;
};

// A parameterised case's name for test lists: letters, digits and "_" only.
template <typename... T> std::string zvt_case_name(const T&... parts) {
    std::ostringstream text;
    ((text << parts << "_"), ...);
    std::string name = text.str();
    name.pop_back();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

// A box's corners, each within float precision.
inline void zvt_expect_box(const t_widget_extents& box, float x1, float y1, float x2, float y2) {
    EXPECT_FLOAT_EQ(box.x1, x1);
    EXPECT_FLOAT_EQ(box.y1, y1);
    EXPECT_FLOAT_EQ(box.x2, x2);
    EXPECT_FLOAT_EQ(box.y2, y2);
}

// A saved node as it is written to the file.
inline std::string zvt_printed(const TiXmlNode& node) {
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.CStr();
}

// Sets the frame clock widgets read, in both its forms.
inline void zvt_set_frame_clock(int ms) {
    frame_time_ms = ms;
    frame_time = ms;
}

// A mouse event as the registry hands it to the widget it is aimed at: at
// (x, y) in window pixels, the widget's window extents given by the box.
inline t_mouseevent zvt_mouse_event(zvt_mousekind kind, int x = 0, int y = 0,
                                    const t_widget_extents& box = {}) {
    t_mouseevent e;
    e.kind = kind;
    e.x = x;
    e.y = y;
    e.extents = box;
    return e;
}

// A command as a widget sends it when a mouse event of that kind raised it.
inline t_command zvt_command(float command_id, zvt_mousekind kind) {
    return t_command{command_id, 0.0f, 0.0f, float(int(kind))};
}

// Hands a widget that event directly, past the registry.
inline void zvt_send_mouse(zvt_widget& w, zvt_mousekind kind, int x = 0, int y = 0,
                           const t_widget_extents& box = {}) {
    t_mouseevent e = zvt_mouse_event(kind, x, y, box);
    w.handle_event(&e);
}

// Window pixels per canvas unit on the 256-pixel test canvas.
constexpr double zvt_test_pixels_per_unit = 256.0 / 17.0;

class zvt_widgetgltest : public zvt_gltest {
protected:
    void SetUp() override {
        zvt_gltest::SetUp();
        if (HasFatalFailure())
            return;
        set_canvas_size_globals();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, 17.0, 0.0, 17.0f / (float(canvas_width) / float(canvas_height)), -100.0, 100.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        zvt_set_frame_clock(0);
        set_mouse_window(nullptr);
        clear_hit_extents();
    }

    void TearDown() override {
        set_mouse_window(nullptr);
        clear_hit_extents();
    }

    // One paint's widget work, as the canvas runs it.
    void paint() {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        clear_hit_extents();
        draw_widget_layer();
    }

    // The window pixel at the centre of a point given in canvas units.
    static int px(double units) { return int(units * zvt_test_pixels_per_unit); }
    // Whether each channel of the pixel lies within 2 of the colour's.
    static bool near_colour(const zvt_rgba& p, int r, int g, int b) {
        auto close = [](int x, int y) { return x - y <= 2 && y - x <= 2; };
        return close(p.r, r) && close(p.g, g) && close(p.b, b);
    }

    // Canvas units the mouse covers over a distance of window pixels.
    static float units(int pixels) { return pixels * 17.0f / canvas_width; }

    // Moves the system's pointer over the canvas, to client pixels with y
    // downward, for the handling that asks the system where the mouse is.
    void warp_pointer(int client_x, int client_y) {
        set_mouse_window(gl().canvas());
        gl().canvas()->WarpPointer(client_x, client_y);
        wxTheApp->Yield(true);
    }

    // Reported errors are counted in the settings, which must not go into the build tree.
    zvt_tempresources resources{"widgetgl"};
    zvt_registryscope registry;
};
