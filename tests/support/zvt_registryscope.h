#pragma once
// A registry of a test's own, installed as global_widgetreg while the test
// runs; widgets made inside the scope must die before it ends.

#include "core/zvt_globals.h"
#include "widgets/zvt_widgetregistry.h"

#include <memory>

class zvt_registryscope {
public:
    zvt_registryscope() : saved(global_widgetreg) { global_widgetreg = registry.get(); }
    ~zvt_registryscope() {
        registry.reset();
        global_widgetreg = saved;
    }
    zvt_registryscope(const zvt_registryscope&) = delete;
    zvt_registryscope& operator=(const zvt_registryscope&) = delete;

    zvt_widgetreg& get() { return *registry; }

private:
    std::unique_ptr<zvt_widgetreg> registry = std::make_unique<zvt_widgetreg>();
    zvt_widgetreg* saved;
};
