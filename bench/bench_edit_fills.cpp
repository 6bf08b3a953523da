// Area-fill boundaries: chaining 500 selected segments (given in shuffled
// order and alternating direction) into one loop, and the crossing tests of
// a 1000-point closing against 49 stored loops (its own segments, then
// every stored loop's); the selection path on a model (500 selected lines
// made into a fill); the clean-up's deletion of every annotation of a
// model of dimensions and notes, and of a damaged model whose annotation
// names one construction line n times. Figures in seconds per segment
// ("per_segment") or per annotation ("per_annotation").
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "bench/model.h"
#include "commands/annotate/dim.h"
#include "commands/edit/clean.h"
#include "commands/edit/fill.h"
#include "display/defer.h"
#include "display/draw.h"
#include "display/seg.h"
#include "platform/gwl.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/hatch.h"
#include "store/heap.h"
#include "store/dir.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/rlist.h"
#include "store/scan.h"
#include "store/sel.h"

namespace {

std::vector<float> Polygon(int n, float cx, float cy, float r) {
    std::vector<float> p;
    for (int i = 0; i <= n; ++i) {
        const double t = 2 * std::numbers::pi * (i % n) / n;
        p.push_back(static_cast<float>(cx + r * std::cos(t)));
        p.push_back(static_cast<float>(cy + r * std::sin(t)));
    }
    return p;
}

void BM_FillChainSegments(benchmark::State& state) {
    constexpr int n = 500;
    const std::vector<float> p = Polygon(n, 0, 0, 100);
    std::vector<float> segs;
    // Every seventh segment in turn (7 and 500 are coprime), every other reversed.
    for (int k = 0; k < n; ++k) {
        const int i = (7 * k) % n;
        const float* a = &p[static_cast<std::size_t>(2 * i)];
        if (k % 2 == 0) segs.insert(segs.end(), {a[0], a[1], a[2], a[3]});
        else segs.insert(segs.end(), {a[2], a[3], a[0], a[1]});
    }
    std::vector<std::int16_t> counts(kFillSelPoints);
    std::vector<float> points(2 * (n + 1));
    for (auto _ : state) {
        int loops = 0, overflow = 0;
        EDT_fill_ChainSegments(n, segs.data(), kFillSelPoints, n + 1, loops, counts.data(), points.data(), overflow);
        benchmark::DoNotOptimize(loops);
    }
    state.counters["per_segment"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillChainSegments);

void BM_FillClosingAgainst49Loops(benchmark::State& state) {
    const std::vector<float> big = Polygon(999, 0, 0, 1000);
    std::vector<std::vector<float>> stored;
    for (int i = 0; i < 49; ++i)
        stored.push_back(Polygon(9, static_cast<float>(100 * (i % 7) - 300), static_cast<float>(100 * (i / 7) - 300), 20));
    for (auto _ : state) {
        std::int16_t flag = 0;
        EDT_fill_SelfCrossing(big.data(), 1000, flag);
        for (const std::vector<float>& s : stored) {
            std::int16_t f = 0;
            EDT_fill_LoopsCross(big.data(), 1000, s.data(), 10, f);
            flag = static_cast<std::int16_t>(flag | f);
        }
        benchmark::DoNotOptimize(flag);
    }
    state.counters["per_segment"] = benchmark::Counter(
        999.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FillClosingAgainst49Loops);

// 500 committed lines, all selected: the sides of a 497-gon (its 498 points
// are as many as the selection's loops hold) given in shuffled order and
// alternating direction, and three loose lines that close nothing; false
// when one could not be stored.
bool SelectedPolygonSides(int n) {
    if (kvbench::FreshWorkModel() == 0) return false;
    MS_sel_Reset();
    MS_hatch_Reset();
    EDT_fill_Reset();
    const int sides = n - 3;
    std::vector<float> p = Polygon(sides, 0, 0, 100);
    for (int k = 0; k < 3; ++k) p.insert(p.end(), {200.0f + 10 * k, 0.0f, 205.0f + 10 * k, 5.0f});
    for (int k = 0; k < n; ++k) {
        // Every third side in turn (3 and 497 are coprime).
        const int i = k < sides ? (3 * k) % sides : sides + 1 + 2 * (k - sides);
        const float* a = &p[static_cast<std::size_t>(2 * i)];
        float line[5];
        Status err = 0;
        if (k % 2 == 0) MS_geom_LineFromPoints(a, a + 2, line, err);
        else MS_geom_LineFromPoints(a + 2, a, line, err);
        std::uint32_t data[5];
        for (int j = 0; j < 5; ++j) data[j] = std::bit_cast<std::uint32_t>(line[j]);
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        if (st != 0 || MS_sel_AddElement(h) != 0) return false;
    }
    MS_cont_CommitOrRollback(1);
    return true;
}

void BM_FillLoopsFromSelection(benchmark::State& state) {
    constexpr int n = 500;
    std::int16_t st = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!SelectedPolygonSides(n)) {
            state.SkipWithError("the lines could not be stored");
            break;
        }
        state.ResumeTiming();
        st = EDT_fill_LoopsFromSelection();
    }
    if (st != 0 || FILLSTATE.loopCount != 1) state.SkipWithError("no loop was made");
    state.counters["per_segment"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    MS_sel_Reset();
    EDT_fill_Reset();
    MS_model_ResetTable();
}
BENCHMARK(BM_FillLoopsFromSelection)->Unit(benchmark::kMillisecond);

// n annotations: n / 2 linear dimensions (with their notes and lines) and
// n / 2 notes of their own, committed; the number of live elements.
int ModelOfAnnotations(int n) {
    if (kvbench::FreshWorkModel() == 0) return 0;
    GW_layer_Reset();
    DSP_seg_Reset();
    DSP_draw_Reset();
    DSP_defer_Reset();
    MS_sel_Reset();
    ANN_dim_ResetState();
    ANN_dim_Reset();
    MS_ann_ResetMembers();
    MS_note_Reset();
    DIMSETTINGS.textHeight = 2.0f;
    DIMSETTINGS.overshootLength = 1.0f;
    DIMSETTINGS.flipTolerance = 0.5f;
    DIMSETTINGS.primaryUnit = 8;
    DIMSETTINGS.kind = 2;
    std::uint32_t style[kNoteStyleValues] = {};
    style[1] = std::bit_cast<std::uint32_t>(1.5f);
    style[2] = std::bit_cast<std::uint32_t>(0.5f);
    style[3] = std::bit_cast<std::uint32_t>(3.0f);
    style[4] = std::bit_cast<std::uint32_t>(2.0f);
    int made = 0;
    for (int i = 0; i < n / 2; ++i) {
        const float x = static_cast<float>(100 * (i % 100)), y = static_cast<float>(100 * (i / 100));
        DimensionDefinition d;
        const float w[kDefinitionWords] = {5 + x, 5 + y, 10, 0 + x, 0 + y, 10 + x, 0 + y, 0, 1, 0, 0, 0};
        std::copy(std::begin(w), std::end(w), d.w);
        ElementHandle dim;
        Status st = 0;
        ANN_dim_Build(1, ANN_dim_KindToType(2), 1, d, dim, st);
        if (st != 0) return 0;
        const float pos[2] = {x, y + 50};
        ElementHandle note;
        Status err = 0;
        MS_note_StoreNote(5, pos, style, 12, reinterpret_cast<const std::uint8_t*>("NOTE TEXT 12"), note, err);
        if (err != 0) return 0;
        made += 2;
    }
    MS_cont_CommitOrRollback(1);
    return made;
}

// Live elements of the current model of the types given.
int Count(std::initializer_list<std::int16_t> types) {
    int count = 0;
    for (std::uint32_t k = 1; k < CURMODEL.header.elementLimit; ++k) {
        std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
        MS_elem_GetType(ElementHandle{CURMODEL.currentRow, static_cast<std::uint16_t>(k)}, type, subtype, flag, len);
        for (std::int16_t t : types) count += type == t ? 1 : 0;
    }
    return count;
}

void BM_CleanDeleteAnnotations(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    int made = 0, left = -1, before = 0;
    for (auto _ : state) {
        state.PauseTiming();
        made = ModelOfAnnotations(n);
        if (made != n) {
            state.SkipWithError("the annotations could not be built");
            break;
        }
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
        before = Count({1000, 3015});
        state.ResumeTiming();
        EDT_clean_DeleteAnnotations(2);
        state.PauseTiming();
        left = Count({1000, 3015});
        DSP_defer_Reset();
        state.ResumeTiming();
    }
    // What the deletion leaves is shown beside the time: every annotation
    // should go.
    state.counters["annotations"] = before;
    state.counters["left"] = left;
    state.counters["per_annotation"] =
        benchmark::Counter(n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    MS_sel_Reset();
    MS_model_ResetTable();
    GW_layer_Reset();
}
BENCHMARK(BM_CleanDeleteAnnotations)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A damaged model: an annotation (3018) whose member list names one
// construction line n times, the line's back-references naming it once (the
// rest worn to 0), and the clean-up that deletes both.
void BM_CleanDamagedMemberList(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    int left = -1;
    for (auto _ : state) {
        state.PauseTiming();
        kvbench::FreshWorkModel();
        const float line[5] = {0, 1, 2, -5, 5};
        std::uint32_t raw[5];
        for (int i = 0; i < 5; ++i) raw[i] = std::bit_cast<std::uint32_t>(line[i]);
        std::int16_t lineSpec[8] = {2, 0, 1, 8, 0, 0, 0, 0}, ownerSpec[8] = {3018, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h, owner;
        Status st = 0;
        MS_elem_StoreElement(lineSpec, 5, raw, serial, h, st);
        MS_elem_StoreElement(ownerSpec, 0, raw, serial, owner, st);
        const std::vector<ElementHandle> members(static_cast<std::size_t>(n), h);
        MS_memb_SetMembers(owner, n, 0, members.data(), st);
        MS_cont_CommitOrRollback(1);
        const auto back = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(h.number)));
        for (int i = 2; i <= n && back != 0; ++i) ms::rlist::setEntry(back, i, 0);
        state.ResumeTiming();
        EDT_clean_DeleteAnnotations(1);
        state.PauseTiming();
        left = Count({2, 3018});
        DSP_defer_Reset();
        state.ResumeTiming();
    }
    state.counters["left"] = left;
    MS_sel_Reset();
    MS_model_ResetTable();
    GW_layer_Reset();
}
BENCHMARK(BM_CleanDamagedMemberList)->Arg(3000)->Arg(30000)->Unit(benchmark::kMillisecond);

// Accesses outside the data area, each a range error (the diagnostic's
// setting off): the cost of a damaged record's walk.
void BM_RangeErrors(benchmark::State& state) {
    kvbench::FreshWorkModel();
    const std::int32_t past = CURMODEL.heapSize + 1;
    std::uint32_t sum = 0;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) sum += MS_heap_ReadWord(2 * past + i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    MS_model_ResetTable();
}
BENCHMARK(BM_RangeErrors);

}  // namespace
