#pragma once
// Choice lists of the toolkit's controls from the program's fixed text tables.

#include <wx/arrstr.h>

#include <cstddef>
#include <initializer_list>

// A new, unsorted list of the first count texts, in order, duplicates kept.
wxArrayString make_array_string(const char* const* strings, std::size_t count);

// The texts through the translation catalogue, in order: the items of a
// radio box or choice.
wxArrayString translated_array_string(std::initializer_list<const char*> texts);
