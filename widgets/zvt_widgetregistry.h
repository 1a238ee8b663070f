#pragma once
// Knows every widget of the program: gives each its id, holds its one strong
// pointer, keeps the top-level widgets drawn each frame in their fixed order,
// the widgets queued for deletion, the widgets addressable by name or by the
// id they had in a loaded document, and the pressed widget and drop target
// of the mouse handling. One instance, reached through global_widgetreg;
// GUI thread only.

#include "core/zvt_ptr.h"
#include "core/zvt_wptr.h"
#include "widgets/t_mouseevent.h"
#include "widgets/zvt_wtype.h"

#include <wx/string.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class zvt_widget;

class zvt_widgetreg {
public:
    zvt_widgetreg();
    // Deletes every top-level widget, last drawn first.
    ~zvt_widgetreg();
    zvt_widgetreg(const zvt_widgetreg&) = delete;
    zvt_widgetreg& operator=(const zvt_widgetreg&) = delete;

    // Called by the widget constructor; ids of removed widgets come back
    // last freed first.
    unsigned add(zvt_widget* widget);
    // Called by the widget destructor: every weak pointer to it empties.
    void remove(const zvt_wptr<zvt_widget>& widget);
    // Throws "access non-existing widget" for a free or unknown id.
    zvt_wptr<zvt_widget> get(unsigned id) const;
    std::size_t slot_count() const { return table.size(); }

    // A widget added again moves to the end of the drawing order.
    void add_toplevel(const zvt_wptr<zvt_widget>& widget);
    // Empty when the index is out of range.
    zvt_wptr<zvt_widget> get_toplevel(unsigned index) const;
    std::size_t toplevel_count() const { return toplevel.size(); }
    // The first top-level widget of the kind, or null.
    zvt_widget* find_toplevel(zvt_wtype kind) const;

    void register_name(const zvt_wptr<zvt_widget>& widget, const wxString& name);
    // Empty when nothing is registered under the name.
    zvt_wptr<zvt_widget> find_by_name(const wxString& name) const;

    // Saved ids name widgets only within the document they were loaded from;
    // the load context tells documents apart.
    using t_loaded_key = std::pair<int, int>;
    static t_loaded_key loaded_key(int saved_id, int context);
    void register_loaded(const zvt_wptr<zvt_widget>& widget, int saved_id, int context);
    // Empty when no living widget was recorded under the pair.
    zvt_wptr<zvt_widget> find_loaded(int saved_id, int context) const;

    // Deleted at the start of the next draw pass (routes queue themselves).
    void queue_deletion(const zvt_wptr<zvt_widget>& widget);

    // Offers the event to every widget: the one aimed at gets its kind, the
    // others press_elsewhere for a press and, once, other_in_use for anything
    // else.
    void dispatch_event(const zvt_wptr<zvt_widget>& aim, t_mouseevent event);
    // Deletes the queued widgets, ticks every widget, draws the top-level ones.
    void tick_and_draw();
    void resize_toplevel();
    void clear();

    zvt_wptr<zvt_widget> get_pressed() const { return pressed_widget; }
    void set_pressed(const zvt_wptr<zvt_widget>& widget) { pressed_widget = widget; }
    zvt_wptr<zvt_widget> get_drop_target() const { return drop_target; }
    void set_drop_target(const zvt_wptr<zvt_widget>& widget) { drop_target = widget; }

private:
    unsigned take_free_id();
    void tick_all();
    void draw_toplevel();
    void offer_event(unsigned slot, zvt_widget& widget, t_mouseevent& event);

    zvt_wptr<zvt_widget> pressed_widget;
    zvt_wptr<zvt_widget> drop_target;
    std::vector<std::unique_ptr<zvt_ptr<zvt_widget>>> table;
    std::vector<zvt_wptr<zvt_widget>> toplevel;
    std::vector<zvt_mousekind> last_kinds;
    std::vector<unsigned> free_ids;
    // Slots from here on have never held a widget.
    unsigned never_used = 0;
    std::map<t_loaded_key, zvt_wptr<zvt_widget>> saved_ids;
    std::vector<zvt_wptr<zvt_widget>> deletion_list;
    std::map<wxString, zvt_wptr<zvt_widget>> names;
};
