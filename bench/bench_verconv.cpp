// Version conversion benchmarks: a work-station drawing image of n elements
// converted to the host version and the host image converted back, beside a
// memory copy of the same bytes in the same run; throughput in bytes of the
// work-station image per second. Two drawings: n lines (n up to the 65,535
// element numbers a drawing holds), and notes alternating with area fills
// of a closed polyline of nine points (eight pieces each). Then a member
// appended to host and work-station libraries of two sizes (the library
// written anew beside the old one and renamed over it). Two sizes of each
// show the cost is linear.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/model.h"
#include "common/le.h"
#include "defaults/record.h"
#include "files/head.h"
#include "files/verconv.h"
#include "files/wr.h"
#include "hostx/bin.h"
#include "store/elem.h"
#include "store/hatch.h"
#include "store/model.h"
#include "store/tol.h"

namespace {

std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

void freshModel() {
    kvdtrdv_record_Reset();
    MS_model_ResetTable();
    MS_tol_Reset();
    DWF_head_ResetState();
    DWF_ver_ResetBlocks();
    std::uint16_t row = 0;
    MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row);
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    std::memcpy(DWF_head_StateBlock() + hdr::kIdentifier, "BENCH               ", 20);
}

bool store(std::int16_t type, std::int16_t subtype, const std::vector<std::uint32_t>& payload) {
    std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h{};
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(payload.size()), payload.data(), serial, h, st);
    return st == 0;
}

// The -100 image of a work model of n lines.
std::vector<std::uint8_t> lineImage(int n) {
    freshModel();
    std::vector<std::uint32_t> line;
    for (const float f : {0.0f, 1.0f, 2.5f, 0.0f, 1.0f}) line.push_back(bits(f));
    for (int i = 0; i < n; ++i)
        if (!store(2, 0, line)) break;
    std::vector<std::uint8_t> image;
    HX_bin_PackImage(image);
    return image;
}

// The -100 image of n/2 notes of 24 characters and n/2 area fills.
std::vector<std::uint8_t> noteAndFillImage(int n) {
    freshModel();
    std::vector<std::uint32_t> note;
    for (const float f : {1.5f}) note.push_back(bits(f));
    note.push_back(3u | 7u << 16);
    for (const float f : {2.0f, 0.25f, 0.5f}) note.push_back(bits(f));
    note.push_back(1u | 0x200u << 16);
    for (const float f : {3.0f, 4.0f, 0.0f}) note.push_back(bits(f));
    const char text[] = "BRACKET HOLE 4X 6.5 DEEP";
    for (std::size_t i = 0; i + 4 <= sizeof text - 1; i += 4) note.push_back(le::u32(reinterpret_cast<const std::uint8_t*>(text) + i));
    const float loop[] = {0, 0, 5, 0, 10, 0, 10, 5, 10, 10, 5, 10, 0, 10, 0, 5, 0, 0};
    for (int i = 0; i < n / 2; ++i) {
        if (!store(1000, 0, note)) break;
        ElementHandle h{};
        Status st = 0;
        MS_hatch_AddBoundaryLoop(1, 9, 3, loop, h, st);
        if (st != 0) break;
    }
    std::vector<std::uint8_t> image;
    HX_bin_PackImage(image);
    return image;
}

using ImageMaker = std::vector<std::uint8_t> (*)(int);

void toHost(benchmark::State& state, ImageMaker make) {
    const std::vector<std::uint8_t> image = make(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> out;
    std::int32_t length = 0;
    for (auto _ : state) {
        if (DWF_ver_Convert(2, kVersionLocal, image, kVersionHost, out, length) != 0) state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
    state.counters["image_bytes"] = static_cast<double>(image.size());
    state.counters["host_bytes"] = static_cast<double>(out.size());
}

void fromHost(benchmark::State& state, ImageMaker make) {
    const std::vector<std::uint8_t> image = make(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> host, out;
    std::int32_t length = 0;
    if (DWF_ver_Convert(2, kVersionLocal, image, kVersionHost, host, length) != 0) state.SkipWithError("conversion failed");
    for (auto _ : state) {
        if (DWF_ver_Convert(2, kVersionHost, host, kVersionLocal, out, length) != 0) state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}

void memoryCopy(benchmark::State& state, ImageMaker make) {
    const std::vector<std::uint8_t> image = make(static_cast<int>(state.range(0)));
    std::vector<std::uint8_t> to(image.size());
    for (auto _ : state) {
        std::memcpy(to.data(), image.data(), image.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(image.size()));
}

void BM_LinesToHost(benchmark::State& s) { toHost(s, lineImage); }
void BM_LinesFromHost(benchmark::State& s) { fromHost(s, lineImage); }
void BM_LinesMemoryCopy(benchmark::State& s) { memoryCopy(s, lineImage); }
void BM_NotesAndFillsToHost(benchmark::State& s) { toHost(s, noteAndFillImage); }
void BM_NotesAndFillsFromHost(benchmark::State& s) { fromHost(s, noteAndFillImage); }
void BM_NotesAndFillsMemoryCopy(benchmark::State& s) { memoryCopy(s, noteAndFillImage); }

// A library of range(0) members of a drawing of 200 lines (host members for
// version -102, else work-station members); each iteration appends one more
// to a fresh copy of it (the copy is not timed).
void append(benchmark::State& state, int version) {
    namespace fs = std::filesystem;
    const std::string dir = kvbench::TempDirectory("verconv");
    const fs::path kept = fs::path(dir) / ("kept" + std::to_string(version) + "-" + std::to_string(state.range(0)));
    const fs::path lib = fs::path(dir) / "lib";
    const std::vector<std::uint8_t> image = lineImage(200);
    std::vector<std::uint8_t> host;
    std::int32_t length = 0;
    if (DWF_ver_Convert(2, kVersionLocal, image, kVersionHost, host, length) != 0) state.SkipWithError("conversion failed");
    auto write = [&](const fs::path& p) {
        return version == kVersionHost ? DWF_wr_WriteRaw(p.c_str(), host)
                                       : DWF_wr_WriteDrawing(p.c_str(), image, static_cast<std::uint32_t>(image.size()), 0);
    };
    fs::remove(kept);
    for (std::int64_t i = 0; i < state.range(0); ++i)
        if (write(kept) != 0) {
            state.SkipWithError("the library could not be made");
            break;
        }
    std::error_code ec;
    const auto bytes = static_cast<std::int64_t>(fs::file_size(kept, ec));
    for (auto _ : state) {
        state.PauseTiming();
        fs::copy_file(kept, lib, fs::copy_options::overwrite_existing, ec);
        state.ResumeTiming();
        if (write(lib) != 0) state.SkipWithError("append failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["library_bytes"] = static_cast<double>(bytes);
}

void BM_AppendHostMember(benchmark::State& s) { append(s, kVersionHost); }
void BM_AppendWorkStationMember(benchmark::State& s) { append(s, kVersionLocal); }

}  // namespace

// 65,526 lines fill the element numbers below the limit of 65,535.
BENCHMARK(BM_LinesToHost)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesFromHost)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LinesMemoryCopy)->Arg(16384)->Arg(65526)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesAndFillsToHost)->Arg(8192)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesAndFillsFromHost)->Arg(8192)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NotesAndFillsMemoryCopy)->Arg(8192)->Arg(32768)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendHostMember)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendWorkStationMember)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
