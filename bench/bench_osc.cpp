// The OSC manager's hot paths. "receive_and_apply": a peer thread sends
// float messages to 1,000 named sliders over loopback at full speed while
// the loop paints (process_received); reported as messages applied per
// second and packets dropped. "paced_10k_per_s": the same at 10,000 messages
// a second, for a minute, reporting the resident memory's growth (the queue
// is taken out each paint, so it stays flat). "values_bundle_3x8": one
// paint's values message for 3 tracks of 8 layers of 12 controls, all
// changed every paint.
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

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int slider_count = 1000;
constexpr int bench_port = 47311;

std::string slider_message(int n, float value) {
    char buffer[256];
    osc::OutboundPacketStream stream(buffer, sizeof buffer);
    const std::string address = "/zvt/bench/slider" + std::to_string(n);
    stream << osc::BeginMessage(address.c_str()) << value << osc::EndMessage;
    return std::string(stream.Data(), stream.Size());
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
        std::vector<std::string> messages;
        for (int n = 0; n < slider_count; ++n)
            messages.push_back(slider_message(n, float(n % 100) / 100.0f));
        const auto start = std::chrono::steady_clock::now();
        long n = 0;
        while (running) {
            if (per_second > 0) {
                const auto due = start + std::chrono::microseconds(n * 1000000L / per_second);
                std::this_thread::sleep_until(due);
            }
            const std::string& message = messages[std::size_t(n % slider_count)];
            sendto(fd, message.data(), message.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            count = ++n;
        }
        close(fd);
    }
    std::atomic<bool> running{true};
    std::atomic<long> count{0};
    std::thread thread;
};

std::atomic<long> applied{0};

class t_counting_slider : public zvt_slider {
public:
    bool receive_osc(const osc::ReceivedMessage& message, const wxString& message_id) override {
        ++applied;
        return zvt_slider::receive_osc(message, message_id);
    }
};

struct t_world {
    t_world() {
        Singleton<zvt_config>::scoped store;
        store->set_bool("/osc/", "receive", true);
        store->set_int("/osc/receiving/", "port", bench_port);
        store->set_int("/osc/receiving/", "address", int(0x7f000001));
        for (int n = 0; n < slider_count; ++n) {
            sliders.push_back(std::make_unique<t_counting_slider>());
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

void receive(benchmark::State& state, int per_second) {
    t_world world;
    const long applied_before = applied;
    const long memory_before = zvt_bench_resident_kb();
    const auto start = std::chrono::steady_clock::now();
    long sent = 0;
    {
        t_sender sender(per_second);
        for (auto _ : state) {
            world.osc->process_received();
            // A paint every 4 ms at most, as a fast frame loop would.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        sent = sender.sent();
    }
    wxMilliSleep(50);
    world.osc->process_received();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long dropped = world.osc->get_dropped_packets();
    state.counters["sent_per_s"] = double(sent) / seconds;
    state.counters["applied_per_s"] = double(applied - applied_before) / seconds;
    state.counters["dropped_in_queue"] = double(dropped);
    state.counters["rss_growth_kB"] = double(zvt_bench_resident_kb() - memory_before);
}

void receive_and_apply(benchmark::State& state) {
    receive(state, 0);
}
BENCHMARK(receive_and_apply)->MinTime(3.0)->UseRealTime()->Unit(benchmark::kMillisecond);

void paced_10k_per_s(benchmark::State& state) {
    receive(state, 10000);
}
BENCHMARK(paced_10k_per_s)->MinTime(60.0)->UseRealTime()->Unit(benchmark::kMillisecond);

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
