#include <GL/glew.h>

#include "clips/zvt_preloadbank.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_layermanager.h"
#include "composition/zvt_playlistmaker.h"
#include "composition/zvt_playlistpanel.h"
#include "composition/zvt_set.h"
#include "composition/zvt_trackmanager.h"
#include "control/zvt_iodmx.h"
#include "control/zvt_iolistener.h"
#include "control/zvt_iomidi.h"
#include "gl/glcontextfence.h"
#include "core/zvt_canvasclock.h"
#include "dialogs/zvt_expressioneditor.h"
#include "dialogs/zvt_routedialog.h"
#include "widgets/zvt_route.h"
#include "core/zvt_config.h"
#include "core/zvt_filesaveable.h"
#include "app/zvt_glcanvas.h"
#include "app/zvt_keptdocuments.h"
#include "core/zvt_globals.h"
#include "app/zvt_glslavecanvas.h"
#include "core/zvt_singleton.h"
#include "app/zvt_timer.h"
#include "composition/zvt_render.h"
#include "media/zvt_audiomanager.h"
#include "media/zvt_globalmediacache.h"
#include "mapping/zvt_outputcorrection.h"
#include "media/zvt_linksunten.h"
#include "platform/zvt_glxcontext.h"
#include "widgets/zvt_choice2.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_spinctrl.h"
#include "widgets/zvt_widgetregistry.h"

#include "zvt_gltestcontext.h"
#include "zvt_scriptedanswerer.h"
#include "../widgets/zvt_widgetprobe.h"
#include "zvt_tempresources.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

const int max_int = std::numeric_limits<int>::max();
const int min_int = std::numeric_limits<int>::min();

TEST(frame_timer, interval_follows_the_frame_rate_held_within_1_to_1000) {
    struct rate_case {
        int framerate;
        int interval;
    };
    for (rate_case c :
         {rate_case{25, 40}, {30, 33}, {60, 16}, {7, 142}, {1000, 1}, {0, 1000}, {-5, 1000}, {5000, 1}})
        EXPECT_EQ(zvt_timer::interval_for(c.framerate), c.interval) << "framerate " << c.framerate;
}

TEST(canvas_clock, milliseconds_truncate_toward_zero_and_saturate) {
    EXPECT_EQ(zvt_canvasclock::from_ms(12.9), 12);
    EXPECT_EQ(zvt_canvasclock::from_ms(-12.9), -12);
    EXPECT_EQ(zvt_canvasclock::from_ms(3.0e9), max_int);
    EXPECT_EQ(zvt_canvasclock::from_ms(1.0e300), max_int);
    EXPECT_EQ(zvt_canvasclock::from_ms(-3.0e9), min_int);
    EXPECT_EQ(zvt_canvasclock::from_ms(std::nan("")), 0);
}

// Counts the canvas's paint events before the canvas handles them.
class paint_counter : public wxEvtHandler {
public:
    paint_counter() { Bind(wxEVT_PAINT, &paint_counter::on_paint, this); }

    int count = 0;

private:
    void on_paint(wxPaintEvent& event) {
        ++count;
        event.Skip();
    }
};

// What the paint's draw pass sees: the state it was set up with, and a fill
// over the whole canvas in a colour of the test's choosing.
class paint_probe : public zvt_widget {
public:
    std::vector<std::string>* log = nullptr;
    GLfloat projection[16] = {};
    bool blending = false;
    bool depth_test = false;

    zvt_wtype get_type() const override { return WT_PANEL; }
    void draw() override {
        log->push_back("draw");
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        blending = glIsEnabled(GL_BLEND);
        depth_test = glIsEnabled(GL_DEPTH_TEST);
        glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
        glRectf(0.0f, 0.0f, 17.0f, 17.0f);
    }
};

// Notes the modifier keys of every mouse event aimed at it.
class modifier_probe : public paint_probe {
public:
    std::vector<std::pair<bool, bool>> modifiers;

    void handle_event(t_mouseevent* event) override {
        modifiers.emplace_back(event->shift, event->control);
        paint_probe::handle_event(event);
    }
};

// Notes the kind and place of every mouse event aimed at it.
class gesture_probe : public paint_probe {
public:
    struct t_seen {
        zvt_mousekind kind;
        int x;
        int y;
        bool operator==(const t_seen& other) const {
            return kind == other.kind && x == other.x && y == other.y;
        }
    };
    std::vector<t_seen> seen;

    void handle_event(t_mouseevent* event) override {
        seen.push_back({event->kind, event->x, event->y});
        paint_probe::handle_event(event);
    }
};

// Logs each event a device delivers, and what the frame being drawn holds
// while the queues are worked.
class queue_probe : public zvt_iolistener {
public:
    queue_probe(std::vector<std::string>& log, const std::string& name) : log(log), name(name) {}

    bool throws = false;
    zvt_rgba back;

    bool on_io_event(int, int, float, int, int) override {
        log.push_back(name);
        back = zvt_gltest::read_pixel(10, 10);
        if (throws)
            throw 42;
        return true;
    }

private:
    std::vector<std::string>& log;
    std::string name;
};

// Runs a task when it is deleted.
class deletion_probe : public zvt_widget {
public:
    std::function<void()> on_deletion;

    ~deletion_probe() override { on_deletion(); }
    zvt_wtype get_type() const override { return WT_PANEL; }
};

// The main canvas, noting each swap in the log.
class logging_canvas : public zvtGLCanvas {
public:
    template <class... A>
    logging_canvas(std::vector<std::string>& log, A&&... args)
        : zvtGLCanvas(std::forward<A>(args)...), log(log) {}

    bool SwapBuffers() override {
        log.push_back("swap");
        return zvtGLCanvas::SwapBuffers();
    }

private:
    std::vector<std::string>& log;
};

// A shown frame holding one main canvas, made the canvas the context guards
// use, with a widget registry for the draw pass.
class glcanvas_test : public testing::Test {
protected:
    static constexpr int width = 320;
    static constexpr int height = 200;

    void SetUp() override {
        ASSERT_TRUE(zvt_testenv::gui_available()) << "needs a display: run under xvfb-run";
        global_widgetreg = new zvt_widgetreg;
        // Right of every other test program's window (their shared context
        // sits at 32, 32): the screen is read back where this one lies.
        frame = new wxFrame(nullptr, wxID_ANY, "canvas test", wxPoint(1100, 40), wxDefaultSize);
        canvas = new logging_canvas(log, frame, wxID_ANY, wxDefaultPosition, wxSize(width, height),
                                    wxNO_BORDER, "mainCanvas", zvtGLCanvas::pixel_format());
        canvas->PushEventHandler(&paints);
        frame->SetClientSize(width, height);
        frame->Show();
        ASSERT_TRUE(zvt_testenv::wait_until([this] { return viewable() && canvas_width == width; }))
            << "the canvas was not shown at its size";
        // As start-up does: GLEW (and its GLX entry points) before any guard.
        ASSERT_TRUE(canvas->SetCurrent(*canvas->get_context()));
        ASSERT_EQ(canvas->check_extensions(), "");
        zvt_glxcontext::release_current();
        glcontextfence::set_main_canvas(canvas, canvas->get_context());
    }

    void TearDown() override {
        glcontextfence::set_main_canvas(nullptr, nullptr);
        delete global_widgetreg;
        global_widgetreg = nullptr;
        if (canvas)
            canvas->PopEventHandler();
        if (frame)
            frame->Destroy();
        wxTheApp->Yield(true);
        canvas_width = canvas_height = 0;
        shutting_down = false;
        error_report_active = false;
    }

    // Drawing into a window the server has not mapped yet is lost.
    bool viewable() const {
        XWindowAttributes attributes;
        return canvas->GetXWindow() != 0 &&
               XGetWindowAttributes(static_cast<Display*>(wxGetDisplay()), canvas->GetXWindow(),
                                    &attributes) &&
               attributes.map_state == IsViewable;
    }

    // One real paint event of the canvas.
    void paint() {
        int before = paints.count;
        canvas->Refresh(false);
        canvas->Update();
        ASSERT_TRUE(zvt_testenv::wait_until([&] { return paints.count > before; }))
            << "no paint event arrived";
    }

    // A clock value set from outside whose hold has run out: paints draw
    // once for it, then stand still.
    void set_still_clock(int ms) {
        canvas->set_clock(ms);
        while (canvas->get_clock_hold() > 0)
            canvas->sample_clock();
    }

    paint_probe& add_probe() {
        paint_probe* probe = new paint_probe;
        probe->log = &log;
        register_toplevel(*probe);
        return *probe;
    }

    zvt_tempresources resources{"glcanvas"};
    wxFrame* frame = nullptr;
    zvtGLCanvas* canvas = nullptr;
    paint_counter paints;
    std::vector<std::string> log;
};

TEST_F(glcanvas_test, an_outside_clock_holds_for_250_ticks_then_the_audio_clock_returns) {
    Singleton<zvt_audiomanager>::scoped audio;
    canvas->set_clock(5000000);
    for (int tick = 0; tick < 249; ++tick)
        canvas->sample_clock();
    EXPECT_EQ(canvas->get_clock(), 5000000);
    EXPECT_EQ(canvas->get_clock_hold(), 1);
    canvas->set_clock(6000000);
    EXPECT_EQ(canvas->get_clock_hold(), 250) << "a second set restarts the hold";
    for (int tick = 0; tick < 250; ++tick)
        canvas->sample_clock();
    EXPECT_EQ(canvas->get_clock(), 6000000);
    EXPECT_EQ(canvas->get_clock_hold(), 0);
    canvas->sample_clock();
    EXPECT_GE(canvas->get_clock(), 0);
    EXPECT_LT(canvas->get_clock(), 60000) << "the audio manager's clock takes over again";

    canvas->set_clock(1000);
    canvas->offset_clock(10);
    EXPECT_EQ(canvas->get_clock(), 1010);
    EXPECT_EQ(canvas->get_clock_hold(), 250);
    canvas->set_clock(zvt_canvasclock::max_outside_ms - 5);
    canvas->offset_clock(10);
    EXPECT_EQ(canvas->get_clock(), zvt_canvasclock::max_outside_ms);
    canvas->set_clock(max_int);
    EXPECT_EQ(canvas->get_clock(), zvt_canvasclock::max_outside_ms)
        << "held where a time plus a delay still fits";
    canvas->set_clock(min_int);
    EXPECT_EQ(canvas->get_clock(), 0);
}

TEST_F(glcanvas_test, a_paint_draws_only_when_the_clock_moved_or_is_held) {
    add_probe();
    set_still_clock(700);
    paint();
    int drawn = frame_counter;
    paint();
    EXPECT_EQ(frame_counter, drawn) << "the clock stood still";
    EXPECT_EQ(frame_time_ms, 700) << "each paint event publishes the clock";

    canvas->set_clock(700);
    paint();
    EXPECT_GT(frame_counter, drawn) << "a held clock repaints";
    drawn = frame_counter;

    set_still_clock(800);
    shutting_down = true;
    paint();
    shutting_down = false;
    error_report_active = true;
    paint();
    error_report_active = false;
    EXPECT_EQ(frame_counter, drawn);
    EXPECT_EQ(frame_time_ms, 700) << "a blocked paint publishes nothing";
    paint();
    EXPECT_EQ(frame_counter, drawn + 1);
    EXPECT_EQ(frame_time_ms, 800);
}

TEST_F(glcanvas_test, a_paint_swaps_first_then_works_the_queues_then_draws_the_widgets) {
    paint_probe& probe = add_probe();
    zvt_iodmx dmx;
    zvt_iomidi midi;
    queue_probe dmx_probe(log, "dmx");
    queue_probe midi_probe(log, "midi");
    dmx.add_listener(&dmx_probe);
    midi.add_listener(&midi_probe);

    set_still_clock(100);
    paint();
    ASSERT_EQ(log, (std::vector<std::string>{"swap", "draw"}));
    const double top = 17.0 * height / width;
    EXPECT_NEAR(probe.projection[0], 2.0 / 17.0, 1e-6);
    EXPECT_NEAR(probe.projection[5], 2.0 / top, 1e-6);
    EXPECT_NEAR(probe.projection[10], -2.0 / 200.0, 1e-6);
    EXPECT_NEAR(probe.projection[12], -1.0, 1e-6);
    EXPECT_NEAR(probe.projection[13], -1.0, 1e-6);
    EXPECT_TRUE(probe.blending);
    EXPECT_TRUE(probe.depth_test);

    log.clear();
    midi.post_event(0, 60, 1.0f, 1, 3);
    dmx.post_event(0, 1, 1.0f, 1, 4);
    set_still_clock(140);
    paint();
    EXPECT_EQ(log, (std::vector<std::string>{"swap", "dmx", "midi", "draw"}))
        << "the frame drawn by the previous paint is shown before anything else";
    EXPECT_EQ(dmx_probe.back, (zvt_rgba{0, 0, 0, 0})) << "the new frame starts cleared";

    log.clear();
    dmx_probe.throws = true;
    dmx.post_event(0, 1, 1.0f, 1, 4);
    midi.post_event(0, 60, 1.0f, 1, 3);
    set_still_clock(180);
    paint();
    EXPECT_EQ(log, (std::vector<std::string>{"swap", "dmx", "midi", "draw"}))
        << "a throwing receiver loses its own event, not the other devices' ones";
}

// The event is drained before the draw pass ticks the widgets, so the value
// is on the widget when the paint that drained it draws: no frame late.
TEST_F(glcanvas_test, a_mapped_value_reaches_its_widget_in_the_paint_that_drains_it) {
    {
        Singleton<zvt_config>::scoped store;
        TiXmlElement line("iomapline");
        line.SetAttribute("keyA", 0);
        line.SetAttribute("keyB", 7);
        line.SetAttribute("receiver", "/zvt/test/fader");
        line.SetAttribute("type", 1);
        TiXmlElement set("config0");
        set.InsertEndChild(line);
        store->set_element("/midimappings/config0/", set);
    }
    zvt_iomidi midi;
    zvt_slider* fader = new zvt_slider;
    fader->set_name("/zvt/test/fader");
    set_still_clock(300);
    paint();
    midi.post_event(0, 7, 0.75f, 1, 3);
    set_still_clock(340);
    const int before = frame_counter;
    paint();
    EXPECT_EQ(frame_counter, before + 1);
    EXPECT_FLOAT_EQ(fader->get_value(), 0.75f);
    delete fader;
}

TEST_F(glcanvas_test, a_wheel_notch_moves_the_target_by_the_fader_step_within_0_to_1) {
    paint_probe& fader = add_probe();
    fader.set_name("/zvt/wheelfader");
    fader.set_value(0.5f);
    {
        Singleton<zvt_config>::scoped store;
        store->set_string("/windows/misc/", "defaulttarget", "/zvt/wheelfader");
        store->set_int("/windows/misc/", "fadersensivity", 100);
    }
    auto wheel = [this](int rotation) {
        wxMouseEvent event(wxEVT_MOUSEWHEEL);
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    wheel(120);
    EXPECT_NEAR(fader.get_value(), 0.6, 1e-6);
    wheel(60);
    wheel(-240);
    EXPECT_NEAR(fader.get_value(), 0.6, 1e-6) << "only notches of exactly 120 count";
    for (int i = 0; i < 8; ++i)
        wheel(-120);
    EXPECT_EQ(fader.get_value(), 0.0f);
    {
        Singleton<zvt_config>::scoped store;
        store->set_string("/windows/misc/", "defaulttarget", "---");
    }
    wheel(120);
    EXPECT_EQ(fader.get_value(), 0.0f) << "the default target names no widget";
}

TEST_F(glcanvas_test, without_a_wheel_target_a_notch_scrolls_the_open_list_under_the_mouse) {
    wxArrayString items;
    for (int i = 0; i < 20; ++i)
        items.Add(wxString::Format("item %d", i));
    zvt_choice2 under_mouse, elsewhere;
    under_mouse.set_items(items);
    elsewhere.set_items(items);
    // The mouse moving over row 1 makes its text the choice's hover text.
    under_mouse.on_command(t_command{11.0f, 0.0f, 0.0f, float(int(zvt_mousekind::move))});
    wxMouseEvent event(wxEVT_MOUSEWHEEL);
    event.m_wheelRotation = -120;
    event.m_wheelDelta = 120;
    canvas->GetEventHandler()->ProcessEvent(event);
    EXPECT_NEAR(under_mouse.get_scrollbar().get_value(), 0.9, 1e-6);
    EXPECT_EQ(elsewhere.get_scrollbar().get_value(), 1.0f);
}

TEST_F(glcanvas_test, keys_reach_the_focused_spin_control_until_the_next_press_on_the_canvas) {
    zvt_spinctrl field;
    t_mouseevent press;
    press.kind = zvt_mousekind::press;
    field.handle_event(&press);
    ASSERT_EQ(zvt_spinctrl::get_focused(), &field);

    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = '5';
    canvas->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(field.get_text(), "5");

    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.m_x = width / 2;
    down.m_y = height / 2;
    canvas->GetEventHandler()->ProcessEvent(down);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.m_x = down.m_x;
    up.m_y = down.m_y;
    canvas->GetEventHandler()->ProcessEvent(up);
    EXPECT_EQ(zvt_spinctrl::get_focused(), nullptr);
    canvas->GetEventHandler()->ProcessEvent(key);
    EXPECT_EQ(field.get_text(), "5");
}

TEST_F(glcanvas_test, a_collapsed_canvas_keeps_its_layout_and_draws_nothing) {
    global_editor = create_toplevel<zvt_editor>();
    zvtGLCanvas::lay_out(width, height);
    t_widget_extents before = global_editor->get_bbox();

    canvas->SetSize(0, 0);
    wxSizeEvent collapse(wxSize(0, 0));
    canvas->OnSize(collapse);
    EXPECT_EQ(canvas_width, 0);
    EXPECT_EQ(global_editor->get_bbox().y2, before.y2);
    int drawn = frame_counter;
    canvas->set_clock(900);
    canvas->Refresh();
    wxTheApp->Yield(true);
    EXPECT_EQ(frame_counter, drawn);
    global_editor = nullptr;
}

// The colour X shows at pixel (x, y) of the window, from its top left.
zvt_rgba screen_colour(wxWindow& window, int x, int y) {
    zvt_rgba colour;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return colour;
    const wxPoint at = window.GetScreenPosition();
    if (XImage* image =
            XGetImage(display, DefaultRootWindow(display), at.x + x, at.y + y, 1, 1, AllPlanes, ZPixmap)) {
        const unsigned long pixel = XGetPixel(image, 0, 0);
        colour.r = static_cast<unsigned char>((pixel >> 16) & 0xff);
        colour.g = static_cast<unsigned char>((pixel >> 8) & 0xff);
        colour.b = static_cast<unsigned char>(pixel & 0xff);
        colour.a = 255;
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return colour;
}

// The output canvas shares the main canvas's context and paints in the
// middle of the main canvas's frame: after the clear, before the widgets.
TEST_F(glcanvas_test, the_widget_layer_shows_on_screen_when_the_output_canvas_paints_within_the_frame) {
    add_probe();
    wxFrame* output_frame =
        new wxFrame(nullptr, wxID_ANY, "output", wxPoint(500, 400), wxDefaultSize, wxBORDER_NONE);
    zvtGLSlaveCanvas* output =
        new zvtGLSlaveCanvas(output_frame, *canvas->get_context(), zvtGLCanvas::pixel_format());
    output_frame->SetClientSize(160, 120);
    output_frame->Show();
    ASSERT_TRUE(zvt_testenv::wait_until([&] { return output->IsShownOnScreen(); }));

    zvt_iodmx dmx;
    struct output_painter : zvt_iolistener {
        zvtGLSlaveCanvas* output = nullptr;
        bool on_io_event(int, int, float, int, int) override {
            output->paint_output();
            return true;
        }
    } painter;
    painter.output = output;
    dmx.add_listener(&painter);

    zvt_rgba shown;
    int clock = 1000;
    // The swap shows the previous paint's frame, so it takes two paints.
    ASSERT_TRUE(zvt_testenv::wait_until([&] {
        dmx.post_event(0, 1, 1.0f, 1, 4);
        set_still_clock(clock += 40);
        paint();
        wxTheApp->Yield(true);
        shown = screen_colour(*canvas, width / 2, height / 2);
        return shown.r > 200;
    })) << "the canvas shows "
        << testing::PrintToString(shown);
    EXPECT_LT(shown.g, 30);
    EXPECT_LT(shown.b, 30);
    output_frame->Destroy();
}

// The layout needs the registry only, no context.
class layout_test : public testing::Test {
protected:
    void SetUp() override {
        global_widgetreg = new zvt_widgetreg;
        global_linksunten = create_toplevel<zvt_linksunten>();
        global_layermanager = create_toplevel<zvt_layermanager>();
        global_render = create_toplevel<zvt_render>();
        global_editor = create_toplevel<zvt_editor>();
        global_set = create_toplevel<zvt_set>(0);
        global_trackmanager = create_toplevel<zvt_trackmanager>();
    }
    void TearDown() override {
        delete global_widgetreg;
        global_widgetreg = nullptr;
        global_linksunten = nullptr;
        global_layermanager = nullptr;
        global_render = nullptr;
        global_editor = nullptr;
        global_set = nullptr;
        global_trackmanager = nullptr;
    }
    static void expect_box(const zvt_widget* widget, float x1, float y1, float x2, float y2) {
        const t_widget_extents& box = widget->get_bbox();
        EXPECT_NEAR(box.x1, x1, 1e-5);
        EXPECT_NEAR(box.y1, y1, 1e-5);
        EXPECT_NEAR(box.x2, x2, 1e-5);
        EXPECT_NEAR(box.y2, y2, 1e-5);
    }

    zvt_tempresources resources{"layout"};
};

TEST_F(layout_test, six_boxes_fill_the_canvas_17_units_wide) {
    zvtGLCanvas::lay_out(1700, 1000);
    expect_box(global_editor, 0.0f, 0.3f, 8.5f, 10.0f);
    expect_box(global_render, 11.0f, 5.0f, 15.0f, 10.0f);
    expect_box(global_set, 15.0f, 0.0f, 17.0f, 10.0f);
    expect_box(global_trackmanager, 8.5f, 5.0f, 11.0f, 10.0f);
    // Edges the layout leaves alone keep the new widget's box.
    expect_box(global_linksunten, 0.0f, 0.0f, 8.5f, 0.3f);
    expect_box(global_layermanager, 8.5f, 0.0f, 15.0f, 5.0f);

    zvtGLCanvas::lay_out(1700, 500);
    expect_box(global_editor, 0.0f, 0.3f, 8.5f, 5.0f);
    zvtGLCanvas::lay_out(850, 500);
    expect_box(global_editor, 0.0f, 0.6f, 8.5f, 10.0f);
}

// Shift and Control as the canvas's key handling last saw them go with every
// mouse event: a key pressed sets them, any key released clears them.
TEST_F(glcanvas_test, the_modifiers_of_the_last_key_go_with_the_mouse_events) {
    modifier_probe probe;
    register_toplevel(probe);
    clear_hit_extents();
    t_widget_extents_in_inwcoord record;
    record.id = probe.get_id();
    record.box.x2 = float(width);
    record.box.y2 = float(height);
    add_hit_record(record);
    auto key = [this](wxEventType type, bool shift, bool control) {
        wxKeyEvent event(type);
        event.m_keyCode = 'A';
        event.SetShiftDown(shift);
        event.SetControlDown(control);
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    auto press = [this] {
        wxMouseEvent down(wxEVT_LEFT_DOWN);
        down.m_x = 5;
        down.m_y = height - 5;
        canvas->GetEventHandler()->ProcessEvent(down);
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.m_x = down.m_x;
        up.m_y = down.m_y;
        canvas->GetEventHandler()->ProcessEvent(up);
    };
    key(wxEVT_KEY_DOWN, true, false);
    press();
    key(wxEVT_KEY_DOWN, true, true);
    press();
    key(wxEVT_KEY_UP, true, true);
    press();
    using held = std::pair<bool, bool>;
    EXPECT_EQ(probe.modifiers,
              (std::vector<held>{
                  {true, false}, {true, false}, {true, true}, {true, true}, {false, false}, {false, false}}));
}

// The toolkit drops the moves that come while the program is busy, all but
// the first or every one: a release away from the press or the last drag
// passed on is preceded by a drag to it. A click stays a click.
TEST_F(glcanvas_test, a_release_away_from_the_last_drag_drags_there_first) {
    gesture_probe probe;
    register_toplevel(probe);
    clear_hit_extents();
    t_widget_extents_in_inwcoord record;
    record.id = probe.get_id();
    record.box.x2 = float(width);
    record.box.y2 = float(height);
    add_hit_record(record);
    auto send = [this](wxEventType type, int x, int y) {
        wxMouseEvent event(type);
        event.m_x = x;
        event.m_y = y;
        event.m_leftDown = type == wxEVT_MOTION;
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    using seen = gesture_probe::t_seen;
    const auto at = [](zvt_mousekind kind, int x, int y) { return seen{kind, x, height - y}; };
    const struct {
        const char* gesture;
        std::vector<int> drags_x;
        int release_x;
        std::vector<seen> expected;
    } cases[] = {
        {"the moves after the first dropped",
         {20},
         40,
         {at(zvt_mousekind::press, 10, 10), at(zvt_mousekind::drag, 20, 10), at(zvt_mousekind::drag, 40, 10),
          at(zvt_mousekind::release, 40, 10)}},
        {"every move passed on",
         {20, 40},
         40,
         {at(zvt_mousekind::press, 10, 10), at(zvt_mousekind::drag, 20, 10), at(zvt_mousekind::drag, 40, 10),
          at(zvt_mousekind::release, 40, 10)}},
        {"every move dropped",
         {},
         40,
         {at(zvt_mousekind::press, 10, 10), at(zvt_mousekind::drag, 40, 10),
          at(zvt_mousekind::release, 40, 10)}},
        {"a click", {}, 10, {at(zvt_mousekind::press, 10, 10), at(zvt_mousekind::release, 10, 10)}},
    };
    for (const auto& c : cases) {
        probe.seen.clear();
        send(wxEVT_LEFT_DOWN, 10, 10);
        for (int x : c.drags_x)
            send(wxEVT_MOTION, x, 10);
        send(wxEVT_LEFT_UP, c.release_x, 10);
        EXPECT_EQ(probe.seen, c.expected) << c.gesture;
    }
}

// Every key but Tab and Escape goes on to the output correction while the
// editor shows its Keystone page: an arrow moves the picked pivots by one
// pixel of the output window.
TEST_F(glcanvas_test, keys_on_the_keystone_page_nudge_the_picked_pivots) {
    Singleton<zvt_config>::scoped store;
    store->set_int("/windows/keystone2/", "use_keystone2", 0);
    store->set_int("/windows/out/", "sizeX", 400);
    auto editor = std::make_unique<zvt_editor>();
    global_editor = editor.get();
    zvt_outputcorrection correction;
    zvt_pivot& pivot = *correction.get_current().winpivots[0][0];
    zvt_pivot::set_drag_selection({&pivot});
    auto key = [this](int code) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = code;
        canvas->GetEventHandler()->ProcessEvent(event);
    };
    key(WXK_RIGHT);
    EXPECT_FLOAT_EQ(pivot.transX, 0.0f) << "the Live Editor page keeps the keys";
    const auto& tabs = editor->get_tabs();
    editor->switch_to_tab(int(std::find(tabs.begin(), tabs.end(), zvt_editor::keystone_tab) - tabs.begin()));
    key(WXK_RIGHT);
    EXPECT_FLOAT_EQ(pivot.transX, 1.0f / 400.0f);
    key(WXK_TAB);
    key(WXK_ESCAPE);
    EXPECT_FLOAT_EQ(pivot.transX, 1.0f / 400.0f);
    zvt_pivot::set_drag_selection({});
    global_editor = nullptr;
}

// A double click on a route's box over the main canvas opens the expression
// editor on that route, and OK hands the typed formula to it.
TEST_F(glcanvas_test, a_double_click_on_a_route_opens_its_expression_editor) {
    zvt_widgetprobe source(WT_SLIDER);
    zvt_widgetprobe target(WT_SLIDER);
    for (zvt_widgetprobe* end : {&source, &target})
        register_toplevel(*end);
    source.place(1, 1, 3, 2);
    target.place(10, 7, 12, 8);
    zvt_wptr<zvt_route> route = source.add_route_to(zvt_wptr<zvt_widget>(&target));
    ASSERT_NE(route.get(), nullptr);
    zvt_send_mouse(source, zvt_mousekind::double_click);
    set_still_clock(1000);
    paint();
    set_still_clock(2000);
    paint();
    t_widget_extents box;
    ASSERT_TRUE(route->get_window_extents(box));
    ASSERT_GT(box.x2 - box.x1, 0.0f) << "the route's box was not drawn";

    zvt_expressioneditor::install();
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering(answers);
    answers.dialog_answers.push_back([](wxDialog& shown) {
        auto& dialog = dynamic_cast<zvt_routedialog&>(shown);
        EXPECT_EQ(dialog.get_formula(), "1.0 * x");
        dialog.get_formula_field().ChangeValue("1-x // turned");
        return int(wxID_OK);
    });
    wxMouseEvent click(wxEVT_LEFT_DCLICK);
    click.m_x = int((box.x1 + box.x2) / 2);
    click.m_y = height - int((box.y1 + box.y2) / 2);
    canvas->GetEventHandler()->ProcessEvent(click);
    zvt_route::set_expression_editor(zvt_route::t_editor());
    EXPECT_EQ(answers.dialogs, std::vector<wxString>{"Expression Editor"});
    ASSERT_NE(route.get(), nullptr);
    EXPECT_EQ(route->get_formula(), "1-x // turned");
}

// An exit after a run that filled a place of the trigger bank and made a
// patch. The widget registry deletes its top-level widgets last first, so
// the probe, entered after the editor and the set, is deleted before them:
// what it finds tells what the exit had done before its teardown.
class exit_test : public glcanvas_test {
protected:
    void SetUp() override {
        glcanvas_test::SetUp();
        if (HasFatalFailure())
            return;
        for (const std::string& file : {bank, lastset})
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    }

    // The places keep what they were given even while the medium is missing.
    void run() {
        const std::string placed = resources.path() + "placed.zvtpreload";
        zvt_testenv::write_file(placed,
                                "<zentravis_preload_file version=\"1735\"><clipdescription place=\"3\"><Clip "
                                "movie=\"/nowhere/green.png\"/></clipdescription></zentravis_preload_file>");
        global_set = create_toplevel<zvt_set>(0);
        global_editor = create_toplevel<zvt_editor>();
        ASSERT_TRUE(global_editor->get_preload_bank().load_file(placed));
        global_set->add_patch(0);
        create_toplevel<deletion_probe>()->on_deletion = [this] {
            bank_at_teardown = zvt_testenv::read_file(bank);
            set_at_teardown = zvt_testenv::read_file(lastset);
            shown_at_teardown = answers.messages.size();
        };
    }
    // As the main frame's exit sequence runs it.
    void exit() {
        shutting_down = true;
        canvas->ExitGL();
        EXPECT_EQ(global_editor, nullptr);
        EXPECT_EQ(global_set, nullptr);
    }

    const std::string bank = zvt_preloadbank::default_path().ToStdString();
    const std::string lastset = zvt_set::lastset_path().ToStdString();
    std::string bank_at_teardown, set_at_teardown;
    std::size_t shown_at_teardown = 0;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering{answers};
};

// Both are in their files before the teardown, each written once: what the
// run replaced is the generation kept beside it.
TEST_F(exit_test, the_bank_and_the_last_set_are_written_before_the_teardown) {
    const std::string empty_bank = "<zentravis_preload_file version=\"1735\"/>";
    const std::string empty_set = "<ZentravisSet_V2_0/>";
    zvt_testenv::write_file(bank, empty_bank);
    zvt_testenv::write_file(lastset, empty_set);
    run();
    exit();
    EXPECT_NE(bank_at_teardown.find("/nowhere/green.png"), std::string::npos) << bank_at_teardown;
    EXPECT_NE(set_at_teardown.find("ZentravisPatch_V2_0"), std::string::npos) << set_at_teardown;
    EXPECT_EQ(zvt_testenv::read_file(bank), bank_at_teardown);
    EXPECT_EQ(zvt_testenv::read_file(lastset), set_at_teardown);
    EXPECT_EQ(zvt_testenv::read_file(bank + ".1"), empty_bank);
    EXPECT_EQ(zvt_testenv::read_file(lastset + ".1"), empty_set);
    EXPECT_TRUE(answers.messages.empty());
}

// Folders in their places: the operator learns it in one box, before the
// teardown, and once.
TEST_F(exit_test, what_the_exit_cannot_write_is_shown_in_one_box_before_the_teardown) {
    for (const std::string& file : {bank, lastset})
        std::filesystem::create_directories(file);
    run();
    exit();
    EXPECT_EQ(shown_at_teardown, 1u);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].caption, "Not saved");
    EXPECT_NE(answers.messages[0].message.Find(bank), wxNOT_FOUND) << answers.messages[0].message;
    EXPECT_NE(answers.messages[0].message.Find(lastset), wxNOT_FOUND) << answers.messages[0].message;
}

// The playlist a run keeps, whose save throws as widget code does: a plain
// string.
class throwing_playlist : public zvt_playlistpanel {
public:
    zvt_widget& get_widget() override { return widget; }
    zvt_filesaveable& get_document() override { return document; }

private:
    class throwing_document : public zvt_filesaveable {
    public:
        throwing_document() : zvt_filesaveable("playlist", "*.zvtplaylist", "Please Select a Playlist") {}

    protected:
        bool save_to_file(wxFileName) override { throw "the playlist went away"; }
        bool load_from_file(wxFileName) override { return false; }
    };

    zvt_widgetprobe widget;
    throwing_document document;
};

class throwing_playlists : public zvt_playlistmaker {
public:
    std::unique_ptr<zvt_playlistpanel> make_playlist() override {
        return std::make_unique<throwing_playlist>();
    }

private:
    zvt_providerlist<zvt_playlistmaker>::t_entry entry{makers(), *this};
};

// Each save of the exit is a step of its own: the kept playlist's throw
// costs neither the bank nor the last set, and the box names it.
TEST_F(exit_test, a_kept_document_that_throws_costs_no_other_save_and_is_named_in_the_box) {
    throwing_playlists playlists;
    run();
    exit();
    EXPECT_NE(zvt_testenv::read_file(bank).find("/nowhere/green.png"), std::string::npos);
    EXPECT_NE(zvt_testenv::read_file(lastset).find("ZentravisPatch_V2_0"), std::string::npos);
    ASSERT_EQ(answers.messages.size(), 1u);
    EXPECT_EQ(answers.messages[0].caption, "Not saved");
    EXPECT_EQ(answers.messages[0].message, "Could not keep " +
                                               zvt_keptdocuments::kept_path("playlist.zvtplaylist") +
                                               " for the next start: the playlist went away");
}

// A run that loaded a set from a folder, moved the damp controller and put
// a picture in the bank, with the sound and the media cache as the program
// has them: what it changed in the settings is in config.xml once the exit
// wrote them, and the teardown changes nothing there. The store is held
// past the exit, so its own end writes nothing; a save of it then writes
// what the exit wrote.
TEST_F(exit_test, the_teardown_changes_nothing_in_the_settings_the_exit_wrote) {
    Singleton<zvt_config>::scoped store;
    global_audiomanager = Singleton<zvt_audiomanager>::acquire();
    global_mediacache = new zvt_globalmediacache;
    run();
    global_linksunten = create_toplevel<zvt_linksunten>();
    const std::string picture = resources.path() + "red.png";
    zvt_testpicture(8, 8, {255, 0, 0}).save(picture);
    ASSERT_TRUE(global_editor->get_preload_bank().place(0).clip.open_media_file(wxString::FromUTF8(picture)));
    const std::string sets = resources.path() + "sets/";
    std::filesystem::create_directories(sets);
    zvt_testenv::write_file(sets + "show.zvs",
                            "<ZentravisSet_V2_0><ZentravisPatch_V2_0/></ZentravisSet_V2_0>");
    ASSERT_TRUE(global_set->load_file(wxString::FromUTF8(sets + "show.zvs")));
    global_linksunten->get_slider(0)->set_value(0.75f);
    exit();
    EXPECT_EQ(global_audiomanager, nullptr);
    EXPECT_EQ(global_mediacache, nullptr);

    const std::string written = zvt_testenv::read_file(store->get_file_name().ToStdString());
    wxString reason;
    ASSERT_TRUE(store->save(reason)) << reason;
    EXPECT_EQ(zvt_testenv::read_file(store->get_file_name().ToStdString()), written);
    EXPECT_EQ(store->get_string("/filesaving/lastfile/set/", "lastdirname", ""), sets);
    EXPECT_EQ(store->get_double("/generators/", "dampvalue", 0.0), 0.75);
}

} // namespace
