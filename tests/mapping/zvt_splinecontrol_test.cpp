/*
 * Tests the spline control: the values its curve takes through given pivots, its default four
 * points, saving and loading the curve as an XML child, and drawing and dragging. The
 * parameterised cases pair a pivot list with expected values at chosen x. The draw fixture puts
 * the control in a probe widget that draws it translated and grey, then reads pixels to find the
 * yellow curve. Mouse events sent to a pivot reach the command target, and the test checks what it
 * records.
 */
#include "../widgets/zvt_buttonfixture.h"

#include "mapping/zvt_splinecontrol.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using t_points = std::vector<wxRealPoint>;

// Passed with set_command_target; every command the target records must carry this id.
constexpr int curve_owner_id = 7;

// Reads the pivots in order as points, so a whole curve can be compared with one EXPECT_EQ.
t_points points_of(const zvt_splinecontrol& control) {
    t_points out;
    for (std::size_t i = 0; i < control.get_pivot_count(); ++i)
        out.emplace_back(control.get_pivot(i).transX, control.get_pivot(i).transY);
    return out;
}

class zvt_splinecontrol_test : public zvt_buttongltest {};

struct t_curve_case {
    const char* name;
    t_points points;
    // Pairs of x and the expected curve value, each checked to within 1e-6.
    std::vector<std::pair<float, float>> values;
};

class zvt_splinecontrol_values : public zvt_splinecontrol_test,
                                 public testing::WithParamInterface<t_curve_case> {};

// The two-point values match a uniform Catmull-Rom segment with each end repeated and x as its
// parameter: at 0.25, 0.5*(0.25+3*0.0625-2*0.015625) = 0.203125. OnePoint is flat at its y.
// FifthPointIgnored gives the Default values, so only four pivots shape the curve. NaN and both
// infinities evaluate like x = 0.
TEST_P(zvt_splinecontrol_values, TheCurvePassesThroughItsPointsWithRepeatedEnds) {
    const t_curve_case& c = GetParam();
    zvt_splinecontrol control(c.points);
    for (const auto& [x, y] : c.values)
        EXPECT_NEAR(control.evaluate(x), y, 1e-6) << "at " << x;
}

const float nan_x = std::numeric_limits<float>::quiet_NaN();
const float infinite_x = std::numeric_limits<float>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Curves, zvt_splinecontrol_values,
    testing::Values(
        t_curve_case{"Default",
                     {{0, 0}, {0.33, 0.33}, {0.66, 0.66}, {1, 1}},
                     {{0, 0}, {0.25f, 0.2397656f}, {0.5f, 0.494375f}, {0.75f, 0.7522656f}, {1, 1}}},
        t_curve_case{"ThreePoints",
                     {{0, 0}, {0.5, 0.5}, {1, 1}},
                     {{0.1f, 0.068f}, {0.25f, 0.21875f}, {0.5f, 0.5f}, {0.9f, 0.932f}}},
        t_curve_case{"TwoPoints", {{0, 0}, {1, 1}}, {{0.25f, 0.203125f}, {0.5f, 0.5f}}},
        t_curve_case{"OnePoint", {{0.3, 0.7}}, {{0, 0.7f}, {0.5f, 0.7f}, {1, 0.7f}}},
        t_curve_case{"FifthPointIgnored",
                     {{0, 0}, {0.33, 0.33}, {0.66, 0.66}, {1, 1}, {0.5, 0.9}},
                     {{0.25f, 0.2397656f}, {0.5f, 0.494375f}, {1, 1}}},
        t_curve_case{"NonFiniteCountsAsZero",
                     {{0, 0.2}, {1, 0.8}},
                     {{nan_x, 0.2f}, {infinite_x, 0.2f}, {-infinite_x, 0.2f}, {1, 0.8f}}}),
    [](const testing::TestParamInfo<t_curve_case>& info) { return std::string(info.param.name); });

TEST_F(zvt_splinecontrol_test, TheDefaultCurveIsTheStraightOneOfFourPoints) {
    zvt_splinecontrol control;
    EXPECT_EQ(control.get_type(), WT_SPLINECONTROL);
    EXPECT_EQ(points_of(control), (t_points{{0, 0}, {0.33f, 0.33f}, {0.66f, 0.66f}, {1, 1}}));
    // The first pivot is clamped, and its box reaches 0.04 in x.
    EXPECT_TRUE(control.get_pivot(0).clamp);
    EXPECT_FLOAT_EQ(control.get_pivot(0).get_bbox().x2, 0.04f);
}

TEST_F(zvt_splinecontrol_test, TheCurveRoundTripsThroughItsElementFifthPointIncluded) {
    const t_points saved{{0, 0.1}, {0.25, 0.75}, {0.5, 0.2}, {1, 0.9}, {0.5, 0.5}};
    zvt_splinecontrol control(saved);
    TiXmlElement owner("Keystone2Element");
    control.save_xml(&owner);
    const TiXmlElement* curve = owner.FirstChildElement("SplineCurve");
    ASSERT_NE(curve, nullptr);
    // The curve element carries no attributes; all its data is in one Pivot child per point, the
    // fifth included.
    EXPECT_EQ(curve->FirstAttribute(), nullptr);
    int count = 0;
    for (const TiXmlElement* p = curve->FirstChildElement("Pivot"); p; p = p->NextSiblingElement("Pivot"))
        ++count;
    EXPECT_EQ(count, 5);
    EXPECT_STREQ(curve->FirstChildElement("Pivot")->NextSiblingElement("Pivot")->Attribute("transY"), "0.75");

    zvt_splinecontrol loaded;
    // Loading reads the SplineCurve child of the element passed, so the fifth point comes back
    // even though evaluation ignores it.
    loaded.load_xml(&owner, 0);
    const t_points expected{{0, 0.1f}, {0.25f, 0.75f}, {0.5f, 0.2f}, {1, 0.9f}, {0.5f, 0.5f}};
    EXPECT_EQ(points_of(loaded), expected);
    EXPECT_FLOAT_EQ(loaded.evaluate(0.5f), control.evaluate(0.5f));
}

TEST_F(zvt_splinecontrol_test, AnElementWithoutCurveOrWithoutPointsKeepsTheCurve) {
    const t_points kept{{0, 0.2}, {1, 0.6}};
    // No curve element, an empty one, and one with only non-Pivot children: in each case the
    // points set at construction stay.
    for (const char* document :
         {"<Keystone2Element/>", "<Keystone2Element><SplineCurve/></Keystone2Element>",
          "<Keystone2Element><SplineCurve><Other/></SplineCurve></Keystone2Element>"}) {
        zvt_splinecontrol control(kept);
        TiXmlDocument doc;
        doc.Parse(document);
        control.load_xml(doc.RootElement(), 0);
        EXPECT_EQ(points_of(control), (t_points{{0, 0.2f}, {1, 0.6f}})) << document;
        EXPECT_FLOAT_EQ(control.evaluate(0), 0.2f) << document;
    }
}

// The control drawn as an owner draws it: box at the origin, translated to
// (4, 4), 8 units square, in dark grey.
class zvt_splinecontrol_draw : public zvt_splinecontrol_test {
protected:
    void SetUp() override {
        zvt_splinecontrol_test::SetUp();
        // A fatal failure in the base setup leaves nothing to draw into, so the rest is skipped.
        if (HasFatalFailure())
            return;
        // With an 8-unit box, the curve's unit square spans 6.4 units inside a 0.8 margin, as at_x
        // assumes: x = 0.5 lands at 4 + 0.8 + 3.2 = 8.
        control.set_rect(0, 0, 8, 8);
        control.set_command_target(zvt_wptr<zvt_widget>(&target), curve_owner_id);
        owner.place(16, 16, 16.5f, 16.5f);
        owner.on_draw = [this] {
            glPushMatrix();
            glTranslatef(4, 4, 0.1f);
            glColor3f(0.2f, 0.2f, 0.2f);
            control.draw_curve(true);
            glPopMatrix();
        };
        register_toplevel(owner);
    }

    // Units of the canvas at a point of curve space.
    static double at_x(double x) { return 4 + 0.8 + 6.4 * x; }

    // How yellow the most yellow pixel within 3 pixels above or below the
    // point is: 0 on the grey box, 204 on an opaque line.
    static int yellow_near(double x, double y) {
        int best = 0;
        for (int dy = -3; dy <= 3; ++dy) {
            // Both coordinates go through at_x, because the box is square and curve y maps the
            // same way as x.
            const zvt_rgba p = read_pixel(px(at_x(x)), px(at_x(y)) + dy);
            // min(r, g) - b is 0 on grey and positive only where red and green exceed blue.
            best = std::max(best, std::min<int>(p.r, p.g) - p.b);
        }
        return best;
    }

    zvt_widgetprobe owner;
    zvt_splinecontrol control;
};

TEST_F(zvt_splinecontrol_draw, TheCurveIsDrawnInsideTheMarginAndFollowsADraggedPoint) {
    paint();
    EXPECT_GT(yellow_near(0.5, control.evaluate(0.5f)), 100);
    // At 0.8 above x = 0.5 the box is plain grey, so a line drawn anywhere else would fail here.
    EXPECT_EQ(yellow_near(0.5, 0.8), 0);

    zvt_pivot& point = control.get_pivot(1);
    const int x = client_x(point, 0.5);
    const int y = client_y(point, 0.5);
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::press, x, y);
    // Dragging 40 pixels up raises transY by 40 over the pixels that 6.4 units cover, as checked
    // below.
    dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, x, y - 40);
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::release, x, y - 40);
    EXPECT_NEAR(point.transY, 0.33 + 40 / (6.4 * zvt_test_pixels_per_unit), 0.02);
    EXPECT_GT(control.evaluate(0.33f), 0.6f);
    // The other points pass on what the registry tells them too.
    std::vector<float> kinds;
    for (const t_command& c : target.commands) {
        EXPECT_EQ(int(c.command_id), curve_owner_id);
        // Notices the other pivots relay are skipped; the dragged pivot's press, drag and release
        // leave kinds 0, -1 and 1.
        if (c.mouse_kind() != zvt_mousekind::press_elsewhere && c.mouse_kind() != zvt_mousekind::other_in_use)
            kinds.push_back(c.kind);
    }
    EXPECT_EQ(kinds, (std::vector<float>{0, -1, 1}));

    paint();
    // The line drawn before the drag passed near 0.33 at x = 0.33; it must now follow the raised
    // point.
    EXPECT_GT(yellow_near(0.33, control.evaluate(0.33f)), 100) << "the release recompiled the line";
    EXPECT_EQ(yellow_near(0.33, 0.33), 0);
}

TEST_F(zvt_splinecontrol_draw, TheEndPointsReturnToTheEdgesAtTheNextDraw) {
    paint();
    zvt_pivot& first = control.get_pivot(0);
    const int x = client_x(first, 0.5);
    const int y = client_y(first, 0.5);
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::press, x, y);
    dispatch_mouse(zvt_mousebutton::none, zvt_mousekind::drag, x + 30, y);
    // During the drag the end pivot moves freely; only the release and the next paint put it back.
    EXPECT_GT(first.transX, 0.2f);
    dispatch_mouse(zvt_mousebutton::left, zvt_mousekind::release, x + 30, y);
    paint();
    EXPECT_FLOAT_EQ(first.transX, 0.0f);
    EXPECT_FLOAT_EQ(control.get_pivot(3).transX, 1.0f);
}

} // namespace
