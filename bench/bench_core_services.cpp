// The costs of the shared services on hot paths: weak-pointer links, made and
// dropped by every widget operation, and frame-sized blocks from the pool.
#include "core/zvt_heapmanager.h"
#include "core/zvt_ptr.h"
#include "core/zvt_wptr.h"

#include <benchmark/benchmark.h>

namespace {

struct target : zvt_ptrbase {};

void weak_pointer_from_raw_pointer(benchmark::State& state) {
    target object;
    zvt_ptr<target> strong(&object);
    for (auto _ : state) {
        zvt_wptr<target> w(&object);
        benchmark::DoNotOptimize(w);
    }
}
BENCHMARK(weak_pointer_from_raw_pointer);

void weak_pointer_copy(benchmark::State& state) {
    target object;
    zvt_ptr<target> strong(&object);
    zvt_wptr<target> source(&object);
    for (auto _ : state) {
        zvt_wptr<target> copy(source);
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(weak_pointer_copy);

void buffer_pool_reuse_1mb(benchmark::State& state) {
    zvt_heapmanager pool;
    pool.release(pool.alloc(1 << 20));
    for (auto _ : state) {
        void* block = pool.alloc(1 << 20);
        benchmark::DoNotOptimize(block);
        pool.release(block);
    }
}
BENCHMARK(buffer_pool_reuse_1mb);

} // namespace

BENCHMARK_MAIN();
