#include "app/zvt_keptdocuments.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_filesaveable.h"
#include "core/zvt_savefailures.h"
#include "core/zvt_xmlfile.h"
#include "platform/zvt_bundle.h"

#include <wx/filename.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

zvt_keptdocuments::zvt_keptdocuments(zvt_filesaveable* keystone2, zvt_filesaveable* correction,
                                     zvt_filesaveable* playlist) {
    add(keystone2, "keystone2.zvtkeystone2");
    add(correction, "keystone.zvtkeystone");
    add(playlist, "playlist.zvtplaylist");
}

void zvt_keptdocuments::add(zvt_filesaveable* document, const wxString& name) {
    if (document)
        kept.push_back({document, kept_path(name)});
}

// Named like the last set beside them.
wxString zvt_keptdocuments::kept_path(const wxString& name) {
    return zvt_bundle::user_dir() + "config/.last" + name;
}

// A missing copy is read too, so that it is remembered as missing: one that
// another copy of the program writes meanwhile is not written over unasked
// at the exit. One that appears while it is read is read like any other.
void zvt_keptdocuments::restore() const {
    for (const t_kept& each : kept) {
        const bool there = wxFileName::Exists(each.path, wxFILE_EXISTS_ANY);
        if (!each.document->read_copy(each.path) && there)
            set_aside(each.path);
    }
}

// The document's reader has said why it did not load.
void zvt_keptdocuments::set_aside(const wxString& path) {
    const wxString aside = path + zvt_xmlfile::backup_suffix;
    if (std::rename(path.fn_str(), aside.fn_str()) == 0) {
        report_error(path + " did not load; it is kept as " + aside + ", and the next exit writes it anew");
        return;
    }
    const wxString reason = wxString::FromUTF8(std::error_code(errno, std::generic_category()).message());
    report_error(path + " did not load and cannot be kept as " + aside + " (" + reason +
                 "): the next exit writes over it");
}

// Each document reports its own failure, with its path and the reason; one
// that throws costs the others nothing.
void zvt_keptdocuments::keep() const {
    for (const t_kept& each : kept) {
        const wxString failure = "Could not keep " + each.path + " for the next start";
        zvt_savefailures::run_save(failure, [&each, &failure] {
            wxString error;
            if (zvt_xmlfile::make_folder_of(each.path, error))
                each.document->write_copy(each.path);
            else
                report_save_failure(failure + ": " + error);
        });
    }
}
