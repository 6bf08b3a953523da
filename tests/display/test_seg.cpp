// Tests of display/seg: the pick-position marker (its picture drawn on top
// in the colour's pen, replaced and removed through the caller's word).
#include <gtest/gtest.h>

#include <cstdint>

#include "display/cmap.h"
#include "display/colour.h"
#include "display/seg.h"
#include "tests/display/fixture.h"

namespace {

using SegTest = DisplayTest;

// The root window shows one world unit a pixel.
void pixelField() {
    GW_win_SelectByName(GW_ROOT_NAME);
    GW_view_SetTarget(0, 0, 0);
    GW_view_SetField(GW_DEVICE_WIDTH, GW_DEVICE_HEIGHT);
}

TEST_F(SegTest, ThePickCursorMarksThePointOnTopAndGoesAgain) {
    pixelField();
    std::int32_t picture = 0;
    const float at[2] = {10, 20};
    DSP_seg_ShowPickCursor(1, picture, COLOURTABLE.highlight, at);
    ASSERT_NE(picture, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(picture) >> 24, static_cast<std::uint32_t>(kSegPickCursor));
    const auto* s = Headless().FindSegment(picture);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->parent, GW_ROOT_WINDOW) << "a picture of its own in the window, in no element's";
    EXPECT_EQ(s->pen, DSP_cmap_PenOf(COLOURTABLE.highlight));
    // A square 9 pixels a side around the point, and the layer's marker at it.
    ASSERT_EQ(s->primitives.size(), 2u);
    const auto& box = s->primitives[0];
    ASSERT_EQ(box.kind, HeadlessLayer::PrimitiveKind::polyline);
    const GwPoint corners[5] = {{5.5f, 15.5f}, {14.5f, 15.5f}, {14.5f, 24.5f}, {5.5f, 24.5f}, {5.5f, 15.5f}};
    ASSERT_EQ(box.points.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(box.points[static_cast<std::size_t>(i)].x, corners[i].x) << i;
        EXPECT_FLOAT_EQ(box.points[static_cast<std::size_t>(i)].y, corners[i].y) << i;
    }
    ASSERT_EQ(s->primitives[1].kind, HeadlessLayer::PrimitiveKind::marker);
    EXPECT_FLOAT_EQ(s->primitives[1].points[0].x, 10);
    EXPECT_FLOAT_EQ(s->primitives[1].points[0].y, 20);
    // Drawn again elsewhere through the same word: the old picture goes.
    const std::int32_t first = picture;
    const float moved[2] = {-30, 40};
    DSP_seg_ShowPickCursor(1, picture, COLOURTABLE.highlight, moved);
    EXPECT_EQ(Headless().FindSegment(first), nullptr);
    ASSERT_NE(Headless().FindSegment(picture), nullptr);
    EXPECT_FLOAT_EQ(Headless().FindSegment(picture)->primitives[1].points[0].x, -30);
    // Mode 0 removes it and clears the word.
    const std::int32_t second = picture;
    DSP_seg_ShowPickCursor(0, picture, COLOURTABLE.highlight, moved);
    EXPECT_EQ(picture, 0);
    EXPECT_EQ(Headless().FindSegment(second), nullptr);
    // A position that is no number draws nothing.
    const float bad[2] = {std::nanf(""), 0};
    DSP_seg_ShowPickCursor(1, picture, COLOURTABLE.highlight, bad);
    EXPECT_EQ(picture, 0);
}

}  // namespace
