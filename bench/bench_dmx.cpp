// The DMX input's hot paths, each beside a peer doing the plainest form of
// the same work in the same run. "merge_and_post_full_change": a universe in
// which every channel changed, merged into the output (mode 4, maximum) and
// posted as 512 events, then drained; its peer "compare_and_copy_512"
// compares and copies 512 bytes. "decode_change_stream": a stream of
// change-of-state packets (40 channels each, the most one carries) cut into
// reads of 64 bytes and decoded into universes; its peer
// "memcpy_change_stream" copies the same bytes. "idle_cpu_10s": the
// processor time the process spends in 10 s while nothing arrives, with the
// Enttec reader (a pseudo-terminal as the interface) and the Art-Net node
// running, against the same 10 s with DMX input off.
#include "control/zvt_enttecdecoder.h"
#include "control/zvt_enttecuniverse.h"
#include "control/zvt_iodmx.h"
#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include "tests/support/zvt_enttecwire.h"
#include "tests/support/zvt_ptyinterface.h"
#include "zvt_benchmain.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t stream_packets = 1000;
constexpr std::size_t read_size = 64;

zvt_iodmx::t_universe filled(unsigned char value) {
    zvt_iodmx::t_universe universe;
    universe.fill(value);
    return universe;
}

void merge_and_post_full_change(benchmark::State& state) {
    {
        Singleton<zvt_config>::scoped store;
        store->set_int("/io/dmx/", "dmx_merge_mode", 4);
    }
    zvt_iodmx device;
    const zvt_iodmx::t_universe first = filled(1), second = filled(2);
    bool flip = false;
    for (auto _ : state) {
        device.merge_input((flip = !flip) ? first : second);
        device.process_events();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 512);
}
BENCHMARK(merge_and_post_full_change);

void compare_and_copy_512(benchmark::State& state) {
    zvt_iodmx::t_universe previous = filled(0);
    const zvt_iodmx::t_universe first = filled(1), second = filled(2);
    bool flip = false;
    for (auto _ : state) {
        const zvt_iodmx::t_universe& input = (flip = !flip) ? first : second;
        for (std::size_t k = 0; k < input.size(); ++k)
            if (input[k] != previous[k])
                previous[k] = input[k];
        benchmark::DoNotOptimize(previous.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * 512);
}
BENCHMARK(compare_and_copy_512);

// Blocks 0 to 12 in turn, every mask bit set, values counting.
std::string change_stream() {
    std::string stream;
    for (std::size_t n = 0; n < stream_packets; ++n) {
        std::string payload(1, char(n % 13));
        payload += std::string(5, '\xFF');
        for (int j = 0; j < 40; ++j)
            payload += char(n + j);
        stream += std::string{char(0x7E), char(9), char(payload.size()), char(0)} + payload + char(0xE7);
    }
    return stream;
}

void decode_change_stream(benchmark::State& state) {
    const std::string stream = change_stream();
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    zvt_enttecdecoder decoder;
    zvt_enttecuniverse universe;
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += read_size)
            decoder.feed(bytes + at, std::min(read_size, stream.size() - at),
                         [&](unsigned char, const unsigned char* payload, std::size_t length) {
                             universe.apply_change(payload, length);
                             benchmark::DoNotOptimize(universe.channels());
                         });
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * stream.size()));
}
BENCHMARK(decode_change_stream);

void memcpy_change_stream(benchmark::State& state) {
    const std::string stream = change_stream();
    std::vector<char> copy(read_size);
    for (auto _ : state) {
        for (std::size_t at = 0; at < stream.size(); at += read_size) {
            std::memcpy(copy.data(), stream.data() + at, std::min(read_size, stream.size() - at));
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        }
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * stream.size()));
}
BENCHMARK(memcpy_change_stream);

double process_cpu_seconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double cpu_over_10s() {
    const double before = process_cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(10));
    return process_cpu_seconds() - before;
}

void idle_cpu_10s(benchmark::State& state) {
    for (auto _ : state) {
        state.counters["dmx_off_cpu_ms"] = 1000.0 * cpu_over_10s();
        zvt_ptyinterface pty;
        {
            Singleton<zvt_config>::scoped store;
            store->set_string("/io/dmx/", "serialdevice", pty.path());
            store->set_int("/io/dmx/", "connectonstart", 1);
            store->set_int("/io/dmx/", "enttecreceiveorsend", 0);
            store->set_int("/io/dmx/artnet/", "open_artnet", 1);
            store->set_string("/io/dmx/artnet/", "networkinterface", "127.0.0.1");
        }
        pty.write_bytes(zvt_enttecreplies());
        auto device = std::make_unique<zvt_iodmx>();
        state.counters["dmx_on_cpu_ms"] = 1000.0 * cpu_over_10s();
        device.reset();
        Singleton<zvt_config>::scoped store;
        store->set_int("/io/dmx/", "connectonstart", 0);
        store->set_int("/io/dmx/artnet/", "open_artnet", 0);
    }
}
BENCHMARK(idle_cpu_10s)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    return zvt_bench_main(argc, argv, "dmx");
}
