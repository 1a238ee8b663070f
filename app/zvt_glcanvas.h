#pragma once
// The main OpenGL canvas. It fills the main window, the widget toolkit draws
// the whole user interface on it, and it owns the frame loop: its timer ticks
// at the frame rate, samples the clock and asks for a repaint, and the paint
// works off everything that arrived since the last frame, shows the output
// window and runs the widget layer. There is no render thread. InitGL builds
// the program's long-lived objects; ExitGL writes what the run keeps, then
// releases them.

#include <GL/glew.h>

#include "control/zvt_oschost.h"
#include "core/zvt_canvasclock.h"
#include "app/zvt_timer.h"

#include <wx/glcanvas.h>
#include <wx/stopwatch.h>

#include <memory>
#include <optional>

class zvt_config;
class zvt_keptdocuments;
class zvt_outputcorrection;
class zvt_playlistfactory;
class zvt_keystone2;

class zvtGLCanvas : public wxGLCanvas, public zvt_oschost {
public:
    // Makes the context the output canvas shares. The timer stays stopped
    // until InitGL.
    zvtGLCanvas(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                const wxString& name, const wxGLAttributes& attributes);
    ~zvtGLCanvas() override;

    // RGBA with at least 8 bits each, double-buffered, 24-bit depth; the
    // output canvas asks for the same.
    static wxGLAttributes pixel_format();

    wxGLContext* get_context() const { return context.get(); }

    // Once, from start-up, with the canvas's event handling off.
    void InitGL();
    // Once, from the exit sequence.
    void ExitGL();
    // Why the display cannot carry this canvas at all (no GLX, no pixel
    // format as pixel_format asks); empty when it can.
    static wxString display_failure();
    // Why OpenGL cannot run on the current context: there is none, or its
    // entry points cannot be loaded; empty when it can, and they are loaded.
    static wxString load_gl_functions();
    // The OpenGL extensions the renderer needs and the driver lacks, as one
    // text (the reason of load_gl_functions when that fails); empty when
    // nothing is missing.
    static wxString check_extensions();

    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    // Also called by the output window with its keys.
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

    // The clock may be set from other threads (MIDI time code). A clock set
    // from outside stands still for 250 ticks unless set again.
    int get_clock() const { return clock.get(); }
    int get_clock_hold() const override { return clock.get_hold(); }
    void set_clock(int ms) override { clock.set(ms); }
    // Saturates at the ends of the int range.
    void offset_clock(int ms) { clock.offset(ms); }
    // Once per tick: counts the hold down, or takes the audio manager's clock.
    void sample_clock();

    // Places the fixed top-level widgets for a canvas of that many pixels.
    static void lay_out(int width, int height);

    // Milliseconds since the end of InitGL.
    std::int64_t get_runtime_ms() const override { return stopwatch.Time(); }
    // The output window's size while it shows, else the stored one.
    void get_output_size(int& width, int& height) const override;

private:
    // A paint while shutting down, during an error report or without a size
    // draws nothing.
    bool paint_blocked() const;
    void paint_frame(zvt_config& store);
    void setup_ui_space() const;
    // Inside one catch-all: OSC, media, input devices, log lines.
    void process_queues();
    void paint_output_window(zvt_config& store);
    void create_long_lived_objects();
    // The kept documents, the trigger bank, the last set and the settings,
    // as one batch of saves, each a step of its own.
    void keep_runs_work();
    static void keep_settings(zvt_config& store);
    void release_long_lived_objects();
    // The documents kept from one run to the next (null before InitGL).
    zvt_keptdocuments kept_documents() const;
    void handle_mouse_buttons(wxMouseEvent& event);
    void finish_drag(int x, int y);
    void apply_wheel(const wxMouseEvent& event);

    // A double click, or a modal dialog that took the mouse, ended the
    // gesture: its drags and release are not passed on.
    bool gesture_ended = false;
    // Where the gesture's press or its last drag was passed on; empty
    // between gestures.
    std::optional<wxPoint> last_place;
    int last_painted_clock = 0;
    zvt_canvasclock clock;
    zvt_timer timer;
    wxStopWatch stopwatch;
    std::unique_ptr<wxGLContext> context;
    // The editor's output correction: made beside it, since the editor's
    // layer lies below the correction's; it reaches it as its output
    // mapping. Its pivots are widgets, so it goes before the registry.
    std::unique_ptr<zvt_outputcorrection> output_correction;
    // The keystone2 editor, made the same way: the editor reaches it as its
    // keystone2 editing.
    std::unique_ptr<zvt_keystone2> keystone2;
    // Makes the editor's playlist, whose layer lies above the editor's.
    std::unique_ptr<zvt_playlistfactory> playlist_factory;

    wxDECLARE_EVENT_TABLE();
};
