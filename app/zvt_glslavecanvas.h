#pragma once
// The output window's OpenGL canvas. It shares the main canvas's context, so
// the output texture rendered in the main canvas is drawn here. No widgets,
// no mouse handling; keys act as in the main canvas, except Escape.

#include <GL/glew.h>

#include <wx/glcanvas.h>

class zvtGLSlaveCanvas : public wxGLCanvas {
public:
    // context: the main canvas's, which outlives the output window.
    zvtGLSlaveCanvas(wxWindow* parent, wxGLContext& context, const wxGLAttributes& attributes);

    void OnPaint(wxPaintEvent& event);
    // Draws the output picture and swaps at once, then brings back whatever
    // binding was current before. The main canvas's paint calls it directly,
    // outside any paint event of this canvas.
    void paint_output();
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnEraseBackground(wxEraseEvent& event);

private:
    wxGLContext& context;

    wxDECLARE_EVENT_TABLE();
};
