#pragma once
// Files that are no document, each with the reason every document reader
// gives for it after its kind's words and the path: an empty file, random
// bytes without a NUL byte (which the XML library reads as an empty
// document), the same bytes with a NUL byte, and a document of the kind cut
// short, which stops being well-formed where it ends.

#include <string>
#include <vector>

struct zvt_unreadabledocument {
    std::string label;
    std::string bytes;
    std::string reason;
};

// The cut one is the document given, its first half.
std::vector<zvt_unreadabledocument> zvt_unreadabledocuments(const std::string& document);
