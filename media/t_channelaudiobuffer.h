#pragma once
// The mixer of one output channel. Every emitter sending to the channel gets
// its own ring here, born full of silence; once per stream buffer the audio
// thread drains every ring, holds the last sample of a ring that ran short,
// scales each block by its emitter's gain of the moment and sums the blocks,
// saturating, into the channel's output.
//
// Threads: write() on the audio thread; read() and signoff() on the emitter's
// own thread (each ring has exactly one writer: its emitter). The entry map is
// only looked at and changed under the lock; the ring's bytes move without it.

#include "media/zvt_audioformat.h"
#include "media/zvt_bytering.h"

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

class zvt_audioemitter;

template <class T> class t_channelaudiobuffer {
public:
    // Frames mixed per pass; a stream buffer of more frames is mixed in
    // passes of this size.
    static constexpr unsigned long mix_frames = 1024;

    // The format sizes the rings of emitters that arrive later; it must
    // outlive the channel buffer.
    explicit t_channelaudiobuffer(const zvt_audioformat& format);
    t_channelaudiobuffer(const t_channelaudiobuffer&) = delete;
    t_channelaudiobuffer& operator=(const t_channelaudiobuffer&) = delete;

    // Fills frames samples of the channel's output. Allocates nothing.
    void write(T* out, unsigned long frames);
    // Queues count samples of the emitter. Its first call in this channel
    // makes the emitter's ring; a ring that stays full is retried after a
    // thread yield up to 10 times, then the rest is dropped. The channel and
    // the gain are not used: the gain is the emitter's when it is mixed.
    void read(zvt_audioemitter* emitter, int channel, const T* samples, unsigned long count, double gain);
    // Drops the emitter's ring; an emitter without one is ignored.
    void signoff(zvt_audioemitter* emitter);

    // dst[i] + src[i] x gain, truncated toward zero and held within the
    // sample type's range, so loud mixes flatten instead of wrapping around.
    static void memadd(T* dst, const T* src, unsigned long n, double gain);

    // The emitter's shortfall so far, in samples (0 or negative); 0 when it
    // has no ring here.
    int get_balance(zvt_audioemitter* emitter);

private:
    struct t_emitterbuffer {
        t_emitterbuffer(size_t bytes, std::shared_ptr<const std::atomic<double>> gain)
            : gain(std::move(gain)), ring(bytes) {}
        // The emitter's gain itself, which outlives the emitter if need be.
        std::shared_ptr<const std::atomic<double>> gain;
        // Lowered by the audio thread for every sample a pass found missing.
        std::atomic<int> balance{0};
        // The balance the emitter's thread last wrote to the debug log.
        int logged_balance = 0;
        zvt_bytering ring;
    };

    // The emitter's entry, made with a ring full of silence when it has none.
    t_emitterbuffer& entry_of(zvt_audioemitter* emitter);
    size_t ring_bytes() const;
    // Drains up to frames samples of a ring into the mix buffer and fills
    // what was missing; returns the number missing.
    unsigned long drain(t_emitterbuffer& entry, unsigned long frames);
    // The underrun diagnostics, written from the emitter's thread so the
    // audio thread never formats text.
    static void log_balance(t_emitterbuffer& entry);

    T mix[mix_frames];
    std::mutex lock;
    std::map<zvt_audioemitter*, std::unique_ptr<t_emitterbuffer>> entries;
    const zvt_audioformat& format;
};
