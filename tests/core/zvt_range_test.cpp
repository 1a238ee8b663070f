#include "core/zvt_range.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

#include <cmath>
#include <limits>

TEST(zvt_range, clamp_keeps_values_inside_the_bounds) {
    struct clamp_case {
        float value;
        float expected;
    };
    for (clamp_case c : {clamp_case{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}, {1.0f, 1.0f}, {0.0f, 0.0f}})
        EXPECT_EQ(CLAMP(c.value, 0, 1), c.expected) << c.value;

    EXPECT_EQ(CLAMP(0.5f, 0.25, 0.75f), 0.5f);
    EXPECT_EQ(CLAMP(7L, 1, 5L), 5L);
    EXPECT_EQ(CLAMP(5u, 1u, 3ul), 3u);
}

TEST(zvt_range, clamp_tests_the_upper_bound_first) {
    // Crossed bounds: above hi gives hi, everything else lo.
    EXPECT_EQ(CLAMP(10, 5, 3), 3);
    EXPECT_EQ(CLAMP(4, 5, 3), 3);
    EXPECT_EQ(CLAMP(3, 5, 3), 5);
    EXPECT_EQ(CLAMP(1, 5, 3), 5);

    float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(CLAMP(nan, 0, 1)));
}

TEST(zvt_range, clamp_compares_before_converting_the_bound) {
    unsigned char byte = 200;
    EXPECT_EQ(CLAMP(byte, 0, 100), 100);
    // 300 as an unsigned char would be 44, which lies inside the bounds.
    EXPECT_EQ(CLAMP(byte, 0, 300), 200);
}

TEST(zvt_range, min_and_max_return_the_second_argument_on_a_tie) {
    int a = 3;
    int b = 3;
    EXPECT_EQ(&MIN(a, b), &b);
    EXPECT_EQ(&MAX(a, b), &b);

    double low = -1.0;
    double high = 2.0;
    EXPECT_EQ(&MIN(low, high), &low);
    EXPECT_EQ(&MIN(high, low), &low);
    EXPECT_EQ(&MAX(low, high), &high);
    EXPECT_EQ(&MAX(high, low), &high);

    wxDateTime earlier(1, wxDateTime::Jan, 2020);
    wxDateTime later(2, wxDateTime::Jan, 2020);
    wxDateTime same_moment(earlier);
    EXPECT_EQ(&MAX(earlier, later), &later);
    EXPECT_EQ(&MAX(later, earlier), &later);
    EXPECT_EQ(&MAX(earlier, same_moment), &same_moment);
}
