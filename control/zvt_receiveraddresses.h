#pragma once
// The receiver addresses offered as ready-made choices wherever an operator
// types one (the input dialog's "Receiver" field, the output window's
// preferences), in the order they are shown. Only suggestions: nothing checks
// a typed address against them. Entries 68 and 70 are the same address, as
// the choice lists have always shown it.

#include <array>

extern const std::array<const char*, 85> receiver_address_examples;
