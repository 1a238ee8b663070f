#pragma once
// A row or column of equal cells of which one is marked (the programmable
// map's input selector). The value is where along the box the last click
// landed; the marked cell follows from it. Cells may carry help texts,
// shown while the mouse moves over them.

#include "widgets/zvt_widget.h"

#include <wx/arrstr.h>

class zvt_radiobox : public zvt_widget {
public:
    // orientation 1 stacks the cells from the bottom up; anything else sets
    // them side by side from the left.
    zvt_radiobox(unsigned cell_count, int orientation);

    zvt_wtype get_type() const override { return WT_RADIOBOX; }
    // Reports (command id, value, 0, kind) before anything changes; a release
    // inside the box takes the fraction along it as the value.
    void handle_event(t_mouseevent* event) override;
    // The face, outline, separators and the marker of the value's cell.
    void draw() override;

    // Taken only with exactly one text per cell.
    void set_texts(const wxArrayString& texts);

    // The cell the value marks; a value of 1 marks the last cell.
    unsigned marked_cell() const;
    float get_highlight() const { return highlight; }

private:
    bool vertical() const { return orientation == 1; }

    unsigned cell_count;
    wxArrayString cell_texts;
    int orientation;
    float highlight = 0.0f;
};
