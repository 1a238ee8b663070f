// Number texts of every document: reading follows the C library in the C
// locale (scanf "%lf" and "%d", as the header promises), whatever locale the
// process runs in, and what is written reads back to the same text.
#include "zvt_fuzzsupport.h"

#include "core/zvt_numbertext.h"

#include <cerrno>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <optional>
#include <string>

namespace {

locale_t c_locale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return locale;
}

// The C library as the reference, in the C locale on this thread only.
class c_library {
public:
    c_library() : previous(uselocale(c_locale())) {}
    ~c_library() { uselocale(previous); }
    c_library(const c_library&) = delete;
    c_library& operator=(const c_library&) = delete;

    static std::optional<double> scan_double(const char* text) {
        double value = 0.0;
        if (std::sscanf(text, "%lf", &value) != 1)
            return std::nullopt;
        return value;
    }
    // strtol with the range check scanf "%d" leaves undefined.
    static std::optional<int> scan_int(const char* text) {
        char* end = nullptr;
        errno = 0;
        const long value = std::strtol(text, &end, 10);
        if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return std::nullopt;
        return int(value);
    }
    static bool whole_number(const std::string& text) {
        char* end = nullptr;
        std::strtod(text.c_str(), &end);
        return end != text.c_str() && end == text.c_str() + text.size();
    }
    static std::string print(const char* format, double value, int decimals = 0) {
        char text[512];
        std::snprintf(text, sizeof text, format, decimals, value);
        return text;
    }

private:
    locale_t previous;
};

bool same(std::optional<double> a, std::optional<double> b) {
    if (!a || !b)
        return !a && !b;
    return std::isnan(*a) ? std::isnan(*b) : *a == *b;
}

// From the bits: with subnormals read as zero, a comparison cannot tell.
bool subnormal(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint64_t exponent = bits >> 52 & 0x7ff;
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    return exponent == 0 && fraction != 0;
}

std::string shown(std::optional<double> v) {
    return v ? c_library::print("%.*g", *v, 17) : "nothing";
}

void check_reading(const std::string& text) {
    const char* c = text.c_str();
    c_library reference;
    const std::optional<double> read = zvt_numbertext::to_double(c);
    const std::optional<double> expected = c_library::scan_double(c);
    zvt_fuzz::require(same(read, expected), "to_double reads what scanf \"%lf\" reads",
                      "text \"" + text + "\": to_double " + shown(read) + ", scanf " + shown(expected));

    const std::optional<double> whole = zvt_numbertext::to_double_whole(text);
    zvt_fuzz::require(whole.has_value() == (expected && c_library::whole_number(text)),
                      "to_double_whole reads a number only when it takes the whole text", text);
    zvt_fuzz::require(!whole || same(whole, read), "to_double_whole reads what to_double reads", text);

    const std::optional<int> integer = zvt_numbertext::to_int(c);
    const std::optional<int> expected_int = c_library::scan_int(c);
    zvt_fuzz::require(integer == expected_int, "to_int reads what \"%d\" reads when it fits an int",
                      "text \"" + text + "\": to_int " + (integer ? std::to_string(*integer) : "nothing") +
                          ", C library " + (expected_int ? std::to_string(*expected_int) : "nothing"));
}

void check_writing(double value, int decimals, int integer) {
    c_library reference;
    const std::string text = zvt_numbertext::from_double(value);
    zvt_fuzz::require(text == c_library::print("%.*g", value, 6), "from_double writes as \"%g\" does",
                      text + " where printf writes " + c_library::print("%.*g", value, 6));
    const std::optional<double> back = zvt_numbertext::to_double(text.c_str());
    zvt_fuzz::require(back.has_value(), "a written number reads back", text);
    // A text just below the smallest normal number reads back subnormal,
    // which the process's mode writes as zero (see below).
    zvt_fuzz::require(subnormal(*back) || zvt_numbertext::from_double(*back) == text,
                      "a written number reads back to the same text", text);
    const std::string fixed = zvt_numbertext::from_double_fixed(value, decimals);
    zvt_fuzz::require(fixed == c_library::print("%.*f", value, decimals),
                      "from_double_fixed writes as \"%.Nf\"", fixed);
    zvt_fuzz::require(zvt_numbertext::to_int(zvt_numbertext::from_int(integer).c_str()) == integer,
                      "a written integer reads back", std::to_string(integer));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zvt_fuzz::start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = zvt_fuzz::text_of(data, size);
    check_reading(text.substr(0, text.find('\0')));
    double value = 0.0;
    int integer = 0;
    if (size >= sizeof value + sizeof integer + 1) {
        std::memcpy(&value, data, sizeof value);
        std::memcpy(&integer, data + sizeof value, sizeof integer);
        // SoundTouch's library, built with fast math, switches the whole
        // process to treating subnormal numbers as zero when it loads (the
        // program links it too); the C library's printf still writes them
        // from their bits.
        if (!subnormal(value))
            check_writing(value, data[sizeof value + sizeof integer] % 20, integer);
    }
    return 0;
}
