// Stored states of keystone2 control points: recording, putting a point
// between neighbouring states, the "Animateable" element, and the set an
// animation keeps its points in.
#include "mapping/zvt_animateableset.h"
#include "mapping/zvt_keystone2pivot.h"

#include "zvt_registryscope.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// A snapshot of what a point shows: its position and its RGBA colour.
struct t_seen {
    float x, y;
    std::array<float, 4> colour;
};

t_seen seen(const zvt_keystone2pivot& p) {
    return {p.transX, p.transY, p.get_colour()};
}

// Compares every field with EXPECT_FLOAT_EQ and tags each failure with why and the colour
// component.
void expect_seen(const zvt_keystone2pivot& p, const t_seen& want, const char* why) {
    EXPECT_FLOAT_EQ(p.transX, want.x) << why;
    EXPECT_FLOAT_EQ(p.transY, want.y) << why;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(p.get_colour()[i], want.colour[i]) << why << " component " << i;
}

// A stored state's colour as an array, so whole colours can be compared at once.
std::array<float, 4> colour_of(const keystone_pivot_animateable& state) {
    return {state.r, state.g, state.b, state.a};
}

class animateable_test : public testing::Test {
protected:
    // A point with a white state at (0, 0) and a black one at (1, 1).
    void record_white_and_black() {
        // States are stored by index, so state 0 is white at the origin and state 1 black at (1,
        // 1); the last put leaves the point grey so any change by set_position shows.
        put(0, 0, 1, 1, 1);
        pivot->record_state(0);
        put(1, 1, 0, 0, 0);
        pivot->record_state(1);
        put(0.6f, 0.7f, 0.5f, 0.5f, 0.5f);
    }
    void put(float x, float y, float r, float g, float b) {
        pivot->transX = x;
        pivot->transY = y;
        pivot->set_colour(r, g, b, 1.0f);
    }
    std::string saved() const {
        TiXmlElement parent("parent");
        pivot->save_xml(&parent);
        TiXmlPrinter printer;
        parent.Accept(&printer);
        return printer.CStr();
    }

    zvt_registryscope registry;
    std::unique_ptr<zvt_keystone2pivot> pivot = std::make_unique<zvt_keystone2pivot>();
};

TEST_F(animateable_test, AQuarterOfTheWayFromWhiteAtTheOriginToBlackAtOneOne) {
    record_white_and_black();
    // At 0.25 between states 0 and 1: x = 0 + (1 - 0) * 0.25 = 0.25, each colour channel 1 + (0 -
    // 1) * 0.25 = 0.75, alpha 1 in both.
    pivot->set_position(0.25f);
    expect_seen(*pivot, {0.25f, 0.25f, {0.75f, 0.75f, 0.75f, 1.0f}}, "0.25");
}

TEST_F(animateable_test, AtOrPastTheLastStateThePointTakesTheLastStateExactly) {
    record_white_and_black();
    for (float position : {1.0f, 1.5f, 7.0f, std::numeric_limits<float>::infinity()}) {
        // Puts the point back to grey on each pass so one position's result cannot hide the next
        // one's.
        put(0.6f, 0.7f, 0.5f, 0.5f, 0.5f);
        pivot->set_position(position);
        expect_seen(*pivot, {1.0f, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, std::to_string(position).c_str());
    }
    // Position 0 gives the first state exactly.
    pivot->set_position(0.0f);
    expect_seen(*pivot, {0.0f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}}, "0");
}

TEST_F(animateable_test, BelowZeroNotANumberOrWithoutStatesNothingChanges) {
    put(0.6f, 0.7f, 0.5f, 0.5f, 0.5f);
    const t_seen before = seen(*pivot);
    // With no states, set_position leaves the point where it is.
    pivot->set_position(0.5f);
    expect_seen(*pivot, before, "no states");
    record_white_and_black();
    // Negative, minus infinity and NaN leave the point at its grey values even with states
    // recorded.
    for (float position : {-0.25f, -std::numeric_limits<float>::infinity(), std::nanf("")}) {
        pivot->set_position(position);
        expect_seen(*pivot, before, std::to_string(position).c_str());
    }
}

TEST_F(animateable_test, OneStateServesEveryPositionFromZeroOn) {
    put(0.2f, 0.3f, 0.1f, 0.2f, 0.3f);
    // A single state is taken for every position from 0 up, including those past its index.
    pivot->record_state(0);
    const t_seen state = seen(*pivot);
    for (float position : {0.0f, 0.5f, 3.0f}) {
        put(0.6f, 0.7f, 0.5f, 0.5f, 0.5f);
        pivot->set_position(position);
        expect_seen(*pivot, state, std::to_string(position).c_str());
    }
}

TEST_F(animateable_test, RecordingStateOneOnNoneGivesTwoEqualStatesAndStateZeroReplacesOnlyTheFirst) {
    put(0.2f, 0.3f, 0.1f, 0.2f, 0.3f);
    // Recording at index 1 with no states fills index 0 with the same values, giving two states.
    pivot->record_state(1);
    ASSERT_EQ(pivot->get_states().size(), 2u);
    EXPECT_FLOAT_EQ(float(pivot->get_states()[0].transX), 0.2f);
    EXPECT_FLOAT_EQ(float(pivot->get_states()[1].transX), 0.2f);
    put(0.9f, 0.3f, 0.1f, 0.2f, 0.3f);
    // Recording at an existing index replaces that state and leaves the others.
    pivot->record_state(0);
    ASSERT_EQ(pivot->get_states().size(), 2u);
    EXPECT_FLOAT_EQ(float(pivot->get_states()[0].transX), 0.9f);
    EXPECT_FLOAT_EQ(float(pivot->get_states()[1].transX), 0.2f);
    pivot->clear_states();
    EXPECT_TRUE(pivot->get_states().empty());
}

TEST_F(animateable_test, StatesRoundTripAndLoadingAgainAppends) {
    record_white_and_black();
    const std::string text = saved();
    // The states are written inside an Animateable element.
    EXPECT_NE(text.find("<Animateable>"), std::string::npos) << text;
    TiXmlDocument document;
    document.Parse(text.c_str());
    const TiXmlElement* element = document.RootElement()->FirstChildElement("Keystone2Pivot");
    ASSERT_NE(element, nullptr);

    zvt_keystone2pivot loaded;
    loaded.load_xml(element, 0);
    ASSERT_EQ(loaded.get_states().size(), 2u);
    // Loading does not clear existing states: each load appends, two then four.
    loaded.load_xml(element, 0);
    ASSERT_EQ(loaded.get_states().size(), 4u);
    // 3 is the last index of four states, so the point takes the last one, which is black at (1,
    // 1).
    loaded.set_position(3.0f);
    expect_seen(loaded, {1.0f, 1.0f, {0.0f, 0.0f, 0.0f, 1.0f}}, "last of four");
}

// A state without "color" is opaque black; a position that is missing or
// not a finite number is the state before it's, 0 for the first; every
// element after the first "AnimateableState" is a state, whatever its name.
TEST_F(animateable_test, StatesReadFromHandWrittenElements) {
    TiXmlDocument document;
    document.Parse(
        "<Keystone2Pivot><Animateable>"
        "<AnimateableState transX=\"0.5\" transY=\"nan\"/>"
        "<Other transX=\"inf\" transY=\"0.25\"><color r=\"1\" g=\"nan\" b=\"0.5\" a=\"0.5\"/></Other>"
        "</Animateable></Keystone2Pivot>");
    // The root is the Keystone2Pivot element itself; 0 is the load context.
    pivot->load_xml(document.RootElement(), 0);
    const auto& states = pivot->get_states();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0].transX, 0.5);
    // transY "nan" on the first state falls back to 0.
    EXPECT_EQ(states[0].transY, 0.0);
    // No color child gives opaque black.
    EXPECT_EQ(colour_of(states[0]), (std::array<float, 4>{0, 0, 0, 1}));
    // transX "inf" falls back to the state before, 0.5; the NaN green is read as 0.
    EXPECT_EQ(states[1].transX, 0.5);
    EXPECT_EQ(states[1].transY, 0.25);
    EXPECT_EQ(colour_of(states[1]), (std::array<float, 4>{1, 0, 0.5f, 0.5f}));
}

TEST_F(animateable_test, TenThousandStatesSaveAndLoadBack) {
    for (unsigned i = 0; i < 10000; ++i) {
        put(float(i) / 10000.0f, 0.5f, 1, 1, 1);
        // State i is recorded at transX i / 10000.
        pivot->record_state(i);
    }
    const std::string text = saved();
    TiXmlDocument document;
    document.Parse(text.c_str());
    zvt_keystone2pivot loaded;
    loaded.load_xml(document.RootElement()->FirstChildElement("Keystone2Pivot"), 0);
    ASSERT_EQ(loaded.get_states().size(), 10000u);
    // 5000.5 lies halfway between state 5000 at 0.5 and state 5001 at 0.5001, so transX is
    // 0.50005.
    loaded.set_position(5000.5f);
    EXPECT_NEAR(loaded.transX, 0.50005f, 1e-5f);
}

TEST_F(animateable_test, ADestroyedPointLeavesItsSetAndADestroyedSetUnlinksItsPoints) {
    zvt_animateableset set;
    set.add(*pivot);
    // Adding links both ways: the set lists the point and the point knows its set.
    EXPECT_EQ(pivot->get_set(), &set);
    EXPECT_TRUE(set.contains(*pivot));
    // Destroying the point removes it from its set.
    pivot.reset();
    EXPECT_TRUE(set.get_members().empty());

    auto kept = std::make_unique<zvt_keystone2pivot>();
    {
        zvt_animateableset first;
        first.add(*kept);
        // Adding to a second set moves the point out of the first one.
        set.add(*kept);
        EXPECT_TRUE(first.get_members().empty());
        EXPECT_EQ(kept->get_set(), &set);
        auto short_lived = std::make_unique<zvt_animateableset>();
        short_lived->add(*kept);
        // Destroying the set that holds kept clears kept's set, and kept is in no other set, since
        // adding it to short_lived took it out of set.
        short_lived.reset();
        EXPECT_EQ(kept->get_set(), nullptr);
        EXPECT_TRUE(set.get_members().empty());
    }
    kept.reset();
}

} // namespace
