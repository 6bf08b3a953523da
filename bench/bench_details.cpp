// Details: making a detail of n selected lines, points and curves (copied or
// moved), placing a copy of a detail of n elements, exploding an instance of
// a detail of n lines and points into copies (the copies committed, the
// instance deleted), and deleting a detail of n elements; seconds per
// element ("per_element"), which stays flat when the work is linear in n.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "bench/model.h"
#include "commands/edit/curve.h"
#include "commands/edit/detail_edit.h"
#include "commands/edit/detail_make.h"
#include "commands/edit/detail_place.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/sel.h"

namespace {

// A new detail, opened, with n elements: lines, and a point in every four.
ElementHandle detailOf(int n) {
    ElementHandle d;
    std::int16_t slot = 0;
    Status st = 0;
    MS_elem_CreateNamedContainer(d, slot, st);
    if (st != 0) return {};
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 100), y = static_cast<float>(i / 100);
        const bool point = i % 4 == 3;
        std::vector<float> r = point ? std::vector<float>{x, y} : std::vector<float>{0, 1, y, x, x + 5};
        std::vector<std::uint32_t> data;
        for (float f : r) data.push_back(std::bit_cast<std::uint32_t>(f));
        std::int16_t spec[8] = {static_cast<std::int16_t>(point ? 1 : 2), 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, h, st);
        if (st != 0) return {};
    }
    MS_cont_CommitOrRollback(1);
    return d;
}

// n committed elements of the current container: lines, a point in every
// four and a curve through three points in every eight.
std::vector<ElementHandle> drawingOf(int n) {
    std::vector<ElementHandle> out;
    Status st = 0;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 100), y = static_cast<float>(i / 100);
        ElementHandle h;
        if (i % 8 == 7) {
            const double xy[6] = {x, y, x + 2, y + 1, x + 4, y};
            double t[6] = {}, l[3] = {}, w[3][3] = {};
            EDT_curve_SolveTangents(2, 3, 0, xy, w[0], w[1], w[2], t, l, st);
            const std::int16_t spec[8] = {15, 0, 1, 0, 0, 0, 0, 0};
            EDT_curve_StoreConstruction(spec, 3, xy, t, l, h, st);
        } else {
            const bool point = i % 4 == 3;
            std::vector<float> r = point ? std::vector<float>{x, y} : std::vector<float>{0, 1, y, x, x + 5};
            std::vector<std::uint32_t> data;
            for (float f : r) data.push_back(std::bit_cast<std::uint32_t>(f));
            std::int16_t spec[8] = {static_cast<std::int16_t>(point ? 1 : 2), 0, 1, 0, 0, 0, 0, 0};
            std::uint16_t serial = 0;
            MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, h, st);
        }
        if (st != 0) return {};
        out.push_back(h);
    }
    MS_cont_CommitOrRollback(1);
    return out;
}

// Arguments: n, and 0 copy or 1 move.
void BM_DetailFromSelection(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool move = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (kvbench::FreshWorkModel() == 0) {
            state.SkipWithError("no work model");
            return;
        }
        MS_sel_ClearSelection();
        const std::vector<ElementHandle> elements = drawingOf(n);
        for (const ElementHandle& h : elements) MS_sel_AddElement(h);
        state.ResumeTiming();
        std::int16_t event = -1;
        if (move) {
            // Move mode is chosen in the dialogue; the deletion it adds is
            // the selection's deletion of the originals.
            EDT_detail_MakeFromSelection(event, 1);
            Status st = 0;
            MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
            for (const ElementHandle& h : elements) MS_sel_AddElement(h);
            MS_sel_DeleteSelected(1, st);
        } else {
            EDT_detail_MakeFromSelection(event, 1);
        }
        if (event != 0) {
            state.SkipWithError("no detail was made");
            return;
        }
    }
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Placing a copy: every element of a detail of n elements copied into the
// drawing at a placement, then committed.
void BM_DetailPlaceCopy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (kvbench::FreshWorkModel() == 0) {
            state.SkipWithError("no work model");
            return;
        }
        const ElementHandle d = detailOf(n);
        std::vector<ElementHandle> elements;
        {
            const ScanStateGuard keep;
            MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
            ElementHandle at{}, next{};
            for (;;) {
                MS_cont_NextElement(at, next);
                if (next.number == 0) break;
                elements.push_back(next);
                at = next;
            }
        }
        MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
        (void)d;
        state.ResumeTiming();
        const double identity[5] = {0, 0, 1, 0, 1};
        const double to[5] = {10, 20, 0, 1, 2};
        for (const ElementHandle& e : elements) {
            ElementHandle copy;
            Status err = 0;
            EDT_detail_CopyElement(identity, to, 0, e, copy, err);
            if (err != 0) {
                state.SkipWithError("a copy failed");
                return;
            }
        }
        MS_cont_CommitOrRollback(1);
    }
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DetailExplode(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (kvbench::FreshWorkModel() == 0) {
            state.SkipWithError("no work model");
            return;
        }
        const ElementHandle d = detailOf(n);
        MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
        const double pl[5] = {10, 20, 0, 1, 2};
        ElementHandle h;
        Status err = 0;
        EDT_place_StoreInstance(d, 0, pl, h, err);
        MS_cont_CommitOrRollback(1);
        state.ResumeTiming();
        EDT_detail_ExplodeInstance(h, err);
        EDT_detail_FinishExplode(h);
        if (err != 0) {
            state.SkipWithError("the explosion failed");
            return;
        }
    }
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_DetailDelete(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        if (kvbench::FreshWorkModel() == 0) {
            state.SkipWithError("no work model");
            return;
        }
        const ElementHandle d = detailOf(n);
        state.ResumeTiming();
        Status err = 0;
        EDT_detail_DeleteDetail(d, 1, err);
        if (err != 0) {
            state.SkipWithError("the deletion failed");
            return;
        }
    }
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * n,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_DetailFromSelection)->ArgsProduct({{64, 256, 1024, 4096}, {0, 1}});
BENCHMARK(BM_DetailPlaceCopy)->RangeMultiplier(4)->Range(64, 4096);
BENCHMARK(BM_DetailExplode)->RangeMultiplier(4)->Range(64, 4096);
BENCHMARK(BM_DetailDelete)->RangeMultiplier(4)->Range(64, 4096);
