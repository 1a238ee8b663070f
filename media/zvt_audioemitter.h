#pragma once
// The base of everything that plays sound: takes blocks of interleaved 16-bit
// samples, brings them to the stream's sample rate and hands channel c of the
// source to output channel start + c. Set up once per source with
// init_audio(); an emitter set up while the output had no channels stays
// silent for its whole life.
//
// Threads: init_audio() on the thread that creates the emitter, emit and sign
// off on the emitter's own thread; the gain is read by the audio thread.
// The owner signs the emitter off before it goes. A ring left behind holds
// no pointer to the emitter, only its gain: it plays silence until its
// channels are rebuilt.

#include <atomic>
#include <memory>
#include <vector>

class zvt_audiooutput;
struct SwrContext;

class zvt_audioemitter {
public:
    // Reads "/audiomanager/audioemitter/" "synctype".
    zvt_audioemitter();
    zvt_audioemitter(const zvt_audioemitter&) = delete;
    zvt_audioemitter& operator=(const zvt_audioemitter&) = delete;

    // On the program's audio manager, acquired for the call.
    void init_audio(int samplerate, int channels);
    void emit_samples(int channels, int start, unsigned int length, const short* samples, float gain);
    void signoff_all();

    // The same on another output. init_audio() prepares the resampler for
    // the output's rate; a source whose rate differs is resampled.
    void init_audio(zvt_audiooutput& output, int samplerate, int channels);
    // length bytes of interleaved samples, channels per frame; blocks of any
    // length arrive whole, in pieces that fit the work buffer.
    void emit_samples(zvt_audiooutput& output, int channels, int start, unsigned int length,
                      const short* samples, float gain);
    void signoff_all(zvt_audiooutput& output);

    // The gain of the last block emitted; 1 before the first. The channels
    // keep the gain itself, so they read it when they mix even after the
    // emitter is gone.
    double get_gain() const { return gain->load(std::memory_order_relaxed); }
    std::shared_ptr<const std::atomic<double>> get_gain_source() const { return gain; }
    // 2 once set up on an output with channels, else the setting.
    int get_synctype() const { return synctype; }

private:
    struct resampler_release {
        void operator()(SwrContext* context) const;
    };

    bool make_resampler(int output_rate);
    // Pushes frames frames of the work buffer, channel by channel.
    void push_work(zvt_audiooutput& output, int channels, int start, int frames);
    void emit_resampled(zvt_audiooutput& output, int channels, int start, int frames, const short* samples);
    void emit_copied(zvt_audiooutput& output, int channels, int start, int frames, const short* samples);
    // Source frames, at most frames, whose resampled frames fit capacity.
    int resampled_piece(int frames, int capacity) const;

    int synctype;
    std::unique_ptr<SwrContext, resampler_release> resampler;
    // One block after resampling or copying; empty while the emitter is silent.
    std::vector<short> work;
    // One channel's samples of the block being pushed.
    std::vector<short> block;
    int channel_count = 0;
    int source_rate = 0;
    std::shared_ptr<std::atomic<double>> gain = std::make_shared<std::atomic<double>>(1.0);
};
