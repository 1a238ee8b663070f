// End-to-end: the built zentravis with a pseudo-terminal as its Enttec
// interface ("/io/dmx/" "serialdevice"), a DMX mapping firing place 1 of the
// trigger bank, and OSC asking for DMX output it cannot send.
#include "zvt_e2esession.h"
#include "zvt_enttecwire.h"
#include "zvt_oscpeer.h"
#include "zvt_ptyinterface.h"
#include "zvt_testenv.h"
#include "zvt_testpicture.h"

#include <gtest/gtest.h>
#include <wx/stopwatch.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

const std::string dmx_receive_on_change = zvt_enttecbytes(8, std::string(1, '\x01'));

class dmx_e2e : public zvt_e2esession {
protected:
    dmx_e2e() : zvt_e2esession("dmx") {}

    // A sync answer: everything sent before it has been dispatched.
    bool synced(int port, int bound_ms) {
        wxStopWatch waited;
        std::string answer;
        while (waited.Time() < bound_ms) {
            peer.send(port, zvt_oscmsg("/zvt/sync", [](osc::OutboundPacketStream& m) { m << 0; }));
            if (reply.receive(answer, 250))
                return true;
        }
        return false;
    }

    // True when a state packet naming the text arrives within the bound;
    // the program sends its changed values once per paint.
    bool state_names(const std::string& text, int bound_ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
        std::string packet;
        while (std::chrono::steady_clock::now() < end)
            if (reply.receive(packet, 50) && packet.find(text) != std::string::npos)
                return true;
        return false;
    }

    // The centre of the output window's canvas as 0xRRGGBB, once it reads
    // the colour within the bound; the last colour read otherwise.
    unsigned output_centre_becomes(unsigned colour, int bound_ms) {
        return output_centre_until([colour](unsigned seen) { return seen == colour; }, bound_ms);
    }

    // The last run's keystone2 document holds one grabber sampling one pixel
    // into DMX channels 1 to 3; the run answers OSC sync requests, one each
    // paint at most.
    void start_grabber_show(int port, int send_mode) {
        std::filesystem::create_directories(program.user_folder() + "config");
        zvt_testenv::write_file(
            program.user_folder() + "config/.lastkeystone2.zvtkeystone2",
            "<ZentravisKeystone2File Version=\"1735\"><Keystone2Grabber dmx_start_value=\"0\">"
            "<ZVT_DMX_Fixture Matrix_XSiyze=\"1\" Matrix_YSiyze=\"1\"><ZVT_DMX_SubFixture Name=\"pixel\">"
            "<ZVT_DMX_FixtureChannel Name=\"r\" ValueType=\"1\"/><ZVT_DMX_FixtureChannel Name=\"g\" "
            "ValueType=\"2\"/><ZVT_DMX_FixtureChannel Name=\"b\" ValueType=\"3\"/></ZVT_DMX_SubFixture>"
            "</ZVT_DMX_Fixture><Keystone2Element iprecision=\"3\" inumpivots=\"2\" type=\"5\">"
            "<Pivot transX=\"0.5\" transY=\"0.5\"/>"
            "<Keystone2Pivot><Pivot transX=\"-0.05\" transY=\"-0.05\"/></Keystone2Pivot>"
            "<Keystone2Pivot><Pivot transX=\"-0.05\" transY=\"0.05\"/></Keystone2Pivot>"
            "<Keystone2Pivot><Pivot transX=\"0.05\" transY=\"-0.05\"/></Keystone2Pivot>"
            "<Keystone2Pivot><Pivot transX=\"0.05\" transY=\"0.05\"/></Keystone2Pivot>"
            "</Keystone2Element></Keystone2Grabber></ZentravisKeystone2File>");
        program.write_config("<stability verbose=\"1\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
                             "<io><dmx enttecreceiveorsend=\"" +
                             std::to_string(send_mode) + "\"/></io><osc receive=\"1\"><receiving port=\"" +
                             std::to_string(port) + "\"/><sendingreply address=\"127.0.0.1\" port=\"" +
                             std::to_string(reply.port()) + "\"/></osc>");
        launch();
        // The grabber sends from its second frame on.
        for (int paint = 0; paint < 10; ++paint)
            ASSERT_TRUE(synced(port, start_bound_ms)) << "no sync answer; stderr:\n"
                                                      << program.error_output();
        stop(true);
    }

    zvt_oscpeer peer;
    zvt_oscpeer reply;
};

TEST_F(dmx_e2e, TheInterfaceIsAskedAtStartAndToldAgainAtExit) {
    zvt_ptyinterface pty;
    program.write_config("<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
                         "<io><dmx connectonstart=\"1\" enttecreceiveorsend=\"0\" serialdevice=\"" +
                         pty.path() + "\"/></io>");
    pty.write_bytes(zvt_enttecreplies());
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    const std::string startup = zvt_enttecbytes(3, std::string(2, '\0')) + zvt_enttecbytes(10, "") +
                                dmx_receive_on_change + dmx_receive_on_change;
    EXPECT_EQ(pty.read_bytes(startup.size(), start_bound_ms), startup)
        << "parameters, serial number, receive on change, and the reader's own request";
    stop(false);
    EXPECT_EQ(pty.read_bytes(dmx_receive_on_change.size()), dmx_receive_on_change);
}

// Place 1 holds a red picture; channel 3 of the interface, mapped to its
// trigger, fires it onto a new layer of the active track 3 while it is up:
// the program's state messages name the layer and the output window turns
// red, then black again when the channel goes back to 0. The output window
// is placed clear of the main window, so X keeps its pixels to read.
TEST_F(dmx_e2e, AChannelOfTheInterfaceFiresTheMappedPlace) {
    zvt_ptyinterface pty;
    std::filesystem::create_directories(program.user_folder() + "preload");
    const std::string red = program.resources() + "red.png";
    ASSERT_TRUE(zvt_testpicture(64, 48, {255, 0, 0}).save(red));
    zvt_testenv::write_file(
        program.user_folder() + "preload/default.zvtpreload",
        "<zentravis_preload_file version=\"1735\"><clipdescription place=\"0\"><Clip movie=\"" + red +
            "\"/></clipdescription></zentravis_preload_file>");
    const int port = zvt_oscpeer::free_port();
    program.write_config(
        "<stability verbose=\"0\"/><audiomanager><out open_audio=\"0\"/></audiomanager>"
        "<windows><out posX=\"1400\" posY=\"760\"/></windows>"
        "<osc receive=\"1\" send=\"1\"><receiving port=\"" +
        std::to_string(port) + "\"/><sending address=\"127.0.0.1\" port=\"" + std::to_string(reply.port()) +
        "\"/></osc><io><dmx connectonstart=\"1\" enttecreceiveorsend=\"0\" serialdevice=\"" + pty.path() +
        "\"/></io><dmxmappings currentconfig=\"0\"><config0><iomapline keyA=\"0\" keyB=\"3\" "
        "receiver=\"/zvt/preload/1/trigger\" delta=\"0\" time=\"0\" type=\"1\"/></config0></dmxmappings>");
    pty.write_bytes(zvt_enttecreplies());
    launch();
    ASSERT_NE(wait_for_main_window(), 0u);
    const std::string layer = "/zvt/track/3/layer/1/";
    EXPECT_FALSE(state_names(layer, 2000)) << "no layer before the channel moves";
    EXPECT_EQ(output_centre_becomes(0x000000, start_bound_ms), 0x000000u) << "black before";
    pty.write_bytes(zvt_enttecchange(0, "\x04", "\x0A"));
    EXPECT_TRUE(state_names(layer, start_bound_ms)) << "stderr:\n" << program.error_output();
    EXPECT_EQ(output_centre_becomes(0xFF0000, start_bound_ms), 0xFF0000u) << "red while channel 3 is up";
    pty.write_bytes(zvt_enttecchange(0, "\x04", std::string(1, '\0')));
    EXPECT_EQ(output_centre_becomes(0x000000, start_bound_ms), 0x000000u) << "black once it is back at 0";
    stop(false);
}

TEST_F(dmx_e2e, OutputRequestsWithoutAnInterfaceAreRefusedAndTheNodeNameIsStored) {
    const int port = zvt_oscpeer::free_port();
    program.write_config("<stability verbose=\"1\"/><io><dmx><artnet shortname=\"\"/></dmx></io>"
                         "<osc receive=\"1\"><receiving port=\"" +
                         std::to_string(port) + "\"/><sendingreply address=\"127.0.0.1\" port=\"" +
                         std::to_string(reply.port()) + "\"/></osc>");
    launch();
    ASSERT_TRUE(synced(port, start_bound_ms)) << "no sync answer; stderr:\n" << program.error_output();
    const auto dmx = [](int universe, int channel, float value) {
        return zvt_oscmsg("/zvt/io/dmx",
                          [=](osc::OutboundPacketStream& m) { m << universe << channel << value; });
    };
    for (const std::string& message : {dmx(0, 1, 0.5f), dmx(0, 2, 0.5f), dmx(0, 1, 0.7f), dmx(0, 513, 0.5f),
                                       dmx(1, 1, 0.5f), dmx(0, 1, 1.5f)})
        peer.send(port, message);
    ASSERT_TRUE(synced(port, 5000));
    stop(true);
    const TiXmlDocument config = program.read_config();
    const TiXmlElement* stability = section(config, {"stability"});
    EXPECT_EQ(attribute(stability, "allerrcount"), "4") << "the want of an interface is told once";
    EXPECT_EQ(attribute(stability, "lasterror"), "Send DMX: value out of range [ 0..1 ]");
    EXPECT_EQ(attribute(section(config, {"io", "dmx", "artnet"}), "shortname"), "Zentravis1");
}

// No interface is plugged in. "Send Only": the grabber's channels are
// refused, told once. "Receive Only": it has nothing to send to, and the
// start reports nothing.
TEST_F(dmx_e2e, AGrabbersRefusedSendIsReportedOnlyInSendMode) {
    const struct {
        int send_mode;
        const char* count;
        const char* last;
    } runs[] = {{1, "1", "Send DMX: only enttec devices supported, but no device/not running"},
                {0, "0", "noerror"}};
    for (const auto& run : runs) {
        start_grabber_show(zvt_oscpeer::free_port(), run.send_mode);
        ASSERT_FALSE(HasFatalFailure());
        const TiXmlDocument config = program.read_config();
        const TiXmlElement* stability = section(config, {"stability"});
        EXPECT_EQ(attribute(stability, "allerrcount"), run.count) << "mode " << run.send_mode;
        EXPECT_EQ(attribute(stability, "lasterror"), run.last) << "mode " << run.send_mode;
    }
}

} // namespace
