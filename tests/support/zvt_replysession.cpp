#include "zvt_replysession.h"

#include "control/zvt_osc.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"

zvt_replysession::zvt_replysession() {
    Singleton<zvt_config>::scoped store;
    store->set_string("/osc/sendingreply/", "address", "127.0.0.1");
    store->set_int("/osc/sendingreply/", "port", peer.port());
    osc = std::make_unique<zvt_osc>();
    global_osc = osc.get();
}

zvt_replysession::~zvt_replysession() {
    global_osc = nullptr;
}
