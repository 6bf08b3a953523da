// Tests of display/seg: the pick-position marker (its picture drawn on top
// in the colour's pen, replaced and removed through the caller's word), the
// walks over the segments with their callbacks (container highlight,
// appearance marks), the segment root, the render and pick callbacks of a
// calling-back layer, and the widths of the primitive record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>

#include "display/cmap.h"
#include "display/colour.h"
#include "display/note.h"
#include "display/prim.h"
#include "display/seg.h"
#include "display/style.h"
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

// The keys a walk called its callback for.
std::vector<std::int32_t>& walked() {
    static std::vector<std::int32_t> keys;
    return keys;
}
void collect(std::int32_t key, void*) { walked().push_back(key); }

TEST_F(SegTest, WalksFollowThePatternLevelByLevel) {
    MS_model_Select(mainRow);
    const ElementHandle a = storeReals(2, 0, lineXY(0, 0, 10, 0));
    const ElementHandle b = storeReals(2, 0, lineXY(0, 5, 10, 5));
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    int n = 0;
    SegItem items[3];
    std::int32_t isSub = 9;
    DSP_seg_ContainerPath(n, items, isSub);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(isSub, 0);
    EXPECT_EQ(items[0].id, mainRow);
    EXPECT_EQ(items[0].kind, kSegModel);
    EXPECT_EQ(items[1].kind, kSegLevel);
    // From the level on: the level, the owner container, the colour segment
    // and both elements.
    walked().clear();
    const int calls = DSP_seg_Walk(0, n, items, n, collect, nullptr);
    EXPECT_EQ(calls, static_cast<int>(walked().size()));
    const std::set<std::int32_t> got(walked().begin(), walked().end());
    EXPECT_EQ(got.count(DSP_seg_Key(kSegLevel, mainRow, 0)), 1u);
    EXPECT_EQ(got.count(elementKey(a)), 1u);
    EXPECT_EQ(got.count(elementKey(b)), 1u);
    EXPECT_EQ(got.count(DSP_seg_Key(kSegModel, 0, mainRow)), 0u) << "one item matched only";
    // Another model's row matches nothing.
    const SegItem other[1] = {{mainRow + 1, 0, kSegModel}};
    walked().clear();
    EXPECT_EQ(DSP_seg_Walk(0, 1, other, 1, collect, nullptr), 0);
}

TEST_F(SegTest, TheContainerHighlightColoursItsElementsAndGoesAgain) {
    MS_model_Select(mainRow);
    const ElementHandle a = storeReals(2, 0, lineXY(0, 0, 10, 0));
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    const std::int32_t before = Headless().FindSegment(elementKey(a))->pen;
    DSP_seg_HighlightContainer();
    EXPECT_EQ(Headless().FindSegment(elementKey(a))->pen, DSP_cmap_PenOf(COLOURTABLE.highlight));
    EXPECT_EQ(Headless().FindSegment(elementKey(a))->mark, 1);
    DSP_seg_UnhighlightContainer(mainRow);
    EXPECT_EQ(Headless().FindSegment(elementKey(a))->pen, before);
    EXPECT_EQ(Headless().FindSegment(elementKey(a))->mark, 0);
    // The appearance settings of the marks: faded, then plain again.
    DSP_seg_MarkContainer(-1);
    EXPECT_EQ(Headless().FindSegment(elementKey(a))->pen, DSP_cmap_PenOf(COLOURTABLE.background));
    DSP_seg_MarkContainer(0);
    EXPECT_EQ(Headless().FindSegment(elementKey(a))->pen, -1);
    EXPECT_EQ(colourOf(a), pen(COLOURTABLE.drawing)) << "the colour segment has its own pen again";
}

TEST_F(SegTest, TheSegmentRootIsKeptSetAndReset) {
    EXPECT_EQ(DSP_seg_GetRoot(), 0);
    DSP_seg_SetRoot(51003, 0);
    EXPECT_EQ(DSP_seg_GetRoot(), 51003);
    EXPECT_EQ(SEGCONTEXT.rootOpen, 0) << "no such object: nothing opened";
    DSP_seg_ResetRoot(0);
    EXPECT_EQ(DSP_seg_GetRoot(), 0);
}

// What the registered procedure was handed.
std::vector<PrimitiveRecord>& handed() {
    static std::vector<PrimitiveRecord> r;
    return r;
}
void record(PrimitiveRecord& r) { handed().push_back(r); }

TEST_F(SegTest, TheRenderCallbacksHandTheRegisteredProcedureItsPrimitive) {
    MS_model_Select(mainRow);
    const ElementHandle h = storeReals(2, 0, lineXY(0, 0, 10, 0));
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    ASSERT_EQ(DSP_cb_RegisterKind(h, A, 2, record, 1), 0);
    DSP_cb_EndRegistration();
    ASSERT_EQ(DSP_cb_RegisterKind(h, A, 3, record, 0), 0);
    DSP_cb_EndRegistration();
    CallbackContext c;
    c.segmentKind = 2;
    c.row = h.model;
    c.number = h.number;
    c.clip[0] = -100, c.clip[1] = 100, c.clip[2] = -100, c.clip[3] = 100;
    handed().clear();
    const DspPoint line[2] = {{0, 0, 0}, {10, 0, 0}};
    ASSERT_EQ(DSP_cb_DrawPolyline(c, 2, line), 0);
    ASSERT_EQ(handed().size(), 1u);
    EXPECT_EQ(handed()[0].kind, 0);
    EXPECT_EQ(handed()[0].element, h);
    EXPECT_EQ(handed()[0].type, 2);
    ASSERT_EQ(handed()[0].points.size(), 2u);
    EXPECT_FLOAT_EQ(handed()[0].points[1].x, 10);
    EXPECT_FLOAT_EQ(handed()[0].clip[1], 100);
    // Wholly outside the clip rectangle: not handed on.
    const DspPoint outside[2] = {{200, 0, 0}, {300, 0, 0}};
    EXPECT_EQ(DSP_cb_DrawPolyline(c, 2, outside), -1);
    EXPECT_EQ(handed().size(), 1u);
    // The other primitives' kinds: path 1 (3 in kind-3 segments), marker 2,
    // picture 5, special 6.
    EXPECT_EQ(DSP_cb_DrawPath(c, 2, line), 0);
    EXPECT_EQ(DSP_cb_DrawMarker(c, line[1]), 0);
    EXPECT_EQ(DSP_cb_DrawPicture(c, 0), 0);
    EXPECT_EQ(DSP_cb_DrawSpecial(c, nullptr, 0), 0);
    c.segmentKind = 3;
    EXPECT_EQ(DSP_cb_DrawPath(c, 2, line), 0);
    std::vector<int> kinds;
    for (const auto& r : handed()) kinds.push_back(r.kind);
    EXPECT_EQ(kinds, (std::vector<int>{0, 1, 2, 5, 6, 3}));
    EXPECT_EQ(handed()[2].points.size(), 1u);
    std::int32_t inside = 9, drawnFlag = 0;
    DSP_cb_GetInCallback(inside);
    DSP_cb_GetDrawnFlag(drawnFlag);
    EXPECT_EQ(inside, 0);
    EXPECT_EQ(drawnFlag, 1);
    // A kind that was never registered, or an element unknown: nothing.
    c.segmentKind = 9;
    EXPECT_EQ(DSP_cb_DrawPolyline(c, 2, line), -1);
    c.segmentKind = 2;
    c.number = -1;
    EXPECT_EQ(DSP_cb_DrawPolyline(c, 2, line), -1);
    EXPECT_EQ(handed().size(), 6u);
}

TEST_F(SegTest, TheSolidAreaFillGoesBackToTheLayer) {
    MS_model_Select(mainRow);
    const ElementHandle h = storeReals(2110, 0, {0, 0, 0});
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    ASSERT_EQ(DSP_cb_RegisterKind(h, A, 6, record, 0), 0);
    DSP_cb_EndRegistration();
    CallbackContext c;
    c.segmentKind = 6;
    c.row = h.model;
    c.number = h.number;
    handed().clear();
    const std::uint32_t fill17 = 17u | 1u << 16;
    float words[1];
    std::memcpy(words, &fill17, sizeof fill17);
    EXPECT_EQ(DSP_cb_DrawSpecial(c, words, 1), -1);
    EXPECT_EQ(c.handedBack, 1);
    EXPECT_TRUE(handed().empty());
    const std::uint32_t fill1 = 1u | 1u << 16;
    std::memcpy(words, &fill1, sizeof fill1);
    EXPECT_EQ(DSP_cb_DrawSpecial(c, words, 1), 0);
    EXPECT_EQ(c.handedBack, 0);
    EXPECT_EQ(handed().size(), 1u);
}

TEST_F(SegTest, ThePickCallbackTestsTheElementAtThePickPoint) {
    MS_model_Select(mainRow);
    const ElementHandle h = storeReals(2, 0, lineXY(0, 0, 10, 0));
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    ASSERT_EQ(DSP_cb_RegisterKind(h, A, 2, record, 0), 0);
    DSP_cb_EndRegistration();
    CallbackContext c;
    c.segmentKind = 2;
    c.row = h.model;
    c.number = h.number;
    c.aperture = 0.5;
    c.pickX = 5;
    c.pickY = 0.4;
    EXPECT_EQ(DSP_cb_HitTest(c), 1);
    EXPECT_EQ(c.hit, 1);
    c.pickY = 0.6;
    EXPECT_EQ(DSP_cb_HitTest(c), 0);
    EXPECT_EQ(c.hit, 0);
}

TEST_F(SegTest, WidthsAreTakenAtTheReciprocalOfThePicturesScale) {
    // Weight class 5 (0.02 at scale 1) of a drawing of unit 1: 0.02 at the
    // picture's scale 1, 0.01 inside a picture placed at scale 2.
    MS_model_Select(mainRow);
    const ElementHandle h = storeReals(2, 0, lineXY(0, 0, 10, 0));
    setAttr(h, 4, 5);
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, A, len);
    DISPLAYSWITCHES.lineWeights = 1;
    PrimitiveRecord r;
    DSP_cb_Prepare(h, A, 2, r);
    EXPECT_EQ(r.weightClass, 5);
    EXPECT_FLOAT_EQ(r.width, 0.02f);
    const float placed[6] = {2, 0, 0, 2, 100, 0};
    const NotePicture outer = DSP_note_EnterPicture(placed);
    DSP_cb_Prepare(h, A, 2, r);
    DSP_note_LeavePicture(outer);
    EXPECT_FLOAT_EQ(r.width, 0.01f);
    DISPLAYSWITCHES.lineWeights = 0;
    DSP_cb_Prepare(h, A, 2, r);
    EXPECT_EQ(r.weightClass, 0);
    EXPECT_EQ(r.width, 0);
}

}  // namespace
