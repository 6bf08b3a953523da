// Mirroring a selection in place: n elements (lines, arcs and four-quarter
// curves in turn) mirrored about an inclined axis, each element once per
// iteration through the annotation commands' entry, as option 1 of the
// annotation-editing command mirrors a selection. The counter "per_element"
// is in seconds per element; n shows whether the cost grows with the model.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/model.h"
#include "commands/annotate/edit.h"
#include "store/cgeom.h"
#include "store/elem.h"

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

}  // namespace
