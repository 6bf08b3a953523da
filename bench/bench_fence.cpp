// Command 10's selection work over a large model. BM_FenceSelect: a
// 20-vertex fence (a polygon about the middle of the model) selects by its
// inside (arg 1) or outside (arg 0) over 65,000 lines, one selection pass
// of ANN_fence_SelectInModel per iteration; "per_element" is in seconds per
// element of the model. BM_TransformSelection moves (1), rotates (2) or
// copies moved (3) a selection of n lines (1,000 or 10,000) with
// ANN_edit_ApplyTransform; "per_element" is in seconds per selected element.
// BM_InvertSelection inverts the selection of a container of 65,000 lines
// (CON_sel_InvertSelection, each element tested against the fence outline
// and the recorder's element restriction); "per_element" in seconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/model.h"
#include "commands/annotate/edit.h"
#include "commands/annotate/fence.h"
#include "commands/construct/fence.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/sel.h"

namespace {

std::vector<ElementHandle> StoreLines(int n) {
    std::vector<ElementHandle> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(10 * (i % 256)), y = static_cast<float>(10 * (i / 256));
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        const float line[5] = {0, 1, y, x, x + 5};
        std::uint32_t d[5];
        std::memcpy(d, line, sizeof d);
        ElementHandle h;
        Status st = 0;
        std::uint16_t serial = 0;
        MS_elem_StoreElement(spec, 5, d, serial, h, st);
        if (st == 0) out.push_back(h);
    }
    MS_cont_CommitOrRollback(1);
    return out;
}

void BM_FenceSelect(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const std::vector<ElementHandle> lines = StoreLines(65000);
    ANN_fence_ResetState();
    ANN_fence_Reset();
    // Twenty vertices on a circle about the model's middle, closed.
    for (int k = 1; k <= 20; ++k) {
        const double a = 2 * 3.14159265358979323846 * (k - 1) / 20;
        FENCE.polygon[2 * k + 2] = static_cast<float>(1280 + 800 * std::cos(a));
        FENCE.polygon[2 * k + 3] = static_cast<float>(1270 + 800 * std::sin(a));
    }
    FENCE.polygon[2 * 21 + 2] = FENCE.polygon[4];
    FENCE.polygon[2 * 21 + 3] = FENCE.polygon[5];
    FENCE.count = 21;
    FENCE.closed = 1;
    FENCE.inside = static_cast<std::int16_t>(state.range(0));
    for (auto _ : state) {
        ANN_fence_SelectInModel();
        state.PauseTiming();
        MS_sel_ClearSelection();
        state.ResumeTiming();
    }
    state.counters["per_element"] = benchmark::Counter(static_cast<double>(lines.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    MS_sel_Reset();
    ANN_fence_ResetState();
}
BENCHMARK(BM_FenceSelect)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_TransformSelection(benchmark::State& state) {
    const std::int16_t mode = static_cast<std::int16_t>(state.range(0));
    std::size_t selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kvbench::FreshWorkModel();
        MS_sel_Reset();
        const std::vector<ElementHandle> lines = StoreLines(static_cast<int>(state.range(1)));
        for (const ElementHandle& h : lines) MS_sel_AddElement(h);
        selected = lines.size();
        ANN_edit_ResetTransformState();
        EDITSTATE.offset[0] = 10;
        EDITSTATE.angle = 0.5f;
        EDITSTATE.sw[3] = mode == 3 ? 1 : 0;
        state.ResumeTiming();
        Status st = 0;
        ANN_edit_ApplyTransform(mode == 2 ? 2 : 1, st);
        benchmark::DoNotOptimize(st);
    }
    state.counters["per_element"] = benchmark::Counter(static_cast<double>(selected),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    MS_sel_Reset();
    ANN_edit_ResetTransformState();
}
BENCHMARK(BM_TransformSelection)
    ->Args({1, 1000})
    ->Args({1, 10000})
    ->Args({2, 10000})
    ->Args({3, 1000})
    ->Args({3, 10000})
    ->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_InvertSelection(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const std::vector<ElementHandle> lines = StoreLines(65000);
    if (lines.size() < 60000) {
        state.SkipWithError("lines not stored");
        return;
    }
    for (auto _ : state) CON_sel_InvertSelection();
    MS_sel_ClearSelection();
    state.counters["per_element"] = benchmark::Counter(static_cast<double>(lines.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_InvertSelection)->Unit(benchmark::kMillisecond);

}  // namespace
