/*
 * Settings values are taken within the header's bounds: places within 16 signed bits, sides from 0
 * to most_side.
 */
#include "core/zvt_windowextent.h"

#include "core/zvt_config.h"

int zvt_windowextent::read_place(zvt_config& store, const wxString& path, const wxString& name, int def) {
    return store.get_int_within(path, name, def, least_place, most_place);
}

int zvt_windowextent::read_side(zvt_config& store, const wxString& path, const wxString& name, int def) {
    return store.get_int_within(path, name, def, 0, most_side);
}
