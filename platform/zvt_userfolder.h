#pragma once
// The operator's folder (zvt_bundle::user_dir), made at the first start from
// what the bundle holds in the folders the program writes to ("config",
// "preload"): settings or a bank shipped with the bundle, or kept in it by
// an older version of the program, carry over. Once the folder exists it is
// the operator's own, and these folders are never copied over it again.

#include <wx/string.h>

class zvt_userfolder {
public:
    // Seeds zvt_bundle::user_dir() from zvt_bundle::resources_dir() unless
    // they are one folder ($ZENTRAVIS_RESOURCES set). A failure is reported
    // on stderr; the program then runs on whatever it finds.
    static void prepare();

    // Makes the folder `user` (trailing separator or not) as a copy of the
    // written folders of `resources`, when it does not exist yet; its parent
    // folders are made as needed. The copy is made beside it under a
    // temporary name and renamed into place, so a seeding cut short never
    // passes for done. True when `user` exists afterwards; otherwise the
    // reason is given.
    static bool seed(const wxString& resources, const wxString& user, wxString& error);
};
