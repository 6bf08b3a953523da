// tests/plot/drivers/test_ras.cpp — the raster frame (geometry, pixels, lines,
// inversion, refusal of oversize frames) and its writers, read back with the
// TIFF library and an independent GIF decoder.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plot/drivers/pend.h"
#include "plot/drivers/ras.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// A raster device of the given type: paper in inches, dpi steps per inch.
std::unique_ptr<OutputDevice> makeDevice(const std::string& type, float dpi, float wIn, float hIn,
                                         int rasterCount, const std::string& out) {
    auto d = PLT_dev_Create(nullptr);
    d->deviceType = type;
    d->unitFactor = 1.0f;
    d->secondUnitFactor = dpi;
    d->paperWidth = wIn;
    d->paperHeight = hIn;
    d->rasterCount = rasterCount;
    d->colourCount = rasterCount == 1 ? 2 : 16;
    for (int i = 0; i < 256; ++i)
        d->colourTable[i] = ColourEntry{static_cast<std::uint8_t>(i * 7 % 100),
                                        static_cast<std::uint8_t>(i * 13 % 100),
                                        static_cast<std::uint8_t>(i * 29 % 100), 0};
    d->background = ColourEntry{d->colourTable[0].red, d->colourTable[0].green,
                                d->colourTable[0].blue, 1};
    d->outputFileName = out;
    PLT_drv_InstallRaster(d.get());
    return d;
}

// A line between two device points (inches = steps / dpi), left in the
// driver's batch of lines.
void plotLine(OutputDevice* d, float dpi, int x0, int y0, int x1, int y1) {
    // Half a step in: the device point truncates to the integer meant.
    float pts[4] = {(x0 + 0.5f) / dpi, (y0 + 0.5f) / dpi, (x1 + 0.5f) / dpi, (y1 + 0.5f) / dpi};
    d->methods.devicePolyline(d, 2, pts);
}

// The same, drawn into the frame at once.
void line(OutputDevice* d, float dpi, int x0, int y0, int x1, int y1) {
    plotLine(d, dpi, x0, y0, x1, y1);
    PLT_ras_FlushLines();
}

// The frame's rows as the writer will see them (untouched rows background).
std::vector<Bytes> frameRows() {
    std::vector<Bytes> rows;
    for (auto* r : RASFRAME.rows)
        rows.push_back(r ? Bytes(r, r + RASFRAME.bytesPerRow)
                         : Bytes(static_cast<std::size_t>(RASFRAME.bytesPerRow), RASFRAME.background));
    return rows;
}

bool pixelBit(std::int32_t x, std::int32_t row) {
    const auto* r = RASFRAME.rows[row];
    return r && (r[x / 8] & (0x80 >> (x % 8)));
}

class Raster : public ::testing::Test {
protected:
    void SetUp() override {
        PLT_ras_ResetFrame();
        DRVMSGLOG.clear();
    }
    void TearDown() override { PLT_ras_ResetFrame(); }
    TempDir dir{"kvras"};
};

TEST_F(Raster, FrameSizeRoundsWidthUpToMultipleOf32) {
    struct Case { float widthIn; std::int32_t w; };
    const Case cases[] = {{10.0f, 1024}, {0.1f, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.widthIn);
        auto d = makeDevice("RASPCX", 100, c.widthIn, 1.0f, 1, dir.file("a.pcx"));
        d->methods.begin(d.get());
        line(d.get(), 100, 5, 5, 6, 6);
        EXPECT_EQ(RASFRAME.width, c.w);
        EXPECT_EQ(RASFRAME.height, 100);
        EXPECT_FLOAT_EQ(d->paperWidth, c.w / 100.0f);
        d->methods.end(d.get());
    }
}

TEST_F(Raster, PixelsEdgesAndSameDeviceDraw) {
    auto d = makeDevice("RASPCX", 100, 1.0f, 1.0f, 1, dir.file("a.pcx"));
    d->methods.begin(d.get());
    // Along the bottom and left edges (device x 0, device y 0 .. H) and
    // a diagonal: only pixels with 1 <= x < W, 1 <= y < H are set.
    line(d.get(), 100, 0, 0, 0, 99);
    line(d.get(), 100, 0, 100, 50, 100);
    EXPECT_EQ(RASFRAME.rows[0], nullptr);
    for (int r = 1; r < 100; ++r) EXPECT_FALSE(pixelBit(0, r)) << r;
    line(d.get(), 100, 3, 3, 6, 6);
    // Device (3, 3) is column 3 of row H - 3 = 97; the most significant bit
    // is the leftmost pixel.
    EXPECT_EQ(RASFRAME.rows[97][0], 0x10);
    EXPECT_EQ(RASFRAME.rows[94][0], 0x02);
    // A draw to the previous device point sets nothing.
    float same[4] = {0.2f, 0.2f, 0.2f, 0.2f};
    d->methods.devicePolyline(d.get(), 2, same);
    EXPECT_EQ(RASFRAME.rows[80], nullptr);
    d->methods.end(d.get());
}

// A device that fills natively fills an area's rings into the frame by the
// even-odd rule, row by row, every pixel whose centre lies inside: a square
// with a square hole is solid around the hole, on a 1-bit frame and, in the
// current pen's colour, on an 8-bit one; a device that does not strokes it.
TEST_F(Raster, NativeFillsSetEveryPixelWhoseCentreLiesInside) {
    // Device points (x, y) in inches half a step in, so that they truncate to x and y.
    const auto ring = [](int x0, int y0, int x1, int y1) {
        std::vector<float> p;
        for (const auto& [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}})
            p.insert(p.end(), {(x + 0.5f) / 100, (y + 0.5f) / 100});
        return p;
    };
    std::vector<float> area = ring(10, 10, 30, 40);
    const std::vector<float> hole = ring(15, 20, 25, 30);
    area.insert(area.end(), hole.begin(), hole.end());
    const auto inside = [](int x, int y) {
        const bool outer = x >= 10 && x < 30 && y >= 10 && y < 40;
        const bool inHole = x >= 15 && x < 25 && y >= 20 && y < 30;
        return outer && !inHole;
    };
    for (const int depth : {1, 8}) {
        SCOPED_TRACE(depth);
        PLT_ras_ResetFrame();
        auto d = makeDevice("RASPCX", 100, 1.0f, 1.0f, depth, dir.file("fill.pcx"));
        d->nativeFill = 1;
        d->methods.begin(d.get());
        d->currentPen = 4;
        EXPECT_EQ(d->methods.fillArea(d.get(), static_cast<int>(area.size() / 2), area.data()), 0);
        for (int y = 1; y < 100; ++y)
            for (int x = 1; x < 100; ++x) {
                const int row = 100 - y;
                const std::uint8_t* r = RASFRAME.rows[row];
                const int got = depth == 1 ? (r && (r[x / 8] & (0x80 >> (x % 8))) ? 1 : 0) : (r ? r[x] : RASFRAME.background);
                const int want = inside(x, y) ? (depth == 1 ? 1 : 3) : (depth == 1 ? 0 : RASFRAME.background);
                ASSERT_EQ(got, want) << "pixel (" << x << ", " << y << ")";
            }
        d->methods.end(d.get());
    }
    // Without native filling the default method strokes the area instead.
    PLT_ras_ResetFrame();
    auto d = makeDevice("RASPCX", 100, 1.0f, 1.0f, 1, dir.file("strokes.pcx"));
    d->methods.begin(d.get());
    EXPECT_EQ(d->methods.fillArea, PLT_ras_FillArea);
    d->lineWidth = 0.05f;
    d->methods.fillArea(d.get(), static_cast<int>(area.size() / 2), area.data());
    PLT_ras_FlushLines();
    int set = 0;
    for (int y = 1; y < 100; ++y)
        for (int x = 1; x < 100; ++x) set += pixelBit(x, 100 - y);
    EXPECT_GT(set, 0);
    EXPECT_FALSE(pixelBit(20, 100 - 25));  // the hole stays empty
    d->methods.end(d.get());
}

TEST_F(Raster, FourBitNibblesAndBackground) {
    auto d = makeDevice("RASPCX", 100, 1.0f, 1.0f, 4, dir.file("a.pcx"));
    d->methods.begin(d.get());
    d->currentPen = 6;  // colour index 5
    line(d.get(), 100, 2, 10, 3, 10);
    const std::uint8_t* r = RASFRAME.rows[90];
    ASSERT_NE(r, nullptr);
    // The background is colour 0 (nearest to itself) in both nibbles.
    EXPECT_EQ(r[0], 0x00);
    EXPECT_EQ(r[1], 0x55);  // pixel 2 high nibble, pixel 3 low nibble
    EXPECT_EQ(r[2], 0x00);
    d->methods.end(d.get());
}

TEST_F(Raster, WideLinesCoverTheirWidth) {
    auto d = makeDevice("RASPCX", 100, 1.0f, 1.0f, 1, dir.file("a.pcx"));
    d->methods.begin(d.get());
    d->currentWidth = 0.05f;  // 5 pixels at 100 dpi
    line(d.get(), 100, 20, 50, 60, 50);
    int rows = 0;
    for (int r = 0; r < 100; ++r) rows += pixelBit(40, r) ? 1 : 0;
    EXPECT_EQ(rows, 5);
    // A slanted wide line is a filled band around its centre line.
    line(d.get(), 100, 20, 20, 60, 40);
    EXPECT_TRUE(pixelBit(40, 100 - 30));
    EXPECT_TRUE(pixelBit(40, 100 - 31));
    EXPECT_TRUE(pixelBit(40, 100 - 29));
    EXPECT_FALSE(pixelBit(40, 100 - 36));
    d->methods.end(d.get());
}

// Every touched row back to the background (untouched rows read as it).
void clearFrame() {
    for (auto& r : RASFRAME.rowStore) std::fill(r.begin(), r.end(), RASFRAME.background);
}

// The pixels of a line stepped one at a time: both sums grow by their side
// after each pixel, a sum that reaches the longer side steps its axis.
void stepOneByOne(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                  std::int32_t colour) {
    const std::int32_t sx = x1 > x0 ? 1 : (x1 < x0 ? -1 : 0);
    const std::int32_t sy = y1 > y0 ? 1 : (y1 < y0 ? -1 : 0);
    const std::int64_t ax = std::llabs(std::int64_t{x1} - x0), ay = std::llabs(std::int64_t{y1} - y0);
    const std::int64_t n = std::max(ax, ay);
    std::int64_t ex = 0, ey = 0;
    std::int32_t x = x0, y = y0;
    for (std::int64_t i = 0; i <= n; ++i) {
        PLT_ras_SetPixel(x, y, colour);
        ex += ax;
        ey += ay;
        if (ex >= n) { ex -= n; x += sx; }
        if (ey >= n) { ey -= n; y += sy; }
    }
}

TEST_F(Raster, LinesAndSpansSetThePixelsOfSteppingOneByOne) {
    // Bits and bytes, lines of every slope, partly or wholly off the frame.
    for (const int depth : {1, 8}) {
        SCOPED_TRACE(depth);
        auto d = makeDevice("RASPCX", 100, 1.6f, 1.0f, depth, dir.file("a.pcx"));
        d->methods.begin(d.get());
        line(d.get(), 100, 5, 5, 6, 6);  // makes the frame
        ASSERT_EQ(RASFRAME.bits, depth);
        std::uint32_t seed = 12345;
        const auto next = [&seed](std::int32_t lo, std::int32_t hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
        };
        for (int i = 0; i < 400; ++i) {
            // Short and long lines, flat, steep, level and upright ones,
            // some from far outside the frame.
            const bool far = i % 5 == 0;
            const std::int32_t x0 = far ? next(-3000, 3000) : next(-30, 200);
            const std::int32_t y0 = far ? next(-3000, 3000) : next(-30, 130);
            const std::int32_t reach = far ? 4000 : i % 3 == 0 ? 6 : 150;
            std::int32_t x1 = x0 + next(-reach, reach), y1 = y0 + next(-reach, reach);
            if (i % 11 == 0) y1 = y0;
            if (i % 13 == 0) x1 = x0;
            const std::int32_t colour = next(1, 200);
            clearFrame();
            PLT_ras_DrawLine(x0, y0, x1, y1, colour);
            const auto drawn = frameRows();
            clearFrame();
            stepOneByOne(x0, y0, x1, y1, colour);
            ASSERT_EQ(drawn, frameRows()) << x0 << "," << y0 << " to " << x1 << "," << y1;
        }
        // A filled band: each row between its edges' crossings, the x of a
        // crossing cut toward zero.
        for (int i = 0; i < 100; ++i) {
            std::int32_t xs[5], ys[5];
            for (int k = 0; k < 4; ++k) {
                xs[k] = next(-20, 190);
                ys[k] = next(-20, 120);
            }
            xs[4] = xs[0];
            ys[4] = ys[0];
            clearFrame();
            PLT_ras_FillConvex(7, 5, xs, ys);
            const auto drawn = frameRows();
            clearFrame();
            const std::int32_t lo = std::max(0, *std::min_element(ys, ys + 5));
            const std::int32_t hi = std::min(RASFRAME.height, *std::max_element(ys, ys + 5));
            for (std::int32_t y = lo; y <= hi; ++y) {
                bool any = false;
                std::int64_t least = 0, most = 0;
                for (int k = 0; k < 5; ++k) {
                    const int a = k == 0 ? 4 : k - 1;
                    const std::int64_t ya = ys[a], yb = ys[k];
                    if (ya == yb || y < std::min(ya, yb) || y > std::max(ya, yb)) continue;
                    const std::int64_t x = xs[a] + (y - ya) * (std::int64_t{xs[k]} - xs[a]) / (yb - ya);
                    least = any ? std::min(least, x) : x;
                    most = any ? std::max(most, x) : x;
                    any = true;
                }
                if (!any) continue;
                least = std::clamp<std::int64_t>(least, 0, RASFRAME.width);
                most = std::clamp<std::int64_t>(most, 0, RASFRAME.width);
                for (std::int64_t x = least; x <= most; ++x) PLT_ras_SetPixel(static_cast<std::int32_t>(x), y, 7);
            }
            ASSERT_EQ(drawn, frameRows()) << i;
        }
        d->methods.end(d.get());
    }
}

TEST_F(Raster, LinesAtTheStretchBoundsAndAcrossEveryEdgeSetThePixelsOfSteppingOneByOne) {
    // Slopes where the walk changes its way (stretches of four pixels and
    // just under, the diagonal and next to it, one-pixel steps), in all four
    // directions, started inside the frame and across each of its edges.
    struct Reach { std::int32_t dx, dy; };
    const Reach reaches[] = {{40, 10}, {39, 10}, {41, 10}, {10, 40}, {10, 39}, {10, 41}, {30, 30}, {30, 29},
                             {29, 30}, {1, 1},   {2, 1},   {1, 2},   {120, 1}, {1, 90},  {7, 0},   {0, 7}};
    for (const int depth : {1, 8}) {
        SCOPED_TRACE(depth);
        auto d = makeDevice("RASPCX", 100, 1.6f, 1.0f, depth, dir.file("a.pcx"));
        d->methods.begin(d.get());
        line(d.get(), 100, 5, 5, 6, 6);  // makes the frame
        const std::int32_t w = RASFRAME.width, h = RASFRAME.height;
        // Inside, and so that the line leaves by the left, right, bottom
        // and top edge (the frame's pixels are 1 .. W - 1 and 1 .. H - 1).
        const std::pair<std::int32_t, std::int32_t> starts[] = {{60, 50}, {2, 50}, {w - 3, 50}, {60, 2}, {60, h - 3},
                                                                 {0, 0},  {w, h}};
        for (const auto& [x0, y0] : starts)
            for (const Reach& r : reaches)
                for (const int sx : {1, -1})
                    for (const int sy : {1, -1}) {
                        const std::int32_t x1 = x0 + sx * r.dx, y1 = y0 + sy * r.dy;
                        clearFrame();
                        PLT_ras_DrawLine(x0, y0, x1, y1, 9);
                        const auto drawn = frameRows();
                        clearFrame();
                        stepOneByOne(x0, y0, x1, y1, 9);
                        ASSERT_EQ(drawn, frameRows()) << x0 << "," << y0 << " to " << x1 << "," << y1;
                    }
        d->methods.end(d.get());
    }
}

// The strokes of a wide line drawn one by one: `width` parallel strokes
// starting across the line (a quarter turn from it), the first half the
// width out from the centre line, each next one pixel further back, the
// start cut toward zero; each stroke's sums go on from the stroke before.
void strokesOneByOne(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, int width,
                     std::int32_t colour) {
    double a = std::atan2(static_cast<double>(y1) - y0, static_cast<double>(x1) - x0);
    if (a < 0) a += 2 * M_PI;
    a += M_PI / 2;
    const double c = std::cos(a), s = std::sin(a);
    double sx = x0 + width * c * 0.5, sy = y0 + width * s * 0.5;
    std::int64_t ex = 0, ey = 0;
    for (int i = 0; i < width; ++i) {
        const auto ix = static_cast<std::int32_t>(sx), iy = static_cast<std::int32_t>(sy);
        const std::int32_t jx = ix + (x1 - x0), jy = iy + (y1 - y0);
        const std::int32_t stx = jx > ix ? 1 : (jx < ix ? -1 : 0), sty = jy > iy ? 1 : (jy < iy ? -1 : 0);
        const std::int64_t ax = std::llabs(std::int64_t{jx} - ix), ay = std::llabs(std::int64_t{jy} - iy);
        const std::int64_t n = std::max(ax, ay);
        std::int32_t x = ix, y = iy;
        for (std::int64_t k = 0; k <= n; ++k) {
            PLT_ras_SetPixel(x, y, colour);
            ex += ax;
            ey += ay;
            if (ex >= n) { ex -= n; x += stx; }
            if (ey >= n) { ey -= n; y += sty; }
        }
        sx -= c;
        sy -= s;
    }
}

TEST_F(Raster, WideStrokedLinesSetThePixelsOfTheirStrokesOneByOne) {
    // Two-pixel lines of every slope, and level and upright lines 3 to 12
    // pixels wide, near, across and far off the frame's edges.
    for (const int depth : {1, 8}) {
        SCOPED_TRACE(depth);
        auto d = makeDevice("RASPCX", 100, 1.6f, 1.0f, depth, dir.file("a.pcx"));
        d->methods.begin(d.get());
        line(d.get(), 100, 5, 5, 6, 6);  // makes the frame
        ASSERT_EQ(RASFRAME.bits, depth);
        std::uint32_t seed = 4711;
        const auto next = [&seed](std::int32_t lo, std::int32_t hi) {
            seed = seed * 1664525u + 1013904223u;
            return lo + static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
        };
        for (int i = 0; i < 600; ++i) {
            const bool far = i % 7 == 0;
            const std::int32_t x0 = far ? next(-3000, 3000) : next(-10, 170);
            const std::int32_t y0 = far ? next(-3000, 3000) : next(-10, 110);
            const std::int32_t reach = far ? 4000 : i % 3 == 0 ? 5 : 150;
            std::int32_t x1 = x0 + next(-reach, reach), y1 = y0 + next(-reach, reach);
            int width = 2;
            if (i % 4 == 1) {
                y1 = y0;
                width = next(2, 12);
            } else if (i % 4 == 2) {
                x1 = x0;
                width = next(2, 12);
            }
            if (x1 == x0 && y1 == y0) continue;
            const std::int32_t colour = next(1, 200);
            RASFRAME.lineWidth = width;
            clearFrame();
            PLT_ras_DrawLine(x0, y0, x1, y1, colour);
            const auto drawn = frameRows();
            clearFrame();
            strokesOneByOne(x0, y0, x1, y1, width, colour);
            ASSERT_EQ(drawn, frameRows()) << x0 << "," << y0 << " to " << x1 << "," << y1 << " width " << width;
        }
        RASFRAME.lineWidth = 0;
        d->methods.end(d.get());
    }
}

TEST_F(Raster, PlottedLinesDrawnInBatchesOnThreadsMatchDrawingThemOneAfterAnother) {
    // A plot's lines wait in batches that threads draw band by band while the
    // plot goes on; a slanted line three pixels wide is a filled shape, drawn
    // in between. On 8 bits a later line's colour must win where lines cross,
    // so the order across batches and fills counts as well as the pixels.
    struct Drawn { std::int32_t x0, y0, x1, y1, width, colour; };
    std::vector<Drawn> drawn;
    std::uint32_t seed = 99;
    const auto next = [&seed](std::int32_t lo, std::int32_t hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + static_cast<std::int32_t>((seed >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
    };
    // Enough strokes for several batches (a batch holds 8,192).
    for (int i = 0; i < 10000; ++i) {
        const std::int32_t x0 = next(-20, 340), y0 = next(-20, 220);
        const std::int32_t reach = i % 20 == 0 ? 300 : 40;
        const std::int32_t x1 = x0 + next(-reach, reach), y1 = i % 9 == 0 ? y0 : y0 + next(-reach, reach);
        if (x0 == x1 && y0 == y1) continue;
        const std::int32_t width = i % 50 == 0 ? 3 : next(1, 2);
        drawn.push_back({x0, y0, x1, y1, width, next(1, 200)});
    }
    // threads 0 draws the lines one by one (each flushed at once): the reference.
    for (const int depth : {1, 8}) {
        std::vector<Bytes> reference;
        for (const int threads : {0, 1, 3, 4}) {
            SCOPED_TRACE(::testing::Message() << "depth " << depth << " threads " << threads);
            PLT_ras_ResetFrame();
            PLT_ras_SetLineThreads(threads);
            auto d = makeDevice("RASPCX", 100, 3.2f, 2.0f, depth, dir.file("a.pcx"));
            d->methods.begin(d.get());
            line(d.get(), 100, 5, 5, 6, 6);  // makes the frame
            clearFrame();
            for (const Drawn& l : drawn) {
                RASFRAME.lineWidth = l.width;
                d->currentPen = l.colour + 1;
                if (threads == 0) line(d.get(), 100, l.x0, l.y0, l.x1, l.y1);
                else plotLine(d.get(), 100, l.x0, l.y0, l.x1, l.y1);
            }
            PLT_ras_FlushLines();
            if (threads == 0) reference = frameRows();
            else EXPECT_TRUE(reference == frameRows());
            RASFRAME.lineWidth = 0;
            d->methods.end(d.get());
        }
    }
    PLT_ras_SetLineThreads(0);
}

// The pixels of a line of the given width, worked out here from the rule
// alone: one stroke, or `width` parallel strokes starting across the line (a
// quarter turn from it), the first half the width out, each next one pixel
// back, the start cut toward zero; a stroke's pixels are those of stepping
// one at a time from its start to its start plus (x1 - x0, y1 - y0), ends
// included: both sums grow by their side after each pixel and a sum that
// reaches the longer side steps its axis; the sums go on from stroke to
// stroke.
std::vector<std::pair<std::int32_t, std::int32_t>> referencePixels(std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                                                   std::int32_t y1, int width) {
    std::vector<std::pair<std::int32_t, std::int32_t>> pixels;
    std::int64_t ex = 0, ey = 0;
    const auto stroke = [&](std::int32_t ax0, std::int32_t ay0) {
        const std::int64_t dx = std::int64_t{x1} - x0, dy = std::int64_t{y1} - y0;
        const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
        std::int64_t x = ax0, y = ay0;
        for (std::int64_t k = 0; k <= n; ++k) {
            pixels.emplace_back(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
            ex += std::llabs(dx);
            ey += std::llabs(dy);
            if (n > 0 && ex >= n) { ex -= n; x += dx > 0 ? 1 : -1; }
            if (n > 0 && ey >= n) { ey -= n; y += dy > 0 ? 1 : -1; }
        }
    };
    if (width < 2) {
        stroke(x0, y0);
        return pixels;
    }
    double a = std::atan2(static_cast<double>(y1) - y0, static_cast<double>(x1) - x0);
    if (a < 0) a += 2 * M_PI;
    a += M_PI / 2;
    double sx = x0 + width * std::cos(a) * 0.5, sy = y0 + width * std::sin(a) * 0.5;
    for (int i = 0; i < width; ++i) {
        stroke(static_cast<std::int32_t>(sx), static_cast<std::int32_t>(sy));
        sx -= std::cos(a);
        sy -= std::sin(a);
    }
    return pixels;
}

// The frame's rows (as frameRows gives them) that a blank frame of the
// current size and depth holds after the pixels are set: device (x, y) is
// row H - y; 1 bit: bit 0x80 >> x % 8 of byte x / 8; 8 bits: byte x holds
// the colour. Only 1 <= x < W and 1 <= y < H are in the frame.
std::vector<Bytes> expectedRows(const std::vector<std::pair<std::int32_t, std::int32_t>>& pixels,
                                std::uint8_t colour) {
    std::vector<Bytes> rows(static_cast<std::size_t>(RASFRAME.height),
                            Bytes(static_cast<std::size_t>(RASFRAME.bytesPerRow), RASFRAME.background));
    for (const auto& [x, y] : pixels) {
        if (x < 1 || x >= RASFRAME.width || y < 1 || y >= RASFRAME.height) continue;
        Bytes& r = rows[static_cast<std::size_t>(RASFRAME.height - y)];
        if (RASFRAME.bits == 1) r[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        else r[static_cast<std::size_t>(x)] = colour;
    }
    return rows;
}

TEST_F(Raster, SteppedLinesOfEveryKindSetExactlyThePixelsOfTheRule) {
    // A 320 x 200 frame: drawn at once, and plotted in a batch on three
    // threads, whose bands of rows are device rows 1 .. 67, 68 .. 134 and
    // 135 .. 199.
    struct Case { std::int32_t x0, y0, x1, y1; int width; const char* what; };
    std::vector<Case> cases = {
        {50, 50, 50, 50, 1, "a single pixel"},
        {10, 5, 40, 190, 1, "steep"},
        {300, 190, 290, 3, 1, "steep, back"},
        {3, 20, 310, 60, 1, "shallow"},
        {315, 150, 2, 140, 1, "shallow, back"},
        {5, 5, 195, 195, 1, "diagonal"},
        {200, 10, 10, 200, 1, "diagonal, back"},
        {20, 30, 70, 130, 1, "along y, stretches of two pixels"},
        {20, 30, 71, 130, 1, "along y, just past two"},
        {20, 30, 69, 130, 1, "along y, one a longer stretch"},
        {20, 30, 80, 130, 1, "along y, x steps in three rows of five"},
        {100, 20, 40, 110, 1, "along y, x steps in two rows of three, back"},
        {20, 30, 53, 130, 1, "along y, stretches of three or four pixels"},
        {20, 30, 54, 130, 1, "along y, stretches of two or three pixels"},
        {20, 30, 120, 80, 1, "along x, stretches of two pixels"},
        {20, 30, 120, 81, 1, "along x, just past two"},
        {1, 100, 319, 100, 1, "level across the frame"},
        {-50, 30, 400, 33, 1, "level, from outside to outside"},
        {160, -20, 160, 250, 1, "upright, across the frame"},
        {-30, -30, 350, 230, 1, "across every edge"},
        {20, 60, 25, 75, 1, "steep across a band edge"},
        {100, 130, 180, 140, 1, "shallow across a band edge"},
        {50, 66, 200, 69, 1, "flat along a band edge"},
        {7, 199, 9, 1, 1, "upright through every band"},
        {30, 40, 250, 160, 2, "two pixels wide, slanted"},
        {250, 10, 40, 190, 2, "two pixels wide, steep"},
        {10, 67, 300, 68, 2, "two pixels wide, on a band edge"},
        {20, 100, 300, 100, 5, "five pixels wide, level"},
        {150, 10, 150, 190, 6, "six pixels wide, upright"},
        {40, 130, 40, 140, 3, "three pixels wide, upright across a band edge"},
    };
    // Runs of one row on 1-bit rows: stretches of 56 to 59 pixels (the
    // one-word limit) starting at every bit of a byte, forward and back.
    for (const std::int32_t n : {113, 115, 117, 119})
        for (std::int32_t s = 0; s < 8; ++s) {
            cases.push_back({16 + s, 50 + s, 16 + s + n, 52 + s, 1, "stretches near one word"});
            cases.push_back({300 - s, 150 - s, 300 - s - n, 148 - s, 1, "stretches near one word, back"});
        }
    for (const int depth : {1, 8}) {
        for (const int threads : {0, 3}) {
            SCOPED_TRACE(::testing::Message() << "depth " << depth << " threads " << threads);
            PLT_ras_ResetFrame();
            PLT_ras_SetLineThreads(threads);
            auto d = makeDevice("RASPCX", 100, 3.2f, 2.0f, depth, dir.file("a.pcx"));
            d->methods.begin(d.get());
            line(d.get(), 100, 5, 5, 6, 6);  // makes the frame
            ASSERT_EQ(RASFRAME.width, 320);
            ASSERT_EQ(RASFRAME.height, 200);
            for (const Case& c : cases) {
                SCOPED_TRACE(::testing::Message() << c.what << ": " << c.x0 << "," << c.y0 << " to " << c.x1 << ","
                                                  << c.y1 << " width " << c.width);
                // A plot draws nothing for a move to the same point, and
                // cuts a line at the paper's edge before it reaches the frame.
                const bool inside = std::min({c.x0, c.y0, c.x1, c.y1}) >= 0 && std::max(c.x0, c.x1) <= 320 &&
                                    std::max(c.y0, c.y1) <= 200;
                if (threads > 0 && (!inside || (c.x0 == c.x1 && c.y0 == c.y1))) continue;
                clearFrame();
                RASFRAME.lineWidth = c.width;
                d->currentPen = 43;
                if (threads == 0) {
                    PLT_ras_DrawLine(c.x0, c.y0, c.x1, c.y1, 42);
                } else {
                    plotLine(d.get(), 100, c.x0, c.y0, c.x1, c.y1);
                    PLT_ras_FlushLines();
                }
                const auto want = expectedRows(referencePixels(c.x0, c.y0, c.x1, c.y1, c.width), 42);
                const auto got = frameRows();
                for (std::size_t r = 0; r < want.size(); ++r) ASSERT_EQ(got[r], want[r]) << "frame row " << r;
            }
            // Two lines of the same colour, length and direction one after
            // the other in a batch: the second's sums start as a stroke's
            // that goes on from the first (level ones, diagonal ones) or
            // not (its sum starts at 0, the first's ends elsewhere).
            const Case pairs[][2] = {
                {{10, 50, 200, 50, 1, "level"}, {30, 52, 220, 52, 1, "level"}},
                {{10, 10, 150, 150, 1, "diagonal"}, {12, 10, 152, 150, 1, "diagonal"}},
                {{10, 20, 100, 50, 1, "slope 1:3"}, {11, 21, 101, 51, 1, "slope 1:3"}},
                {{20, 10, 50, 190, 2, "steep, wide"}, {21, 10, 51, 190, 2, "steep, wide"}},
            };
            for (const auto& pair : pairs) {
                if (threads == 0) continue;
                SCOPED_TRACE(::testing::Message() << "a pair: " << pair[0].what);
                clearFrame();
                auto want = referencePixels(pair[0].x0, pair[0].y0, pair[0].x1, pair[0].y1, pair[0].width);
                for (const Case& c : pair) {
                    RASFRAME.lineWidth = c.width;
                    plotLine(d.get(), 100, c.x0, c.y0, c.x1, c.y1);
                }
                PLT_ras_FlushLines();
                const auto second = referencePixels(pair[1].x0, pair[1].y0, pair[1].x1, pair[1].y1, pair[1].width);
                want.insert(want.end(), second.begin(), second.end());
                const auto rows = expectedRows(want, 42);
                const auto got = frameRows();
                for (std::size_t r = 0; r < rows.size(); ++r) ASSERT_EQ(got[r], rows[r]) << "frame row " << r;
            }
            RASFRAME.lineWidth = 0;
            d->methods.end(d.get());
        }
    }
    PLT_ras_SetLineThreads(0);
}

TEST_F(Raster, InversionCoversRowsNeverDrawn) {
    const std::string out = dir.file("inv.pln");
    auto d = makeDevice("RASPLN", 100, 0.32f, 0.32f, 1, out);
    d->rasterSwitch2 = 1;
    d->methods.begin(d.get());
    line(d.get(), 100, 1, 31, 8, 31);  // row 1, pixels 1..8
    EXPECT_EQ(d->methods.end(d.get()), 0);
    const Bytes f = readFile(out);
    // Header: bytes per row 4, H 32, one plane; then 32 rows of 4 bytes.
    ASSERT_EQ(f.size(), 12u + 32 * 4);
    const Bytes head = {4, 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 12), head);
    EXPECT_EQ(Bytes(f.begin() + 12, f.begin() + 16), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(f.begin() + 16, f.begin() + 20), (Bytes{0x80, 0x7F, 0xFF, 0xFF}));
    EXPECT_EQ(Bytes(f.end() - 4, f.end()), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST_F(Raster, CheckFormatAndResolutionRules) {
    OutputDevice d;
    d.tiffCompression = 1;
    d.rasterCount = 8;
    PLT_ras_CheckFormat(&d, 11, "X");
    EXPECT_EQ(d.tiffCompression, 0);
    EXPECT_EQ(RASFRAME.bits, 1);
    EXPECT_EQ(DRVMSGLOG, (std::vector<int>{5000, 5001}));
    d.xFactor = 1.0f;
    RASFRAME.resolution = 100;
    PLT_ras_AdjustResolution(&d, 11, "X");
    EXPECT_EQ(RASFRAME.resolution, 120);
    EXPECT_GT(d.xFactor, 1.0f);
    RASFRAME.resolution = 200;
    PLT_ras_AdjustResolution(&d, 11, "X");
    EXPECT_EQ(RASFRAME.resolution, 180);
    RASFRAME.resolution = 100;
    PLT_ras_AdjustResolution(&d, 8, "X");
    EXPECT_EQ(RASFRAME.resolution, 100);
}

TEST_F(Raster, OversizeFrameIsRefusedAndWritesNothing) {
    struct Case { const char* type; float widthIn; float heightIn; };
    // PCX and GIF record 16-bit sizes; any format refuses a frame past the
    // byte limit or an unusable paper size.
    const Case cases[] = {{"RASPCX", 700.0f, 1.0f}, {"RASGIF", 1.0f, 700.0f},
                          {"RASTIF", 5000.0f, 5000.0f}, {"RASBMP", -1.0f, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        DRVMSGLOG.clear();
        const std::string out = dir.file(std::string(c.type) + ".out");
        auto d = makeDevice(c.type, 100, c.widthIn, c.heightIn, 1, out);
        d->methods.begin(d.get());
        line(d.get(), 100, 1, 1, 50, 50);
        EXPECT_TRUE(RASFRAME.rows.empty());
        EXPECT_EQ(d->methods.end(d.get()), 1);
        EXPECT_FALSE(exists(out));
        EXPECT_EQ(DRVMSGLOG, std::vector<int>{5002});
    }
}

TEST_F(Raster, LongDeviceTypeIsBoundedInDriverName) {
    auto d = makeDevice(std::string("RASTIF") + std::string(200, 'X'), 100, 1, 1, 1,
                        dir.file("a.tif"));
    d->methods.begin(d.get());
    EXPECT_LT(std::string(d->driverName).size(), sizeof d->driverName);
}

// ---- writers ----

TEST(RasterWriters, PcxRunLengthTable) {
    struct Case { Bytes in; Bytes out; };
    const Case cases[] = {
        {Bytes(100, 0x11), {0xFF, 0x11, 0xE5, 0x11}},
        {{0xC5}, {0xC1, 0xC5}},
        {{1, 2, 2}, {1, 0xC2, 2}},
        {{0xBF, 0xC0}, {0xBF, 0xC1, 0xC0}},
    };
    for (const auto& c : cases) {
        Bytes out;
        PLT_ras_PcxRunLength(c.in.data(), static_cast<std::int32_t>(c.in.size()), out);
        EXPECT_EQ(out, c.out);
    }
}

TEST(RasterWriters, PackBitsTable) {
    Bytes run200(200, 7);
    struct Case { Bytes in; Bytes out; };
    const Case cases[] = {
        {{1, 1, 1, 1}, {0xFD, 1}},
        {{1, 2, 3}, {0x02, 1, 2, 3}},
        {run200, {0x83, 7, 0xB7, 7}},  // 126 then 74 repeats
        {{5, 5}, {0x01, 5, 5}},
    };
    for (const auto& c : cases) {
        Bytes out;
        bool failed = true;
        PLT_ras_PackBits(c.in.data(), static_cast<std::int32_t>(c.in.size()),
                         static_cast<std::int32_t>(c.in.size()), out, &failed);
        EXPECT_FALSE(failed);
        EXPECT_EQ(out, c.out);
    }
    // A literal longer than 126 bytes is cut into pieces of 126.
    Bytes ramp(130);
    for (int i = 0; i < 130; ++i) ramp[i] = static_cast<std::uint8_t>(i);
    Bytes out;
    bool failed = false;
    PLT_ras_PackBits(ramp.data(), 130, 130, out, &failed);
    ASSERT_EQ(out.size(), 132u);
    EXPECT_EQ(out[0], 125);
    EXPECT_EQ(out[127], 3);
    PLT_ras_PackBits(ramp.data(), 4, 130, out, &failed);
    EXPECT_TRUE(failed);
}

TEST_F(Raster, PcxHeaderAndRows) {
    const std::string out = dir.file("a.pcx");
    auto d = makeDevice("RASPCX", 100, 0.32f, 0.4f, 1, out);
    d->methods.begin(d.get());
    line(d.get(), 100, 1, 39, 8, 39);  // row 1
    d->methods.end(d.get());
    const Bytes f = readFile(out);
    ASSERT_GE(f.size(), 128u);
    // Version 5, run-length coded, 1 bit; the window 0..31 x 0..39; 100 dots
    // per inch each way; palette entry 0 white (the paper), 1 black (ink).
    const Bytes head = {10, 5, 1, 1, 0, 0, 0, 0, 31, 0, 39, 0, 100, 0, 100, 0,
                        255, 255, 255, 0, 0, 0};
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 22), head);
    EXPECT_EQ(f[64], 0);
    EXPECT_EQ(f[65], 1);  // one plane
    EXPECT_EQ(f[66], 4);  // bytes per line
    EXPECT_EQ(f[67], 0);
    EXPECT_EQ(f[68], 1);  // the palette holds colours
    EXPECT_EQ(f[69], 0);
    // Row 0 blank (4 zero bytes: one run), row 1 0x7F 0x80 0 0.
    const Bytes rows = {0xC4, 0, 0x7F, 0x80, 0xC2, 0};
    EXPECT_EQ(Bytes(f.begin() + 128, f.begin() + 134), rows);
}

TEST_F(Raster, BmpHeadersAsBytes) {
    const std::string out = dir.file("a.bmp");
    auto d = makeDevice("RASBMP", 100, 0.32f, 0.32f, 4, out);
    d->colourCount = 2;
    d->colourTable[0] = {99, 0, 0, 0};
    d->colourTable[1] = {0, 0, 99, 0};
    d->background = {99, 0, 0, 1};
    d->methods.begin(d.get());
    d->currentPen = 2;
    line(d.get(), 100, 1, 31, 1, 31);
    line(d.get(), 100, 1, 31, 2, 31);
    d->methods.end(d.get());
    const Bytes f = readFile(out);
    // 54 + 2 x 4 palette + 32 rows x 16 bytes.
    const Bytes head = {'B', 'M', 0x3E, 0x02, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0,
                        40, 0, 0, 0, 32, 0, 0, 0, 32, 0, 0, 0, 1, 0, 4, 0,
                        0, 0, 0, 0, 0, 0, 0, 0, 0x61, 0x0F, 0, 0, 0x61, 0x0F, 0, 0,
                        2, 0, 0, 0, 2, 0, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    ASSERT_EQ(f.size(), 62u + 32 * 16);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 62), head);
    // Top frame row 1 is written second to last: pixels 1 and 2 colour 1.
    const Bytes row1 = {0x01, 0x10, 0, 0};
    EXPECT_EQ(Bytes(f.end() - 32, f.end() - 28), row1);
}

// Reads a GIF with the independent decoder: the index rows.
std::vector<Bytes> decodeGif(const std::string& path, int* colourTableSize) {
    int err = 0;
    GifFileType* g = DGifOpenFileName(path.c_str(), &err);
    if (!g) return {};
    std::vector<Bytes> rows;
    if (DGifSlurp(g) == GIF_OK && g->ImageCount == 1) {
        const SavedImage& im = g->SavedImages[0];
        *colourTableSize = g->SColorMap ? g->SColorMap->ColorCount : 0;
        for (int r = 0; r < im.ImageDesc.Height; ++r)
            rows.emplace_back(im.RasterBits + r * im.ImageDesc.Width,
                              im.RasterBits + (r + 1) * im.ImageDesc.Width);
    }
    DGifCloseFile(g, &err);
    return rows;
}

Bytes unpackRow(const Bytes& row, int bits, int w) {
    Bytes px(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x)
        px[x] = bits == 1 ? ((row[x / 8] >> (7 - x % 8)) & 1)
              : bits == 4 ? (x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4)
                          : row[x];
    return px;
}

// A drawing of many lines in several colours: long runs and a full table.
void drawStar(OutputDevice* d, float dpi, int size, int colours) {
    for (int i = 0; i < 60; ++i) {
        d->currentPen = 1 + i % colours;
        line(d, dpi, size / 2, size / 2, (i * 37) % size, (i * 53) % size);
    }
}

TEST_F(Raster, GifDecodesToTheFrame) {
    struct Case { int rasterCount; int bits; int tableSize; };
    const Case cases[] = {{1, 1, 2}, {4, 4, 16}, {8, 8, 256}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        const std::string out = dir.file("a" + std::to_string(c.bits) + ".gif");
        auto d = makeDevice("RASGIF", 100, 3.2f, 2.5f, c.rasterCount, out);
        d->colourCount = c.bits == 1 ? 2 : 256;
        d->methods.begin(d.get());
        drawStar(d.get(), 100, 250, c.bits == 1 ? 1 : 200);
        const auto expected = frameRows();
        const int w = RASFRAME.width;
        ASSERT_EQ(d->methods.end(d.get()), 0);
        int tableSize = 0;
        const auto rows = decodeGif(out, &tableSize);
        ASSERT_EQ(rows.size(), expected.size());
        EXPECT_EQ(tableSize, c.tableSize);
        for (std::size_t r = 0; r < rows.size(); ++r)
            ASSERT_EQ(rows[r], unpackRow(expected[r], c.bits, w)) << "row " << r;
    }
    // A 1-bit GIF codes with minimum code size 2 (the byte after the image
    // descriptor) and a black and white table whatever the device colours.
    const Bytes f = readFile(dir.file("a1.gif"));
    EXPECT_EQ(Bytes(f.begin() + 13, f.begin() + 19), (Bytes{0, 0, 0, 255, 255, 255}));
    EXPECT_EQ(f[19 + 10], 2);
}

TEST_F(Raster, TiffReadsBackTagsAndPixels) {
    struct Case { int rasterCount; int bits; int code; std::uint16_t tag; const char* variant; };
    const Case cases[] = {
        {1, 1, 0, COMPRESSION_NONE, ""},        {1, 1, 1, COMPRESSION_PACKBITS, ""},
        {1, 1, 32773, COMPRESSION_PACKBITS, "MSBFRST"},
        {1, 1, 3, COMPRESSION_CCITTFAX3, ""},   {1, 1, 4, COMPRESSION_CCITTFAX4, "MSBFRST"},
        {1, 1, 5, COMPRESSION_LZW, "ONESTRP"},  {4, 4, 0, COMPRESSION_NONE, "MSBFRST"},
        {4, 4, 5, COMPRESSION_LZW, ""},         {4, 4, 1, COMPRESSION_PACKBITS, ""},
        {8, 8, 0, COMPRESSION_NONE, ""},        {8, 8, 5, COMPRESSION_LZW, "ONESTRP"},
        {8, 8, 32773, COMPRESSION_PACKBITS, ""},
        // The fax codes take bilevel frames only: message 5000, uncompressed.
        {8, 8, 4, COMPRESSION_NONE, ""},        {4, 4, 3, COMPRESSION_NONE, ""},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, code " + std::to_string(c.code) + " " + c.variant);
        DRVMSGLOG.clear();
        const std::string out = dir.file("t" + std::to_string(n++) + ".tif");
        auto d = makeDevice("RASTIF", 100, 1.6f, 1.5f, c.rasterCount, out);
        d->tiffCompression = c.code;
        d->variant = c.variant;
        d->colourCount = c.bits == 1 ? 2 : 256;
        d->methods.begin(d.get());
        drawStar(d.get(), 100, 150, c.bits == 1 ? 1 : 15);
        const auto expected = frameRows();
        ASSERT_EQ(d->methods.end(d.get()), 0);
        EXPECT_EQ(DRVMSGLOG, (c.tag == COMPRESSION_NONE && c.code != 0) ? std::vector<int>{5000}
                                                                         : std::vector<int>{});
        TIFF* t = TIFFOpen(out.c_str(), "r");
        ASSERT_NE(t, nullptr);
        std::uint32_t w = 0, h = 0, perStrip = 0;
        std::uint16_t bps = 0, comp = 0, photo = 0, fill = 0;
        TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
        TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
        TIFFGetField(t, TIFFTAG_BITSPERSAMPLE, &bps);
        TIFFGetField(t, TIFFTAG_COMPRESSION, &comp);
        TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &photo);
        TIFFGetField(t, TIFFTAG_FILLORDER, &fill);
        TIFFGetField(t, TIFFTAG_ROWSPERSTRIP, &perStrip);
        EXPECT_EQ(w, 160u);
        EXPECT_EQ(h, 150u);
        EXPECT_EQ(bps, c.bits);
        EXPECT_EQ(comp, c.tag);
        EXPECT_EQ(photo, c.bits == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_PALETTE);
        EXPECT_EQ(fill, std::string(c.variant) == "MSBFRST" ? FILLORDER_MSB2LSB : FILLORDER_LSB2MSB);
        EXPECT_EQ(perStrip, std::string(c.variant) == "ONESTRP" ? 150u : 32u);
        if (c.bits > 1) {
            std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
            ASSERT_TRUE(TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b));
            // Colour 3 is (21, 39, 87) per cent: steps of 255 / 99, then 65535 / 255.
            EXPECT_EQ(r[3], 54 * 257);
            EXPECT_EQ(g[3], 100 * 257);
            EXPECT_EQ(b[3], 224 * 257);
        }
        Bytes line(static_cast<std::size_t>(TIFFScanlineSize(t)));
        for (std::uint32_t row = 0; row < h; ++row) {
            ASSERT_EQ(TIFFReadScanline(t, line.data(), row), 1);
            ASSERT_EQ(line, Bytes(expected[row].begin(), expected[row].begin() + line.size()))
                << "row " << row;
        }
        TIFFClose(t);
    }
}

TEST_F(Raster, TiffReplacesALinkAtTheOutputNameNeverItsTarget) {
    const std::string target = dir.file("target");
    {
        std::ofstream keep(target);
        keep << "keep";
    }
    const std::string out = dir.file("link.tif");
    auto d = makeDevice("RASTIF", 100, 0.5f, 0.5f, 1, out);
    // The name is reserved before the frame is drawn; a link put there
    // afterwards is not followed: the finished file replaces the link.
    d->methods.begin(d.get());
    line(d.get(), 100, 1, 1, 20, 20);
    ::unlink(out.c_str());
    ASSERT_EQ(::symlink(target.c_str(), out.c_str()), 0);
    EXPECT_EQ(d->methods.end(d.get()), 0);
    EXPECT_EQ(readFile(target), (Bytes{'k', 'e', 'e', 'p'}));
    struct stat st {};
    ASSERT_EQ(::lstat(out.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    const Bytes written = readFile(out);
    ASSERT_GE(written.size(), 2u);
    EXPECT_EQ(Bytes(written.begin(), written.begin() + 2), (Bytes{0x49, 0x49}));  // "II": a TIFF file
    EXPECT_TRUE(DRVMSGLOG.empty());
}

}  // namespace

namespace {

class RasterImage : public ::testing::Test {
protected:
    void SetUp() override { PLT_ras_ResetFrame(); }
    void TearDown() override { PLT_ras_ResetFrame(); }
    TempDir dir{"kvrasimg"};
};

TEST_F(RasterImage, CellsResampledIntoTheFrame) {
    // 10 steps an inch, 8 bits: cells 3 and 5 over 4 x 2 device pixels at (10, 30).
    auto d = makeDevice("RASBMP", 10, 4, 4, 8, dir.file("img.bmp"));
    d->nativeRaster = 1;
    d->methods.begin(d.get());
    const float corner[2] = {1, 3}, size[2] = {0.4f, 0.2f};
    const std::uint8_t cells[2] = {3, 5};
    const int all[2] = {0, 0};
    ASSERT_EQ(d->methods.rasterImage(d.get(), corner, 2, 1, size, all, cells), 0);
    // Device y 30 and 29 are frame rows 40 - 30 and 40 - 29; colour = cell - 1.
    for (const int row : {10, 11}) {
        SCOPED_TRACE(row);
        ASSERT_NE(RASFRAME.rows[row], nullptr);
        EXPECT_EQ(Bytes(RASFRAME.rows[row] + 9, RASFRAME.rows[row] + 15), (Bytes{0, 2, 2, 4, 4, 0}));
    }
    EXPECT_EQ(RASFRAME.rows[9], nullptr);
    EXPECT_EQ(RASFRAME.rows[12], nullptr);
    // A single-colour image sets only its colour's cells.
    PLT_ras_ResetFrame();
    auto e = makeDevice("RASBMP", 10, 4, 4, 8, dir.file("img2.bmp"));
    e->nativeRaster = 1;
    e->methods.begin(e.get());
    const int single[2] = {1, 5};
    e->methods.rasterImage(e.get(), corner, 2, 1, size, single, cells);
    EXPECT_EQ(Bytes(RASFRAME.rows[10] + 9, RASFRAME.rows[10] + 15), (Bytes{0, 0, 0, 4, 4, 0}));
    // Wholly outside the window: refused.
    const float away[2] = {50, 3};
    EXPECT_EQ(e->methods.rasterImage(e.get(), away, 2, 1, size, all, cells), -1);
}

}  // namespace
