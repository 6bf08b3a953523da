// Mirroring a selection in place: n elements (lines, arcs and four-quarter
// curves in turn) mirrored about an inclined axis, each element once per
// iteration through the annotation commands' entry, as option 1 of the
// annotation-editing command mirrors a selection. The counter "per_element"
// is in seconds per element; n shows whether the cost grows with the model.
// BM_MirrorDimensionsInPlace mirrors n linear dimensions the same way, each
// with its lines and its note (the note kept readable, the value text
// regenerated); "per_dim" is in seconds per dimension.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/model.h"
#include "commands/annotate/dim.h"
#include "commands/annotate/edit.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cgeom.h"
#include "store/elem.h"
#include "store/note.h"

namespace {

std::vector<ElementHandle> StoreMixed(int n) {
    std::vector<ElementHandle> out;
    out.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(10 * (i % 100)), y = static_cast<float>(10 * (i / 100));
        ElementHandle h;
        Status st = 0;
        std::uint16_t serial = 0;
        if (i % 10 == 9) {
            const float circle[5] = {x, y, 3, 0, 6.2831853f};
            CON_geom_StoreCurveFromRecord(circle, h, st);
        } else {
            std::int16_t spec[8] = {static_cast<std::int16_t>(i % 2 ? 3 : 2), 0, 1, 0, 0, 0, 0, 0};
            const float line[5] = {0, 1, y, x, x + 5};
            const float arc[5] = {x, y, 2, 0, 1.5f};
            const float* r = i % 2 ? arc : line;
            std::uint32_t d[5];
            std::memcpy(d, r, sizeof d);
            MS_elem_StoreElement(spec, 5, d, serial, h, st);
        }
        if (st == 0) out.push_back(h);
    }
    return out;
}

void BM_MirrorInPlace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kvbench::FreshWorkModel();
    const std::vector<ElementHandle> elements = StoreMixed(n);
    // The line y = x / 2 as a mirror axis.
    const double a = std::atan2(1.0, 2.0);
    const float axis[kMirrorAxisReals] = {0, 0, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 1,
                                          static_cast<float>(a), 0};
    for (auto _ : state) {
        for (const ElementHandle& h : elements) {
            ElementHandle r;
            Status st = 0;
            ANN_edit_MirrorElement(0, axis, h, r, st);
            benchmark::DoNotOptimize(st);
        }
    }
    state.counters["per_element"] = benchmark::Counter(static_cast<double>(elements.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_MirrorInPlace)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MirrorDimensionsInPlace(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    kvbench::FreshWorkModel();
    ANN_dim_ResetState();
    ANN_dim_Reset();
    MS_ann_ResetMembers();
    MS_note_Reset();
    DIMSETTINGS.textHeight = 2.0f;
    DIMSETTINGS.overshootLength = 1.0f;
    DIMSETTINGS.flipTolerance = 0.5f;
    DIMSETTINGS.primaryUnit = 8;
    std::vector<ElementHandle> dims;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(30 * (i % 50)), y = static_cast<float>(30 * (i / 50));
        DimensionDefinition def;
        const float w[kDefinitionWords] = {x + 5, y + 5, 10, x, y, x + 10, y, 0, 1, 0, 0, 0};
        std::memcpy(def.w, w, sizeof w);
        ElementHandle dim;
        Status st = 0;
        ANN_dim_Build(1, ANN_dim_KindToType(DIMSETTINGS.kind), 1, def, dim, st);
        if (st == 0) dims.push_back(dim);
    }
    const double a = std::atan2(1.0, 2.0);
    const float axis[kMirrorAxisReals] = {0, 0, static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), 1,
                                          static_cast<float>(a), 0};
    Status last = 0;
    for (auto _ : state) {
        for (const ElementHandle& h : dims) {
            ElementHandle r;
            ANN_edit_MirrorElement(0, axis, h, r, last);
            benchmark::DoNotOptimize(last);
        }
    }
    if (dims.size() != static_cast<std::size_t>(n) || last != 0) state.SkipWithError("a dimension was not mirrored");
    state.counters["per_dim"] = benchmark::Counter(static_cast<double>(dims.size()),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(BM_MirrorDimensionsInPlace)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
