// End-to-end: the program starts, runs and ends cleanly whether or not a
// sound device exists, and leaves its audio settings in config.xml. The
// sound library looks for devices through a private HOME: ALSA's null device
// through its .asoundrc, or nothing at all.
#include "zvt_e2esession.h"

#include "zvt_procstatus.h"
#include "zvt_testenv.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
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

// A latency written by hand beyond what the Input/Output dialog offers
// (milliseconds where seconds belong, or a negative one) went to PortAudio as
// it stood, which sized the stream's buffer by it. Read within the dialog's
// range, such a start costs what a sane one does, and stores the latency the
// stream reports, as every start that opens the stream does.
class latency_start_e2e : public audio_start_e2e {
protected:
    // What a start costs: the time to its windows shown (the output window
    // comes after the stream opened; the main window, before it), and the
    // peak of its resident memory, read while it runs, just before its
    // orderly stop.
    struct start_cost {
        double seconds = 0.0;
        long peak_kib = 0;
    };

    start_cost start_with_latency(const std::string& latency) {
        SCOPED_TRACE("latency " + latency);
        program.write_config(std::string(quiet) +
                             "<audiomanager><out open_audio=\"1\" samplerate=\"44100\" latency=\"" + latency +
                             "\" device=\"0\"/></audiomanager>");
        start_cost cost;
        const auto started = std::chrono::steady_clock::now();
        start_with_home(null_device);
        const Window main = wait_for_main_window();
        const Window output = display.wait_for_window(program.pid(), output_title, start_bound_ms);
        cost.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_NE(output, 0u) << "no output window; stderr:\n" << program.error_output();
        // A second of the frame loop, with the stream playing.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const std::optional<long> peak = zvt_procstatus_kb(program.pid(), "VmHWM");
        EXPECT_TRUE(peak) << "VmHWM unread; stderr:\n" << program.error_output();
        cost.peak_kib = peak.value_or(0);
        if (main)
            close_and_wait(main, false);
        std::printf("latency %s: windows shown after %.2f s, %ld KiB at the peak\n", latency.c_str(),
                    cost.seconds, cost.peak_kib);
        return cost;
    }

    static constexpr const char* null_device = "pcm.!default { type null }\n";
    static constexpr const char* output_title = "zentravis output window";
};

// The bounds come from starts measured beside their control of 0.1 in one
// run, on 8 idle cores and on 2 cores kept busy, in the release build and
// the sanitizer build. The control held 190-220 MB (380-540 MB under the
// sanitizers) and showed its windows after 0.6-1.3 s (1.0-3.0 s); a mended
// start held at most 36 MB more than its control and came at most 0.4 s
// later. Unmended, 2500 held 400-950 MB more and -1 700-1500 MB more, and
// came 0.3-5 s later (-1 on busy cores: 4-8 s). The fault costs a buffer of
// its own size whatever the control holds, so the memory is bounded at the
// control's and 192 MiB: a ratio of 2 missed it under the sanitizers, whose
// control holds more. The time is bounded at the control's and 2 s, or
// twice the control's where that is later, for a loaded machine on which
// every start is slow.
TEST_F(latency_start_e2e, a_hand_edited_latency_beyond_the_dialogs_range_starts_as_a_sane_one_does) {
    const start_cost control = start_with_latency("0.1");
    ASSERT_GT(control.peak_kib, 0);
    const double most_seconds = std::max(control.seconds + 2.0, control.seconds * 2.0);
    const long most_peak_kib = control.peak_kib + 192 * 1024;
    for (const char* latency : {"2500", "-1"}) {
        const start_cost cost = start_with_latency(latency);
        EXPECT_LE(cost.seconds, most_seconds)
            << "latency " << latency << " against the control's " << control.seconds << " s";
        EXPECT_LE(cost.peak_kib, most_peak_kib)
            << "latency " << latency << " against the control's " << control.peak_kib << " KiB";
        const TiXmlElement* out = audio_settings();
        const std::string stored = attribute(out, "latency");
        EXPECT_NE(stored, latency) << "the stream opened and stored the latency it reports";
        const double seconds = std::strtod(stored.c_str(), nullptr);
        EXPECT_GT(seconds, 0.0) << stored;
        EXPECT_LT(seconds, 2.0) << stored << ": what the stream reported for at most 1 s asked";
    }
}

} // namespace
