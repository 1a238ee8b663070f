// The input devices' hot paths. "post_while_draining": one thread posts
// events at full speed over 128 keys while the loop drains the device, as
// the MIDI thread and the paint do; reported as events posted and delivered
// per second, and the resident memory's growth over the run (it stays flat:
// the queue holds one event per key). "paint_1000_mapped_keys": one paint's
// input work with 1,000 keys mapped to 1,000 sliders: the drain that starts
// every slider's animation, then the tick that applies the values.
#include "tests/support/zvt_registryscope.h"

#include "control/zvt_iodmx.h"
#include "control/zvt_iolistener.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_slider.h"

#include "zvt_benchmain.h"
#include "zvt_benchresident.h"

#include <benchmark/benchmark.h>
#include <tinyxml.h>
#include <wx/init.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int key_count = 128;
constexpr int widget_count = 1000;

class counting_listener : public zvt_iolistener {
public:
    long delivered = 0;
    bool on_io_event(int, int, float, int, int) override {
        ++delivered;
        return true;
    }
};

void post_while_draining(benchmark::State& state) {
    zvt_iodmx device;
    counting_listener listener;
    device.add_listener(&listener);
    std::atomic<bool> running{true};
    std::atomic<long> posted{0};
    std::thread poster([&] {
        long n = 0;
        while (running.load(std::memory_order_relaxed)) {
            device.post_event(0, static_cast<int>(n % key_count), static_cast<float>(n % 256) / 256.0f, 1, 4);
            ++n;
        }
        posted = n;
    });
    const long memory_before = zvt_bench_resident_kb();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        drain_all_io_devices();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    running = false;
    poster.join();
    drain_all_io_devices();
    state.counters["posted_per_s"] = static_cast<double>(posted) / seconds;
    state.counters["delivered_per_s"] = static_cast<double>(listener.delivered) / seconds;
    state.counters["rss_growth_kB"] = static_cast<double>(zvt_bench_resident_kb() - memory_before);
}
BENCHMARK(post_while_draining)->MinTime(2.0)->UseRealTime();

void paint_1000_mapped_keys(benchmark::State& state) {
    zvt_registryscope registry;
    std::vector<std::unique_ptr<zvt_slider>> sliders;
    TiXmlElement set("config0");
    for (int n = 0; n < widget_count; ++n) {
        sliders.push_back(std::make_unique<zvt_slider>());
        const std::string address = "/zvt/bench/slider" + std::to_string(n);
        sliders.back()->set_name(address);
        TiXmlElement line("iomapline");
        line.SetAttribute("keyA", 0);
        line.SetAttribute("keyB", n);
        line.SetAttribute("receiver", address);
        set.InsertEndChild(line);
    }
    zvt_iodmx device;
    device.save_mappings(set);
    float value = 0.0f;
    for (auto _ : state) {
        state.PauseTiming();
        value = value > 0.5f ? 0.25f : 0.75f;
        for (int n = 0; n < widget_count; ++n)
            device.post_event(0, n, value, 1, 4);
        state.ResumeTiming();
        drain_all_io_devices();
        for (const auto& slider : sliders)
            slider->tick();
    }
    if (sliders.back()->get_value() != value)
        state.SkipWithError("the mapped value did not reach the slider");
    state.counters["keys"] = widget_count;
}
BENCHMARK(paint_1000_mapped_keys)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zvt_bench_main(argc, argv, "bench_input");
}
