#pragma once
// The main of the benchmark programs that need the toolkit's base and the
// settings store: the store lives in a throw-away Resources folder, never
// the bundle's, and is held for the whole run so that no benchmark loads and
// saves config.xml on the way.

#include "core/zvt_config.h"
#include "core/zvt_singleton.h"

#include <benchmark/benchmark.h>
#include <wx/init.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

// prepare runs with the store held, before the benchmarks.
inline int zvt_bench_main(int argc, char** argv, const char* label,
                          const std::function<void()>& prepare = {}) {
    benchmark::Initialize(&argc, argv);
    wxInitializer initializer(argc, argv);
    if (!initializer.IsOk()) {
        std::fprintf(stderr, "%s: cannot initialise the GUI toolkit\n", label);
        return 1;
    }
    std::string folder =
        (std::filesystem::temp_directory_path() / (std::string("zvt_") + label + "_XXXXXX")).string();
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "%s: cannot create a temporary folder\n", label);
        return 1;
    }
    setenv("ZENTRAVIS_RESOURCES", folder.c_str(), 1);
    {
        Singleton<zvt_config>::scoped store;
        if (prepare)
            prepare();
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    std::filesystem::remove_all(folder);
    return 0;
}
