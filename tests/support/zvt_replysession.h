#pragma once
// An OSC manager whose replies go to a UDP peer of the test on 127.0.0.1,
// installed as the program's manager while the session lives. Made after
// the settings store is up; the store keeps the peer's address afterwards,
// and a free receiving port of 127.0.0.1 for tests that turn receiving on.

#include "zvt_oscpeer.h"

#include <memory>

class zvt_osc;

class zvt_replysession {
public:
    zvt_replysession();
    ~zvt_replysession();
    zvt_replysession(const zvt_replysession&) = delete;
    zvt_replysession& operator=(const zvt_replysession&) = delete;

    zvt_oscpeer peer;

private:
    std::unique_ptr<zvt_osc> osc;
};
