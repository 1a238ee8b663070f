#pragma once
// The base of everything drawn inside the main canvas: identity, geometry in
// canvas units and as last drawn in window pixels, a value normalised to
// 0..1 with a scaled range, links to other widgets, and the virtual
// operations through which the registry ticks, draws and feeds mouse events
// and through which documents, remote control and undo reach a widget.
//
// The registry holds the one strong pointer to every widget; the widget
// holds weak pointers only, to its parent, children, command target, drop
// delegate and routes. Owners delete their widgets themselves.

#include "core/zvt_ptrbase.h"
#include "core/zvt_wptr.h"
#include "widgets/t_command.h"
#include "widgets/t_mouseevent.h"
#include "core/t_widget_extents.h"
#include "widgets/zvt_wtype.h"

#include <wx/string.h>

#include <memory>
#include <vector>

class t_value_animation;
class zvt_undohistory;
class wxRegEx;
class zvt_route;
class TiXmlNode;
class TiXmlElement;
class zvt_operatorwork;
namespace mu {
class Parser;
}
namespace osc {
class ReceivedMessage;
}

class zvt_widget : public zvt_ptrbase {
public:
    // A command raised when a condition on this widget's value comes true.
    struct t_cond_cb {
        int command_id = 0;
        zvt_wptr<zvt_widget> target;
        // Left expression, comparison operator, right expression.
        wxString condition;
        // Dropped once it fired.
        bool remove = false;
    };

    // Takes an id and the strong pointer from global_widgetreg, which must exist.
    zvt_widget();
    virtual ~zvt_widget();

    // The virtual operations, in their fixed order.
    virtual zvt_wtype get_type() const = 0;

    // What callers ask of a widget's kind; each kind answers for itself.
    // The help text is a caption shown as typed, not a text to translate.
    virtual bool keeps_helptext_as_typed() const;
    // While pressed and dragged away from the widget, a pointer of it follows
    // the mouse.
    virtual bool shows_drag_pointer() const;
    // Dragged along under the mouse, so usually itself the nearest hit: its
    // drop target is looked for beneath it.
    virtual bool is_dragged_along() const;
    // A Shift-drop of one routable widget on another joins them by a route.
    virtual bool is_routable() const;
    // While dragged with Shift over a widget that ends route lines, a line
    // shows where the route would go.
    virtual bool starts_route_line() const;
    virtual bool ends_route_line() const;
    // A route whose box is dragged onto this widget is deleted.
    virtual bool is_route_deletion_area() const;
    // A spin control may show and edit the scaled value.
    virtual bool is_spin_bindable() const;
    virtual void set_x2(float x2);
    virtual void set_y2(float y2);
    // Sets both boxes; a held saved box is left alone.
    virtual void set_rect(float x1, float y1, float x2, float y2);
    // Hides or shows the children too, recursively.
    virtual void set_visible(bool flag);
    virtual void set_enabled(bool flag);
    // Within 20 pixels of the window extents, by the system's mouse position.
    virtual bool is_mouse_near() const;
    virtual bool is_mouse_inside() const;
    // Hands the file to the drop delegate; false without one.
    virtual bool drop_file(const wxString& path);
    virtual void set_drop_delegate(const zvt_wptr<zvt_widget>& delegate);
    // Pressed, toggled, hover and the hint line of the bottom-left panel.
    virtual void handle_event(t_mouseevent* event);
    // Records the window extents on recording frames and fills bbox in the
    // current colour (tinted while routes are attached or highlighted).
    virtual void draw();
    virtual bool on_resize();
    virtual void draw_frame();
    virtual void draw_drag_pointer();
    // Animation, routes and conditional callbacks, once per painted frame.
    virtual void tick();
    virtual void set_scissor();
    // Scales the modelview so that one unit covers one pixel of the box's size.
    virtual void scale_to_pixels(int width, int height);
    // Loads a modelview that maps bbox onto the pixel rectangle at (x, y).
    virtual void map_to_pixel_rect(int width, int height, int x, int y);
    virtual void on_command(t_command command);
    // A widget dropped on this one asks to be mapped to what this one stands
    // for; a facet of the programmable map answers, others ignore it.
    virtual void assign_to_widget(zvt_widget& dropped);
    // The number a mapping made by dropping this widget carries as its delta
    // (a patch's number in its set); 0 for the others.
    virtual int get_mapping_number() const;
    virtual void set_command_target(const zvt_wptr<zvt_widget>& target, int command_id);
    // The condition is "left op right" with op one of < > == >= <=, each side
    // an expression over "value", "millis" and variables owners define.
    virtual void add_conditional_callback(const wxString& condition, const zvt_wptr<zvt_widget>& target,
                                          int command_id, bool remove);
    // The first child whose help text up to the first ":" equals the name,
    // ignoring case.
    virtual zvt_wptr<zvt_widget> find_child(const wxString& name) const;
    virtual void set_parent(const zvt_wptr<zvt_widget>& parent);
    virtual zvt_wptr<zvt_widget> get_parent() const;
    // Takes the first numeric argument (past the id argument when the message
    // id is not empty) as the value; false when there is none to take.
    virtual bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id);
    // Appends the "InnerWidget" element to the parent.
    virtual void save_xml(TiXmlNode* parent) const;
    // Reads an "InnerWidget" element; ids saved in it are remapped in the context.
    virtual void load_xml(const TiXmlElement* element, int context);
    // What of the elements save_xml writes is not the operator's work: the
    // widget's id and the ends of its routes only link within the document.
    static zvt_operatorwork saved_work();
    virtual float get_value() const;
    virtual float get_stored_value() const;
    // Clamps to 0..1; a NaN or infinite value is ignored.
    virtual void set_value(float v);
    virtual void store_value(float v);
    virtual void apply_stored_value();
    // On the history handed to keep_undo_history, else nothing: undo and
    // redo step it, a store records the current state, and the store before
    // a press records a baseline while the history is still empty.
    virtual void undo_step();
    virtual void redo_step();
    // Before a press is handed over, and after a release was handled.
    virtual void store_initial_state();
    virtual void store_state();

    // Maps v from lo..hi onto 0..1; nothing happens while lo equals hi.
    void set_scaled_value(double v);
    float get_scaled_value() const;
    void set_range(double lo, double hi);
    void get_range(double& lo, double& hi) const;

    // Translated for every kind but buttons, radio buttons, sliders, list
    // boxes and choices, when a locale exists.
    void set_helptext(const wxString& text);
    wxString get_helptext() const { return helptext; }
    // Registers the widget under the name for addressing.
    void set_name(const wxString& text);
    wxString get_name() const { return name; }
    bool has_name() const { return !name.empty(); }
    // The name, or the id as "%.6d" when unnamed.
    wxString get_idstring() const;

    int get_id() const { return id; }
    // Copies x1, y1, x2, y2 of the window extents; the rest of out stays.
    bool get_window_extents(t_widget_extents& out) const;
    const t_widget_extents& get_bbox() const { return bbox; }
    // Writes the widget's own box only; the active box stays. The canvas
    // layout places the top-level widgets with it.
    void set_bbox(float x1, float y1, float x2, float y2) {
        bbox.x1 = x1;
        bbox.y1 = y1;
        bbox.x2 = x2;
        bbox.y2 = y2;
    }
    const t_widget_extents& get_active_bbox() const { return active_bbox; }
    int get_load_context() const { return load_context; }

    // Created stopped on first use.
    t_value_animation& get_animation();
    // Null while no animation runs.
    const t_value_animation* running_animation() const;
    // The parser of the conditional callbacks, for owners that bind further
    // variables; null before the first callback.
    mu::Parser* get_cond_parser() { return cond_parser.get(); }
    std::size_t get_cond_callback_count() const { return cond_callbacks.size(); }

    // Translates the name as a help text, links the child to this widget.
    void add_child(const wxString& name, zvt_widget& child);
    // Empty when the index is out of range.
    zvt_wptr<zvt_widget> get_child(unsigned index) const;
    std::size_t get_child_count() const { return children.size(); }

    void add_route(const zvt_wptr<zvt_route>& route, bool incoming);
    // A route from this widget to the target, drawn above the widgets made
    // before it; empty when one runs there already. Throws "Null pointer"
    // for an empty target.
    zvt_wptr<zvt_route> add_route_to(const zvt_wptr<zvt_widget>& target);
    // Drops the first entry aiming at the route from each list, incoming first.
    void remove_route(const zvt_wptr<zvt_route>& route);
    // Empty when the index is out of range.
    zvt_wptr<zvt_route> get_outgoing_route(unsigned index) const;
    zvt_wptr<zvt_route> get_incoming_route(unsigned index) const;
    std::size_t get_outgoing_route_count() const { return outgoing_routes.size(); }
    std::size_t get_incoming_route_count() const { return incoming_routes.size(); }

    // Widgets that grow to their active box while adjusted (sliders, list
    // boxes): enlarge keeps the own box in bbox's saved part and marks the
    // widget for the toolkit's timed return; restore_saved_box brings it back.
    void enlarge();
    void restore_saved_box();
    bool is_enlarged() const { return bbox.saved; }

    // The recording step of draw, for subclasses that draw their own shapes.
    void record_window_extents();
    // One more place that takes the mouse for this widget: the box (x1, y1)
    // to (x2, y2) in the current drawing units, at the current depth, as
    // the widget's own box would be taken. The window extents stay those of
    // the own box.
    void record_hit_area(float x1, float y1, float x2, float y2);
    // Where the box lands in window pixels under the current matrices, kept
    // as the window extents without a hit record; returns the window depth
    // of the (x1, y1) corner.
    double measure_window_extents();

    int get_command_id() const { return command_id; }
    zvt_wptr<zvt_widget> get_command_target() const { return command_target; }
    bool is_pressed() const { return pressed; }
    // The press ended with no release to come (abandon_press).
    void let_go() { pressed = false; }
    bool is_toggled() const { return toggled; }
    bool is_hovered() const { return hover; }
    bool is_visible() const { return visible; }
    bool is_enabled() const { return enabled; }
    bool is_highlighted() const { return highlighted; }
    void set_highlighted(bool flag) { highlighted = flag; }

protected:
    // On a release: hands this widget to the registry's drop target, unless
    // that is this widget itself; true when the target is a map facet, which
    // then maps it.
    bool assign_to_drop_target();
    // Sends (command id, v, index, kind) to the command target when it lives.
    void send_command(float v, float index, float kind);
    // The same, raised by a mouse event of this kind.
    void send_command(float v, float index, zvt_mousekind kind) { send_command(v, index, float(int(kind))); }
    // The number a remote value carries: the first argument past the id
    // argument when it is a float or an integer, and finite.
    static bool osc_number(const osc::ReceivedMessage& message, const wxString& message_id, float& number);
    // Widgets with an undo history of their own (zvt_undoable) hand it over
    // once, from their constructor; it must live as long as the widget.
    void keep_undo_history(zvt_undohistory& history);

    t_widget_extents bbox;
    t_widget_extents active_bbox;
    int id = 0;
    bool pressed = false;
    bool toggled = false;
    int load_context = 0;
    int command_id = -33;
    zvt_wptr<zvt_widget> command_target;
    zvt_wptr<zvt_widget> drop_delegate;
    std::vector<t_cond_cb> cond_callbacks;
    std::unique_ptr<mu::Parser> cond_parser;
    wxString helptext;
    bool visible = true;
    bool enabled = true;
    t_widget_extents window_extents;
    std::unique_ptr<t_value_animation> animation;
    std::vector<zvt_wptr<zvt_route>> outgoing_routes;
    std::vector<zvt_wptr<zvt_route>> incoming_routes;
    std::unique_ptr<wxRegEx> cond_regex;
    zvt_wptr<zvt_widget> parent;
    std::vector<zvt_wptr<zvt_widget>> children;
    double value = 0.0;
    double stored_value = 0.0;
    double lo = 0.0;
    double hi = 1.0;
    wxString name;
    bool highlighted = false;
    bool hover = false;

private:
    void add_clipped_hit_record(const t_widget_extents& box, double depth) const;

    // Set while the callbacks are walked, so that a command reaching this
    // widget's tick again cannot walk them a second time.
    bool walking_callbacks = false;
    zvt_undohistory* undo_history = nullptr;

    friend class zvt_widgetstate;
    // Reads its source's value and clears its ends' toggled flags.
    friend class zvt_route;

    bool evaluate_conditional_callback(t_cond_cb callback);
    void evaluate_conditional_callbacks();
    bool window_extents_contain_mouse(float margin) const;
};

// Makes the widget drawn every frame, after the top-level widgets added before it.
void register_toplevel(zvt_widget& widget);

// A new widget that joins the draw order as it is created.
template <class T, class... Args> T* create_toplevel(Args... args) {
    T* widget = new T(args...);
    register_toplevel(*widget);
    return widget;
}

// The fixed separator lines between the editor, the layer manager and the
// set; nothing while any of them is missing.
void draw_panel_separators();

// The machine's processor count and a processor load, which the OSC live
// sign reports; the load is not measured and stays 0.
int get_processor_count();
float get_processor_load();
