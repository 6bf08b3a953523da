// Selection and deletion benchmarks: selecting every element of a model of
// 65,000 lines, walking the selection and deleting it; removing annotations
// of three members each through the reference cascade. The per element
// figures ("per_element") are in seconds.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "bench/model.h"
#include "defaults/record.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/sel.h"
#include "store/tol.h"

namespace {

// Stores n elements of one type, each with a payload of dwords words holding the bits of 1.0f. It
// stops at the first failure and returns the handles stored so far, so the result can be shorter
// than n.
std::vector<ElementHandle> storeElements(int type, int n, int dwords) {
    std::vector<std::uint32_t> data(static_cast<std::size_t>(dwords), std::bit_cast<std::uint32_t>(1.0f));
    std::vector<ElementHandle> out;
    for (int i = 0; i < n; ++i) {
        std::int16_t spec[8] = {static_cast<std::int16_t>(type), 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(dwords), data.data(), serial, h, st);
        if (st != 0) break;
        out.push_back(h);
    }
    return out;
}

// The counter multiplies elements by the iterations, divides by the time and then inverts, which
// leaves seconds per element. With 65,000 elements and 6.5 ms per iteration it shows 1e-7.
void perElement(benchmark::State& state, double elements) {
    state.counters["per_element"] =
        benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(elements) * state.iterations());
}

constexpr int kLines = 65000;

void BM_SelectAllLines(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const std::vector<ElementHandle> lines = storeElements(2, kLines, 5);
    for (auto _ : state) {
        // Clearing first makes every iteration add to an empty selection; otherwise later runs
        // would add elements that are already selected. The clearing is part of the measured time.
        MS_sel_ClearSelection();
        for (const ElementHandle& h : lines) MS_sel_AddElement(h);
    }
    perElement(state, static_cast<double>(lines.size()));
    MS_sel_Reset();
}
BENCHMARK(BM_SelectAllLines)->Unit(benchmark::kMillisecond);

void BM_WalkTheSelection(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const std::vector<ElementHandle> lines = storeElements(2, kLines, 5);
    for (const ElementHandle& h : lines) MS_sel_AddElement(h);
    std::int64_t seen = 0;
    for (auto _ : state) {
        // A default handle starts the walk from the beginning, and a returned number of 0 ends it.
        ElementHandle restart, h;
        MS_sel_NextSelected(restart, h);
        while (h.number != 0) {
            ++seen;
            // The copy keeps the handle passed in and the handle filled by the call as separate
            // objects.
            ElementHandle previous = h;
            MS_sel_NextSelected(previous, h);
        }
    }
    benchmark::DoNotOptimize(seen);
    perElement(state, static_cast<double>(lines.size()));
    MS_sel_Reset();
}
BENCHMARK(BM_WalkTheSelection)->Unit(benchmark::kMillisecond);

// Deleting uses up the model, so each iteration rebuilds and reselects all lines with the clock
// paused. The count is fixed at 3 because that untimed setup would otherwise be repeated until
// enough timed work had added up.
void BM_DeleteTheSelection(benchmark::State& state) {
    // Kept outside the loop because the handle list is gone by the time the rate is computed.
    std::size_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kvbench::FreshWorkModel();
        const std::vector<ElementHandle> lines = storeElements(2, kLines, 5);
        for (const ElementHandle& h : lines) MS_sel_AddElement(h);
        n = lines.size();
        state.ResumeTiming();
        Status st = 0;
        MS_sel_DeleteSelected(1, st);
    }
    perElement(state, static_cast<double>(n));
    MS_sel_Reset();
}
BENCHMARK(BM_DeleteTheSelection)->Unit(benchmark::kMillisecond)->Iterations(3);

constexpr int kAnnotations = 10000;

// Builds 30,000 lines and 10,000 annotations per iteration, then times only the deletion of the
// lines. The annotations are never deleted directly.
void BM_RemoveAnnotationsThroughTheCascade(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        kvbench::FreshWorkModel();
        // The indexing below needs the full 30,000 handles, three consecutive ones per annotation:
        // annotation 2 owns members 6, 7 and 8.
        std::vector<ElementHandle> members = storeElements(2, 3 * kAnnotations, 5);
        const std::vector<ElementHandle> notes = storeElements(3014, kAnnotations, 1);
        for (int i = 0; i < kAnnotations; ++i) {
            // The fourth entry is an empty handle after the three that are counted in the call.
            const ElementHandle three[4] = {members[3 * i], members[3 * i + 1], members[3 * i + 2], {}};
            Status err = 0;
            MS_memb_SetMembers(notes[static_cast<std::size_t>(i)], 3, 3000, three, err);
        }
        state.ResumeTiming();
        // Each member goes; the third release of an annotation empties it and
        // the cascade removes it.
        for (const ElementHandle& m : members) {
            Status st = 0;
            MS_elem_DeleteElement(m, st);
        }
    }
    // One unit here is an annotation, so the figure covers three member deletions and the removal
    // they trigger.
    perElement(state, kAnnotations);
}
BENCHMARK(BM_RemoveAnnotationsThroughTheCascade)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
