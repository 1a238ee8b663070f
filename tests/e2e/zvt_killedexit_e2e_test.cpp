// End-to-end: an orderly exit whose teardown is ended late by a kill (the
// sound library's end, preloaded to kill the process, standing for any fault
// there) still leaves in config.xml what the run changed in the settings:
// the folder of the set it loaded, the damp controller's value and the
// sound device it opened.
#include "zvt_e2esession.h"
#include "zvt_oscpeer.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>
#include <tinyxml.h>
#include <wx/stopwatch.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace {

class killedexit_e2e : public zvt_e2esession {
protected:
    killedexit_e2e() : zvt_e2esession("killedexit") {}

    void oscsend(const std::string& address, const std::string& arguments) {
        const std::string command =
            "oscsend 127.0.0.1 " + std::to_string(port) + " " + address + " " + arguments;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // Everything sent before the answer has been dispatched: packets apply
    // in arrival order.
    bool synced() {
        wxStopWatch waited;
        std::string answer;
        while (waited.Time() < start_bound_ms) {
            oscsend("/zvt/sync", "i 0");
            if (reply.receive(answer, 250))
                return true;
        }
        return false;
    }

    zvt_oscpeer reply;
    const int port = zvt_oscpeer::free_port();
    const std::string home = zvt_testenv::make_temp_dir("e2e_killedexit_home");
    const std::string sets = zvt_testenv::make_temp_dir("e2e_killedexit_sets") + "/";
};

TEST_F(killedexit_e2e, a_kill_late_in_the_teardown_leaves_the_runs_settings_in_config_xml) {
    zvt_testenv::write_file(home + "/.asoundrc", "pcm.!default { type null }\n");
    zvt_testenv::write_file(sets + "show.zvs",
                            "<ZentravisSet_V2_0><ZentravisPatch_V2_0/></ZentravisSet_V2_0>");
    // The default output asked for by -1, at a rate of its own: the device
    // stored is its place in the list.
    program.write_config("<stability verbose=\"0\"/><osc receive=\"1\"><receiving port=\"" +
                         std::to_string(port) + "\"/><sendingreply address=\"127.0.0.1\" port=\"" +
                         std::to_string(reply.port()) +
                         "\"/></osc><generators dampvalue=\"0.3\"/><audiomanager><out open_audio=\"1\" "
                         "samplerate=\"48000\" latency=\"0.05\" device=\"-1\"/></audiomanager>");
    launch({{"HOME", home}, {"LD_PRELOAD", ZVT_KILLED_TEARDOWN}});
    const Window main = wait_for_main_window();
    ASSERT_NE(main, 0u);
    ASSERT_TRUE(synced()) << "no sync answer; stderr:\n" << program.error_output();
    oscsend("/zvt/audiochannel/dampcontroller", "f 0.75");

    ASSERT_TRUE(display.type(main, "ctrl+l"));
    const Window dialog = display.wait_for_window(program.pid(), "Please Select a Set File ", start_bound_ms);
    ASSERT_NE(dialog, 0u) << program.error_output();
    ASSERT_TRUE(display.type(dialog, "ctrl+l"));
    ASSERT_TRUE(display.type_text(dialog, sets + "show.zvs"));
    ASSERT_TRUE(display.answer(dialog, "Return"));
    ASSERT_TRUE(zvt_testenv::wait_until([&] { return !display.is_mapped(dialog); }, start_bound_ms));
    ASSERT_TRUE(synced());

    display.request_close(main);
    int exit_code = -1;
    ASSERT_TRUE(program.wait_exit(stop_bound_ms, exit_code)) << "did not end after closing";
    ASSERT_EQ(exit_code, 128 + SIGKILL) << "not ended in its teardown; stderr:\n" << program.error_output();

    const TiXmlDocument saved = program.read_config();
    const TiXmlElement* set = section(saved, {"filesaving", "lastfile", "set"});
    EXPECT_EQ(attribute(set, "lastdirname"), sets);
    EXPECT_EQ(attribute(set, "lastfilename"), "show.zvs");
    EXPECT_EQ(attribute(section(saved, {"generators"}), "dampvalue"), "0.75");
    const TiXmlElement* out = section(saved, {"audiomanager", "out"});
    EXPECT_EQ(attribute(out, "device"), "0");
    EXPECT_EQ(attribute(out, "samplerate"), "48000");
    // The exit kept the loaded set before its teardown.
    TiXmlDocument lastset;
    ASSERT_TRUE(lastset.LoadFile((program.user_folder() + "config/.lastset.zvs").c_str()));
    EXPECT_NE(lastset.RootElement()->FirstChildElement("ZentravisPatch_V2_0"), nullptr);
}

} // namespace
