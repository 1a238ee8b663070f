#include "platform/zvt_threadpriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

int zvt_threadpriority::nice_for(int priority) {
    return 20 - 2 * std::clamp(priority, 0, 100) / 5;
}

bool zvt_threadpriority::set_current(int priority) {
    // On Linux a nice value belongs to the thread whose id is given.
    const id_t thread = static_cast<id_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, thread, std::min(nice_for(priority), 19)) == 0;
}
