/*
 * Recognises and offers the copies the program keeps of its files: is_kept_copy tells them by the
 * backup suffix, by a .last name in the user's config folder, or as the default preload bank and
 * its conflict copies; offer adds a filter for backup-suffixed files to an open dialog.
 */
#include "core/zvt_keptcopies.h"

#include "core/zvt_xmlfile.h"
#include "platform/zvt_bundle.h"
#include "platform/zvt_userfolder.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/tokenzr.h>

#include <cstddef>

namespace {

// Every pattern of the wildcard's filters, each followed by the suffix.
wxString kept_patterns(const wxString& wildcard) {
    const wxArrayString parts = wxStringTokenize(wildcard, "|", wxTOKEN_RET_EMPTY_ALL);
    const bool described = parts.size() > 1;
    wxString kept;
    // A wildcard containing '|' alternates descriptions and patterns, so only the odd parts are
    // patterns: "Sets|*.a;*.b" yields both patterns, each with the suffix, joined by ';'.
    for (std::size_t i = described ? 1 : 0; i < parts.size(); i += described ? 2 : 1)
        for (const wxString& pattern : wxStringTokenize(parts[i], ";"))
            kept += (kept.empty() ? "" : ";") + pattern + zvt_xmlfile::backup_suffix;
    return kept;
}

} // namespace

wxString zvt_keptcopies::open_wildcard(const wxString& wildcard) {
    const wxString kept = kept_patterns(wildcard);
    if (kept.empty())
        return wildcard;
    // A bare pattern is its own description; with a second filter after it
    // the toolkit needs the description spelt out.
    const wxString own = wildcard.Contains("|") ? wildcard : wildcard + "|" + wildcard;
    return own + "|" + _("Kept copies") + " (" + kept + ")|" + kept;
}

wxString zvt_keptcopies::default_bank() {
    return zvt_userfolder::documents_dir() + "preload/default.zvtpreload";
}

bool zvt_keptcopies::is_kept_copy(const wxString& path) {
    const wxFileName file(path);
    const wxString name = file.GetFullName();
    if (name.EndsWith(zvt_xmlfile::backup_suffix))
        return true;
    const wxString folder = file.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR);
    // Files whose names begin with .last in the config folder count as kept copies.
    if (name.StartsWith(".last") && folder == zvt_bundle::user_dir() + "config/")
        return true;
    const wxFileName bank(default_bank());
    return folder == bank.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) &&
           (name == bank.GetFullName() ||
            (name.StartsWith(bank.GetName() + ".conflict-") && name.EndsWith("." + bank.GetExt())));
}

void zvt_keptcopies::offer(zvt_questions::file_request& request) {
    request.wildcard = open_wildcard(request.wildcard);
    // Hidden files are shown too, since names that begin with a dot, such as the .last files, are
    // hidden on some systems.
    request.style |= wxFD_SHOW_HIDDEN;
}
