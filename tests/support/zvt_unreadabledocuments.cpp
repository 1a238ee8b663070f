#include "zvt_unreadabledocuments.h"

#include <algorithm>
#include <random>

namespace {

// The same bytes every run. The first is neither "<" nor a blank, so the
// library stops before any markup, as it does for most random files.
std::string random_bytes_without_nul() {
    std::mt19937 generator(1735);
    std::uniform_int_distribution<int> byte(1, 255);
    std::string bytes(300, ' ');
    for (char& c : bytes)
        c = char(byte(generator));
    bytes[0] = '\x93';
    return bytes;
}

} // namespace

std::vector<zvt_unreadabledocument> zvt_unreadabledocuments(const std::string& document) {
    const std::string random = random_bytes_without_nul();
    std::string with_nul = random;
    with_nul[with_nul.size() / 2] = '\0';
    const std::string cut = document.substr(0, document.size() / 2);
    const long line = 1 + std::count(cut.begin(), cut.end(), '\n');
    return {{"empty", "", "it is empty"},
            {"random bytes", random, "it is not an XML document: it holds no element"},
            {"random bytes with a NUL byte", with_nul, "it holds a NUL byte, which no XML document does"},
            {"cut", cut, "it is not well-formed XML (line " + std::to_string(line) + ")"}};
}
