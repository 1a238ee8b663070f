#pragma once
// A small square handle the operator drags to move a point: keystone
// corners, soft-edge handles, spline points, a panel's resize corner. It
// draws itself at (transX, transY) a fixed number of pixels wide, whatever
// scale its owner draws in, and keeps an undo history of its position.
//
// Pivots that move together form one program-wide drag selection: a press
// decides it, every later drag places each member at its start plus the
// mouse movement since the press, so an ignored drag event loses nothing.

#include "widgets/zvt_undoable.h"
#include "widgets/zvt_button.h"

#include <wx/gdicmn.h>

#include <vector>

class zvt_pivot : public zvt_button, public zvt_undoable<wxRealPoint> {
public:
    // A move-alone pivot never joins the drag selection and drags only itself.
    explicit zvt_pivot(bool move_alone = false);
    ~zvt_pivot() override;

    zvt_wtype get_type() const override { return WT_PIVOT; }
    // A button of its own kind: none of the plain button's answers.
    bool keeps_helptext_as_typed() const override { return false; }
    bool shows_drag_pointer() const override { return false; }
    bool is_spin_bindable() const override { return false; }
    bool is_dragged_along() const override { return true; }
    void handle_event(t_mouseevent* event) override;
    // A 12 by 12 pixel square at the position, tinted red while selected.
    void draw() override;
    void draw_frame() override;
    void draw_scaled(int width, int height);
    void draw_frame_scaled(int width, int height);
    // A "Pivot" element with the position and the "Button" element inside.
    void save_xml(TiXmlNode* parent) const override;
    // Attributes that are absent leave their fields alone; the numbers are
    // taken as they are, "nan" and "inf" too, for the reader that refuses
    // such a document whole.
    void load_xml(const TiXmlElement* element, int context) override;
    // As load_xml, but a position or size that is not a coordinate
    // (zvt_widgetstate::read_coordinate) keeps the pivot's own, and a
    // clamped pivot's position is read into 0..1: for the readers that keep
    // what they can of a document.
    void load_finite(const TiXmlElement& element, int context);

    wxRealPoint get_state() override { return wxRealPoint(transX, transY); }
    void set_state(const wxRealPoint& state) override;
    // Tells the command target (command id, 0, 0, 1) after the move.
    void undo_step() override;
    // Both bases name a store_state; callers mean the widget's.
    using zvt_widget::store_state;

    static void remember_selection_start();
    // Each member to its drag start plus the delta, clamped where it asks.
    static void move_selection(float dx, float dy);
    static bool is_in_drag_selection(const zvt_pivot* pivot);
    static void set_drag_selection(const std::vector<zvt_pivot*>& pivots);

    float scale = 1.0f;
    float transX = 0.0f;
    float transY = 0.0f;
    float transZ = 0.0f;
    // Keeps transX and transY within 0..1 while dragged.
    bool clamp = false;

protected:
    // Into the handle's own space: its position and size factor.
    void push_handle_transform() const;

private:
    void on_press(const t_mouseevent& event);
    void on_drag(const t_mouseevent& event);
    void remember_start();
    void move_to_start_plus(float dx, float dy);
    // The fields as load_xml or load_finite read them.
    void load_fields(const TiXmlElement& element, int context, bool coordinates_only);

    float press_x = 0.0f;
    float press_y = 0.0f;
    float start_x = 0.0f;
    float start_y = 0.0f;
    bool move_alone = false;
    // How much the pixel scaling of the last draw enlarged the handle.
    float pixel_factor_x = 0.0f;
    float pixel_factor_y = 0.0f;
};
