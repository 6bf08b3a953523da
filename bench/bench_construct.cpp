// Construction workers: the crossings of two curve elements by subdivision
// (a zigzag curve of n straight spans crossed once per span by a straight
// curve of n spans, in nanoseconds per segment of the first curve), and the
// chain search of the polyline editing over a container of 65,535 lines with
// a chain of 400 (nanoseconds per element of the container).
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "bench/model.h"
#include "commands/construct/poly.h"
#include "store/ccx.h"
#include "store/cont.h"
#include "store/elem.h"

namespace {

// A plain type-15 curve straight between the points given.
ElementHandle StraightCurve(const std::vector<float>& xy) {
    const int n = static_cast<int>(xy.size() / 2) - 1;
    std::vector<float> p = {1, 0, static_cast<float>(n), 1};
    for (int i = 0; i < n; ++i) {
        const float x0 = xy[2 * i], y0 = xy[2 * i + 1], dx = xy[2 * i + 2] - x0, dy = xy[2 * i + 3] - y0;
        const float span[10] = {x0, y0, dx, dy, 0, 0, 0, 0, dx, dy};
        p.insert(p.end(), span, span + 10);
    }
    p.push_back(xy[xy.size() - 2]);
    p.push_back(xy.back());
    p.push_back(0);
    std::vector<std::uint32_t> data;
    for (float f : p) data.push_back(std::bit_cast<std::uint32_t>(f));
    std::int16_t spec[8] = {15, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 9;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, h, st);
    return st == 0 ? h : ElementHandle{};
}

void BM_CurveCrossings(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kvbench::FreshWorkModel();
    std::vector<float> zig, line;
    for (int i = 0; i <= n; ++i) {
        zig.insert(zig.end(), {static_cast<float>(i), i % 2 == 0 ? 0.0f : 1.0f});
        line.insert(line.end(), {static_cast<float>(i), 0.5f});
    }
    const ElementHandle a = StraightCurve(zig), b = StraightCurve(line);
    if (a.number == 0 || b.number == 0) {
        state.SkipWithError("curves not stored");
        return;
    }
    std::vector<float> results(static_cast<std::size_t>(n + 1) * kCrossingReals);
    std::int16_t found = 0;
    for (auto _ : state) {
        float end1 = 1, end2 = 1, off1 = 0, off2 = 0;
        std::int16_t max = static_cast<std::int16_t>(n + 1);
        Status st = 0;
        CON_ccx_Intersect(a, 1, static_cast<std::int16_t>(n), 0, end1, off1, b, 1, static_cast<std::int16_t>(n), 0,
                          end2, off2, max, found, results.data(), st);
        benchmark::DoNotOptimize(found);
    }
    if (found != n) state.SkipWithError("crossings missed");
    state.counters["per_segment"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_CurveCrossings)->Arg(64)->Arg(1024);

ElementHandle StoreLine(const float* v) {
    std::uint32_t data[5];
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(v[i]);
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 5, data, serial, h, st);
    return st == 0 ? h : ElementHandle{};
}

void BM_FindChain(benchmark::State& state) {
    kvbench::FreshWorkModel();
    // Lines apart from each other until the model is full; the last 400 then
    // make room for the chain, which comes last in the container.
    std::vector<ElementHandle> others;
    for (int i = 0;; ++i) {
        const float x0 = static_cast<float>(3 * (i / 1000)), y = 10.0f + static_cast<float>(i % 1000);
        const float line[5] = {0, 1, y, x0, x0 + 0.5f};
        const ElementHandle h = StoreLine(line);
        if (h.number == 0) break;
        others.push_back(h);
    }
    for (int k = 0; k < kPolyChainMax && !others.empty(); ++k) {
        Status st = 0;
        MS_elem_DeleteElement(others.back(), st);
        others.pop_back();
    }
    std::vector<ElementHandle> chain;
    for (int k = 0; k < kPolyChainMax; ++k) {
        const float line[5] = {0, 1, 0, static_cast<float>(k), static_cast<float>(k + 1)};
        chain.push_back(StoreLine(line));
    }
    const int stored = static_cast<int>(others.size() + chain.size());
    MS_cont_CommitOrRollback(1);
    std::vector<ElementHandle> table(kPolyChainMax);
    std::int16_t counts[2] = {};
    for (auto _ : state) {
        float ends[4];
        benchmark::DoNotOptimize(
            CON_poly_FindChain(1, chain[0], ends, counts, static_cast<std::int16_t>(kPolyChainMax), table.data()));
    }
    if (counts[0] + counts[1] != kPolyChainMax - 1) state.SkipWithError("the chain was not followed");
    state.counters["per_element"] =
        benchmark::Counter(stored, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["elements"] = stored;
    MS_model_ResetTable();
}
BENCHMARK(BM_FindChain)->Unit(benchmark::kMillisecond);

}  // namespace
