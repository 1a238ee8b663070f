#include "dialogs/zvt_dialogposition.h"

#include "core/zvt_config.h"
#include "core/zvt_windowextent.h"

#include <wx/display.h>
#include <wx/window.h>

namespace {

constexpr int default_edge = 10;

} // namespace

zvt_dialogposition::zvt_dialogposition(const wxString& dialog_name) : path("/dialog" + dialog_name + "/") {}

// A place on no display (a screen since unplugged, a hand-edited file) would
// hide a modal dialog, which looks like a hang: it opens over its parent
// instead, and the stored place stays until OK stores a new one.
void zvt_dialogposition::restore(zvt_config& store, wxWindow& dialog) const {
    const int y = zvt_windowextent::read_place(store, path, "posy", default_edge);
    const int x = zvt_windowextent::read_place(store, path, "posx", default_edge);
    place(dialog, wxPoint(x, y));
}

void zvt_dialogposition::place(wxWindow& dialog, const wxPoint& where) {
    const wxRect placed(where, dialog.GetSize());
    if (wxDisplay::GetFromPoint(placed.GetPosition() + placed.GetSize() / 2) == wxNOT_FOUND)
        dialog.CentreOnParent();
    else
        dialog.Move(where);
}

void zvt_dialogposition::store(zvt_config& store, const wxWindow& dialog) const {
    const wxPoint position = dialog.GetPosition();
    store.set_int(path, "posx", position.x);
    store.set_int(path, "posy", position.y);
}
