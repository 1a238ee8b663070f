/*
 * Tests base64_encode, base64_encode_line and base64_decode: padding of the last group, a CRLF
 * after every 72 characters of output, decoding that stops at the first '=', foreign character or
 * incomplete group, and round trips on seeded random bytes and on all 256 byte values. The decoder
 * does not skip line breaks, so the round trips strip them from the encoded text first.
 */
#include "core/zvt_base64.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The bytes of a std::string handed over as unsigned char, as base64_encode takes them.
std::string encode(const std::string& bytes) {
    return base64_encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Drops every CR and LF; the decoder would stop at the first of them.
std::string without_line_breaks(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r' && c != '\n')
            out += c;
    return out;
}

struct encode_case {
    std::string bytes;
    std::string text;
};

struct decode_case {
    const char* what;
    std::string text;
    std::string bytes;
};

} // namespace

TEST(zvt_base64, encodes_groups_with_padding) {
    const encode_case cases[] = {
        {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {std::string("\xFF\xFE\xFD\x00", 4), "//79AA=="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(encode(c.bytes), c.text) << "bytes of length " << c.bytes.size();
}

// Three bytes give four characters. 51 bytes are 17 groups, 68 characters, with no break; 54 bytes
// are 18 groups, exactly 72, so a CRLF follows although nothing comes after it; 55 bytes put a
// padded 19th group, "AA==", on a second line; 108 bytes end both lines with a CRLF.
TEST(zvt_base64, breaks_lines_after_every_72_characters_also_at_the_end) {
    const std::string line(72, 'A');
    EXPECT_EQ(encode(std::string(51, '\0')), std::string(68, 'A'));
    // A padded last group still counts four characters towards the line.
    EXPECT_EQ(encode(std::string(52, '\0')), std::string(68, 'A') + "AA==\r\n");
    EXPECT_EQ(encode(std::string(54, '\0')), line + "\r\n");
    EXPECT_EQ(encode(std::string(55, '\0')), line + "\r\nAA==");
    EXPECT_EQ(encode(std::string(108, '\0')), line + "\r\n" + line + "\r\n");
    EXPECT_EQ(encode(std::string(110, '\0')), line + "\r\n" + line + "\r\nAAA=");
}

// A group of two or three characters at the end still gives one or two bytes, and a lone character
// gives none, so "Zm9vY" gives only "foo"; a foreign character cuts its group short the same way.
TEST(zvt_base64, decoding_stops_at_padding_foreign_characters_and_short_groups) {
    const decode_case cases[] = {
        {"empty", "", ""},
        {"whole groups", "Zm9vYmFy", "foobar"},
        {"one byte padded", "Zg==", "f"},
        {"two bytes padded", "Zm8=", "fo"},
        {"= third ends everything", "Zg==Zm9v", "f"},
        {"= fourth ends everything", "Zm8=Zm9v", "fo"},
        {"unpadded two-character group", "Zm9vYm", "foob"},
        {"unpadded three-character group", "Zm9vYmE", "fooba"},
        {"single last character", "Zm9vY", "foo"},
        {"foreign first character", "Zm9v!m9v", "foo"},
        {"foreign second character", "Zm9vY!9v", "foo"},
        {"foreign third character", "Zm9vYm!v", "foob"},
        {"foreign fourth character", "Zm9vYmF!", "fooba"},
        {"= first", "=m9v", ""},
        {"line break is foreign", "Zm\r\n9v", "f"},
        {"blank is foreign", "Zm9v Zm9v", "foo"},
        {"byte above 127", std::string("Zm9v\xC3\xA4", 6), "foo"},
        {"high bits", "//79", "\xFF\xFE\xFD"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base64_decode(c.text), c.bytes) << c.what;
}

// Lengths 53 to 56 and 107 to 109 lie around the 72-character break; the fixed seed makes every
// run test the same bytes.
TEST(zvt_base64, decoding_the_encoded_text_without_line_breaks_gives_the_bytes_back) {
    std::mt19937 random(7);
    for (unsigned length : {0u, 1u, 2u, 3u, 53u, 54u, 55u, 56u, 107u, 108u, 109u, 1000u}) {
        std::string bytes(length, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random() & 0xFF);
        EXPECT_EQ(base64_decode(without_line_breaks(encode(bytes))), bytes) << "length " << length;
    }
    std::string every_byte;
    for (int i = 0; i < 256; ++i)
        every_byte += static_cast<char>(i);
    EXPECT_EQ(base64_decode(without_line_breaks(encode(every_byte))), every_byte);
}

// The one-line form must hold no CR or LF at any length and otherwise match the broken form
// character for character.
TEST(zvt_base64, the_one_line_form_is_the_same_text_without_line_breaks) {
    std::mt19937 random(11);
    for (unsigned length : {0u, 1u, 53u, 54u, 55u, 108u, 1000u}) {
        std::string bytes(length, '\0');
        for (char& b : bytes)
            b = static_cast<char>(random() & 0xFF);
        const std::string line =
            base64_encode_line(reinterpret_cast<const unsigned char*>(bytes.data()), unsigned(bytes.size()));
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "length " << length;
        EXPECT_EQ(line, without_line_breaks(encode(bytes))) << "length " << length;
        EXPECT_EQ(base64_decode(line), bytes) << "length " << length;
    }
}
