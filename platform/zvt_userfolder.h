#pragma once
// The operator's folder (zvt_bundle::user_dir), made at the first start from
// what the bundle holds in the folders the program writes to ("config",
// "preload"): settings or a bank shipped with the bundle, or kept in it by
// an older version of the program, carry over. Once one of these folders
// exists it is the operator's own and is never copied over again; one that
// is missing (a first start cut short) is seeded at the next start.
//
// When the folder cannot be made or written (a read-only home, a home that
// does not exist, $XDG_DATA_HOME below a file, a full disk; for a folder
// named by $ZENTRAVIS_RESOURCES also a read-only copy or another user's),
// the run reads the bundle's settings, bank and packs instead, writes none
// of them, and keeps nothing of what the operator makes.

#include <wx/arrstr.h>
#include <wx/string.h>

class zvt_userfolder {
public:
    // Seeds zvt_bundle::user_dir() from zvt_bundle::resources_dir() unless
    // they are one folder ($ZENTRAVIS_RESOURCES set), and finds out whether
    // the run can keep documents there (probe). A failure, and each entry
    // the seeding left out, is also written to stderr. GUI thread, once at start, before the settings are
    // read.
    static void prepare();

    // Why the operator's folder could not be made or written at this start;
    // empty while it keeps the operator's documents (and before prepare).
    static wxString unusable_reason();
    static bool keeps_documents() { return unusable_reason().empty(); }
    // Where the operator's settings, bank and packs are read from: the
    // operator's folder, or the bundle's Resources when it is unusable.
    static wxString documents_dir();

    // Makes the folder `user` (trailing separator or not), with its parent
    // folders, and copies into it each of the written folders of
    // `resources` that it lacks. Each copy is made beside its place under
    // a draft name and renamed into place, so a seeding cut short never
    // passes for done; the drafts of starts that no longer run are removed
    // first. A pipe, device or socket in a written folder (links followed)
    // is left out, its reason ("<path> is not a regular file") added to
    // left_out, and the rest copied. True when `user` and every written
    // folder the bundle has exist afterwards; otherwise the reason is given.
    static bool seed(const wxString& resources, const wxString& user, wxString& error,
                     wxArrayString& left_out);

    // Whether a file can be made in the folder and written to its disk: a
    // small one is written, synced and removed. Otherwise the reason is
    // given with the folder ("... No space left on device").
    static bool probe(const wxString& folder, wxString& error);
};
