#pragma once
// What the editor asks of the keystone2 editor above it (mapping/): the
// warped output, the Keystone 2 page and its keyboard listener, the
// keystone2 file, the elements named by address, and what the keystone2
// elements and their control points ask, which reach the keystone2 editor
// only through the editor. The keystone2 editor enters
// itself for as long as it exists; with none entered, or while the editor
// does not use keystone2, the editor's calls do nothing. GUI thread only.

#include "core/zvt_providerlist.h"
#include "core/zvt_wptr.h"

#include <wx/string.h>

class zvt_filesaveable;
class zvt_iolistener;
class zvt_widget;

class zvt_keystone2editing {
public:
    zvt_keystone2editing() = default;
    zvt_keystone2editing(const zvt_keystone2editing&) = delete;
    zvt_keystone2editing& operator=(const zvt_keystone2editing&) = delete;
    virtual ~zvt_keystone2editing() = default;

    // Hands the current selection of keystone2 control points to the
    // "Pivot" page and puts that page up.
    virtual void show_pivot_page() = 0;
    // Hands the current selection of keystone2 elements to the element page
    // and puts that page up.
    virtual void show_element_page() = 0;
    // Hands the current selection of keystone2 elements, a grabber, to the
    // "Grabber" page and puts that page up.
    virtual void show_grabber_page() = 0;
    // A new element of the kind ("Keystone", "Softedge", ...); any other
    // text adds nothing.
    virtual void add_element(const wxString& kind) = 0;
    // The element leaves the element list at the keystone2 editor's next
    // draw; the object itself stays.
    virtual void queue_removal(zvt_widget& element) = 0;
    // Moves the selected elements in the drawing order: 0 to the end (drawn
    // last), 1 one place later, 2 one place earlier, 3 to the start.
    virtual void change_draw_order(int mode) = 0;
    // The warped, masked output picture over the unit square of the current
    // framebuffer, whose viewport is the output window; blending and the
    // depth test are the caller's.
    virtual void render_output() = 0;
    // The Keystone 2 page's widget, 30 by 32 units, drawn by the editor.
    virtual zvt_widget& get_page_widget() = 0;
    // The keystone2 file, for the correction file commands.
    virtual zvt_filesaveable& get_document() = 0;
    // Told the keyboard's events while the Keystone 2 page is shown.
    virtual zvt_iolistener& get_key_listener() = 0;
    // The element with that zero-based index among those of the kind
    // ("element", "softedge", "grabber"); empty when there is none.
    virtual zvt_wptr<zvt_widget> find_element_by_kind(const wxString& kind, int index) const = 0;

    // Null while no keystone2 editor exists.
    static zvt_keystone2editing* current() { return editors().current(); }
    static zvt_providerlist<zvt_keystone2editing>& editors();
};
