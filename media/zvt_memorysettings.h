#pragma once
// Where the frame memory budget's settings live, what a missing one means and
// the range the budget reads each in. The media cache weighs its budget with
// them, and the "Stability and Performance" dialog edits them with the same
// defaults, so opening the dialog shows what the cache goes by (a fixed
// amount past the dialog's slider at the slider's end, and kept as stored).

#include <limits>

struct zvt_memorysettings {
    static constexpr const char* path = "/memory/";
    static constexpr const char* scheme = "scheme";
    static constexpr const char* fixed_scheme = "fixed";
    static constexpr const char* relative_scheme = "relative";
    static constexpr const char* fixed_path = "/memory/fixed/";
    static constexpr const char* relative_path = "/memory/relative/";
    static constexpr const char* amount = "amount";

    // MiB. No budget is below nothing; every int of MiB is a byte count a
    // long long holds, so any larger amount stays whole.
    static constexpr int fixed_default = 512;
    static constexpr int fixed_least = 0;
    static constexpr int fixed_most = std::numeric_limits<int>::max();
    // Percent of the memory free at start.
    static constexpr int relative_default = 75;
    static constexpr int relative_least = 0;
    static constexpr int relative_most = 100;
};
