#include <GL/glew.h>

#include "widgets/zvt_charcatchingbutton.h"

#include "app/Zentravis_01.h"
#include "app/zvt_frame.h"
#include "app/zvt_glcanvas.h"

namespace {

constexpr int button_id = 6999;

} // namespace

zvt_charcatchingbutton::zvt_charcatchingbutton(wxWindow* parent)
    : wxButton(parent, button_id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
               "button") {
    Bind(wxEVT_KEY_DOWN, &zvt_charcatchingbutton::OnKeyDown, this);
}

void zvt_charcatchingbutton::OnKeyDown(wxKeyEvent& event) {
    zvtApp* app = zvtApp::current();
    zvtGLCanvas* canvas = app && app->get_frame() ? app->get_frame()->get_canvas() : nullptr;
    if (canvas)
        canvas->OnKeyDown(event);
}
