#pragma once
// The documents a run keeps for the next one, as it keeps the last set and
// the trigger bank: the keystone2 document (its warp, mask, grabbers and
// animation), the output correction and the playlist. At the orderly exit
// each is written to a file of its own in the config folder of the
// operator's folder (zvt_bundle::user_dir), and the next start reads it
// back, so quitting loses nothing the operator made; a show file loaded at
// start replaces them afterwards. The documents' own files and untitled
// states are not touched.

#include <wx/string.h>

#include <vector>

class zvt_filesaveable;

class zvt_keptdocuments {
public:
    // Null documents (a playlist page nobody made) are left out.
    zvt_keptdocuments(zvt_filesaveable* keystone2, zvt_filesaveable* correction, zvt_filesaveable* playlist);

    // Reads each kept copy there is; a first run has none. A copy that does
    // not load (damaged, or a folder or pipe in its place) is set aside as
    // the same name plus ".1", one generation as the last set and the bank
    // keep, so the next exit does not write over it; the report says where
    // it went.
    void restore() const;
    // Writes each copy; a failure is shown, since that work would be lost.
    void keep() const;

    // Where the document kept under this name ("playlist.zvtplaylist") lies:
    // config/.lastplaylist.zvtplaylist in the operator's folder.
    static wxString kept_path(const wxString& name);

private:
    struct t_kept {
        zvt_filesaveable* document;
        wxString path;
    };
    void add(zvt_filesaveable* document, const wxString& name);
    static void set_aside(const wxString& path);

    std::vector<t_kept> kept;
};
