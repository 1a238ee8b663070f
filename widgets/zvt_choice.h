#pragma once
// A two-state button, off (0) or on (1). Alone it is a check box drawn with
// a cross; linked to partner choices it is a radio button, and switching it
// on switches its partners off. It keeps an undo history of its state and
// saves itself as a "Choice" element.

#include "widgets/zvt_undoable.h"
#include "core/zvt_wptr.h"
#include "widgets/zvt_button.h"

#include <vector>

class zvt_choice : public zvt_undoable<bool>, public virtual zvt_button {
public:
    // Off, with no partners.
    zvt_choice();

    // On when the value is above 0.5.
    bool get_state() override;
    // Reports the new value like any button; the partners are left alone.
    void set_state(const bool& on) override;
    // The button's handling (reporting the value before the click), then a
    // release switches the choice: 0 becomes 1, anything else 0.
    void handle_event(t_mouseevent* event) override;
    // The face; while on, a square among partners or a cross alone.
    void draw() override;
    zvt_wtype get_type() const override { return WT_CHOICE; }
    // Its caption stays as typed, like a button's, but it has no drag pointer
    // and no spin control binds to it.
    bool shows_drag_pointer() const override { return false; }
    bool is_spin_bindable() const override { return false; }
    // Switching on switches every living partner off, each telling its own
    // target (as a release) without switching anyone else.
    void set_value(float v) override;
    // The "Choice" element, read back as the button reads its own.
    void save_xml(TiXmlNode* parent) const override;
    // Both bases name a store_state; callers mean the widget's.
    using zvt_widget::store_state;

    // Links every choice of the list with each other one, in list order.
    static void make_radio_group(const std::vector<zvt_choice*>& group);
    bool has_partners() const { return !partners.empty(); }

private:
    std::vector<zvt_wptr<zvt_choice>> partners;
};
