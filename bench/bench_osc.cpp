// The OSC manager's hot paths (build/bench/bench_osc). A peer thread sends
// float messages to 1,000 named sliders over loopback while the loop paints
// (process_received); each run reports the messages sent and applied per
// second, the datagrams dropped by the kernel on the receiving socket (its
// buffer full: the receive thread fell behind) and by the OSC queue, the
// delay from a datagram's send to its slider's value (median and p95) and
// the resident memory's growth (the queue is taken out each paint, so it
// stays flat).
//   receive_and_apply: sent at full speed, a paint every 4 ms.
//   paced/R: R messages a second, 100 paints every 40 ms (25 a second): a
//     delay within one frame needs p95 under 40 ms.
//   values_bundle_3x8: one paint's values message for 3 tracks of 8 layers
//     of 12 controls, all changed every paint.
#include "tests/support/zvt_oscpeer.h"
#include "tests/support/zvt_registryscope.h"

#include "control/zvt_osc.h"
#include "control/zvt_oscstate.h"
#include "core/zvt_config.h"
#include "core/zvt_globals.h"
#include "core/zvt_singleton.h"
#include "widgets/zvt_slider.h"

#include <arpa/inet.h>
#include "zvt_benchmain.h"
#include "zvt_benchresident.h"

#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <oscpack/osc/OscOutboundPacketStream.h>
#include <oscpack/osc/OscReceivedElements.h>
#include <sys/socket.h>
#include <unistd.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int slider_count = 1000;
// Free on loopback when the benchmark starts: a running copy of the program
// or another benchmark does not stand in its way.
const int bench_port = zvt_oscpeer::free_port();
// A message's value tells its round through the sliders, modulo this, so
// that its arrival finds the time it was sent: right while delays stay under
// this many rounds (0.1 s at full speed, 10 s at 10,000 a second).
constexpr int rounds_told = 100;
constexpr int sends_told = rounds_told * slider_count;

using clock_type = std::chrono::steady_clock;

std::string slider_message(int n, float value) {
    char buffer[256];
    osc::OutboundPacketStream stream(buffer, sizeof buffer);
    const std::string address = "/zvt/bench/slider" + std::to_string(n);
    stream << osc::BeginMessage(address.c_str()) << value << osc::EndMessage;
    return std::string(stream.Data(), stream.Size());
}

// Send n goes to slider n % slider_count with the value of its round.
int told_send(int slider, float value) {
    return (int(std::lround(value * rounds_told)) % rounds_told) * slider_count + slider;
}

// When each told send left, in nanoseconds of clock_type.
std::vector<std::atomic<int64_t>> send_times(sends_told);

int64_t now_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(clock_type::now().time_since_epoch()).count();
}

// Every told send's datagram, made once before any run.
const std::vector<std::string>& told_messages() {
    static const std::vector<std::string> messages = [] {
        std::vector<std::string> made;
        for (int told = 0; told < sends_told; ++told)
            made.push_back(slider_message(told % slider_count, float(told / slider_count) / rounds_told));
        return made;
    }();
    return messages;
}

// Sends to the bench port at the rate given (0: as fast as it can).
class t_sender {
public:
    explicit t_sender(int per_second) {
        thread = std::thread([this, per_second] { run(per_second); });
    }
    ~t_sender() {
        running = false;
        thread.join();
    }
    long sent() const { return count.load(); }

private:
    void run(int per_second) {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(bench_port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const std::vector<std::string>& messages = told_messages();
        const auto start = clock_type::now();
        long n = 0;
        while (running) {
            if (per_second > 0) {
                const auto due = start + std::chrono::microseconds(n * 1000000L / per_second);
                std::this_thread::sleep_until(due);
            }
            const std::size_t told = std::size_t(n % sends_told);
            send_times[told].store(now_ns());
            sendto(fd, messages[told].data(), messages[told].size(), 0, reinterpret_cast<sockaddr*>(&to),
                   sizeof to);
            count = ++n;
        }
        close(fd);
    }
    std::atomic<bool> running{true};
    std::atomic<long> count{0};
    std::thread thread;
};

std::atomic<long> applied{0};
// Nanoseconds from each send to its slider's value, of the first
// delay_count messages applied: filled before a run, so that the resident
// memory's growth over it is the program's own.
std::vector<int64_t> delays(std::size_t(1) << 22);
std::size_t delay_count = 0;

class t_counting_slider : public zvt_slider {
public:
    explicit t_counting_slider(int index) : index(index) {}
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override {
        ++applied;
        const bool taken = zvt_slider::receive_osc(message, message_id);
        const float value = message.ArgumentsBegin()->AsFloat();
        if (delay_count < delays.size())
            delays[delay_count++] = now_ns() - send_times[std::size_t(told_send(index, value))].load();
        return taken;
    }

private:
    int index;
};

// Datagrams the kernel dropped on the bench port's socket (its receive
// buffer was full), as /proc/net/udp states them; -1 without that line.
long kernel_drops() {
    std::ifstream table("/proc/net/udp");
    char port[8];
    std::snprintf(port, sizeof port, ":%04X", bench_port);
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, address, field;
        fields >> slot >> address;
        if (address.size() < 5 || address.compare(address.size() - 5, 5, port) != 0)
            continue;
        while (fields >> field) {
        }
        return std::atol(field.c_str());
    }
    return -1;
}

std::vector<int64_t> sorted(std::vector<int64_t>::const_iterator begin,
                            std::vector<int64_t>::const_iterator end) {
    std::vector<int64_t> copy(begin, end);
    std::sort(copy.begin(), copy.end());
    return copy;
}

// Milliseconds of the delay at the share (0.5: the median) of the sorted delays.
double delay_ms(const std::vector<int64_t>& sorted, double share) {
    if (sorted.empty())
        return -1.0;
    return double(sorted[std::size_t(share * double(sorted.size() - 1))]) / 1e6;
}

struct t_world {
    t_world() {
        Singleton<zvt_config>::scoped store;
        store->set_bool("/osc/", "receive", true);
        store->set_int("/osc/receiving/", "port", bench_port);
        store->set_int("/osc/receiving/", "address", int(0x7f000001));
        for (int n = 0; n < slider_count; ++n) {
            sliders.push_back(std::make_unique<t_counting_slider>(n));
            sliders.back()->set_name("/zvt/bench/slider" + std::to_string(n));
        }
        osc = std::make_unique<zvt_osc>();
        while (!osc->is_listening())
            wxMilliSleep(1);
    }
    zvt_registryscope registry;
    std::vector<std::unique_ptr<t_counting_slider>> sliders;
    std::unique_ptr<zvt_osc> osc;
};

void receive(benchmark::State& state, int per_second, std::chrono::milliseconds paint_period) {
    told_messages();
    std::fill(delays.begin(), delays.end(), 0);
    delay_count = 0;
    t_world world;
    const long applied_before = applied;
    const long kernel_drops_before = kernel_drops();
    const long memory_before = zvt_bench_resident_kb();
    const auto start = clock_type::now();
    long sent = 0;
    {
        t_sender sender(per_second);
        auto due = clock_type::now();
        for (auto _ : state) {
            world.osc->process_received();
            due += paint_period;
            std::this_thread::sleep_until(due);
        }
        sent = sender.sent();
    }
    wxMilliSleep(50);
    world.osc->process_received();
    const double seconds = std::chrono::duration<double>(clock_type::now() - start).count();
    const std::vector<int64_t> sorted_delays = sorted(delays.begin(), delays.begin() + long(delay_count));
    state.counters["sent_per_s"] = double(sent) / seconds;
    state.counters["applied_per_s"] = double(applied - applied_before) / seconds;
    state.counters["dropped_in_queue"] = double(world.osc->get_dropped_packets());
    state.counters["dropped_by_kernel"] = double(kernel_drops() - kernel_drops_before);
    state.counters["delay_median_ms"] = delay_ms(sorted_delays, 0.5);
    state.counters["delay_p95_ms"] = delay_ms(sorted_delays, 0.95);
    state.counters["rss_growth_kB"] = double(zvt_bench_resident_kb() - memory_before);
}

// A paint every 4 ms at most, as a fast frame loop would.
void receive_and_apply(benchmark::State& state) {
    receive(state, 0, std::chrono::milliseconds(4));
}
BENCHMARK(receive_and_apply)->MinTime(3.0)->UseRealTime()->Unit(benchmark::kMillisecond);

// A paint every 40 ms, the program's frame at 25 per second.
void paced(benchmark::State& state) {
    receive(state, int(state.range(0)), std::chrono::milliseconds(40));
}
BENCHMARK(paced)->Arg(1000)->Arg(10000)->Iterations(100)->UseRealTime()->Unit(benchmark::kMillisecond);

class t_tracks : public zvt_oscstate {
public:
    void save_active_track_layers(TiXmlElement&) override {}
    void load_active_track_xml(const TiXmlElement&) override {}
    void collect_values(const wxString& prefix, std::map<wxString, float>& values) override {
        flip = !flip;
        values[prefix + "trackmanager"] = 0.0f;
        for (int t = 1; t <= 3; ++t)
            for (int l = 1; l <= 8; ++l)
                for (int c = 0; c < 12; ++c)
                    values[prefix + "track/" + std::to_string(t) + "/layer/" + std::to_string(l) +
                           "/control" + std::to_string(c)] = flip ? 0.25f : 0.75f;
    }
    bool flip = false;
};

void values_bundle_3x8(benchmark::State& state) {
    Singleton<zvt_config>::scoped store;
    store->set_bool("/osc/", "receive", false);
    store->set_bool("/osc/", "send", true);
    store->set_string("/osc/sending/", "address", "127.0.0.1");
    store->set_int("/osc/sending/", "port", bench_port + 1);
    t_tracks tracks;
    zvt_osc osc(nullptr, &tracks);
    for (auto _ : state)
        osc.process_received();
    store->set_bool("/osc/", "send", false);
}
BENCHMARK(values_bundle_3x8)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zvt_bench_main(argc, argv, "bench_osc");
}
