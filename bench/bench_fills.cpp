// Fill, outline and image display benchmarks: an A0 area of 10,000 edges and
// 100 holes hatched on the screen and on the plot device (per hatch line),
// 10,000 lines of 2,500 squares chained into outlines (per segment), and a
// 1-bit A0 scan at 300 dpi drawn into the 1024 x 768 screen fitted and
// zoomed in, straight and turned (per output pixel). Figures are seconds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "common/le.h"
#include "defaults/record.h"
#include "display/chain.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/hatch.h"
#include "display/prim.h"
#include "display/raster.h"
#include "display/seg.h"
#include "display/win.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "store/blk.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/hatch.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/size.h"
#include "store/tol.h"

namespace {

constexpr double kPi = std::numbers::pi;

// A fresh work model with the display's state reset.
int modelRow = 0;
// Returns false when the work model's row can't be added; each benchmark here then skips with an
// error. The display, block and scale state is global, so it is cleared before the row is made,
// and modelRow is set only once that has succeeded.
bool freshModel() {
    MS_model_ResetTable();
    MS_blk_ResetTable();
    MS_file_ResetImageBlocks();
    MS_tol_Reset();
    DEFAULTS.upi = 1.0f;
    DEFAULTS.max_model_size = 65535;
    GW_layer_Reset();
    DSP_win_Reset();
    DSP_seg_Reset();
    DSP_draw_Reset();
    DSP_dlist_Init();
    DSP_cmap_Reset();
    DSP_colour_Reset(0);
    DSP_hatch_Reset();
    DSP_chain_Reset();
    DSP_raster_Reset();
    std::uint16_t row = 0;
    if (MS_model_AddRow(kWorkModelNumber, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0)
        return false;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 1);
    modelRow = row;
    return true;
}

// units is the count for one iteration, not for the whole run: the library multiplies it by the
// iterations, divides by the time and inverts. With 2,000 lines an iteration, 10 iterations in 1 s
// give 1 / 20,000 = 0.00005 s a line.
void perUnit(benchmark::State& state, const char* name, double units) {
    state.counters[name] =
        benchmark::Counter(units, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// --- Hatching ------------------------------------------------------------------------

std::int64_t segmentsSeen = 0;
// Stands in for a drawing routine as the hatch sink: the coordinates are dropped and only the call
// is counted, so the time holds the hatching and next to no output.
void countSegment(double, double, double, double) { ++segmentsSeen; }

// An A0 sheet (1189 x 841 mm) in device units of `perMm`: an outer loop of
// 9,600 edges (its long sides waved) and 100 square holes in a 10 x 10
// array, 10,000 edges in all.
struct Area {
    std::vector<DspPoint> points;
    // Each loop is a count followed by that many indices into points, the first index repeated at
    // the end to close it; a hole's count is negative. The first hole, after the 9,600 outer
    // points, reads -5, 9600, 9601, 9602, 9603, 9600.
    std::vector<std::int32_t> loops;
};
Area a0Area(double perMm, double x0, double y0) {
    Area a;
    const double w = 1189 * perMm, h = 841 * perMm;
    auto loop = [&](const std::vector<std::array<double, 2>>& corners, bool hole) {
        // Taken before the corners are appended, as the indices written below count from here.
        const auto first = static_cast<std::int32_t>(a.points.size());
        for (const auto& c : corners)
            a.points.push_back({static_cast<float>(x0 + c[0]), static_cast<float>(y0 + c[1]), 0});
        // One more than the corners, for the repeated first index.
        const auto n = static_cast<std::int32_t>(corners.size()) + 1;
        a.loops.push_back(hole ? -n : n);
        for (std::int32_t i = 0; i + 1 < n; ++i) a.loops.push_back(first + i);
        a.loops.push_back(first);
    };
    std::vector<std::array<double, 2>> outer;
    const int side = 4800;  // edges along each long side
    for (int i = 0; i < side; ++i) {
        const double t = static_cast<double>(i) / side;
        // The wave is 5 mm high with 20 full periods along the side. t stops at 4799/4800, so the
        // last edge of this run crosses to the first point of the next one and forms a short side
        // of the sheet.
        outer.push_back({t * w, 5 * perMm * std::sin(t * 40 * kPi)});
    }
    for (int i = 0; i < side; ++i) {
        const double t = static_cast<double>(i) / side;
        // Runs back from right to left, so that the two long sides join into one loop that does
        // not cross itself; the closing index makes the other short side.
        outer.push_back({(1 - t) * w, h + 5 * perMm * std::sin(t * 40 * kPi)});
    }
    loop(outer, false);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) {
            // Each cell is 118.9 x 84.1 mm and each hole 40 mm square in its middle, so holes stay
            // clear of one another and at least 22 mm inside the sheet's edge, well beyond the 5
            // mm wave.
            const double cx = (i + 0.5) * w / 10, cy = (j + 0.5) * h / 10, r = 20 * perMm;
            loop({{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}}, true);
        }
    return a;
}

// range(0): built-in pattern 1 HATCH, 4 DASHES, 8 HERRNG; range(1): 0 the
// screen (the sheet fitted into 1024 x 768), 1 a 1000 dpi plot device.
void BM_Hatch(benchmark::State& state) {
    if (!freshModel()) {
        state.SkipWithError("no model");
        return;
    }
    const int kind = static_cast<int>(state.range(0));
    const bool plot = state.range(1) == 1;
    ElementHandle h;
    Status err = 0;
    // The pattern has to be stored as an element first, since registering it under its number
    // takes the handle; it is then built from that number.
    MS_hatch_StoreBuiltinPattern(kind, h, err);
    if (err == 0) MS_hatch_RegisterPattern(static_cast<std::int16_t>(kind), h, err);
    if (err != 0 || DSP_hatch_BuildPattern(kind) != 1) {
        state.SkipWithError("pattern not prepared");
        return;
    }
    // The width decides the screen's scale: 1024 / 46.81 inches is about 21.9 pixels an inch,
    // which makes the height about 724 of the 768 rows. The plot sheet is about 46,811 x 33,110
    // units.
    const double perInch = plot ? 1000.0 : 1024.0 / (1189 / 25.4);
    const double perMm = perInch / 25.4;
    DeviceFrame f;
    f.clip[0] = f.clip[1] = 0;
    f.clip[2] = 1189 * perMm + 1;
    f.clip[3] = 841 * perMm + 1;
    f.perInch = perInch;
    f.valid = 1;
    DSP_hatch_SetFrame(f);
    // Set after freshModel, which resets the hatch state. The pointer is global and outlives this
    // function, so it is cleared again at the end.
    HATCHSTATE.sink = countSegment;
    const Area a = a0Area(perMm, 0, 0);
    PrimitiveRecord r;
    std::int64_t lines = 0, segments = 0;
    for (auto _ : state) {
        // HATCHSTATE.lines keeps counting from fill to fill; the difference is one fill's lines,
        // the per-iteration figure perUnit needs.
        const std::int64_t before = HATCHSTATE.lines;
        segmentsSeen = 0;
        const int drawn = DSP_hatch_Fill(r, kind, 0, 0, 0, 0, perMm, perMm, static_cast<std::int32_t>(a.points.size()),
                                         a.points.data(), static_cast<std::int32_t>(a.loops.size()), a.loops.data());
        benchmark::DoNotOptimize(drawn);
        lines = HATCHSTATE.lines - before;
        segments = segmentsSeen;
    }
    perUnit(state, "per_line", static_cast<double>(lines));
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["segments"] = static_cast<double>(segments);
    HATCHSTATE.sink = nullptr;
    DSP_hatch_Reset();
    MS_model_ResetTable();
}
BENCHMARK(BM_Hatch)
    ->ArgsProduct({{1, 4, 8}, {0, 1}})
    ->ArgNames({"pattern", "plot"})
    ->Unit(benchmark::kMillisecond);

// --- Chaining ------------------------------------------------------------------------

// A line from (x0, y0) to (x1, y1) stored as {nx, ny, c, t0, t1}, the
// points P(t) = (c nx + t ny, c ny - t nx).
bool storeLine(float x0, float y0, float x1, float y1) {
    // The points must differ, as L is a divisor. From (10, 0) to (10, 10): L = 10, nx = -1, ny =
    // 0, c = -10, t0 = 0, t1 = 10, and P(t) = (10, t). t always grows by L from start to end, so
    // swapping the ends negates the normal and c.
    const double dx = x1 - x0, dy = y1 - y0, L = std::hypot(dx, dy);
    const double ny = dx / L, nx = -dy / L;
    const double c = x0 * nx + y0 * ny, t0 = x0 * ny - y0 * nx, t1 = x1 * ny - y1 * nx;
    const float reals[5] = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(c),
                            static_cast<float>(t0), static_cast<float>(t1)};
    std::uint32_t data[5];
    for (int i = 0; i < 5; ++i) data[i] = std::bit_cast<std::uint32_t>(reals[i]);
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 5, data, serial, h, st);
    return st == 0;
}

// 2,500 squares in a 50 x 50 array stored as 10,000 lines, shuffled in
// order and each given in either direction; the current container's lines
// collected, chained and made into contours.
void BM_ChainOutline(benchmark::State& state) {
    if (!freshModel()) {
        state.SkipWithError("no model");
        return;
    }
    struct Side {
        float a[2], b[2];
    };
    std::vector<Side> sides;
    for (int i = 0; i < 50; ++i)
        for (int j = 0; j < 50; ++j) {
            // Squares of side 10 stand 20 apart and share no corner, so exactly two lines meet at
            // each one and every chain has a single way to go on.
            const float x = 20.0f * static_cast<float>(i), y = 20.0f * static_cast<float>(j);
            const float c[4][2] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
            for (int k = 0; k < 4; ++k) sides.push_back({{c[k][0], c[k][1]}, {c[(k + 1) % 4][0], c[(k + 1) % 4][1]}});
        }
    // A fixed seed gives the same shuffle and the same flips on every run, which keeps timings
    // comparable.
    std::mt19937 rng(41);
    std::shuffle(sides.begin(), sides.end(), rng);
    for (const Side& s : sides) {
        const bool flip = rng() % 2 == 1;
        if (!storeLine(flip ? s.b[0] : s.a[0], flip ? s.b[1] : s.a[1], flip ? s.a[0] : s.b[0],
                       flip ? s.a[1] : s.b[1])) {
            state.SkipWithError("line not stored");
            return;
        }
    }
    MS_cont_CommitOrRollback(1);
    std::uint16_t saved[8] = {};
    std::uint16_t flag = 0, position = 0;
    // The scan's classes are shared state: they are saved here, replaced by 2, 3 and 4 for the
    // collection, and put back after the loop.
    MS_scan_GetState(saved, flag, position);
    const std::uint16_t classes[8] = {2, 3, 4, 0, 0, 0, 0, 0};
    MS_scan_PutState(classes, flag, position);
    const auto n = static_cast<std::int32_t>(sides.size());
    std::int32_t points = 0, collected = 0;
    for (auto _ : state) {
        // Every iteration starts from empty buffers, otherwise it would work on the chains of the
        // one before. Freeing and allocating are therefore part of the time.
        DSP_chain_Free();
        DSP_pbuf_Free();
        DSP_chain_Alloc(n, n);
        collected = DSP_chain_Collect();
        DSP_chain_Merge();
        points = DSP_chain_Contours();
        benchmark::DoNotOptimize(points);
    }
    MS_scan_PutState(saved, flag, position);
    // Divided by the lines the last pass really collected, not by n; a "segments" figure below
    // 10,000 shows that some were passed over.
    perUnit(state, "per_segment", static_cast<double>(collected));
    state.counters["segments"] = static_cast<double>(collected);
    // Must be read before the buffers are freed below. It is 2,500 when every square closes.
    state.counters["outlines"] = static_cast<double>(POINTBUFFER.contours.empty() ? 0 : DSP_chain_ClosedChains().size());
    DSP_chain_Free();
    DSP_pbuf_Free();
    MS_model_ResetTable();
}
BENCHMARK(BM_ChainOutline)->Unit(benchmark::kMillisecond);

// --- Raster images -------------------------------------------------------------------

// range(0): the zoom (1 fitted, 8 zoomed in on the centre); range(1): 0
// straight, 1 turned 30 degrees.
void BM_RasterDisplay(benchmark::State& state) {
    if (!freshModel()) {
        state.SkipWithError("no model");
        return;
    }
    const double zoom = static_cast<double>(state.range(0));
    const bool turned = state.range(1) == 1;
    // A0 portrait at 300 dpi, 1 bit a pixel, stored rows: lines of a drawing
    // every 64 rows and columns over a light speckle.
    const std::int32_t columns = 9933, rows = 14043, rowBytes = (columns + 7) / 8;
    // A row takes 9,940 / 8 = 1,242 bytes with 3 bits to spare, so the rows fill 17,441,406 bytes;
    // the block has one byte more, which the loop below does not write.
    const std::int32_t size = rowBytes * rows + 1;
    const std::int16_t block = MS_blk_Allocate(size);
    if (block < 0) {
        state.SkipWithError("no block");
        return;
    }
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
    std::mt19937 rng(7);
    for (std::int32_t y = 0; y < rows; ++y) {
        for (std::int32_t x = 0; x < rowBytes; ++x) {
            std::uint8_t v = (rng() % 61 == 0) ? 0x10 : 0;
            // The order matters: a row line replaces the speckle, while the column line is added
            // with OR to whatever is there. Every eighth byte is every 64th column.
            if (y % 64 < 3) v = 0xFF;
            if (x % 8 == 0) v |= 0xE0;
            row[static_cast<std::size_t>(x)] = v;
        }
        MS_blk_WriteBytesLong(block, y * rowBytes, row.data(), rowBytes);
    }
    std::uint8_t b[kRasterPayloadBytes] = {};
    // The cosine and sine of the turn, 1 and 0 when straight; for 30 degrees the sine is 0.5.
    le::putf32(b + 8, turned ? static_cast<float>(std::cos(kPi / 6)) : 1.0f);
    le::putf32(b + 12, turned ? 0.5f : 0.0f);
    le::putf32(b + 16, 1.0f);
    le::putf32(b + 20, 1.0f);
    le::put32(b + 24, static_cast<std::uint32_t>(rows));
    le::put32(b + 28, static_cast<std::uint32_t>(columns));
    le::putf32(b + 32, 300.0f);
    le::putf32(b + 36, 300.0f);
    b[40] = '1';
    b[41] = '0';
    le::put16(b + 46, 1);
    // The element holds only the number and size of its block; the pixels themselves stay in the
    // block.
    le::put16(b + 50, static_cast<std::uint16_t>(block));
    le::put32(b + 52, static_cast<std::uint32_t>(size));
    std::vector<std::uint32_t> p(kRasterPayloadBytes / 4);
    // The payload is laid out as little-endian bytes but stored as dwords; reading it back through
    // le gives the same values whatever the host's byte order.
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = le::u32(b + 4 * i);
    std::int16_t spec[8] = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(p.size()), p.data(), serial, h, st);
    if (st != 0) {
        state.SkipWithError("element not stored");
        return;
    }
    MS_file_AttachImageBlock(h, block, size);
    float unit = 1;
    MS_model_GetScale(unit);
    // Written as a negation so that a NaN scale also falls back to 1, as zero and negative ones
    // do.
    if (!(unit > 0)) unit = 1;
    // The sheet's height fills the screen's height when fitted.
    const double height = rows * unit / 300.0 / zoom;
    GW_win_Select(GW_ROOT_WINDOW);
    GW_view_SetTarget(0, 0, 0);
    // The width follows from the device's proportions, so pixels stay square. With a unit of 1 the
    // fitted field is about 62.4 x 46.8, and at zoom 8 about 7.8 x 5.85.
    GW_view_SetField(static_cast<float>(height * GW_DEVICE_WIDTH / GW_DEVICE_HEIGHT), static_cast<float>(height));
    std::int64_t pixels = 0;
    for (auto _ : state) {
        // A running total like the hatch line count; the difference is the output of one draw.
        const std::int64_t before = RASTERSTATE.pixels;
        std::int16_t drawn = 0;
        DSP_draw_Element(5, 0, h, drawn);
        benchmark::DoNotOptimize(drawn);
        pixels = RASTERSTATE.pixels - before;
    }
    perUnit(state, "per_pixel", static_cast<double>(pixels));
    state.counters["pixels"] = static_cast<double>(pixels);
    // Needs the model's row, so it comes before the model and block tables are reset.
    MS_file_FreeImageBlocks(modelRow, 0);
    MS_model_ResetTable();
    MS_blk_ResetTable();
    GW_layer_Reset();
}
BENCHMARK(BM_RasterDisplay)
    ->ArgsProduct({{1, 8}, {0, 1}})
    ->ArgNames({"zoom", "turned"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
