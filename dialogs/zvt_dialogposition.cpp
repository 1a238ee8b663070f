#include "dialogs/zvt_dialogposition.h"

#include "core/zvt_config.h"

#include <wx/window.h>

namespace {

constexpr int default_edge = 10;

} // namespace

zvt_dialogposition::zvt_dialogposition(const wxString& dialog_name) : path("/dialog" + dialog_name + "/") {}

void zvt_dialogposition::restore(zvt_config& store, wxWindow& dialog) const {
    const int y = store.get_int(path, "posy", default_edge);
    const int x = store.get_int(path, "posx", default_edge);
    dialog.Move(x, y);
}

void zvt_dialogposition::store(zvt_config& store, const wxWindow& dialog) const {
    const wxPoint position = dialog.GetPosition();
    store.set_int(path, "posx", position.x);
    store.set_int(path, "posy", position.y);
}
