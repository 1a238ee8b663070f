/*
 * Supplies the fixed text shown where a page's feature is missing.
 */
#include "core/zvt_notimplemented.h"

std::string not_implemented_text() {
    return "not implemented";
}
