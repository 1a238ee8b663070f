#pragma once
// A control point of a keystone2 element: a handle on the keystone2
// editor's canvas whose position is a vertex of the element's Bezier
// surface, with the texture coordinate the surface maps there and the
// vertex colour it is tinted with (alpha fades it). The element makes its
// points, gives each its position, texture coordinate, colour (opaque
// white), box, command target (the element) and command id, and reads them
// afresh at every draw. Positions are in the editor's plane relative to the
// element's origin and are never clamped; a drag moves every selected point.
//
// Pressing one selects it among the keystone2 points (Control extends the
// selection) and asks the editor for the "Pivot" page; the point under the
// mouse tells its owner of every drag. Whatever changes the point's data
// through set_texcoord, set_colour, a drag or a load tells the owner by a
// command (id, value, 0, 100); a remote "xposition" or "yposition", an
// animation and an undo do not.
//
// A point is also animateable: its states are positions and colours
// (keystone_pivot_animateable), between which the animation controller
// moves it. Destroying a point takes it out of its animation set, the
// selection of keystone2 points and the drag selection.

#include "mapping/keystone_pivot_animateable.h"
#include "mapping/zvt_animateable.h"
#include "widgets/zvt_selectablepivot.h"

#include <array>

class zvt_keystone2pivot : public zvt_animateable<keystone_pivot_animateable>,
                           public zvt_selectablepivot<zvt_keystone2pivot> {
public:
    // Command kind that tells the owner the point's data changed.
    static constexpr float changed_kind = 100.0f;

    zvt_keystone2pivot() = default;

    zvt_wtype get_type() const override { return WT_KEYSTONE2PIVOT; }
    void handle_event(t_mouseevent* event) override;
    // The handle as the element shows it: draw_handle.
    void draw() override { draw_handle(); }
    // A translucent grey handle of 12 by 12 pixels, red while selected, a
    // step nearer than the surface.
    void draw_handle();
    // A "Keystone2Pivot" element: "u_coord", "v_coord", the "color", the
    // "Pivot" element and the "Animateable" states.
    void save_xml(TiXmlNode* parent) const override;
    // Whatever is missing, or not a finite number, stays as it was; the
    // states read are appended. The owner is told afterwards.
    void load_xml(const TiXmlElement* element, int context) override;
    // "xposition" and "yposition" (the address's last component) set the
    // position to a float, double or integer argument clamped to -0.5..1.5;
    // any other message, argument or name is taken as by any widget.
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override;

    keystone_pivot_animateable get_current_state() const override;

    // (u, v)
    std::array<double, 2> get_texcoord() const { return {u_coord, v_coord}; }
    // (r, g, b, a)
    std::array<float, 4> get_colour() const { return colour; }
    // Each tells the owner.
    void set_texcoord(double u, double v);
    void set_colour(float r, float g, float b, float a);
    // (command id, value, 0, 100) to the command target, when one is set.
    void notify_owner();

protected:
    void apply_state(const keystone_pivot_animateable& state) override;

private:
    double u_coord = 0.0;
    double v_coord = 0.0;
    std::array<float, 4> colour{0.0f, 0.0f, 0.0f, 1.0f};
};
