// Plot benchmarks: 65,535 seeded random lines in a 1000 x 1000 square sent
// through the vector output and the default methods (clipping into runs) to a
// device without a driver ("per_line", seconds), and the same lines in
// pen-sort mode 2: collected, put into the travel-optimised tour and flushed
// ("per_segment", seconds).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "plot/dev.h"
#include "plot/out.h"
#include "plot/vec.h"

namespace {

std::vector<float> randomLines(int n) {
    std::mt19937 gen(1234);
    std::uniform_real_distribution<float> u(0.0f, 1000.0f);
    std::vector<float> p;
    p.reserve(6 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) p.insert(p.end(), {u(gen), u(gen), 0.0f, u(gen), u(gen), 0.0f});
    return p;
}

DevicePtr plainDevice(int sortMode) {
    DevicePtr d = PLT_dev_Create(nullptr);
    d->paperWidth = d->paperHeight = 1000.0f;
    PLT_out_ResetDeviceState(d.get());
    d->penSortMode = sortMode;
    return d;
}

void BM_PlotLines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> lines = randomLines(n);
    DevicePtr d = plainDevice(0);
    PLT_vec_Reset();
    PLT_dev_SetCurrent(d.get());
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) PLT_vec_DrawPolyline(1, 1.0f, 2, &lines[6 * static_cast<std::size_t>(i)]);
    }
    PLT_dev_SetCurrent(nullptr);
    state.counters["per_line"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlotLines)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_PlotSortedSegments(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> lines = randomLines(n);
    DevicePtr d = plainDevice(2);
    PLT_vec_Reset();
    PLT_dev_SetCurrent(d.get());
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) PLT_vec_DrawPolyline(1, 1.0f, 2, &lines[6 * static_cast<std::size_t>(i)]);
        PLT_vec_FlushSegments();
    }
    PLT_dev_SetCurrent(nullptr);
    state.counters["per_segment"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlotSortedSegments)->Arg(1000)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A star of n points around the centre of a 1000 x 1000 window, with half of
// it beyond the right edge: every edge of the window cuts it.
std::vector<float> star(int n) {
    std::vector<float> p;
    p.reserve(2 * static_cast<std::size_t>(n) + 2);
    for (int i = 0; i < n; ++i) {
        const double a = 6.283185307179586 * i / n, r = i % 2 ? 300 : 700;
        p.push_back(static_cast<float>(900 + r * std::cos(a)));
        p.push_back(static_cast<float>(500 + r * std::sin(a)));
    }
    p.push_back(p[0]);
    p.push_back(p[1]);
    return p;
}

// Polygon clipping of an n-point star against the device window ("per_point", seconds).
void BM_ClipPolygon(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<float> input = star(n);
    DevicePtr d = plainDevice(0);
    std::vector<float> work;
    std::vector<int> counts;
    for (auto _ : state) {
        const int points = n + 1;
        work.assign(input.begin(), input.end());
        work.resize(4 * static_cast<std::size_t>(points));
        counts.assign(static_cast<std::size_t>(points) + 1, points);
        int count = 1;
        benchmark::DoNotOptimize(PLT_out_ClipPolygon(d.get(), &count, counts.data(), work.data(), 2 * points));
    }
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_ClipPolygon)->Arg(100)->Arg(4000)->Arg(100000)->Unit(benchmark::kMicrosecond);
