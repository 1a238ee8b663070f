#pragma once
// A row or column of equal cells of which one is selected, held as one
// normalised value: the selected cell is floor(value x cell count). The cell
// under the mouse is lit while the mouse moves over it and a press selects
// it. Cell i spans i to i + 0.9 along the cells' axis, and every draw
// stretches the box to the cell count; an event aimed at another widget
// shrinks it to its normal box, (0, 0)-(1, 1), until the next draw.

#include "widgets/zvt_widget.h"

class zvt_radiobutton : public zvt_widget {
public:
    zvt_radiobutton();

    zvt_wtype get_type() const override { return WT_RADIOBUTTON; }
    bool keeps_helptext_as_typed() const override { return true; }
    void handle_event(t_mouseevent* event) override;
    void draw() override;
    // The "Radiobutton" element with "elements" (the cell count) and "value".
    void save_xml(TiXmlNode* parent) const override;
    void load_xml(const TiXmlElement* element, int context) override;
    // Never above 0.99, so the selected cell stays below counts up to 99.
    void set_value(float v) override;

    unsigned selected_cell() const;
    // The cell under the mouse at the last move; negative while the mouse is
    // elsewhere.
    int hovered_cell() const;
    float get_hover() const { return hover_fraction; }

    // The owner sets these.
    unsigned cell_count = 0;
    bool horizontal = false;

protected:
    // The mouse along the cells as a fraction of the box, -1 when elsewhere.
    float hover_fraction = -1.0f;
};
