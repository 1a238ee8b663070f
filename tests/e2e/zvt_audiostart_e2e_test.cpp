// End-to-end: the program starts, runs and ends cleanly whether or not a
// sound device exists, and leaves its audio settings in config.xml. The
// sound library looks for devices through a private HOME: ALSA's null device
// through its .asoundrc, or nothing at all.
#include "zvt_e2esession.h"

#include "zvt_testenv.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

class audio_start_e2e : public zvt_e2esession {
protected:
    audio_start_e2e() : zvt_e2esession("audiostart"), home(zvt_testenv::make_temp_dir("e2e_audiohome")) {}

    void start_with_home(const std::string& asoundrc) {
        if (!asoundrc.empty())
            zvt_testenv::write_file(home + "/.asoundrc", asoundrc);
        launch({{"HOME", home}});
    }

    // The main window comes up and the program goes on running its frame
    // loop for a while.
    void runs() {
        ASSERT_NE(wait_for_main_window(), 0u);
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_TRUE(program.running()) << program.error_output();
    }

    // The audio settings of the settings file the run left.
    const TiXmlElement* audio_settings() {
        saved = program.read_config();
        return section(saved, {"audiomanager", "out"});
    }

    std::string home;
    TiXmlDocument saved;
};

const char* const quiet = "<stability verbose=\"0\"/>";

TEST_F(audio_start_e2e, with_a_device_it_plays_on_the_default_output_and_saves_its_settings) {
    program.write_config(quiet);
    start_with_home("pcm.!default { type null }\n");
    runs();
    stop(false);
    const TiXmlElement* out = audio_settings();
    EXPECT_EQ(attribute(out, "open_audio"), "1");
    EXPECT_EQ(attribute(out, "samplerate"), "44100");
    EXPECT_EQ(attribute(out, "device"), "0");
    EXPECT_GT(std::stod(attribute(out, "latency")), 0.0);
}

TEST_F(audio_start_e2e, stored_settings_that_do_not_open_stay_while_it_plays_on_the_default_output) {
    program.write_config(std::string(quiet) +
                         "<audiomanager><out open_audio=\"1\" samplerate=\"0\" latency=\"0.05\" "
                         "device=\"1\"/></audiomanager>");
    start_with_home("pcm.!default { type null }\n");
    runs();
    stop(false);
    const TiXmlElement* out = audio_settings();
    EXPECT_EQ(attribute(out, "device"), "1");
    EXPECT_EQ(attribute(out, "samplerate"), "0");
    EXPECT_EQ(attribute(out, "latency"), "0.05");
}

TEST_F(audio_start_e2e, without_a_device_it_runs_silent) {
    program.write_config(quiet);
    start_with_home("");
    runs();
    stop(false);
    const TiXmlElement* out = audio_settings();
    EXPECT_EQ(attribute(out, "open_audio"), "1");
    EXPECT_EQ(attribute(out, "samplerate"), "0") << "nothing opened, so nothing was saved";
    EXPECT_EQ(attribute(out, "latency"), "0");
    EXPECT_EQ(attribute(out, "device"), "-1");
}

TEST_F(audio_start_e2e, with_audio_off_it_leaves_the_device_alone) {
    program.write_config(std::string(quiet) + "<audiomanager><out open_audio=\"0\"/></audiomanager>");
    start_with_home("pcm.!default { type null }\n");
    runs();
    stop(false);
    const TiXmlElement* out = audio_settings();
    EXPECT_EQ(attribute(out, "open_audio"), "0");
    EXPECT_EQ(attribute(out, "samplerate"), "(missing)") << "the device settings are never read";
}

} // namespace
