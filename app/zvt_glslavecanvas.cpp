#include "app/zvt_glslavecanvas.h"

#include "composition/zvt_editor.h"
#include "gl/glcontextfence.h"
#include "core/zvt_globals.h"
#include "app/zvt_slaveframe.h"
#include "platform/zvt_glxbinding.h"

#include <wx/dcclient.h>
#include <wx/log.h>

zvtGLSlaveCanvas::zvtGLSlaveCanvas(wxWindow* parent, wxGLContext& context, const wxGLAttributes& attributes)
    : wxGLCanvas(parent, attributes, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE,
                 "slaveCanvas"),
      context(context) {}

void zvtGLSlaveCanvas::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    paint_output();
}

// A shown output window is mapped only once the window manager has framed
// it; until then its canvas has no window to bind the context to.
void zvtGLSlaveCanvas::paint_output() {
    if (!IsShownOnScreen())
        return;
    zvt_glxbinding before = zvt_glxbinding::current();
    if (glcontextfence::nesting() != 0)
        wxLogDebug("zvtGLSlaveCanvas::OnPaint called during re-entrance!");
    {
        // What the output's drawing calls may take the context guard itself
        // (the texture pool does when it makes a texture). Held here, those
        // guards nest: an outermost one would leave no context current when
        // it ended, and the rest of this paint and its swap would fail.
        glcontextfence fence;
        SetCurrent(context);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        wxSize size = GetClientSize();
        glViewport(0, 0, size.x, size.y);
        glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1.0);
        if (global_editor)
            global_editor->draw_output();
        SwapBuffers();
    }
    before.restore();
}

void zvtGLSlaveCanvas::OnKeyDown(wxKeyEvent& event) {
    zvtSlaveframe::forward_key_down(event);
}

void zvtGLSlaveCanvas::OnKeyUp(wxKeyEvent& event) {
    zvtSlaveframe::forward_key_up(event);
}

void zvtGLSlaveCanvas::OnEraseBackground(wxEraseEvent&) {
    // The paint covers the whole canvas.
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvtGLSlaveCanvas, wxGLCanvas)
    EVT_PAINT(zvtGLSlaveCanvas::OnPaint)
    EVT_KEY_DOWN(zvtGLSlaveCanvas::OnKeyDown)
    EVT_KEY_UP(zvtGLSlaveCanvas::OnKeyUp)
    EVT_ERASE_BACKGROUND(zvtGLSlaveCanvas::OnEraseBackground)
wxEND_EVENT_TABLE()
