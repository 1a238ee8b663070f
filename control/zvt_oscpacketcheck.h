#pragma once
// The structure of an OSC datagram, checked before oscpack parses it.
// oscpack trusts the sizes a datagram states: a negative bundle element size
// walks backwards for ever, and an unterminated or badly padded string is read
// past the datagram's end. Anything this check passes, oscpack parses within
// the bytes given. Pure and stateless, so a fuzzer can drive it directly.

#include <cstddef>

class zvt_oscpacketcheck {
public:
    // Bundles nested deeper than this are refused.
    static constexpr int max_depth = 8;

    // True when the datagram is one well-formed message or bundle: message
    // addresses beginning with "/", sizes multiples of 4 and inside their
    // container, bundle element sizes
    // positive, strings terminated and zero-padded, type tags known (arrays are not) and every
    // argument, blobs included, inside the message.
    static bool is_well_formed(const char* data, std::size_t size);

private:
    static bool check_element(const char* data, std::size_t size, int depth);
    static bool check_bundle(const char* data, std::size_t size, int depth);
    static bool check_message(const char* data, std::size_t size);
    // The end of the zero-padded string starting at offset, or 0 when it is
    // not terminated, not padded with zeros or not inside size.
    static std::size_t string_end(const char* data, std::size_t size, std::size_t offset);
    // The offset past the argument of the type tag at offset, or 0 when it
    // does not fit or the tag is unknown.
    static std::size_t argument_end(char tag, const char* data, std::size_t size, std::size_t offset);
};
