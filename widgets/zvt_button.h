#pragma once
// A push button drawn in the canvas. It reports every mouse event it handles
// and every change of its value to its command target, so that the owner
// decides what a click means (a button never changes its own value when
// clicked), and a remote value of 1 or 0 reaches the owner like a press or
// a release. The base of every button-like widget.

#include "widgets/zvt_widget.h"

class zvt_button : public virtual zvt_widget {
public:
    zvt_button();

    zvt_wtype get_type() const override { return WT_BUTTON; }
    bool keeps_helptext_as_typed() const override { return true; }
    bool shows_drag_pointer() const override { return true; }
    bool is_spin_bindable() const override { return true; }
    // Reports (command id, value, 0, event kind) before the flags change.
    void handle_event(t_mouseevent* event) override;
    // The face, a shade lighter while pressed; the colour is put back.
    void draw() override;
    // The bevel: lit left and top edges, dark right and bottom ones; flat in
    // the face colour while pressed. The last line colour stays current.
    void draw_frame() override;
    // The "Button" element with the value.
    void save_xml(TiXmlNode* parent) const override;
    void load_xml(const TiXmlElement* element, int context) override;
    // Reports (command id, value, 0, kind) with the kind of a release when the
    // value is at most 0.01, else that of a press.
    void set_value(float v) override;

    // The face and then the bevel, both in the current colour.
    void draw_with_frame();

    bool is_button_pressed() const { return button_pressed; }
    bool is_button_hovered() const { return button_hover; }
    int get_hover_start() const { return hover_start; }

protected:
    // The button's element: its value and the "InnerWidget" inside an element
    // of the given name; classes built on the button save the same way.
    void save_value_element(TiXmlNode* parent, const char* name) const;

private:
    // Canvas clock when the mouse last came over the button.
    int hover_start = 0;
    // The button's own flags, kept by rules of their own beside the
    // widget's: a release ends the hover too.
    bool button_hover = false;
    bool button_pressed = false;
};
