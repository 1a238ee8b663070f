/*
 * One list of entered picture sources, made at first use and shared by every caller.
 */
#include "widgets/zvt_picturesource.h"

zvt_providerlist<zvt_picturesource>& zvt_picturesource::sources() {
    static zvt_providerlist<zvt_picturesource> list;
    return list;
}
