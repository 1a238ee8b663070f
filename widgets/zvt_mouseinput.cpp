#include <GL/glew.h>

#include <GL/glu.h>

#include "widgets/zvt_mouseinput.h"

#include "core/zvt_globals.h"
#include "core/zvt_range.h"
#include "widgets/zvt_keystate.h"
#include "widgets/zvt_textcache.h"
#include "widgets/zvt_widget.h"
#include "widgets/zvt_widgetregistry.h"

#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <algorithm>
#include <deque>
#include <map>
#include <utility>
#include <vector>

namespace {

// An enlarged widget returns to its own box this long after its last
// enlarging, once the mouse has left it.
constexpr int enlarged_hold_ms = 4000;
constexpr std::size_t frame_times_kept = 50;
// Client pixels from the canvas's left edge within which the frame rate shows.
constexpr int frame_rate_margin = 50;
constexpr std::size_t hit_records_reserved = 1000;

struct t_mousestate {
    std::vector<t_widget_extents_in_inwcoord> hit_records;
    bool recording = false;
    GLint viewport[4] = {0, 0, 0, 0};
    GLdouble projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::map<zvt_wptr<zvt_widget>, int> enlarged_widgets;
    std::deque<int> frame_times;
    wxWeakRef<wxWindow> mouse_window;
    std::vector<std::pair<zvt_wptr<zvt_widget>, std::function<void()>>> after_layer;
};

t_mousestate& state() {
    static t_mousestate instance;
    return instance;
}

// Returns at most one widget to its own box per call: the walk starts over
// after every change to the map.
bool return_one_enlarged_widget() {
    auto& enlarged = state().enlarged_widgets;
    for (auto it = enlarged.begin(); it != enlarged.end(); ++it) {
        zvt_widget* widget = it->first.get();
        if (widget && !(it->second + enlarged_hold_ms < frame_time_ms))
            continue;
        if (widget && widget->is_mouse_inside())
            continue;
        if (widget)
            widget->restore_saved_box();
        enlarged.erase(it);
        return true;
    }
    return false;
}

// While one widget is pressed, the widget under the mouse is where it would
// land; widgets dragged along look past the nearest hit, which is usually
// themselves.
zvt_wptr<zvt_widget> find_drop_target(const zvt_widget& pressed, const std::deque<unsigned>& hits) {
    zvt_wptr<zvt_widget> drop;
    bool looks_past = pressed.is_dragged_along();
    if (hits.size() >= 2)
        drop = global_widgetreg->get(hits[looks_past ? 1 : 0]);
    else if (hits.size() == 1 && !looks_past)
        drop = global_widgetreg->get(hits[0]);
    if (drop.get() == &pressed)
        drop.reset();
    return drop;
}

// A slider dragged onto another slider with Shift held makes a route there;
// the line shows where it will go.
void draw_route_line(const zvt_widget& pressed) {
    zvt_wptr<zvt_widget> drop = global_widgetreg->get_drop_target();
    if (!pressed.starts_route_line())
        return;
    if (!drop.get() || drop.get() == &pressed || !drop->ends_route_line() || !zvt_keystate::shift_held())
        return;
    int x = 0;
    int y = 0;
    if (!mouse_in_window(x, y))
        return;
    t_widget_extents corner;
    drop->get_window_extents(corner);
    double mx, my, cx, cy;
    pixels_to_units(x, y, mx, my);
    pixels_to_units(corner.x1, corner.y1, cx, cy);
    glTranslatef(0.0f, 0.0f, 0.1f);
    glColor3f(1.0f, 0.95f, 0.0f);
    glBegin(GL_LINES);
    glVertex2d(mx, my);
    glVertex2d(cx, cy);
    glEnd();
    glTranslatef(0.0f, 0.0f, -0.1f);
}

void draw_drag_overlay() {
    zvt_wptr<zvt_widget> pressed = global_widgetreg->get_pressed();
    if (!pressed.get() || !pressed->shows_drag_pointer())
        return;
    draw_route_line(*pressed);
    if (!pressed->is_mouse_near())
        pressed->draw_drag_pointer();
}

void note_frame_time() {
    std::deque<int>& times = state().frame_times;
    times.push_back(frame_time_ms);
    if (times.size() > frame_times_kept)
        times.pop_front();
}

// The frame rate of the last 50 paints, shown while the mouse is near the
// canvas's left edge.
void draw_frame_rate() {
    const std::deque<int>& times = state().frame_times;
    int x = 0;
    int y = 0;
    if (times.size() < frame_times_kept || !mouse_in_window(x, y) || x >= frame_rate_margin)
        return;
    glColor3f(1.0f, 1.0f, 1.0f);
    glWindowPos2i(3, 3);
    draw_text(wxString::Format(".zvt %3.0ffps", 50000.0 / double(times.back() - times.front())), 9);
}

// A task may ask again for the next paint: the list is taken over first.
void run_after_layer_tasks() {
    auto tasks = std::move(state().after_layer);
    state().after_layer.clear();
    for (auto& [widget, task] : tasks)
        if (widget.get())
            task();
}

void begin_recording_frame() {
    t_mousestate& s = state();
    s.recording = s.hit_records.empty();
    if (s.recording)
        s.hit_records.reserve(hit_records_reserved);
}

} // namespace

void dispatch_mouse(zvt_mousebutton button, zvt_mousekind kind, int x, int y) {
    x = CLAMP(x, 0, canvas_width);
    y = canvas_height - CLAMP(y, 0, canvas_height);
    zvt_widgetreg& registry = *global_widgetreg;
    std::deque<unsigned> hits = widgets_at(x, y);
    zvt_wptr<zvt_widget> target;
    if (!hits.empty())
        target = registry.get(hits[0]);

    zvt_wptr<zvt_widget> pressed = registry.get_pressed();
    if (pressed.get()) {
        target = pressed;
        registry.set_drop_target(find_drop_target(*pressed, hits));
    }
    if (!target.get())
        return;
    if (kind == zvt_mousekind::drag || kind == zvt_mousekind::press)
        registry.set_pressed(target);
    else if (kind == zvt_mousekind::release)
        registry.set_pressed(zvt_wptr<zvt_widget>());

    t_mouseevent event;
    event.canvas_width = canvas_width;
    event.canvas_height = canvas_height;
    event.x = x;
    event.y = y;
    target->get_window_extents(event.extents);
    event.kind = kind;
    event.button = button;
    event.shift = zvt_keystate::shift_held();
    event.control = zvt_keystate::control_held();
    registry.dispatch_event(target, event);
}

void abandon_press() {
    if (!global_widgetreg)
        return;
    const zvt_wptr<zvt_widget> held = global_widgetreg->get_pressed();
    global_widgetreg->set_pressed(zvt_wptr<zvt_widget>());
    global_widgetreg->set_drop_target(zvt_wptr<zvt_widget>());
    if (zvt_widget* widget = held.get())
        widget->let_go();
}

std::deque<unsigned> widgets_at(int x, int y) {
    std::vector<t_widget_extents_in_inwcoord> hits;
    for (const t_widget_extents_in_inwcoord& record : state().hit_records)
        if (extents_contain(record.box, float(x), float(y)))
            hits.push_back(record);
    std::stable_sort(hits.begin(), hits.end(), compare_depth);
    std::deque<unsigned> ids;
    for (const t_widget_extents_in_inwcoord& hit : hits)
        ids.push_back(unsigned(hit.id));
    return ids;
}

void clear_hit_extents() {
    state().hit_records.clear();
}

void read_viewport() {
    glGetIntegerv(GL_VIEWPORT, state().viewport);
    glGetDoublev(GL_PROJECTION_MATRIX, state().projection);
}

void draw_widget_layer() {
    while (return_one_enlarged_widget()) {
    }
    begin_recording_frame();
    global_widgetreg->tick_and_draw();
    // Drawing outside the draw pass must not record.
    state().recording = state().hit_records.empty();

    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    note_frame_time();
    draw_frame_rate();
    draw_drag_overlay();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    run_after_layer_tasks();
}

void after_widget_layer(const zvt_wptr<zvt_widget>& widget, std::function<void()> task) {
    state().after_layer.emplace_back(widget, std::move(task));
}

void pixels_to_units(double x, double y, double& ux, double& uy) {
    float factor = ui_width_units / float(canvas_width);
    ux = x * factor;
    uy = y * factor;
}

bool compare_depth(const t_widget_extents_in_inwcoord& first, const t_widget_extents_in_inwcoord& second) {
    return first.depth < second.depth;
}

bool is_recording() {
    return state().recording;
}

void project_to_window(const double modelview[16], double x, double y, double z, double& wx, double& wy,
                       double& wz) {
    gluProject(x, y, z, modelview, state().projection, state().viewport, &wx, &wy, &wz);
}

void add_hit_record(const t_widget_extents_in_inwcoord& record) {
    state().hit_records.push_back(record);
}

// A dead widget's entry is replaced, not reused: its key stays dead even
// when a new widget is born at the same address.
void mark_enlarged(const zvt_wptr<zvt_widget>& widget) {
    auto& enlarged = state().enlarged_widgets;
    enlarged.erase(widget);
    enlarged.emplace(widget, int(frame_time_ms));
}

void set_mouse_window(wxWindow* window) {
    state().mouse_window = window;
}

bool mouse_in_window(int& x, int& y) {
    wxWindow* window = state().mouse_window;
    if (!window)
        return false;
    wxPoint p = window->ScreenToClient(wxGetMousePosition());
    x = p.x;
    y = canvas_height - p.y;
    return true;
}
