#pragma once
// The show file: one file of each kind that makes up a prepared show (set,
// preload bank, playlist, keystone, MIDI, DMX and keyboard mappings), so the
// whole show comes back in one step. Root "zvt_showfile" with the attribute
// "zvt_showfile" = 1735 and one "showfilemembers" element holding the seven
// paths as attributes, each exactly as the operator typed it. GUI thread only.

#include <wx/string.h>

#include <array>
#include <functional>
#include <optional>

class wxWindow;
class zvt_filesaveable;

class zvt_showfile {
public:
    // In the order the attributes are written.
    enum member { setfile, preloadfile, playlistfile, keystonefile, midifile, dmxfile, keyboardfile };
    static constexpr int member_count = 7;

    // Loads one member's file; an empty entry skips that member. Indexed by
    // member.
    using loader = std::function<void(const wxString& path)>;
    using loader_table = std::array<loader, member_count>;
    // The document each member's file replaces; null where there is none.
    using document_table = std::array<zvt_filesaveable*, member_count>;

    static const char* attribute_name(member which);

    const wxString& get(member which) const { return members[which]; }
    void set(member which, const wxString& path) { members[which] = path; }

    // Reports and gives false when the file cannot be written.
    bool write(const wxString& path) const;
    // Nothing (reported) when the file cannot be read or is no show file; a
    // missing member attribute reads as empty.
    static std::optional<zvt_showfile> read(const wxString& path);

    // Hands every non-empty member to its loader: set, preload, keystone,
    // playlist, MIDI, DMX, keyboard. A failing member does not stop the
    // others.
    void load_members(const loader_table& loaders) const;
    // Loads without asking: the start's default show file, as an
    // installation starts unattended.
    static void load(const wxString& path, const loader_table& loaders);

    // Whether the members may replace their documents: true when none of
    // those the show names holds unsaved work (zvt_filesaveable), or the
    // operator agreed to let it go; one question for them all, No the
    // default.
    bool may_replace(const document_table& documents) const;
    // "Load Showfile": asks for a show file, then loads it, once the
    // documents it replaces may go (may_replace).
    static void ask_and_load(wxWindow* parent, const loader_table& loaders, const document_table& documents);
    // "Save Showfile As ...": asks for a path (given its extension; a file
    // there is replaced only when the operator agrees), then writes there.
    // False when cancelled or failed.
    bool ask_and_write(wxWindow* parent) const;

private:
    std::array<wxString, member_count> members;
};
