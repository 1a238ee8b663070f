#include "widgets/zvt_undochain.h"

#include "widgets/zvt_widget.h"

#include <wx/log.h>

#include <algorithm>
#include <deque>
#include <set>

namespace {

using t_steps = std::deque<zvt_wptr<zvt_widget>>;

struct t_undochain {
    // Widgets that stored a state at least once: their first store is the
    // baseline an undo returns to, not a step of its own.
    std::set<zvt_wptr<zvt_widget>> known;
    t_steps undo_list;
    t_steps redo_list;
};

t_undochain& chain() {
    static t_undochain instance;
    return instance;
}

bool is_dead(const zvt_wptr<zvt_widget>& w) {
    return w.get() == nullptr;
}

// Entries of dead widgets would otherwise pile up for the whole run, and a
// new widget born at a dead one's address would pass for known. The redo
// list needs no pass: every register empties it.
void drop_dead_widgets(t_undochain& c) {
    for (auto it = c.known.begin(); it != c.known.end();)
        it = is_dead(*it) ? c.known.erase(it) : std::next(it);
    c.undo_list.erase(std::remove_if(c.undo_list.begin(), c.undo_list.end(), is_dead), c.undo_list.end());
}

// A dead widget's entry is consumed without a visible change.
void step(t_steps& from, t_steps& to, void (zvt_widget::*apply)(), const char* empty_warning) {
    if (from.empty())
        return;
    const zvt_wptr<zvt_widget> entry = from.back();
    if (zvt_widget* w = entry.get()) {
        (w->*apply)();
        // The widget's step may have stored states of its own.
        if (from.empty()) {
            wxLogDebug("%s", empty_warning);
            return;
        }
        to.push_back(entry);
    }
    from.pop_back();
}

} // namespace

void undochain_register(zvt_wptr<zvt_widget> owner) {
    t_undochain& c = chain();
    drop_dead_widgets(c);
    if (c.known.count(owner))
        c.undo_list.push_back(owner);
    c.known.insert(owner);
    c.redo_list.clear();
}

void undochain_forget() {}

void undochain_undo() {
    t_undochain& c = chain();
    step(c.undo_list, c.redo_list, &zvt_widget::undo_step, "undo warning: stack empty!");
}

void undochain_redo() {
    t_undochain& c = chain();
    step(c.redo_list, c.undo_list, &zvt_widget::redo_step, "redo warning: stack empty!");
}
