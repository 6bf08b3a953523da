// Section and body properties: a region of N copies (N lines of a regular
// polygon, N arcs in a ring) walked and integrated, in nanoseconds per
// copy; a body integrated from a section of N vertices, per vertex.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "bench/model.h"
#include "commands/inquire/area.h"
#include "commands/inquire/sol.h"
#include "store/elem.h"

namespace {

constexpr double kPi = std::numbers::pi;
const float kIdentity[5] = {0, 0, 1, 0, 1};

// Each real travels as its bit pattern in a 32-bit word. The count is narrowed to 16 bits, so a
// list may hold at most 32,767 reals.
ElementHandle Store(std::int16_t type, const std::vector<float>& reals) {
    std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    std::vector<std::uint32_t> data;
    for (const float f : reals) data.push_back(std::bit_cast<std::uint32_t>(f));
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, h, st);
    return h;
}

// N lines around a regular polygon of radius 100, or N arcs of a ring:
// each a piece of a circle of radius 100 about its own centre on a ring,
// meeting the next at the polygon's corners.
void Region(int n, bool arcs) {
    // REGION is shared with the boundary walk, so it is reset before the count and the copies are
    // filled in, not after.
    INQ_area_Reset();
    REGION.count = static_cast<std::int16_t>(n);
    for (int k = 0; k < n; ++k) {
        // The last piece ends at 2 * pi rather than at 0, so an arc's end angle stays greater than
        // its start. The closing corner therefore matches the first one only to rounding.
        const double a = 2 * kPi * k / n, b = 2 * kPi * (k + 1) / n;
        const float ax = static_cast<float>(100 * std::cos(a)), ay = static_cast<float>(100 * std::sin(a));
        const float bx = static_cast<float>(100 * std::cos(b)), by = static_cast<float>(100 * std::sin(b));
        ElementHandle h;
        if (arcs) {
            // Centre (0, 0), radius 100, then the start and end angles in radians. The n arcs
            // together make one full circle about the origin.
            h = Store(3, {0, 0, 100, static_cast<float>(a), static_cast<float>(b)});
        } else {
            // (nx, ny) is the unit normal, a quarter turn to the left of the direction from a to
            // b.
            const float dx = bx - ax, dy = by - ay, l = std::hypot(dx, dy), nx = -dy / l, ny = dx / l;
            // A line is stored as its normal, its distance from the origin along that normal, and
            // its two ends measured along the direction (ny, -nx). For n = 4 and k = 0, from (100,
            // 0) to (0, 100), the normal is (-0.707, -0.707), the distance -70.7 and the ends
            // -70.7 and 70.7.
            h = Store(2, {nx, ny, nx * ax + ny * ay, ny * ax - nx * ay, ny * bx - nx * by});
        }
        REGION.copy[k] = h.number;
    }
}

void BM_SectionOfLines(benchmark::State& state) {
    if (kvbench::FreshWorkModel() == 0) return state.SkipWithError("no work model");
    const int n = static_cast<int>(state.range(0));
    Region(n, false);
    for (auto _ : state) {
        // Zeroed before each walk so that no iteration starts from what the previous one left.
        REGION.accumulated = 0;
        benchmark::DoNotOptimize(INQ_area_WalkBoundary(kIdentity));
    }
    // The library multiplies n by the iterations, divides by the time and inverts, which gives
    // seconds per copy. 100 copies walked 1,000 times in 1 ms give 1e-8, or 10 ns.
    state.counters["ns/copy"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_SectionOfLines)->Arg(10)->Arg(100)->Arg(998);

void BM_SectionOfArcs(benchmark::State& state) {
    if (kvbench::FreshWorkModel() == 0) return state.SkipWithError("no work model");
    const int n = static_cast<int>(state.range(0));
    // Only the element type differs from the benchmark of lines, so the two results compare
    // directly.
    Region(n, true);
    for (auto _ : state) {
        REGION.accumulated = 0;
        benchmark::DoNotOptimize(INQ_area_WalkBoundary(kIdentity));
    }
    state.counters["ns/copy"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_SectionOfArcs)->Arg(10)->Arg(100)->Arg(998);

void BM_BodyPerVertex(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<float> xy;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * kPi * k / n;
        // A unit circle about (5, 5): both coordinates stay between 4 and 6, clear of the axes.
        // The points are computed ahead so that the sines and cosines are not timed.
        xy.push_back(static_cast<float>(5 + std::cos(a)));
        xy.push_back(static_cast<float>(5 + std::sin(a)));
    }
    INQ_area_Reset();
    INQ_sol_Reset();
    BODY.kind = kBodyRevolution;
    BODY.sweep = 2 * kPi;
    for (auto _ : state) {
        for (int k = 0; k < n; ++k) {
            REGION.vertex[0] = xy[2 * k];
            REGION.vertex[1] = xy[2 * k + 1];
            // Vertices are handed over through REGION, not as arguments: n is 0 for a vertex along
            // the way and kFigureResults for the one that ends the figure.
            REGION.n = 0;
            INQ_sol_AddVertex();
        }
        // The first vertex comes again to close the figure, so an iteration makes n + 1 calls
        // while the counter divides by n.
        REGION.vertex[0] = xy[0];
        REGION.vertex[1] = xy[1];
        REGION.n = kFigureResults;
        INQ_sol_AddVertex();
    }
    float out[kBodyValues];
    // Runs once after the timed loop, so its cost is not in the result.
    benchmark::DoNotOptimize(INQ_sol_PrincipalAxes(out));
    state.counters["ns/vertex"] = benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                              benchmark::Counter::kInvert);
}
BENCHMARK(BM_BodyPerVertex)->Arg(100)->Arg(10000);

}  // namespace
