#include "core/zvt_numbertext.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// A C locale of our own for strtod_l, made once and kept for the process.
class c_numeric_locale {
public:
    c_numeric_locale() : handle(newlocale(LC_ALL_MASK, "C", locale_t(0))) {}
    ~c_numeric_locale() {
        if (handle)
            freelocale(handle);
    }
    c_numeric_locale(const c_numeric_locale&) = delete;
    c_numeric_locale& operator=(const c_numeric_locale&) = delete;

    locale_t get() const { return handle; }

private:
    locale_t handle;
};

locale_t c_locale() {
    static const c_numeric_locale locale;
    return locale.get();
}

// isspace of the C locale: the blanks scanf skips before a number.
bool is_c_blank(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The number at the start of the text in the C locale, and where it ends.
std::optional<double> parse_double(const char* text, const char*& end) {
    if (!text || !c_locale())
        return std::nullopt;
    char* stop = nullptr;
    double value = strtod_l(text, &stop, c_locale());
    end = stop;
    if (stop == text)
        return std::nullopt;
    return value;
}

} // namespace

std::string zvt_numbertext::from_double(double value) {
    char buf[32];
    auto result = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, 6);
    return std::string(buf, result.ptr);
}

bool zvt_numbertext::writes_as(double value, double default_value) {
    return value == default_value || from_double(value) == from_double(default_value);
}

std::string zvt_numbertext::from_double_fixed(double value, int decimals) {
    // Wide enough for the largest double with every decimal a caller asks for.
    char buf[512];
    auto result = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return std::string();
    return std::string(buf, result.ptr);
}

std::string zvt_numbertext::from_int(int value) {
    char buf[16];
    auto result = std::to_chars(buf, buf + sizeof(buf), value);
    return std::string(buf, result.ptr);
}

std::optional<int> zvt_numbertext::to_int(const char* text) {
    if (!text)
        return std::nullopt;
    while (is_c_blank(*text))
        ++text;
    // from_chars takes a minus sign but no plus sign.
    if (*text == '+' && text[1] >= '0' && text[1] <= '9')
        ++text;
    int value = 0;
    auto result = std::from_chars(text, text + std::strlen(text), value);
    if (result.ec != std::errc())
        return std::nullopt;
    return value;
}

// scanf itself, under the C locale for this thread only: its reading differs
// from strtod's on texts such as "0x", which it refuses where strtod reads 0.
std::optional<double> zvt_numbertext::to_double(const char* text) {
    if (!text || !c_locale())
        return std::nullopt;
    locale_t previous = uselocale(c_locale());
    double value = 0;
    int read = std::sscanf(text, "%lf", &value);
    uselocale(previous);
    if (read != 1)
        return std::nullopt;
    return value;
}

std::optional<double> zvt_numbertext::to_double_whole(const std::string& text) {
    const char* end = nullptr;
    std::optional<double> value = parse_double(text.c_str(), end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

std::optional<float> zvt_numbertext::to_finite_float(const char* text) {
    const std::optional<double> value = to_double(text);
    if (!value)
        return std::nullopt;
    const float narrowed = static_cast<float>(*value);
    if (!std::isfinite(narrowed))
        return std::nullopt;
    return narrowed;
}

// NaN fails both comparisons.
std::optional<double> zvt_numbertext::to_double_within(const char* text, double low, double high) {
    const std::optional<double> value = to_double(text);
    if (!value || !(*value >= low && *value <= high))
        return std::nullopt;
    return value;
}
