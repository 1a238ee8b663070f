#pragma once
// The audio manager: the program's one PortAudio stream, whose output
// channels play the movies' sound mixed from the audio emitters (one channel
// buffer per output channel) and whose first input channel feeds one input
// listener (the tempo analysis); the device lists and settings; and the
// program's master clock, which the frame timer samples at every tick. A
// service shared through Singleton: the canvas holds it from InitGL to ExitGL,
// every other user acquires it around each use.
//
// Without a device, or with "/audiomanager/out/" "open_audio" off, the
// program runs silent: no channels, empty lists, the clock counting on.
//
// Threads: the stream callback runs on PortAudio's audio thread,
// push_samples() and signoff() on the emitters' threads, everything else on
// the GUI thread. The channel-buffer list is read under a shared lock and
// rebuilt under the exclusive one; the stream is stopped before it is.

#include "media/t_channelaudiobuffer.h"
#include "media/zvt_audioclock.h"
#include "media/zvt_audiodeviceinfo.h"
#include "media/zvt_audioformat.h"
#include "media/zvt_audiooutput.h"

#include <portaudio.h>
#include <wx/arrstr.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <vector>

class zvt_audioinputlistener;

class zvt_audiomanager : public zvt_audiooutput {
public:
    template <class T> using t_channelaudiobuffer = ::t_channelaudiobuffer<T>;

    // Stream format: 16-bit samples, one buffer per channel, this many
    // frames per buffer.
    static constexpr unsigned long frames_per_buffer = 1024;
    // The suggested output latency in seconds that "/audiomanager/out/"
    // "latency" is read within: what the Input/Output dialog's slider
    // offers. PortAudio takes any number and sizes the stream's buffer by
    // it: 2500, milliseconds written there by hand, held some 400 MB at the
    // start, and a negative one more.
    static constexpr double least_latency = 0.0;
    static constexpr double most_latency = 1.0;

    // With "open_audio" on: initialises PortAudio, lists the devices once and
    // opens the stream from the settings, falling back to the default output.
    zvt_audiomanager();
    // Saves the settings of an open stream (not of a fallback for stored
    // ones), closes it, ends PortAudio.
    ~zvt_audiomanager() override;
    zvt_audiomanager(const zvt_audiomanager&) = delete;
    zvt_audiomanager& operator=(const zvt_audiomanager&) = delete;

    // The master clock in milliseconds, from 0 at construction: the stream's
    // time while a stream runs, the stopwatch otherwise. Never goes back and
    // never jumps when the stream opens or closes.
    double get_time_ms();

    // The input position is always -1: the input side follows the output
    // device. The output position is -1 while no stream is open.
    int get_device_index(bool input) const;
    // What PortAudio reports for the open stream; 0 without one.
    double get_samplerate() const override;
    double get_latency(bool input) const;
    int get_channel_count() const override;

    // Stops and closes the stream and drops the channel buffers.
    void close_audio();
    // Opens and starts a stream on position n of the output list (-1: the
    // system's default output), returning 0 or PortAudio's error code:
    // -9996 for a position outside the list, -9988 (and no stream) for
    // input true. The stream has "/audiomanager/out/" "channels" outputs
    // (2; at most the device's) and one input, the first input channel of
    // the device itself, else of the default input device, else none; a
    // refused input side is dropped and the stream opened output-only. An
    // opened stream's settings are saved (save_settings).
    int open_device(bool input, int n, double samplerate, double latency);
    // The default output at 44100 Hz with 0.1 s suggested latency.
    int open_default_device();
    // From "/audiomanager/out/" "samplerate", "latency" (within
    // least_latency..most_latency) and "device"; on failure the default
    // device for this run. Stored settings stay as they are; only a first
    // start, which has none, saves the default device's.
    void open_from_settings();
    // "samplerate", "latency" (as reported) and "device" of the open stream.
    void save_settings();

    // "name    (host API)" for every device of the list; empty while no
    // stream is open.
    wxArrayString list_devices(bool input) const;
    // The standard rates device n of the list supports, "%g"; empty while no
    // stream is open or for a position outside the list.
    wxArrayString describe_device(bool input, int n) const;

    static int stream_callback(const void* input, void* output, unsigned long frames,
                               const PaStreamCallbackTimeInfo* time_info, PaStreamCallbackFlags status,
                               void* manager);

    void push_samples(zvt_audioemitter* emitter, const short* samples, unsigned long count, int channel,
                      double gain) override;
    void signoff(zvt_audioemitter* emitter) override;

    // One listener receives the first input channel's samples of every
    // stream buffer; null clears it. Once this returns, the previous
    // listener is no longer called.
    void set_input_listener(zvt_audioinputlistener* listener);

    // The rate and output latency of the last stream opened (unchanged by a
    // close), which size the emitters' rings.
    static const zvt_audioformat& published_format() { return published; }

private:
    using channel_buffer = t_channelaudiobuffer<short>;

    void list_all_devices();
    void create_channel_buffers(int n);
    // The input side for an output device: its own inputs, else the default
    // input device; false when there is none.
    bool choose_input(const PaDeviceInfo& output, PaStreamParameters& parameters) const;
    // open_device without saving the settings.
    int open_stream(bool input, int n, double samplerate, double latency);
    int start_stream(const PaStreamParameters* input, const PaStreamParameters& output, double samplerate);
    double stream_ms() const;
    void mix(const short* const* input, short* const* output, unsigned long frames);

    static zvt_audioformat published;

    bool portaudio_started = false;
    PaStream* stream = nullptr;
    std::vector<zvt_audiodeviceinfo> input_devices;
    std::vector<zvt_audiodeviceinfo> output_devices;
    int output_position = -1;
    zvt_audioclock clock;

    // What the open stream reports; 0 without one. Read by other threads.
    std::atomic<double> stream_samplerate{0.0};
    std::atomic<double> stream_input_latency{0.0};
    std::atomic<double> stream_output_latency{0.0};
    // Channels of the open stream, which the callback's buffers have.
    std::atomic<int> stream_inputs{0};
    std::atomic<int> stream_outputs{0};

    // Readers pass the gate before they take the shared lock, and a rebuild
    // holds the gate while it waits for the exclusive one: emitters pushing
    // back to back can then never keep a rebuild waiting.
    std::shared_lock<std::shared_mutex> read_channels() const;
    mutable std::mutex channels_gate;
    mutable std::shared_mutex channels_lock;
    std::vector<std::unique_ptr<channel_buffer>> channels;

    std::mutex input_lock;
    zvt_audioinputlistener* input_listener = nullptr;
};
