/*
 * Splits dropped files into set files and media. Each set file is loaded as the current set, but
 * only if the current set agrees to give up its work; all other files go to the media cache
 * together.
 */
#include "app/zvt_droptarget.h"

#include "composition/zvt_set.h"
#include "core/zvt_globals.h"
#include "core/zvt_requestfailures.h"
#include "media/zvt_globalmediacache.h"

#include <wx/filename.h>

bool zvt_droptarget::OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& filenames) {
    zvt_requestfailures request;
    wxArrayString media;
    for (const wxString& name : filenames) {
        if (!is_set_file(name))
            media.Add(name);
        else if (global_set && global_set->may_discard_work())
            global_set->load_file(name);
    }
    if (global_mediacache)
        global_mediacache->open_dropped_files(media, x, canvas_height - y);
    return false;
}

bool zvt_droptarget::is_set_file(const wxString& path) {
    return wxFileName(path).GetFullName().Contains(".zvs");
}
