/*
 * Each member leaves its set when destroyed, so no set keeps its pointer.
 */
#include "mapping/zvt_animateablebase.h"

#include "mapping/zvt_animateableset.h"

zvt_animateablebase::~zvt_animateablebase() {
    if (set)
        set->remove(*this);
}
