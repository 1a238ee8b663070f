// Receiver addresses and routes, both on the path of every frame: every OSC
// message and mapped input event resolves its address, and every route
// evaluates its formula once per painted frame. The model the addresses
// walk into is the tests' stand-in for tracks, layers, clips, preload places
// and keystone elements. No display needed. The model's objects read and
// save settings and the preload bank, so the run gets a throw-away Resources
// folder, never the bundle's.
#include "tests/support/zvt_registryscope.h"
#include "tests/widgets/zvt_resolverworld.h"
#include "zvt_benchmain.h"

#include "core/zvt_globals.h"
#include "widgets/zvt_route.h"
#include "widgets/zvt_widgetresolver.h"

#include <benchmark/benchmark.h>
#include <wx/log.h>

#include <memory>
#include <vector>

namespace {

constexpr std::size_t address_count = 100000;

// The forms that arrive in practice, unknown addresses and registered
// names included.
std::vector<wxString> mixed_addresses() {
    const char* const forms[] = {
        "/zvt/render",
        "/zvt/render/opacity",
        "/zvt/render/effect/1/param/2",
        "/zvt/track/1",
        "/zvt/track/active/layer/active/opacity",
        "/zvt/track/active/layer/active/clip/speed",
        "/zvt/track/2/layer/2/clip/effect/4/param/4",
        "/zvt/track/1/layer/2/rotation",
        "/zvt/preload/4/trigger",
        "/zvt/preload/flipflop/60",
        "/zvt/fixture/6/opacity",
        "/zvt/fixture/11/clip/position",
        "/zvt/playlist/play",
        "/zvt/keystone/element/1/pivot/col/2/row/1/xposition",
        "/zvt/beatbutton",
        "/zvt/no/such/address",
    };
    std::vector<wxString> addresses;
    addresses.reserve(address_count);
    for (std::size_t i = 0; i < address_count; ++i)
        addresses.push_back(forms[i % std::size(forms)]);
    return addresses;
}

void resolve_mixed_addresses(benchmark::State& state) {
    wxLogNull quiet;
    zvt_registryscope registry;
    zvt_resolverworld world;
    zvt_fakepart beat(WT_BUTTON);
    beat.set_name("/zvt/beatbutton");
    const std::vector<wxString> addresses = mixed_addresses();
    zvt_widgetresolver resolver;
    std::size_t found = 0;
    for (auto _ : state)
        for (const wxString& address : addresses) {
            zvt_wptr<zvt_widget> widget = resolver.resolve(address);
            found += widget.get() != nullptr;
            benchmark::DoNotOptimize(widget.get());
        }
    state.counters["found_share"] = double(found) / (double(state.iterations()) * address_count);
    state.counters["time_per_address"] = benchmark::Counter(
        double(address_count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(resolve_mixed_addresses)->Unit(benchmark::kMillisecond);

// One frame's propagation: each source's tick carries its value through its
// route, as the registry's tick pass does.
void propagate_routes(benchmark::State& state) {
    wxLogNull quiet;
    zvt_registryscope registry;
    const std::size_t n = std::size_t(state.range(0));
    const char* const formulas[] = {"1.0 * x", "mod(delta,2)*.5                 // half speed", "sin(x*6)",
                                    "clamp(x*2-millis/100000, 0, 1)"};
    std::vector<std::unique_ptr<zvt_fakepart>> sources;
    std::vector<std::unique_ptr<zvt_fakepart>> targets;
    for (std::size_t i = 0; i < n; ++i) {
        sources.push_back(std::make_unique<zvt_fakepart>());
        targets.push_back(std::make_unique<zvt_fakepart>());
        zvt_wptr<zvt_route> route = sources.back()->add_route_to(zvt_wptr<zvt_widget>(targets.back().get()));
        route->set_expression(formulas[i % std::size(formulas)]);
    }
    int frame = 0;
    for (auto _ : state) {
        frame_time = 40.0 * ++frame;
        for (std::size_t i = 0; i < n; ++i) {
            sources[i]->set_value(float((frame + i) % 100) / 100.0f);
            sources[i]->tick();
        }
    }
    benchmark::DoNotOptimize(targets.front()->get_value());
    state.counters["time_per_route"] = benchmark::Counter(
        double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The sources die first, so their routes queue themselves; the
    // registry deletes them with everything else.
    sources.clear();
    targets.clear();
}
BENCHMARK(propagate_routes)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return zvt_bench_main(argc, argv, "bench_resolver");
}
