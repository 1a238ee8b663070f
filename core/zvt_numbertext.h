#pragma once
// Number texts of every document the program reads and writes: always the C
// locale, whatever locale the process runs in, and without switching it,
// since other threads format and parse numbers at the same time.

#include <optional>
#include <string>

class zvt_numbertext {
public:
    // As printf "%g" writes in the C locale: 0.5, 25, 0.333333, 1e+06.
    static std::string from_double(double value);
    // As printf "%d" writes.
    static std::string from_int(int value);
    // As printf "%.Nf" writes in the C locale, N the decimals: "0.250000".
    static std::string from_double_fixed(double value, int decimals);
    // Whether the value is written as the default is: equal to it (-0 to 0),
    // or the same text (0.9999999 and 1 both write "1"). A writer that
    // leaves a default out leaves such a value out too, or the value it
    // wrote would read back as the default and be left out the next time.
    static bool writes_as(double value, double default_value);

    // As scanf "%d" reads: leading blanks, a sign and digits, the rest
    // ignored ("12abc" is 12); nothing when no integer begins the text or it
    // does not fit an int.
    static std::optional<int> to_int(const char* text);
    // As scanf "%lf" reads in the C locale ("0.5", "1e+06", " 2.5x" is 2.5);
    // nothing when no number begins the text.
    static std::optional<double> to_double(const char* text);
    // As to_double, but nothing unless the number takes the whole text
    // ("1e" and "2.5x" are not numbers).
    static std::optional<double> to_double_whole(const std::string& text);
    // As to_double, narrowed to a float; nothing unless that float is finite
    // (not "inf", "nan", nor 1e67, which no float holds).
    static std::optional<float> to_finite_float(const char* text);
    // As to_double, but nothing unless the number is finite and within low
    // and high: a value that is turned into an integer, whose conversion is
    // defined only within a range.
    static std::optional<double> to_double_within(const char* text, double low, double high);
};
