#pragma once
// The output window: a second top-level frame holding the output canvas,
// which carries the finished picture to a projector. The operator cannot
// close it; keys typed into it act as in the main canvas, except Escape.

#include <wx/frame.h>

class zvtGLSlaveCanvas;

class zvtSlaveframe : public wxFrame {
public:
    zvtSlaveframe(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                  const wxSize& size, long style);

    // Set once by start-up; the canvas is a child window, not owned here.
    void set_canvas(zvtGLSlaveCanvas* output_canvas) { canvas = output_canvas; }
    zvtGLSlaveCanvas* get_canvas() const { return canvas; }

    // Back from full screen to the place and size the output-window settings
    // give; nothing unless full screen.
    void leave_full_screen();

    // Hand a key of the output window to the main canvas's handlers.
    static void forward_key_down(wxKeyEvent& event);
    static void forward_key_up(wxKeyEvent& event);

    void OnMaximize(wxMaximizeEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

private:
    zvtGLSlaveCanvas* canvas = nullptr;

    wxDECLARE_EVENT_TABLE();
};
