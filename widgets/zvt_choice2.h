#pragma once
// The drop-down list: a one-row field showing one text of a list its owner
// keeps, with an arrow column at its right end. A release on the arrow
// column opens the rows below the field with a scroll bar beside them and
// closes them again; a release on a row chooses that row's text. Every row
// event with a text reaches the owner as a command; the owner reads the
// chosen text with get_selection.
//
// Laid out in its own units, one unit per row; the owner places and scales
// it by the modelview matrix and calls draw itself. Every living choice is
// known program-wide, so that relabelling after the owners' lists changed
// and the mouse wheel reach all of them.

#include "widgets/zvt_undoable.h"
#include "widgets/zvt_scrollbar.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"

#include <wx/arrstr.h>

#include <vector>

class zvt_choice2 : public zvt_widget, public zvt_undoable<wxString> {
public:
    zvt_choice2();
    ~zvt_choice2() override;
    zvt_choice2(const zvt_choice2&) = delete;
    zvt_choice2& operator=(const zvt_choice2&) = delete;

    zvt_wtype get_type() const override { return WT_CHOICE2; }
    // A release on the arrow column opens or closes the list; closing
    // without a choice shows again what row 0 showed before opening.
    void handle_event(t_mouseevent* event) override;
    // Commands of the rows (ids 10 and up); others are ignored.
    void on_command(t_command command) override;
    // From outside: v of 1 and more counts items from 1, below 1 in
    // hundredths (3 and 0.03 both mean the third item). A NaN or infinite
    // value is ignored, as by every widget.
    void set_value(float v) override;
    // Both bases name a store_state; callers mean the widget's.
    using zvt_widget::store_state;

    // The undo state is the selected text.
    wxString get_state() override { return selection; }
    void set_state(const wxString& state) override;

    // Replaces the rows, each a text button as wide as the field without its
    // arrow column, and places the scroll bar beside rows 1 and on. Owners
    // size the choice first: the rows keep the width they got here.
    void build_item_buttons(int n);
    // The list stays the owner's and is read at every relabelling, so it
    // must live as long as the choice shows it.
    void set_items(const wxArrayString& list);
    void set_items(const wxArrayString&& list) = delete;
    // Shows the item in row 0 and makes it the selection; an index outside
    // the list changes nothing.
    void select(int index);
    // The first item equal to the text, case-sensitive; nothing when none is.
    void select_text(const wxString& text);
    wxString get_selection() const { return selection; }
    // The text of the row under the mouse; empty when it is over none.
    wxString get_caption() const { return hover_text; }
    // Row i shows item first visible + i, or nothing past the list's end.
    void update_labels();
    // The field and its arrow; while open, the rows in front of the
    // neighbouring widgets, following the scroll bar.
    void draw() override;

    bool is_open() const { return open; }
    float get_first_visible() const { return first_visible; }
    std::size_t get_row_count() const { return rows.size(); }
    // Empty when the index is out of range.
    zvt_wptr<zvt_textbutton> get_row(unsigned index) const;
    zvt_scrollbar& get_scrollbar() { return scrollbar; }

    // Relabels every choice, after lists they show have changed.
    static void refresh_all();
    // A wheel step for the lists the mouse rests on: two items up or down.
    static void scroll_open_lists(bool up);

private:
    std::size_t item_count() const { return items ? items->GetCount() : 0; }
    void delete_rows();
    void draw_arrow() const;
    void draw_open_list();

    std::vector<zvt_wptr<zvt_textbutton>> rows;
    // The first visible item when the list opened, shown again when it
    // closes without a choice.
    int saved_first = 0;
    bool open = false;
    // Value 1 shows the start of the list.
    zvt_scrollbar scrollbar;
    float first_visible = 0.0f;
    wxString hover_text;
    wxString selection;
    // A row was chosen since the list last opened.
    bool chosen = false;
    const wxArrayString* items = nullptr;
};
