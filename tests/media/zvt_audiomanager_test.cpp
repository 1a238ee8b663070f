// The audio manager on real PortAudio: ALSA's null device (opens, lists,
// settings; not paced, so nothing here depends on time) and no device at all.
#include "media/zvt_audiomanager.h"
#include "media/zvt_audioemitter.h"
#include "media/zvt_audioinputlistener.h"

#include "core/zvt_config.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_singleton.h"

#include "zvt_audiohome.h"
#include "zvt_testenv.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using audio = Singleton<zvt_audiomanager>::scoped;
using store = Singleton<zvt_config>::scoped;

const char* const out_path = "/audiomanager/out/";

// The null device as the default, and one device that has outputs only.
const char* const with_output_only_device =
    "pcm.!default { type null }\n"
    "pcm.outonly { type asym playback.pcm \"null\" hint { show on description \"output only\" } }\n";
// The only device has no inputs at all.
const char* const without_inputs = "pcm.!default { type asym playback.pcm \"null\" }\n";

std::string stored(const char* name) {
    store config;
    const TiXmlElement out = config->get_element(out_path);
    const char* text = out.Attribute(name);
    return text ? text : "(none)";
}

// The latency as the file holds it, written by the program or by hand.
std::string settings(int samplerate, const std::string& latency, int device) {
    return "<audiomanager><out open_audio=\"1\" samplerate=\"" + std::to_string(samplerate) +
           "\" latency=\"" + latency + "\" device=\"" + std::to_string(device) + "\"/></audiomanager>";
}
std::string settings(int samplerate, double latency, int device) {
    return settings(samplerate, zvt_numbertext::from_double(latency), device);
}

// The position of PortAudio's default output in the manager's output list.
int default_output_position() {
    int position = 0;
    for (PaDeviceIndex i = 0; i < Pa_GetDefaultOutputDevice(); ++i)
        if (Pa_GetDeviceInfo(i)->maxOutputChannels > 0)
            ++position;
    return position;
}

class counting_listener : public zvt_audioinputlistener {
public:
    void analyse_input(const short*, unsigned long count) override {
        calls.fetch_add(1);
        last_count = count;
    }
    bool called_within(int timeout_ms) {
        const int before = calls.load();
        for (int waited = 0; waited < timeout_ms; waited += 5) {
            if (calls.load() > before)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    std::atomic<int> calls{0};
    std::atomic<unsigned long> last_count{0};
};

TEST(audiomanager_null_device, first_start_opens_the_default_output_and_saves_what_it_reports) {
    zvt_audiohome home(null_device_asoundrc);
    audio manager;
    const PaDeviceInfo* device = Pa_GetDeviceInfo(Pa_GetDefaultOutputDevice());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->maxOutputChannels, 128) << "the null device offers far more than is mixed";
    EXPECT_EQ(manager->get_channel_count(), 2);
    EXPECT_EQ(manager->get_samplerate(), 44100.0);
    EXPECT_EQ(manager->get_device_index(false), default_output_position());
    EXPECT_EQ(manager->get_device_index(true), -1);
    EXPECT_GT(manager->get_latency(false), 0.0);
    EXPECT_EQ(stored("open_audio"), "1");
    EXPECT_EQ(stored("samplerate"), "44100");
    EXPECT_EQ(stored("latency"), zvt_numbertext::from_double(manager->get_latency(false)))
        << "the latency the stream reports, not the 0.1 s asked for";
    EXPECT_EQ(stored("device"), std::to_string(default_output_position()));
    EXPECT_EQ(stored("channels"), "2");
    EXPECT_EQ(zvt_audiomanager::published_format().samplerate.load(), 44100.0);
    EXPECT_EQ(zvt_audiomanager::published_format().latency.load(), manager->get_latency(false));
}

// The exit writes the settings before the teardown: the manager's end
// changes nothing in them.
TEST(audiomanager_null_device, saved_settings_open_as_saved_and_the_end_writes_nothing) {
    zvt_audiohome home(null_device_asoundrc, settings(48000, 0.05, 0));
    {
        audio manager;
        EXPECT_EQ(manager->get_samplerate(), 48000.0);
        EXPECT_EQ(stored("samplerate"), "48000");
        EXPECT_EQ(stored("latency"), zvt_numbertext::from_double(manager->get_latency(false)))
            << "the latency the stream reports, stored at its open";
        store config;
        config->set_int(out_path, "samplerate", 1);
    }
    EXPECT_EQ(stored("samplerate"), "1");
}

// A latency edited by hand beyond what the Input/Output dialog offers
// opens the stream as the nearer end of that range does, and one that is no
// number as the default (0) does; the open then stores the latency the
// stream reports, as every open does.
TEST(audiomanager_null_device, a_hand_edited_latency_opens_as_the_nearer_end_of_the_dialogs_range) {
    // What the stream reports for a latency the file holds, and what the
    // file holds after the open.
    auto open_with = [](const std::string& latency, double& reported, std::string& kept) {
        zvt_audiohome home(null_device_asoundrc, settings(44100, latency, 0));
        audio manager;
        EXPECT_EQ(manager->get_channel_count(), 2) << latency;
        reported = manager->get_latency(false);
        kept = stored("latency");
    };
    double least = 0.0;
    double most = 0.0;
    std::string kept;
    open_with(zvt_numbertext::from_double(zvt_audiomanager::least_latency), least, kept);
    open_with(zvt_numbertext::from_double(zvt_audiomanager::most_latency), most, kept);
    EXPECT_GT(least, 0.0);
    EXPECT_LT(least, most) << "the two ends open apart, so each case below tells which it opened as";
    EXPECT_EQ(kept, zvt_numbertext::from_double(most));
    const std::pair<const char*, double> cases[] = {
        {"2500", most},  {"1e999", most}, {"inf", most},  {"-1", least},
        {"-inf", least}, {"nan", least},  {"abc", least}, {"", least},
    };
    for (const auto& [latency, expected] : cases) {
        double reported = 0.0;
        open_with(latency, reported, kept);
        EXPECT_EQ(reported, expected) << '"' << latency << '"';
        EXPECT_EQ(kept, zvt_numbertext::from_double(reported))
            << '"' << latency << "\": the stream opened, and stored the latency it reports";
    }
}

TEST(audiomanager_null_device, stored_settings_that_do_not_open_are_kept_while_the_default_output_plays) {
    struct stored_case {
        const char* asoundrc;
        int samplerate;
        int device;
        int fallback_position;
        const char* latency = "0.05";
    };
    const stored_case cases[] = {
        // No rate: PortAudio refuses 0, whatever the device.
        {null_device_asoundrc, 0, 1, 0},
        {with_output_only_device, 0, 0, 1},
        // Positions the output list does not have.
        {null_device_asoundrc, 48000, 1, 0},
        {null_device_asoundrc, 48000, 50, 0},
        {null_device_asoundrc, 48000, -2, 0},
        // A latency beyond the range it is read within stays as written too.
        {null_device_asoundrc, 48000, 50, 0, "2500"},
        {null_device_asoundrc, 0, 1, 0, "nan"},
    };
    for (const stored_case& c : cases) {
        zvt_audiohome home(c.asoundrc, settings(c.samplerate, std::string(c.latency), c.device));
        {
            audio manager;
            EXPECT_EQ(manager->get_samplerate(), 44100.0) << "device " << c.device;
            EXPECT_EQ(manager->get_device_index(false), c.fallback_position);
            EXPECT_EQ(manager->get_channel_count(), 2);
        }
        const TiXmlElement out = home.stored_out_settings();
        const std::string label =
            "device " + std::to_string(c.device) + " at " + std::to_string(c.samplerate);
        EXPECT_STREQ(out.Attribute("device"), std::to_string(c.device).c_str()) << label;
        EXPECT_STREQ(out.Attribute("samplerate"), std::to_string(c.samplerate).c_str()) << label;
        EXPECT_STREQ(out.Attribute("latency"), c.latency) << label;
    }
}
TEST(audiomanager_null_device, a_device_opened_after_the_fallback_is_saved_as_it_opens) {
    zvt_audiohome home(null_device_asoundrc, settings(0, 0.05, 1));
    audio manager;
    EXPECT_EQ(manager->open_device(false, 1, 44100, 0.1), paInvalidDevice);
    EXPECT_EQ(manager->get_channel_count(), 0) << "a failed open leaves it closed";
    EXPECT_EQ(manager->get_device_index(false), -1);
    EXPECT_EQ(stored("device"), "1") << "a failed open saves nothing";
    ASSERT_EQ(manager->open_device(false, 0, 48000, 0.1), paNoError);
    EXPECT_EQ(stored("device"), "0");
    EXPECT_EQ(stored("samplerate"), "48000");
}

TEST(audiomanager_null_device, input_devices_are_never_opened) {
    zvt_audiohome home(null_device_asoundrc);
    audio manager;
    EXPECT_EQ(manager->open_device(true, 0, 44100, 0.1), paBadStreamPtr);
    EXPECT_EQ(manager->get_channel_count(), 0);
    EXPECT_EQ(manager->get_samplerate(), 0.0);
    EXPECT_EQ(manager->open_device(true, 5, 44100, 0.1), paInvalidDevice);
    EXPECT_EQ(manager->open_default_device(), paNoError);
}

// The default device records what the stream plays and hears into WAV
// files (ALSA's file plugin over the null device), whose headers hold the
// channels the stream opened on each side.
std::string recording_device(const std::string& folder) {
    auto side = [&folder](const char* file) {
        return "{ type file slave.pcm \"null\" format \"wav\" file \"" + folder + "/" + file + "\" }";
    };
    return "pcm.!default { type asym playback.pcm " + side("out.wav") + " capture.pcm " + side("in.wav") +
           " }\n";
}

// The channel count in a WAV file's header; 0 until the header is written.
int wav_channels(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!file.read(reinterpret_cast<char*>(header), sizeof header))
        return 0;
    return header[22] | header[23] << 8;
}

TEST(audiomanager_null_device, the_stream_opens_the_channels_mixed_and_the_one_input_analysed) {
    struct channels_case {
        const char* settings;
        int outputs;
    };
    const channels_case cases[] = {
        {"", 2},
        {"<audiomanager><out channels=\"6\"/></audiomanager>", 6},
        {"<audiomanager><out channels=\"0\"/></audiomanager>", 1},
    };
    for (const channels_case& c : cases) {
        const std::string folder = zvt_testenv::make_temp_dir("audiofiles");
        const std::string played = folder + "/out.wav";
        const std::string heard = folder + "/in.wav";
        zvt_audiohome home(recording_device(folder), c.settings);
        {
            audio manager;
            EXPECT_EQ(manager->get_channel_count(), c.outputs) << c.settings;
            // The null device runs far faster than real time: the files grow
            // by many megabytes a second, so the stream ends once both have
            // their headers.
            EXPECT_TRUE(
                zvt_testenv::wait_until([&] { return wav_channels(played) > 0 && wav_channels(heard) > 0; }));
        }
        EXPECT_EQ(wav_channels(played), c.outputs) << c.settings;
        EXPECT_EQ(wav_channels(heard), 1) << c.settings;
        std::filesystem::remove_all(folder);
    }
}

TEST(audiomanager_null_device, lists_captions_and_rates_while_a_stream_is_open) {
    zvt_audiohome home(with_output_only_device);
    audio manager;
    const wxArrayString outputs = manager->list_devices(false);
    const wxArrayString inputs = manager->list_devices(true);
    ASSERT_EQ(outputs.size(), 2u);
    ASSERT_EQ(inputs.size(), 1u) << "the output-only device is not an input";
    EXPECT_EQ(outputs[0], "outonly    (ALSA)");
    EXPECT_EQ(outputs[1], "default    (ALSA)");
    EXPECT_EQ(inputs[0], "default    (ALSA)");
    const wxArrayString rates = manager->describe_device(false, 1);
    EXPECT_NE(rates.Index("44100"), wxNOT_FOUND);
    EXPECT_NE(rates.Index("8000"), wxNOT_FOUND);
    EXPECT_EQ(rates.Index("44100.0"), wxNOT_FOUND);
    EXPECT_TRUE(manager->describe_device(false, 2).empty());
    EXPECT_TRUE(manager->describe_device(true, -1).empty());
    manager->close_audio();
    EXPECT_TRUE(manager->list_devices(false).empty());
    EXPECT_TRUE(manager->describe_device(false, 1).empty());
}

TEST(audiomanager_null_device, the_input_side_is_the_devices_own_else_the_default_input_else_none) {
    struct input_case {
        const char* asoundrc;
        int position;
        bool hears_input;
    };
    const input_case cases[] = {
        // The device's own inputs, though the input list holds it at
        // another position.
        {with_output_only_device, 1, true},
        // No inputs of its own: the default input device.
        {with_output_only_device, 0, true},
        // No input device anywhere: output only, still playing.
        {without_inputs, 0, false},
    };
    for (const input_case& c : cases) {
        zvt_audiohome home(c.asoundrc);
        audio manager;
        counting_listener listener;
        manager->set_input_listener(&listener);
        ASSERT_EQ(manager->open_device(false, c.position, 44100, 0.1), paNoError) << c.position;
        EXPECT_EQ(manager->get_channel_count(), 2);
        EXPECT_EQ(listener.called_within(2000), c.hears_input) << c.asoundrc << " position " << c.position;
        if (c.hears_input) {
            EXPECT_EQ(listener.last_count.load(), zvt_audiomanager::frames_per_buffer);
        }
        manager->set_input_listener(nullptr);
        EXPECT_FALSE(listener.called_within(100)) << "a cleared listener is not called again";
    }
}

TEST(audiomanager_null_device, samples_for_channels_the_stream_lacks_are_dropped) {
    zvt_audiohome home(null_device_asoundrc);
    audio manager;
    zvt_audioemitter emitter;
    const short samples[4] = {1, 2, 3, 4};
    manager->push_samples(&emitter, samples, 4, -1, 1.0);
    manager->push_samples(&emitter, samples, 4, manager->get_channel_count(), 1.0);
    manager->push_samples(&emitter, samples, 4, 0, 1.0);
    manager->signoff(&emitter);
    manager->signoff(&emitter);
}

void expect_silent_and_counting(zvt_audiomanager& manager) {
    EXPECT_EQ(manager.get_channel_count(), 0);
    EXPECT_EQ(manager.get_samplerate(), 0.0);
    EXPECT_TRUE(manager.list_devices(false).empty());
    EXPECT_TRUE(manager.list_devices(true).empty());
    EXPECT_EQ(manager.open_device(false, -1, 44100, 0.1), paInvalidDevice);
    EXPECT_EQ(manager.open_device(false, 0, 44100, 0.1), paInvalidDevice);
    // Without a stream the clock is a stopwatch: each reading is bracketed by
    // two of the steady clock, so a thread preempted between them widens
    // the bounds instead of failing the check.
    using steady = std::chrono::steady_clock;
    auto ms_between = [](steady::time_point from, steady::time_point to) {
        return std::chrono::duration<double, std::milli>(to - from).count();
    };
    const steady::time_point first_before = steady::now();
    const double first = manager.get_time_ms();
    const steady::time_point first_after = steady::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const steady::time_point second_before = steady::now();
    const double elapsed = manager.get_time_ms() - first;
    const steady::time_point second_after = steady::now();
    EXPECT_GE(elapsed, ms_between(first_after, second_before) - 1.0)
        << "the clock counts on with the stopwatch";
    EXPECT_LE(elapsed, ms_between(first_before, second_after) + 1.0)
        << "the clock counts on with the stopwatch";
}

TEST(audiomanager_without_device, runs_silent_with_the_clock_moving) {
    zvt_audiohome home("");
    audio manager;
    expect_silent_and_counting(*manager);
    EXPECT_EQ(stored("samplerate"), "0") << "nothing opened, nothing saved";
    EXPECT_EQ(stored("device"), "-1");
}

TEST(audiomanager_without_device, open_audio_off_leaves_portaudio_alone) {
    zvt_audiohome home(null_device_asoundrc, "<audiomanager><out open_audio=\"0\"/></audiomanager>");
    audio manager;
    expect_silent_and_counting(*manager);
    EXPECT_LT(manager->get_time_ms(), 10000.0) << "counted from construction";
}

} // namespace
