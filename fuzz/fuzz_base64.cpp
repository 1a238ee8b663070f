// Base64 of patch preview pictures and keystone bitmasks: whatever bytes are
// encoded come back whole from the stored lines, and any stored text decodes
// to bytes that encode back to the same decoding.
#include "zvt_fuzzsupport.h"

#include "core/zvt_base64.h"

#include <string>

namespace {

constexpr std::size_t line_length = 72;

// Callers split the stored text at its line breaks and decode each line.
std::string decode_lines(const std::string& encoded) {
    std::string decoded;
    std::size_t start = 0;
    // Each line before a CR LF is decoded separately, and start = end + 2 steps over the pair. The
    // last line has no break, so end becomes the size, start passes it and the loop ends.
    while (start < encoded.size()) {
        std::size_t end = encoded.find("\r\n", start);
        if (end == std::string::npos)
            end = encoded.size();
        decoded += base64_decode(encoded.substr(start, end - start));
        start = end + 2;
    }
    return decoded;
}

void check_encoding(const std::string& bytes) {
    const std::string encoded =
        base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()));
    // Each started group of three bytes takes four characters, so 4 bytes give 8 characters; every
    // full 72 counts a CR LF, so 54 bytes give 72 + 2 = 74.
    const std::size_t characters = (bytes.size() + 2) / 3 * 4;
    zvt_fuzz::require(encoded.size() == characters + characters / line_length * 2,
                      "four characters per three bytes, a line break after every 72", encoded);
    // A stored line plus its CR LF spans 74 characters.
    for (std::size_t line = 0; line < encoded.size(); line += line_length + 2) {
        const std::string text = encoded.substr(line, line_length);
        zvt_fuzz::require(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                 "0123456789+/=") == std::string::npos,
                          "lines hold only the alphabet and padding", text);
        // Only a line with text after it must end in CR LF.
        if (line + line_length < encoded.size())
            zvt_fuzz::require(encoded.compare(line + line_length, 2, "\r\n") == 0,
                              "a full line ends in CR LF", encoded);
    }
    zvt_fuzz::require(decode_lines(encoded) == bytes, "the stored lines decode to the bytes encoded");
}

void check_decoding(const std::string& text) {
    const std::string decoded = base64_decode(text);
    // Five characters make two groups, so at most 6 bytes.
    zvt_fuzz::require(decoded.size() <= (text.size() + 3) / 4 * 3, "at most three bytes per four characters",
                      text);
    const std::string again =
        base64_encode(reinterpret_cast<const unsigned char*>(decoded.data()), unsigned(decoded.size()));
    // The check compares against the decoded bytes, not the text, because the text may hold
    // characters outside the alphabet or bad padding.
    zvt_fuzz::require(decode_lines(again) == decoded, "decoded bytes survive another encoding", text);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = zvt_fuzz::text_of(data, size);
    // The same input is tried as raw bytes and as stored text.
    check_encoding(input);
    check_decoding(input);
    return 0;
}
