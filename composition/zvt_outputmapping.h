#pragma once
// What the editor asks of the output mapping above it (the output correction
// of mapping/): draw the output picture through it, draw and edit its page,
// and open, save, preload and switch its files. The mapping enters itself
// for as long as it exists; with none entered (test programs that do without
// it) the editor shows the picture unmapped and its correction commands do
// nothing. GUI thread only.

#include "core/zvt_providerlist.h"

#include <wx/string.h>

class wxKeyEvent;
class zvt_filesaveable;

class zvt_outputmapping {
public:
    zvt_outputmapping() = default;
    zvt_outputmapping(const zvt_outputmapping&) = delete;
    zvt_outputmapping& operator=(const zvt_outputmapping&) = delete;
    virtual ~zvt_outputmapping() = default;

    // The output texture is bound with GL_TEXTURE_2D on, in an orthographic
    // projection of 0..1 in x and y over the output window.
    virtual void draw_corrected_output() = 0;
    // The Keystone page, in a space where the page spans 2 by 2 units.
    virtual void draw_editing_view() = 0;
    // The editor's rubber band ended over the Keystone page.
    virtual void select_in_rectangle() = 0;
    // A key went down while the Keystone page is shown (classic key codes).
    virtual void nudge_selection(const wxKeyEvent& key) = 0;
    // The mapping's file document, for the open and save commands.
    virtual zvt_filesaveable& get_document() = 0;
    // Switches to the file's correction, which becomes the document's file;
    // true when it was cached.
    virtual bool load(const wxString& path) = 0;
    // Reads the file into the cache; what is shown stays.
    virtual void preload(const wxString& path) = 0;

    // Null while no mapping exists.
    static zvt_outputmapping* current() { return mappings().current(); }
    static zvt_providerlist<zvt_outputmapping>& mappings();
};
