#include "zvt_replysession.h"

#include "control/zvt_osc.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"

zvt_replysession::zvt_replysession() {
    Singleton<zvt_config>::scoped store;
    store->set_string("/osc/sendingreply/", "address", "127.0.0.1");
    store->set_int("/osc/sendingreply/", "port", peer.port());
    // Where a test turns receiving on: a free port of the loopback, never
    // the default one a running copy of the program may hold.
    store->set_int("/osc/receiving/", "port", zvt_oscpeer::free_port());
    store->set_int("/osc/receiving/", "address", int(INADDR_LOOPBACK));
    osc = std::make_unique<zvt_osc>();
    global_osc = osc.get();
}

zvt_replysession::~zvt_replysession() {
    global_osc = nullptr;
}
