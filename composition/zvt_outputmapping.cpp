/*
 * Holds the one program-wide list of mappings, built on first call.
 */
#include "composition/zvt_outputmapping.h"

zvt_providerlist<zvt_outputmapping>& zvt_outputmapping::mappings() {
    static zvt_providerlist<zvt_outputmapping> list;
    return list;
}
