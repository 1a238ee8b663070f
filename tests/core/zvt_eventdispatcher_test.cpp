/*
 * Tests zvt_eventdispatcher using three recorder listeners that log themselves into one shared
 * calls vector when they handle an event. The fixture's left-down event at x=40 is the input. The
 * tests check the dispatch order, that each listener gets a separate event, and that removing
 * listeners during dispatch is handled.
 */
#include "core/zvt_eventdispatcher.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace {

struct recorder : zvt_eventlistener {
    std::vector<const recorder*>* calls = nullptr;
    wxCoord seen_x = -1;
    std::function<void(wxMouseEvent&)> also;

    // Dereferences calls unchecked, so the fixture must set it first; also lets a test change the
    // event or the dispatcher mid-dispatch.
    void on_mouse_event(wxMouseEvent& event) override {
        calls->push_back(this);
        seen_x = event.m_x;
        if (also)
            also(event);
    }
};

class zvt_eventdispatcher_test : public testing::Test {
protected:
    zvt_eventdispatcher_test() : event(wxEVT_LEFT_DOWN) {
        event.m_x = 40;
        for (recorder& r : listeners)
            r.calls = &calls;
    }

    zvt_eventdispatcher hub;
    wxMouseEvent event;
    std::array<recorder, 3> listeners;
    std::vector<const recorder*> calls;
};

} // namespace

TEST_F(zvt_eventdispatcher_test, reaches_mouse_listeners_in_address_order) {
    hub.dispatch(event);
    EXPECT_TRUE(calls.empty());

    // Registering 2, 1, 0 while expecting 0, 1, 2 shows the order follows address, not
    // registration.
    for (auto it = listeners.rbegin(); it != listeners.rend(); ++it)
        hub.add_listener(zvt_eventdispatcher::mouse, &*it);
    hub.dispatch(event);
    EXPECT_EQ(calls, (std::vector<const recorder*>{&listeners[0], &listeners[1], &listeners[2]}));

    hub.remove_listener(zvt_eventdispatcher::mouse, &listeners[1]);
    calls.clear();
    hub.dispatch(event);
    EXPECT_EQ(calls, (std::vector<const recorder*>{&listeners[0], &listeners[2]}));
}

TEST_F(zvt_eventdispatcher_test, each_listener_gets_its_own_copy) {
    // Listener 1 still sees left-down at x=40 and the caller's event keeps 40, so listener 0
    // changed only its own copy.
    listeners[0].also = [](wxMouseEvent& copy) {
        copy.m_x = 999;
        copy.SetEventType(wxEVT_MOTION);
    };
    listeners[1].also = [](wxMouseEvent& copy) { EXPECT_EQ(copy.GetEventType(), wxEVT_LEFT_DOWN); };
    hub.add_listener(zvt_eventdispatcher::mouse, &listeners[0]);
    hub.add_listener(zvt_eventdispatcher::mouse, &listeners[1]);

    hub.dispatch(event);
    EXPECT_EQ(listeners[1].seen_x, 40);
    EXPECT_EQ(event.m_x, 40);
}

TEST_F(zvt_eventdispatcher_test, a_listener_may_remove_listeners_while_it_handles_the_event) {
    // The expected calls 0 then 2 show that a listener removed before its turn is skipped and the
    // rest still run.
    listeners[0].also = [&](wxMouseEvent&) {
        hub.remove_listener(zvt_eventdispatcher::mouse, &listeners[0]);
        hub.remove_listener(zvt_eventdispatcher::mouse, &listeners[1]);
    };
    for (recorder& r : listeners)
        hub.add_listener(zvt_eventdispatcher::mouse, &r);

    hub.dispatch(event);
    EXPECT_EQ(calls, (std::vector<const recorder*>{&listeners[0], &listeners[2]}));
}
