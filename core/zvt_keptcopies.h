#pragma once
// The copies the program keeps of its documents: the previous content a save
// keeps beside the file it replaces and a kept document that did not load,
// set aside, both under the file's name plus zvt_xmlfile::backup_suffix
// ("default.zvtpreload.1"); the documents a run keeps for the next lie in the
// config folder as dot files (".lastset.zvs", ".lastset.zvs.1"). Every open
// dialog of a document kind offers them through here, so the operator finds
// them as any document of the kind. GUI thread only.

#include "core/zvt_questions.h"

#include <wx/string.h>

class zvt_keptcopies {
public:
    // The filters of an open dialog for the kind's wildcard ("*.zvs", or the
    // toolkit's "Name (*.a)|*.a;*.b" pairs): the kind's own first, as they
    // were, then one of their kept copies ("Kept copies (*.zvs.1)|*.zvs.1").
    static wxString open_wildcard(const wxString& wildcard);
    // Makes the request's dialog offer the kept copies of the kind its
    // wildcard names: the filters above, and hidden files shown, since the
    // toolkit's chooser lists no dot file otherwise, whatever its filter.
    static void offer(zvt_questions::file_request& request);
    // Whether the path names such a copy: a name ending in the suffix, a dot
    // file of the config folder named ".last...", or the trigger bank the
    // exit writes (default_bank), each with the versions kept beside them
    // (zvt_overwriteguard). Read, it is the program's copy, never the
    // document's own file.
    static bool is_kept_copy(const wxString& path);
    // preload/default.zvtpreload of the folder that keeps the run's
    // documents (zvt_userfolder::documents_dir): the bank the exit writes
    // and the next start reads.
    static wxString default_bank();
};
