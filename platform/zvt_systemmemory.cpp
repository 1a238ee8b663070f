/*
 * Reports the free RAM that sysinfo gives, freeram times mem_unit in bytes, or -1 when sysinfo
 * fails.
 */
#include "platform/zvt_systemmemory.h"

#include <sys/sysinfo.h>

long long zvt_systemmemory::free_bytes() {
    struct sysinfo info {};
    if (sysinfo(&info) != 0)
        return -1;
    const unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
    return static_cast<long long>(static_cast<unsigned long long>(info.freeram) * unit);
}
