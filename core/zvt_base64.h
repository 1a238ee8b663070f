#pragma once
// Base64 text (RFC 4648 alphabet, "=" padding) for binary data kept inside
// XML documents: patch preview pictures and keystone bitmasks.

#include <string>

// A line break "\r\n" follows every 72 output characters, also at the very
// end when the text fills its last line exactly.
std::string base64_encode(const unsigned char* bytes, unsigned length);
// The same text on one line, without any line break: an XML attribute keeps
// it as it stands, whereas the line breaks would come back as blanks.
std::string base64_encode_line(const unsigned char* bytes, unsigned length);

// Decodes groups of four characters and stops at the first "=". White space
// is not skipped: callers split the stored text at it. A character outside
// the alphabet, or a last group of a single character, also ends decoding;
// the bytes decoded before it are returned.
std::string base64_decode(const std::string& text);
