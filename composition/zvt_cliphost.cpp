/*
 * Holds the one host list, built on the first call; current() reads it.
 */
#include "composition/zvt_cliphost.h"

zvt_providerlist<zvt_cliphost>& zvt_cliphost::hosts() {
    static zvt_providerlist<zvt_cliphost> list;
    return list;
}
