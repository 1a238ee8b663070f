/*
 * Sends every key-down the button receives to the canvas key forwarding, without skipping the
 * event, so the button does no default key handling.
 */
#include "widgets/zvt_charcatchingbutton.h"

#include "core/zvt_applicationrequests.h"

namespace {

constexpr int button_id = 6999;

} // namespace

zvt_charcatchingbutton::zvt_charcatchingbutton(wxWindow* parent)
    : wxButton(parent, button_id, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
               "button") {
    Bind(wxEVT_KEY_DOWN, &zvt_charcatchingbutton::OnKeyDown, this);
}

void zvt_charcatchingbutton::OnKeyDown(wxKeyEvent& event) {
    zvt_applicationrequests::get().forward_key_to_canvas(event);
}
