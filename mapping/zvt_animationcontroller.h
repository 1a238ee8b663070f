#pragma once
// The keystone2 editor's "IO" panel: it moves a set of keystone2 points
// between two stored arrangements. The operator selects points and takes
// them into the set ("Set Selection"), stores where they stand as "State 1"
// and, after moving them, as "State 2", and then drives the position between
// the two with the slider, its spin field, or remotely at "/zvt/animator"
// (0..1 by OSC, or an input mapping of a MIDI controller or key). The
// controller has no clock: every frame its tick maps the slider's real value
// through the curve and puts the members there, but only when that value
// changed, so storing states, taking members or editing the curve moves
// nothing until the slider moves. A loaded set stays where its document put
// it: the document keeps the slider's position with the set, and the next
// start shows what the last run left.
//
// Members are held in a zvt_animateableset: a destroyed point leaves the
// set, and destroying the controller unlinks its points, whichever goes
// first. The states belong to the members; the controller only asks them to
// record, clear and take a position. The title and the file name are only
// shown and stored. GUI thread only.

#include "mapping/zvt_animateableset.h"
#include "mapping/zvt_splinecontrol.h"
#include "widgets/zvt_editabletextbutton.h"
#include "widgets/zvt_filenamebutton.h"
#include "widgets/zvt_openpanelchoice.h"
#include "widgets/zvt_slider.h"
#include "widgets/zvt_spinctrl.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_widget.h"

#include <optional>

class zvt_animateablebase;

class zvt_animationcontroller : public zvt_widget {
public:
    // The children's command ids.
    enum {
        slider_command = 0,
        state1_command = 1,
        state2_command = 2,
        selection_command = 3,
        show_command = 4,
    };

    // Named "/zvt/animator"; the slider at 0, the straight curve, no members.
    zvt_animationcontroller();

    zvt_wtype get_type() const override { return WT_ANIMATIONCONTROLLER; }
    // A grey panel hanging below the current position: the open/close arrow
    // and the title; while open also the file name, the buttons, the slider
    // and the spin field; the curve beside them.
    void draw() override;
    // The widget's tick first, so that a value animation an input mapping
    // started reaches the slider, then evaluate.
    void tick() override;
    // A drag of the slider sets the controller's value; a release of a
    // button does what its caption says.
    void on_command(t_command command) override;
    // An "AnimationController" element: "animationtitle", "filename",
    // "position" (the slider's real value), the curve's "SplineCurve" and one "AnimateableRef" per member
    // whose "id" is the member's id string. Throws "Null pointer" for a member that is not a widget, as
    // making a weak pointer to an unowned one throws "No strong pointer yet"; the keystone2 file writer
    // reports either.
    void save_xml(TiXmlNode* parent) const override;
    // Reads the parent's first "AnimationController" child; without one
    // nothing changes. Otherwise the members' states are cleared (they stay
    // members), title, file name and curve are read, and every
    // "AnimateableRef" whose "id" is a number naming an animateable widget
    // loaded in the same context joins the set; the rest are skipped. The
    // slider takes the kept "position" (a document without one leaves it),
    // and the members stay where the document put them until the position
    // changes.
    void load_xml(const TiXmlElement* parent, int context) override;
    // Clamped to 0..1 into both the controller and the slider (no command,
    // no undo step); a value that is not finite is ignored. The next tick
    // applies it.
    void set_value(float v) override;

    // The slider's real value, which the members are put at through the
    // curve.
    float position() const { return slider.get_value(); }
    // Once per frame: when the slider's real value p differs from the one
    // applied last, every member takes the position curve(p).
    void evaluate();
    // Links the member to this controller; one already in the set stays.
    void add_member(zvt_animateablebase& member);
    void clear_member_states();
    // 0 is "State 1", 1 "State 2".
    void record_member_states(unsigned index);
    // Adds the selected keystone2 points. A set that is not empty is changed
    // only when the operator answers Yes to "Animation set not empty, do you
    // want to change?"; its members then lose their states but stay.
    void take_selection();
    // The members that are points become the drag selection, drawn as
    // selected and dragged together; the keystone2 point selection stays.
    void show_members();

    const zvt_animateableset& get_members() const { return members; }
    // -1 until the first evaluate.
    double get_last_position() const { return last_position; }
    zvt_slider& get_slider() { return slider; }
    zvt_spinctrl& get_spin() { return spin; }
    zvt_splinecontrol& get_curve() { return curve; }
    zvt_editabletextbutton& get_title() { return title; }
    zvt_filenamebutton& get_file_name() { return file_name; }
    zvt_openpanelchoice& get_open_choice() { return open_choice; }
    zvt_textbutton& get_selection_button() { return selection_button; }
    zvt_textbutton& get_show_button() { return show_button; }
    zvt_textbutton& get_state1_button() { return state1_button; }
    zvt_textbutton& get_state2_button() { return state2_button; }

private:
    bool is_open() const { return open_choice.get_value() > 0.5f; }
    void draw_open_children();
    void load_members(const TiXmlElement& element, int context);
    void hold_members_at(std::optional<double> kept);

    zvt_openpanelchoice open_choice;
    zvt_editabletextbutton title;
    zvt_filenamebutton file_name{"*.zvtkeystone2"};
    zvt_textbutton selection_button;
    zvt_textbutton show_button;
    zvt_textbutton state1_button;
    zvt_textbutton state2_button;
    zvt_slider slider;
    zvt_spinctrl spin;
    zvt_splinecontrol curve;
    double last_position = -1.0;
    zvt_animateableset members;
};
