#include "control/zvt_enttecdecoder.h"

void zvt_enttecdecoder::feed(const unsigned char* bytes, std::size_t size, const t_packet& on_packet) {
    for (std::size_t i = 0; i < size; ++i)
        take(bytes[i], on_packet);
}

void zvt_enttecdecoder::take(unsigned char byte, const t_packet& on_packet) {
    switch (state) {
    case t_state::start:
        if (byte == zvt_enttecpacket::start_delimiter)
            state = t_state::label;
        return;
    case t_state::label:
        label = byte;
        state = t_state::length_low;
        return;
    case t_state::length_low:
        length = byte;
        state = t_state::length_high;
        return;
    case t_state::length_high:
        length |= std::size_t(byte) << 8;
        begin_payload();
        return;
    case t_state::payload:
        if (received < payload.size())
            payload[received] = byte;
        if (++received == length)
            state = t_state::end;
        return;
    case t_state::end:
        finish(byte, on_packet);
        return;
    }
}

void zvt_enttecdecoder::begin_payload() {
    received = 0;
    state = length == 0 ? t_state::start : t_state::payload;
}

// The byte in the end delimiter's place is used up whatever it is, a start
// delimiter too: the search for the next packet begins after it, so a packet
// is never made of a damaged one's last byte.
void zvt_enttecdecoder::finish(unsigned char byte, const t_packet& on_packet) {
    state = t_state::start;
    if (byte == zvt_enttecpacket::end_delimiter && length <= payload.size())
        on_packet(label, payload.data(), length);
}
