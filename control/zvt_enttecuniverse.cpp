/*
 * Keeps a 513-entry buffer that change-of-state payloads update bit by bit and hands out its first
 * 512 entries.
 */
#include "control/zvt_enttecuniverse.h"

#include <algorithm>

namespace {
const std::size_t mask_bits = 40;
const std::size_t first_value = 6;
} // namespace

void zvt_enttecuniverse::apply_change(const unsigned char* payload, std::size_t length) {
    // Anything shorter than the block byte plus the five mask bytes is ignored.
    if (length < first_value)
        return;
    const std::size_t block = payload[0];
    std::size_t next = first_value;
    // Stops after 40 bits or when the values run out.
    for (std::size_t j = 0; j < mask_bits && next < length; ++j) {
        if (!(payload[1 + j / 8] & (1u << (j % 8))))
            continue;
        // For example, block 2 with bit 3 set writes index 19.
        const std::size_t index = 8 * block + j;
        // Block 64 with bit 1 reaches index 513, which ends the packet.
        if (index >= buffer.size())
            return;
        buffer[index] = payload[next++];
    }
}

zvt_enttecuniverse::t_channels zvt_enttecuniverse::channels() const {
    t_channels channels;
    // Only the first 512 entries are copied, so index 512 is dropped.
    std::copy_n(buffer.begin(), channels.size(), channels.begin());
    return channels;
}
