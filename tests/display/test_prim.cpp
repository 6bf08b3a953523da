// Primitives: clipping, line weights, caps and arc counts, dash styles and
// line-end decorations, asserted on what reaches the open segment.
#include "tests/display/fixture.h"

#include "display/prim.h"

namespace {

class PrimTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        GW_seg_Open(kSeg);
    }
    void TearDown() override {
        GW_seg_Close();
        DisplayTest::TearDown();
    }
    static PrimitiveRecord record(std::vector<DspPoint> pts) {
        PrimitiveRecord r;
        r.type = 2;
        r.points = std::move(pts);
        r.clip[0] = -9000;
        r.clip[1] = 9000;
        r.clip[2] = -9000;
        r.clip[3] = 9000;
        return r;
    }
    static std::vector<HeadlessLayer::Primitive> drawn() { return Headless().FindSegment(kSeg)->primitives; }
    static int count(HeadlessLayer::PrimitiveKind k) {
        int n = 0;
        for (const auto& p : drawn()) n += p.kind == k ? 1 : 0;
        return n;
    }
    static constexpr std::int32_t kSeg = 0x0e000001;
};

TEST_F(PrimTest, ClippingToTheWorld) {
    const float rect[4] = {-9000, 9000, -9000, 9000};
    struct Case {
        DspPoint a, b;
        int kept;
        float ax, bx;
    };
    const Case cases[] = {
        {{-10000, 0, 0}, {0, 0, 0}, 1, -9000, 0},     // starts at x min
        {{-9500, -10, 0}, {-9500, 10, 0}, 0, 0, 0},   // vertical, left of x min
        {{0, 0, 0}, {10000, 0, 0}, 1, 0, 9000},
        {{-9000, 0, 0}, {9000, 0, 0}, 1, -9000, 9000},  // on the bounds
    };
    for (const auto& c : cases) {
        DspPoint s[2] = {c.a, c.b};
        EXPECT_EQ(DSP_prim_ClipSegment(s, rect), c.kept);
        if (c.kept) {
            EXPECT_FLOAT_EQ(s[0].x, c.ax);
            EXPECT_FLOAT_EQ(s[1].x, c.bx);
        }
    }
    // A polyline on the extents' bounds goes whole, unclipped.
    DSP_prim_ClipPolyline(record({}), {{-9000, -9000, 0}, {9000, -9000, 0}, {9000, 9000, 0}});
    ASSERT_EQ(drawn().size(), 1u);
    EXPECT_EQ(drawn()[0].points.size(), 3u);
    const DspPoint edge{-9000, 0, 0};
    EXPECT_EQ(DSP_cb_ClipRejects(rect, 1, &edge), 0);
    const DspPoint outside[2] = {{9500, 0, 0}, {9600, 10, 0}};
    EXPECT_EQ(DSP_cb_ClipRejects(rect, 2, outside), 1);
}

TEST_F(PrimTest, AWeightedPolylineOfThreePoints) {
    DISPLAYSWITCHES.lineWeights = 1;
    PrimitiveRecord r = record({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    r.weightClass = 5;
    r.width = 1;
    r.widthMode = 1;  // square caps at both ends
    DSP_draw_DashedPolyline(r);
    // Two quadrilaterals (the second with the corner's wedge), the round
    // join at the middle point, and the square cap at both ends.
    int quads = 0, squares = 0, rounds = 0;
    for (const auto& p : drawn()) {
        ASSERT_EQ(p.kind, HeadlessLayer::PrimitiveKind::polygon);
        if (p.points.size() == 4) ++squares;
        else if (p.points.size() == 5) ++quads;
        else ++rounds;
    }
    EXPECT_EQ(squares, 1 + 2);  // the first segment's body, then the two square caps
    EXPECT_EQ(quads, 1);        // the joined second segment with its wedge point
    EXPECT_EQ(rounds, 1);       // the round join where the segments meet
    EXPECT_EQ(count(HeadlessLayer::PrimitiveKind::polyline), 0);
}

// On the screen a width narrower than a pixel is drawn as a plain line: its
// outline polygons would cover no pixel and the element would vanish.
TEST_F(PrimTest, AWeightNarrowerThanAPixelIsAPlainLine) {
    DISPLAYSWITCHES.lineWeights = 1;
    PrimitiveRecord r = record({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}});
    r.weightClass = 5;
    r.width = static_cast<float>(DSP_win_WorldPerPixel() / 4);
    r.widthMode = 1;
    DSP_draw_DashedPolyline(r);
    EXPECT_EQ(count(HeadlessLayer::PrimitiveKind::polygon), 0);
    EXPECT_EQ(count(HeadlessLayer::PrimitiveKind::polyline), 1);
}

TEST_F(PrimTest, SegmentCountsAreBounded) {
    EXPECT_EQ(DSP_prim_CapSegments(0.5, 1), 4);     // radius below g
    EXPECT_EQ(DSP_prim_CapSegments(1e6, 1e-6), 48);
    EXPECT_EQ(DSP_prim_CapSegments(1, 0), 4);        // no tolerance yet
    EXPECT_EQ(DSP_prim_ArcSegments(1, 0.1, 0.003, 1), 6);
    EXPECT_EQ(DSP_prim_ArcSegments(1e9, 6.28, 1e-9, 1), 4096);
    EXPECT_EQ(DSP_prim_ArcSegments(5, 6.28, 0, 1), 6);  // tolerance 0 adds no term
    const int mid = DSP_prim_ArcSegments(10, 2 * M_PI, 0.003, 1);
    EXPECT_GT(mid, 6);
    EXPECT_LT(mid, 4096);
}

TEST_F(PrimTest, DashStylesByFont) {
    struct Case {
        int font;
        int style;
        int kind;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{7, 0, 1}, Case{150, 0, 1}, Case{3, 1, 1}, Case{5, 2, 1},
                          Case{105, 10, 2}, Case{205, 10, 2}, Case{8, 5, 1}}) {
        std::int16_t style = -1, kind = -1;
        DSP_draw_LineStyleOf(c.font, style, kind);
        EXPECT_EQ(style, c.style) << c.font;
        EXPECT_EQ(kind, c.kind) << c.font;
    }
    // A dashed line of font 3 is drawn as separate dashes.
    PrimitiveRecord r = record({{0, 0, 0}, {3, 0, 0}});
    r.font = 3;
    DSP_draw_DashedPolyline(r);
    EXPECT_EQ(count(HeadlessLayer::PrimitiveKind::polyline), 10);  // 3 / 0.3 repeats of dash and gap
    // A dashed circle shows at least three repeats.
    GW_seg_Delete(kSeg);
    GW_seg_Open(kSeg);
    PrimitiveRecord a = record({});
    a.type = 3;
    a.font = 6;
    a.payload = {0, 0, 0.01f, 0, static_cast<float>(2 * M_PI)};
    DSP_prim_Callback(a);
    EXPECT_GE(count(HeadlessLayer::PrimitiveKind::polyline), 3 * 3);
    // A 25th pattern is refused.
    const PatternElement e[2] = {{1, 1}, {1, 0}};
    for (int s = 30; DASHTABLE.entries.size() < kMaxPatterns; ++s) ASSERT_EQ(DSP_draw_DefinePattern(s, 2, e), 0);
    EXPECT_EQ(DSP_draw_DefinePattern(99, 2, e), -1);
    EXPECT_EQ(DASHTABLE.entries.size(), static_cast<std::size_t>(kMaxPatterns));
}

TEST_F(PrimTest, LineEnds) {
    struct Case {
        int start, end, font;
        int polylines, polygons;
        float lastX;  // where the drawn line ends
    };
    const Case cases[] = {
        {4, 4, 0, 1, 0, 10},      // nothing; the line is drawn as it is
        {0, 5, 0, 1, 0, 9.9f},    // pulled back by the gap 0.1
        {0, 2, 0, 3, 0, 10},      // reversed open arrowhead, its tail, the line
        {0, 7, 9, 0, 1, 0},       // font 9: only the filled arrowhead
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        GW_seg_Delete(kSeg);
        GW_seg_Open(kSeg);
        PrimitiveRecord r = record({{0, 0, 0}, {10, 0, 0}});
        r.startEnd = static_cast<std::int16_t>(c.start);
        r.endEnd = static_cast<std::int16_t>(c.end);
        r.font = static_cast<std::int16_t>(c.font);
        DSP_prim_Callback(r);
        EXPECT_EQ(count(HeadlessLayer::PrimitiveKind::polyline), c.polylines);
        EXPECT_EQ(count(HeadlessLayer::PrimitiveKind::polygon), c.polygons);
        if (c.font != 9) {
            const auto d = drawn();
            EXPECT_NEAR(d.back().points.back().x, c.lastX, 1e-5);
        }
    }
    // Kind 2: the arrowhead points away from the line, its tail reaches T = 0.2 beyond the end.
    GW_seg_Delete(kSeg);
    GW_seg_Open(kSeg);
    PrimitiveRecord r = record({{0, 0, 0}, {10, 0, 0}});
    r.endEnd = 2;
    DSP_prim_Callback(r);
    const auto p = drawn();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NEAR(p[0].points[1].x, 10.2, 1e-5);  // the tail
    EXPECT_GT(p[1].points[0].x, 10);            // the arrowhead's base lies beyond the end
    EXPECT_FLOAT_EQ(p[1].points[1].x, 10);      // its tip at the end
    // Kind 5 on an end segment shorter than the gap leaves the end.
    GW_seg_Delete(kSeg);
    GW_seg_Open(kSeg);
    PrimitiveRecord s = record({{0, 0, 0}, {0.05f, 0, 0}});
    s.endEnd = 5;
    DSP_prim_Callback(s);
    const auto d = drawn();
    EXPECT_FLOAT_EQ(d.back().points.back().x, 0.05f);
}

}  // namespace
