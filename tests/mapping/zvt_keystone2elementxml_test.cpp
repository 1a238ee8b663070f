// A keystone2 element's "Keystone2Element": saved and loaded into a fresh
// element as the keystone2 file reader makes it, damaged documents, and the
// element's delete button answered by a script.
#include "mapping/zvt_splinecontrol.h"

#include "core/zvt_questions.h"

#include "zvt_keystone2test.h"
#include "zvt_scriptedanswerer.h"
#include "zvt_testservices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using keystone2elementxml_test = zvt_keystone2test;

// Builds an element document: the attributes, a handle at (0.25, 0.75), then `points` points at
// (0.1, 0.2) with texture coordinates (0.5, 0.5), then `rest`. Four points fill a lattice of 2 a
// side.
std::string element_text(const std::string& attributes, int points, const std::string& rest = "") {
    std::string text = "<Keystone2Element " + attributes + "><Pivot transX=\"0.25\" transY=\"0.75\"/>";
    for (int k = 0; k < points; ++k)
        text += "<Keystone2Pivot u_coord=\"0.5\" v_coord=\"0.5\"><Pivot transX=\"0.1\" transY=\"0.2\"/>"
                "</Keystone2Pivot>";
    return text + rest + "</Keystone2Element>";
}

// The element is saved, loaded into a fresh element and saved again.
TEST_F(keystone2elementxml_test, AnElementLoadsBackByteForByte) {
    zvt_keystone2element& element = add({-0.5f, -0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}, 3, 12, 4);
    element.transX = 0.3f;
    element.transY = 0.6f;
    element.fopacity = 0.5f;
    element.show_construction = false;
    element.get_pivot(4).transX = 0.125f;
    element.get_pivot(4).set_texcoord(0.4, 0.7);
    element.get_pivot(8).set_colour(0.25f, 0.5f, 0.75f, 0.5f);
    element.irotation = 30;
    element.apply_rotation();
    const std::string first = saved(element);
    zvt_keystone2element& fresh = add_for_loading();
    load(fresh, first);
    // Loading sets the rotation to 0 while keeping the already turned positions, so only irotation
    // differs between the two saves.
    EXPECT_EQ(fresh.irotation, 0);
    EXPECT_EQ(fresh.iscale, 100);
    // Positions are saved to six digits, so only nearness is checked.
    EXPECT_NEAR(fresh.get_pivot(4).transX, element.get_pivot(4).transX, 1e-6) << "six digits";
    EXPECT_EQ(fresh.transY, 0.6f);
    const std::string second = saved(fresh);
    EXPECT_EQ(second, std::regex_replace(first, std::regex("irotation=\"30\""), "irotation=\"0\""));
}

TEST_F(keystone2elementxml_test, ASoftEdgeLoadsBackWithItsCurveAndRamp) {
    zvt_keystone2element& element = add_softedge(zvt_keystone2element::softedge_falling);
    element.get_grade_curve()->get_pivot(1).transY = 0.8f;
    // The ramp is rebuilt after the curve edit, so the saved element carries the changed ramp.
    element.build_ramp();
    zvt_keystone2element& fresh = add_for_loading();
    load(fresh, saved(element));
    EXPECT_EQ(saved(fresh), saved(element));
    ASSERT_NE(fresh.get_grade_curve(), nullptr);
    EXPECT_EQ(fresh.get_ramp_alphas(), element.get_ramp_alphas());
}

// A kept keystone2 document whose soft edge's curve has a point no drawing
// takes: the point is read into the unit square the curve's points keep to
// (a value that is no finite number, or past any coordinate, is refused and
// the point stays where a new point starts, at 0), and the ramp is the one
// of the curve with the point there.
TEST_F(keystone2elementxml_test, ACurvePointIsReadIntoTheUnitSquareAndTheRampFollows) {
    zvt_keystone2element& element = add_softedge(zvt_keystone2element::softedge_falling);
    zvt_pivot& middle = element.get_grade_curve()->get_pivot(1);
    middle.transY = 0.625f;
    const std::string text = saved(element);
    // The search starts at the curve, so a matching value elsewhere in the element is not hit.
    const std::size_t curve = text.find("<SplineCurve");
    const std::size_t value = text.find("transY=\"0.625\"", curve);
    ASSERT_NE(value, std::string::npos) << text;
    const struct {
        const char* text;
        float read;
    } cases[] = {{"inf", 0.0f},  {"nan", 0.0f}, {"-inf", 0.0f}, {"1e308", 0.0f},
                 {"1e38", 0.0f}, {"5", 1.0f},   {"-3", 0.0f},   {"0.25", 0.25f}};
    for (const auto& c : cases) {
        std::string damaged = text;
        damaged.replace(value, std::strlen("transY=\"0.625\""), std::string("transY=\"") + c.text + "\"");
        zvt_keystone2element& fresh = add_for_loading();
        load(fresh, damaged);
        ASSERT_NE(fresh.get_grade_curve(), nullptr) << c.text;
        EXPECT_EQ(fresh.get_grade_curve()->get_pivot(1).transY, c.read) << c.text;
        // The original's middle point is set to the value read, so its rebuilt ramp is the
        // expected one.
        middle.transY = c.read;
        element.build_ramp();
        EXPECT_EQ(fresh.get_ramp_alphas(), element.get_ramp_alphas()) << c.text;
        // Whatever the middle point, the falling ramp still starts at 255 and ends at 0.
        EXPECT_EQ(fresh.get_ramp_alphas().front(), 255) << c.text;
        EXPECT_EQ(fresh.get_ramp_alphas().back(), 0) << c.text;
    }
}

// A type 6 element saved without a curve gets the three-point initial curve, and its ramp is 12 in
// the middle.
TEST_F(keystone2elementxml_test, ASoftEdgeWithoutCurveGetsTheInitialOneAndItsRamp) {
    make_texture([](float, float) { return zvt_rgba{255, 255, 255, 255}; });
    zvt_keystone2element& fresh = add_for_loading();
    load(fresh, element_text("inumpivots=\"2\" type=\"6\" fopacity=\"0.2\"", 4));
    ASSERT_NE(fresh.get_grade_curve(), nullptr);
    EXPECT_EQ(fresh.get_grade_curve()->get_pivot_count(), 3u);
    EXPECT_EQ(fresh.get_ramp_alphas()[128], 12);
    draw_surfaces();
    EXPECT_NE(fresh.get_ramp_texture(), 0u);
}

// Nine points are needed for 3 a side but only eight are given. The eight take the read x of 0.1,
// the ninth keeps its laid-out position and u of 1.0. With verbose set, the failure is written to
// lasterror.
TEST_F(keystone2elementxml_test, EightOfNinePointsKeepTheNinthsLayout) {
    store->set_bool("/stability/", "verbose", true);
    zvt_keystone2element& fresh = add_for_loading();
    load(fresh, element_text("inumpivots=\"3\" type=\"1\"", 8));
    ASSERT_EQ(fresh.get_pivot_count(), 9u);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_EQ(fresh.get_pivot(k).transX, 0.1f) << k;
    EXPECT_EQ(fresh.get_pivot(8).transX, 0.5f);
    EXPECT_EQ(fresh.get_pivot(8).transY, 0.5f);
    EXPECT_EQ(fresh.get_pivot(8).get_texcoord()[0], 1.0);
    EXPECT_EQ(store->get_string("/stability/", "lasterror", ""), "cannot load keystone2 element");
    EXPECT_EQ(fresh.transX, 0.25f) << "what was read before stays";
}

TEST_F(keystone2elementxml_test, MissingAndOutlandishSettings) {
    zvt_keystone2element& fresh = add_for_loading();
    // No fopacity reads as 0. A curve on a type 1 element is not kept.
    load(fresh, element_text("inumpivots=\"2\"", 4, "<SplineCurve><Pivot/></SplineCurve>"));
    EXPECT_EQ(fresh.fopacity, 0.0f) << "no fopacity";
    EXPECT_FALSE(fresh.show_construction);
    EXPECT_EQ(fresh.get_grade_curve(), nullptr) << "a curve on a surface element is ignored";
    const struct {
        const char* attributes;
        int pivots_per_side, grid, type;
    } cases[] = {{"inumpivots=\"1\" iprecision=\"0\" type=\"0\"", 2, 1, 1},
                 {"inumpivots=\"9\" iprecision=\"1000000\" type=\"8\"", 8, 50, 1},
                 {"inumpivots=\"-3\" type=\"x\"", 2, 50, 1},
                 {"inumpivots=\"1000\" type=\"3\"", 8, 50, 3},
                 {"inumpivots=\"0\" type=\"12\"", 2, 50, 3}};
    for (const auto& c : cases) {
        load(fresh, element_text(c.attributes, 64));
        EXPECT_EQ(fresh.inumpivots, c.pivots_per_side) << c.attributes;
        EXPECT_EQ(fresh.get_pivot_count(), std::size_t(c.pivots_per_side * c.pivots_per_side))
            << c.attributes;
        EXPECT_EQ(fresh.iprecision, c.grid) << c.attributes;
        EXPECT_EQ(fresh.get_element_type(), c.type) << c.attributes;
    }
    // NaN and 1e67, which no float holds, both leave fopacity at 0.
    for (const char* opacity : {"fopacity=\"nan\"", "fopacity=\"1e67\""}) {
        load(fresh, element_text(opacity, 4));
        EXPECT_EQ(fresh.fopacity, 0.0f) << opacity << ": no float holds it";
    }
}

// ---- deleting ----

TEST(keystone2elementdelete_test, YesQueuesTheRemovalNoDoesNothing) {
    zvt_gltestcontext* gl = zvt_gltestcontext::shared();
    ASSERT_NE(gl, nullptr) << zvt_gltestcontext::failure();
    ASSERT_TRUE(gl->make_current());
    zvt_testservices services("k2delete", zvt_testservices::widget_registry | zvt_testservices::editor);
    services.start();
    ASSERT_TRUE(global_editor->uses_keystone2());
    zvt_recordingkeystone2 keystone2;
    zvt_scriptedanswerer answers;
    // The previous answerer is kept so it can be restored after the test.
    zvt_questions::answerer* before = zvt_questions::set_answerer(&answers);
    {
        zvt_keystone2element element({-0.5f, -0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 1.0f, 1.0f}, 2, 10, 1);
        // The first release is answered No and the second Yes, so only the second queues the
        // element for removal.
        answers.message_answers = {wxNO, wxYES};
        const t_command released{float(zvt_keystone2element::delete_command), 0.0f, 0.0f,
                                 float(int(zvt_mousekind::release))};
        element.on_command(released);
        EXPECT_TRUE(keystone2.removed.empty());
        element.on_command(released);
        ASSERT_EQ(keystone2.removed.size(), 1u);
        EXPECT_EQ(keystone2.removed[0], &element);
        ASSERT_EQ(answers.messages.size(), 2u);
        EXPECT_EQ(answers.messages[0].message, "Delete this element?");
        EXPECT_EQ(answers.messages[0].caption, "Delete element");
        EXPECT_EQ(answers.messages[0].style & wxYES_NO, wxYES_NO);
    }
    // The element has been destroyed at the end of the block before the previous answerer is
    // restored and the services stop.
    zvt_questions::set_answerer(before);
    services.stop();
}

} // namespace
