#pragma once
// Choice lists of the toolkit's controls from the program's fixed text tables.

#include <wx/arrstr.h>

#include <cstddef>

// A new, unsorted list of the first count texts, in order, duplicates kept.
wxArrayString make_array_string(const char* const* strings, std::size_t count);
