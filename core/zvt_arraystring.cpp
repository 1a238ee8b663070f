#include "core/zvt_arraystring.h"

wxArrayString make_array_string(const char* const* strings, std::size_t count) {
    wxArrayString list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        list.Add(wxString::FromUTF8(strings[i]));
    return list;
}
