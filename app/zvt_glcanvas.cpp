#include "app/zvt_glcanvas.h"

#include "app/zvt_keptdocuments.h"
#include "clips/zvt_preloadbank.h"
#include "composition/zvt_editor.h"
#include "composition/zvt_layermanager.h"
#include "composition/zvt_set.h"
#include "composition/zvt_trackmanager.h"
#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iomidi.h"
#include "control/zvt_osc.h"
#include "composition/zvt_programmablemap.h"
#include "app/Zentravis_01.h"
#include "gl/glcontextfence.h"
#include "core/zvt_config.h"
#include "core/zvt_errorreport.h"
#include "core/zvt_eventdispatcher.h"
#include "app/zvt_frame.h"
#include "gl/zvt_glhelpers.h"
#include "core/zvt_globals.h"
#include "core/zvt_heapmanager.h"
#include "core/zvt_logwindow.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_range.h"
#include "core/zvt_requestfailures.h"
#include "core/zvt_savefailures.h"
#include "core/zvt_singleton.h"
#include "core/zvt_wheelsettings.h"
#include "app/zvt_slaveframe.h"
#include "app/zvt_glslavecanvas.h"
#include "effects/zvt_effectmanager.h"
#include "composition/zvt_framepipeline.h"
#include "composition/zvt_render.h"
#include "media/zvt_audiomanager.h"
#include "media/zvt_compressthread.h"
#include "media/zvt_globalmediacache.h"
#include "mapping/zvt_keystone2.h"
#include "mapping/zvt_outputcorrection.h"
#include "playlists/zvt_playlistfactory.h"
#include "media/zvt_linksunten.h"
#include "platform/zvt_glxcontext.h"
#include "platform/zvt_keycode.h"
#include "platform/zvt_userfolder.h"
#include "widgets/zvt_choice2.h"
#include "widgets/zvt_keystate.h"
#include "widgets/zvt_mouseinput.h"
#include "widgets/zvt_widgetresolver.h"
#include "widgets/zvt_skin.h"
#include "widgets/zvt_spinctrl.h"
#include "widgets/zvt_textcache.h"
#include "widgets/zvt_widgetregistry.h"

#include <wx/dcclient.h>
#include <wx/log.h>
#include <wx/utils.h>

#include <functional>

namespace {

template <class T> void delete_object(T*& object) {
    delete object;
    object = nullptr;
}

// Whatever one step of the exit throws, the next one still runs.
void run_exit_step(const std::function<void()>& step) {
    try {
        step();
    } catch (const char* text) {
        wxLogDebug("%s(%i): %s", __FILE__, __LINE__, text);
    } catch (...) {
        wxLogDebug("severe exception at %s (%i)", __FILE__, __LINE__);
    }
}

template <class T> void release_service(T*& service) {
    if (!service)
        return;
    Singleton<T>::release();
    service = nullptr;
}

// The orthographic space of the user interface, on fresh projection and
// modelview matrices. The modelview stays the current matrix: widgets place
// themselves with it, and the hit records are projected from it, so a
// widget transform that landed on the projection would draw in the right
// place but take no clicks.
void load_ui_space() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    float aspect = static_cast<float>(canvas_width) / static_cast<float>(canvas_height);
    glOrtho(0.0, ui_width_units, 0.0, ui_width_units / aspect, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

} // namespace

zvtGLCanvas::zvtGLCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                         const wxString& name, const wxGLAttributes& attributes)
    : wxGLCanvas(parent, attributes, id, pos, size, style, name),
      context(std::make_unique<wxGLContext>(this)) {}

zvtGLCanvas::~zvtGLCanvas() = default;

wxGLAttributes zvtGLCanvas::pixel_format() {
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().MinRGBA(8, 8, 8, 8).Depth(24).EndList();
    return attributes;
}

// ---- clock ----

void zvtGLCanvas::sample_clock() {
    clock.sample([] {
        Singleton<zvt_audiomanager>::scoped audio;
        return audio->get_time_ms();
    });
}

// ---- paint ----

void zvtGLCanvas::OnPaint(wxPaintEvent& event) {
    if (glcontextfence::nesting() != 0 || zvt_glxcontext::has_current())
        wxLogDebug("zvtGLCanvas::OnPaint called during re-entrance!");
    if (paint_blocked()) {
        event.Skip();
        return;
    }
    const zvt_canvasclock::t_reading reading = clock.read();
    const int now = reading.ms;
    frame_time_ms = now;
    frame_time = now;
    if (now == last_painted_clock && reading.hold == 0)
        return;
    last_painted_clock = now;
    Singleton<zvt_config>::scoped store;
    wxPaintDC dc(this);
    ++frame_counter;
    paint_frame(*store);
}

bool zvtGLCanvas::paint_blocked() const {
    return shutting_down || error_report_active || canvas_width == 0;
}

// The frame at a glance. The swap comes first: what the previous paint drew
// becomes visible now, one frame late, so drawing never waits for the swap.
// The output canvas paints in between on this same context, bound to its own
// window: it leaves its viewport and matrices behind, and after this window
// is bound again its depth buffer no longer holds the clear (seen on Mesa).
// So the widget layer clears the depth and sets up its space under the
// binding it draws with. A paint is the program's own work, also while an
// operator's request has its dialog up.
void zvtGLCanvas::paint_frame(zvt_config& store) {
    const zvt_requestfailures::unasked own_work;
    {
        glcontextfence fence;
        SwapBuffers();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setup_ui_space();
        clear_hit_extents();
        process_queues();
    }
    paint_output_window(store);
    glcontextfence fence;
    glClear(GL_DEPTH_BUFFER_BIT);
    setup_ui_space();
    if (global_widgetreg)
        draw_widget_layer();
}

void zvtGLCanvas::setup_ui_space() const {
    glViewport(0, 0, canvas_width, canvas_height);
    load_ui_space();
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Nothing may leave the frame loop: whatever throws here costs the rest of
// this list for one frame, and the frame goes on with the output window and
// the widget layer.
void zvtGLCanvas::process_queues() {
    try {
        if (global_osc)
            global_osc->process_received();
        if (global_mediacache) {
            global_mediacache->update();
            global_mediacache->process_load_requests();
        }
        drain_all_io_devices();
        zvtApp* app = zvtApp::current();
        if (app && app->get_logwindow())
            app->get_logwindow()->flush_queue();
    } catch (...) {
        wxLogDebug("SEVERE EXCEPTION IN GLCANVAS");
    }
}

void zvtGLCanvas::paint_output_window(zvt_config& store) {
    zvtApp* app = zvtApp::current();
    if (!app)
        return;
    app->show_outwin(store.get_bool("/windows/out/", "showoutwin", true));
    zvtSlaveframe* output = app->get_outframe();
    if (output && output->IsShown() && output->get_canvas())
        output->get_canvas()->paint_output();
}

void zvtGLCanvas::get_output_size(int& width, int& height) const {
    width = height = 0;
    if (!zvtApp::current())
        return;
    const zvt_outputgeometry::t_size size = zvt_outputgeometry::output_size();
    width = size.width;
    height = size.height;
}

// ---- start-up and shut-down ----

void zvtGLCanvas::InitGL() {
    glcontextfence fence;
    Singleton<zvt_config>::scoped store;
    set_vsync();
    frame_time_ms = 0;
    create_long_lived_objects();
    kept_documents().restore();
    // Hover tests and the drag pointer read the system mouse against this canvas.
    set_mouse_window(this);
    wxString showfile = store->get_string("/windows/misc/", "defaultshowfile", "");
    zvtApp* app = zvtApp::current();
    if (!showfile.empty() && app && app->get_frame())
        app->get_frame()->load_showfile(showfile);
    timer.Notify();
    stopwatch.Start();
}

// In the order every later step relies on; the input devices are drained in
// the order they are created.
void zvtGLCanvas::create_long_lived_objects() {
    global_heapmanager = Singleton<zvt_heapmanager>::acquire();
    global_config = Singleton<zvt_config>::acquire();
    global_eventdispatcher = Singleton<zvt_eventdispatcher>::acquire();
    global_resolver = Singleton<zvt_widgetresolver>::acquire();
    global_textcache = new zvt_textcache;
    global_mediacache = new zvt_globalmediacache;
    global_audiomanager = Singleton<zvt_audiomanager>::acquire();
    global_effectmanager = new zvt_effectmanager;
    global_widgetreg = new zvt_widgetreg;
    global_trackmanager = create_toplevel<zvt_trackmanager>();
    global_layermanager = create_toplevel<zvt_layermanager>();
    global_set = create_toplevel<zvt_set>(0);
    global_render = create_toplevel<zvt_render>();
    global_framepipeline = new zvt_framepipeline;
    playlist_factory = std::make_unique<zvt_playlistfactory>();
    global_editor = create_toplevel<zvt_editor>();
    output_correction = std::make_unique<zvt_outputcorrection>();
    keystone2 = std::make_unique<zvt_keystone2>();
    global_linksunten = create_toplevel<zvt_linksunten>();
    // The track manager outlives the OSC side, which is deleted first.
    global_osc = new zvt_osc(this, global_trackmanager);
    global_skin = new zvt_skin;
    global_iodmx = new zvt_iodmx;
    global_iomidi = new zvt_iomidi(&clock);
    global_iokeyboard = new zvt_iokeyboard;
    global_programmablemap = create_toplevel<zvt_programmablemap>();
}

void zvtGLCanvas::ExitGL() {
    SetCurrent(*context);
    timer.Stop();
    wxMilliSleep(200);
    run_exit_step([this] { keep_runs_work(); });
    set_mouse_window(nullptr);
    run_exit_step([this] { release_long_lived_objects(); });
}

// Everything the exit keeps is written before anything is torn down, so no
// fault of the teardown can cost what the run made, and the teardown changes
// nothing in the settings. Each save is a step of its own that costs the
// others nothing however it fails; what fails is listed in one box. The
// settings go last, so they hold what the other saves noted in them.
void zvtGLCanvas::keep_runs_work() {
    zvt_savefailures failures;
    // A run that keeps nothing was told so at start.
    if (zvt_userfolder::keeps_documents())
        zvt_savefailures::run_save("Could not keep the documents for the next start",
                                   [this] { kept_documents().keep(); });
    if (global_editor)
        zvt_savefailures::run_save("Could not save preload " + zvt_preloadbank::default_path(),
                                   [] { global_editor->keep_default_bank(); });
    if (global_set)
        zvt_savefailures::run_save("Cannot save set " + zvt_set::lastset_path(),
                                   [] { global_set->keep_last_set(); });
    Singleton<zvt_config>::scoped store;
    zvt_savefailures::run_save("Could not save settings " + store->get_file_name(),
                               [&store] { keep_settings(*store); });
}

// What the run's objects hold of the settings only in themselves goes in
// first.
void zvtGLCanvas::keep_settings(zvt_config& store) {
    if (global_linksunten)
        global_linksunten->store_settings();
    store.set_int("/stability/", "runcount",
                  saturating_increment(store.get_int("/stability/", "runcount", 0)));
    wxString reason;
    if (!store.save(reason))
        report_save_failure("Could not save settings " + store.get_file_name() + ": " + reason);
}

// The registry holds the one strong pointer to every widget, so deleting it
// destroys the top-level widgets; none of them writes a document then.
void zvtGLCanvas::release_long_lived_objects() {
    // The compression thread reports to the editor and the OSC sender.
    if (global_mediacache)
        global_mediacache->get_compressthread().stop();
    delete_object(global_osc);
    delete_object(global_iomidi);
    delete_object(global_iodmx);
    delete_object(global_iokeyboard);
    release_service(global_resolver);
    delete_object(global_framepipeline);
    keystone2.reset();
    output_correction.reset();
    delete_object(global_widgetreg);
    global_trackmanager = nullptr;
    global_layermanager = nullptr;
    global_set = nullptr;
    global_render = nullptr;
    global_editor = nullptr;
    global_linksunten = nullptr;
    global_programmablemap = nullptr;
    delete_object(global_effectmanager);
    release_service(global_audiomanager);
    delete_object(global_mediacache);
    if (global_skin)
        global_skin->release_skin();
    delete_object(global_skin);
    if (global_textcache)
        global_textcache->release_bitmap_fonts();
    delete_object(global_textcache);
    release_service(global_eventdispatcher);
    release_service(global_config);
    release_service(global_heapmanager);
}

zvt_keptdocuments zvtGLCanvas::kept_documents() const {
    return zvt_keptdocuments(keystone2.get(), output_correction.get(),
                             global_editor ? global_editor->get_playlist_document() : nullptr);
}

wxString zvtGLCanvas::display_failure() {
    if (!zvt_glxcontext::display_has_glx(wxGetX11Display()))
        return "The display offers no OpenGL (the X server has no GLX extension).";
    if (!IsDisplaySupported(pixel_format()))
        return "The display offers no OpenGL pixel format with 8 bits of red, green, blue and alpha, double "
               "buffering and a 24-bit depth buffer.";
    return "";
}

wxString zvtGLCanvas::load_gl_functions() {
    if (!zvt_glxcontext::has_current())
        return "No OpenGL context could be made current on the main window.";
    const GLenum result = glewInit();
    if (result != GLEW_OK)
        return wxString::Format("OpenGL Extensions Init Error: %s",
                                reinterpret_cast<const char*>(glewGetErrorString(result)));
    return "";
}

wxString zvtGLCanvas::check_extensions() {
    static const char* const needed[] = {"GL_ARB_fragment_shader",    "GL_ARB_vertex_shader",
                                         "GL_ARB_shader_objects",     "GL_ARB_shading_language_100",
                                         "GL_EXT_framebuffer_object", "GL_ARB_pixel_buffer_object",
                                         "GL_ARB_texture_compression"};
    wxString missing = load_gl_functions();
    if (!missing.empty())
        return missing;
    for (const char* name : needed)
        if (!glewGetExtension(name))
            missing += wxString("Driver does not support neccessary OpenGL Extension ") + name;
    // A track composes its eight layers in one pass, one texture unit each.
    GLint units = 0;
    GLint coords = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    glGetIntegerv(GL_MAX_TEXTURE_COORDS, &coords);
    if (units < 8 || coords < 8)
        missing +=
            wxString::Format("Driver offers %d texture units and %d texture coordinate sets; the eight "
                             "layers of a track need 8 of each",
                             int(units), int(coords));
    return missing;
}

// ---- size ----

void zvtGLCanvas::OnSize(wxSizeEvent& event) {
    event.Skip();
    wxSize size = GetClientSize();
    if (!context)
        return;
    // A collapsed canvas has no area to lay out or to draw on; the paint
    // skips while the width is 0.
    if (size.x <= 0 || size.y <= 0) {
        canvas_width = 0;
        canvas_height = 0;
        return;
    }
    glcontextfence fence;
    canvas_height = size.y;
    canvas_width = size.x;
    lay_out(size.x, size.y);
    load_ui_space();
    if (global_widgetreg)
        global_widgetreg->resize_toplevel();
    if (global_mediacache)
        global_mediacache->flush_textures();
}

// The editor fills the left half above a strip thirty pixels high for the
// bottom-left panel; the set is a column at the right edge; between them the
// track manager and the render widget share the upper half and the layer
// manager takes the lower half. Edges not listed keep their values.
void zvtGLCanvas::lay_out(int width, int height) {
    float top = static_cast<float>(height) * ui_width_units / static_cast<float>(width);
    float strip = 30.0f * top / static_cast<float>(height);
    if (global_linksunten) {
        const t_widget_extents& box = global_linksunten->get_bbox();
        global_linksunten->set_bbox(box.x1, box.y1, 8.5f, strip);
    }
    if (global_layermanager)
        global_layermanager->set_bbox(8.5f, global_layermanager->get_bbox().y1, 15.0f, top / 2.0f);
    if (global_render)
        global_render->set_bbox(11.0f, top / 2.0f, 15.0f, top);
    if (global_editor)
        global_editor->set_bbox(0.0f, strip, 8.5f, top);
    if (global_set)
        global_set->set_bbox(15.0f, 0.0f, 17.0f, top);
    if (global_trackmanager)
        global_trackmanager->set_bbox(8.5f, top / 2.0f, 11.0f, top);
}

// ---- mouse ----

void zvtGLCanvas::OnMouse(wxMouseEvent& event) {
    if (shutting_down) {
        event.Skip();
        return;
    }
    glcontextfence fence;
    {
        Singleton<zvt_eventdispatcher>::scoped dispatcher;
        dispatcher->dispatch(event);
    }
    apply_wheel(event);
    if (global_widgetreg)
        handle_mouse_buttons(event);
}

// Every mouse event reads the wheel target and step, so both settings show
// up in config.xml; only a notch of exactly 120 counts, and only a notch
// pays for resolving the target. Without a target a notch scrolls the open
// drop-down lists the mouse rests on.
void zvtGLCanvas::apply_wheel(const wxMouseEvent& event) {
    Singleton<zvt_config>::scoped store;
    using wheel = zvt_wheelsettings;
    wxString address = store->get_string(wheel::path, wheel::target, wheel::default_target);
    float step = store->get_int(wheel::path, wheel::sensitivity, wheel::default_sensitivity) * 0.001f;
    int rotation = event.GetWheelRotation();
    if (rotation != 120 && rotation != -120)
        return;
    bool up = rotation > 0;
    Singleton<zvt_widgetresolver>::scoped resolver;
    zvt_wptr<zvt_widget> target = resolver->resolve(address);
    if (zvt_widget* widget = target.get())
        widget->set_value(widget->get_value() + (up ? step : -step));
    else
        zvt_choice2::scroll_open_lists(up);
}

// A double click ends the gesture: the drags and the release after it are
// not passed on until the next press (so does a dialog, see
// OnMouseCaptureLost).
void zvtGLCanvas::handle_mouse_buttons(wxMouseEvent& event) {
    int x = event.GetX();
    int y = event.GetY();
    // The toolkit counts its buttons from 1 (left).
    const zvt_mousebutton button = zvt_mousebutton(event.GetButton() - 1);
    if (event.Dragging()) {
        if (!gesture_ended) {
            dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, x, y);
            last_place = wxPoint(x, y);
        }
    } else if (event.ButtonDown()) {
        gesture_ended = false;
        last_place = wxPoint(x, y);
        // A press on a spin control takes the focus back at once.
        zvt_spinctrl::clear_focus();
        if (!HasCapture())
            CaptureMouse();
        dispatch_mouse(button, zvt_mousekind::press, x, y);
    } else if (event.ButtonUp()) {
        if (HasCapture())
            ReleaseMouse();
        if (gesture_ended)
            return;
        finish_drag(x, y);
        dispatch_mouse(button, zvt_mousekind::release, x, y);
    } else if (event.Moving()) {
        dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::move, x, y);
    } else if (event.ButtonDClick()) {
        gesture_ended = true;
        dispatch_mouse(button, zvt_mousekind::double_click, x, y);
    }
}

// The toolkit passes on the moves of a drag as hints: the moves that come
// while the program is busy are dropped, and a quick drag reaches the
// widgets with its first move alone, or with none. The release still comes
// where the mouse was let go, so a release away from the press or the last
// drag passed on is preceded by a drag to there: a handle or a band ends
// where the mouse did.
void zvtGLCanvas::finish_drag(int x, int y) {
    if (last_place && *last_place != wxPoint(x, y))
        dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, x, y);
    last_place.reset();
}

// The toolkit takes the capture away when another window grabs the pointer,
// above all when a modal dialog shows: a widget that asks a question on a
// press does so in the middle of the gesture, and the release then goes to
// the dialog. The gesture ends here, with no widget left held (it would
// take the next click anywhere as its own); the next press starts afresh.
void zvtGLCanvas::OnMouseCaptureLost(wxMouseCaptureLostEvent&) {
    gesture_ended = true;
    last_place.reset();
    abandon_press();
}

// ---- keys ----

void zvtGLCanvas::OnKeyDown(wxKeyEvent& event) {
    wxKeyEvent key(event);
    key.m_keyCode = classic_key_code(event.GetKeyCode());
    if (key.m_keyCode == CLASSIC_KEY_TAB || key.m_keyCode == CLASSIC_KEY_ESCAPE) {
        if (global_programmablemap)
            global_programmablemap->toggle_shown();
        return;
    }
    zvt_keystate::key_pressed(key);
    event.Skip();
    if (shutting_down)
        return;
    if (zvt_spinctrl* field = zvt_spinctrl::get_focused())
        field->on_key(key);
    if (global_iokeyboard)
        global_iokeyboard->on_key(key, true);
    if (global_editor)
        global_editor->on_key_down(key);
}

void zvtGLCanvas::OnKeyUp(wxKeyEvent& event) {
    wxKeyEvent key(event);
    key.m_keyCode = classic_key_code(event.GetKeyCode());
    zvt_keystate::key_released();
    if (shutting_down)
        return;
    if (global_iokeyboard)
        global_iokeyboard->on_key(key, false);
}

void zvtGLCanvas::OnEraseBackground(wxEraseEvent&) {
    // The paint covers the whole canvas; erasing first would only flicker.
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvtGLCanvas, wxGLCanvas)
    EVT_KEY_DOWN(zvtGLCanvas::OnKeyDown)
    EVT_KEY_UP(zvtGLCanvas::OnKeyUp)
    EVT_PAINT(zvtGLCanvas::OnPaint)
    EVT_SIZE(zvtGLCanvas::OnSize)
    EVT_MOUSE_EVENTS(zvtGLCanvas::OnMouse)
    EVT_ERASE_BACKGROUND(zvtGLCanvas::OnEraseBackground)
    EVT_MOUSE_CAPTURE_LOST(zvtGLCanvas::OnMouseCaptureLost)
wxEND_EVENT_TABLE()
