// Emitter threads pushing and signing off, the audio callback mixing and the
// GUI thread re-opening the stream and changing the input listener, all at
// once: meant for the ThreadSanitizer build as much as for the others. ALSA's
// null device runs the callback back to back, far faster than real time.
#include "media/zvt_audioemitter.h"
#include "media/zvt_audioinputlistener.h"
#include "media/zvt_audiomanager.h"

#include "core/zvt_singleton.h"

#include "zvt_audiohome.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using audio = Singleton<zvt_audiomanager>::scoped;

class summing_listener : public zvt_audioinputlistener {
public:
    void analyse_input(const short* samples, unsigned long count) override {
        for (unsigned long i = 0; i < count; ++i)
            sum += samples[i];
        calls.fetch_add(1, std::memory_order_relaxed);
    }
    // Only the audio thread touches it; a second caller would be a race.
    long long sum = 0;
    std::atomic<int> calls{0};
};

TEST(audio_threads, emitters_callback_and_reopening_share_the_channels_safely) {
    zvt_audiohome home(null_device_asoundrc);
    audio manager;
    ASSERT_GT(manager->get_channel_count(), 0);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::vector<std::thread> emitters;
    for (int t = 0; t < 3; ++t)
        emitters.emplace_back([&, t] {
            zvt_audioemitter emitter;
            emitter.init_audio(t == 0 ? 48000 : 44100, 2);
            const std::vector<short> block(2 * 1024, static_cast<short>(100 * (t + 1)));
            for (int i = 0; !stop.load(); ++i) {
                emitter.emit_samples(2, t, static_cast<unsigned int>(block.size() * sizeof(short)),
                                     block.data(), 0.5f + 0.1f * static_cast<float>(i % 5));
                blocks.fetch_add(1);
                if (i % 7 == 6)
                    emitter.signoff_all();
            }
            emitter.signoff_all();
        });

    summing_listener listener;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int reopens = 0;
    // At least a dozen reopenings, however slow a loaded machine makes each.
    while (reopens <= 11 || std::chrono::steady_clock::now() < until) {
        manager->set_input_listener(reopens % 2 ? &listener : nullptr);
        EXPECT_EQ(manager->open_default_device(), paNoError);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(manager->open_device(false, 9, 44100, 0.1), paInvalidDevice);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++reopens;
    }
    stop = true;
    for (std::thread& emitter : emitters)
        emitter.join();
    manager->set_input_listener(nullptr);
    EXPECT_GT(blocks.load(), 100);
    EXPECT_GT(listener.calls.load(), 0);
}

} // namespace
