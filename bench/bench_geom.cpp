// Geometry benchmarks: the common point of element pairs by type, the
// nearest point on an 8-span curve, the length of one span, and the
// transformation of a whole model of mixed types. Figures per pair, per span
// or per element.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "defaults/record.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

// Empties the model table and selects one new work model, so handles stored before the call must
// not be used after it. Returns the new row, or 0 when the row can't be added, in which case
// nothing is selected.
int freshModel() {
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.view_convention = 3;
    DEFAULTS.upi = 1.0f;
    DEFAULTS.mainframe_compat = 0;
    DEFAULTS.max_model_size = 65535;
    std::uint16_t row = 0;
    // The largest user, BM_TransformModel, stores 20,000 elements holding about 403,300 reals in
    // all, hence the multiples of the default sizes.
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, 4 * kDefaultDirectoryDwords, 16 * kDefaultDataDwords, 0, row) != 0)
        return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    return row;
}

// Reals go in as their 32-bit patterns, one word each, not converted to integers. A nonzero status
// gives a default-constructed handle.
ElementHandle store(int type, int subtype, const std::vector<float>& reals) {
    std::int16_t spec[8] = {static_cast<std::int16_t>(type), static_cast<std::int16_t>(subtype), 1, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> data;
    for (float f : reals) data.push_back(std::bit_cast<std::uint32_t>(f));
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, h, st);
    return st == 0 ? h : ElementHandle{};
}

// Eight bumps from (0, 0) to (8, 0): span i has T0 = (0, 3), T1 = (0, -3).
std::vector<float> bumps() {
    // The 8 here, the loop bound, the closing x and the 8 spans counted in BM_NearestPointOnCurve
    // must change together.
    std::vector<float> p = {1, 0, 8, 1};
    for (int i = 0; i < 8; ++i) {
        const auto x = static_cast<float>(i);
        const float s[10] = {x, 0, 0, 3, 0, 0, 0, 0, 0, -3};
        p.insert(p.end(), s, s + 10);
    }
    // A span holds only its start point and takes its end from the next one, so the last span
    // needs this extra point. The total is 4 + 8 * 10 + 2 = 86 reals.
    p.push_back(8);
    p.push_back(0);
    return p;
}

// The point count, then the points, with y alternating 0 and 1: zigzag(9) gives 19 reals and 8
// segments from (0, 0) to (8, 0).
std::vector<float> zigzag(int points) {
    std::vector<float> p = {static_cast<float>(points)};
    for (int i = 0; i < points; ++i) {
        p.push_back(static_cast<float>(i));
        p.push_back(static_cast<float>(i % 2));
    }
    return p;
}

void BM_IntersectPairs(benchmark::State& state) {
    freshModel();
    const ElementHandle lineA = store(2, 0, {0, 1, 0.5f, -100, 100});
    const ElementHandle lineB = store(2, 0, {-1, 0, -3.5f, -100, 100});
    const ElementHandle circle = store(3, 0, {4, 0, 2, 0, 6.2831853f});
    const ElementHandle circle2 = store(3, 0, {5, 0, 2, 0, 6.2831853f});
    const ElementHandle poly = store(21, 0, zigzag(9));
    const ElementHandle curve = store(15, 0, bumps());
    const ElementHandle point = store(1, 0, {3.5f, -5});
    struct Pair { ElementHandle a, b; };
    const Pair pairs[] = {{lineA, lineB}, {lineA, circle}, {circle, circle2}, {point, lineA},
                          {lineA, poly},  {circle, poly},  {lineA, curve},    {curve, poly}};
    // Lies close to where lineA (y = 0.5) crosses lineB (x = 3.5). Some pairs meet more than once:
    // the two circles do at x = 4.5, y about 1.94 and -1.94.
    const float hint[2] = {3.6f, 0.5f};
    std::int64_t n = 0;
    for (auto _ : state) {
        for (const Pair& p : pairs) {
            float out[2];
            Status st = 0;
            MS_geom_IntersectElements(p.a, p.b, hint, hint, out, st);
            benchmark::DoNotOptimize(out);
            ++n;
        }
    }
    // Rate and invert together give elapsed seconds divided by n, a mean over the eight pairings:
    // 8,000 pairs in 8 ms show as 1 microsecond.
    state.counters["per_pair"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_IntersectPairs);

void BM_NearestPointOnCurve(benchmark::State& state) {
    freshModel();
    const ElementHandle curve = store(15, 0, bumps());
    const float ref[2] = {4.2f, -3}, hint[2] = {4.5f, 1};
    std::int64_t spans = 0;
    for (auto _ : state) {
        float p[2], t2[2], t = 0;
        std::int16_t span = 0;
        Status st = 0;
        MS_geom_NearestPointOnCurve(ref, curve, hint, p, t2, span, t, st);
        benchmark::DoNotOptimize(p);
        // Counts the whole curve for each call, however the search goes through it.
        spans += 8;
    }
    state.counters["per_span"] = benchmark::Counter(static_cast<double>(spans), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NearestPointOnCurve);

void BM_SegmentLength(benchmark::State& state) {
    MS_tol_Reset();
    // One span in the layout of bumps() with its end point appended, running from (10, 0) to (0,
    // 10). It is converted once, outside the timed loop, so only the length computation is
    // measured.
    const float quarter[12] = {10, 0, 0, 14.1421356f, 1, -0.585786438f, 0, 0, -14.1421356f, 0, 0, 10};
    float c[12];
    MS_geom_CurveToCubic(quarter, c);
    for (auto _ : state) benchmark::DoNotOptimize(MS_geom_SegmentLength(c, 0.5, 0, 1, 1));
    state.counters["per_span"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_SegmentLength);

void BM_TransformModel(benchmark::State& state) {
    freshModel();
    std::vector<ElementHandle> all;
    const std::vector<float> curve = bumps();
    const std::vector<float> poly = zigzag(9);
    // Each pass stores one element, so the six kinds come out even to within one: 3,334 of the
    // first two and 3,333 of the others.
    for (int i = 0; all.size() < 20000; ++i) {
        switch (i % 6) {
        case 0: all.push_back(store(1, 0, {1, 2})); break;
        case 1: all.push_back(store(2, 0, {0, 1, 2, -1, 3})); break;
        case 2: all.push_back(store(3, 0, {1, 2, 3, 0.5f, 2})); break;
        case 3: all.push_back(store(15, 0, curve)); break;
        case 4: all.push_back(store(21, 0, poly)); break;
        default: all.push_back(store(1000, 0, {0, 0, 7, 8})); break;
        }
    }
    const double a[5] = {0, 0, 1, 0, 1};
    const double b[5] = {12, -5, std::cos(0.7), std::sin(0.7), 2.5};
    bool forward = true;
    std::int64_t n = 0;
    for (auto _ : state) {
        for (const ElementHandle& h : all) MS_geom_TransformElement(forward ? a : b, forward ? b : a, h);
        // Swapping the two frames undoes the previous pass. Going one way only, the 2.5 scale
        // would compound, to about 9,500 times after ten passes, and soon overflow the stored
        // floats.
        forward = !forward;
        n += static_cast<std::int64_t>(all.size());
    }
    state.counters["per_element"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransformModel)->Unit(benchmark::kMillisecond);

}  // namespace
