/*
 * Keeps the one list that keystone2 editors enter themselves into.
 */
#include "composition/zvt_keystone2editing.h"

zvt_providerlist<zvt_keystone2editing>& zvt_keystone2editing::editors() {
    static zvt_providerlist<zvt_keystone2editing> list;
    return list;
}
