// Host exchange benchmarks: exporting a drawing of lines that fill the
// largest record buffer into a transfer file, and converting text into host
// code and back. "per_element" is in seconds; bytes/s counts the member
// written or the text converted.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/model.h"
#include "defaults/record.h"
#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/exp.h"
#include "hostx/file.h"
#include "hostx/job.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

// The first records take 102 words and a line 6: this many fill 65535 words.
constexpr int kLines = (65535 - 128 - 102 - 8) / 6;

int modelOfLines(int lines) {
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.view_convention = 3;
    DEFAULTS.upi = 1.0f;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, 8u * 70000, 8u * 70000, 0, row) != 0) return 0;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    const float p[5] = {0.0f, 1.0f, 2.5f, 0.0f, 10.0f};
    std::uint32_t data[5];
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(p[i]);
    int stored = 0;
    for (; stored < lines; ++stored) {
        std::int16_t spec[8] = {2, 0, 0, 1, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 5, data, serial, h, st);
        if (st != 0) break;
    }
    return stored;
}

// The shipped tables, found under the installation root as the program finds them.
void loadTables() {
    HX_code_FreeTables();
    int err = 0;
    HX_code_LoadTables(3, err);
}

void BM_HostExport(benchmark::State& state) {
    const int lines = modelOfLines(kLines);
    loadTables();
    const std::string dir = kvbench::TempDirectory("hostx");
    if (dir.empty()) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string path = dir + "/bench.xfr";
    ExchangeRunMode = 2;
    HX_job_Reset();
    loadTables();
    EXCHCTL.card_image = -1;
    std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", path.c_str());
    std::snprintf(EXCHCTL.record_limit, sizeof EXCHCTL.record_limit, "65535");
    HostReleaseLevel = 2110;
    HxListEntry e;
    std::snprintf(e.id, sizeof e.id, "BENCH");
    std::int16_t status = 0;
    for (auto _ : state) {
        int error = 0, first = 1;
        HX_exp_Prepare(error);
        HX_exp_WriteDrawing(first, 1, e, error, status);
    }
    if (status != 0) state.SkipWithError("the export did not go through");
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * (65535 * 4));
    state.counters["lines"] = lines;
    state.counters["per_element"] =
        benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
    ExchangeRunMode = 0;
    HX_job_Reset();
    MS_model_ResetTable();
}
BENCHMARK(BM_HostExport)->Unit(benchmark::kMillisecond);

void BM_HostCodeConversion(benchmark::State& state) {
    loadTables();
    std::vector<std::uint8_t> text(1 << 20);
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<std::uint8_t>(' ' + i % 90);
    std::vector<std::uint8_t> host(text.size() + 16), back(2 * text.size() + 16);
    for (auto _ : state) {
        std::int32_t n = 0, m = 0;
        std::int16_t wide = 0;
        HX_code_ConvertText(1, 0, 2110, static_cast<std::int32_t>(text.size()), text.data(), n, host.data(),
                            static_cast<std::int32_t>(host.size()), wide);
        HX_code_ConvertText(2, 0, 2110, n, host.data(), m, back.data(), static_cast<std::int32_t>(back.size()), wide);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(2 * text.size()));
    HX_code_FreeTables();
}
BENCHMARK(BM_HostCodeConversion)->Unit(benchmark::kMillisecond);

}  // namespace
