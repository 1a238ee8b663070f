// Bytes from an Enttec interface as the reader receives them: however the
// same bytes are cut into reads (the input's first byte chooses the cuts),
// the decoder hands on the same packets and the reader the same universes,
// and no payload is read past its end.
#include "zvt_fuzzsupport.h"

#include "control/zvt_enttecdecoder.h"
#include "control/zvt_enttecuniverse.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Every universe the change-of-state packets make, in order, and a trace of
// the other packets.
std::vector<std::string> decoded(const uint8_t* data, std::size_t size, std::size_t cut) {
    zvt_enttecdecoder decoder;
    zvt_enttecuniverse universe;
    std::vector<std::string> seen;
    auto on_packet = [&](unsigned char label, const unsigned char* payload, std::size_t length) {
        // A copy of exactly the payload's bytes, so reading past it is caught.
        std::vector<unsigned char> own(payload, payload + length);
        if (label != 9) {
            seen.push_back("label " + std::to_string(label) + " " + std::string(own.begin(), own.end()));
            return;
        }
        universe.apply_change(own.data(), own.size());
        const zvt_enttecuniverse::t_channels channels = universe.channels();
        seen.emplace_back(channels.begin(), channels.end());
    };
    for (std::size_t at = 0; at < size; at += cut)
        decoder.feed(data + at, std::min(cut, size - at), on_packet);
    return seen;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t cut = 1 + data[0] % 7;
    const std::vector<std::string> whole = decoded(data + 1, size - 1, size);
    zvt_fuzz::require(decoded(data + 1, size - 1, cut) == whole, "any cut of the bytes decodes alike",
                      "cut " + std::to_string(cut));
    zvt_fuzz::require(decoded(data + 1, size - 1, 1) == whole, "one byte per read decodes alike");
    return 0;
}
