// Curve command benchmarks: the fit of a curve through 20 and 200 points
// (the tangents alone, then with the store of the element), and the
// curvature samples of the stored curve. Figures in seconds per point
// ("per_point"): the fit and the store are linear in the points and the fit
// allocates nothing (its work arrays are the caller's).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "bench/model.h"
#include "commands/edit/curve.h"
#include "store/cont.h"
#include "store/elem.h"

namespace {

// A wave of n points along x, one unit apart.
std::vector<double> wave(int n) {
    std::vector<double> xy;
    for (int i = 0; i < n; ++i) {
        xy.push_back(static_cast<double>(i));
        xy.push_back(3.0 * std::sin(0.7 * i));
    }
    return xy;
}

struct FitArrays {
    double tangents[2 * kCurveMaxPoints] = {};
    double lengths[kCurveMaxPoints] = {};
    double work[3][kCurveMaxPoints] = {};
};

constexpr std::int16_t kSpec[8] = {15, 0, 1, 0, 0, 0, 0, 0};

void perPoint(benchmark::State& state, int n) {
    state.counters["per_point"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_curve_SolveTangents(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<double> xy = wave(n);
    FitArrays a;
    for (auto _ : state) {
        Status err = 0;
        EDT_curve_SolveTangents(2, n, fitend::free, xy.data(), a.work[0], a.work[1], a.work[2], a.tangents,
                                a.lengths, err);
        benchmark::DoNotOptimize(a.tangents);
        if (err != 0) {
            state.SkipWithError("the fit failed");
            break;
        }
    }
    perPoint(state, n);
}
BENCHMARK(BM_curve_SolveTangents)->Arg(20)->Arg(200);

// The fit, the store of the element and its deletion (so that the model
// never fills).
void BM_curve_SolveAndStore(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (kvbench::FreshWorkModel() == 0) {
        state.SkipWithError("no work model");
        return;
    }
    const std::vector<double> xy = wave(n);
    FitArrays a;
    for (auto _ : state) {
        Status err = 0;
        EDT_curve_SolveTangents(2, n, fitend::free, xy.data(), a.work[0], a.work[1], a.work[2], a.tangents,
                                a.lengths, err);
        ElementHandle h;
        if (err == 0) EDT_curve_StoreConstruction(kSpec, n, xy.data(), a.tangents, a.lengths, h, err);
        if (err != 0) {
            state.SkipWithError("the curve could not be stored");
            break;
        }
        MS_elem_DeleteElement(h, err);
        MS_cont_CommitOrRollback(1);
    }
    perPoint(state, n);
}
BENCHMARK(BM_curve_SolveAndStore)->Arg(20)->Arg(200);

// The curvature samples of the stored curve (at most 200 over its range).
void BM_curve_SampleCurvature(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (kvbench::FreshWorkModel() == 0) {
        state.SkipWithError("no work model");
        return;
    }
    const std::vector<double> xy = wave(n);
    FitArrays a;
    Status err = 0;
    EDT_curve_SolveTangents(2, n, fitend::free, xy.data(), a.work[0], a.work[1], a.work[2], a.tangents, a.lengths,
                            err);
    ElementHandle h;
    if (err == 0) EDT_curve_StoreConstruction(kSpec, n, xy.data(), a.tangents, a.lengths, h, err);
    if (err != 0) {
        state.SkipWithError("the curve could not be stored");
        return;
    }
    MS_cont_CommitOrRollback(1);
    std::vector<double> arc(kCurveMaxPoints + 1), angle(kCurveMaxPoints + 1), curvature(kCurveMaxPoints + 1);
    int samples = 0;
    for (auto _ : state) {
        int perSpan = 0;
        if (EDT_curve_SampleCurvature(h, perSpan, samples, arc.data(), angle.data(), curvature.data()) != 1) {
            state.SkipWithError("no samples");
            break;
        }
        benchmark::DoNotOptimize(curvature.data());
    }
    state.counters["samples"] = samples;
    perPoint(state, n);
}
BENCHMARK(BM_curve_SampleCurvature)->Arg(20)->Arg(200);

}  // namespace
