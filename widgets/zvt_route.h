#pragma once
// A route carries the value of one widget, its source, to another, its
// target: once per frame the source's value goes through a formula and the
// result becomes the target's value. The formula is a muParser expression
// over "x" (the source's value), "millis" (the canvas clock) and "delta"
// (the sum of every increase of x so far), with the input devices' last
// values at hand through midi(), keyboard() and dmx(). Text after "//" is a
// comment: kept with the formula, never evaluated.
//
// A route is a widget of its own, registered top-level and drawn while one
// of its ends is toggled: a small box with dashed lines to both ends, its
// formula's start, a delete and a minimise button. The registry holds its
// strong pointer; the ends hold it in their route lists. Either end may die
// first: the route then leaves the other end and queues itself for
// deletion. GUI thread only.

#include "core/zvt_providerlist.h"
#include "widgets/zvt_button.h"
#include "widgets/zvt_deletebutton.h"
#include "widgets/zvt_minimizebutton.h"

#include <wx/gdicmn.h>

#include <functional>
#include <memory>

class zvt_route : public zvt_button {
public:
    // Offered by the input devices: the last value stored for a key pair of
    // their mapping table, no_entry when the pair has none.
    class t_last_values {
    public:
        virtual ~t_last_values() = default;
        virtual float get_last_value(int keyA, int keyB) const = 0;
    };
    static constexpr float no_entry = -33.0f;
    // The devices midi(), keyboard() and dmx() read.
    enum class t_input { midi, keyboard, dmx };
    // Where each input device enters its last values for its lifetime.
    static zvt_providerlist<const t_last_values>& last_values(t_input input);

    // Where a formula comes from. Only the operator typing in the
    // expression editor is told about a bad formula with a box; documents
    // and remote state report it to the error log.
    enum class t_origin { document, editor };

    // The expression editor dialog: shown modally at the position for the
    // route; true when it ended with OK, with its last position and the
    // formula typed.
    using t_editor = std::function<bool(zvt_route& route, wxPoint& position, wxString& formula)>;

    // A route whose target is known only by its id in a loaded document;
    // the target joins on the first propagate that finds it.
    zvt_route(const zvt_wptr<zvt_widget>& source, int saved_target_id, int load_context);
    zvt_route(const zvt_wptr<zvt_widget>& source, const zvt_wptr<zvt_widget>& target);
    // Leaves the lists of the ends that still live.
    ~zvt_route() override;

    // Press and drag move the box, a drag onto the bottom-left panel deletes
    // the route, a double click opens the expression editor.
    void handle_event(t_mouseevent* event) override;
    // Only while both ends live, are visible and drawn, and one of them is
    // toggled.
    void draw() override;
    zvt_wtype get_type() const override { return WT_ROUTE; }
    // A button of its own kind: none of the plain button's answers.
    bool keeps_helptext_as_typed() const override { return false; }
    bool shows_drag_pointer() const override { return false; }
    bool is_spin_bindable() const override { return false; }
    bool is_dragged_along() const override { return true; }
    // Released buttons: delete (id 0) removes the route, minimise (id 1)
    // hides it until an end is double-clicked again.
    void on_command(t_command command) override;

    // The virtual save_xml and load_xml stay the button's; the overload
    // taking an element writes the route's "Route" element instead.
    using zvt_button::save_xml;
    // Appends the "Route" element: "Function" always, "from_id" and "to_id"
    // while the ends live.
    void save_xml(TiXmlElement* parent) const;

    // Cuts the text before its first "//", sets it on the parser with the
    // route's functions and variables, and evaluates once. A syntax error
    // leaves as the parser's exception. The expression editor checks typed
    // text with a parser of its own through this.
    bool compile_expression(wxString& text, mu::Parser& parser);
    // Keeps the text, comment included. A formula that does not compile is
    // replaced by the default "1.0 * x" and the operator is told.
    bool set_expression(const wxString& text, t_origin origin = t_origin::document);
    const wxString& get_formula() const { return formula; }

    // One evaluation; the source's tick calls it once per frame.
    void propagate();

    // The operator's delete: the route leaves both ends and is deleted at
    // the start of the next draw pass.
    void remove();
    // The target died: the route leaves the source and goes.
    void unlink_from_source();
    // The source died: the route leaves the target and goes.
    void unlink_from_target();

    zvt_wptr<zvt_widget> get_source() const { return source; }
    zvt_wptr<zvt_widget> get_target() const { return target; }
    double get_delta() const { return delta; }

    // Shows the expression editor for the route at "/dialogroute/" "posx",
    // "posy", read within a window's places (zvt_windowextent); nothing
    // without one plugged in (the test programs).
    void open_expression_editor();
    static void set_expression_editor(t_editor editor);

    // A slider or list box dropped on another slider or list box with Shift
    // held gets a route to it. True when the drop asked for a route.
    static bool link_dropped(zvt_widget& dragged, const zvt_wptr<zvt_widget>& drop, bool shift);

private:
    void init();
    // Drops the route from the end's lists while the end lives.
    void leave(const zvt_wptr<zvt_widget>& end);
    void queue_deletion();
    // Window pixels of the box's corner, kept within the canvas.
    void place_box(const t_widget_extents& from, const t_widget_extents& to);
    void draw_lines(const t_widget_extents& from, const t_widget_extents& to) const;
    void draw_buttons();
    bool ends_drawable(t_widget_extents& from, t_widget_extents& to) const;

    zvt_wptr<zvt_widget> source;
    zvt_wptr<zvt_widget> target;
    int saved_target_id = 0;
    int target_context = 0;
    wxString formula;
    double x = 0.0;
    double millis = 0.0;
    double delta = 0.0;
    double last_x = 0.0;
    std::unique_ptr<mu::Parser> parser;
    float press_x = 0.0f;
    float press_y = 0.0f;
    float box_offset_x = 0.0f;
    float box_offset_y = 0.0f;
    float drag_offset_x = 0.0f;
    float drag_offset_y = 0.0f;
    zvt_deletebutton delete_button;
    zvt_minimizebutton minimize_button;
};
