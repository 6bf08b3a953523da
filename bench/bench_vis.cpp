// Visibility benchmarks of the edit commands: the visible part of every
// element of a model of lines, arcs and curves (seconds per element,
// "per_element"), and the view-window pick filter for the last element of a
// container (seconds per call; the filter walks the container once). The
// graphics window is absent here: the clipper works on the last rectangle.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "bench/model.h"
#include "commands/edit/vis.h"
#include "store/elem.h"

namespace {

// Stores up to n elements, lines, arcs and one-span curves in turn; the
// handles of those stored (the model's capacity may end it sooner).
std::vector<ElementHandle> fill(int n) {
    std::vector<ElementHandle> out;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 500), y = static_cast<float>(i / 500);
        std::vector<float> r;
        std::int16_t type = 2;
        switch (i % 3) {
        case 0: r = {0, 1, y, x, x + 5}; break;
        case 1: type = 3; r = {x, y, 2, 0, 3}; break;
        default: type = 15; r = {1, 0, 1, 1, x, y, 4, 0, 0, 0, 0, 0, 4, 0, x + 4, y}; break;
        }
        std::vector<std::uint32_t> d;
        for (float f : r) d.push_back(std::bit_cast<std::uint32_t>(f));
        std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
        if (st != 0) break;
        out.push_back(h);
    }
    return out;
}

void BM_vis_ElementVisible(benchmark::State& state) {
    if (kvbench::FreshWorkModel() == 0) {
        state.SkipWithError("no work model");
        return;
    }
    EDT_geom_ResetVisibility();
    const std::vector<ElementHandle> all = fill(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const ElementHandle& h : all) {
            float p0[2], p1[2];
            Status st = 0;
            EDT_geom_ElementVisible(h, p0, p1, st);
            benchmark::DoNotOptimize(st);
        }
    }
    state.counters["elements"] = static_cast<double>(all.size());
    state.counters["per_element"] = benchmark::Counter(static_cast<double>(state.iterations()) * all.size(),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_vis_ElementVisible)->Arg(65535);

void BM_vis_InContainer(benchmark::State& state) {
    if (kvbench::FreshWorkModel() == 0) {
        state.SkipWithError("no work model");
        return;
    }
    const std::vector<ElementHandle> all = fill(static_cast<int>(state.range(0)));
    if (all.empty()) {
        state.SkipWithError("nothing stored");
        return;
    }
    const ElementHandle last = all.back();
    for (auto _ : state) benchmark::DoNotOptimize(EDT_view_InContainer(last));
    state.counters["elements"] = static_cast<double>(all.size());
}
BENCHMARK(BM_vis_InContainer)->Arg(1024)->Arg(65535);

}  // namespace
