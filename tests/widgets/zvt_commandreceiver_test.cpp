/*
 * Checks receivers that turn local values and OSC messages into commands for their target, always
 * as kind 4. The delayed receiver keeps only the newest finite value and applies it on the first
 * tick more than its delay after that value arrived, reading the global frame_time_ms as its
 * clock. The fixture saves that clock and restores it on teardown, and moves it explicitly before
 * each set_value and tick. The plain receiver passes remote values on at once.
 */
#include "widgets/zvt_commandreceiver.h"
#include "widgets/zvt_commandreceiver_delayed.h"

#include "zvt_oscmessage.h"
#include "zvt_widgetprobe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr int receiver_id = 71;

// A message to the receiver's address carrying the arguments.
template <typename... Args> zvt_oscmessage osc_message(const Args&... args) {
    return zvt_oscmessage("/zvt/editor/receiver",
                          [&](osc::OutboundPacketStream& stream) { ((stream << args), ...); });
}

class zvt_commandreceiver_delayed_test : public testing::Test {
protected:
    // frame_time_ms is global, so it is restored when the test ends for later tests to see their
    // own clock.
    zvt_commandreceiver_delayed_test() : saved_clock(frame_time_ms) {
        receiver.set_command_target(zvt_wptr<zvt_widget>(&owner), receiver_id);
    }
    ~zvt_commandreceiver_delayed_test() override { frame_time_ms = saved_clock; }

    void set_at(int clock, float v) {
        frame_time_ms = clock;
        receiver.set_value(v);
    }

    void tick_at(int clock) {
        frame_time_ms = clock;
        receiver.tick();
    }

    // Ticks every 100 ms from..to, both included.
    void tick_through(int from, int to) {
        for (int t = from; t <= to; t += 100)
            tick_at(t);
    }

    void expect_one_command(float v) {
        ASSERT_EQ(owner.commands.size(), 1u);
        const t_command& c = owner.commands[0];
        EXPECT_EQ(c.command_id, receiver_id);
        EXPECT_FLOAT_EQ(c.value, v);
        EXPECT_EQ(c.index, 0.0f);
        EXPECT_EQ(c.kind, 4.0f);
    }

    int saved_clock;
    zvt_registryscope registry;
    zvt_widgetprobe owner;
    // Values wait 500 ms.
    zvt_commandreceiver_delayed receiver{500};
};

TEST_F(zvt_commandreceiver_delayed_test, applies_a_value_once_after_the_delay) {
    set_at(1000, 1.0f);
    EXPECT_EQ(receiver.get_value(), 0.0f);
    tick_through(1000, 1500);
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_EQ(receiver.get_value(), 0.0f);

    // Exactly 500 ms after the value is not enough; the first tick past it, at 1501, applies the
    // value, and later ticks send nothing more.
    tick_at(1501);
    expect_one_command(1.0f);
    EXPECT_EQ(receiver.get_value(), 1.0f);
    tick_through(1600, 3000);
    EXPECT_EQ(owner.commands.size(), 1u);
}

TEST_F(zvt_commandreceiver_delayed_test, a_newer_value_replaces_the_waiting_one_and_restarts_the_delay) {
    set_at(1000, 1.0f);
    tick_through(1000, 1200);
    // The value at 1300 replaces 1.0 and the wait runs from 1300, so 1800 still sends nothing and
    // 1.0 is never sent.
    set_at(1300, 0.4f);
    tick_through(1300, 1800);
    EXPECT_TRUE(owner.commands.empty());

    tick_at(1801);
    expect_one_command(0.4f);
    EXPECT_FLOAT_EQ(receiver.get_value(), 0.4f);
}

TEST_F(zvt_commandreceiver_delayed_test, clamps_its_value_but_sends_the_value_as_requested) {
    set_at(0, 2.0f);
    tick_at(501);
    expect_one_command(2.0f);
    EXPECT_EQ(receiver.get_value(), 1.0f);
}

TEST_F(zvt_commandreceiver_delayed_test, ignores_values_that_are_not_finite) {
    set_at(0, 0.3f);
    // NaN and infinity are dropped without restarting the wait, so 0.3, set at 0, still goes out
    // at 501.
    set_at(300, std::numeric_limits<float>::quiet_NaN());
    set_at(400, std::numeric_limits<float>::infinity());
    tick_at(501);
    expect_one_command(0.3f);
    EXPECT_FLOAT_EQ(receiver.get_value(), 0.3f);
}

TEST_F(zvt_commandreceiver_delayed_test, takes_remote_values_after_the_delay_too) {
    struct t_case {
        const char* what;
        zvt_oscmessage message;
        const char* message_id;
        float requested;
    };
    // No argument requests 1, an integer is taken as a float, and a leading string equal to
    // message_id is skipped before the number.
    const t_case cases[] = {
        {"no argument", osc_message(), "", 1.0f},
        {"float", osc_message(0.25f), "", 0.25f},
        {"integer", osc_message(osc::int32(3)), "", 3.0f},
        {"past the message id", osc_message("MSGID", 0.6f), "MSGID", 0.6f},
    };
    int clock = 0;
    for (const t_case& c : cases) {
        SCOPED_TRACE(c.what);
        owner.commands.clear();
        frame_time_ms = clock;
        EXPECT_TRUE(receiver.receive_osc(c.message.received(), c.message_id));
        EXPECT_TRUE(owner.commands.empty());
        tick_at(clock + 501);
        expect_one_command(c.requested);
        // Each case starts 1000 ms later, well past the previous case's wait.
        clock += 1000;
    }
}

TEST_F(zvt_commandreceiver_delayed_test, refuses_remote_values_that_are_not_numbers) {
    set_at(0, 0.5f);
    tick_at(501);
    owner.commands.clear();

    EXPECT_FALSE(receiver.receive_osc(osc_message("fast").received(), ""));
    // A string that is not the message id, or a message id with no number after it, is refused
    // with false and queues nothing.
    EXPECT_FALSE(receiver.receive_osc(osc_message("MSGID").received(), "MSGID"));
    tick_through(600, 2000);
    EXPECT_TRUE(owner.commands.empty());
    EXPECT_FLOAT_EQ(receiver.get_value(), 0.5f);
}

TEST(zvt_commandreceiver, passes_remote_values_on_at_once) {
    zvt_registryscope registry;
    zvt_widgetprobe owner;
    zvt_commandreceiver receiver;
    receiver.set_command_target(zvt_wptr<zvt_widget>(&owner), receiver_id);
    EXPECT_EQ(receiver.get_type(), WT_COMMANDRECEIVER);

    EXPECT_TRUE(receiver.receive_osc(osc_message(0.25f).received(), ""));
    ASSERT_EQ(owner.commands.size(), 1u);
    EXPECT_EQ(owner.commands[0].command_id, receiver_id);
    EXPECT_FLOAT_EQ(owner.commands[0].value, 0.25f);
    EXPECT_EQ(owner.commands[0].kind, 4.0f);
}

} // namespace
