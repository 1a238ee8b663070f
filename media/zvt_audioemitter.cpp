/*
 * Implements the emitter. init_audio records the source format, builds a libswresample context
 * when the output rate differs and sizes the work buffer. emit_samples then converts each block
 * through the work buffer in pieces, copied or resampled, and push_work splits each piece into one
 * mono block per channel for the output. The singleton overloads borrow the audio manager for one
 * call.
 */
#include "media/zvt_audioemitter.h"

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "media/zvt_audiomanager.h"
#include "media/zvt_audiooutput.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cmath>

namespace {

// 192000 bytes of 16-bit samples.
constexpr int work_samples = 96000;

} // namespace

// swr_free takes the pointer's address and frees the context.
void zvt_audioemitter::resampler_release::operator()(SwrContext* context) const {
    swr_free(&context);
}

zvt_audioemitter::zvt_audioemitter() {
    Singleton<zvt_config>::scoped store;
    synctype = store->get_int("/audiomanager/audioemitter/", "synctype", 2);
}

void zvt_audioemitter::init_audio(int samplerate, int channels) {
    Singleton<zvt_audiomanager>::scoped audio;
    init_audio(*audio, samplerate, channels);
}

void zvt_audioemitter::emit_samples(int channels, int start, unsigned int length, const short* samples,
                                    float gain) {
    Singleton<zvt_audiomanager>::scoped audio;
    emit_samples(*audio, channels, start, length, samples, gain);
}

void zvt_audioemitter::signoff_all() {
    Singleton<zvt_audiomanager>::scoped audio;
    signoff_all(*audio);
}

void zvt_audioemitter::init_audio(zvt_audiooutput& output, int samplerate, int channels) {
    source_rate = samplerate;
    channel_count = channels;
    // Cleared before the checks, so any early return leaves work empty and the emitter silent.
    resampler.reset();
    work.clear();
    if (output.get_channel_count() == 0 || channels <= 0)
        return;
    const int output_rate = static_cast<int>(output.get_samplerate());
    // Equal rates need no resampler: blocks are copied.
    if (output_rate != samplerate && !make_resampler(output_rate))
        return;
    work.assign(work_samples, 0);
    synctype = 2;
}

bool zvt_audioemitter::make_resampler(int output_rate) {
    AVChannelLayout layout;
    // Both sides use the default layout for the channel count; only the rate is converted.
    av_channel_layout_default(&layout, channel_count);
    SwrContext* context = nullptr;
    int status = swr_alloc_set_opts2(&context, &layout, AV_SAMPLE_FMT_S16, output_rate, &layout,
                                     AV_SAMPLE_FMT_S16, source_rate, 0, nullptr);
    av_channel_layout_uninit(&layout);
    if (status >= 0)
        status = swr_init(context);
    // Owned before the status is checked, so a context that failed to initialise is freed too.
    resampler.reset(context);
    if (status >= 0)
        return true;
    // A rate the resampler refuses (0, negative) leaves the emitter silent.
    resampler.reset();
    return false;
}

void zvt_audioemitter::emit_samples(zvt_audiooutput& output, int channels, int start, unsigned int length,
                                    const short* samples, float gain_now) {
    if (output.get_channel_count() == 0 || work.empty() || channels <= 0)
        return;
    // A block laid out for other channels than the resampler was made for
    // cannot be converted.
    if (resampler && channels != channel_count)
        return;
    // Stored even for a block without samples; a non-finite gain becomes 0.
    gain->store(std::isfinite(gain_now) ? gain_now : 0.0, std::memory_order_relaxed);
    if (!samples)
        return;
    // Bytes to frames: 4096 bytes of stereo make 4096 / (2 x 2) = 1024 frames; a trailing partial
    // frame is dropped.
    const int frames = static_cast<int>(length / (static_cast<unsigned int>(channels) * sizeof(short)));
    if (resampler)
        emit_resampled(output, channels, start, frames, samples);
    else
        emit_copied(output, channels, start, frames, samples);
}

void zvt_audioemitter::emit_copied(zvt_audiooutput& output, int channels, int start, int frames,
                                   const short* samples) {
    // Stereo gives pieces of 48000 frames, so 100000 frames go as 48000, 48000 and 4000.
    const int piece_frames = work_samples / channels;
    for (int done = 0; done < frames; done += piece_frames) {
        const int piece = std::min(piece_frames, frames - done);
        std::copy_n(samples + static_cast<size_t>(done) * channels, static_cast<size_t>(piece) * channels,
                    work.begin());
        push_work(output, channels, start, piece);
    }
}

void zvt_audioemitter::emit_resampled(zvt_audiooutput& output, int channels, int start, int frames,
                                      const short* samples) {
    const int capacity = work_samples / channels;
    for (int done = 0; done < frames;) {
        const int piece = resampled_piece(frames - done, capacity);
        const uint8_t* in = reinterpret_cast<const uint8_t*>(samples + static_cast<size_t>(done) * channels);
        uint8_t* out = reinterpret_cast<uint8_t*>(work.data());
        // The resampler may give fewer frames than asked for and hold the rest for its next call;
        // nothing is pushed when it gives none.
        const int converted = swr_convert(resampler.get(), &out, capacity, &in, piece);
        if (converted > 0)
            push_work(output, channels, start, converted);
        done += piece;
    }
}

// The resampler keeps a few frames back between calls, so a piece is sized
// by what it says it would give out, not by the rates alone.
int zvt_audioemitter::resampled_piece(int frames, int capacity) const {
    int piece = frames;
    // Halved until the predicted output fits: 96000 source frames that would give 110000 try 48000
    // next; a single frame is taken as it is.
    while (piece > 1 && swr_get_out_samples(resampler.get(), piece) > capacity)
        piece /= 2;
    return piece;
}

void zvt_audioemitter::push_work(zvt_audiooutput& output, int channels, int start, int frames) {
    block.resize(static_cast<size_t>(frames));
    for (int c = 0; c < channels; ++c) {
        // De-interleaves channel c: frame f's sample sits at f x channels + c.
        for (int f = 0; f < frames; ++f)
            block[f] = work[static_cast<size_t>(f) * channels + c];
        // Each source channel c goes to output channel start + c, with the gain current at the
        // push.
        output.push_samples(this, block.data(), static_cast<unsigned long>(frames), start + c,
                            gain->load(std::memory_order_relaxed));
    }
}

// One sign-off removes the emitter from every channel.
void zvt_audioemitter::signoff_all(zvt_audiooutput& output) {
    output.signoff(this);
}
