// Composite-command benchmarks: the view-window pick filter with the display
// list on (the work model reached through a list of two shown models, the
// other empty) beside the same container with the list off (seconds per
// call; the filter walks each container once), and the drawing preview of a
// stored drawing of n elements (loaded into the scratch model, its notes'
// box measured, the view fitted, the scratch model deleted; seconds per
// element, "per_element").
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/model.h"
#include "commands/edit/preview.h"
#include "commands/edit/services.h"
#include "commands/edit/vis.h"
#include "display/dlist.h"
#include "files/cat.h"
#include "files/cur.h"
#include "files/dir.h"
#include "files/file.h"
#include "files/head.h"
#include "platform/path.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

// Stores up to n lines and one note in ten into the current model; the
// handle of the last one stored.
ElementHandle fill(int n) {
    ElementHandle last;
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 500), y = static_cast<float>(i / 500);
        std::vector<float> r;
        std::int16_t type = 2;
        if (i % 10 == 9) {
            type = 1000;
            r = {0, 0, x, y, 0.1f, 0, 0, 0, 0, 0};
        } else {
            r = {0, 1, y, x, x + 5};
        }
        std::vector<std::uint32_t> d;
        for (float f : r) d.push_back(std::bit_cast<std::uint32_t>(f));
        std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
        if (st != 0) break;
        last = h;
    }
    return last;
}

void BM_comp_InContainer(benchmark::State& state) {
    const int work = kvbench::FreshWorkModel();
    if (work == 0) {
        state.SkipWithError("no work model");
        return;
    }
    const ElementHandle last = fill(static_cast<int>(state.range(0)));
    if (last.number == 0) {
        state.SkipWithError("nothing stored");
        return;
    }
    DSP_dlist_Init();
    const bool listed = state.range(1) != 0;
    if (listed) {
        std::uint16_t other = 0;
        MS_model_AddRow(1002, 0, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, other);
        MS_model_Select(other);
        MS_model_InitFixedElements(0, 1);
        MS_model_SelectWork();
        DISPLIST.mode = 1;
        DSP_dlist_SetEntry(1, 1002, static_cast<std::int16_t>(other), 0, 1, 1, 1, 1, "OTHER");
        DSP_dlist_SetEntry(2, kWorkModelNumber, static_cast<std::int16_t>(work), 1, 2, 2, 1, 1, "MAIN");
        DISPLIST.used = 2;
    }
    std::int16_t found = 0;
    for (auto _ : state) benchmark::DoNotOptimize(found = EDT_view_InContainer(last));
    if (found != 1) state.SkipWithError("the element was not found");
    DSP_dlist_Init();
    state.counters["elements"] = static_cast<double>(last.number);
}
BENCHMARK(BM_comp_InContainer)->Args({65535, 0})->Args({65535, 1})->Unit(benchmark::kMicrosecond);

// Drive P on a fresh directory holding the drawing P:BNCH,PARTS "PREVIEW"
// of n elements; its entry.
bool storeDrawing(int n, std::uint8_t entry[kDrawingEntryBytes]) {
    const std::string dir = kvbench::TempDirectory("preview");
    if (dir.empty()) return false;
    ::setenv("KVDRIVE_P", dir.c_str(), 1);
    PF_drive_Reset();
    if (kvbench::FreshWorkModel() == 0) return false;
    DWF_head_ResetState();
    DWF_dir_Reset();
    dwent::clear(entry);
    entry[kEntryDriveOffset] = 'P';
    dwent::setText(entry, kEntryDirectoryOffset, 4, "bnch");
    dwent::setText(entry, kEntryDirFileOffset, 6, "parts");
    std::memcpy(entry + kEntryIdentifierOffset, "PREVIEW             ", 20);
    dwent::setWord(entry, kEntryStateOffset, 1);
    DWF_file_NewDrawing(entry, kWorkModelNumber, 1);
    fill(n);
    char owner[8];
    std::memset(owner, ' ', 8);
    return DWF_file_OpenStore(1, 0, owner, entry) == 0;
}

void BM_comp_PreviewLoad(benchmark::State& state) {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    if (!storeDrawing(static_cast<int>(state.range(0)), entry)) {
        state.SkipWithError("the drawing could not be stored");
        return;
    }
    const std::int32_t elements = CURMODEL.header.elementLimit;
    EditServices& services = EDT_services();
    const EditServices saved = services;
    services.loadIntoModel = DWF_file_LoadIntoModel;
    for (auto _ : state) {
        std::uint8_t e[kDrawingEntryBytes];
        std::memcpy(e, entry, sizeof e);
        EDT_preview_LoadAndDraw(e);
        if (PREVIEWSTATE.loadStatus != 0) {
            state.SkipWithError("the drawing could not be loaded");
            break;
        }
    }
    services = saved;
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["per_element"] = benchmark::Counter(static_cast<double>(state.iterations()) * elements,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_comp_PreviewLoad)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond);

}  // namespace
