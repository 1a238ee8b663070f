// End-to-end: the built zentravis with OSC input on, driven by oscsend on
// 127.0.0.1 as a peer would; its replies come to a socket of the test, and
// the error counters it leaves in config.xml show what it reported.
#include "zvt_e2esession.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <oscpack/osc/OscReceivedElements.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

class osc_e2e : public zvt_e2esession {
protected:
    osc_e2e() : zvt_e2esession("osc") {}

    // More switches of "/osc/" and more of its sections may be given.
    void start_with_osc(int receive_port, const std::string& switches = "",
                        const std::string& sections = "") {
        program.write_config("<stability verbose=\"1\"/><osc receive=\"1\"" + switches +
                             "><receiving port=\"" + std::to_string(receive_port) +
                             "\"/><sendingreply address=\"127.0.0.1\" port=\"" +
                             std::to_string(reply.port()) + "\"/>" + sections + "</osc>");
        launch();
        wait_for_main_window();
    }

    // oscsend from the command line, as an operator's script does.
    static void oscsend(int port, const std::string& address, const std::string& arguments = "") {
        const std::string command =
            "oscsend 127.0.0.1 " + std::to_string(port) + " " + address + " " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // A sync answer: everything sent before it has been dispatched, since
    // packets apply in arrival order.
    bool synced(int port, int bound_ms) {
        wxStopWatch waited;
        std::string answer;
        while (waited.Time() < bound_ms) {
            oscsend(port, "/zvt/sync", "i 0");
            if (reply.receive(answer, 250))
                return true;
        }
        return false;
    }

    // Takes the replies until this many live signs came, within the bound;
    // false at once when the program ended.
    bool live_signs(int count, int bound_ms) {
        wxStopWatch waited;
        std::string bytes;
        while (count > 0 && waited.Time() < bound_ms && program.running())
            if (reply.receive(bytes, 250) && is_live_sign(bytes))
                --count;
        return count == 0;
    }
    static bool is_live_sign(const std::string& bytes) {
        const osc::ReceivedPacket packet(bytes.data(), osc::osc_bundle_element_size_t(bytes.size()));
        if (!packet.IsBundle())
            return false;
        const osc::ReceivedBundle bundle(packet);
        if (bundle.ElementCount() == 0 || !bundle.ElementsBegin()->IsMessage())
            return false;
        const osc::ReceivedMessage message(*bundle.ElementsBegin());
        const auto first = message.ArgumentsBegin();
        return std::strcmp(message.AddressPattern(), "/zvt/reply") == 0 && first != message.ArgumentsEnd() &&
               first->IsString() && std::strcmp(first->AsStringUnchecked(), "livesign") == 0;
    }

    zvt_oscpeer reply;
};

TEST_F(osc_e2e, UnresolvedAddressesAreCountedAndRepeatsDamped) {
    const int port = zvt_oscpeer::free_port();
    start_with_osc(port);
    ASSERT_TRUE(synced(port, start_bound_ms)) << "no sync answer; stderr:\n" << program.error_output();
    for (int i = 1; i <= 12; ++i)
        oscsend(port, "/zvt/nosuch" + std::to_string(i), "f 0.5");
    for (int i = 0; i < 6; ++i)
        oscsend(port, "/zvt/nosuch12", "f 0.5");
    ASSERT_TRUE(synced(port, 5000));
    stop(true);
    const TiXmlDocument config = program.read_config();
    const TiXmlElement* stability = section(config, {"stability"});
    EXPECT_EQ(attribute(stability, "allerrcount"), "18");
    EXPECT_EQ(attribute(stability, "lasterror"), "could not resolve /zvt/nosuch12");
    EXPECT_EQ(attribute(stability, "lasterrcount"), "6");
}

// Eleven unknown addresses use up the error report's limit; the trigger bank
// that cannot be written at exit is still told, on screen and in the log.
TEST_F(osc_e2e, ABankThatCannotBeSavedAtExitIsShownAfterAFloodOfErrors) {
    const std::string preload = program.user_folder() + "preload";
    std::filesystem::create_directories(preload);
    const std::string bank = preload + "/default.zvtpreload";
    zvt_testenv::write_file(bank, "<zentravis_preload_file version=\"1735\"/>");
    // A folder where the save writes its temporary file stops it, for any
    // user.
    std::filesystem::create_directories(bank + ".tmp/inside");
    const int port = zvt_oscpeer::free_port();
    start_with_osc(port);
    ASSERT_TRUE(synced(port, start_bound_ms)) << "no sync answer; stderr:\n" << program.error_output();
    for (int i = 1; i <= 11; ++i)
        oscsend(port, "/zvt/nosuch" + std::to_string(i), "f 0.5");
    ASSERT_TRUE(synced(port, 5000));

    display.request_close(wait_for_main_window());
    Window question = display.wait_for_window(program.pid(), "Confirm Shutdown", start_bound_ms);
    ASSERT_NE(question, 0u) << "no shutdown question";
    ASSERT_TRUE(display.answer(question, "Return"));
    Window shown = display.wait_for_window(program.pid(), "Not saved", stop_bound_ms);
    EXPECT_NE(shown, 0u) << "the lost bank is not shown; stderr:\n" << program.error_output();
    if (shown) {
        ASSERT_TRUE(display.answer(shown, "Return"));
    }
    int exit_code = -1;
    ASSERT_TRUE(program.wait_exit(stop_bound_ms, exit_code)) << "did not end after closing";
    EXPECT_EQ(exit_code, 0);
    EXPECT_NE(program.error_output().find("Could not save preload " + bank + ": Is a directory"),
              std::string::npos)
        << program.error_output();
}

TEST_F(osc_e2e, ABusyPortIsReportedAndTheProgramRunsOn) {
    zvt_oscpeer holder;
    start_with_osc(holder.port());
    wxMilliSleep(1500);
    stop(true);
    const TiXmlDocument config = program.read_config();
    EXPECT_EQ(attribute(section(config, {"stability"}), "lasterror"),
              "OSC init error: unable to bind udp socket (Port already in use?)");
}

// Copies of the program on a network follow each other's time signals. With
// the receiver on every interface, as a fresh settings file has it, a peer's
// signals (the int64 extremes too) and the program's own, which come back
// through its sending port, leave it running with time sync on as with it
// off.
class osc_timesync_e2e : public osc_e2e, public testing::WithParamInterface<bool> {};

TEST_P(osc_timesync_e2e, TimeSignalsOfAPeerAndItsOwnLeaveItRunning) {
    // Bound before the program's port is taken, so the two differ.
    zvt_oscpeer peer;
    const int port = zvt_oscpeer::free_port();
    start_with_osc(port, " sendingreply=\"1\"",
                   "<sending port=\"" + std::to_string(port) + "\"/><broadcast timesync=\"" +
                       (GetParam() ? "1" : "0") + "\" address=\"127.0.0.1\"/>");
    ASSERT_TRUE(live_signs(2, start_bound_ms)) << "no live signs; stderr:\n" << program.error_output();
    for (const std::int64_t time : {std::int64_t(5000), INT64_MAX, INT64_MIN})
        peer.send(port, zvt_oscmsg("/zvt/broadcast", [&](osc::OutboundPacketStream& s) {
                      s << "time_signal" << osc::int64(time);
                  }));
    // The second live sign from now comes from a paint that took them.
    ASSERT_TRUE(live_signs(2, start_bound_ms)) << "no live signs after a peer's time signals; stderr:\n"
                                               << program.error_output();
    stop(true);
}

INSTANTIATE_TEST_SUITE_P(TimeSync, osc_timesync_e2e, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "On" : "Off"; });

} // namespace
