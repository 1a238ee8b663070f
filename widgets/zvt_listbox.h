#pragma once
// Chooses one of a number of equal cells with a single normalised value: the
// count divides 0..1 into equal parts and the part the value falls into is
// the selection. Carries no texts; its owner knows what the cells stand for.
// A press grows it to its active box at once; a Shift-drop onto a slider or
// list box makes a route. The selected index is the undo state.

#include "widgets/zvt_undoable.h"
#include "widgets/zvt_widget.h"

#include <cstdint>

class zvt_listbox : public zvt_widget, public zvt_undoable<long> {
public:
    // Orientation 1 lays the cells side by side along x, any other value
    // stacks them along y.
    explicit zvt_listbox(int orientation);

    zvt_wtype get_type() const override { return WT_LISTBOX; }
    bool keeps_helptext_as_typed() const override { return true; }
    bool is_routable() const override { return true; }
    void handle_event(t_mouseevent* event) override;
    void draw() override;
    // The "Listbox" element with "elements" and "value".
    void save_xml(TiXmlNode* parent) const override;
    void load_xml(const TiXmlElement* element, int context) override;
    // Both bases name a store_state; callers mean the widget's.
    using zvt_widget::store_state;

    long get_state() override { return long(get_selection()); }
    void set_state(const long& state) override { select(int(state)); }

    // floor(count × value), kept below the count: a value of 1 arriving from
    // outside selects the last cell, since owners index tables with it.
    unsigned get_selection() const;
    // The middle of the cell; nothing happens while there are no cells.
    void select(int index);

    // The end of a press or drag: a Shift-drop on a slider or list box makes
    // a route. handle_event passes the Shift state of the last key event.
    void release(bool shift);

    std::uint32_t element_count = 0;

private:
    float fraction_at(const t_mouseevent& event) const;
    void draw_cell(unsigned i) const;

    int orientation;
};
