#include "core/zvt_windowextent.h"

#include "core/zvt_config.h"

#include <algorithm>

int zvt_windowextent::read_place(zvt_config& store, const wxString& path, const wxString& name, int def) {
    return std::clamp(store.get_int(path, name, def), least_place, most_place);
}

int zvt_windowextent::read_side(zvt_config& store, const wxString& path, const wxString& name, int def) {
    return std::clamp(store.get_int(path, name, def), 0, most_side);
}
