/*
 * Exercises the widget registry without drawing: how ids are handed out and reused, lookups by id,
 * name and saved id, what a dying widget clears, the top-level list, and how dispatch_event fans a
 * mouse event out to every live widget. Probe widgets take an id when constructed and give it back
 * when destroyed, so making and resetting them is most of each test's setup. Each test gets its
 * own registry through zvt_registryscope.
 */
#include "zvt_widgetprobe.h"

#include "zvt_logcapture.h"

#include "widgets/zvt_widgetregistry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using t_log = std::vector<std::string>;

class zvt_widgetregistry_test : public testing::Test {
protected:
    zvt_widgetreg& reg() { return registry.get(); }

    // The text the registry threw, or "" when it threw nothing.
    std::string thrown_by_get(unsigned id) {
        // get signals a free or unknown id by throwing a C string, and catching it here turns that
        // failure into text a test can compare.
        try {
            reg().get(id);
        } catch (const char* text) {
            return text;
        }
        return "";
    }

    void send(const zvt_widget& aim, zvt_mousekind kind) {
        // The probe goes in as a mutable weak pointer, and the event carries only its kind, at
        // pixel (0, 0) with an empty box.
        reg().dispatch_event(zvt_wptr<zvt_widget>(const_cast<zvt_widget*>(&aim)), zvt_mouse_event(kind));
    }

    // Reported errors are counted in the settings, which must not go into the build tree.
    zvt_tempresources resources{"widgetregistry"};
    zvt_registryscope registry;
};

TEST_F(zvt_widgetregistry_test, IdsStartAtZeroAndTheTableGrowsByHundredSlots) {
    std::vector<std::unique_ptr<zvt_widgetprobe>> widgets;
    widgets.push_back(std::make_unique<zvt_widgetprobe>());
    EXPECT_EQ(widgets[0]->get_id(), 0);
    // The table starts with 100 slots, and the 101st widget, id 100, grows it to 200.
    EXPECT_EQ(reg().slot_count(), 100u);
    while (widgets.size() < 101)
        widgets.push_back(std::make_unique<zvt_widgetprobe>());
    EXPECT_EQ(widgets[99]->get_id(), 99);
    EXPECT_EQ(reg().slot_count(), 200u);
    EXPECT_EQ(widgets[100]->get_id(), 100);
    EXPECT_EQ(reg().get(100).get(), widgets[100].get());
}

TEST_F(zvt_widgetregistry_test, FreedIdsComeBackLastFreedFirst) {
    std::vector<std::unique_ptr<zvt_widgetprobe>> widgets;
    for (int i = 0; i < 12; ++i)
        widgets.push_back(std::make_unique<zvt_widgetprobe>());
    widgets[5].reset();
    widgets[9].reset();
    zvt_widgetprobe a, b, c;
    // Ids 5 and then 9 were freed, so the next widgets get 9, then 5, then 12, the first id never
    // used.
    EXPECT_EQ(a.get_id(), 9);
    EXPECT_EQ(b.get_id(), 5);
    EXPECT_EQ(c.get_id(), 12);
}

TEST_F(zvt_widgetregistry_test, GetOfAFreeOrUnknownIdThrows) {
    auto w = std::make_unique<zvt_widgetprobe>();
    zvt_wptr<zvt_widget> link = reg().get(0);
    EXPECT_EQ(thrown_by_get(0), "");
    w.reset();
    EXPECT_EQ(link.get(), nullptr);
    EXPECT_EQ(thrown_by_get(0), "access non-existing widget");
    EXPECT_EQ(thrown_by_get(100), "access non-existing widget");
    EXPECT_EQ(thrown_by_get(UINT_MAX), "access non-existing widget");
}

TEST_F(zvt_widgetregistry_test, RemovingAWidgetClearsTheHitRecordsAndThePointerState) {
    zvt_widgetprobe keeper;
    auto w = std::make_unique<zvt_widgetprobe>();
    t_widget_extents_in_inwcoord record;
    record.id = w->get_id();
    // The record covers window pixels 0 to 10 and names w, so (5, 5) would find it while w lives.
    record.box.x2 = record.box.y2 = 10;
    add_hit_record(record);
    reg().set_pressed(zvt_wptr<zvt_widget>(w.get()));
    reg().set_drop_target(zvt_wptr<zvt_widget>(w.get()));
    w.reset();
    EXPECT_TRUE(widgets_at(5, 5).empty());
    EXPECT_EQ(reg().get_pressed().get(), nullptr);
    EXPECT_EQ(reg().get_drop_target().get(), nullptr);
}

TEST_F(zvt_widgetregistry_test, AddingATopLevelWidgetAgainMovesItToTheEnd) {
    zvt_widgetprobe a, b, c;
    for (zvt_widget* w : {&a, &b, &c, &a})
        register_toplevel(*w);
    ASSERT_EQ(reg().toplevel_count(), 3u);
    // Re-adding a takes it out of its old place instead of listing it twice, giving b, c, a. An
    // index past the end gives an empty pointer.
    EXPECT_EQ(reg().get_toplevel(0).get(), &b);
    EXPECT_EQ(reg().get_toplevel(1).get(), &c);
    EXPECT_EQ(reg().get_toplevel(2).get(), &a);
    EXPECT_EQ(reg().get_toplevel(3).get(), nullptr);
}

TEST_F(zvt_widgetregistry_test, ADyingWidgetLeavesTheTopLevelListAndNewWidgetsClearThePressedOne) {
    zvt_widgetprobe a;
    auto b = std::make_unique<zvt_widgetprobe>();
    register_toplevel(a);
    register_toplevel(*b);
    b.reset();
    EXPECT_EQ(reg().toplevel_count(), 1u);
    reg().set_pressed(zvt_wptr<zvt_widget>(&a));
    // Merely constructing another widget clears the pressed widget.
    zvt_widgetprobe c;
    EXPECT_EQ(reg().get_pressed().get(), nullptr);
}

TEST_F(zvt_widgetregistry_test, NamesAreReplacedAndReadEmptyOnceTheWidgetDied) {
    zvt_widgetprobe a;
    auto b = std::make_unique<zvt_widgetprobe>();
    a.set_name("fader");
    EXPECT_EQ(reg().find_by_name("fader").get(), &a);
    b->set_name("fader");
    EXPECT_EQ(reg().find_by_name("fader").get(), b.get());
    b.reset();
    // The name passed to b, and after b dies it is not handed back to a.
    EXPECT_EQ(reg().find_by_name("fader").get(), nullptr);
    EXPECT_EQ(reg().find_by_name("nobody").get(), nullptr);
}

// Under a 32-bit sum of saved id and context these pairs share one key.
TEST_F(zvt_widgetregistry_test, SavedIdsAreKeptApartByTheirLoadContext) {
    zvt_widgetprobe a, b;
    reg().register_loaded(zvt_wptr<zvt_widget>(&a), 5, 1000);
    reg().register_loaded(zvt_wptr<zvt_widget>(&b), 6, 999);
    // 5 + 1000 and 6 + 999 both make 1005, yet each pair finds only its own widget, and (5, 999)
    // finds nothing.
    EXPECT_EQ(reg().find_loaded(5, 1000).get(), &a);
    EXPECT_EQ(reg().find_loaded(6, 999).get(), &b);
    EXPECT_EQ(reg().find_loaded(5, 999).get(), nullptr);

    // Weeks of canvas clock: the old sum overflowed here.
    reg().register_loaded(zvt_wptr<zvt_widget>(&a), 12, INT_MAX);
    reg().register_loaded(zvt_wptr<zvt_widget>(&b), 12, INT_MIN);
    EXPECT_EQ(reg().find_loaded(12, INT_MAX).get(), &a);
    EXPECT_EQ(reg().find_loaded(12, INT_MIN).get(), &b);
}

TEST_F(zvt_widgetregistry_test, ASavedIdNeverHandsOutAWidgetThatDied) {
    auto a = std::make_unique<zvt_widgetprobe>();
    reg().register_loaded(zvt_wptr<zvt_widget>(a.get()), 40, 7);
    a.reset();
    EXPECT_EQ(reg().find_loaded(40, 7).get(), nullptr);
    // A new widget may take the dead one's memory; it must not pass for it.
    zvt_widgetprobe b;
    EXPECT_EQ(reg().find_loaded(40, 7).get(), nullptr);
    // Registering again under the same key replaces the dead entry.
    reg().register_loaded(zvt_wptr<zvt_widget>(&b), 40, 7);
    EXPECT_EQ(reg().find_loaded(40, 7).get(), &b);
}

TEST_F(zvt_widgetregistry_test, APressDragAndReleaseReachEveryWidgetWithItsKind) {
    zvt_widgetprobe a, b, c;
    send(a, zvt_mousekind::press);
    send(a, zvt_mousekind::drag);
    send(a, zvt_mousekind::drag);
    send(a, zvt_mousekind::release);
    // a's state is stored before its press and after its release, which the log shows as initial
    // and state around its own events.
    EXPECT_EQ(a.log, (t_log{"initial", "press", "drag", "drag", "release", "state"}));
    // Each other widget hears of the press and is told once that another widget is in use, and the
    // second drag and the release add nothing.
    EXPECT_EQ(b.log, (t_log{"press_elsewhere", "other_in_use"}));
    EXPECT_EQ(c.log, (t_log{"press_elsewhere", "other_in_use"}));
    EXPECT_FALSE(a.is_pressed());
    EXPECT_FALSE(b.is_hovered());
}

TEST_F(zvt_widgetregistry_test, AWidgetThatNeverHadAnEventGetsNoKindThree) {
    zvt_widgetprobe a, b;
    send(a, zvt_mousekind::move);
    send(a, zvt_mousekind::move);
    EXPECT_TRUE(b.log.empty());
    send(a, zvt_mousekind::press);
    send(a, zvt_mousekind::move);
    // After a press, even a following move gives b other_in_use.
    EXPECT_EQ(b.log, (t_log{"press_elsewhere", "other_in_use"}));
}

// Turns whatever it is offered into a release, as a handler may.
struct zvt_releaser : zvt_widgetprobe {
    // The kind is changed after logging, so the registry reads release once the handler returns.
    void handle_event(t_mouseevent* event) override {
        zvt_widgetprobe::handle_event(event);
        event->kind = zvt_mousekind::release;
    }
};

TEST_F(zvt_widgetregistry_test, TheKindAfterTheHandlerDecidesStoreStateAndTheLastKind) {
    zvt_releaser r;
    zvt_widgetprobe other;
    // Every kind that comes back as a release is followed by store_state, hence a state after each
    // entry in r's log.
    send(other, zvt_mousekind::press);
    send(other, zvt_mousekind::drag);
    send(other, zvt_mousekind::drag);
    // Offered 5, then 3; the handler made each a release, so 3 never repeats.
    EXPECT_EQ(r.log, (t_log{"press_elsewhere", "state", "other_in_use", "state", "other_in_use", "state"}));
}

// Fails in every way a widget can.
struct zvt_thrower : zvt_widgetprobe {
    // Chooses between throwing a C string and throwing a std::runtime_error.
    bool text = true;
    void throw_something() {
        if (text)
            throw "broken widget";
        throw std::runtime_error("broken widget");
    }
    void handle_event(t_mouseevent* event) override {
        zvt_widgetprobe::handle_event(event);
        throw_something();
    }
    void tick() override {
        ++ticks;
        throw_something();
    }
};

TEST_F(zvt_widgetregistry_test, AThrowingWidgetDoesNotStopTheEventFanOut) {
    zvt_widgetprobe a;
    zvt_thrower text_thrower;
    zvt_thrower other_thrower;
    other_thrower.text = false;
    zvt_widgetprobe c;
    zvt_logcapture log(true);
    // The two reports both come from other_thrower: its press_elsewhere and other_in_use handlers
    // each threw a runtime_error.
    send(a, zvt_mousekind::press);
    send(a, zvt_mousekind::drag);
    send(a, zvt_mousekind::drag);
    // c, constructed after both throwers, still gets both kinds.
    EXPECT_EQ(c.log, (t_log{"press_elsewhere", "other_in_use"}));
    // Thrown texts only reach the debug log; anything else is reported.
    EXPECT_EQ(log.lines(), (std::vector<wxString>(2, "severe exception at zvt_widgetreg 487")));
    // The last kind is kept even though the handler threw: other_in_use once.
    EXPECT_EQ(text_thrower.log, (t_log{"press_elsewhere", "other_in_use"}));
    EXPECT_EQ(other_thrower.log, (t_log{"press_elsewhere", "other_in_use"}));
}

TEST_F(zvt_widgetregistry_test, ClearDeletesTheTopLevelWidgetsLastDrawnFirst) {
    std::vector<int> deleted;
    struct zvt_recorded : zvt_widgetprobe {
        std::vector<int>* out = nullptr;
        ~zvt_recorded() override { out->push_back(get_id()); }
    };
    for (int i = 0; i < 3; ++i) {
        // Allocated with new and left in the registry, so clear is what deletes them.
        auto* w = new zvt_recorded;
        w->out = &deleted;
        register_toplevel(*w);
    }
    reg().clear();
    // Ids 0, 1 and 2 were registered in that order and come back 2, 1, 0, so the last one
    // registered goes first.
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(reg().toplevel_count(), 0u);
}

} // namespace
