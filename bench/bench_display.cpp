// Display benchmarks: a model of lines filled up to its element limit drawn
// again through the headless layer, and one element erased and drawn or
// highlighted and restored in it. The per element figures ("per_element")
// are in seconds.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <bit>
#include <cstdint>

#include "defaults/record.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/seg.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/render.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/tol.h"

namespace {

// A fresh work model holding up to limit lines, all committed; the last
// line stored is returned through last.
int filledModel(int limit, ElementHandle& last) {
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.upi = 1.0f;
    DEFAULTS.max_model_size = 65535;
    GW_layer_Reset();
    DSP_seg_Reset();
    DSP_draw_Reset();
    DSP_dlist_Init();
    DSP_cmap_Reset();
    DSP_colour_Reset(0);
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    int stored = 0;
    for (; stored < limit; ++stored) {
        const float y = static_cast<float>(stored % 1000) * 0.01f;
        const float p[5] = {0.0f, 1.0f, y, 0.0f, 1.0f};
        std::uint32_t data[5];
        for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(p[i]);
        std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        if (st != 0) break;
        last = h;
    }
    MS_cont_CommitOrRollback(1);
    return stored;
}

void perElement(benchmark::State& state, double elements) {
    state.counters["per_element"] =
        benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(elements) * state.iterations());
}

// The whole display cleared and drawn again.
void BM_RedrawAll(benchmark::State& state) {
    ElementHandle last;
    const int stored = filledModel(static_cast<int>(state.range(0)), last);
    for (auto _ : state) {
        std::int16_t drawn = 0;
        DSP_draw_Element(0, 0, {}, drawn);
        benchmark::DoNotOptimize(drawn);
    }
    perElement(state, stored);
    state.counters["elements"] = stored;
    MS_model_ResetTable();
    GW_layer_Reset();
}
BENCHMARK(BM_RedrawAll)->Arg(1000)->Arg(8000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond);

// A redraw as the window shows it: the display drawn again into the picture
// the window layer keeps (a headless layer), then that picture rendered into
// the window's 1024 x 768 picture (an RGB24 image surface), as the window's
// draw handler does before the toolkit paints it on the screen.
void BM_WindowRedraw(benchmark::State& state) {
    ElementHandle last;
    const int stored = filledModel(static_cast<int>(state.range(0)), last);
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1024, 768);
    const auto* layer = dynamic_cast<const HeadlessLayer*>(&GW_layer_Get());
    if (!layer) state.SkipWithError("the installed layer keeps no picture");
    for (auto _ : state) {
        std::int16_t drawn = 0;
        DSP_draw_Element(0, 0, {}, drawn);
        if (!layer) continue;
        cairo_t* cr = cairo_create(picture);
        PF_render_Draw(cr, *layer);
        cairo_destroy(cr);
        cairo_surface_flush(picture);
    }
    cairo_surface_destroy(picture);
    perElement(state, stored);
    state.counters["elements"] = stored;
    MS_model_ResetTable();
    GW_layer_Reset();
}
BENCHMARK(BM_WindowRedraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// One element of the full display erased and drawn again.
void BM_EraseAndDrawOne(benchmark::State& state) {
    ElementHandle last;
    const int stored = filledModel(static_cast<int>(state.range(0)), last);
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 0, {}, drawn);
    for (auto _ : state) {
        DSP_draw_Element(5, 1, last, drawn);
        DSP_draw_Element(5, 0, last, drawn);
    }
    state.counters["elements"] = stored;
    MS_model_ResetTable();
    GW_layer_Reset();
}
BENCHMARK(BM_EraseAndDrawOne)->Arg(1000)->Arg(65535)->Unit(benchmark::kMicrosecond);

// One element of the full display highlighted and its highlight removed.
void BM_HighlightOne(benchmark::State& state) {
    ElementHandle last;
    const int stored = filledModel(static_cast<int>(state.range(0)), last);
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 0, {}, drawn);
    for (auto _ : state) {
        DSP_draw_Element(5, 2, last, drawn);
        DSP_draw_Element(5, 3, last, drawn);
    }
    state.counters["elements"] = stored;
    MS_model_ResetTable();
    GW_layer_Reset();
}
BENCHMARK(BM_HighlightOne)->Arg(1000)->Arg(65535)->Unit(benchmark::kMicrosecond);

// The container's picture dropped as a whole (and drawn again, untimed).
void BM_DropContainer(benchmark::State& state) {
    ElementHandle last;
    const int stored = filledModel(static_cast<int>(state.range(0)), last);
    std::int16_t drawn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        DSP_draw_Element(0, 0, {}, drawn);
        state.ResumeTiming();
        DSP_draw_Element(1, 1, {}, drawn);
    }
    perElement(state, stored);
    state.counters["elements"] = stored;
    MS_model_ResetTable();
    GW_layer_Reset();
}
BENCHMARK(BM_DropContainer)->Arg(1000)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace
