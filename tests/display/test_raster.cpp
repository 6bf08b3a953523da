// Tests of display/raster: raster image elements resampled into the layer's
// image rows on the screen and into bands on the plot device, their
// colours, turned images, the placeholder and damaged payloads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "common/le.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/prim.h"
#include "display/raster.h"
#include "display/services.h"
#include "raster/drop.h"
#include "store/blk.h"
#include "store/file.h"
#include "store/packrow.h"
#include "tests/data/raster/writers.h"
#include "display/font.h"
#include "tests/display/fixture.h"
#include "tests/support/scoped_env.h"

namespace {

// An image and its placement: rows packed as stored (packing 0), 1 bit per
// pixel (first pixel in the top bit) or 8 bits with a palette.
struct TestImage {
    std::int32_t columns = 8, rows = 8, bits = 1;
    std::vector<std::uint8_t> pixels;  // one byte a pixel, rows top first
    std::uint8_t palette[768] = {};
    float centre[2] = {0, 0}, direction[2] = {1, 0}, scale[2] = {1, 1}, resolution[2] = {1, 1};
    std::uint8_t invert = 0;
    char code[2] = {'4', '2'};
    bool noData = false;
};

std::vector<std::uint32_t> payloadOf(const TestImage& t, std::int16_t block, std::int32_t length) {
    std::uint8_t b[56] = {};
    le::putf32(b + 0, t.centre[0]);
    le::putf32(b + 4, t.centre[1]);
    le::putf32(b + 8, t.direction[0]);
    le::putf32(b + 12, t.direction[1]);
    le::putf32(b + 16, t.scale[0]);
    le::putf32(b + 20, t.scale[1]);
    le::put32(b + 24, static_cast<std::uint32_t>(t.rows));
    le::put32(b + 28, static_cast<std::uint32_t>(t.columns));
    le::putf32(b + 32, t.resolution[0]);
    le::putf32(b + 36, t.resolution[1]);
    b[40] = static_cast<std::uint8_t>(t.code[1]);  // units, then tens
    b[41] = static_cast<std::uint8_t>(t.code[0]);
    b[42] = t.invert;
    b[43] = 0;
    le::put16(b + 46, static_cast<std::uint16_t>(t.bits));
    le::put16(b + 50, static_cast<std::uint16_t>(block));
    le::put32(b + 52, static_cast<std::uint32_t>(length));
    std::vector<std::uint32_t> w(14);
    for (int i = 0; i < 14; ++i) w[static_cast<std::size_t>(i)] = le::u32(b + 4 * i);
    return w;
}

class RasterTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        DSP_raster_Reset();
        MS_file_ResetImageBlocks();
        MS_model_Select(mainRow);
        env_.set("TVENV", KV_SOURCE_DIR "/data");  // the stroke font of the placeholder's number
        DSP_font_CloseGlyphs();
        // One world unit a pixel, y up: device (512 + x, 384 - y).
        GW_win_Select(GW_ROOT_WINDOW);
        GW_view_SetTarget(0, 0, 0);
        GW_view_SetField(GW_DEVICE_WIDTH, GW_DEVICE_HEIGHT);
        float u = 1;
        MS_model_GetScale(u);
        unit = u > 0 ? u : 1;
    }
    void TearDown() override {
        MS_file_FreeImageBlocks(mainRow, 0);
        RAS_drop_Reset();
        DSP_font_CloseGlyphs();
        DisplayTest::TearDown();
    }
    // The element with its pixels in an image block it owns.
    ElementHandle store(const TestImage& t) {
        const std::int32_t rowBytes = t.bits == 1 ? (t.columns + 7) / 8 : t.columns;
        const std::int32_t base = t.bits == 8 ? 768 : 0;
        const std::int32_t size = base + rowBytes * t.rows + 1;
        std::int16_t block = -1;
        if (!t.noData) {
            block = MS_blk_Allocate(size);
            EXPECT_GE(block, 0);
            if (t.bits == 8) MS_blk_WriteBytesLong(block, 0, t.palette, 768);
            std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes));
            for (std::int32_t y = 0; y < t.rows; ++y) {
                std::fill(row.begin(), row.end(), 0);
                for (std::int32_t x = 0; x < t.columns; ++x) {
                    const std::uint8_t v = t.pixels[static_cast<std::size_t>(y * t.columns + x)];
                    if (t.bits == 8) row[static_cast<std::size_t>(x)] = v;
                    else if (v) row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
                }
                MS_blk_WriteBytesLong(block, base + y * rowBytes, row.data(), rowBytes);
            }
        }
        const std::vector<std::uint32_t> p = payloadOf(t, block, t.noData ? 0 : size);
        ElementSpec spec = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(p.size()), p.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        if (!t.noData) MS_file_AttachImageBlock(h, block, size);
        return h;
    }
    static void draw(const ElementHandle& h) {
        std::int16_t drawn = 0;
        DSP_draw_Element(5, 0, h, drawn);
    }
    static const HeadlessLayer::Primitive* image(const ElementHandle& h) {
        static std::vector<HeadlessLayer::Primitive> kept;
        kept = primitivesOf(h);
        for (const auto& p : kept)
            if (p.kind == HeadlessLayer::PrimitiveKind::image) return &p;
        return nullptr;
    }
    // A scale that makes the image's box `width` device units wide.
    double scaleFor(double width, std::int32_t columns, double resolution) const {
        return width * resolution / (columns * unit);
    }
    // The element's own colour and the background, as device entries.
    static std::pair<std::uint8_t, std::uint8_t> colours(const ElementHandle& h) {
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, A, len);
        std::int32_t table = 0, source = 0;
        DSP_draw_PictureColour(0, A[5], table, source);
        return {static_cast<std::uint8_t>(DSP_cmap_PenOf(table)),
                static_cast<std::uint8_t>(DSP_cmap_PenOf(COLOURTABLE.background))};
    }
    double unit = 1;
    ScopedEnv env_;
};


TEST_F(RasterTest, AnImageIsResampledIntoItsDeviceBox) {
    // An 8 x 8 image in a box of 16 device units: 17 output pixels a side,
    // px = 16 / 7 device units an image pixel, output column j showing
    // image column trunc(j / px).
    TestImage t;
    t.bits = 8;
    t.pixels.resize(64);
    for (int i = 0; i < 64; ++i) t.pixels[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    for (int v = 0; v < 256; ++v) t.palette[v] = t.palette[256 + v] = static_cast<std::uint8_t>(v), t.palette[512 + v] = 7;
    t.scale[0] = t.scale[1] = static_cast<float>(scaleFor(16, 8, 1));
    const ElementHandle h = store(t);
    draw(h);
    const auto* img = image(h);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 17);
    EXPECT_EQ(img->rows, 17);
    EXPECT_EQ(img->x, 512 - 8);
    EXPECT_EQ(img->y, 384 - 8);
    const double px = 16.0 / 7;
    for (int k = 0; k < 17; ++k)
        for (int j = 0; j < 17; ++j) {
            const int col = static_cast<int>(j / px), row = static_cast<int>(k / px);
            const std::uint8_t v = static_cast<std::uint8_t>(row * 8 + col);
            ASSERT_EQ(img->pens[static_cast<std::size_t>(k * 17 + j)], RASTERSTATE.pens[v]) << j << "," << k;
        }
    // Each palette entry has a device entry of its own colour.
    float rgb[3];
    DSP_cmap_GetEntry(RASTERSTATE.pens[40], rgb);
    EXPECT_NEAR(rgb[0], 40 / 255.0, 0.01);
    EXPECT_NEAR(rgb[2], 7 / 255.0, 0.01);
}

TEST_F(RasterTest, TheSmallestImageOfTwoByTwoPixelsIsStillResampled) {
    // Two columns and two rows in a box of 10 device units: 11 output pixels
    // a side, 10 device units an image pixel, so only the last output row
    // and column show the image's second row and column.
    TestImage t;
    t.bits = 8;
    t.columns = t.rows = 2;
    t.pixels = {1, 2, 3, 4};
    for (int v = 0; v < 256; ++v) t.palette[v] = t.palette[256 + v] = t.palette[512 + v] = static_cast<std::uint8_t>(v);
    t.scale[0] = t.scale[1] = static_cast<float>(scaleFor(10, 2, 1));
    const ElementHandle h = store(t);
    draw(h);
    const auto* img = image(h);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->width, 11);
    ASSERT_EQ(img->rows, 11);
    EXPECT_EQ(img->x, 512 - 5);
    EXPECT_EQ(img->y, 384 - 5);
    for (int k = 0; k < 11; ++k)
        for (int j = 0; j < 11; ++j) {
            const std::uint8_t v = static_cast<std::uint8_t>(1 + (k / 10) * 2 + j / 10);
            ASSERT_EQ(img->pens[static_cast<std::size_t>(k * 11 + j)], RASTERSTATE.pens[v]) << j << "," << k;
        }
}

TEST_F(RasterTest, OneBitImagesShowSetBitsInTheBackgroundUnlessInverted) {
    TestImage t;
    t.pixels.resize(64);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) t.pixels[static_cast<std::size_t>(y * 8 + x)] = 1;  // the left half set
    t.scale[0] = t.scale[1] = static_cast<float>(scaleFor(14, 8, 1));  // 2 device units an image pixel
    for (std::uint8_t invert : {0, 1}) {
        SCOPED_TRACE(invert);
        t.invert = invert;
        const ElementHandle h = store(t);
        draw(h);
        const auto* img = image(h);
        ASSERT_NE(img, nullptr);
        const auto [element, background] = colours(h);
        ASSERT_NE(element, background);
        EXPECT_EQ(img->pens[0], invert ? element : background) << "a set pixel";
        EXPECT_EQ(img->pens[static_cast<std::size_t>(img->width - 1)], invert ? background : element) << "a clear one";
    }
}

TEST_F(RasterTest, PaletteEntry255IsTheBackground) {
    TestImage t;
    t.bits = 8;
    t.pixels.assign(64, 255);
    t.pixels[0] = 3;
    t.palette[3] = 200;
    t.scale[0] = t.scale[1] = static_cast<float>(scaleFor(14, 8, 1));
    const ElementHandle h = store(t);
    draw(h);
    const auto* img = image(h);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->pens[0], RASTERSTATE.pens[3]);
    EXPECT_EQ(img->pens.back(), colours(h).second);
}

TEST_F(RasterTest, TooSmallAnImageFillsItsRectangle) {
    // 100 columns in half a device unit, and a single column: the rectangle
    // stands for the image (the callback's -1).
    for (std::int32_t columns : {100, 1}) {
        SCOPED_TRACE(columns);
        TestImage t;
        t.columns = columns;
        t.pixels.assign(static_cast<std::size_t>(columns * 8), 0);
        t.scale[0] = static_cast<float>(scaleFor(columns == 1 ? 20 : 0.5, columns, 1));
        t.scale[1] = static_cast<float>(scaleFor(20, 8, 1));
        const ElementHandle h = store(t);
        draw(h);
        EXPECT_EQ(image(h), nullptr);
        const auto prims = primitivesOf(h);
        ASSERT_EQ(prims.size(), 1u);
        EXPECT_EQ(prims[0].kind, HeadlessLayer::PrimitiveKind::polygon);
        PrimitiveRecord r;
        r.element = h;
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, A, len);
        r.words = DSP_draw_ReadPayload(h, len);
        EXPECT_EQ(DSP_plot_ImageElement(r), -1);
    }
}

TEST_F(RasterTest, PlotBandsHoldAtMost524280BytesAndAtLeastOneRow) {
    struct Case {
        std::int64_t W, H, rows, bands;
    };
    const Case cases[] = {{1000, 1200, 524, 3}, {600000, 10, 1, 10}, {100, 100, 100, 1}, {524280, 1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.W);
        std::int64_t rows = 0, bands = 0;
        DSP_raster_Bands(c.W, c.H, rows, bands);
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(bands, c.bands);
    }
    // W = 1000, H = 1200: the last of the three bands takes 152 rows.
    std::int64_t rows = 0, bands = 0;
    DSP_raster_Bands(1000, 1200, rows, bands);
    EXPECT_EQ(1200 - (bands - 1) * rows, 152);
}

TEST_F(RasterTest, AnImageWithoutDataShowsItsPlaceholderAndNumber) {
    TestImage t;
    t.noData = true;
    t.centre[0] = 100;
    t.centre[1] = -50;
    const ElementHandle h = store(t);
    RasterPayload p;
    ASSERT_TRUE(DSP_raster_ReadPayload(DSP_draw_ReadPayload(h, 14), p));
    EXPECT_EQ(p.code[0], '4');
    EXPECT_EQ(p.code[1], '2');
    EXPECT_EQ(p.block, -1);
    draw(h);
    EXPECT_EQ(RASTERSTATE.placeholder, 1);
    const auto prims = primitivesOf(h);
    // Two closed rectangles around the centre, then the strokes of "42".
    int rectangles = 0, strokes = 0;
    for (const auto& q : prims) {
        ASSERT_EQ(q.kind, HeadlessLayer::PrimitiveKind::polyline);
        if (q.points.size() == 5 && q.points.front().x == q.points.back().x && q.points.front().y == q.points.back().y) {
            ++rectangles;
            EXPECT_NEAR((q.points[0].x + q.points[2].x) / 2, 100, 1e-3);
            EXPECT_NEAR((q.points[0].y + q.points[2].y) / 2, -50, 1e-3);
        } else {
            ++strokes;
            for (const auto& v : q.points) EXPECT_LT(std::fabs(v.x - 100), 20);
        }
    }
    EXPECT_EQ(rectangles, 2);
    EXPECT_GE(strokes, 2);
}

TEST_F(RasterTest, ATurnedSquareIsSolidAndKeepsToItsOutline) {
    // A 16 x 16 image of clear pixels (the element colour) turned 30 degrees
    // in a box of 120 device units: every output pixel inside it takes it.
    TestImage t;
    t.columns = t.rows = 16;
    t.pixels.assign(256, 0);
    t.direction[0] = static_cast<float>(std::cos(std::numbers::pi / 6));
    t.direction[1] = static_cast<float>(std::sin(std::numbers::pi / 6));
    t.scale[0] = t.scale[1] = static_cast<float>(scaleFor(120, 16, 1));
    const ElementHandle h = store(t);
    draw(h);
    const auto* img = image(h);
    ASSERT_NE(img, nullptr);
    const auto [element, background] = colours(h);
    // Image pixel centres lie on the box's edges, 120 / 15 = 8 units apart:
    // the square's half side is 60 + 4.
    const double half = 60 + 4, c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    int inside = 0, outside = 0;
    for (int k = 0; k < img->rows; ++k)
        for (int j = 0; j < img->width; ++j) {
            const double dx = img->x + j + 0.5 - 512, dy = 384 - (img->y + k + 0.5);
            const double u = c * dx + s * dy, v = -s * dx + c * dy;
            const std::uint8_t got = img->pens[static_cast<std::size_t>(k * img->width + j)];
            if (std::fabs(u) < half - 1.5 && std::fabs(v) < half - 1.5) {
                ++inside;
                ASSERT_EQ(got, element) << "a hole at " << j << "," << k;
            } else if (std::fabs(u) > half + 1.5 || std::fabs(v) > half + 1.5) {
                ++outside;
                ASSERT_EQ(got, background) << j << "," << k;
            }
        }
    EXPECT_GT(inside, 12000);
    EXPECT_GT(outside, 1000);
}

TEST_F(RasterTest, APlacedImageFileAtScaleOneGivesItsDecodedPixels) {
    // The reference image of the raster corpus (32 x 24, flat blocks of grey)
    // placed as a dropped file, then set to one device unit an image pixel.
    const float point[2] = {0, 0};
    ElementHandle h;
    std::int16_t status = 9;
    RAS_drop_PlaceFile(2, point, KV_TEST_DATA "/raster/ref.gif", h, status);
    ASSERT_EQ(status, 0) << PLACEMENT.failure;
    std::uint32_t w[14] = {};
    MS_elem_ReadData(h, 14, 0, w);
    std::uint8_t b[56];
    for (int i = 0; i < 14; ++i) le::put32(b + 4 * i, w[i]);
    EXPECT_EQ(le::f32(b + rasterpayload::scaleX), 1.0f);
    EXPECT_EQ(le::f32(b + rasterpayload::scaleY), 1.0f);
    // Box corners on whole device units: 31 x 23 units for 32 x 24 pixels.
    le::putf32(b + rasterpayload::centreX, 0.5f);
    le::putf32(b + rasterpayload::centreY, 0.5f);
    le::putf32(b + rasterpayload::xResolution, static_cast<float>(32 * unit / 31));
    le::putf32(b + rasterpayload::yResolution, static_cast<float>(24 * unit / 23));
    for (int i = 0; i < 14; ++i) w[i] = le::u32(b + 4 * i);
    MS_elem_WriteData(h, 14, 0, w);
    draw(h);
    const auto* img = image(h);
    ASSERT_NE(img, nullptr);
    ASSERT_EQ(img->width, 32);
    ASSERT_EQ(img->rows, 24);
    const rastertest::Image ref = rastertest::referenceImage();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            ASSERT_EQ(img->pens[static_cast<std::size_t>(y * 32 + x)], RASTERSTATE.pens[ref.at(x, y)]) << x << "," << y;
}

TEST_F(RasterTest, DamagedPayloadsShowThePlaceholderOrTheRectangle) {
    struct Case {
        const char* what;
        void (*damage)(TestImage&, std::vector<std::uint32_t>&);
        int result;  // 0 with the placeholder, or -1
    };
    const Case cases[] = {
        {"no rows", [](TestImage&, std::vector<std::uint32_t>& w) { w[6] = 0; }, 0},
        {"negative columns", [](TestImage&, std::vector<std::uint32_t>& w) { w[7] = static_cast<std::uint32_t>(-5); }, 0},
        {"a resolution that is no number", [](TestImage&, std::vector<std::uint32_t>& w) { w[8] = 0x7FC00000u; }, 0},
        {"a resolution of 0", [](TestImage&, std::vector<std::uint32_t>& w) { w[9] = 0; }, 0},
        {"a scale of 0", [](TestImage&, std::vector<std::uint32_t>& w) { w[4] = 0; }, 0},
        {"an infinite scale", [](TestImage&, std::vector<std::uint32_t>& w) { w[5] = 0x7F800000u; }, 0},
        {"4 bits a pixel", [](TestImage&, std::vector<std::uint32_t>& w) { w[11] = (w[11] & 0xFFFFu) | 4u << 16; }, 0},
        {"an unknown packing", [](TestImage&, std::vector<std::uint32_t>& w) { w[10] = (w[10] & 0x00FFFFFFu) | 7u << 24; }, 0},
        {"a block of another element", [](TestImage&, std::vector<std::uint32_t>& w) { w[12] = (w[12] & 0xFFFFu) | 299u << 16; }, 0},
        {"cut short", [](TestImage&, std::vector<std::uint32_t>& w) { w.resize(9); }, 0},
        {"rows past the block", [](TestImage&, std::vector<std::uint32_t>& w) { w[6] = 100000; }, 0},
        {"an image far too wide for the plot", [](TestImage&, std::vector<std::uint32_t>&) {}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestImage t;
        t.pixels.assign(64, 1);
        t.scale[0] = t.scale[1] = static_cast<float>(scaleFor(14, 8, 1));
        const ElementHandle h = store(t);
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, A, len);
        PrimitiveRecord r;
        r.element = h;
        r.words = DSP_draw_ReadPayload(h, len);
        c.damage(t, r.words);
        RASTERSTATE.placeholder = 0;
        if (c.result == -1) {
            // One device unit is a thousandth of an inch: 2,000,000 columns
            // of one unit each make an output wider than a million.
            std::uint8_t b[56];
            for (int i = 0; i < 14; ++i) le::put32(b + 4 * i, r.words[static_cast<std::size_t>(i)]);
            le::put32(b + 28, 2000000);
            le::putf32(b + 32, 1000.0f / static_cast<float>(unit));
            le::putf32(b + 16, 1.0f);
            for (int i = 0; i < 14; ++i) r.words[static_cast<std::size_t>(i)] = le::u32(b + 4 * i);
            DisplayTarget = 1;
            EXPECT_EQ(DSP_plot_ImageElement(r), -1);
            DisplayTarget = 0;
            continue;
        }
        const int got = DSP_plot_ImageElement(r);
        if (std::string(c.what) == "rows past the block") {
            // Rows the block does not hold are background: the image is drawn.
            EXPECT_EQ(got, 0);
            continue;
        }
        EXPECT_EQ(got, c.result);
        EXPECT_EQ(RASTERSTATE.placeholder, 1);
    }
}

TEST_F(RasterTest, ThePlotDeviceGetsTheImageInBandsAtItsOwnResolution) {
    // 400 x 1500 pixels of 1 bit: one output pixel an image pixel, bands of
    // 524,280 / 400 = 1310 rows, only the element-coloured pixels plotted.
    struct Band {
        float lower[2], upper[2];
        int columns, rows, format0;
    };
    static std::vector<Band> bands;
    bands.clear();
    DisplayServices& sv = DSP_services();
    const auto keep = sv.plotRasterImage;
    sv.plotRasterImage = [](std::int32_t, const float* lo, const float* up, int columns, int rows, const int* format,
                            const std::uint8_t*) {
        bands.push_back({{lo[0], lo[1]}, {up[0], up[1]}, columns, rows, format[0]});
        return 0;
    };
    TestImage t;
    t.columns = 400;
    t.rows = 1500;
    t.pixels.assign(400 * 1500, 0);
    t.resolution[0] = t.resolution[1] = 100;
    t.centre[0] = 10;
    t.centre[1] = 20;
    const ElementHandle h = store(t);
    DisplayTarget = 1;
    draw(h);
    DisplayTarget = 0;
    sv.plotRasterImage = keep;
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].columns, RASTERSTATE.width);
    EXPECT_NEAR(RASTERSTATE.width, 400, 2);
    EXPECT_EQ(bands[0].rows, 524280 / RASTERSTATE.width);
    EXPECT_EQ(bands[0].rows + bands[1].rows, RASTERSTATE.height);
    EXPECT_EQ(bands[0].format0, 1);
    // The bands stack from the image's top down: the first one's bottom is
    // the second one's top.
    EXPECT_NEAR(bands[0].lower[1], bands[1].upper[1], 1e-3);
    EXPECT_NEAR(bands[0].upper[1], 20 + 7.5 * unit, 0.02 * unit);
    EXPECT_NEAR(bands[0].lower[0], 10 - 2 * unit, 0.02 * unit);
}

}  // namespace
