// Raster element operations: turning, mirroring and inverting the image of
// an element in place (a 1-bit A0 scan at 300 dpi stored as byte runs and as
// bit runs, an 8-bit 4,000 x 3,000 picture), writing an element as a TIFF
// file, and pasting a metafile of 100,000 records. Throughput is in bytes of
// pixels (1-bit images one eighth of a byte a pixel) per second; the
// metafile in records per second.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/model.h"
#include "raster/clip.h"
#include "raster/cmd.h"
#include "raster/image.h"
#include "raster/tiff.h"
#include "store/file.h"
#include "tests/data/clip/clip_writers.h"

namespace {

struct Picture {
    std::int32_t width, rows, depth;
    std::uint8_t encoding;
};
const Picture kPictures[3] = {{9933, 14043, 1, 32}, {9933, 14043, 1, 101}, {4000, 3000, 8, 32}};

std::int64_t PixelBytes(const Picture& p) { return RAS_image_RowBytes(p.width, p.depth) * p.rows; }

// A raster element of the picture in a fresh work model: a grid of lines
// on white (1 bit), or a smooth ramp (8 bits).
ElementHandle MakeElement(const Picture& p) {
    ::setenv("KVDRAFT_RASTER_MAX_MB", "2048", 1);
    if (kvbench::FreshWorkModel() == 0) std::abort();
    MS_file_ResetImageNumbers();
    MS_file_ResetImageBlocks();
    const std::int64_t rowBytes = RAS_image_RowBytes(p.width, p.depth);
    RasterBlockBuilder b;
    if (!b.Begin(rowBytes * p.rows / 4 + 65536)) std::abort();
    if (p.depth == 8) {
        std::uint8_t map[768];
        for (int i = 0; i < 768; ++i) map[i] = static_cast<std::uint8_t>(i);
        b.Append(map, 768);
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    for (std::int32_t y = 0; y < p.rows; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (std::int32_t x = 0; x < p.width; ++x) {
            if (p.depth == 8) {
                row[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>((x / 16 + y / 16) & 0xFF);
            } else if (x % 400 < 3 || y % 300 < 3 || (x + y) % 997 < 2) {
                row[static_cast<std::size_t>(x >> 3)] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
            }
        }
        if (!b.AppendRow(p.encoding, row.data(), static_cast<std::int32_t>(rowBytes))) std::abort();
    }
    std::int32_t used = 0;
    const std::int16_t block = b.Finish(0, used);
    RasterImage im;
    im.rows = p.rows;
    im.width = p.width;
    im.resolution[0] = im.resolution[1] = 300;
    im.encoding = p.encoding;
    im.bits = static_cast<std::int16_t>(p.depth);
    ElementHandle h;
    if (RAS_image_Store(im, block, used, nullptr, h) != 0) std::abort();
    return h;
}

// state.range(0): the picture; state.range(1): 0 a quarter turn, 1 a
// mirror across, 2 inverting.
void BM_RasterRotate(benchmark::State& state) {
    const Picture& p = kPictures[state.range(0)];
    const ElementHandle h = MakeElement(p);
    for (auto _ : state) {
        std::int32_t r = 0;
        if (state.range(1) == 0) {
            r = RAS_cmd_Rotate(h, 0, kTurn, 90);
        } else if (state.range(1) == 1) {
            r = RAS_cmd_Rotate(h, 0, kMirrorAcross, 0);
        } else {
            std::int16_t st = 0;
            RAS_cmd_InvertBits(h, st);
            r = st == 0 ? 0 : -1;
        }
        if (r != 0) state.SkipWithError("the operation failed");
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(state.iterations() * PixelBytes(p));
}

// state.range(0): the picture (the 1-bit one in group 4, the 8-bit one in
// PackBits, strips of 32 rows).
void BM_RasterTiffWrite(benchmark::State& state) {
    const Picture& p = kPictures[state.range(0)];
    const ElementHandle h = MakeElement(p);
    const std::string dir = kvbench::TempDirectory("tiffwrite");
    const std::string file = dir + "/out.tif";
    const TiffWriteOptions o{0, p.depth == 1 ? 4 : 32773, 1, 0};
    for (auto _ : state)
        if (RAS_tiff_WriteElement(h, o, file.c_str()) != 0) state.SkipWithError("the write failed");
    state.SetBytesProcessed(state.iterations() * PixelBytes(p));
}

// A metafile of 100,000 records: line paths, polylines, rectangles, pens.
void BM_ClipMetafile(benchmark::State& state) {
    cliptest::Wmf w;
    w.extent(10000, 10000);
    int records = 1;
    while (records < 100000) {
        w.pen(0, static_cast<std::uint32_t>(records) * 0x10101u & 0xFFFFFF).moveTo(records % 9000, 0);
        records += 3;
        for (int i = 1; i < 90; ++i, ++records) w.lineTo((records + i * 37) % 10000, (i * 113) % 10000);
        w.polyline({0, 0, 100, 100, 200, 0, 300, 100}).rectangle(10, 10, 500, 500);
        records += 2;
    }
    const std::vector<std::uint8_t> bytes = w.bytes();
    for (auto _ : state) {
        state.PauseTiming();
        if (kvbench::FreshWorkModel() == 0) std::abort();
        RAS_clip_Reset();
        state.ResumeTiming();
        if (RAS_clip_PasteMetafile(bytes) != 0) state.SkipWithError("the paste failed");
    }
    state.SetItemsProcessed(state.iterations() * records);
    state.counters["records"] = records;
}

}  // namespace

BENCHMARK(BM_RasterRotate)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
BENCHMARK(BM_RasterTiffWrite)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ClipMetafile)->Unit(benchmark::kMillisecond)->Iterations(3);
