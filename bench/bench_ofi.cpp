// bench/bench_ofi.cpp — a plot job of a model of N lines (up to the 65,535 lines of
// a full model), written to a plot file on the plain route and on the block
// route: time per element and bytes written per second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/model.h"
#include "dispsvc/lsr.h"
#include "dispsvc/scnt.h"
#include "ofi/job.h"
#include "ofi/ofi.h"
#include "ofi/sched.h"
#include "platform/kv410drm.h"
#include "platform/kv410f02.h"
#include "platform/kv410u01.h"
#include "platform/kv410u02.h"

namespace {

void BM_OfiPlotLines(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool block = state.range(1) != 0;
    const std::string dir = kvbench::TempDirectory("ofi");
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    // The environment chooses the route. The variable is removed for the plain route so that a
    // value set outside the benchmark cannot switch it to blocks.
    if (block) ::setenv("KV410F02_BLOCKDIR", dir.c_str(), 1);
    else ::unsetenv("KV410F02_BLOCKDIR");
    ::setenv("KV410F02_CTLFILE", (dir + "/plot.ctl").c_str(), 1);

    // These modules keep global state, so every run clears it before building its model.
    KV_u01_Reset();
    KV_u01_SetRecording(false);
    KV_u02_Reset();
    KV_drm_Reset();
    KV_f02_Reset();
    OFI_ofi_Reset();
    SSR_lsr_SystemInitialize();
    KV_u01_AddModel(1);
    const std::int32_t viewHead[20] = {3005, 0, 1};
    const int view = KV_u01_AddElement(1, viewHead, nullptr, 0);
    KV_u01_SetView(1, view, 1);
    // Horizontal lines across a 1000 x 1000 mm area, 1 + i % 8 colours.
    for (int i = 0; i < n; ++i) {
        // Words not set here stay zero. Word 8 ties the line to the view added above.
        std::int32_t head[20] = {};
        head[0] = 2;
        head[2] = 1;
        head[5] = 1 + i % 8;
        head[8] = view;
        std::vector<std::int32_t> data;
        // Comes to i % 1000, so beyond 1,000 lines the heights repeat.
        const double y = 1000.0 * (i % 1000) / 1000.0;
        // Normal (0, 1), distance y, then the two ends, which vary a little from line to line: i =
        // 12 gives y = 12 from 15 to 988.
        for (double r : {0.0, 1.0, y, 10.0 + i % 7, 990.0 - i % 5}) KV_u01_PutReal(data, r);
        KV_u01_AddElement(1, head, data.data(), static_cast<int>(data.size()));
    }
    KvDrawing d;
    d.id = "BENCH";
    d.model = 1;
    const double plot[11] = {500, 500, 1, 0, 1, 1000, 1000, 0, 0, 0, 0};
    std::memcpy(d.plot, plot, sizeof plot);
    KV_drm_Register(d);
    SharedBlocks& b = KV_u02_Blocks();
    // Copies four characters without a terminating null to the very start of OUTPARM.
    std::memcpy(&b.OUTPARM, "PLT1", 4);
    b.SCHEDULE.count = 1;
    // Order numbers count from 1: this 1 means entry[0], filled in below.
    b.SCHEDULE.order[0] = 1;
    ScheduleEntry& e = b.SCHEDULE.entry[0];
    // Must name the drawing registered above; it is padded with blanks to 20 characters.
    std::snprintf(e.drawing, sizeof e.drawing, "%-20s", "BENCH");
    std::snprintf(e.fileName, sizeof e.fileName, "%s/b.ofi", dir.c_str());
    e.copies = 1;
    e.paper = '4';
    b.OUTPARM.noControlLine = 1;

    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        if (OFI_ofi_MakeOfiFile() != 0) {
            state.SkipWithError("the plot job failed");
            break;
        }
        bytes = std::filesystem::file_size(e.fileName);
    }
    state.SetItemsProcessed(state.iterations() * n);
    // Takes the size of the last file for every iteration, which holds because each one plots the
    // same model to the same name.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    ::unsetenv("KV410F02_BLOCKDIR");
    ::unsetenv("KV410F02_CTLFILE");
}
// Three sizes by two routes make six runs; the second argument, 1, picks the block route.
BENCHMARK(BM_OfiPlotLines)
    ->ArgsProduct({{1000, 10000, 65535}, {0, 1}})
    ->ArgNames({"lines", "block"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
