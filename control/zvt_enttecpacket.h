#pragma once
// The packets an Enttec USB DMX Pro speaks in both directions: 0x7E, the
// label, the payload length low and high byte, the payload, 0xE7.

#include <cstddef>
#include <vector>

class zvt_enttecpacket {
public:
    static constexpr unsigned char start_delimiter = 0x7E;
    static constexpr unsigned char end_delimiter = 0xE7;

    // Labels the program sends or reads.
    static constexpr unsigned char parameters = 3;
    static constexpr unsigned char dmx_output = 6;
    static constexpr unsigned char receive_on_change = 8;
    static constexpr unsigned char change_of_state = 9;
    static constexpr unsigned char serial_number = 10;

    // Payloads the decoder keeps; the interface sends no longer ones.
    static constexpr std::size_t largest_payload = 600;

    static std::vector<unsigned char> encode(unsigned char label, const unsigned char* payload,
                                             std::size_t length);
};
