// tests/platform/test_uidsp.cpp — the display stand-in's pictures: the colour
// of a pixel drawn into an area, read back through both readers, and the
// segment counts its users check.
#include <gtest/gtest.h>

#include <vector>

#include "platform/uidsp.h"

namespace {

class DisplayPicture : public ::testing::Test {
protected:
    void SetUp() override { UI_dsp_Reset(); }
    void TearDown() override { UI_dsp_Reset(); }
};

// A rectangle in a colour whose three components all differ: every component
// of its pixels comes back where it was put, beside the area's black, and the
// picture read is the area's, not that of another packet's own canvas.
TEST_F(DisplayPicture, APixelReadsBackAsItsThreeComponents) {
    const UiDisplayCanvasParms white{0, 0, 8, 8, 1, 255, 255, 255};
    const int canvas = UI_uidsp_CreateAttributePacketEx(5, &white);
    const int packet = UI_uidsp_CreateAttributePacketEx(1, nullptr);
    ASSERT_EQ(canvas, 1);
    ASSERT_NE(packet, canvas);
    UI_dsp_SetArea(3, 40, 30, true);
    const int index = 32 * 5 + 4 * 2 + 1;
    std::int32_t rgb[3] = {};
    ASSERT_EQ(UI_uidsp_GetRGBValue(index, rgb), 0);
    ASSERT_TRUE(rgb[0] != rgb[1] && rgb[1] != rgb[2] && rgb[0] != rgb[2]);
    ASSERT_EQ(UI_uidsp_SetColor(packet, index), 0);
    ASSERT_EQ(UI_uidsp_DrawDSRectangle(3, packet, 5, 6, 10, 8), 0);

    struct Case {
        const char* what;
        int x, y;
        std::vector<std::int32_t> rgb;
    };
    const Case cases[] = {
        {"inside", 8, 9, {rgb[0], rgb[1], rgb[2]}},
        {"first corner", 5, 6, {rgb[0], rgb[1], rgb[2]}},
        {"last corner", 14, 13, {rgb[0], rgb[1], rgb[2]}},
        {"beside it", 15, 9, {0, 0, 0}},
        {"below it", 8, 14, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t area[3] = {-1, -1, -1}, rgba[4] = {-1, -1, -1, -1};
        ASSERT_EQ(UI_dsp_AreaPixel(3, c.x, c.y, area), 0);
        EXPECT_EQ(std::vector<std::int32_t>(area, area + 3), c.rgb);
        ASSERT_EQ(UI_uidsp_GetDSPixel(3, c.x, c.y, rgba), 0);
        EXPECT_EQ(std::vector<std::int32_t>(rgba, rgba + 3), c.rgb);
        EXPECT_EQ(rgba[3], 0);
    }
    std::int32_t rgba[4] = {};
    EXPECT_EQ(UI_uidsp_GetDSPixel(3, 40, 0, rgba), -1) << "past the area";
    EXPECT_EQ(UI_uidsp_GetDSPixel(-1, 0, 0, rgba), -1) << "no area";
}

TEST_F(DisplayPicture, SegmentsAreCountedByCallAndByLine) {
    const int packet = UI_uidsp_CreateAttributePacketEx(1, nullptr);
    const std::int32_t two[8] = {0, 0, 10, 0, 3, 3, 3, 3};
    const std::int32_t three[12] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    UI_uidsp_DrawDSSegments(3, packet, 2, two);
    UI_uidsp_DrawDSSegments(3, packet, 3, three);
    EXPECT_EQ(UI_dsp_Counts().segmentCalls, 2);
    EXPECT_EQ(UI_dsp_Counts().segments, 5);
}

}  // namespace
