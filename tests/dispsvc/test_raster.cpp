// Raster images: the row encodings (byte runs, bit runs, plain) with their
// limits, fields read inside the payload, the turned picture without holes,
// boxes cut to the canvas, and what an image element draws, plots and hits.
#include <cmath>
#include <cstring>

#include "dispsvc/raster.h"
#include "dispsvc/services.h"
#include "tests/dispsvc/fixture.h"
#include "tests/support/scoped_env.h"

using RasterTest = DispsvcTest;

namespace {

// A raster payload: centre, direction, scales, resolutions, rows, width,
// bits, polarity, encoding, then the rows as given.
std::vector<std::int32_t> image(int rows, int width, int bits, int polarity, int encoding,
                                const std::vector<std::uint8_t>& rowsData, double cx = 50, double cy = 37.5,
                                double c = 1.0, double s = 0.0) {
    std::vector<std::uint8_t> b(kRasterHeaderBytes + (bits == 8 ? 768 : 0), 0);
    auto put = [&](int at, double v) { std::memcpy(b.data() + at, &v, 8); };
    put(0, cx); put(8, cy); put(16, c); put(24, s); put(32, 1.0); put(40, 1.0); put(48, 25.4); put(56, 25.4);
    std::memcpy(b.data() + 64, &rows, 4);
    std::memcpy(b.data() + 68, &width, 4);
    const std::int16_t bb = static_cast<std::int16_t>(bits);
    std::memcpy(b.data() + 72, &bb, 2);
    b[74] = static_cast<std::uint8_t>(polarity);
    b[75] = static_cast<std::uint8_t>(encoding);
    b.insert(b.end(), rowsData.begin(), rowsData.end());
    b.resize((b.size() + 3) / 4 * 4 + 4, 0);
    std::vector<std::int32_t> w(b.size() / 4);
    std::memcpy(w.data(), b.data(), b.size());
    return w;
}

}  // namespace

TEST(RasterRows, PackBitsAndBitRuns) {
    std::uint8_t out[400];
    std::int64_t n = sizeof out;
    const std::uint8_t rep[2] = {0xFE, 0x41};
    EXPECT_EQ(SSR_lsr_UnpackBits(rep, 2, out, &n), 0);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(out[2], 0x41);
    const std::uint8_t lit[4] = {0x02, 1, 2, 3};
    n = sizeof out;
    EXPECT_EQ(SSR_lsr_UnpackBits(lit, 4, out, &n), 0);
    EXPECT_EQ(std::vector<int>(out, out + n), (std::vector<int>{1, 2, 3}));
    n = 2;
    EXPECT_EQ(SSR_lsr_UnpackBits(rep, 2, out, &n), -1);   // a run past the capacity
    const std::uint8_t runs[3] = {0, 3, 5};
    n = 1;
    EXPECT_EQ(SSR_lsr_DecodeRasterRow(1, 101, runs, 3, out, &n), 0);
    EXPECT_EQ(out[0], 0xE0);
    EXPECT_EQ(n, 8);
    const std::uint8_t longRun[3] = {255, 10, 2};
    n = 40;
    EXPECT_EQ(SSR_lsr_DecodeRasterRow(1, 101, longRun, 3, out, &n), 0);
    EXPECT_EQ(n, 266);
    EXPECT_EQ(out[32], 0x00);
    EXPECT_EQ(out[33], 0xC0);   // bits 264 and 265
    // Runs past the row's capacity stop at its end.
    const std::uint8_t big[4] = {255, 255, 255, 9};
    n = 2;
    EXPECT_EQ(SSR_lsr_DecodeRasterRow(1, 101, big, 4, out, &n), 0);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(SSR_lsr_DecodeRasterRow(2, 101, big, 4, out, &n), 1);
    EXPECT_EQ(SSR_lsr_DecodeRasterRow(1, 7, big, 4, out, &n), 1);
}

TEST(RasterRows, FieldsAreReadInsideThePayload) {
    const std::uint8_t d[7] = {2, 0, 'a', 'b', 9, 0, 'c'};   // a second field claiming 9 bytes
    std::uint8_t out[16];
    std::int64_t pos = 0, len = 0;
    EXPECT_EQ(SSR_lsr_ReadPackedField(2, 32, d, 7, 0, &pos, 0, 0, out, 16, &len), 0);
    EXPECT_EQ(len, 2);
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(SSR_lsr_ReadPackedField(2, 32, d, 7, 0, &pos, 0, 0, out, 16, &len), 2);
    const std::uint8_t z[5] = {0, 5, 6, 0, 7};   // the first byte may be 0; the next 7 has no end
    pos = 0;
    EXPECT_EQ(SSR_lsr_ReadPackedField(2, 101, z, 5, 0, &pos, 0, 0, out, 16, &len), 0);
    EXPECT_EQ(len, 3);
    EXPECT_EQ(SSR_lsr_ReadPackedField(2, 101, z, 5, 0, &pos, 0, 0, out, 16, &len), 2);
    pos = 0;
    EXPECT_EQ(SSR_lsr_ReadPackedField(2, 0, z, 5, 0, &pos, 1, 3, out, 16, &len), 2);   // fields 3..5 past the end
    EXPECT_EQ(SSR_lsr_ReadPackedField(3, 0, z, 5, 0, &pos, 0, 1, out, 16, &len), 1);
}

TEST(RasterTurn, ATurnedSquareHasNoHolesAndAHalfTurnMirrorsBoth) {
    std::vector<std::uint8_t> px(60 * 60, 7);
    const RasterPicture in{60, 60, px.data()};
    const double d[2] = {std::cos(0.5), std::sin(0.5)};
    const RasterPicture out = SSR_ssr_RotateRaster(in, d, 0);
    ASSERT_GT(out.width, 60);
    // Every pixel within the inscribed circle of the turned square is set.
    const double cx = out.width / 2.0, cy = out.height / 2.0;
    int holes = 0;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) < 28 && out.pixels[y * out.width + x] != 7) ++holes;
    EXPECT_EQ(holes, 0);
    const std::uint8_t two[2] = {1, 2};
    const double half[2] = {-1.0, 0.0};
    const RasterPicture h = SSR_ssr_RotateRaster(RasterPicture{2, 1, two}, half, 0);
    ASSERT_EQ(h.width, 2);
    EXPECT_EQ(h.pixels[0], 2);
    EXPECT_EQ(h.pixels[1], 1);
}

TEST_F(RasterTest, ImagesDrawPlotAndPick) {
    SSR_lsr_OpenDrawingCanvas();
    // 4 x 8 one-bit image, plain rows.
    const auto img = image(4, 8, 1, 1, 0, {0xF0, 0x0F, 0xFF, 0x00});
    EXPECT_EQ(SSR_ssr_DrawRaster(img.data(), static_cast<int>(img.size()), 5), 1);
    // 25.4 pixels an inch at 25.4 units an inch: a model unit a pixel, 8 x 4
    // units around the window centre, 4 device units each: 32 x 16 around (200, 150),
    // handed over as 8-bit pixels.
    EXPECT_EQ(logged("image"), (std::vector<std::string>{"image 184 142 32 16 8"}));
    // Moved by (5, -2.5) model units and scaled by 2 in x: 64 x 16 around (220, 160).
    UI_dsp_ClearLog();
    auto moved = image(4, 8, 1, 1, 0, {0xF0, 0x0F, 0xFF, 0x00}, 55, 35);
    const double two = 2.0;
    std::memcpy(reinterpret_cast<char*>(moved.data()) + 32, &two, 8);
    EXPECT_EQ(SSR_ssr_DrawRaster(moved.data(), static_cast<int>(moved.size()), 5), 1);
    EXPECT_EQ(logged("image"), (std::vector<std::string>{"image 188 152 64 16 8"}));
    // Far outside the window: not drawn.
    UI_dsp_ClearLog();
    const auto far = image(4, 8, 1, 1, 0, {0xF0, 0x0F, 0xFF, 0x00}, 5000, 5000);
    EXPECT_EQ(SSR_ssr_DrawRaster(far.data(), static_cast<int>(far.size()), 5), 0);
    EXPECT_TRUE(logged("image").empty());
    // A picture wider than 10,000 bytes a row: 20,000 columns of 8 bits.
    UI_dsp_ClearLog();
    std::vector<std::uint8_t> wide(20000, 3);
    const auto w = image(1, 20000, 8, 1, 0, wide);
    EXPECT_EQ(SSR_ssr_DrawRaster(w.data(), static_cast<int>(w.size()), 5), 1);
    EXPECT_EQ(logged("image").size(), 1u);
    // Rows that run out: drawn, the rest background; a header cut short: nothing.
    const auto cut = image(40, 8, 1, 1, 32, {3, 0, 1, 2});
    EXPECT_EQ(SSR_ssr_DrawRaster(cut.data(), static_cast<int>(cut.size()), 5), 1);
    EXPECT_EQ(SSR_ssr_DrawRaster(img.data(), 18, 5), 0);
    // The window wholly inside the image: a hit in pick mode.
    SSR_ssr_SetDrawParm(0, omode::pick, 0);
    const auto huge = image(2, 2, 1, 1, 0, {0, 0}, 50, 37.5);
    std::vector<std::int32_t> big = huge;
    double scale = 1000.0;
    std::memcpy(reinterpret_cast<char*>(big.data()) + 32, &scale, 8);
    std::memcpy(reinterpret_cast<char*>(big.data()) + 40, &scale, 8);
    EXPECT_EQ(SSR_ssr_DrawRaster(big.data(), static_cast<int>(big.size()), 5), 1);
    // Plot output: one picture record with the rows as stored.
    plotMode();
    SSR_services().drawPicture = [](const DispsvcPicture* p) {
        OFI_rec_Add("DrawPicture", {p->word, p->width, p->rows, p->bits, p->dataBytes});
        return 0;
    };
    EXPECT_EQ(SSR_ssr_DrawRaster(img.data(), static_cast<int>(img.size()), 5), 1);
    const auto pics = ofiCalls("DrawPicture");
    ASSERT_EQ(pics.size(), 1u);
    EXPECT_EQ(pics[0].args[0], 2);
    EXPECT_EQ(pics[0].args[1], 8);
    EXPECT_EQ(pics[0].args[2], 4);
    EXPECT_EQ(pics[0].args[3], 0);
    OFI_ofi_AttachRenderer();
}

TEST_F(RasterTest, PicturesOverTheLimitAreSkipped) {
    const auto img = image(3000, 3000, 1, 1, 0, {});
    SSR_lsr_OpenDrawingCanvas();
    ScopedEnv env;
    env.set("KVDRAFT_RASTER_MAX_MB", "1");
    EXPECT_EQ(SSR_raster_Limit(), 1024 * 1024);
    EXPECT_EQ(SSR_ssr_DrawRaster(img.data(), static_cast<int>(img.size()), 5), 0);
}

TEST_F(RasterTest, BoxesPastTheCanvasAreCut) {
    SSR_lsr_OpenDrawingCanvas();
    std::vector<std::uint8_t> px(100, 1);
    const std::int64_t r[4] = {-100000, -100000, 200000, 200000};
    EXPECT_EQ(SSR_ssr_BlitRaster(r, RasterPicture{10, 10, px.data()}), 0);
    const auto l = logged("image");
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].rfind("image 0 0 ", 0), 0u) << l[0];
}

TEST_F(RasterTest, PolarityZeroSwapsForegroundAndBackground) {
    const std::int32_t white[3] = {255, 255, 255}, red[3] = {255, 0, 0};
    CLM_mltcl_SetColorMap(124, white);
    CLM_mltcl_SetColorMap(5, red);
    SSR_lsr_OpenDrawingCanvas();
    // One row of 8 pixels, the left four set: 32 device units wide at (184..216, 148..152).
    for (const int polarity : {1, 0}) {
        SCOPED_TRACE(polarity);
        const auto img = image(1, 8, 1, polarity, 0, {0xF0});
        ASSERT_EQ(SSR_ssr_DrawRaster(img.data(), static_cast<int>(img.size()), 5), 1);
        std::int32_t left[3], right[3];
        ASSERT_EQ(UI_dsp_AreaPixel(11, 188, 150, left), 0);
        ASSERT_EQ(UI_dsp_AreaPixel(11, 212, 150, right), 0);
        // Set bits in the element colour and clear ones in the background, or
        // the other way round with polarity 0.
        const std::int32_t* set = polarity ? red : white;
        const std::int32_t* clear = polarity ? white : red;
        EXPECT_EQ(std::vector<int>(left, left + 3), std::vector<int>(set, set + 3));
        EXPECT_EQ(std::vector<int>(right, right + 3), std::vector<int>(clear, clear + 3));
    }
}
