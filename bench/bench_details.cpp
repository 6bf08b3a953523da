// Details: exploding an instance of a detail of n lines and points into
// copies (the copies committed, the instance deleted), and deleting a detail
// of n elements; seconds per element ("per_element"), which stays flat when
// the work is linear in n.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "bench/model.h"
#include "commands/edit/detail_edit.h"
#include "commands/edit/detail_place.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"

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

BENCHMARK(BM_DetailExplode)->RangeMultiplier(4)->Range(64, 4096);
BENCHMARK(BM_DetailDelete)->RangeMultiplier(4)->Range(64, 4096);
