// Appearance benchmark: the display of the current colour's elements over a
// model of lines filled up to its element limit, one line in ten of the
// current colour, while the command recorder plays back with a full table
// of 1,000 created elements (so that every element is tested against it).
// The figure is in seconds per element ("per_element"): the created
// elements are read once per redraw, each element costs one look-up.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>

#include "commands/edit/sheet.h"
#include "defaults/record.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/defer.h"
#include "display/seg.h"
#include "platform/gwl.h"
#include "session/pick.h"
#include "session/spnl.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/rec.h"
#include "store/scan.h"
#include "store/tol.h"

namespace {

int filledModel(int limit) {
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.upi = 1.0f;
    DEFAULTS.max_model_size = 65535;
    GW_layer_Reset();
    DSP_seg_Reset();
    DSP_draw_Reset();
    DSP_defer_Reset();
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
        std::int16_t spec[8] = {2, 0, 1, 0, 0, static_cast<std::int16_t>(stored % 10 == 0 ? 7 : 3), 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        if (st != 0) break;
    }
    MS_cont_CommitOrRollback(1);
    return stored;
}

void BM_SheetRedrawAllWhilePlayingBack(benchmark::State& state) {
    const int stored = filledModel(static_cast<int>(state.range(0)));
    SES_pick_ClearCreated();
    for (int i = 0; i < kCreatedCapacity; ++i)
        SES_pick_AddCreated(static_cast<std::uint16_t>(stored - i), 1);
    InputMode = -3;
    COLOURWORDS.current = 7;
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    for (auto _ : state) {
        EDT_sheet_RedrawAll();
        DSP_defer_Reset();
    }
    InputMode = 0;
    state.counters["per_element"] =
        benchmark::Counter(stored, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["elements"] = stored;
    SES_pick_ClearCreated();
    MS_model_ResetTable();
    GW_layer_Reset();
}
BENCHMARK(BM_SheetRedrawAllWhilePlayingBack)->Arg(8000)->Arg(65535)->Unit(benchmark::kMillisecond);

}  // namespace
