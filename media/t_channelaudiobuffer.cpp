/*
 * Mixes the sound of several emitters into one channel's output. Each emitter's samples go,
 * through read(), into its own ring, which entry_of() makes on first use. write() then drains
 * every ring in passes of mix_frames, pads short rings and adds each block, scaled by its
 * emitter's gain, into the output. The entry map is guarded by lock, and signoff() removes an
 * emitter's ring. Only the short sample type is compiled.
 */
#include "media/t_channelaudiobuffer.h"

#include "media/zvt_audioemitter.h"

#include <wx/log.h>
#include <wx/thread.h>

#include <algorithm>
#include <limits>

template <class T>
t_channelaudiobuffer<T>::t_channelaudiobuffer(const zvt_audioformat& format) : mix(), format(format) {}

template <class T> void t_channelaudiobuffer<T>::write(T* out, unsigned long frames) {
    std::lock_guard<std::mutex> hold(lock);
    // For example, 2500 frames are mixed in passes of 1024, 1024 and 452; each pass starts from
    // silence.
    for (unsigned long done = 0; done < frames; done += mix_frames) {
        const unsigned long pass = std::min(mix_frames, frames - done);
        std::fill(out + done, out + done + pass, T(0));
        for (auto& named : entries) {
            t_emitterbuffer& entry = *named.second;
            const unsigned long missing = drain(entry, pass);
            // The shortfall is counted against the emitter; read() logs it later on the emitter's
            // thread.
            if (missing > 0)
                entry.balance.fetch_sub(static_cast<int>(missing), std::memory_order_relaxed);
            memadd(out + done, mix, pass, entry.gain->load(std::memory_order_relaxed));
        }
    }
}

template <class T>
unsigned long t_channelaudiobuffer<T>::drain(t_emitterbuffer& entry, unsigned long frames) {
    // The ring hands out bytes, so the count is turned back into samples: 2000 bytes of short are
    // 1000 samples.
    const unsigned long got = entry.ring.read(mix, frames * sizeof(T)) / sizeof(T);
    // A ring that ran short repeats its last sample; an empty ring gives silence.
    const T hold = got > 0 ? mix[got - 1] : T(0);
    std::fill(mix + got, mix + frames, hold);
    return frames - got;
}

template <class T>
void t_channelaudiobuffer<T>::read(zvt_audioemitter* emitter, int, const T* samples, unsigned long count,
                                   double) {
    t_emitterbuffer& entry = entry_of(emitter);
    log_balance(entry);
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples);
    size_t left = count * sizeof(T);
    // Each write moves as much as the ring can take; the rest waits for the audio thread to drain
    // the ring.
    for (int attempt = 0; attempt < 10 && left > 0; ++attempt) {
        if (attempt > 0)
            wxThread::Yield();
        const size_t moved = entry.ring.write(bytes, left);
        bytes += moved;
        left -= moved;
    }
}

// The ring is made and filled outside the lock, so a long ring never holds
// up the audio thread; only this emitter's thread makes its entry.
template <class T>
typename t_channelaudiobuffer<T>::t_emitterbuffer&
t_channelaudiobuffer<T>::entry_of(zvt_audioemitter* emitter) {
    {
        std::lock_guard<std::mutex> hold(lock);
        auto found = entries.find(emitter);
        if (found != entries.end())
            return *found->second;
    }
    // The ring is sized from the format when the entry is made, so later changes to the format
    // leave it as it is.
    auto fresh = std::make_unique<t_emitterbuffer>(ring_bytes(), emitter->get_gain_source());
    fresh->ring.fill_with_zero();
    std::lock_guard<std::mutex> hold(lock);
    // The entry is owned by the map, so the reference stays valid until signoff() erases it.
    return *(entries[emitter] = std::move(fresh));
}

// One latency's worth of sound, and at least a tenth of a second.
template <class T> size_t t_channelaudiobuffer<T>::ring_bytes() const {
    const double bytes = std::max(0.1, format.latency.load()) * format.samplerate.load() * sizeof(T);
    // A zero, negative or NaN product gives an empty ring; the cap keeps the size within 32 bits.
    // For example, a latency of 0.05 and 48000 give 0.1 × 48000 × 2 = 9600 bytes.
    if (!(bytes > 0.0))
        return 0;
    return static_cast<size_t>(std::min(bytes, 4294967295.0));
}

template <class T> void t_channelaudiobuffer<T>::log_balance(t_emitterbuffer& entry) {
    const int balance = entry.balance.load(std::memory_order_relaxed);
    if (balance == entry.logged_balance)
        return;
    // This logs only what went missing since the last log line: from 0 to -24, it reports 24
    // missing and -24 overall.
    wxLogDebug("write balance: %i samples missing / overall %i ", entry.logged_balance - balance, balance);
    entry.logged_balance = balance;
}

template <class T> void t_channelaudiobuffer<T>::signoff(zvt_audioemitter* emitter) {
    std::lock_guard<std::mutex> hold(lock);
    entries.erase(emitter);
}

template <class T> int t_channelaudiobuffer<T>::get_balance(zvt_audioemitter* emitter) {
    std::lock_guard<std::mutex> hold(lock);
    auto found = entries.find(emitter);
    return found == entries.end() ? 0 : found->second->balance.load(std::memory_order_relaxed);
}

template <class T> void t_channelaudiobuffer<T>::memadd(T* dst, const T* src, unsigned long n, double gain) {
    // For short, the range is -32768 to 32767.
    constexpr double lowest = std::numeric_limits<T>::min();
    constexpr double highest = std::numeric_limits<T>::max();
    for (unsigned long i = 0; i < n; ++i) {
        // For example, 30000 + 10000 × 1.0 = 40000 is held at 32767.
        const double sum = static_cast<double>(dst[i]) + static_cast<double>(src[i]) * gain;
        // Held within range first; the conversion then truncates toward zero.
        dst[i] = static_cast<T>(static_cast<long>(std::min(std::max(sum, lowest), highest)));
    }
}

template class t_channelaudiobuffer<short>;
