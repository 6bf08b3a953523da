// The orthographic views: a view's contents rescaled as option 8 of the
// views command carries them (n mixed elements: lines, arcs and elliptic-arc
// curves in turn, rescaled by 2 and back, one carry per iteration; the
// picture cleared and drawn once per carry), in seconds per element; and a
// polyline of n segments in the front view projected through a half circle
// of the side view into the top view (the reference split, every segment
// cut by the band once and walked once), in seconds per segment. A point
// chain of n segments zigzagging across a band cut by it
// (BM_CutPointChainByBand: every segment crossed, the crossings sorted,
// the pieces kept), a curve of n segments' extent along a line
// (BM_CurveExtentAlongLine) and a straight polyline of n segments' ends as
// seen (BM_StraightCurveExtremes), in seconds per segment.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/model.h"
#include "commands/construct/projref.h"
#include "commands/construct/geom_viewext.h"
#include "commands/construct/view_pos.h"
#include "commands/edit/curve.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/view.h"

namespace {

int StoreMixed(int n) {
    int stored = 0;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(10 * (i % 256)), y = static_cast<float>(10 * (i / 256));
        ElementHandle h;
        Status st = 0;
        std::uint16_t serial = 0;
        if (i % 3 == 2) {
            const float circle[5] = {x, y, 3, 0, 4.0f};
            CON_geom_StoreCurveFromRecord(circle, h, st);
        } else {
            std::int16_t spec[8] = {static_cast<std::int16_t>(i % 3 == 1 ? 3 : 2), 0, 1, 0, 0, 0, 0, 0};
            const float line[5] = {0, 1, y, x, x + 5};
            const float arc[5] = {x, y, 2, 0, 1.5f};
            std::uint32_t d[5];
            std::memcpy(d, i % 3 == 1 ? arc : line, sizeof d);
            MS_elem_StoreElement(spec, 5, d, serial, h, st);
        }
        if (st != 0) break;
        ++stored;
    }
    MS_cont_CommitOrRollback(1);
    return stored;
}

void BM_ViewRescale(benchmark::State& state) {
    kvbench::FreshWorkModel();
    std::int16_t isSub = 0;
    ElementHandle c;
    MS_cont_GetCurrent(isSub, c);
    const int n = StoreMixed(static_cast<int>(state.range(0)));
    if (n < state.range(0) / 2) {
        state.SkipWithError("elements not stored");
        return;
    }
    const float one[5] = {0, 0, 1, 0, 1}, two[5] = {0, 0, 1, 0, 2};
    bool up = true;
    for (auto _ : state) {
        CON_view_CarryContents(c, {}, up ? one : two, up ? two : one);
        up = !up;
    }
    state.counters["elements"] = n;
    state.counters["per_element"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ViewRescale)->Arg(4096)->Arg(65535)->Unit(benchmark::kMillisecond);

void BM_ProjectPolylineThroughArc(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kvbench::FreshWorkModel();
    std::int16_t isSub = 0;
    ElementHandle front;
    MS_cont_GetCurrent(isSub, front);
    // A zigzag of n segments inside the band -2 < y < 2 of the front view,
    // on one side of the half circle's top, so that every image bends.
    std::vector<float> poly = {static_cast<float>(n + 1)};
    for (int i = 0; i <= n; ++i) poly.insert(poly.end(), {1.0f * static_cast<float>(i), i % 2 ? 1.9f : 0.2f});
    std::vector<std::uint32_t> d(poly.size());
    std::memcpy(d.data(), poly.data(), d.size() * 4);
    std::int16_t spec[8] = {21, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle e, side, top, ref;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, e, st);
    MS_cont_CommitOrRollback(1);
    const float kSide[12] = {0, 1, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0}, kTop[12] = {1, 0, 0, 0, 0, -1, 0, 1, 0, 0, 0, 0};
    const float sidePl[5] = {0, 100, 1, 0, 1}, topPl[5] = {100, 0, 1, 0, 1};
    MS_view_StoreViewRecords(front, "VS", kSide, sidePl, side, st);
    MS_cont_CommitOrRollback(1);
    const float half[5] = {0, 100, 2, 0, 3.14159265f};
    std::int16_t aspec[8] = {3, 0, 1, 0, 0, 0, 0, 0};
    std::uint32_t ad[5];
    std::memcpy(ad, half, sizeof ad);
    MS_elem_StoreElement(aspec, 5, ad, serial, ref, st);
    MS_cont_CommitOrRollback(1);
    MS_view_StoreViewRecords(front, "VT", kTop, topPl, top, st);
    MS_cont_CommitOrRollback(1);
    if (e.number == 0 || ref.number == 0 || top.number == 0) {
        state.SkipWithError("drawing not made");
        return;
    }
    ProjectionViews v;
    MS_elem_GetViewPlacement(e, v.sPl, 1);
    MS_view_GetTransform(e, v.sM);
    MS_elem_GetViewPlacement(ref, v.fPl, 1);
    MS_view_GetTransform(ref, v.fM);
    std::memcpy(v.tPl, topPl, sizeof topPl);
    std::memcpy(v.tM, kTop, sizeof kTop);
    v.reference = ref;
    // The projection runs up the side view's sheet; the band of the half
    // circle is -2 < y < 2 in the front view.
    const float up[2] = {0, 1};
    const float lo[5] = {0, 1, -2.01f, -10000, 10000}, hi[5] = {0, 1, 2.01f, -10000, 10000};
    std::vector<BandPiece> pieces;
    long points = 0;
    for (auto _ : state) {
        CON_proj_SplitArcReference(half, up);
        CON_proj_CutByBand(false, e, lo, hi, pieces);
        points = 0;
        for (const BandPiece& p : pieces) {
            ProjectedPiece out;
            CON_proj_WalkPiece(v, 0, e, p, out);
            points += out.count;
        }
        benchmark::DoNotOptimize(points);
    }
    if (static_cast<int>(pieces.size()) != n) state.SkipWithError("pieces missed");
    state.counters["points"] = static_cast<double>(points);
    state.counters["per_segment"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ProjectPolylineThroughArc)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

ElementHandle StoreReals(std::int16_t type, std::int16_t subtype, const std::vector<float>& reals) {
    std::vector<std::uint32_t> d(reals.size());
    std::memcpy(d.data(), reals.data(), d.size() * 4);
    std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
    MS_cont_CommitOrRollback(1);
    return st == 0 ? h : ElementHandle{};
}

void PerSegment(benchmark::State& state, int n) {
    state.counters["per_segment"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CutPointChainByBand(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kvbench::FreshWorkModel();
    // Up and down across the band 0 < y < 1 from y = -1 to y = 2.
    std::vector<float> chain = {1, 0, static_cast<float>(n), 1};
    for (int i = 0; i <= n; ++i) chain.insert(chain.end(), {static_cast<float>(i), i % 2 ? 2.0f : -1.0f});
    const ElementHandle e = StoreReals(15, 3, chain);
    if (e.number == 0) {
        state.SkipWithError("chain not stored");
        return;
    }
    const float lo[5] = {0, 1, 0, -10000, 10000}, hi[5] = {0, 1, 1, -10000, 10000};
    std::vector<BandPiece> pieces;
    for (auto _ : state) {
        CON_proj_CutByBand(false, e, lo, hi, pieces);
        benchmark::DoNotOptimize(pieces.data());
    }
    if (static_cast<int>(pieces.size()) != n) state.SkipWithError("pieces missed");
    PerSegment(state, n);
}
BENCHMARK(BM_CutPointChainByBand)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CurveExtentAlongLine(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kvbench::FreshWorkModel();
    // A wave through n + 1 points with their tangents.
    std::vector<double> xy, tangents, lengths;
    for (int i = 0; i <= n; ++i) {
        xy.insert(xy.end(), {static_cast<double>(i), i % 2 ? 1.0 : 0.0});
        tangents.insert(tangents.end(), {1.0, 0.0});
        lengths.push_back(1.0);
    }
    const std::int16_t spec[8] = {15, 0, 1, 0, 0, 0, 0, 0};
    ElementHandle curve;
    Status st = 0;
    EDT_curve_StoreConstruction(spec, n + 1, xy.data(), tangents.data(), lengths.data(), curve, st);
    MS_cont_CommitOrRollback(1);
    if (st != 0) {
        state.SkipWithError("curve not stored");
        return;
    }
    for (auto _ : state) {
        float line[5] = {0, 1, 0, 1e8f, -1e8f};
        CON_proj_CurveExtentAlongLine(line, curve);
        benchmark::DoNotOptimize(line);
    }
    PerSegment(state, n);
}
BENCHMARK(BM_CurveExtentAlongLine)->Arg(20)->Arg(199)->Unit(benchmark::kMillisecond);

void BM_StraightCurveExtremes(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kvbench::FreshWorkModel();
    std::vector<float> poly = {static_cast<float>(n + 1)};
    for (int i = 0; i <= n; ++i) poly.insert(poly.end(), {static_cast<float>(i), static_cast<float>(i)});
    const ElementHandle e = StoreReals(21, 0, poly);
    if (e.number == 0) {
        state.SkipWithError("polyline not stored");
        return;
    }
    const std::int16_t ts[2] = {21, 0};
    std::int16_t result = 0;
    for (auto _ : state) {
        float a[2], b[2];
        result = CON_geom_StraightCurveExtremes(e, ts, a, b);
        benchmark::DoNotOptimize(a);
    }
    if (result != 2) state.SkipWithError("not seen straight");
    PerSegment(state, n);
}
BENCHMARK(BM_StraightCurveExtremes)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
