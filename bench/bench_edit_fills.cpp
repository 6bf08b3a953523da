// Area-fill boundaries: chaining 500 selected segments (given in shuffled
// order and alternating direction) into one loop, and the crossing tests of
// a 1000-point closing against 49 stored loops (its own segments, then
// every stored loop's). Figures in seconds per segment ("per_segment").
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "commands/edit/fill.h"

namespace {

std::vector<float> Polygon(int n, float cx, float cy, float r) {
    std::vector<float> p;
    for (int i = 0; i <= n; ++i) {
        const double t = 2 * std::numbers::pi * (i % n) / n;
        p.push_back(static_cast<float>(cx + r * std::cos(t)));
        p.push_back(static_cast<float>(cy + r * std::sin(t)));
    }
    return p;
}

void BM_FillChainSegments(benchmark::State& state) {
    constexpr int n = 500;
    const std::vector<float> p = Polygon(n, 0, 0, 100);
    std::vector<float> segs;
    // Every seventh segment in turn (7 and 500 are coprime), every other reversed.
    for (int k = 0; k < n; ++k) {
        const int i = (7 * k) % n;
        const float* a = &p[static_cast<std::size_t>(2 * i)];
        if (k % 2 == 0) segs.insert(segs.end(), {a[0], a[1], a[2], a[3]});
        else segs.insert(segs.end(), {a[2], a[3], a[0], a[1]});
    }
    std::vector<std::int16_t> counts(kFillSelPoints);
    std::vector<float> points(2 * (n + 1));
    for (auto _ : state) {
        int loops = 0, overflow = 0;
        EDT_fill_ChainSegments(n, segs.data(), kFillSelPoints, n + 1, loops, counts.data(), points.data(), overflow);
        benchmark::DoNotOptimize(loops);
    }
    state.counters["per_segment"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillChainSegments);

void BM_FillClosingAgainst49Loops(benchmark::State& state) {
    const std::vector<float> big = Polygon(999, 0, 0, 1000);
    std::vector<std::vector<float>> stored;
    for (int i = 0; i < 49; ++i)
        stored.push_back(Polygon(9, static_cast<float>(100 * (i % 7) - 300), static_cast<float>(100 * (i / 7) - 300), 20));
    for (auto _ : state) {
        std::int16_t flag = 0;
        EDT_fill_SelfCrossing(big.data(), 1000, flag);
        for (const std::vector<float>& s : stored) {
            std::int16_t f = 0;
            EDT_fill_LoopsCross(big.data(), 1000, s.data(), 10, f);
            flag = static_cast<std::int16_t>(flag | f);
        }
        benchmark::DoNotOptimize(flag);
    }
    state.counters["per_segment"] = benchmark::Counter(
        999.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillClosingAgainst49Loops);

}  // namespace
