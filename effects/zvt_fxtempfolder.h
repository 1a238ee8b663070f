#pragma once
// The folder the effect packs' pictures are unpacked into, where the effect
// parser finds its fixed textures. One per run, made on first use and only
// for this user (mode 0700), so no other account can plant or swap a picture
// there; it goes with everything in it when the program ends, or at the
// next start after a kill. GUI thread.

#include <wx/string.h>

class wxInputStream;

class zvt_fxtempfolder {
public:
    // With a trailing "/"; empty when no folder could be made.
    static const wxString& path();
    // Writes the stream's bytes into the file of that name in the folder,
    // replacing one written before. Only the name's last part counts, so a
    // name cannot reach outside the folder. False when nothing was written.
    static bool write_file(const wxString& name, wxInputStream& input);

private:
    zvt_fxtempfolder();
    ~zvt_fxtempfolder();
    static zvt_fxtempfolder& instance();

    wxString folder;
};
