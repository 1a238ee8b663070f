#pragma once
// The entry names of a zip archive as its bytes hold them: for each entry of
// the central directory its name there and the name its local header gives.
// Nothing is converted and nothing is cut at a zero byte, so a check of these
// names sees what any unpacker may take, whichever of the two it reads.
// Archives of one part only, without the 64-bit extension (no pack needs
// either), whose directory lies right before its end record and holds as
// many records as that counts: any other layout leaves unpackers room to
// read other entries than these. A 64-bit locator before the end record is
// refused, for an unpacker that knows it reads the directory it points to
// instead, which these names need not match.

#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

class zvt_zipnames {
public:
    struct t_entry {
        std::string central;
        std::string local;
        // Where the local header begins.
        std::uint64_t offset = 0;
    };

    // False with the reason when the path names no regular file
    // (zvt_regularfile: a pipe there is not opened), or the directory or a
    // local header cannot be found or read whole.
    static bool read(const wxString& path, std::vector<t_entry>& entries, wxString& reason);
};
