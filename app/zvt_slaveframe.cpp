#include "app/zvt_slaveframe.h"

#include "app/Zentravis_01.h"
#include "app/zvt_frame.h"
#include "app/zvt_glcanvas.h"
#include "core/zvt_config.h"
#include "core/zvt_outputgeometry.h"
#include "core/zvt_questions.h"
#include "core/zvt_singleton.h"
#include "core/zvt_windowextent.h"
#include "platform/zvt_keycode.h"

#include <wx/intl.h>

namespace {

zvtGLCanvas* main_zvt_canvas() {
    zvtApp* app = zvtApp::current();
    return app && app->get_frame() ? app->get_frame()->get_canvas() : nullptr;
}

} // namespace

// Without a resizable border the toolkit sizes the window by what it was
// last resized to, and a frame it creates at a size was never resized:
// shown, it would collapse to a pixel. So the size is set after creation.
zvtSlaveframe::zvtSlaveframe(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                             const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, wxDefaultSize, style, "frame") {
    SetSize(size);
}

// Without a window manager the toolkit leaves full screen by moving the window
// only and keeps the screen's size; shown again, the window takes the size set
// meanwhile.
void zvtSlaveframe::leave_full_screen() {
    if (!IsFullScreen())
        return;
    Hide();
    ShowFullScreen(false);
    Singleton<zvt_config>::scoped store;
    const zvt_outputgeometry::t_size size = zvt_outputgeometry::stored_window_size(*store);
    SetClientSize(size.width, size.height);
    int x = zvt_windowextent::read_place(*store, "/windows/out/", "posX", 20);
    int y = zvt_windowextent::read_place(*store, "/windows/out/", "posY", 20);
    Move(x, y);
    Show();
}

void zvtSlaveframe::forward_key_down(wxKeyEvent& event) {
    zvtGLCanvas* canvas = main_zvt_canvas();
    if (canvas && event.GetKeyCode() != CLASSIC_KEY_ESCAPE)
        canvas->OnKeyDown(event);
}

void zvtSlaveframe::forward_key_up(wxKeyEvent& event) {
    if (zvtGLCanvas* canvas = main_zvt_canvas())
        canvas->OnKeyUp(event);
}

void zvtSlaveframe::OnMaximize(wxMaximizeEvent&) {
    // Its size and place come from the output-window settings only.
}

void zvtSlaveframe::OnClose(wxCloseEvent&) {
    zvt_questions::message_request request;
    request.message = _("Close this window via Settings->Preferences->Second Window->Init Second Window");
    request.style = wxOK | wxICON_INFORMATION | wxSTAY_ON_TOP;
    zvt_questions::message_box(request);
}

void zvtSlaveframe::OnKeyDown(wxKeyEvent& event) {
    forward_key_down(event);
}

void zvtSlaveframe::OnKeyUp(wxKeyEvent& event) {
    forward_key_up(event);
}

void zvtSlaveframe::OnEraseBackground(wxEraseEvent&) {
    // The canvas covers the frame.
}

// The event table stays last: the formatter cannot read it.
// clang-format off
wxBEGIN_EVENT_TABLE(zvtSlaveframe, wxFrame)
    EVT_MAXIMIZE(zvtSlaveframe::OnMaximize)
    EVT_CLOSE(zvtSlaveframe::OnClose)
    EVT_KEY_DOWN(zvtSlaveframe::OnKeyDown)
    EVT_KEY_UP(zvtSlaveframe::OnKeyUp)
    EVT_ERASE_BACKGROUND(zvtSlaveframe::OnEraseBackground)
wxEND_EVENT_TABLE()
