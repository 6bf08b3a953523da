// File selection: a directory of n files and n / 40 subdirectories behind a
// drive letter, listed (both lists, in one pass each), sorted, and the first
// page of the file list shown in a chooser list window on the headless
// layer. Nanoseconds per entry: the search is walked once and the sort is
// n log n, so the figure stays nearly flat from 2,000 to 20,000 entries.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/model.h"
#include "platform/gwl.h"
#include "platform/path.h"
#include "toolkit/fsel.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

namespace {

FileListing g_listing;

std::int32_t Row(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    if (row < 0 || row >= static_cast<std::int32_t>(g_listing.files.size())) return -1;
    text = g_listing.files[static_cast<std::size_t>(row)].c_str();
    a.selectable = 1;
    return 0;
}

std::int32_t Select(std::int32_t, std::int16_t*, std::int32_t) { return 0; }

// Names in no order, so that the sort has work to do.
std::string Name(std::int64_t i) { return "F" + std::to_string((i * 7919) % 1000003) + "_" + std::to_string(i); }

void BM_FileList(benchmark::State& state) {
    const std::int64_t files = state.range(0), dirs = files / 40;
    const std::string dir = kvbench::TempDirectory("fsel" + std::to_string(files));
    if (dir.empty()) {
        state.SkipWithError("no scratch directory");
        return;
    }
    for (std::int64_t i = 0; i < files; ++i) std::ofstream(dir + "/" + Name(i) + ".dwg") << 'x';
    for (std::int64_t i = 0; i < dirs; ++i) std::filesystem::create_directory(dir + "/D" + Name(i));
    setenv("KVDRIVE_Q", dir.c_str(), 1);
    PF_drive_Reset();
    GW_layer_Reset();
    UIT_obj_Reset();
    UIT_list_Reset();
    UIT_style_Reset();
    if (UIT_obj_InitRoot(-1, -1, 1, 1) != 0) {
        state.SkipWithError("no root window");
        return;
    }
    const float rect[4] = {-0.98f, -0.7f, -0.22f, 0.68f};
    std::int64_t listed = 0;
    for (auto _ : state) {
        g_listing = FileListing{};
        g_listing.directory = "Q:\\";
        g_listing.pattern = "*.dwg";
        g_listing.sort = 1;
        UIT_fsel_ListFiles(g_listing);
        UIT_fsel_ListDirs(g_listing);
        std::int32_t id = -1;
        UIT_list_Create(id, OBJ_ROOT, LIST_KIND_CHOOSER, rect, g_listing.fileCount, Select, Row, LIST_BAR_INDICATOR);
        UIT_list_Free(id);
        listed += g_listing.fileCount + g_listing.directoryCount;
    }
    if (listed != state.iterations() * (files + dirs + 2)) state.SkipWithError("a listing missed entries");
    state.SetItemsProcessed(listed);
    state.counters["ns_per_entry"] = benchmark::Counter(static_cast<double>(listed),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    unsetenv("KVDRIVE_Q");
    PF_drive_Reset();
    UIT_obj_Reset();
    GW_layer_Reset();
}
BENCHMARK(BM_FileList)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
