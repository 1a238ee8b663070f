#pragma once
// Cuts the byte stream of an Enttec interface into packets, however the
// bytes were split over reads: whatever precedes a start delimiter is
// skipped; a packet with an empty payload, a payload longer than the
// interface ever sends (read and dropped) or a wrong end delimiter is
// dropped whole, that wrong byte with it, and the search for the next start
// delimiter goes on.

#include "control/zvt_enttecpacket.h"

#include <array>
#include <cstddef>
#include <functional>

class zvt_enttecdecoder {
public:
    using t_packet =
        std::function<void(unsigned char label, const unsigned char* payload, std::size_t length)>;

    // Calls on_packet for every packet the bytes complete.
    void feed(const unsigned char* bytes, std::size_t size, const t_packet& on_packet);
    // Forgets a packet begun, as after a line that went away.
    void reset() { state = t_state::start; }

private:
    enum class t_state { start, label, length_low, length_high, payload, end };

    void take(unsigned char byte, const t_packet& on_packet);
    void begin_payload();
    void finish(unsigned char byte, const t_packet& on_packet);

    t_state state = t_state::start;
    unsigned char label = 0;
    std::size_t length = 0;
    std::size_t received = 0;
    std::array<unsigned char, zvt_enttecpacket::largest_payload> payload{};
};
