// Store benchmarks: the area accessors, model selection, storing lines into
// one model up to its element limit, and walking its containers. The per
// element figures ("per_element") are in seconds.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "bench/model.h"
#include "defaults/record.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/tol.h"

namespace {

// Stores lines until the store has no room (or limit lines are stored);
// returns how many were stored.
int storeLines(int limit) {
    std::uint32_t data[5];
    const float p[5] = {0.0f, 1.0f, 2.5f, 0.0f, 1.0f};
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(p[i]);
    int stored = 0;
    for (; stored < limit; ++stored) {
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        if (st != 0) break;
    }
    return stored;
}

void perElement(benchmark::State& state, double elements) {
    state.counters["per_element"] =
        benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(elements) * state.iterations());
}

void BM_ReadDword(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const std::int32_t n = CURMODEL.heapSize;
    std::uint32_t sum = 0;
    for (auto _ : state) {
        for (std::int32_t d = 1; d <= n; ++d) sum += MS_heap_ReadDword(d);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadDword);

void BM_ReadWord(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const std::int32_t n = 2 * CURMODEL.heapSize;
    std::uint32_t sum = 0;
    for (auto _ : state) {
        for (std::int32_t w = 1; w <= n; ++w) sum += MS_heap_ReadWord(w);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadWord);

void BM_SelectTwoModels(benchmark::State& state) {
    const int a = kvbench::FreshWorkModel();
    std::uint16_t b = 0;
    MS_model_AddRow(10, 2, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, b);
    for (auto _ : state) {
        benchmark::DoNotOptimize(MS_model_Select(b));
        benchmark::DoNotOptimize(MS_model_Select(a));
    }
    state.SetItemsProcessed(2 * state.iterations());
}
BENCHMARK(BM_SelectTwoModels);

// Lines into one model from empty up to its element limit (or state.range(0)
// lines), growing the directory and data areas on the way.
void BM_StoreLines(benchmark::State& state) {
    int stored = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kvbench::FreshWorkModel();
        state.ResumeTiming();
        stored = storeLines(static_cast<int>(state.range(0)));
    }
    perElement(state, stored);
    state.counters["elements"] = stored;
    kvbench::FreshWorkModel();
}
BENCHMARK(BM_StoreLines)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond);

// A walk over every element of the full model's containers.
void BM_WalkContainers(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const int stored = storeLines(static_cast<int>(state.range(0)));
    MS_cont_CommitOrRollback(1);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 1);
    int visited = 0;
    for (auto _ : state) {
        visited = 0;
        ElementHandle at, next;
        for (MS_cont_NextElement({}, next); next.number != 0; MS_cont_NextElement(at, next)) {
            at = next;
            ++visited;
        }
        benchmark::DoNotOptimize(visited);
    }
    perElement(state, visited);
    state.counters["elements"] = stored;
    MS_model_ResetTable();
}
BENCHMARK(BM_WalkContainers)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace
