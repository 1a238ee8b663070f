// The animation controller over a real element's points: the slider's
// position reaches them through the curve once per tick and only when it
// changed, by OSC from a real peer, by a mapped key and by its own buttons;
// its set, its questions, its XML and its lifetime against its points.
#include "mapping/zvt_animationcontroller.h"

#include "control/zvt_iokeyboard.h"
#include "control/zvt_osc.h"
#include "core/zvt_globals.h"
#include "widgets/zvt_widgetregistry.h"

#include "../control/zvt_iofixture.h"
#include "zvt_keystone2test.h"
#include "zvt_oscpeer.h"
#include "zvt_scriptedanswerer.h"

#include <netinet/in.h>
#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/event.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using t_positions = std::vector<std::pair<float, float>>;

// Builds on zvt_keystone2test, which supplies add_keystone, add_for_loading, elements and store.
// Installs a scripted answerer for the controller's questions and records in state1 and state2
// where animate leaves the points.
class animationcontroller_test : public zvt_keystone2test {
protected:
    void SetUp() override {
        zvt_keystone2test::SetUp();
        // Stops if the base fixture failed, so no controller is made without its environment.
        if (HasFatalFailure())
            return;
        controller = std::make_unique<zvt_animationcontroller>();
    }
    void TearDown() override {
        // The point selection is static and lasts beyond a test, so it is cleared before the base
        // fixture tears down the elements whose points it lists.
        zvt_keystone2pivot::set_selection({});
        zvt_keystone2test::TearDown();
    }

    // The positions of every point of the element, in index order.
    static t_positions positions(const zvt_keystone2element& element) {
        t_positions out;
        for (std::size_t i = 0; i < element.get_pivot_count(); ++i)
            out.emplace_back(element.get_pivot(i).transX, element.get_pivot(i).transY);
        return out;
    }
    static void move(zvt_keystone2element& element, float dx, float dy) {
        for (std::size_t i = 0; i < element.get_pivot_count(); ++i) {
            element.get_pivot(i).transX += dx;
            element.get_pivot(i).transY += dy;
        }
    }
    // Sets the shared point selection to every point of the element, which is what the selection
    // button reads.
    static void select(const zvt_keystone2element& element) {
        std::vector<zvt_keystone2pivot*> points;
        element.get_pivots(points);
        zvt_keystone2pivot::set_selection(points);
    }
    // As the mouse lets go of the button.
    static void release(zvt_button& button) {
        t_mouseevent event;
        event.kind = zvt_mousekind::release;
        button.handle_event(&event);
    }

    // The element's points taken into the set, "State 1" where they stand,
    // "State 2" a quarter to the right and a tenth up, where they are left.
    void animate(zvt_keystone2element& element) {
        // The order matters: the selection button puts the selected points into the set, and each
        // state button records where the set's points stand at that moment.
        select(element);
        release(controller->get_selection_button());
        state1 = positions(element);
        release(controller->get_state1_button());
        move(element, 0.25f, 0.1f);
        state2 = positions(element);
        release(controller->get_state2_button());
    }
    // Where the points stand at curve value c between the two states.
    t_positions expected_at(float c) const {
        t_positions out;
        // Only the top is clamped; with a point moved by 0.25 in x, c = 0.5 gives state1's x +
        // 0.125.
        const float f = std::min(c, 1.0f);
        for (std::size_t i = 0; i < state1.size(); ++i)
            out.emplace_back(state1[i].first + (state2[i].first - state1[i].first) * f,
                             state1[i].second + (state2[i].second - state1[i].second) * f);
        return out;
    }
    static void expect_near(const t_positions& actual, const t_positions& expected, const std::string& what) {
        ASSERT_EQ(actual.size(), expected.size()) << what;
        for (std::size_t i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].first, expected[i].first, 1e-5) << what << ", point " << i;
            EXPECT_NEAR(actual[i].second, expected[i].second, 1e-5) << what << ", point " << i;
        }
    }

    zvt_scriptedanswerer answers;
    // The answerer stays installed for the fixture's lifetime, and each question takes the next
    // value from answers.message_answers.
    zvt_questions::scoped_answerer installed{answers};
    std::unique_ptr<zvt_animationcontroller> controller;
    t_positions state1;
    t_positions state2;
};

TEST_F(animationcontroller_test, TheFirstTickSetsTheLastPositionToZeroAndMovesNothing) {
    zvt_keystone2element& element = add_keystone();
    const t_positions before = positions(element);
    EXPECT_EQ(controller->get_type(), WT_ANIMATIONCONTROLLER);
    // The last position starts at -1 so the first tick counts as a change.
    EXPECT_EQ(controller->get_last_position(), -1.0);
    EXPECT_EQ(global_widgetreg->find_by_name("/zvt/animator").get(), controller.get());
    // The first tick reads value 0 and sets the last position to 0; the set is empty, so nothing
    // moves.
    controller->tick();
    EXPECT_EQ(controller->get_last_position(), 0.0);
    EXPECT_EQ(positions(element), before);
    EXPECT_TRUE(controller->get_members().get_members().empty());
}

// oscsend from the command line to the real receiver on 127.0.0.1, as the
// OSC tests do: the value is set as the packet is dispatched and reaches
// the points at the next tick.
TEST_F(animationcontroller_test, OscValuesReachThePointsAtTheNextTickClampedToTheSlider) {
    const int port = zvt_oscpeer::free_port();
    // The receive settings go into the store before zvt_osc is made.
    store->set_bool("/osc/", "receive", true);
    store->set_int("/osc/receiving/", "port", port);
    store->set_int("/osc/receiving/", "address", int(INADDR_LOOPBACK));
    zvt_osc osc;
    wxStopWatch waited;
    // Waits up to 3 s for the receiver to start listening.
    while (!osc.is_listening() && waited.Time() < 3000)
        wxMilliSleep(2);
    ASSERT_TRUE(osc.is_listening());

    zvt_keystone2element& element = add_keystone();
    animate(element);
    // The first tick applies value 0 to the new set, so the points stand at State 1.
    controller->tick();
    expect_near(positions(element), state1, "slider at 0: State 1");

    struct osc_case {
        const char* argument;
        float value;
        const char* what;
    };
    const osc_case cases[] = {{"f 1.0", 1.0f, "1.0: State 2"},
                              {"f 0.5", 0.5f, "0.5: halfway through the curve"},
                              {"f 1.7", 1.0f, "1.7 clamps to 1"},
                              {"f -1", 0.0f, "-1 clamps to 0"}};
    for (const osc_case& c : cases) {
        const t_positions before = positions(element);
        // The count of queued packets before sending tells when this packet has arrived.
        const std::size_t queued = osc.get_queued_packets();
        const std::string command =
            "oscsend 127.0.0.1 " + std::to_string(port) + " /zvt/animator " + c.argument;
        ASSERT_EQ(std::system(command.c_str()), 0);
        wxStopWatch arriving;
        // Waits up to 1 s for the packet to be queued.
        while (osc.get_queued_packets() <= queued && arriving.Time() < 1000)
            wxMilliSleep(1);
        // Dispatching sets the controller's value and its slider at once; nothing moves yet.
        osc.process_received();
        EXPECT_FLOAT_EQ(controller->get_value(), c.value) << c.what;
        EXPECT_FLOAT_EQ(controller->get_slider().get_value(), c.value) << c.what;
        EXPECT_EQ(positions(element), before) << c.what << ": nothing moves before the tick";
        controller->tick();
        // After the tick the points stand at the curve's value for the clamped input, between the
        // two states.
        expect_near(positions(element), expected_at(controller->get_curve().evaluate(c.value)), c.what);
    }
    EXPECT_NEAR(controller->get_curve().evaluate(1.0f), 1.0f, 1e-5) << "the straight curve ends at 1";
}

TEST_F(animationcontroller_test, ValuesThatAreNotFiniteAreIgnored) {
    controller->set_value(0.25f);
    for (float v : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        // Each non-finite value leaves both the controller's value and the slider at 0.25.
        controller->set_value(v);
        EXPECT_FLOAT_EQ(controller->get_value(), 0.25f) << v;
        EXPECT_FLOAT_EQ(controller->get_slider().get_value(), 0.25f) << v;
    }
}

// The slider's range is its own: p is its real value.
TEST_F(animationcontroller_test, DraggingTheSliderSetsTheControllersValue) {
    controller->get_slider().set_value(0.375f);
    // The first field of the command is the id of the child that sent it, as a float.
    controller->on_command({float(zvt_animationcontroller::slider_command), 0.0f, 0.0f, -1.0f});
    EXPECT_FLOAT_EQ(controller->get_value(), 0.375f);
    controller->get_slider().set_value(0.5f);
    // A command from another child does not read the slider.
    controller->on_command({float(zvt_animationcontroller::state1_command), 0.0f, 0.0f, -1.0f});
    EXPECT_FLOAT_EQ(controller->get_value(), 0.375f) << "another child's drag";
    controller->get_slider().set_high_value(2.0f);
    controller->on_command({float(zvt_animationcontroller::slider_command), 0.0f, 0.0f, -1.0f});
    // The slider keeps 0.5 while its top becomes 2.0, so its real value is 1.0, and that is what
    // the controller takes.
    EXPECT_FLOAT_EQ(controller->get_value(), 1.0f) << "the real value 1.0 of a 0..2 slider at 0.5";
    controller->tick();
    // The tick records the new value as the last position.
    EXPECT_EQ(controller->get_last_position(), 1.0);
}

TEST_F(animationcontroller_test, ACurveEditMovesNothingUntilTheSliderMoves) {
    zvt_keystone2element& element = add_keystone();
    animate(element);
    controller->set_value(0.5f);
    controller->tick();
    const float straight = controller->get_curve().evaluate(0.5f);
    expect_near(positions(element), expected_at(straight), "straight curve at 0.5");

    zvt_splinecontrol& curve = controller->get_curve();
    curve.clear_pivots();
    // These points bend the curve far from straight, so the test can tell which curve was used.
    curve.set_points({{0.0, 0.0}, {0.33, 0.05}, {0.66, 0.1}, {1.0, 1.0}});
    const float bent = curve.evaluate(0.5f);
    ASSERT_GT(std::fabs(bent - straight), 0.1f);
    // The curve changed but the value did not, so this tick moves nothing and the points stay at
    // the straight curve's 0.5.
    controller->tick();
    expect_near(positions(element), expected_at(straight), "the curve changed, the slider did not");
    controller->set_value(0.6f);
    // The value changed, so this tick applies the bent curve at 0.6.
    controller->tick();
    expect_near(positions(element), expected_at(curve.evaluate(0.6f)), "the slider moved: the new curve");
}

TEST_F(animationcontroller_test, SetSelectionAsksBeforeChangingASetThatIsNotEmpty) {
    struct answer_case {
        int answer;
        bool changes;
    };
    for (const answer_case c :
         {answer_case{wxNO, false}, answer_case{wxCANCEL, false}, answer_case{wxYES, true}}) {
        // A new controller and new elements on each pass, so the set and answers of one pass do
        // not reach the next.
        controller = std::make_unique<zvt_animationcontroller>();
        elements.clear();
        zvt_keystone2element& first = add_keystone();
        zvt_keystone2element& second = add_keystone();
        animate(first);
        // The first selection goes into an empty set without asking a question.
        EXPECT_TRUE(answers.messages.empty()) << "an empty set takes the selection without asking";
        ASSERT_EQ(controller->get_members().get_members().size(), first.get_pivot_count());

        select(second);
        // Queues the answer the coming question takes.
        answers.message_answers.push_back(c.answer);
        release(controller->get_selection_button());
        ASSERT_EQ(answers.messages.size(), 1u);
        EXPECT_EQ(answers.messages[0].message, "Animation set not empty, do you want to change?");
        EXPECT_EQ(answers.messages[0].caption, "Change animation set");
        EXPECT_EQ(answers.messages[0].style, long(wxYES_NO | wxCANCEL | wxICON_QUESTION));
        answers.messages.clear();

        const std::size_t expected_members =
            first.get_pivot_count() + (c.changes ? second.get_pivot_count() : 0);
        EXPECT_EQ(controller->get_members().get_members().size(), expected_members) << c.answer;
        for (std::size_t i = 0; i < first.get_pivot_count(); ++i) {
            EXPECT_TRUE(controller->get_members().contains(first.get_pivot(i))) << c.answer;
            // Yes clears the states of the points already in the set; otherwise their two states
            // stay.
            EXPECT_EQ(first.get_pivot(i).get_states().size(), c.changes ? 0u : 2u) << c.answer;
        }
        for (std::size_t i = 0; i < second.get_pivot_count(); ++i)
            EXPECT_EQ(controller->get_members().contains(second.get_pivot(i)), c.changes) << c.answer;
    }
}

TEST_F(animationcontroller_test, SetSelectionTakesOnlyLivingPoints) {
    zvt_keystone2element& kept = add_keystone();
    std::vector<zvt_keystone2pivot*> points;
    kept.get_pivots(points);
    add_keystone().get_pivots(points);
    zvt_keystone2pivot::set_selection(points);
    // Destroys the second element after its points were selected, so the selection lists points
    // that no longer exist.
    elements.pop_back();
    release(controller->get_selection_button());
    // Only the points of the element that still exists go into the set.
    EXPECT_EQ(controller->get_members().get_members().size(), kept.get_pivot_count());
}

TEST_F(animationcontroller_test, State2OnMembersWithoutStatesGivesTwoEqualStates) {
    zvt_keystone2element& element = add_keystone();
    select(element);
    release(controller->get_selection_button());
    // State 2 on points without states records two equal states at where the points stand.
    release(controller->get_state2_button());
    for (std::size_t i = 0; i < element.get_pivot_count(); ++i) {
        const auto& states = element.get_pivot(i).get_states();
        ASSERT_EQ(states.size(), 2u);
        EXPECT_EQ(states[0].transX, states[1].transX);
        EXPECT_EQ(states[0].transY, states[1].transY);
        EXPECT_EQ(states[1].transX, double(element.get_pivot(i).transX));
    }
}

TEST_F(animationcontroller_test, ShowMakesTheMembersTheDragSelection) {
    zvt_keystone2element& element = add_keystone();
    zvt_keystone2element& other = add_keystone();
    select(element);
    release(controller->get_selection_button());
    select(other);
    // Show makes the set's members the drag selection, replacing the other element's selected
    // points, while the point selection itself is kept.
    release(controller->get_show_button());
    for (std::size_t i = 0; i < element.get_pivot_count(); ++i) {
        EXPECT_TRUE(zvt_pivot::is_in_drag_selection(&element.get_pivot(i)));
        EXPECT_FALSE(zvt_pivot::is_in_drag_selection(&other.get_pivot(i)));
        EXPECT_TRUE(zvt_keystone2pivot::is_selected(&other.get_pivot(i))) << "the point selection stays";
    }
}

// An input mapping starts a value animation on the controller; its tick
// applies it before it evaluates, so the key moves the points in the same
// paint.
TEST_F(animationcontroller_test, AKeyMappedInTheKeyboardDeviceMovesThePoints) {
    // Maps key 'A' on keyboard config 0 to the controller's address.
    store->set_element("/keyboardmappings/config0/", zvt_mapset(zvt_mapline(0, 'A', "/zvt/animator")));
    zvt_iokeyboard keyboard;
    zvt_keystone2element& element = add_keystone();
    animate(element);
    controller->tick();
    expect_near(positions(element), state1, "before the key");
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'A';
    keyboard.on_key(key, true);
    // Hands the queued key input to its targets, which starts a value animation on the controller.
    drain_all_io_devices();
    // The tick applies the animation before it evaluates, so the points move in this tick to the
    // curve's value at 1.
    controller->tick();
    EXPECT_FLOAT_EQ(controller->get_slider().get_value(), 1.0f);
    expect_near(positions(element), expected_at(controller->get_curve().evaluate(1.0f)), "the key pressed");
}

TEST_F(animationcontroller_test, TheSetRoundTripsThroughItsElementByLoadedIds) {
    zvt_keystone2element& element = add_keystone();
    // A named point is saved by its name, not a number, which the loader cannot resolve.
    element.get_pivot(3).set_name("named point");
    animate(element);
    controller->get_title().set_text("sunrise");
    controller->get_file_name().set_text("/shows/sunrise.zvtkeystone2");
    controller->get_curve().clear_pivots();
    controller->get_curve().set_points({{0.0, 0.0}, {0.5, 0.2}, {1.0, 1.0}});

    TiXmlElement file("Keystone2");
    element.save_xml(&file);
    controller->save_xml(&file);
    const TiXmlElement* saved = file.FirstChildElement("AnimationController");
    ASSERT_NE(saved, nullptr);
    EXPECT_STREQ(saved->Attribute("animationtitle"), "sunrise");
    EXPECT_STREQ(saved->Attribute("filename"), "/shows/sunrise.zvtkeystone2");
    ASSERT_NE(saved->FirstChildElement("SplineCurve"), nullptr);
    std::vector<std::string> ids;
    for (const TiXmlElement* r = saved->FirstChildElement("AnimateableRef"); r; r = r->NextSiblingElement())
        ids.push_back(r->Attribute("id"));
    // Four references: three numbers and the one name.
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "named point"), 1);

    // As the keystone2 file reader loads: the elements first, then the
    // controller, in one load context.
    constexpr int context = 77;
    zvt_keystone2element& loaded = add_for_loading();
    // The element is loaded first with the same context, so the numbers in the references resolve
    // to its new points.
    loaded.load_xml(file.FirstChildElement("Keystone2Element"), context);
    zvt_animationcontroller again;
    again.load_xml(&file, context);
    EXPECT_EQ(again.get_title().get_text(), "sunrise");
    EXPECT_EQ(again.get_file_name().get_text(), "/shows/sunrise.zvtkeystone2");
    EXPECT_EQ(again.get_curve().get_pivot_count(), 3u);
    EXPECT_FLOAT_EQ(again.get_curve().evaluate(0.3f), controller->get_curve().evaluate(0.3f));
    // The name does not resolve to a loaded widget, so only three of the four points join the set.
    EXPECT_EQ(again.get_members().get_members().size(), 3u) << "the named point is skipped";
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(again.get_members().contains(loaded.get_pivot(i))) << i;
    // The points' states come from the element's own XML, not from the controller.
    EXPECT_EQ(loaded.get_pivot(0).get_states().size(), 2u) << "the points bring their states";

    again.load_xml(&file, context);
    // Loading into a controller that has members clears those members' states before it takes the
    // set again.
    EXPECT_EQ(loaded.get_pivot(0).get_states().size(), 0u) << "a load clears the members' states";
    EXPECT_EQ(again.get_members().get_members().size(), 3u);

    TiXmlElement without("Keystone2");
    again.load_xml(&without, context);
    // A file without an AnimationController element leaves the title and set as they were.
    EXPECT_EQ(again.get_title().get_text(), "sunrise") << "no element: nothing changes";
}

// A show left at "State 2" and read again, as the next start reads it: the
// points stand where the document put them until the position changes,
// whether the document keeps the slider's position or, written before it
// did, leaves the slider where it stands.
TEST_F(animationcontroller_test, ALoadedSetStaysWhereTheDocumentPutItUntilThePositionChanges) {
    zvt_keystone2element& element = add_keystone();
    animate(element);
    controller->set_value(1.0f);
    controller->tick();
    expect_near(positions(element), state2, "left at State 2");
    TiXmlElement file("Keystone2");
    element.save_xml(&file);
    controller->save_xml(&file);
    TiXmlElement* saved = file.FirstChildElement("AnimationController");
    ASSERT_NE(saved, nullptr);
    // The slider's position is saved as an attribute; here it is 1.
    EXPECT_STREQ(saved->Attribute("position"), "1");
    TiXmlElement older = file;
    // A copy without the position, standing for a document that never kept it.
    older.FirstChildElement("AnimationController")->RemoveAttribute("position");

    struct load_case {
        const TiXmlElement* document;
        float slider;
        const char* what;
    };
    int context = 40;
    for (const load_case& c : {load_case{&file, 1.0f, "the position kept"},
                               load_case{&older, 0.0f, "a document without a position"}}) {
        // A new context on each pass, so the numbers loaded in one pass do not resolve in the
        // next.
        ++context;
        zvt_keystone2element& loaded = add_for_loading();
        loaded.load_xml(c.document->FirstChildElement("Keystone2Element"), context);
        zvt_animationcontroller started;
        started.load_xml(c.document, context);
        ASSERT_EQ(started.get_members().get_members().size(), loaded.get_pivot_count()) << c.what;
        started.tick();
        // The first tick after a load leaves the points at State 2, where the document put them,
        // whether or not the slider is at 1.
        expect_near(positions(loaded), state2, c.what);
        EXPECT_FLOAT_EQ(started.get_slider().get_value(), c.slider) << c.what;
        // Only a change of value moves the points, here to the curve's value at 0.5.
        started.set_value(0.5f);
        started.tick();
        expect_near(positions(loaded), expected_at(started.get_curve().evaluate(0.5f)),
                    std::string(c.what) + ", then moved to 0.5");
        // Removes the loaded element before the next pass adds another.
        elements.pop_back();
    }
}

TEST_F(animationcontroller_test, ReferencesThatNameNoAnimateableWidgetAreSkipped) {
    zvt_slider slider;
    constexpr int context = 5;
    TiXmlElement state("Slider");
    slider.save_xml(&state);
    const char* slider_id =
        state.FirstChildElement("Slider")->FirstChildElement("InnerWidget")->Attribute("id");
    slider.load_xml(state.FirstChildElement("Slider"), context);
    // Saving and loading the slider under context 5 makes its id resolve to a widget that is not
    // animateable.
    ASSERT_EQ(global_widgetreg->find_loaded(std::atoi(slider_id), context).get(), &slider);

    TiXmlDocument document;
    // The references give a non-number, an empty id, no id, a number too large for an int and the
    // slider's id; none names an animateable widget.
    document.Parse((std::string("<Keystone2><AnimationController animationtitle=\"t\">") +
                    "<AnimateableRef id=\"abc\"/><AnimateableRef id=\"\"/><AnimateableRef/>"
                    "<AnimateableRef id=\"99999999999\"/><AnimateableRef id=\"" +
                    slider_id + "\"/></AnimationController></Keystone2>")
                       .c_str());
    controller->load_xml(document.RootElement(), context);
    // Every reference is skipped, and the title is still read from the element.
    EXPECT_TRUE(controller->get_members().get_members().empty());
    EXPECT_EQ(controller->get_title().get_text(), "t");
    // The missing filename attribute leaves an empty caption.
    EXPECT_EQ(controller->get_file_name().get_text(), "") << "an absent attribute gives an empty caption";
}

// The points outlive the controller: they must not reach it afterwards.
TEST_F(animationcontroller_test, AControllerDestroyedBeforeItsPointsUnlinksThem) {
    zvt_keystone2element& element = add_keystone();
    animate(element);
    // Destroying the controller first clears every member's link to the set.
    controller.reset();
    for (std::size_t i = 0; i < element.get_pivot_count(); ++i)
        EXPECT_EQ(element.get_pivot(i).get_set(), nullptr);
    // The elements are destroyed after the controller, the order this test is about.
    elements.clear();
}

TEST_F(animationcontroller_test, DrawnOpenOrClosed) {
    controller->draw();
    // Closed, the controller's box reaches 1.2 and the curve's 1.0.
    EXPECT_FLOAT_EQ(controller->get_bbox().y2, 1.2f);
    EXPECT_FLOAT_EQ(controller->get_curve().get_bbox().y2, 1.0f);
    controller->get_open_choice().set_value(1.0f);
    controller->draw();
    // Opening it with the open choice raises both boxes to 6.0.
    EXPECT_FLOAT_EQ(controller->get_bbox().y2, 6.0f);
    EXPECT_FLOAT_EQ(controller->get_curve().get_bbox().y2, 6.0f);
    // Drawing either way must leave no GL error.
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
