#include "app/zvt_keptdocuments.h"

#include "core/zvt_errorreport.h"
#include "core/zvt_filesaveable.h"
#include "platform/zvt_bundle.h"

#include <wx/filefn.h>
#include <wx/filename.h>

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

void zvt_keptdocuments::restore() const {
    for (const t_kept& each : kept)
        each.document->read_copy(each.path);
}

void zvt_keptdocuments::keep() const {
    for (const t_kept& each : kept) {
        const wxString folder = wxFileName(each.path).GetPath();
        if (!wxDirExists(folder))
            wxMkdir(folder, 0755);
        if (!each.document->write_copy(each.path))
            report_save_failure("Could not keep " + each.path + " for the next start");
    }
}
