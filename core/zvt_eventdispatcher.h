#pragma once
// A hub for the main canvas's mouse events, for components that watch the
// mouse apart from the widgets' hit testing. It does not own its listeners.

#include <wx/event.h>

#include <map>
#include <set>

// What a component implements to be listed with the dispatcher.
class zvt_eventlistener {
public:
    virtual ~zvt_eventlistener() = default;
    virtual void on_mouse_event(wxMouseEvent& event) = 0;
};

class zvt_eventdispatcher {
public:
    enum event_type { mouse = 0 };

    void add_listener(event_type type, zvt_eventlistener* listener);
    void remove_listener(event_type type, zvt_eventlistener* listener);

    // Each mouse listener gets its own copy, in ascending address order.
    void dispatch(const wxMouseEvent& event);

private:
    std::map<event_type, std::set<zvt_eventlistener*>> listeners;
};
