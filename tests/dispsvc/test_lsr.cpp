// The device layer: batches, colours, canvases.
#include <filesystem>

#include "tests/dispsvc/fixture.h"
#include "tests/support/temp_dir.h"

using LsrTest = DispsvcTest;

// A full batch is not sent by the line that fills it but by the next one, so 4095 lines leave the
// call count at 0 and the 4096th sends the first 4095.
TEST_F(LsrTest, SegmentsGoOutIn4095SegmentBatches) {
    SSR_lsr_OpenDrawingCanvas();
    const std::int32_t a[2] = {1, 2}, b[2] = {3, 4};
    for (int i = 0; i < 4095; ++i) SSR_lsr_DrawLine(a, b);
    EXPECT_EQ(UI_dsp_Counts().segmentCalls, 0);
    SSR_lsr_DrawLine(a, b);
    EXPECT_EQ(UI_dsp_Counts().segmentCalls, 1);
    EXPECT_EQ(UI_dsp_Counts().segments, 4095);
    // Closing sends what is still pending, here the single line that did not fit, which brings the
    // total to 4096.
    SSR_lsr_CloseDrawingCanvas();
    EXPECT_EQ(UI_dsp_Counts().segments, 4096);
    // A logged batch is its segment count followed by the end points, so the last one reads 1,
    // then a, then b.
    const auto segs = logged("segments");
    EXPECT_EQ(segs.back(), "segments 1 1 2 3 4");
}

TEST_F(LsrTest, ColoursFlushAndAreSentOnlyWhenTheyChange) {
    SSR_lsr_OpenDrawingCanvas();
    const std::int32_t red[3] = {255, 0, 0};
    SSR_lsr_SetRGBValue(5, red);
    // The logical table holds palette entries, not RGB values: pure red is entry 224. A colour
    // that matches no entry, such as (1, 2, 3) below, leaves the old entry standing.
    EXPECT_EQ(DEVLAYER.logical[5], 224);
    const std::int32_t none[3] = {1, 2, 3};
    SSR_lsr_SetRGBValue(5, none);
    EXPECT_EQ(DEVLAYER.logical[5], 224);
    // The first and last palette entries are found too; logical colours past 130 are left.
    const std::int32_t black[3] = {0, 0, 0}, white[3] = {255, 255, 255};
    // Red goes in first so that the 0 expected for black must have been written and cannot be a
    // leftover initial value.
    SSR_lsr_SetRGBValue(7, red);
    SSR_lsr_SetRGBValue(7, black);
    EXPECT_EQ(DEVLAYER.logical[7], 0);
    SSR_lsr_SetRGBValue(130, white);
    EXPECT_EQ(DEVLAYER.logical[130], 255);
    SSR_lsr_SetRGBValue(131, red);
    SSR_lsr_SetRGBValue(-1, red);
    EXPECT_EQ(DEVLAYER.logical[130], 255);
    SSR_lsr_SetColor(5);
    const std::int32_t a[2] = {0, 0}, b[2] = {9, 9};
    SSR_lsr_DrawLine(a, b);
    // Taken after the line is queued: from here a needless colour change would show as a higher
    // count, and a needless flush as a segment call.
    const long sent = UI_dsp_Counts().colours;
    SSR_lsr_SetColor(5);          // the same entry: nothing sent, nothing flushed
    SSR_lsr_SetColor(131);
    SSR_lsr_SetColor(-1);
    EXPECT_EQ(UI_dsp_Counts().colours, sent);
    EXPECT_EQ(UI_dsp_Counts().segmentCalls, 0);
    SSR_lsr_SetColor(6);          // never set: palette entry 0, black
    // The pending line has to go out before the colour changes, or it would be drawn in the new
    // one.
    EXPECT_EQ(UI_dsp_Counts().segmentCalls, 1);
    EXPECT_EQ(logged("color").back(), "color 0");
}

// The counter holds markers sent, not calls, so it jumps from 0 to 4095 while the last point stays
// pending.
TEST_F(LsrTest, MarkersBatchAt4095) {
    const std::int32_t p[2] = {5, 6};
    for (int i = 0; i < 4095; ++i) SSR_lsr_DrawPoint(p);
    EXPECT_EQ(UI_dsp_Counts().markers, 0);
    SSR_lsr_DrawPoint(p);
    EXPECT_EQ(UI_dsp_Counts().markers, 4095);
}

TEST_F(LsrTest, FileCanvasNamesThatDoNotFitAreRefused) {
    TempDir dir("kvlsr");
    const std::int32_t rec[6] = {100, 50, 0, 0, 0, 0};
    const std::string base = dir.str() + "/";
    // The padding makes the whole path exactly 255 characters, the longest accepted. The directory
    // part must stay within 251, or the unsigned subtraction wraps.
    const std::string fits = base + std::string(255 - base.size() - 4, 'a') + ".png", tooLong = fits + "x";
    ASSERT_EQ(fits.size(), 255u);
    EXPECT_EQ(SSR_lsr_OpenCanvas(4, rec, tooLong.c_str()), -1);
    // A refused open must leave the standing attribute packet current; only a successful one
    // switches it, until the close puts it back.
    EXPECT_EQ(SSR_lsr_QueryAttributePacket(), DEVLAYER.standing);
    EXPECT_EQ(SSR_lsr_OpenCanvas(4, rec, fits.c_str()), 0);
    EXPECT_NE(SSR_lsr_QueryAttributePacket(), DEVLAYER.standing);
    EXPECT_EQ(SSR_lsr_CloseCanvas(), 0);
    EXPECT_EQ(SSR_lsr_QueryAttributePacket(), DEVLAYER.standing);
    // The file canvas became a picture of its size, and no temporary is left.
    EXPECT_TRUE(std::filesystem::exists(fits));
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(LsrTest, ClearingFillsTheCanvasInTheBackgroundColour) {
    UI_dsp_SetArea(11, 320, 200);
    const std::int32_t blue[3] = {0, 0, 255};
    SSR_lsr_SetRGBValue(124, blue);
    SSR_lsr_OpenDrawingCanvas();
    SSR_lsr_ClearDrawingWindow();
    const auto& log = UI_dsp_Log();
    ASSERT_GE(log.size(), 2u);
    // Order matters: the colour must be sent just before the rectangle it fills. Blue in logical
    // colour 124, the background, is palette entry 3.
    EXPECT_EQ(log[log.size() - 2], "color 3");
    EXPECT_EQ(log.back(), "rectangle 0 0 320 200");
}

TEST_F(LsrTest, CloseFailuresWriteTheirDebugLine) {
    // With packet 999 current the close fails, which has to give both the -1 and exactly one debug
    // line.
    SSR_lsr_SetAttributePacket(999);
    EXPECT_EQ(SSR_lsr_CloseDrawingCanvas(), -1);
    ASSERT_EQ(DLM_debug_Lines().size(), 1u);
    EXPECT_EQ(DLM_debug_Lines()[0], "32 CLDWGCVS: UI_uidsp_CloseDrawingCanvas Error\n");
}

TEST_F(LsrTest, BatchesOfSegmentsReachTheAreasPicture) {
    // A line and a segment of no length in one batch: both are in the picture.
    const std::int32_t white[3] = {255, 255, 255};
    SSR_lsr_SetRGBValue(124, white);
    SSR_lsr_OpenDrawingCanvas();
    SSR_lsr_ClearDrawingWindow();
    SSR_lsr_SetColor(0);
    const std::int32_t a[2] = {10, 20}, b[2] = {60, 20}, dot[2] = {30, 40};
    SSR_lsr_DrawLine(a, b);
    SSR_lsr_DrawLine(dot, dot);
    SSR_lsr_CloseDrawingCanvas();
    std::int32_t on[3], at[3], off[3];
    ASSERT_EQ(UI_dsp_AreaPixel(11, 35, 20, on), 0);
    ASSERT_EQ(UI_dsp_AreaPixel(11, 30, 40, at), 0);
    // Halfway between the line at y = 20 and the dot at y = 40, so it still shows the white of the
    // clear.
    ASSERT_EQ(UI_dsp_AreaPixel(11, 35, 30, off), 0);
    EXPECT_EQ(std::vector<int>(on, on + 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(std::vector<int>(at, at + 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(std::vector<int>(off, off + 3), (std::vector<int>{255, 255, 255}));
}
