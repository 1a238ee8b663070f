#pragma once
// The compression thread and the queueing cache loader run below normal
// priority (nice 16 and 12), so on a busy machine every other process goes
// first and their work may take many times the seconds it takes on a quiet
// one. Tests wait for that work with this bound; they end as soon as it is
// done.

#include "zvt_testenv.h"

#include <functional>

inline bool wait_for_background_work(const std::function<bool()>& done) {
    return zvt_testenv::wait_until(done, 180000);
}
