#pragma once
// A small numeric text field bound to a slider or a button. Unfocused it
// shows the bound widget's scaled value; pressed, it takes the program's
// one keyboard focus of spin controls and edits its own text, which only
// Return applies to the bound widget. Up and Down step the bound widget by
// a tenth of its range (a hundredth with Shift). After every key the owner
// gets (command id, 0, 0, 0) and may re-read the bound widget.

#include "widgets/zvt_widget.h"

#include <string>

class wxKeyEvent;

class zvt_spinctrl : public zvt_widget {
public:
    zvt_spinctrl();

    zvt_wtype get_type() const override { return WT_SPINCTRL; }
    void handle_event(t_mouseevent* event) override;
    void draw() override;

    // An empty pointer clears the binding and the text; a widget that is
    // neither a button nor a slider leaves the binding as it was.
    void bind(const zvt_wptr<zvt_widget>& widget);
    // Every key the canvas receives while this control has the focus, with
    // the toolkit's classic key code.
    void on_key(const wxKeyEvent& event);
    void notify_target();

    // The focused control, or null when none has the focus or it was destroyed.
    static zvt_spinctrl* get_focused();
    // Every press on the canvas drops the focus before the press is handed on.
    static void clear_focus();

    const std::string& get_text() const { return text; }
    int get_caret() const { return caret; }
    zvt_widget* get_bound() const { return bound.get(); }

private:
    // What a key makes of the text: the parts left and right of the caret,
    // which form the candidate text, and the caret move.
    struct t_edit {
        std::string left;
        std::string right;
        int move = 0;
    };

    bool has_selection() const { return selection_start != selection_end; }
    void clear_selection();
    // The character under a mouse x, counting 5 pixels a character after a
    // 5-pixel margin, capped at the text's length.
    int char_index_at(float mouse_x, float field_x1) const;
    // The widest selection highlight: the text and a 10-pixel margin.
    float text_pixels() const;
    float pixels_per_unit(const t_widget_extents& e) const;
    void drag_selection(float mouse_x, const t_widget_extents& e);
    void apply_key(int code, bool shift, t_edit& edit);
    void step_bound(double fraction, t_edit& edit);
    void apply_text_to_bound();
    // Puts the edit in place when it leaves a number or a number begun.
    void accept(t_edit& edit);
    // Unfocused, the text is rebuilt from the bound widget first.
    std::string shown_text();

    std::string text;
    zvt_wptr<zvt_widget> bound;
    int caret = 0;
    int selection_end = 0;
    int selection_start = 0;
    float selection_end_x = 0.0f;
    float selection_start_x = 0.0f;
};
