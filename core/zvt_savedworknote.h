#pragma once
// A note the exit leaves beside a copy it keeps of a document for the next
// start (the last set, the trigger bank, the kept documents of config/),
// when what the copy holds is the saved work of the document's own file:
// the run read or saved that file and changed nothing the file does not
// hold since. The note names the file and tells both files as they were on
// disk then (zvt_diskstamps), so the next start knows the document it
// brings back is that file's without reading the file again, whatever form
// the file is written in (an earlier version's, a hand edit's). A note
// whose files are no longer as it tells says nothing. GUI thread only.

#include "core/zvt_diskstamps.h"

#include <wx/string.h>

class zvt_savedworknote {
public:
    // Notes beside the copy, just written, that it holds the saved work of
    // the file, both as they are on disk now; false with the reason when
    // the note cannot be written.
    static bool write(const wxString& copy, const wxString& file, wxString& error);
    // The copy holds no file's saved work: a note there goes.
    static void remove(const wxString& copy);
    // Whether the note beside the copy names the file and both are still as
    // it tells: the copy as now on disk, the file as seen.
    static bool holds(const wxString& copy, const wxString& file, const zvt_diskstamps::t_stamp& seen);

    // "default.zvtpreload.savedwork" beside "default.zvtpreload".
    static wxString path_beside(const wxString& copy);
};
