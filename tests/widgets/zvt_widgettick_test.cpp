// muParser before any wx header: both define _T, and muParser needs its own.
#include <muParser.h>

#include "zvt_widgetprobe.h"

#include "zvt_logcapture.h"
#include "zvt_oscmessage.h"

#include "widgets/t_value_animation.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Widget under test w, with a heap-held owner that receives its commands, so that a test can
// destroy the owner. The frame clock starts each test at zero.
class zvt_widgettick_test : public testing::Test {
protected:
    void SetUp() override { zvt_set_frame_clock(0); }

    // The command ids the owner received, in order.
    std::vector<int> received() const {
        std::vector<int> ids;
        // command_id is a float (17.0f below), cast back to int for comparison.
        for (const t_command& c : owner->commands)
            ids.push_back(int(c.command_id));
        return ids;
    }

    // Callbacks receive this link, not ownership: after owner.reset() the widget still holds the
    // callback but sends nothing.
    zvt_wptr<zvt_widget> owner_link() { return zvt_wptr<zvt_widget>(owner.get()); }

    // Reported errors are counted in the settings, which must not go into the build tree.
    zvt_tempresources resources{"widgettick"};
    // Declared before owner and w, so the registry outlives both widgets when the fixture is torn
    // down.
    zvt_registryscope registry;
    std::unique_ptr<zvt_widgetprobe> owner = std::make_unique<zvt_widgetprobe>();
    zvt_widgetprobe w;
};

struct t_condition_case {
    const char* condition;
    float value;
    int clock_ms;
    bool fires;
};

// Operators spelt out, so that conditions differing only in them keep apart.
void PrintTo(const t_condition_case& c, std::ostream* os) {
    wxString condition = c.condition;
    // Two-character operators come before "<" and ">"; otherwise ">=" would become "_gt_=". For
    // example, "value>=0.5" prints as "value_ge_0.5".
    const std::pair<const char*, const char*> spelt[] = {
        {"==", "_eq_"}, {">=", "_ge_"}, {"<=", "_le_"}, {"<", "_lt_"}, {">", "_gt_"}};
    for (const auto& op : spelt)
        condition.Replace(op.first, op.second);
    *os << zvt_case_name(condition.ToStdString(), "at", c.value, c.clock_ms, "ms");
}

class zvt_widgettick_condition : public zvt_widgettick_test,
                                 public testing::WithParamInterface<t_condition_case> {};

// A fired callback sends its id with value, index and kind all zero. Here remove is false, so it
// would fire again on later ticks.
TEST_P(zvt_widgettick_condition, FiresExactlyWhenTheComparisonHolds) {
    const t_condition_case& c = GetParam();
    zvt_set_frame_clock(c.clock_ms);
    w.set_value(c.value);
    w.add_conditional_callback(c.condition, owner_link(), 17, false);
    w.tick();
    if (!c.fires) {
        EXPECT_TRUE(owner->commands.empty()) << c.condition << " at " << c.value;
        return;
    }
    ASSERT_EQ(owner->commands.size(), 1u) << c.condition << " at " << c.value;
    const t_command& sent = owner->commands[0];
    EXPECT_EQ(sent.command_id, 17.0f);
    EXPECT_EQ(sent.value, 0.0f);
    EXPECT_EQ(sent.index, 0.0f);
    EXPECT_EQ(sent.kind, 0.0f);
}

// Equality and <= accept 0.500004 but not 0.50002. The millis comparison is strict, so 5000 does
// not fire and 5001 does. For 2*value*1000 at value 0.5 the bound is 1000, met at 1000 ms. Names
// are case-sensitive, and a bare "value" or an unknown name never fires.
INSTANTIATE_TEST_SUITE_P(
    Cases, zvt_widgettick_condition,
    testing::Values(
        t_condition_case{"value>=0.5", 0.5f, 0, true}, t_condition_case{"value>=0.5", 0.4999f, 0, false},
        t_condition_case{"value>=0.5", 0.9f, 0, true}, t_condition_case{"value==0.5", 0.500004f, 0, true},
        t_condition_case{"value==0.5", 0.50002f, 0, false},
        t_condition_case{"value<=0.5", 0.500004f, 0, true},
        t_condition_case{"value<=0.5", 0.50002f, 0, false}, t_condition_case{"value<0.5", 0.5f, 0, false},
        t_condition_case{"value<0.5", 0.49f, 0, true}, t_condition_case{"value>0.5", 0.5f, 0, false},
        t_condition_case{"millis > 5000", 0.0f, 5000, false},
        t_condition_case{"millis > 5000", 0.0f, 5001, true},
        t_condition_case{"millis>=2*value*1000", 0.5f, 1000, true},
        t_condition_case{"VALUE>=0.5", 0.7f, 0, false}, // the parser knows no VALUE
        t_condition_case{"value", 1.0f, 0, false}, t_condition_case{"value>=foo", 1.0f, 0, false}),
    testing::PrintToStringParamName());

TEST_F(zvt_widgettick_test, AParserErrorIsReportedEveryFrameAndTheCallbackStays) {
    zvt_logcapture log(true);
    w.add_conditional_callback("value>=foo", owner_link(), 3, true);
    w.add_conditional_callback("value", owner_link(), 4, true);
    w.tick();
    w.tick();
    // Two ticks give exactly two log lines, the first naming the unknown "foo".
    ASSERT_EQ(log.lines().size(), 2u);
    for (const wxString& line : log.lines())
        EXPECT_TRUE(line.StartsWith("error in zvt_widget::evaluate_conditional_callback: ")) << line;
    EXPECT_NE(log.lines()[0].Find("foo"), wxNOT_FOUND);
    EXPECT_TRUE(owner->commands.empty());
    // Neither callback fires, and neither is removed, though both ask for removal.
    EXPECT_EQ(w.get_cond_callback_count(), 2u);
}

TEST_F(zvt_widgettick_test, ACallbackWithRemoveFiresOnceAndOneWithoutFiresEveryFrame) {
    w.add_conditional_callback("value>=0.99", owner_link(), 1, true);
    w.add_conditional_callback("millis>5000", owner_link(), 2, false);
    w.set_value(0.5f);
    zvt_set_frame_clock(5000);
    // At 5000 ms with value 0.5 neither condition holds, so nothing is sent.
    w.tick();
    EXPECT_TRUE(owner->commands.empty());
    w.set_value(0.99f);
    zvt_set_frame_clock(5001);
    w.tick();
    w.tick();
    // The second tick sends only id 2, because id 1 was removed after it fired.
    EXPECT_EQ(received(), (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(w.get_cond_callback_count(), 1u);
}

TEST_F(zvt_widgettick_test, ErasingDuringTheWalkNeitherSkipsNorRepeats) {
    for (int id : {1, 2, 3, 4})
        w.add_conditional_callback("value>=0", owner_link(), id, id % 2 == 1);
    w.tick();
    EXPECT_EQ(received(), (std::vector<int>{1, 2, 3, 4}));
    owner->commands.clear();
    w.tick();
    // Removing an entry during the walk must not skip the one after it.
    EXPECT_EQ(received(), (std::vector<int>{2, 4}));
}

TEST_F(zvt_widgettick_test, CallbacksAddedByACommandWaitForTheNextFrame) {
    w.add_conditional_callback("value>=0", owner_link(), 1, true);
    w.add_conditional_callback("value>=0", owner_link(), 2, true);
    owner->on_command_hook = [this] {
        if (owner->commands.back().command_id == 1.0f)
            w.add_conditional_callback("value>=0", owner_link(), 9, true);
    };
    w.tick();
    // Id 9, added while id 1's command runs, does not fire in that tick.
    EXPECT_EQ(received(), (std::vector<int>{1, 2}));
    w.tick();
    EXPECT_EQ(received(), (std::vector<int>{1, 2, 9}));
    // All three had remove set, so none is left after firing.
    EXPECT_EQ(w.get_cond_callback_count(), 0u);
}

// A command that reaches the walk again (the owner ticks the widget) fires
// the remaining callbacks there; the outer walk must not fire them again.
TEST_F(zvt_widgettick_test, AWalkReachedAgainFromACommandFiresEveryCallbackOnce) {
    for (int id : {1, 2, 3})
        w.add_conditional_callback("value>=0", owner_link(), id, true);
    bool nested = false;
    owner->on_command_hook = [this, &nested] {
        if (!nested) {
            nested = true;
            // The nested tick fires 2 and 3 from inside command 1, and the guard stops deeper
            // nesting.
            w.tick();
        }
    };
    w.tick();
    EXPECT_EQ(received(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(w.get_cond_callback_count(), 0u);
}

TEST_F(zvt_widgettick_test, ACallbackWhoseTargetDiedStaysAndSendsNothing) {
    w.add_conditional_callback("value>=0", owner_link(), 1, true);
    owner.reset();
    w.tick();
    // Nothing could be sent, so the callback is kept despite remove being true.
    EXPECT_EQ(w.get_cond_callback_count(), 1u);
}

TEST_F(zvt_widgettick_test, OwnersMayBindVariablesOfTheirOwn) {
    double end_as_ms = 400;
    w.add_conditional_callback("end_as_ms-millis<=100", owner_link(), 5, true);
    // The parser binds the variable's address, so end_as_ms must outlive the ticks. It is defined
    // after the callback is added yet is used by it.
    w.get_cond_parser()->DefineVar("end_as_ms", &end_as_ms);
    zvt_set_frame_clock(299);
    w.tick();
    // 400 - 299 = 101 is above 100; at 300 the difference is exactly 100 and fires.
    EXPECT_TRUE(owner->commands.empty());
    zvt_set_frame_clock(300);
    w.tick();
    EXPECT_EQ(received(), (std::vector<int>{5}));
}

TEST_F(zvt_widgettick_test, AGlideReachesItsEndValueOnceAndStops) {
    w.get_animation().start(1000, 0.0f, 0.0f, 1000, 1.0f, t_value_animation::glide);
    zvt_set_frame_clock(1500);
    w.tick();
    EXPECT_FLOAT_EQ(w.get_value(), 0.5f);
    zvt_set_frame_clock(2100);
    w.tick();
    // Past the end the value is the end value exactly, not an interpolated float.
    EXPECT_EQ(w.get_value(), 1.0f);
    EXPECT_FALSE(w.get_animation().is_running());
    w.set_value(0.2f);
    w.tick();
    // A stopped glide no longer overwrites values set afterwards.
    EXPECT_EQ(w.get_value(), 0.2f);
}

// Expected outcome of one OSC message: whether receive_osc takes it, the widget's value
// afterwards, and whether a command goes to the target.
struct t_osc_case {
    const char* what;
    zvt_oscmessage::t_arguments arguments;
    const char* message_id;
    bool taken;
    float value;
    bool command;
};

void PrintTo(const t_osc_case& c, std::ostream* os) {
    *os << zvt_case_name(c.what);
}

class zvt_widgettick_osc : public zvt_widgettick_test, public testing::WithParamInterface<t_osc_case> {};

TEST_P(zvt_widgettick_osc, TakesTheFirstNumberPastTheMessageId) {
    const t_osc_case& c = GetParam();
    w.set_command_target(owner_link(), 21);
    // The value starts at 0.6, so cases that refuse the message show 0.6 unchanged.
    w.set_value(0.6f);
    zvt_oscmessage message("/zvt/test", c.arguments);
    EXPECT_EQ(w.receive_osc(message.received(), c.message_id), c.taken) << c.what;
    EXPECT_EQ(w.get_value(), c.value) << c.what;
    if (!c.command) {
        EXPECT_TRUE(owner->commands.empty()) << c.what;
        return;
    }
    ASSERT_EQ(owner->commands.size(), 1u) << c.what;
    const t_command& sent = owner->commands[0];
    EXPECT_EQ(sent.command_id, 21.0f);
    EXPECT_EQ(sent.value, c.value);
    EXPECT_EQ(sent.index, 0.0f);
    // An OSC-driven change sends the target id with kind 4 and the new value.
    EXPECT_EQ(sent.kind, 4.0f);
}

// An empty message or a nonzero integer sets 1, and integer zero sets 0. A string is not taken.
// The message id is skipped before the number is read, and a message id alone is refused. NaN and
// infinity are refused and leave the value unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, zvt_widgettick_osc,
    testing::Values(
        t_osc_case{"no argument", [](osc::OutboundPacketStream&) {}, "", true, 1.0f, false},
        t_osc_case{"float", [](osc::OutboundPacketStream& s) { s << 0.25f; }, "", true, 0.25f, true},
        t_osc_case{"integer", [](osc::OutboundPacketStream& s) { s << osc::int32(3); }, "", true, 1.0f, true},
        t_osc_case{"integer zero", [](osc::OutboundPacketStream& s) { s << osc::int32(0); }, "", true, 0.0f,
                   true},
        t_osc_case{"string", [](osc::OutboundPacketStream& s) { s << "loud"; }, "", false, 0.6f, false},
        t_osc_case{"message id skipped", [](osc::OutboundPacketStream& s) { s << "MSGID" << 0.75f; }, "MSGID",
                   true, 0.75f, true},
        t_osc_case{"only the message id", [](osc::OutboundPacketStream& s) { s << "MSGID"; }, "MSGID", false,
                   0.6f, false},
        t_osc_case{"NaN", [](osc::OutboundPacketStream& s) { s << std::numeric_limits<float>::quiet_NaN(); },
                   "", false, 0.6f, false},
        t_osc_case{"infinity",
                   [](osc::OutboundPacketStream& s) { s << std::numeric_limits<float>::infinity(); }, "",
                   false, 0.6f, false}),
    testing::PrintToStringParamName());

} // namespace
