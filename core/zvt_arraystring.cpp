/*
 * Builds choice lists for toolkit controls: one decodes UTF-8 table entries, the other looks each
 * text up with wxGetTranslation; both reserve the final size first.
 */
#include "core/zvt_arraystring.h"

#include <wx/intl.h>

wxArrayString make_array_string(const char* const* strings, std::size_t count) {
    wxArrayString list;
    list.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        list.Add(wxString::FromUTF8(strings[i]));
    return list;
}

wxArrayString translated_array_string(std::initializer_list<const char*> texts) {
    wxArrayString list;
    list.reserve(texts.size());
    for (const char* text : texts)
        list.Add(wxGetTranslation(text));
    return list;
}
