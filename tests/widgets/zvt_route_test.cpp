// muParser before any wx header: both define _T, and muParser needs its own.
#include <muParser.h>

#include "zvt_registryscope.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_tempresources.h"
#include "zvt_widgetprobe.h"

#include "control/zvt_iodmx.h"
#include "control/zvt_iokeyboard.h"
#include "control/zvt_iomidi.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "media/zvt_linksunten.h"
#include "widgets/zvt_listbox.h"
#include "widgets/zvt_route.h"
#include "widgets/zvt_scrollbar.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/toplevel.h>

#include <cmath>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

// An input device whose last values the test sets directly.
template <class Device> class zvt_fakeinput : public Device {
public:
    // A key pair the test never set gives zvt_route::no_entry; the route test below shows a route
    // reads that as 0.
    float get_last_value(int keyA, int keyB) const override {
        auto entry = values.find({keyA, keyB});
        return entry == values.end() ? zvt_route::no_entry : entry->second;
    }
    // Keyed by the two integers the route passes, for example {1, 64} for midi(1,64).
    std::map<std::pair<int, int>, float> values;
};

class zvt_route_test : public testing::Test {
protected:
    void SetUp() override {
        // The frame clock starts at 0 so formulas using millis give fixed results.
        zvt_set_frame_clock(0);
        store->set_bool("/stability/", "verbose", true);
        // lasterror starts as "noerror", so a later change shows that a formula was reported.
        store->set_string("/stability/", "lasterror", "noerror");
    }

    // EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions returning
    // void; a refused route would still be dereferenced.
    zvt_route& connect(zvt_widget& from, zvt_widget& to) {
        zvt_route* route = from.add_route_to(zvt_wptr<zvt_widget>(&to)).get();
        EXPECT_NE(route, nullptr);
        return *route;
    }

    // One frame of the source: its tick carries the value over.
    float carry(float value) {
        // The target changes only during the source's tick, when its routes evaluate.
        source.set_value(value);
        source.tick();
        return target.get_value();
    }

    wxString last_error() { return store->get_string("/stability/", "lasterror", ""); }

    // Members are built in this order and destroyed in reverse, so both probes are destroyed
    // before the registry, the answerer and the config they may use.
    zvt_tempresources resources{"route"};
    Singleton<zvt_config>::scoped store;
    zvt_registryscope registry;
    zvt_scriptedanswerer answers;
    zvt_questions::scoped_answerer answering{answers};
    zvt_widgetprobe source{WT_SLIDER};
    zvt_widgetprobe target{WT_SLIDER};
};

TEST_F(zvt_route_test, ANewRouteHandsTheSourceValueOn) {
    zvt_route& route = connect(source, target);
    EXPECT_EQ(route.get_type(), WT_ROUTE);
    // A new route starts with the default formula "1.0 * x", so the value is passed on unchanged.
    EXPECT_EQ(route.get_formula(), "1.0 * x");
    EXPECT_EQ(route.get_helptext(), "expression route - doubleclick to edit formula");
    EXPECT_FLOAT_EQ(carry(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(carry(0.8f), 0.8f);
    EXPECT_EQ(source.get_outgoing_route(0).get(), &route);
    EXPECT_EQ(target.get_incoming_route(0).get(), &route);
    // The route is registered as the registry's only top-level widget.
    ASSERT_EQ(registry.get().toplevel_count(), 1u);
    EXPECT_EQ(registry.get().get_toplevel(0).get(), &route);
}

TEST_F(zvt_route_test, ASecondRouteToTheSameTargetIsRefused) {
    connect(source, target);
    EXPECT_EQ(source.add_route_to(zvt_wptr<zvt_widget>(&target)).get(), nullptr);
    EXPECT_EQ(source.get_outgoing_route_count(), 1u);
    EXPECT_EQ(target.get_incoming_route_count(), 1u);
    // The other way round is another route.
    EXPECT_NE(target.add_route_to(zvt_wptr<zvt_widget>(&source)).get(), nullptr);
    // A null target is refused with a thrown const char* instead of an empty result.
    EXPECT_THROW(source.add_route_to(zvt_wptr<zvt_widget>()), const char*);
}

// Only increases count, the first measured from 0, and each frame's formula
// sees delta from before that frame's increase.
TEST_F(zvt_route_test, DeltaSumsTheIncreasesSeenBeforeEachFrame) {
    // Worked trace: the values 0, 0.2, 0.5, 0.3, 0.4 increase by 0.2, 0.3, then drop, then rise
    // 0.1, so delta reads 0, 0.2, 0.5, 0.5, 0.6, and each frame's target gets the previous entry:
    // 0, 0, 0.2, 0.5, 0.5.
    zvt_route& route = connect(source, target);
    route.set_expression("delta");
    const float values[] = {0.0f, 0.2f, 0.5f, 0.3f, 0.4f};
    const double deltas[] = {0.0, 0.2, 0.5, 0.5, 0.6};
    const float received[] = {0.0f, 0.0f, 0.2f, 0.5f, 0.5f};
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_NEAR(carry(values[frame]), received[frame], 1e-6) << frame;
        EXPECT_NEAR(route.get_delta(), deltas[frame], 1e-6) << frame;
    }
}

struct t_formula_case {
    const char* formula;
    float x;
    int clock_ms;
    // What the target holds after the frame; it starts at 0.25.
    float expected;
};

// gtest calls this to print a parameter, so a failing case is named by its formula and x.
void PrintTo(const t_formula_case& c, std::ostream* os) {
    *os << zvt_case_name(c.formula, "x", c.x);
}

class zvt_route_formula : public zvt_route_test, public testing::WithParamInterface<t_formula_case> {};

TEST_P(zvt_route_formula, TheTargetGetsTheClampedResult) {
    // Each case sets its own clock after connecting and starts the target at 0.25, so a dropped
    // result shows as 0.25.
    const t_formula_case& c = GetParam();
    zvt_route& route = connect(source, target);
    route.set_expression(c.formula);
    // The stored formula keeps its exact text, comment included.
    ASSERT_EQ(route.get_formula(), c.formula);
    zvt_set_frame_clock(c.clock_ms);
    target.set_value(0.25f);
    EXPECT_NEAR(carry(c.x), c.expected, 1e-5);
}

// The target's starting value, expected wherever a result is not passed on.
const float unchanged = 0.25f;

// Worked examples: x*3 at 0.5 gives 1.5, clamped to 1; sin(0.75*6) = sin(4.5) is negative and
// clamped to 0; millis/1000 at 400 ms gives 0.4; mod(7,4)/10 gives 0.3. In the first frame delta
// is 0, so the half-speed formula gives 0. sqrt of a negative, x/0 and -x/0 give NaN or an
// infinity, which are dropped rather than clamped.
INSTANTIATE_TEST_SUITE_P(
    formulas, zvt_route_formula,
    testing::Values(t_formula_case{"x*0.5", 0.6f, 0, 0.3f},
                    t_formula_case{"sin(x*6)", 0.25f, 0, float(std::sin(1.5))},
                    t_formula_case{"sin(x*6)", 0.75f, 0, 0.0f}, t_formula_case{"x*3", 0.5f, 0, 1.0f},
                    t_formula_case{"millis/1000", 0.0f, 400, 0.4f}, t_formula_case{"ceil(x)", 0.1f, 0, 1.0f},
                    t_formula_case{"mod(7,4)/10", 0.0f, 0, 0.3f},
                    t_formula_case{"clamp(x,0.2,0.4)", 0.9f, 0, 0.4f},
                    t_formula_case{"clamp(x,0.2,0.4)", 0.1f, 0, 0.2f},
                    t_formula_case{"mod(delta,2)*.5                 // half speed", 0.5f, 0, 0.0f},
                    // Results that are no numbers are not handed on.
                    t_formula_case{"sqrt(x-1)", 0.5f, 0, unchanged},
                    t_formula_case{"x/0", 0.5f, 0, unchanged}, t_formula_case{"-x/0", 0.5f, 0, unchanged}));

TEST_F(zvt_route_test, ACommentIsKeptAndNotEvaluated) {
    zvt_route& route = connect(source, target);
    // The unbalanced parenthesis sits after "//", so it is kept in the text but never parsed, and
    // no error is logged.
    route.set_expression("x // not (valid");
    EXPECT_EQ(route.get_formula(), "x // not (valid");
    EXPECT_FLOAT_EQ(carry(0.7f), 0.7f);
    EXPECT_EQ(last_error(), "noerror");

    wxString typed = "x*2 // double";
    mu::Parser parser;
    // compile_expression cuts the text passed in at "//", leaving "x*2 " with its trailing space.
    EXPECT_TRUE(route.compile_expression(typed, parser));
    EXPECT_EQ(typed, "x*2 ");
    wxString wrong = "x*(2";
    // Bad syntax in a compiled text is thrown as the parser's own exception type.
    EXPECT_THROW(route.compile_expression(wrong, parser), mu::Parser::exception_type);
}

// A formula from a document or a remote state falls back to the default and
// goes to the error log; no box interrupts the frame.
TEST_F(zvt_route_test, ABadFormulaFromADocumentFallsBackAndIsReported) {
    zvt_route& route = connect(source, target);
    // An unbalanced parenthesis, an unknown name, a wrong argument count and an empty text are
    // each reset to the default.
    for (const char* bad : {"(x*2", "foo*x", "mod(x)", ""}) {
        // lasterror is reset for each formula, so each check sees only that formula's report.
        store->set_string("/stability/", "lasterror", "noerror");
        route.set_expression(bad);
        EXPECT_EQ(route.get_formula(), "1.0 * x") << bad;
        EXPECT_TRUE(last_error().StartsWith("Expression incorrect (")) << bad << ": " << last_error();
        EXPECT_TRUE(last_error().EndsWith(") - reset to default [1.0 * x]")) << last_error();
    }
    // No message box was asked for.
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_FLOAT_EQ(carry(0.6f), 0.6f);
}

TEST_F(zvt_route_test, UnmappedInputsReadAsZero) {
    zvt_route& route = connect(source, target);
    {
        // The three fake devices live only in this block; after it the same formulas find no
        // device.
        zvt_fakeinput<zvt_iomidi> midi;
        zvt_fakeinput<zvt_iodmx> dmx;
        zvt_fakeinput<zvt_iokeyboard> keys;

        route.set_expression("midi(1,64)");
        // No value set for the key yet: no_entry, read as 0.
        EXPECT_EQ(carry(0.0f), 0.0f);
        // Read afresh every frame: the parser must not fold the call.
        midi.values[{1, 64}] = 0.7f;
        EXPECT_FLOAT_EQ(carry(0.0f), 0.7f);
        midi.values[{1, 64}] = 0.2f;
        EXPECT_FLOAT_EQ(carry(0.0f), 0.2f);

        route.set_expression("dmx(3.9)");
        // dmx(3.9) reads key {0, 3}: the channel is cut to an integer and the first key is 0.
        dmx.values[{0, 3}] = 0.5f;
        EXPECT_FLOAT_EQ(carry(0.0f), 0.5f);
        // -1.7 is cut toward zero to -1, matching the key {-1, 316} set below.
        route.set_expression("keyboard(-1.7, 316) + 0.1");
        EXPECT_FLOAT_EQ(carry(0.0f), 0.1f);
        keys.values[{-1, 316}] = 0.6f;
        EXPECT_FLOAT_EQ(carry(0.0f), 0.7f);
        // 1e30 lies outside the int range, so the call gives 0 and the result is 0.3.
        route.set_expression("midi(1e30, 1) + 0.3");
        EXPECT_FLOAT_EQ(carry(0.0f), 0.3f);

        // A device that never saw the key: the one made last is read.
        zvt_iomidi plain;
        route.set_expression("midi(1,64) + 0.1");
        EXPECT_FLOAT_EQ(carry(0.0f), 0.1f);
    }
    // No devices at all.
    route.set_expression("midi(1,64) + dmx(3) + keyboard(0,1) + 0.2");
    // With every device gone each input function gives 0, leaving the constant 0.2.
    EXPECT_FLOAT_EQ(carry(0.0f), 0.2f);
}

// A route read from a document knows its target by the saved id until that
// document's widgets are loaded.
TEST_F(zvt_route_test, ASavedTargetIdIsResolvedOnceItIsLoaded) {
    // The route is built with only its source and the two numbers 40 and 1234; the target comes
    // later from the registry.
    zvt_route* route = new zvt_route(zvt_wptr<zvt_widget>(&source), 40, 1234);
    source.add_route(zvt_wptr<zvt_route>(route), false);
    register_toplevel(*route);
    target.set_value(0.1f);
    // Unresolved, the route leaves the target at 0.1 for every frame.
    for (int frame = 0; frame < 3; ++frame)
        EXPECT_FLOAT_EQ(carry(0.9f), 0.1f);
    EXPECT_EQ(route->get_target().get(), nullptr);
    // A registration with 40 but another second number, 999, does not resolve the route.
    registry.get().register_loaded(zvt_wptr<zvt_widget>(&target), 40, 999);
    EXPECT_FLOAT_EQ(carry(0.9f), 0.1f);
    // 40 with 1234 matches, and the next frame links the target and passes 0.9 on.
    registry.get().register_loaded(zvt_wptr<zvt_widget>(&target), 40, 1234);
    EXPECT_FLOAT_EQ(carry(0.9f), 0.9f);
    EXPECT_EQ(route->get_target().get(), &target);
    EXPECT_EQ(target.get_incoming_route(0).get(), route);
}

TEST_F(zvt_route_test, ARouteToAButtonRaisesItsCommands) {
    zvt_button button;
    zvt_widgetprobe owner;
    button.set_command_target(zvt_wptr<zvt_widget>(&owner), 9);
    connect(source, button);
    // Driving the button with 1 then 0 gives a press and then a release to the button's command
    // target.
    source.set_value(1.0f);
    source.tick();
    source.set_value(0.0f);
    source.tick();
    ASSERT_EQ(owner.commands.size(), 2u);
    EXPECT_EQ(owner.commands[0].mouse_kind(), zvt_mousekind::press);
    EXPECT_EQ(owner.commands[1].mouse_kind(), zvt_mousekind::release);
}

// Either end may die first: the route leaves the other and queues itself.
TEST_F(zvt_route_test, ADyingEndTakesTheRouteOutOfTheOtherEnd) {
    auto doomed_target = std::make_unique<zvt_widgetprobe>(WT_SLIDER);
    auto doomed_source = std::make_unique<zvt_widgetprobe>(WT_SLIDER);
    zvt_wptr<zvt_route> first = source.add_route_to(zvt_wptr<zvt_widget>(doomed_target.get()));
    zvt_wptr<zvt_route> second = doomed_source->add_route_to(zvt_wptr<zvt_widget>(&target));
    // The dying target takes the route out of the source's outgoing list; the route object stays
    // and loses its target.
    doomed_target.reset();
    EXPECT_EQ(source.get_outgoing_route_count(), 0u);
    ASSERT_NE(first.get(), nullptr);
    EXPECT_EQ(first->get_target().get(), nullptr);
    doomed_source.reset();
    EXPECT_EQ(target.get_incoming_route_count(), 0u);
    ASSERT_NE(second.get(), nullptr);
    // Deleting a route queued for deletion leaves every list alone.
    delete first.get();
    delete second.get();
    EXPECT_EQ(registry.get().toplevel_count(), 0u);
    // A tick after both routes are gone must touch neither of them.
    source.tick();
}

TEST_F(zvt_route_test, TheDeleteButtonRemovesAndTheMinimiseButtonHides) {
    zvt_route& route = connect(source, target);
    // A double click toggles each end, so the minimise command below has something to undo.
    zvt_send_mouse(source, zvt_mousekind::double_click);
    zvt_send_mouse(target, zvt_mousekind::double_click);
    ASSERT_TRUE(source.is_toggled() && target.is_toggled());
    // Only a released button counts.
    route.on_command(zvt_command(1.0f, zvt_mousekind::press));
    EXPECT_TRUE(source.is_toggled());
    // A released command of value 1 untoggles both ends and keeps the route.
    route.on_command(zvt_command(1.0f, zvt_mousekind::release));
    EXPECT_FALSE(source.is_toggled());
    EXPECT_FALSE(target.is_toggled());
    EXPECT_EQ(source.get_outgoing_route_count(), 1u);

    route.on_command(zvt_command(0.0f, zvt_mousekind::press));
    EXPECT_EQ(source.get_outgoing_route_count(), 1u);
    // A released command of value 0 removes the route from both ends.
    route.on_command(zvt_command(0.0f, zvt_mousekind::release));
    EXPECT_EQ(source.get_outgoing_route_count(), 0u);
    EXPECT_EQ(target.get_incoming_route_count(), 0u);
}

TEST_F(zvt_route_test, DraggingTheBoxOntoTheBottomLeftPanelDeletesTheRoute) {
    zvt_route& route = connect(source, target);
    zvt_linksunten panel;
    zvt_widgetprobe other(WT_PANEL);
    zvt_send_mouse(route, zvt_mousekind::press, 100, 100);
    // Over a drop target that is a plain panel the drag keeps the route.
    registry.get().set_drop_target(zvt_wptr<zvt_widget>(&other));
    zvt_send_mouse(route, zvt_mousekind::drag, 120, 90);
    EXPECT_EQ(source.get_outgoing_route_count(), 1u);
    // Only a zvt_linksunten drop target makes the drag delete the route.
    registry.get().set_drop_target(zvt_wptr<zvt_widget>(&panel));
    zvt_send_mouse(route, zvt_mousekind::drag, 10, 10);
    EXPECT_EQ(source.get_outgoing_route_count(), 0u);
    EXPECT_EQ(target.get_incoming_route_count(), 0u);
}

// The dialog itself belongs to the settings dialogs; the route asks it
// through the hook and keeps its place in the settings.
TEST_F(zvt_route_test, ADoubleClickOpensTheExpressionEditor) {
    zvt_route& route = connect(source, target);
    t_mouseevent click = zvt_mouse_event(zvt_mousekind::double_click);

    // Nothing plugged in: nothing is asked, nothing changes.
    route.handle_event(&click);
    EXPECT_TRUE(answers.messages.empty());
    EXPECT_EQ(route.get_formula(), "1.0 * x");

    std::vector<wxPoint> shown_at;
    wxString typed = "x*0.5 // half";
    bool ok = true;
    // The hook is static, so the last statement of this test resets it for later tests.
    zvt_route::set_expression_editor([&](zvt_route& edited, wxPoint& position, wxString& formula) {
        EXPECT_EQ(&edited, &route);
        EXPECT_EQ(formula, edited.get_formula());
        shown_at.push_back(position);
        formula = typed;
        position = wxPoint(300, 200);
        return ok;
    });
    route.handle_event(&click);
    EXPECT_EQ(route.get_formula(), "x*0.5 // half");
    // Accepting stores the returned formula and saves the position under /dialogroute/.
    EXPECT_EQ(store->get_int("/dialogroute/", "posx", 0), 300);
    EXPECT_EQ(store->get_int("/dialogroute/", "posy", 0), 200);

    ok = false;
    typed = "x*0.1";
    // Stored as 50, posx is what the next opening gets, so the editor appears at (50, 200).
    store->set_int("/dialogroute/", "posx", 50);
    route.handle_event(&click);
    // A cancelled edit keeps the formula and writes no position, so posx stays 50.
    EXPECT_EQ(route.get_formula(), "x*0.5 // half");
    EXPECT_EQ(store->get_int("/dialogroute/", "posx", 0), 50);
    ASSERT_EQ(shown_at.size(), 2u);
    EXPECT_EQ(shown_at[0], wxPoint(100, 100));
    EXPECT_EQ(shown_at[1], wxPoint(50, 200));
    EXPECT_TRUE(answers.messages.empty());

    // What the operator typed wrong is told in a box, and the default stays.
    ok = true;
    typed = "x*(0.5";
    // A wrong formula typed in the editor is reset to the default and reported in a message box,
    // unlike one read from a document.
    route.handle_event(&click);
    EXPECT_EQ(route.get_formula(), "1.0 * x");
    ASSERT_EQ(answers.messages.size(), 1u);
    const zvt_questions::message_request& told = answers.messages[0];
    EXPECT_TRUE(told.message.StartsWith("Expression incorrect (")) << told.message;
    EXPECT_TRUE(told.message.EndsWith(") - reset to default [1.0 * x]")) << told.message;
    EXPECT_EQ(told.caption, "");
    EXPECT_EQ(told.style, long(wxICON_INFORMATION | wxSTAY_ON_TOP | wxOK));
    zvt_route::set_expression_editor(zvt_route::t_editor());
}

TEST_F(zvt_route_test, ShiftDropsBetweenSlidersAndListBoxesMakeRoutes) {
    source.routable = true;
    target.routable = true;
    zvt_listbox list(0);
    zvt_scrollbar bar;
    zvt_widgetprobe button(WT_BUTTON);
    // Refused: no shift, no target, dropping on itself, a scrollbar or a button as target, and a
    // scrollbar as source; none of these registers a route.
    EXPECT_FALSE(zvt_route::link_dropped(source, zvt_wptr<zvt_widget>(&list), false));
    EXPECT_FALSE(zvt_route::link_dropped(source, zvt_wptr<zvt_widget>(), true));
    EXPECT_FALSE(zvt_route::link_dropped(source, zvt_wptr<zvt_widget>(&source), true));
    EXPECT_FALSE(zvt_route::link_dropped(source, zvt_wptr<zvt_widget>(&bar), true));
    EXPECT_FALSE(zvt_route::link_dropped(source, zvt_wptr<zvt_widget>(&button), true));
    EXPECT_FALSE(zvt_route::link_dropped(bar, zvt_wptr<zvt_widget>(&target), true));
    EXPECT_EQ(registry.get().toplevel_count(), 0u);

    EXPECT_TRUE(zvt_route::link_dropped(source, zvt_wptr<zvt_widget>(&list), true));
    EXPECT_TRUE(zvt_route::link_dropped(list, zvt_wptr<zvt_widget>(&target), true));
    // A repeated drop still reports true but makes no second route.
    EXPECT_TRUE(zvt_route::link_dropped(source, zvt_wptr<zvt_widget>(&list), true));
    EXPECT_EQ(source.get_outgoing_route_count(), 1u);
    EXPECT_EQ(list.get_outgoing_route_count(), 1u);
    EXPECT_EQ(list.get_incoming_route_count(), 1u);
}

// The documents: what a widget writes for its routes and reads back.
class zvt_route_document : public zvt_route_test {
protected:
    static std::string id_text(const zvt_widget& w) {
        // Zero-padded to six digits, so an id of 31 is written "000031".
        return wxString::Format("%.6d", w.get_id()).ToStdString();
    }

    // The widget's "InnerWidget" element as saved.
    static TiXmlElement saved(const zvt_widget& w) {
        // The element is returned by value, so it outlives the holder it was saved into.
        TiXmlElement holder("holder");
        w.save_xml(&holder);
        return *holder.FirstChildElement("InnerWidget");
    }
};

TEST_F(zvt_route_document, TheRouteElementIsWrittenByteExact) {
    zvt_route& route = connect(source, target);
    route.set_expression("mod(delta,2)*.5                 // half speed");
    TiXmlElement holder("holder");
    route.save_xml(&holder);
    EXPECT_EQ(zvt_printed(*holder.FirstChildElement()),
              "<Route Function=\"mod(delta,2)*.5                 // half speed\" from_id=\"" +
                  id_text(source) + "\" to_id=\"" + id_text(target) + "\" />\n");

    // A named source is written by its name in from_id instead of its id.
    source.set_name("/zvt/beatslider");
    EXPECT_EQ(zvt_printed(saved(source)),
              "<InnerWidget id=\"" + id_text(source) +
                  "\">\n    <Route Function=\"mod(delta,2)*.5                 // half "
                  "speed\" from_id=\"/zvt/beatslider\" to_id=\"" +
                  id_text(target) + "\" />\n</InnerWidget>\n");
    // The target writes the route too once its source has a name.
    EXPECT_NE(saved(target).FirstChildElement("Route"), nullptr);
    source.set_name("");
    // With no name the route is written only by its source.
    EXPECT_EQ(saved(target).FirstChildElement("Route"), nullptr);

    // A route without a target yet writes no "to_id".
    zvt_route pending(zvt_wptr<zvt_widget>(&source), 12, 3);
    TiXmlElement alone("holder");
    pending.save_xml(&alone);
    EXPECT_EQ(zvt_printed(*alone.FirstChildElement()),
              "<Route Function=\"1.0 * x\" from_id=\"" + id_text(source) + "\" />\n");
}

// Saved and loaded in another frame into new widgets with other ids: the
// route finds its new target through the saved ids.
TEST_F(zvt_route_document, RoutesComeBackBetweenNewWidgets) {
    connect(source, target).set_expression("x*0.5 // half");
    const TiXmlElement saved_source = saved(source);
    const TiXmlElement saved_target = saved(target);

    zvt_widgetprobe spacer;
    zvt_widgetprobe new_target(WT_SLIDER);
    zvt_widgetprobe new_source(WT_SLIDER);
    // The new source's id differs from the saved one, so the route can only find its target
    // through the saved ids.
    ASSERT_NE(new_source.get_id(), source.get_id());
    const int context = 5000;
    // Both load with the same context number, 5000, which pairs the saved ids across the two
    // elements.
    new_source.load_xml(&saved_source, context);
    new_target.load_xml(&saved_target, context);
    ASSERT_EQ(new_source.get_outgoing_route_count(), 1u);
    zvt_route* route = new_source.get_outgoing_route(0).get();
    EXPECT_EQ(route->get_formula(), "x*0.5 // half");
    EXPECT_EQ(route->get_target().get(), nullptr);

    new_source.set_value(0.8f);
    new_source.tick();
    EXPECT_EQ(route->get_target().get(), &new_target);
    // The target is linked at the first tick: 0.8 * 0.5 gives 0.4.
    EXPECT_FLOAT_EQ(new_target.get_value(), 0.4f);
    EXPECT_EQ(new_target.get_incoming_route(0).get(), route);
    // The old target is not touched by the copy.
    EXPECT_EQ(target.get_value(), 0.0f);
}

TEST_F(zvt_route_document, ANamedSourceComesBackThroughItsTarget) {
    source.set_name("/zvt/beatslider");
    connect(source, target).set_expression("1-x");
    const TiXmlElement saved_source = saved(source);
    const TiXmlElement saved_target = saved(target);

    zvt_widgetprobe new_target(WT_SLIDER);
    // The target's copy names the source, which is found and linked at load: 1 - 0.25 gives 0.75.
    new_target.load_xml(&saved_target, 7000);
    ASSERT_EQ(new_target.get_incoming_route_count(), 1u);
    zvt_route* route = new_target.get_incoming_route(0).get();
    EXPECT_EQ(route->get_source().get(), &source);
    EXPECT_EQ(route->get_formula(), "1-x");
    source.set_value(0.25f);
    source.tick();
    EXPECT_FLOAT_EQ(new_target.get_value(), 0.75f);

    // The source's own copy would only route the source to itself.
    const std::size_t before = source.get_outgoing_route_count();
    // Reloading the source's own element adds no route.
    source.load_xml(&saved_source, 7000);
    EXPECT_EQ(source.get_outgoing_route_count(), before);
}

TEST_F(zvt_route_document, RouteElementsThatNameNothingAreSkipped) {
    zvt_widgetprobe named(WT_SLIDER);
    named.set_name("/zvt/beatslider");
    TiXmlElement inner("InnerWidget");
    inner.SetAttribute("id", "000031");
    // Each pair is from_id and to_id; null leaves the attribute out. Unknown names, a missing or
    // empty from_id and a missing to_id are all skipped.
    const std::pair<const char*, const char*> ends[] = {
        {"/zvt/nobody", nullptr}, {nullptr, "000040"},       {"", "000040"},
        {"000031", nullptr},      {"000031", "/zvt/nobody"},
    };
    for (const auto& end : ends) {
        TiXmlElement route("Route");
        route.SetAttribute("Function", "x");
        if (end.first)
            route.SetAttribute("from_id", end.first);
        if (end.second)
            route.SetAttribute("to_id", end.second);
        inner.InsertEndChild(route);
    }
    // An unnamed source to a named target: the target is found by its name.
    TiXmlElement to_named("Route");
    // The bad formula from a document falls back to the default without a message box.
    to_named.SetAttribute("Function", "x*(2");
    to_named.SetAttribute("from_id", "000031");
    to_named.SetAttribute("to_id", "/zvt/beatslider");
    inner.InsertEndChild(to_named);

    // "000031" is this element's own id, so those ends mean the loading widget itself.
    source.load_xml(&inner, 1);
    EXPECT_EQ(source.get_incoming_route_count(), 0u);
    ASSERT_EQ(source.get_outgoing_route_count(), 1u);
    zvt_route* route = source.get_outgoing_route(0).get();
    EXPECT_EQ(route->get_target().get(), &named);
    EXPECT_EQ(route->get_formula(), "1.0 * x");
    EXPECT_TRUE(answers.messages.empty());
    // Only the one route that names both ends is registered.
    EXPECT_EQ(registry.get().toplevel_count(), 1u);
}

} // namespace
