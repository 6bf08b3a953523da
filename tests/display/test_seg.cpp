// Tests of display/seg: the pick-position marker (its picture drawn on top
// in the colour's pen, replaced and removed through the caller's word), the
// walks over the segments with their callbacks (container highlight,
// appearance marks), the segment root, the render and pick callbacks of a
// calling-back layer, and the widths of the primitive record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include <cairo.h>

#include "commands/annotate/fence.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/note.h"
#include "display/prim.h"
#include "display/seg.h"
#include "display/draw_style.h"
#include "store/elem.h"
#include "tests/display/fixture.h"
#include "tests/display/window_shot.h"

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
    EXPECT_EQ(box.pen, DSP_cmap_PenOf(COLOURTABLE.highlight)) << "drawn in the colour's pen as well";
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

TEST_F(SegTest, TheRecordOfAnElementNamesItsAttributesClipAndWeight) {
    // The twelve weight classes of a drawing of unit 1: their widths; a
    // class past 12 (other than the element's own 100) has no width.
    MS_model_Select(mainRow);
    const ElementHandle h = storeReals(2, 3, lineXY(0, 0, 10, 0));
    setAttr(h, 3, 7);   // line font
    setAttr(h, 6, 2);   // the end's decoration
    setAttr(h, 7, 4);   // the start's
    DISPLAYSWITCHES.lineWeights = 1;
    const WindowGeometry kept = WINGEOM;
    const float world[4] = {-100, -50, 300, 400};
    std::copy(world, world + 4, WINGEOM.world);
    const float widths[12] = {0.005f, 0.007f, 0.01f, 0.014f, 0.02f, 0.028f, 0.04f, 0.056f, 0.08f, 0.11f, 0.16f, 0.22f};
    for (int k = 1; k <= 14; ++k) {
        SCOPED_TRACE(k);
        setAttr(h, 4, static_cast<std::int16_t>(k | 0x80));  // the high bit is not the class's
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, A, len);
        PrimitiveRecord r;
        DSP_cb_Prepare(h, A, 2, r);
        EXPECT_EQ(r.element.model, h.model);
        EXPECT_EQ(r.element.number, h.number);
        EXPECT_EQ(r.type, 2);
        EXPECT_EQ(r.subtype, 3);
        EXPECT_EQ(r.font, 7);
        EXPECT_EQ(r.endEnd, 2);
        EXPECT_EQ(r.startEnd, 4);
        EXPECT_EQ(r.kind, 2);
        // The clip box is the window's world rectangle (x min, y min, x max,
        // y max) as x min, x max, y min, y max.
        EXPECT_EQ((std::vector<float>(r.clip, r.clip + 4)), (std::vector<float>{-100, 300, -50, 400}));
        if (k <= 12) {
            EXPECT_EQ(r.weightClass, k);
            EXPECT_FLOAT_EQ(r.width, widths[k - 1]);
            EXPECT_EQ(r.widthMode, 2);
        } else {
            EXPECT_EQ(r.weightClass, 0);
            EXPECT_EQ(r.width, 0);
        }
    }
    WINGEOM = kept;
    DISPLAYSWITCHES.lineWeights = 0;
}

struct Rgb {
    int r, g, b;
};
Rgb pixelAt(cairo_surface_t* s, int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF)};
}
// The colour of a colour-table entry on the screen.
Rgb entryColour(int entry) {
    const float* c = COLOURTABLE.rgb[entry];
    return {static_cast<int>(std::lround(c[0] * 255)), static_cast<int>(std::lround(c[1] * 255)),
            static_cast<int>(std::lround(c[2] * 255))};
}
bool near(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

TEST_F(SegTest, AFenceIsDrawnWithItsEndMarkersInTheWindowUnderXvfb) {
    // The fence of the selection options as the rectangle (-100, -50) -
    // (100, 50), and the end markers of two selected elements at its
    // corners (-100, -50) and (100, 50): on the screen, one world unit a
    // pixel, device (512 + x, 384 - y), the fence's sides run through
    // x = 412 and 612, y = 334 and 434, and each marker is a square of 9
    // pixels in the highlight colour about its corner.
    ScopedEnv env;
    WindowShot shot(nullptr, cairo_surface_destroy);
    std::string skip;
    std::int32_t markers[2] = {0, 0};
    ShotInWindow(
        env,
        [&] {
            MS_model_Select(mainRow);
            ANN_fence_ResetState();
            std::int16_t spec[8] = {-15, 3, 1, 0, 0, 0, 0, 0};
            ANN_fence_Reset();
            std::uint16_t serial = 0;
            Status st = 9;
            MS_elem_StoreElementQuiet(spec, kFencePolygonReals, reinterpret_cast<const std::uint32_t*>(FENCE.polygon),
                                      serial, FENCE.element, st);
            ASSERT_EQ(st, 0);
            std::int16_t status = 0;
            const float x[2] = {-100, 100}, y[2] = {-50, 50};
            ANN_fence_SetRectangle(status, x, y);
            ASSERT_EQ(status, 2);
            const float a[2] = {-100, -50}, b[2] = {100, 50};
            ANN_fence_EndMarker(1, a);
            ANN_fence_EndMarker(1, b);
            // The markers are the display's pick cursor pictures.
            int found = 0;
            for (const std::int32_t key : {DSP_seg_Key(kSegPickCursor, 0, 1), DSP_seg_Key(kSegPickCursor, 0, 2)})
                if (GW_seg_Exists(key) == GW_OK) markers[found++] = key;
            EXPECT_EQ(found, 2);
        },
        "fence.png", shot, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_FALSE(HasFatalFailure());
    cairo_surface_t* img = shot.get();
    const Rgb highlight = entryColour(COLOURTABLE.highlight), drawing = entryColour(COLOURTABLE.drawing);
    // Each marker: highlight on its square's sides (4 or 5 pixels from the
    // corner), none of it far outside.
    for (const auto& [cx, cy] : {std::pair{412, 434}, std::pair{612, 334}}) {
        SCOPED_TRACE(cx * 1000 + cy);
        int onSides = 0, outside = 0;
        for (int yy = cy - 12; yy <= cy + 12; ++yy)
            for (int xx = cx - 12; xx <= cx + 12; ++xx) {
                if (!near(pixelAt(img, xx, yy), highlight)) continue;
                const int dx = std::abs(xx - cx), dy = std::abs(yy - cy);
                if ((dx >= 4 && dx <= 5 && dy <= 5) || (dy >= 4 && dy <= 5 && dx <= 5)) ++onSides;
                else if (dx > 6 || dy > 6) ++outside;
            }
        EXPECT_GE(onSides, 24) << "the square's sides";
        EXPECT_EQ(outside, 0);
    }
    // The fence itself in the drawing colour: the middle of each side.
    for (const auto& [px, py] : {std::pair{512, 334}, std::pair{512, 434}, std::pair{412, 384}, std::pair{612, 384}}) {
        SCOPED_TRACE(px * 1000 + py);
        bool line = false;
        for (int d = -1; d <= 1 && !line; ++d)
            line = near(pixelAt(img, px + (py == 384 ? d : 0), py + (py == 384 ? 0 : d)), drawing);
        EXPECT_TRUE(line);
    }
    // Inside the fence, away from everything: neither.
    for (const auto& [px, py] : {std::pair{512, 384}, std::pair{700, 200}}) {
        const Rgb p = pixelAt(img, px, py);
        EXPECT_FALSE(near(p, highlight));
        EXPECT_FALSE(near(p, drawing));
    }
    ANN_fence_ResetState();
}

}  // namespace
