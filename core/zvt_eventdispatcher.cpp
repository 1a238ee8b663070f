#include "core/zvt_eventdispatcher.h"

#include <vector>

void zvt_eventdispatcher::add_listener(event_type type, zvt_eventlistener* listener) {
    listeners[type].insert(listener);
}

void zvt_eventdispatcher::remove_listener(event_type type, zvt_eventlistener* listener) {
    listeners[type].erase(listener);
}

// A listener may add or remove listeners while it handles the event: walk a
// snapshot, and skip whoever has left the set meanwhile.
void zvt_eventdispatcher::dispatch(const wxMouseEvent& event) {
    const std::set<zvt_eventlistener*>& current = listeners[mouse];
    std::vector<zvt_eventlistener*> snapshot(current.begin(), current.end());
    for (zvt_eventlistener* listener : snapshot) {
        if (current.count(listener) == 0)
            continue;
        wxMouseEvent copy(event);
        listener->on_mouse_event(copy);
    }
}
