// bench/bench_hostx.cpp — host exchange benchmarks: exporting a drawing of lines that fill the
// largest record buffer into a transfer file, importing that file into a
// fresh store, the round trip of a drawing of mixed elements (import of its
// transfer file and export of what was imported), and converting text into
// host code and back. "per_element" is in seconds; bytes/s counts the member
// written or read, or the text converted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "bench/model.h"
#include "defaults/record.h"
#include "display/colour.h"
#include "hostx/code.h"
#include "hostx/ctl.h"
#include "hostx/exp.h"
#include "hostx/file.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "store/ann.h"
#include "store/elem.h"
#include "store/hatch.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/tol.h"

namespace {

// The first records take 102 words and a line 6: this many fill 65535 words.
constexpr int kLines = (65535 - 128 - 102 - 8) / 6;

// An empty work model, the only one in the table.
bool freshModel() {
    MS_model_ResetTable();
    MS_tol_Reset();
    DEFAULTS.dim_standard = 1;
    DEFAULTS.view_convention = 3;
    DEFAULTS.upi = 1.0f;
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, 8u * 70000, 8u * 70000, 0, row) != 0) return false;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    DSP_colour_Reset(0);
    return true;
}

int modelOfLines(int lines) {
    if (!freshModel()) return 0;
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

// A fresh directory of the benchmark's own, or empty (the benchmark then
// skipped with the reason) when none can be made.
std::string benchDirectory(benchmark::State& state) {
    std::string dir = kvbench::TempDirectory("hostx");
    if (dir.empty()) state.SkipWithError("no temporary directory");
    return dir;
}

// Puts the exchange and the store back as the next benchmark expects them.
struct ExchangeEnd {
    ExchangeEnd() = default;
    ExchangeEnd(const ExchangeEnd&) = delete;
    ExchangeEnd& operator=(const ExchangeEnd&) = delete;
    ~ExchangeEnd() {
        ExchangeRunMode = 0;
        HX_job_Reset();
        MS_model_ResetTable();
    }
};

// "per_element": the seconds one element takes.
void perElement(benchmark::State& state, double elements) {
    state.counters["per_element"] =
        benchmark::Counter(elements, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_HostExport(benchmark::State& state) {
    const int lines = modelOfLines(kLines);
    loadTables();
    const std::string dir = benchDirectory(state);
    if (dir.empty()) return;
    const ExchangeEnd end;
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
    perElement(state, lines);
}
BENCHMARK(BM_HostExport)->Unit(benchmark::kMillisecond);

// The export's settings: a plain transfer file at path, release 2110.
void exportSettings(const std::string& path) {
    ExchangeRunMode = 2;
    HX_job_Reset();
    loadTables();
    EXCHCTL.card_image = -1;
    std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", path.c_str());
    std::snprintf(EXCHCTL.record_limit, sizeof EXCHCTL.record_limit, "65535");
    HostReleaseLevel = 2110;
}

// The import leaves the release level it read (0 for the records this export
// writes): each export names its own.
std::int16_t exportTo(const std::string& path) {
    HostReleaseLevel = 2110;
    std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", path.c_str());
    HxListEntry e;
    std::snprintf(e.id, sizeof e.id, "BENCH");
    std::int16_t status = 0;
    int error = 0, first = 1;
    HX_exp_Prepare(error);
    HX_exp_WriteDrawing(first, 1, e, error, status);
    return error != 0 ? 1 : status;
}

// Reads the first member of path into the store (the import that keeps its
// drawing in the store: nothing is written to a drawing directory).
std::int16_t importFrom(const std::string& path) {
    std::snprintf(EXCHCTL.transfer_file, sizeof EXCHCTL.transfer_file, "%s", path.c_str());
    EXCHCTL.mode = 1;
    EXCHCTL.drawing_status = 0;
    EXCHCTL.import_option_a = 1;
    HX_imp_TakeOptions();
    std::int16_t status = 0;
    HX_imp_ReadDrawing(status);
    EXCHCTL.mode = 0;
    return status != 0 ? status : EXCHCTL.drawing_status;
}

// Imports the file into a fresh store at every iteration (the empty store is
// not the import's work); the last import's result.
std::int16_t timedImports(benchmark::State& state, const std::string& path) {
    std::int16_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool fresh = freshModel();
        state.ResumeTiming();
        if (!fresh) break;
        result = importFrom(path);
    }
    return result;
}

long fileBytes(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    std::fseek(f, 0, SEEK_END);
    const long n = std::ftell(f);
    std::fclose(f);
    return n;
}

// The export's file of lines, imported into a fresh store each time.
void BM_HostImport(benchmark::State& state) {
    const std::string dir = benchDirectory(state);
    if (dir.empty()) return;
    const ExchangeEnd end;
    const std::string path = dir + "/lines.xfr";
    const int lines = modelOfLines(kLines);
    exportSettings(path);
    if (exportTo(path) != 0) state.SkipWithError("the export did not go through");
    const long bytes = fileBytes(path);
    const std::int16_t result = timedImports(state, path);
    if (result != 0) state.SkipWithError("the import did not go through");
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["lines"] = lines;
    perElement(state, lines);
}
BENCHMARK(BM_HostImport)->Unit(benchmark::kMillisecond);

// A drawing of groups of ten: a point, four lines, two arcs, a circle, a
// curve through three points and a note of 12 characters; then the
// drawing's colours, which every imported drawing holds.
int modelOfMixedElements(int groups) {
    if (!freshModel()) return 0;
    auto put = [](std::int16_t type, std::int16_t sub, std::initializer_list<float> values) {
        std::uint32_t data[16];
        int n = 0;
        for (float v : values) data[n++] = std::bit_cast<std::uint32_t>(v);
        std::int16_t spec[8] = {type, sub, 0, 1, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), data, serial, h, st);
        return st == 0;
    };
    std::uint32_t style[kNoteStyleValues] = {};
    style[1] = std::bit_cast<std::uint32_t>(1.5f);
    style[2] = std::bit_cast<std::uint32_t>(0.5f);
    style[3] = std::bit_cast<std::uint32_t>(3.0f);
    style[4] = std::bit_cast<std::uint32_t>(2.0f);
    int elements = 0;
    for (int g = 0; g < groups; ++g) {
        const float x = static_cast<float>(g % 100) * 20.0f, y = static_cast<float>(g / 100) * 20.0f;
        bool ok = put(1, 0, {x, y});
        ok = ok && put(2, 0, {0, 1, x, y, 10});
        ok = ok && put(2, 0, {1, 0, x, y, 10});
        ok = ok && put(2, 0, {0.6f, 0.8f, x + 1, y, 5});
        ok = ok && put(2, 0, {0.8f, -0.6f, x, y + 1, 5});
        ok = ok && put(3, 0, {x + 5, y + 5, 3, 0, 1.5f});
        ok = ok && put(3, 0, {x + 5, y + 5, 4, 1, 2.5f});
        ok = ok && put(2002, 5, {x + 10, y + 10, 2, 0, 6.2831855f});
        ok = ok && put(21, 0, {3, x, y, x + 1, y + 2, x + 3, y + 1});
        if (!ok) break;
        const float pos[2] = {x, y + 15};
        ElementHandle h{};
        Status err = 0;
        MS_note_StoreNote(1, pos, style, 12, reinterpret_cast<const std::uint8_t*>("NOTE TEXT 12"), h, err);
        if (err != 0) break;
        elements += 10;
    }
    // The drawing's colours, which every imported drawing holds.
    DSP_colour_SaveDrawingColours();
    return elements;
}

// Import of the mixed drawing's transfer file into a fresh store and export
// of the imported drawing: the round trip's cost per element.
void BM_HostRoundTrip(benchmark::State& state) {
    const std::string dir = benchDirectory(state);
    if (dir.empty()) return;
    const ExchangeEnd end;
    const std::string first = dir + "/mixed.xfr", second = dir + "/again.xfr";
    const int elements = modelOfMixedElements(static_cast<int>(state.range(0)));
    exportSettings(first);
    if (exportTo(first) != 0) state.SkipWithError("the export did not go through");
    const long bytes = fileBytes(first);
    std::int16_t result = 0;
    for (auto _ : state) {
        state.PauseTiming();  // the empty store is not the import's work
        const bool fresh = freshModel();
        state.ResumeTiming();
        if (!fresh) break;
        result = importFrom(first);
        if (result != 0) break;
        result = exportTo(second);
        if (result != 0) break;
    }
    if (result != 0) state.SkipWithError("the round trip did not go through");
    if (fileBytes(second) != bytes) state.SkipWithError("the second export differs in length");
    state.SetItemsProcessed(state.iterations() * elements);
    state.SetBytesProcessed(state.iterations() * 2 * bytes);
    state.counters["elements"] = elements;
    perElement(state, elements);
}
BENCHMARK(BM_HostRoundTrip)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

// A drawing of n lines with k dimensions (each of its line, two extension
// lines, its note and its value) and k hatched area fills of a square,
// spread evenly among the lines. 58,000 lines with 1,000 of each are 64,000
// elements, near the most the store holds in one drawing.
struct Drawn {
    int lines = 0, dimensions = 0, fills = 0;
    int elements() const { return lines + 5 * dimensions + fills; }
};
Drawn modelOfLinesDimensionsAndFills(int n, int k) {
    const int every = k > 0 ? std::max(1, n / k) : n + 1;
    Drawn d;
    if (!freshModel()) return d;
    auto put = [](std::int16_t type, std::int16_t sub, std::int16_t style, std::initializer_list<float> values,
                  ElementHandle& h) {
        std::uint32_t data[8];
        int k = 0;
        for (float v : values) data[k++] = std::bit_cast<std::uint32_t>(v);
        std::int16_t spec[8] = {type, sub, 0, style, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(k), data, serial, h, st);
        return st == 0;
    };
    std::uint32_t style[kNoteStyleValues] = {};
    style[0] = style[4] = std::bit_cast<std::uint32_t>(2.0f);
    style[1] = std::bit_cast<std::uint32_t>(1.5f);
    style[2] = std::bit_cast<std::uint32_t>(0.5f);
    style[3] = std::bit_cast<std::uint32_t>(3.0f);
    ElementHandle h{};
    for (int i = 0; i < n; ++i) {
        const float y = static_cast<float>(i % 1000);
        if (!put(2, 0, 1, {0.0f, 1.0f, y, 0.0f, 10.0f}, h)) return d;
        ++d.lines;
        if (i % every != every - 1 || d.dimensions >= k) continue;
        const float x = static_cast<float>(d.dimensions) * 50.0f;
        ElementHandle m[4];
        if (!put(2, 1, 1, {0, 1, 10, x, x + 40}, m[0]) || !put(2, 2, 0, {-1, 0, -x, 0, 10}, m[1]) ||
            !put(2, 3, 0, {-1, 0, -x - 40, 0, 10}, m[2]))
            return d;
        const float pos[2] = {x + 18, 12};
        Status err = 0;
        MS_note_StoreNote(1, pos, style, 2, reinterpret_cast<const std::uint8_t*>("40"), m[3], err);
        ElementHandle dim{};
        std::uint16_t serial = 0;
        MS_elem_StoreEmptyElement(3015, 1, 5, serial, dim, err);
        const std::uint32_t v[2] = {std::bit_cast<std::uint32_t>(40.0f), 0};
        MS_ann_StoreValueMember(dim, 2, 0, v, err);
        MS_memb_SetMembers(dim, 4, 1, m, err);
        if (err != 0) return d;
        ++d.dimensions;
        const float square[8] = {x, 20, x + 10, 20, x + 10, 30, x, 30};
        ElementHandle fill{};
        MS_hatch_AddBoundaryLoop(1, 4, 3, square, fill, err);
        if (err != 0) return d;
        ++d.fills;
    }
    DSP_colour_SaveDrawingColours();
    return d;
}

// Export, and import of the exported file, of a drawing of n lines with k
// dimensions and k fills. One member holds at most 65,535 words: the
// drawings of up to 5,200 lines are written whole; the drawing of 64,000
// elements (58,000 lines, 1,000 dimensions, 1,000 fills, some 410,000 words)
// is refused at the buffer's end (the export stops with the buffer-full
// status), and that refusal is what BM_HostExportLinesDimensionsFills/
// 58000/1000 measures.
void BM_HostExportLinesDimensionsFills(benchmark::State& state) {
    const std::string dir = benchDirectory(state);
    if (dir.empty()) return;
    const ExchangeEnd end;
    const std::string path = dir + "/mixed.xfr";
    const Drawn drawn =
        modelOfLinesDimensionsAndFills(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    exportSettings(path);
    std::int16_t result = 0;
    for (auto _ : state) result = exportTo(path);
    if (state.range(0) <= 5200 && result != 0) state.SkipWithError("the export did not go through");
    state.SetItemsProcessed(state.iterations() * drawn.elements());
    state.counters["elements"] = drawn.elements();
    state.counters["dimensions"] = drawn.dimensions;
    state.counters["fills"] = drawn.fills;
    state.counters["written_whole"] = result == 0 ? 1 : 0;
    perElement(state, drawn.elements());
}
BENCHMARK(BM_HostExportLinesDimensionsFills)
    ->Args({1300, 20})
    ->Args({2600, 40})
    ->Args({5200, 80})
    ->Args({58000, 1000})
    ->Unit(benchmark::kMillisecond);

void BM_HostImportLinesDimensionsFills(benchmark::State& state) {
    const std::string dir = benchDirectory(state);
    if (dir.empty()) return;
    const ExchangeEnd end;
    const std::string path = dir + "/mixed.xfr";
    const Drawn drawn =
        modelOfLinesDimensionsAndFills(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    exportSettings(path);
    if (exportTo(path) != 0) state.SkipWithError("the export did not go through");
    const long bytes = fileBytes(path);
    const std::int16_t result = timedImports(state, path);
    if (result > 1) state.SkipWithError("the import did not go through");
    state.SetItemsProcessed(state.iterations() * drawn.elements());
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["elements"] = drawn.elements();
    perElement(state, drawn.elements());
}
BENCHMARK(BM_HostImportLinesDimensionsFills)
    ->Args({1300, 20})
    ->Args({2600, 40})
    ->Args({5200, 80})
    ->Unit(benchmark::kMillisecond);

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
