#include "mapping/zvt_fixturedialog.h"

// Built on first use, so no server is ever entered into a list that has not been built yet.
zvt_providerlist<zvt_fixturedialog>& zvt_fixturedialog::servers() {
    static zvt_providerlist<zvt_fixturedialog> list;
    return list;
}
