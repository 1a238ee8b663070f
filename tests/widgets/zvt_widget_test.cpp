/*
 * Tests the behaviour zvt_widget gives every kind: defaults and id naming, value clamping and
 * range scaling, stored values, visibility and child lookup over the widget tree, route lists,
 * file drops, enlarging, base mouse handling with the hint line, and what callers ask of each
 * kind. Most tests use zvt_widgetprobe. The last test builds one widget of each kind and compares
 * a letter string of its answers. Every test runs with a temporary resource set and its own
 * registry scope, where names are looked up.
 */
#include "zvt_widgetprobe.h"

#include "media/zvt_linksunten.h"
#include "control/zvt_mapfacet.h"
#include "widgets/zvt_clipbatchradiobutton.h"
#include "widgets/zvt_enumeratebutton.h"
#include "widgets/zvt_intcontrol.h"
#include "composition/zvt_layerslider.h"
#include "widgets/zvt_listbox.h"
#include "widgets/zvt_pivot.h"
#include "widgets/zvt_radiobox.h"
#include "widgets/zvt_radiobutton.h"
#include "widgets/zvt_route.h"
#include "widgets/zvt_scrollbar.h"
#include "widgets/zvt_spinctrl.h"
#include "widgets/zvt_textbutton.h"
#include "widgets/zvt_toggleabletextbutton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class zvt_widget_test : public testing::Test {
protected:
    // The bottom-left panel reads its settings.
    zvt_tempresources resources{"widget"};
    zvt_registryscope registry;
};

// w is the second widget made in this registry scope and gets id 1. Its idstring pads the id to
// six digits until set_name replaces it, after which the registry finds w by that name. Both boxes
// start as the unit square with nothing saved.
TEST_F(zvt_widget_test, NewWidgetHasTheDefaultsAndIsNamedByItsPaddedId) {
    zvt_widgetprobe first;
    zvt_widgetprobe w;
    EXPECT_EQ(w.get_id(), 1);
    EXPECT_TRUE(w.is_visible());
    EXPECT_TRUE(w.is_enabled());
    EXPECT_EQ(w.get_command_id(), -33);
    EXPECT_EQ(w.get_value(), 0.0f);
    double lo = -1, hi = -1;
    w.get_range(lo, hi);
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 1.0);
    for (const t_widget_extents* box : {&w.get_bbox(), &w.get_active_bbox()}) {
        EXPECT_EQ(box->x1, 0.0f);
        EXPECT_EQ(box->y1, 0.0f);
        EXPECT_EQ(box->x2, 1.0f);
        EXPECT_EQ(box->y2, 1.0f);
        EXPECT_FALSE(box->saved);
    }
    EXPECT_EQ(w.get_idstring(), "000001");
    w.set_name("master");
    EXPECT_EQ(w.get_idstring(), "master");
    EXPECT_EQ(registry.get().find_by_name("master").get(), &w);
}

struct t_value_case {
    const char* what;
    float given;
    float stored;
};

// Names each parameterised case through zvt_case_name; PrintToStringParamName reaches this
// overload through argument-dependent lookup.
void PrintTo(const t_value_case& c, std::ostream* os) {
    *os << zvt_case_name(c.what);
}

class zvt_widget_set_value : public zvt_widget_test, public testing::WithParamInterface<t_value_case> {};

// Starting from 0.25 makes the non-finite cases visible: NaN and both infinities leave 0.25, while
// finite values clamp, 1.7 to 1 and -0.2 to 0.
TEST_P(zvt_widget_set_value, ClampsToTheUnitRangeAndIgnoresNonFiniteValues) {
    const t_value_case& c = GetParam();
    zvt_widgetprobe w;
    w.set_value(0.25f);
    w.set_value(c.given);
    EXPECT_EQ(w.get_value(), c.stored) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, zvt_widget_set_value,
    testing::Values(t_value_case{"above", 1.7f, 1.0f}, t_value_case{"below", -0.2f, 0.0f},
                    t_value_case{"inside", 0.5f, 0.5f}, t_value_case{"upper bound", 1.0f, 1.0f},
                    t_value_case{"NaN", std::numeric_limits<float>::quiet_NaN(), 0.25f},
                    t_value_case{"plus infinity", std::numeric_limits<float>::infinity(), 0.25f},
                    t_value_case{"minus infinity", -std::numeric_limits<float>::infinity(), 0.25f}),
    testing::PrintToStringParamName());

// With range 10 to 20, scaled 15 gives value (15 - 10) / 10 = 0.5, and scaled 25 clamps to 1. With
// equal bounds 4 and 4, set_scaled_value keeps 0.3 and get_scaled_value returns the lower bound.
TEST_F(zvt_widget_test, ScaledValueMapsTheRangeAndEqualBoundsLeaveTheValue) {
    zvt_widgetprobe w;
    w.set_range(10.0, 20.0);
    w.set_scaled_value(15.0);
    EXPECT_EQ(w.get_value(), 0.5f);
    EXPECT_EQ(w.get_scaled_value(), 15.0f);
    w.set_scaled_value(25.0);
    EXPECT_EQ(w.get_value(), 1.0f);

    w.set_value(0.3f);
    w.set_range(4.0, 4.0);
    w.set_scaled_value(7.0);
    EXPECT_EQ(w.get_value(), 0.3f);
    EXPECT_EQ(w.get_scaled_value(), 4.0f);
}

// store_value keeps 1.5 unclamped; only apply_stored_value, going through set_value, clamps it to
// 1.
TEST_F(zvt_widget_test, StoredValueComesBackThroughSetValue) {
    zvt_widgetprobe w;
    w.store_value(1.5f);
    EXPECT_EQ(w.get_stored_value(), 1.5f);
    w.apply_stored_value();
    EXPECT_EQ(w.get_value(), 1.0f);
}

// doomed is destroyed while still listed as root's child, so set_visible has to step over it. The
// change reaches the grandchild both ways and leaves the parent links alone.
TEST_F(zvt_widget_test, SetVisibleReachesGrandchildrenAndSkipsDeadChildren) {
    zvt_widgetprobe root, child, grandchild;
    auto doomed = std::make_unique<zvt_widgetprobe>();
    root.add_child("child", child);
    root.add_child("doomed", *doomed);
    child.add_child("grandchild", grandchild);
    doomed.reset();
    root.set_visible(false);
    EXPECT_FALSE(root.is_visible());
    EXPECT_FALSE(child.is_visible());
    EXPECT_FALSE(grandchild.is_visible());
    root.set_visible(true);
    EXPECT_TRUE(grandchild.is_visible());
    EXPECT_EQ(grandchild.get_parent().get(), &child);
}

struct t_find_case {
    const char* helptext;
    const char* name;
    bool found;
};

void PrintTo(const t_find_case& c, std::ostream* os) {
    *os << zvt_case_name(c.helptext, "by", c.name);
}

class zvt_widget_find_child : public zvt_widget_test, public testing::WithParamInterface<t_find_case> {};

// other is added first, so the search has to pass a non-matching child. "speeds" fails because the
// whole part before the colon must equal the name, and "SPEED", which has no colon, is compared
// whole. "speed: a: b" is cut at its first colon, so "speed: a" misses. ": no name" matches the
// empty name.
TEST_P(zvt_widget_find_child, ComparesTheHelpTextUpToTheFirstColonIgnoringCase) {
    const t_find_case& c = GetParam();
    zvt_widgetprobe owner, other, child;
    owner.add_child("other: something else", other);
    owner.add_child(c.helptext, child);
    EXPECT_EQ(owner.find_child(c.name).get(), c.found ? &child : nullptr) << c.helptext << " / " << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, zvt_widget_find_child,
                         testing::Values(t_find_case{"speed: how fast the clip plays", "Speed", true},
                                         t_find_case{"speeds", "Speed", false},
                                         t_find_case{"SPEED", "speed", true},
                                         t_find_case{"speed: a: b", "speed: a", false},
                                         t_find_case{": no name", "", true}),
                         testing::PrintToStringParamName());

// Children are searched in the order they were added: first wins, and once it is destroyed, second
// does.
TEST_F(zvt_widget_test, FindChildSkipsDeadChildrenAndFindsTheFirstMatch) {
    zvt_widgetprobe owner, second, third;
    auto first = std::make_unique<zvt_widgetprobe>();
    owner.add_child("opacity", *first);
    owner.add_child("opacity: the second", second);
    owner.add_child("opacity: the third", third);
    EXPECT_EQ(owner.find_child("opacity").get(), first.get());
    first.reset();
    EXPECT_EQ(owner.find_child("opacity").get(), &second);
}

// Five children have indexes 0 to 4, so 5 is past the end; a widget without routes gives null for
// index 0 of either list.
TEST_F(zvt_widget_test, ChildAndRouteIndexesOutOfRangeGiveEmptyPointers) {
    zvt_widgetprobe owner;
    std::vector<std::unique_ptr<zvt_widgetprobe>> kids;
    for (int i = 0; i < 5; ++i) {
        kids.push_back(std::make_unique<zvt_widgetprobe>());
        owner.add_child("kid", *kids.back());
    }
    EXPECT_EQ(owner.get_child(4).get(), kids[4].get());
    EXPECT_EQ(owner.get_child(5).get(), nullptr);
    EXPECT_EQ(owner.get_outgoing_route(0).get(), nullptr);
    EXPECT_EQ(owner.get_incoming_route(0).get(), nullptr);
}

// The flag picks the list: true is incoming, false outgoing. All three routes are equal empty
// pointers, yet remove_route takes exactly one entry from each list, leaving 0 and 1.
TEST_F(zvt_widget_test, RouteListsAddAndRemoveOneEntryEach) {
    zvt_widgetprobe w;
    w.add_route(zvt_wptr<zvt_route>(), false);
    w.add_route(zvt_wptr<zvt_route>(), true);
    w.add_route(zvt_wptr<zvt_route>(), true);
    EXPECT_EQ(w.get_outgoing_route_count(), 1u);
    EXPECT_EQ(w.get_incoming_route_count(), 2u);
    w.remove_route(zvt_wptr<zvt_route>());
    EXPECT_EQ(w.get_outgoing_route_count(), 0u);
    EXPECT_EQ(w.get_incoming_route_count(), 1u);
}

// Accepts every dropped file and remembers it.
struct zvt_dropsink : zvt_widgetprobe {
    wxString taken;
    bool drop_file(const wxString& path) override {
        taken = path;
        return true;
    }
};

// Without a delegate the drop is refused; with one, the path and the delegate's answer pass
// through unchanged.
TEST_F(zvt_widget_test, DropFileGoesToTheDelegateOrIsRefused) {
    zvt_widgetprobe w;
    EXPECT_FALSE(w.drop_file("/tmp/clip.mov"));
    zvt_dropsink sink;
    w.set_drop_delegate(zvt_wptr<zvt_widget>(&sink));
    EXPECT_TRUE(w.drop_file("/tmp/clip.mov"));
    EXPECT_EQ(sink.taken, "/tmp/clip.mov");
}

// The second enlarge leaves the saved box at the placed 1, 2, 3, 4 instead of saving the enlarged
// one, so restore_saved_box returns to the placement. box is a reference taken once and read again
// after the restore, so it shows the live extents.
TEST_F(zvt_widget_test, EnlargeKeepsTheOwnBoxUntilItIsRestored) {
    zvt_widgetprobe w;
    w.place(1, 2, 3, 4);
    w.set_active_box(0, 0, 8, 9);
    w.enlarge();
    w.enlarge();
    const t_widget_extents& box = w.get_bbox();
    EXPECT_TRUE(w.is_enlarged());
    EXPECT_EQ(box.x1, 0.0f);
    EXPECT_EQ(box.y2, 9.0f);
    EXPECT_EQ(box.saved_x1, 1.0f);
    EXPECT_EQ(box.saved_x2, 3.0f);
    EXPECT_EQ(box.saved_y1, 2.0f);
    EXPECT_EQ(box.saved_y2, 4.0f);
    w.restore_saved_box();
    EXPECT_FALSE(w.is_enlarged());
    EXPECT_EQ(box.x1, 1.0f);
    EXPECT_EQ(box.y1, 2.0f);
    EXPECT_EQ(box.x2, 3.0f);
    EXPECT_EQ(box.y2, 4.0f);
}

// The panel is published as global_linksunten for the hint, and frame_time_ms supplies the hint
// time. A press sets pressed and hover, a release clears only pressed, three double clicks leave
// the widget toggled, and a press elsewhere clears hover. Kind 4 neither hovers nor sets a hint. A
// move hovers and sets the bracketed help text with time 1234, and kind 7 leaves hover as it was.
// The global is reset because panel is destroyed with the test.
TEST_F(zvt_widget_test, BaseEventHandlingSetsPressedToggledHoverAndTheHint) {
    zvt_linksunten panel;
    global_linksunten = &panel;
    frame_time_ms = 1234;
    zvt_widgetprobe w;
    w.set_helptext("gain: the input level");
    auto event = [&w](zvt_mousekind kind) { zvt_send_mouse(w, kind); };
    event(zvt_mousekind::press);
    EXPECT_TRUE(w.is_pressed());
    EXPECT_TRUE(w.is_hovered());
    event(zvt_mousekind::release);
    EXPECT_FALSE(w.is_pressed());
    event(zvt_mousekind::double_click);
    event(zvt_mousekind::double_click);
    event(zvt_mousekind::double_click);
    EXPECT_TRUE(w.is_toggled());
    event(zvt_mousekind::press_elsewhere);
    EXPECT_FALSE(w.is_hovered());
    // Kinds no one sends: 4 lies among the kinds about other widgets, 7 beyond.
    event(zvt_mousekind(4));
    EXPECT_FALSE(w.is_hovered());
    EXPECT_EQ(panel.get_hint_text(), "");
    event(zvt_mousekind::move);
    EXPECT_TRUE(w.is_hovered());
    EXPECT_EQ(panel.get_hint_text(), "[ gain: the input level ]");
    EXPECT_EQ(panel.get_hint_time(), 1234);
    event(zvt_mousekind(7));
    EXPECT_TRUE(w.is_hovered());
    global_linksunten = nullptr;
}

// What each kind tells its callers, one letter a question: H help text kept
// as typed, P drag pointer, A dragged along, R routable, S and E start and
// end of the route line, D route deletion area, B bindable by a spin control.
std::string answers_of(const zvt_widget& w) {
    std::string text;
    const std::pair<char, bool> answers[] = {
        {'H', w.keeps_helptext_as_typed()}, {'P', w.shows_drag_pointer()},
        {'A', w.is_dragged_along()},        {'R', w.is_routable()},
        {'S', w.starts_route_line()},       {'E', w.ends_route_line()},
        {'D', w.is_route_deletion_area()},  {'B', w.is_spin_bindable()}};
    // Appends the letter when the answer is yes and a dot otherwise, always in the order H P A R S
    // E D B, so each kind reads as eight characters.
    for (const auto& [letter, yes] : answers)
        text += yes ? letter : '.';
    return text;
}

// Builds one widget of each kind; the route joins two slider probes. Each string is read position
// by position. The slider's "HP.RSE.B" means it keeps help text as typed, shows the drag pointer,
// is routable, starts and ends route lines and binds to a spin control. Of these kinds only the
// panel is a route deletion area. A mismatch names the kind by get_type.
TEST_F(zvt_widget_test, EachKindAnswersWhatCallersAskOfIt) {
    zvt_widgetprobe source(WT_SLIDER), target(WT_SLIDER);
    zvt_button button;
    zvt_textbutton text;
    zvt_enumeratebutton enumerate;
    zvt_choice choice;
    zvt_toggleabletextbutton toggle;
    zvt_intcontrol integer;
    zvt_pivot pivot;
    zvt_route route{zvt_wptr<zvt_widget>(&source), zvt_wptr<zvt_widget>(&target)};
    zvt_radiobutton radio;
    zvt_clipbatchradiobutton batch;
    zvt_radiobox box(2, 0);
    zvt_slider slider;
    zvt_layerslider layer_slider;
    zvt_scrollbar bar;
    zvt_listbox list(0);
    zvt_spinctrl spin;
    zvt_linksunten panel;
    zvt_mapfacet facet(nullptr, zvt_mapfacet::io_dmx, zvt_mapfacet::channel, nullptr, 0, 12);
    const std::vector<std::pair<const zvt_widget*, const char*>> kinds = {
        {&button, "HP.....B"},       {&text, "HP.....B"},    {&enumerate, "HP.....B"}, {&choice, "H......."},
        {&toggle, "H......."},       {&integer, "........"}, {&pivot, "..A....."},     {&route, "..A....."},
        {&radio, "H......."},        {&batch, "HP......"},   {&box, "........"},       {&slider, "HP.RSE.B"},
        {&layer_slider, "HP.RSE.B"}, {&bar, "........"},     {&list, "H..R...."},      {&spin, "........"},
        {&panel, "......D."},        {&facet, ".P..S..."}};
    for (const auto& [widget, expected] : kinds)
        EXPECT_EQ(answers_of(*widget), expected) << "kind " << widget->get_type();
}

} // namespace
