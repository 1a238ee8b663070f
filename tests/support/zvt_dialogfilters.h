#pragma once
// The filters a file dialog's wildcard offers, as the toolkit reads it: a
// bare pattern list is one filter described by itself, else the wildcard is
// pairs of description and pattern list; and whether a file name shows under
// a filter (the toolkit's chooser lets "*" match a leading dot).

#include <wx/filefn.h>
#include <wx/string.h>
#include <wx/tokenzr.h>

#include <cstddef>
#include <vector>

struct zvt_dialogfilter {
    wxString description;
    wxString patterns;

    bool lists(const wxString& name) const {
        for (const wxString& pattern : wxStringTokenize(patterns, ";"))
            if (wxMatchWild(pattern, name, false))
                return true;
        return false;
    }
};

inline std::vector<zvt_dialogfilter> zvt_dialogfilters(const wxString& wildcard) {
    const wxArrayString parts = wxStringTokenize(wildcard, "|", wxTOKEN_RET_EMPTY_ALL);
    if (parts.size() == 1)
        return {{wildcard, wildcard}};
    std::vector<zvt_dialogfilter> filters;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2)
        filters.push_back({parts[i], parts[i + 1]});
    return filters;
}
