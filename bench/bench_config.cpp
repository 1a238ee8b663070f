// Settings are read on the per-frame path, so a read from a full store is
// measured against the plainest keyed lookup of the same settings.
#include "core/zvt_config.h"
#include "core/zvt_numbertext.h"
#include "core/zvt_singleton.h"

#include "zvt_benchmain.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using store = Singleton<zvt_config>::scoped;

// 2,000 settings: 10 sections of 10 groups, 20 settings in each group.
constexpr int section_count = 10;
constexpr int group_count = 10;
constexpr int name_count = 20;
// The reads walk this many settings spread over the store, so neither side
// keeps answering one key from a warm cache line.
constexpr int probe_count = 97;

struct setting {
    wxString path;
    wxString name;
    std::string key;
};

std::vector<setting> all_settings() {
    std::vector<setting> settings;
    for (int s = 0; s < section_count; ++s)
        for (int g = 0; g < group_count; ++g)
            for (int n = 0; n < name_count; ++n) {
                wxString path = wxString::Format("/section%d/group%d/", s, g);
                wxString name = wxString::Format("setting%d", n);
                settings.push_back({path, name, (path + name).utf8_string()});
            }
    return settings;
}

std::string value_text(size_t index) {
    return zvt_numbertext::from_double(static_cast<double>(index) * 0.5);
}

std::vector<setting> probes() {
    std::vector<setting> settings = all_settings();
    std::vector<setting> picked;
    for (int i = 0; i < probe_count; ++i)
        picked.push_back(settings[(static_cast<size_t>(i) * 619) % settings.size()]);
    return picked;
}

void fill_store() {
    store config;
    std::vector<setting> settings = all_settings();
    for (size_t i = 0; i < settings.size(); ++i)
        config->set_string(settings[i].path, settings[i].name, wxString::FromUTF8(value_text(i)));
}

void plain_map_lookup(benchmark::State& state) {
    std::map<std::string, std::string> map;
    std::vector<setting> settings = all_settings();
    for (size_t i = 0; i < settings.size(); ++i)
        map.emplace(settings[i].key, value_text(i));
    std::vector<setting> picked = probes();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(map.find(picked[i].key));
        i = (i + 1) % picked.size();
    }
}
BENCHMARK(plain_map_lookup);

template <class Read> void store_read(benchmark::State& state, Read read) {
    store config;
    std::vector<setting> picked = probes();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(read(*config, picked[i]));
        i = (i + 1) % picked.size();
    }
}

void config_get_int(benchmark::State& state) {
    store_read(state, [](zvt_config& config, const setting& s) { return config.get_int(s.path, s.name, 0); });
}
BENCHMARK(config_get_int);

void config_get_double(benchmark::State& state) {
    store_read(state,
               [](zvt_config& config, const setting& s) { return config.get_double(s.path, s.name, 0); });
}
BENCHMARK(config_get_double);

void config_get_string(benchmark::State& state) {
    // Like the path and name, the default is made once by the caller.
    const wxString def;
    store_read(state, [&def](zvt_config& config, const setting& s) {
        return config.get_string(s.path, s.name, def);
    });
}
BENCHMARK(config_get_string);

} // namespace

int main(int argc, char** argv) {
    return zvt_bench_main(argc, argv, "bench_config", fill_store);
}
