// Raster benchmarks: decoding and placing large image files as raster
// elements (a 1-bit A0 scan at 300 dpi as TIFF, an 8-bit GIF, a colour JPEG),
// and the row packer and the colour reduction alone. Throughput is in bytes
// of pixels (one byte per pixel, 1-bit images one eighth) per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "bench/model.h"
#include "defaults/record.h"
#include "raster/drop.h"
#include "raster/img.h"
#include "raster/row.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/data/raster/writers.h"

namespace {

using namespace rastertest;

// The benchmark images, written once into a directory of their own.
struct Files {
    // The constructor fills these paths and the destructor deletes the whole directory, so the
    // files exist only as long as this object.
    std::string dir, tiff, gif, jpeg;
    Files() {
        dir = kvbench::TempDirectory("raster");
        // Stopping here matters because an empty dir would turn the paths below into files in the
        // root directory, such as /a0.tif.
        if (dir.empty()) std::abort();
        tiff = dir + "/a0.tif";
        gif = dir + "/photo.gif";
        jpeg = dir + "/photo.jpg";
        // An A0 sheet (841 x 1189 mm) scanned at 300 dpi: a grid of lines on white.
        Image scan;
        // 841 mm / 25.4 * 300 gives 9933 pixels, and 1189 mm / 25.4 * 300 gives 14043.
        scan.width = 9933;
        scan.height = 14043;
        // In memory even the 1-bit scan takes one byte per pixel, about 139 MB; the cast makes the
        // product a size_t rather than an int.
        scan.pixels.assign(static_cast<std::size_t>(scan.width) * scan.height, 0);
        for (int y = 0; y < scan.height; ++y)
            for (int x = 0; x < scan.width; ++x)
                if (x % 400 < 3 || y % 300 < 3 || (x + y) % 997 < 2) scan.pixels[static_cast<std::size_t>(y) * scan.width + x] = 1;
        writeTiff(tiff, scan, 1, 0, 300, 2, 4 /* CCITT group 4 */);
        Image photo = colourPicture(2400, 1600);
        writeFile(gif, writeGif(photo));
        writeJpeg(jpeg, photo, true, 90);
    }
    ~Files() {
        // With an error_code the removal reports failure through ec instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    static Image colourPicture(int w, int h) {
        Image im;
        im.width = w;
        im.height = h;
        im.pixels.resize(static_cast<std::size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                im.pixels[static_cast<std::size_t>(y) * w + x] =
                    static_cast<std::uint8_t>((x / 7 + y / 5 + static_cast<int>(40 * std::sin(x * 0.01) * std::cos(y * 0.013))) % 250);
        // Each index gets its own colour: index 100 becomes red 100, green 300 & 255 = 44 and blue
        // 155.
        for (int i = 0; i < 256; ++i) {
            im.red[i] = static_cast<std::uint8_t>(i);
            im.green[i] = static_cast<std::uint8_t>((i * 3) & 255);
            im.blue[i] = static_cast<std::uint8_t>(255 - i);
        }
        return im;
    }
};

// The images are written on the first call, which the placement benchmarks make before their timed
// loop starts. The packer and quantiser benchmarks never call it and so skip that cost.
Files& files() {
    static Files f;
    return f;
}

// Times the placement of one file per iteration. The element and its image blocks are removed with
// the clock paused, so images don't pile up in the model from run to run. pixelBytes is the
// decoded size, not the file size.
void place(benchmark::State& state, const std::string& path, std::int64_t pixelBytes) {
    const int row = kvbench::FreshWorkModel();
    for (auto _ : state) {
        MS_file_ResetImageNumbers();
        RAS_drop_Reset();
        const float point[2] = {0, 0};
        ElementHandle h;
        // Starts as a failure, so a call that left status unset would not pass for a success.
        std::int16_t status = 1;
        RAS_drop_PlaceFile(2, point, path.c_str(), h, status);
        if (status != 0) {
            state.SkipWithError("placement failed");
            break;
        }
        state.PauseTiming();
        // The blocks are found through the element's number, so they are freed while h still names
        // a stored element.
        MS_file_FreeImageBlocks(row, h.number);
        Status st = 0;
        MS_elem_DeleteElement(h, st);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * pixelBytes);
    MS_model_ResetTable();
}

void BM_RasterPlace_TiffA0Bilevel(benchmark::State& state) {
    // Rows are rounded up to whole bytes: (9933 + 7) / 8 = 1242, times 14043 rows is 17,441,406
    // bytes.
    place(state, files().tiff, std::int64_t{(9933 + 7) / 8} * 14043);
}
void BM_RasterPlace_Gif8Bit(benchmark::State& state) { place(state, files().gif, std::int64_t{2400} * 1600); }
void BM_RasterPlace_JpegColour(benchmark::State& state) { place(state, files().jpeg, std::int64_t{2400} * 1600); }

void BM_RasterRowPack(benchmark::State& state) {
    const auto encoding = static_cast<std::uint8_t>(state.range(0));
    Bytes row(4096);
    std::mt19937 rng(1);
    // Of every three 64-byte stretches the first is random and the other two are nearly constant,
    // so the packer meets both incompressible data and long runs. Bytes 0 to 63 are noise, 64 to
    // 191 are all 0.
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = (i / 64) % 3 == 0 ? static_cast<std::uint8_t>(rng()) : static_cast<std::uint8_t>(i / 300);
    Bytes out(3 * row.size() * 8);
    for (auto _ : state) {
        std::int32_t cap = static_cast<std::int32_t>(out.size());
        std::int16_t status = 0;
        RAS_row_Pack(1, encoding, row.data(), static_cast<std::int32_t>(row.size()), out.data(), cap, status);
        benchmark::DoNotOptimize(cap);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(row.size()));
}

void BM_RasterQuantize(benchmark::State& state) {
    const auto mode = static_cast<std::int32_t>(state.range(0));
    const Image im = Files::colourPicture(1200, 800);
    Bytes rgb;
    // Expands the palette indexes to three bytes per pixel: 960,000 pixels become 2,880,000 bytes.
    // The throughput below still counts one byte per pixel.
    for (std::uint8_t v : im.pixels) rgb.insert(rgb.end(), {im.red[v], im.green[v], im.blue[v]});
    std::uint8_t r[256], g[256], b[256];
    Bytes out;
    for (auto _ : state) {
        RAS_img_Quantize(rgb.data(), im.width, im.height, r, g, b, 256, out, mode);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(im.pixels.size()));
}

}  // namespace

BENCHMARK(BM_RasterPlace_TiffA0Bilevel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterPlace_Gif8Bit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterPlace_JpegColour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterRowPack)->Arg(0)->Arg(32)->Arg(101);
BENCHMARK(BM_RasterQuantize)->Arg(kQuantGrey)->Arg(kQuantFast)->Arg(kQuantMedianCut)->Unit(benchmark::kMillisecond);
