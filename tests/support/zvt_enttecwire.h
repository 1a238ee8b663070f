#pragma once
// Packets as an Enttec USB DMX Pro's wire carries them, for tests that play
// the interface on a pseudo-terminal.

#include <string>

// 0x7E, the label, the length low and high, the payload, 0xE7.
inline std::string zvt_enttecbytes(unsigned char label, const std::string& payload) {
    return std::string{char(0x7E), char(label), char(payload.size() & 0xFF), char(payload.size() >> 8)} +
           payload + char(0xE7);
}

// The parameters reply with the firmware bytes given, then the serial number.
inline std::string zvt_enttecreplies(unsigned char firmware_low = 0x44, unsigned char firmware_high = 0x01) {
    return zvt_enttecbytes(3, std::string{char(firmware_low), char(firmware_high), 9, 1, 40}) +
           zvt_enttecbytes(10, std::string("\x01\x02\x03\x04", 4));
}

// A change-of-state packet: the block, five mask bytes, the values.
inline std::string zvt_enttecchange(unsigned char block, std::string mask, const std::string& values) {
    mask.resize(5, '\0');
    return zvt_enttecbytes(9, std::string(1, char(block)) + mask + values);
}
