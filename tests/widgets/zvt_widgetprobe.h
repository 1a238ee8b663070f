#pragma once
// A widget that records what the registry and the mouse entry do to it, and
// the fixture of drawing tests: the shared OpenGL context set up as the main
// canvas sets up a paint (17 units wide, near -100, far 100), with a registry
// of its own.

#include "zvt_gltestcontext.h"
#include "zvt_registryscope.h"
#include "zvt_tempresources.h"

#include "core/zvt_globals.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widget.h"

#include <cctype>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

class zvt_widgetprobe : public zvt_widget {
public:
    explicit zvt_widgetprobe(zvt_wtype kind = WT_PANEL) : kind(kind) {}

    zvt_wtype get_type() const override { return kind; }

    void handle_event(t_mouseevent* event) override {
        log.push_back(std::to_string(event->kind));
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
        frame_time_ms = 0;
        frame_time = 0.0;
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

    // Reported errors are counted in the settings, which must not go into the build tree.
    zvt_tempresources resources{"widgetgl"};
    zvt_registryscope registry;
};
