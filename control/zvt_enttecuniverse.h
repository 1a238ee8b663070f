#pragma once
// The universe an Enttec interface reports in change-of-state packets: each
// packet carries only the channels that changed, so the buffer keeps every
// value from packet to packet. Payload: the block number b, a 40-bit change
// mask (bit j is bit j mod 8 of byte 1 + j / 8), then one value per set bit
// in order; bit j stands for buffer index 8 b + j.

#include <array>
#include <cstddef>

class zvt_enttecuniverse {
public:
    using t_channels = std::array<unsigned char, 512>;

    // Writes the packet's values; an index above 512 ends the packet, the
    // values before it stay. Never reads past the payload.
    void apply_change(const unsigned char* payload, std::size_t length);
    // Channels 1 to 512; index 512, which some blocks reach, is never handed on.
    t_channels channels() const;

private:
    std::array<unsigned char, 513> buffer{};
};
