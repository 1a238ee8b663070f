#pragma once
// The box that lists failures the operator has to learn of (documents not
// saved, files not opened): one failure alone as it stands, several under a
// line that counts them, each with its path and reason. A long list shows
// its first entries and says how many more the log window holds, so a
// flood of failures still fits one box on the screen. GUI thread only.

#include <wx/string.h>

#include <vector>

class zvt_failurebox {
public:
    // Entries shown in one box; the rest are counted.
    static constexpr std::size_t shown_entries = 10;

    // heading is a format with one %zu for the number of failures, used
    // when there are several. The frame loop paints on while the box is up:
    // a show goes on while the operator reads. The caller logs the entries
    // past the shown ones, which the box says the log window lists.
    static void show(const wxString& caption, const wxString& heading, const std::vector<wxString>& failures);
    // What the box says.
    static wxString text(const wxString& heading, const std::vector<wxString>& failures);
};
