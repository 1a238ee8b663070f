// The output correction's model and what it draws into the output window:
// the standard layout for every count, the counts' bounds, and the
// corrected output read back from a real context.
#include "mapping/zvt_outputcorrection.h"

#include "zvt_correctiontest.h"
#include "zvt_scriptedanswerer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using correctionoutput_test = zvt_correctiontest;

// Ignores both coordinates, so any sampled point of the picture is opaque white.
zvt_rgba white(float, float) {
    return {255, 255, 255, 255};
}

// Red left, green right at the bottom; blue left, white right at the top.
zvt_rgba quadrants(float u, float v) {
    if (v < 0.5f)
        return u < 0.5f ? zvt_rgba{255, 0, 0, 255} : zvt_rgba{0, 255, 0, 255};
    return u < 0.5f ? zvt_rgba{0, 0, 255, 255} : zvt_rgba{255, 255, 255, 255};
}

// Red rises from 0 to 255 across the picture.
zvt_rgba ramp(float u, float) {
    // The red channel is the rounded u times 255. For example, u = 0.5 gives lround(127.5) = 128.
    return {static_cast<unsigned char>(std::lround(u * 255.0f)), 0, 0, 255};
}

TEST_F(correctionoutput_test, TheStandardRecordShowsThePictureUnchanged) {
    make_texture(white);
    draw_output();
    for (float x : {0.01f, 0.25f, 0.5f, 0.75f, 0.99f})
        for (float y : {0.01f, 0.5f, 0.99f})
            EXPECT_EQ(at(x, y), (zvt_rgba{255, 255, 255, 255})) << x << " " << y;
}

// The quadrant colours show the picture is neither flipped nor shifted. Only 320/512 by 240/256 of
// the texture is sampled, so the far corner stays white instead of magenta.
TEST_F(correctionoutput_test, OnlyThePicturesShareOfTheTextureIsShown) {
    make_texture(quadrants);
    draw_output();
    EXPECT_EQ(at(0.25f, 0.25f), (zvt_rgba{255, 0, 0, 255}));
    EXPECT_EQ(at(0.75f, 0.25f), (zvt_rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(0.25f, 0.75f), (zvt_rgba{0, 0, 255, 255}));
    EXPECT_EQ(at(0.75f, 0.75f), (zvt_rgba{255, 255, 255, 255}));
    EXPECT_EQ(at(0.99f, 0.99f), (zvt_rgba{255, 255, 255, 255})) << "no magenta past the picture";
}

TEST_F(correctionoutput_test, ASoftEdgeDarkensItsBandHiddenOrNot) {
    make_texture(white);
    press(zvt_outputcorrection::more_soft_vertical);
    const zvt_outputcorrection::t_correction& c = correction->get_current();
    // With one vertical edge and precision 2, e is min(0.2, 1/1) = 0.2 and the centre is 0.5. Its
    // four lines sit at 0.4 + l times 0.0667. The along rows run from -0.05 (n = 0) to 1.05 (n =
    // 1, indices 4 to 7).
    ASSERT_EQ(c.softpivots.size(), 1u);
    const float across[4] = {0.4f, 0.4667f, 0.5333f, 0.6f};
    for (int l = 0; l < 4; ++l) {
        EXPECT_NEAR(c.softpivots[0][std::size_t(l)]->transX, across[l], 1e-4);
        EXPECT_NEAR(c.softpivots[0][std::size_t(l)]->transY, -0.05, 1e-6);
        EXPECT_NEAR(c.softpivots[0][std::size_t(4 + l)]->transY, 1.05, 1e-6);
    }
    // Setting the hide value to 0 or 1 must not change the result: the band darkens either way.
    for (bool hide : {false, true}) {
        c.softverthide[0]->set_value(hide ? 1.0f : 0.0f);
        draw_output();
        // The ramp's alpha is 0.9688 in the middle of the band.
        EXPECT_NEAR(at(0.5f, 0.5f).r, 8, 2) << hide;
        EXPECT_EQ(at(0.25f, 0.5f).r, 255) << hide;
        EXPECT_EQ(at(0.75f, 0.5f).r, 255) << hide;
    }
}

// Each window shows its half widened by 0.05 into the other: [0, 0.55] and
// [0.45, 1] of the picture.
TEST_F(correctionoutput_test, TwoWindowsWithAVerticalSoftEdgeShareAnOverlap) {
    // The ramp makes each screen x read back as the picture u it shows.
    make_texture(ramp);
    press(zvt_outputcorrection::more_windows);
    draw_output();
    EXPECT_NEAR(at(0.25f, 0.5f).r, 0.25 * 255, 3) << "without soft edges the halves meet";
    EXPECT_NEAR(at(0.75f, 0.5f).r, 0.75 * 255, 3);
    press(zvt_outputcorrection::more_soft_vertical);
    draw_output();
    // The left window maps screen x in [0, 0.5] to u = 2x times 0.55. For example, x = 0.25 gives
    // u = 0.275, so red is about 70.
    for (float x : {0.1f, 0.25f, 0.35f})
        EXPECT_NEAR(at(x, 0.5f).r, 255 * (2 * x * 0.55), 3) << x;
    // The right window maps u = 0.45 + (2x - 1) times 0.55. For example, x = 0.75 gives u = 0.725,
    // so red is about 185.
    for (float x : {0.65f, 0.75f, 0.9f})
        EXPECT_NEAR(at(x, 0.5f).r, 255 * (0.45 + (2 * x - 1) * 0.55), 3) << x;
}

// The tests use p as the precision, n as the window count, and v and h as the vertical and
// horizontal soft edge counts.
struct layout_case {
    int p, n, v, h;
};

TEST_F(correctionoutput_test, TheStandardLayoutPlacesEveryPivotAndBox) {
    for (const layout_case& k : {layout_case{2, 1, 0, 0}, layout_case{3, 2, 1, 0}, layout_case{8, 2, 6, 6},
                                 layout_case{4, 1, 2, 3}, layout_case{5, 2, 0, 1}}) {
        // Each case starts from a fresh correction at precision 2, one window and no soft edges,
        // so every loop presses only the difference to its target.
        correction = std::make_unique<zvt_outputcorrection>();
        for (int i = 2; i < k.p; ++i)
            press(zvt_outputcorrection::more_pivots);
        for (int i = 1; i < k.n; ++i)
            press(zvt_outputcorrection::more_windows);
        for (int i = 0; i < k.v; ++i)
            press(zvt_outputcorrection::more_soft_vertical);
        for (int i = 0; i < k.h; ++i)
            press(zvt_outputcorrection::more_soft_horizontal);
        const zvt_outputcorrection::t_correction& c = correction->get_current();
        const std::string label = std::to_string(k.p) + " " + std::to_string(k.n) + " " +
                                  std::to_string(k.v) + " " + std::to_string(k.h);
        ASSERT_EQ(c.precision, k.p) << label;
        ASSERT_EQ(c.winpivots.size(), std::size_t(k.n)) << label;
        ASSERT_EQ(c.softpivots.size(), std::size_t(k.v + k.h)) << label;
        EXPECT_EQ(c.winhide.size(), std::size_t(k.n)) << label;
        EXPECT_EQ(c.softverthide.size(), std::size_t(k.v)) << label;
        EXPECT_EQ(c.softhorizhide.size(), std::size_t(k.h)) << label;
        for (int i = 0; i < k.n; ++i) {
            ASSERT_EQ(c.winpivots[std::size_t(i)].size(), std::size_t(k.p * k.p)) << label;
            for (int j = 0; j < k.p; ++j)
                for (int q = 0; q < k.p; ++q) {
                    const zvt_pivot& pivot = *c.winpivots[std::size_t(i)][std::size_t(j * k.p + q)];
                    // Windows split the width evenly and the last column of one meets the first of
                    // the next. For example, with p = 3 and n = 2, window 1 runs from 2/4 = 0.5 to
                    // 4/4 = 1.
                    EXPECT_FLOAT_EQ(pivot.transX, float((k.p - 1) * i + q) / float((k.p - 1) * k.n)) << label;
                    EXPECT_FLOAT_EQ(pivot.transY, float(j) / float(k.p - 1)) << label;
                    // The box corners do not depend on where the pivot sits, so the box is held
                    // relative to the pivot.
                    EXPECT_FLOAT_EQ(pivot.get_bbox().x1, -0.015f);
                    EXPECT_FLOAT_EQ(pivot.get_bbox().y2, 0.015f);
                }
        }
        // With no soft edges, 1.0 / 0 is infinity and min gives 0.2, but the loop below does not
        // run. For the case with 6 and 6 edges, e is 1/12.
        const double e = std::min(0.2, 1.0 / (k.v + k.h));
        for (int m = 0; m < k.v + k.h; ++m) {
            ASSERT_EQ(c.softpivots[std::size_t(m)].size(), std::size_t(4 * k.p)) << label;
            const bool vertical = m < k.v;
            // Vertical edges come first in softpivots. Horizontal ones follow, indexed from m - v,
            // each centred in its equal share.
            const double centre = vertical ? (m + 0.5) / k.v : (m - k.v + 0.5) / k.h;
            for (int n = 0; n < k.p; ++n)
                for (int l = 0; l < 4; ++l) {
                    const zvt_pivot& pivot = *c.softpivots[std::size_t(m)][std::size_t(n * 4 + l)];
                    // Four lines span width e around the centre, e/3 apart. The rows along the
                    // edge run from -0.05 to 1.05 over p rows.
                    const double across = centre - e / 2 + l * e / 3;
                    const double along = n * 1.1 / (k.p - 1) - 0.05;
                    EXPECT_NEAR(pivot.transX, vertical ? across : along, 1e-5) << label << " " << m;
                    EXPECT_NEAR(pivot.transY, vertical ? along : across, 1e-5) << label << " " << m;
                }
        }
    }
}

// Presses that leave a count where it is change nothing either, so they
// keep what the operator set.
TEST_F(correctionoutput_test, CountsStayInTheirBoundsAndAPressThatKeepsTheCountChangesNothing) {
    zvt_scriptedanswerer answers;
    // Any question asked during the presses is recorded, and the last check expects none.
    const zvt_questions::scoped_answerer installed{answers};
    press(zvt_outputcorrection::more_windows);
    const zvt_outputcorrection::t_correction& c = correction->get_current();
    c.winpivots[0][0]->transX = 0.3f;
    // The window count is already at its top of 2, so this press leaves the moved pivot as the
    // operator set it.
    press(zvt_outputcorrection::more_windows);
    EXPECT_EQ(c.numwin, 2);
    EXPECT_FLOAT_EQ(c.winpivots[0][0]->transX, 0.3f) << "the count stayed, and so did the pivot";

    // These three commands must do nothing: a release, the value 4 in the last field, and an id
    // outside the count commands.
    correction->on_command(
        {float(zvt_outputcorrection::fewer_windows), 0.0f, 0.0f, float(int(zvt_mousekind::release))});
    correction->on_command({float(zvt_outputcorrection::fewer_windows), 0.0f, 0.0f, 4.0f});
    correction->on_command({8.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(c.numwin, 2) << "a release, a remote value or another id changes nothing";
    EXPECT_FLOAT_EQ(c.winpivots[0][0]->transX, 0.3f);

    // From the standard layout every count carries without a question.
    c.winpivots[0][0]->transX = 0.0f;
    // Nine presses pass every bound. Precision stops at 2 and 8, windows at 1, and each soft edge
    // count at 0 and 6.
    for (int i = 0; i < 9; ++i) {
        press(zvt_outputcorrection::fewer_pivots);
        press(zvt_outputcorrection::fewer_windows);
        press(zvt_outputcorrection::fewer_soft_vertical);
        press(zvt_outputcorrection::fewer_soft_horizontal);
    }
    EXPECT_EQ(c.precision, 2);
    EXPECT_EQ(c.numwin, 1);
    EXPECT_EQ(c.numsoftvert, 0);
    EXPECT_EQ(c.numsofthoriz, 0);
    for (int i = 0; i < 9; ++i) {
        press(zvt_outputcorrection::more_pivots);
        press(zvt_outputcorrection::more_soft_vertical);
        press(zvt_outputcorrection::more_soft_horizontal);
    }
    EXPECT_EQ(c.precision, 8);
    EXPECT_EQ(c.numsoftvert, 6);
    EXPECT_EQ(c.numsofthoriz, 6);
    EXPECT_TRUE(answers.messages.empty());
}

} // namespace
