#pragma once
// A button that steps through a list of named items, one per click: it shows
// the item's number as a group of small squares and names the item in its
// help text ("ScaleMode: fill"). The index is undoable; owners read it
// (get_state) when they need it.

#include "widgets/zvt_undoable.h"
#include "widgets/zvt_button.h"

#include <wx/arrstr.h>

class zvt_enumeratebutton : public zvt_button, public zvt_undoable<unsigned int> {
public:
    // One item, "NIL".
    zvt_enumeratebutton();

    // Reports (command id, value, 0, kind); a release inside the box then
    // moves to the next item, wrapping around. The face never shows a press.
    void handle_event(t_mouseevent* event) override;
    // The face and index + 1 squares.
    void draw() override;
    // The button's value, and the item at the value's share of the list
    // (1 picks the last item for lists of up to 100).
    void set_value(float v) override;
    // Both bases name a store_state; callers mean the widget's.
    using zvt_widget::store_state;

    unsigned int get_state() override { return index; }
    void set_state(const unsigned int& i) override { set_index(i); }

    // An empty list is ignored; otherwise the first item is selected.
    void set_items(const wxArrayString& list);
    // Beyond the end selects the last item.
    void set_index(unsigned int i);
    unsigned int get_index() const { return index; }
    // The help text up to its first ":", then ": " and the current item.
    void refresh_caption();
    const wxArrayString& get_items() const { return items; }

private:
    wxArrayString items;
    unsigned int index = 0;
};
