// Dimension benchmarks: n dimensions of one builder group built into one
// model, the same n rebuilt with the host exchange's quiet flag set (as a
// translated drawing is), and the value text composed alone. The counters
// "per_dim" and "per_text" are in seconds per dimension and per text; the
// argument n shows whether the cost grows with the model.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/model.h"
#include "commands/annotate/dim.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cgeom.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/note.h"

namespace {

struct Group {
    const char* name;
    std::int16_t kind, style;
    float w[kDefinitionWords];
};

constexpr float kTurn = 6.2831853f;
// Every group on type 3015 where it has that style (six elements a dimension
// at most, so that 10,000 fit the element numbers of one model).
constexpr Group kGroups[] = {
    {"linear", 2, 1, {5, 5, 10, 0, 0, 10, 0, 0, 1, 0, 0, 0}},
    {"aligned", 2, 4, {0, 0, 5, 0, 0, 3, 4, 0, 0, 0, 0, 0}},
    {"radial", 2, 5, {30, 10, 20, 0, kTurn, 0, 0, 20, 0, 0, 0, 0}},
    {"angular", 2, 7, {30, 30, 90, 10, 0, 0, 10, 0, 1.5707963f, 0, 0, 0}},
    {"projected", 2, 9, {40, 0, 5, 10, 5, 0, 0, 1, 0, 0, 0, 0}},
    {"perpendicular", 2, 11, {20, 30, 30, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
    {"circle_leader", 5, 25, {40, 20, 10, 0, kTurn, 0, 0, 10, 0, 0, 0, 0}},
    {"shoulder_leader", 5, 27, {30, 10, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
};

void settings() {
    ANN_dim_ResetState();
    ANN_dim_Reset();
    MS_ann_ResetMembers();
    MS_note_Reset();
    DIMSETTINGS.textHeight = 2.0f;
    DIMSETTINGS.overshootLength = 1.0f;
    DIMSETTINGS.flipTolerance = 0.5f;
    DIMSETTINGS.primaryUnit = 8;
}

// The group's definition moved by (dx, dy): every point word moves, the
// directions and ranges stay.
DimensionDefinition shifted(const Group& g, float dx, float dy) {
    DimensionDefinition d;
    std::memcpy(d.w, g.w, sizeof d.w);
    const auto move = [&](int at) {
        d.w[at] += dx;
        d.w[at + 1] += dy;
    };
    move(0);
    switch (g.style) {
    case 1: move(3), move(5); break;
    case 4: move(3), move(5); break;
    case 5: move(5); break;
    case 7: move(3), move(5), move(9); break;
    case 9: move(3), move(5); break;
    case 11: move(3); break;
    case 25: move(5); break;
    case 27: move(3); break;
    default: break;
    }
    return d;
}

// n dimensions of the group, 100 units apart; their handles.
std::vector<ElementHandle> buildAll(const Group& g, int n) {
    std::vector<ElementHandle> dims;
    dims.reserve(static_cast<std::size_t>(n));
    DIMSETTINGS.kind = g.kind;
    for (int i = 0; i < n; ++i) {
        DimensionDefinition d = shifted(g, static_cast<float>(100 * (i % 100)), static_cast<float>(100 * (i / 100)));
        ElementHandle dim;
        Status st = 0;
        ANN_dim_Build(1, ANN_dim_KindToType(g.kind), g.style, d, dim, st);
        if (st == 0) dims.push_back(dim);
    }
    return dims;
}

void perUnit(benchmark::State& state, const char* name, double count) {
    state.counters[name] =
        benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DimBuild(benchmark::State& state) {
    const Group& g = kGroups[state.range(0)];
    const int n = static_cast<int>(state.range(1));
    state.SetLabel(g.name);
    std::size_t built = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kvbench::FreshWorkModel();
        settings();
        state.ResumeTiming();
        built = buildAll(g, n).size();
    }
    if (built != static_cast<std::size_t>(n)) state.SkipWithError("a dimension was not built");
    perUnit(state, "per_dim", n);
}

void BM_DimRebuildQuiet(benchmark::State& state) {
    const Group& g = kGroups[state.range(0)];
    const int n = static_cast<int>(state.range(1));
    state.SetLabel(g.name);
    kvbench::FreshWorkModel();
    settings();
    const std::vector<ElementHandle> dims = buildAll(g, n);
    if (dims.size() != static_cast<std::size_t>(n)) {
        state.SkipWithError("a dimension was not built");
        return;
    }
    std::vector<std::array<float, 2>> text(dims.size());
    for (std::size_t i = 0; i < dims.size(); ++i) {
        MS_ann_CollectMembers(dims[i]);
        std::uint32_t w[2] = {};
        MS_elem_ReadData(DIMMEMBERS.slots[4], 2, 2, w);
        text[i] = {std::bit_cast<float>(w[0]), std::bit_cast<float>(w[1])};
    }
    DimensionQuiet = 1;
    int failed = 0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < dims.size(); ++i) {
            float at[2] = {text[i][0], text[i][1]}, old[2];
            Status st = 0;
            ANN_dim_Rebuild(1, dims[i], at, old, st);
            failed += st != 0;
        }
    }
    DimensionQuiet = 0;
    if (failed) state.SkipWithError("a rebuild failed");
    perUnit(state, "per_dim", n);
}

// Curves: each dimension measures a curve of its own (eleven elements with
// the curve and its dependents list, so 5,000 fit one model).
void BM_DimCurve(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    int failed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kvbench::FreshWorkModel();
        settings();
        struct Measured {
            std::uint16_t number;
            float words[4];
        };
        std::vector<Measured> curves;
        curves.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float cx = static_cast<float>(40 * (i % 100)), cy = static_cast<float>(40 * (i / 100));
            const float arc[8] = {cx, cy, 10, 0, 0, 10, 0, 1.5707963f};
            ElementHandle curve;
            Status st = 0;
            CON_geom_StoreCurve(arc, curve, st);
            std::int16_t count = 0, first = 0, last = 0;
            float t0 = 0, t1 = 0, closure = 0;
            MS_geom_GetSplineInfo(curve, count, first, t0, last, t1, closure);
            curves.push_back({curve.number, {static_cast<float>(first), t0, static_cast<float>(last), t1}});
        }
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            const float cx = static_cast<float>(40 * (i % 100)), cy = static_cast<float>(40 * (i / 100));
            DimensionDefinition d;
            const Measured& c = curves[static_cast<std::size_t>(i)];
            const float w[] = {cx + 9.9f, cy + 9.9f, 15, c.words[0], c.words[1], c.words[2], c.words[3],
                               static_cast<float>(c.number)};
            std::memcpy(d.w, w, sizeof w);
            ElementHandle dim;
            Status st = 0;
            ANN_dim_BuildCurveDimension(1, dim, d, st);
            failed += st != 0;
        }
    }
    if (failed) state.SkipWithError("a curve dimension was not built");
    perUnit(state, "per_dim", n);
}

// The value text alone: 0 decimal, 1 fraction, 2 feet and inches, 3 a dual
// value with a tolerance text, 4 an angle in degrees, minutes and seconds.
void BM_DimComposeText(benchmark::State& state) {
    settings();
    DimensionSettings& s = DIMSETTINGS;
    std::int16_t style = 1;
    switch (state.range(0)) {
    case 1: s.lengthFormat = 1, s.lengthPrecision = 16; break;
    case 2: s.primaryUnit = 6; break;
    case 3:
        s.dualUnit = 1;
        s.primaryTolMode = 1;
        s.primaryTolText1[0] = '+', s.primaryTolText1[1] = '1';
        s.primaryTolText2[0] = '-', s.primaryTolText2[1] = '2';
        break;
    case 4: style = 7, s.angleFormat = 3, s.anglePrecision = 3; break;
    default: break;
    }
    const char* names[] = {"decimal", "fraction", "feet_inches", "dual_tolerance", "angle_dms"};
    state.SetLabel(names[state.range(0)]);
    char out[kDimTextChars];
    std::int16_t n = 0;
    float v = 1.0f;
    std::int64_t chars = 0;
    for (auto _ : state) {
        v = v < 1000.0f ? v * 1.37f : 1.0f;
        ANN_dim_ComposeText(style, v, out, n);
        chars += n;
        benchmark::DoNotOptimize(out);
    }
    benchmark::DoNotOptimize(chars);
    perUnit(state, "per_text", 1);
}

void groups(benchmark::internal::Benchmark* b) {
    for (int g = 0; g < static_cast<int>(sizeof kGroups / sizeof kGroups[0]); ++g)
        for (int n : {1000, 10000}) b->Args({g, n});
}

}  // namespace

BENCHMARK(BM_DimBuild)->Apply(groups)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DimRebuildQuiet)->Apply(groups)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DimCurve)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DimComposeText)->DenseRange(0, 4);
