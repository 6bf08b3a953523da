// Offset copies, the polyline clean-up and the offset contours: the offset
// copy of a polyline and the clean-up of one (stored polylines hold at most
// 16,383 points; the point-chain work itself also on 100,000 points), in
// nanoseconds per segment; the offset of a chain of 100 lines and arcs, and
// the following of a chain in a container of 65,535 lines, in nanoseconds
// per element.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "bench/model.h"
#include "commands/construct/chain.h"
#include "commands/construct/contour.h"
#include "commands/construct/geom.h"
#include "commands/construct/poly.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/scan.h"

namespace {

// A zigzag of n points: no two neighbours parallel, nothing to clean.
std::vector<float> Zigzag(int n) {
    std::vector<float> p;
    p.reserve(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        p.push_back(static_cast<float>(i));
        p.push_back(i % 2 == 0 ? 0.0f : 1.0f);
    }
    return p;
}

// The same with every other point repeated and a point on the way between
// each pair of corners: half of it goes.
std::vector<float> Cleanable(int n) {
    std::vector<float> p;
    for (int i = 0; static_cast<int>(p.size()) < 2 * n; ++i) {
        const float x = static_cast<float>(i), y = i % 4 < 2 ? 0.0f : 1.0f;
        p.push_back(x);
        p.push_back(y);
    }
    return p;
}

ElementHandle StorePolyline(const std::vector<float>& xy) {
    std::vector<std::uint32_t> data = {std::bit_cast<std::uint32_t>(static_cast<float>(xy.size() / 2))};
    for (float f : xy) data.push_back(std::bit_cast<std::uint32_t>(f));
    std::int16_t spec[8] = {21, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, h, st);
    return st == 0 ? h : ElementHandle{};
}

ElementHandle Store(std::int16_t type, const float* v) {
    std::uint32_t data[5];
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(v[i]);
    std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 5, data, serial, h, st);
    return st == 0 ? h : ElementHandle{};
}

void PerItem(benchmark::State& state, double n, const char* name) {
    state.counters[name] = benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(n) * state.iterations());
}

void BM_OffsetPolyline(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const int n = static_cast<int>(state.range(0));
    const ElementHandle h = StorePolyline(Zigzag(n));
    MS_cont_CommitOrRollback(1);
    const float points[4] = {0, 5, 0.5f, 0.2f};
    for (auto _ : state) {
        float d = 0.25f;
        ElementHandle copy;
        Status st = 0;
        CON_geom_OffsetElement(0, kOffsetSide, h, ElementHandle{}, points, d, copy, st);
        if (st != 0) {
            state.SkipWithError("offset failed");
            break;
        }
        state.PauseTiming();
        MS_cont_CommitOrRollback(0);
        state.ResumeTiming();
    }
    PerItem(state, n - 1, "per_segment");
}
BENCHMARK(BM_OffsetPolyline)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_OffsetPointList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    MS_tol_Reset();
    const std::vector<float> in = Zigzag(n);
    std::vector<float> out(in.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(CON_geom_OffsetPointList(in.data(), out.data(), 0.25, n));
        benchmark::ClobberMemory();
    }
    PerItem(state, n - 1, "per_segment");
}
BENCHMARK(BM_OffsetPointList)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_CleanPolyline(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> xy = Cleanable(n);
    ElementHandle h;
    for (auto _ : state) {
        state.PauseTiming();
        MS_cont_CommitOrRollback(0);
        h = StorePolyline(xy);
        state.ResumeTiming();
        Status st = 0;
        CON_poly_Clean(h, st);
        if (st != 0) {
            state.SkipWithError("clean failed");
            break;
        }
    }
    PerItem(state, n - 1, "per_segment");
}
BENCHMARK(BM_CleanPolyline)->Arg(1000)->Arg(16000)->Unit(benchmark::kMicrosecond);

void BM_CleanPoints(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    MS_tol_Reset();
    const std::vector<float> xy = Cleanable(n);
    std::vector<float> work(xy.size());
    for (auto _ : state) {
        state.PauseTiming();
        work = xy;
        state.ResumeTiming();
        benchmark::DoNotOptimize(CON_poly_CleanPoints(work.data(), n));
    }
    PerItem(state, n - 1, "per_segment");
}
BENCHMARK(BM_CleanPoints)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// A closed contour of 50 lines and 50 arcs: a regular polygon of 50 sides
// whose corners are rounded.
void BM_OffsetChain(benchmark::State& state) {
    kvbench::FreshWorkModel();
    constexpr int kSides = 50;
    const double big = 1000, r = 5, step = 2 * std::numbers::pi / kSides;
    std::vector<std::uint16_t> numbers;
    for (int i = 0; i < kSides; ++i) {
        const double a = i * step, b = (i + 1) * step;
        // The side between the rounded corners at a and b, its normal pointing out.
        const double mid = (a + b) / 2, inner = big * std::cos(step / 2);
        (void)a;
        const double nx = std::cos(mid), ny = std::sin(mid);
        const double half = (big - r / std::cos(step / 2)) * std::sin(step / 2);
        const float line[5] = {static_cast<float>(-nx), static_cast<float>(-ny), static_cast<float>(-inner),
                               static_cast<float>(-half), static_cast<float>(half)};
        numbers.push_back(Store(2, line).number);
        const double cr = big - r / std::cos(step / 2);
        const float arc[5] = {static_cast<float>(cr * std::cos(b)), static_cast<float>(cr * std::sin(b)),
                              static_cast<float>(r), static_cast<float>(mid), static_cast<float>(mid + step)};
        numbers.push_back(Store(3, arc).number);
    }
    MS_cont_CommitOrRollback(1);
    std::vector<std::uint16_t> copies(numbers.size());
    const float points[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        float d = 2;
        Status st = 0;
        CON_contour_OffsetChain(0, kOffsetGiven, numbers.data(), static_cast<int>(numbers.size()), ElementHandle{},
                                points, d, copies.data(), st);
        if (st != 0) {
            state.SkipWithError("chain offset failed");
            break;
        }
        state.PauseTiming();
        MS_cont_CommitOrRollback(0);
        state.ResumeTiming();
    }
    PerItem(state, static_cast<double>(numbers.size()), "per_element");
}
BENCHMARK(BM_OffsetChain)->Unit(benchmark::kMicrosecond);

// Following a chain of 100 joined lines stored last in a container of
// 65,535 lines (the others apart from each other and from the chain).
void BM_FollowChain(benchmark::State& state) {
    kvbench::FreshWorkModel();
    // Lines apart from each other until the model is full; the last 101 then
    // make room for the chain, which comes last in the container.
    std::vector<ElementHandle> others;
    for (int i = 0;; ++i) {
        const float x0 = static_cast<float>(3 * (i / 1000)), y = 10.0f + static_cast<float>(i % 1000);
        const float line[5] = {0, 1, y, x0, x0 + 0.5f};
        const ElementHandle h = Store(2, line);
        if (h.number == 0) break;
        others.push_back(h);
    }
    for (int k = 0; k < 101 && !others.empty(); ++k) {
        Status st = 0;
        MS_elem_DeleteElement(others.back(), st);
        others.pop_back();
    }
    std::vector<ElementHandle> chain;
    for (int k = 0; k < 101; ++k) {
        const float line[5] = {0, 1, 0, static_cast<float>(k), static_cast<float>(k + 1)};
        chain.push_back(Store(2, line));
    }
    const int stored = static_cast<int>(others.size() + chain.size());
    MS_cont_CommitOrRollback(1);
    MS_scan_SetClasses(2, 3, 5, 7, 0, 0, 0, 0, 0);
    if (chain.size() < 2) {
        state.SkipWithError("the model holds too few lines");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        OffsetChain& c = CONOFFSETCHAIN;
        CON_chain_MarkAll(3, c.numbers, c.count);
        c.count = 1;
        c.firstFlag = 1;
        c.numbers[0] = chain[0].number;
        MS_elem_SetMarkFlag(4, chain[0]);
        const float end[2] = {1, 0};
        state.ResumeTiming();
        benchmark::DoNotOptimize(CON_chain_FollowFrom(end));
    }
    PerItem(state, stored, "per_element");
    state.counters["elements"] = stored;
    state.counters["followed"] = CONOFFSETCHAIN.count;
    MS_model_ResetTable();
}
BENCHMARK(BM_FollowChain)->Unit(benchmark::kMillisecond);

}  // namespace
