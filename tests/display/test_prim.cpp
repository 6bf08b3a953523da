// Primitives: clipping, line weights, caps and arc counts, dash styles and
// line-end decorations, asserted on what reaches the open segment.
#include "tests/display/fixture.h"

#include "display/note.h"
#include "display/prim.h"
#include "display/services.h"
#include "store/elem_sec.h"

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
    for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 1}, Case{2, 0, 1}, Case{7, 0, 1}, Case{150, 0, 1},
                          Case{3, 1, 1}, Case{4, 1, 1}, Case{5, 2, 1}, Case{6, 3, 1}, Case{8, 5, 1}, Case{9, 0, 1},
                          Case{100, 0, 1}, Case{101, 6, 2}, Case{105, 10, 2}, Case{118, 23, 2}, Case{119, 0, 1},
                          Case{200, 0, 1}, Case{201, 6, 2}, Case{205, 10, 2}, Case{218, 23, 2}, Case{219, 0, 1}}) {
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

// Every end kind at the last point of the line (0, 0) - (10, 0): what is
// drawn before the line and where the line then ends. The arrow size A is
// 0.125 drawing units, the gap G 0.1, the tail T 0.2; D = (-1, 0) points
// from the end into the line. An arrowhead of length L and half opening a
// has its base at B = P + L D and its corners at B -+ L tan(a) (-D.y, D.x).
TEST_F(PrimTest, EachEndKindDrawsItsDecorationInPlace) {
    using Kind = HeadlessLayer::PrimitiveKind;
    struct Shape {
        Kind kind;
        std::vector<float> xy;
    };
    const double A = 0.125, T = 0.2;
    auto tanOf = [](double degrees) { return std::tan(degrees * M_PI / 180); };
    // Into the line (D = (-1, 0)): corners (10 - L, -w) and (10 - L, w).
    auto into = [&](double L, double a, Kind k) {
        const float w = static_cast<float>(L * tanOf(a)), bx = static_cast<float>(10 - L);
        return Shape{k, {bx, -w, 10, 0, bx, w}};
    };
    // Reversed (D = (1, 0)): the tail to (10 + T, 0), corners beyond the end.
    auto away = [&](double L, double a, Kind k) {
        const float w = static_cast<float>(L * tanOf(a)), bx = static_cast<float>(10 + L);
        return std::vector<Shape>{{Kind::polyline, {10, 0, static_cast<float>(10 + T), 0}},
                                  {k, {bx, w, 10, 0, bx, -w}}};
    };
    const float k = static_cast<float>(0.5 * A);  // the tick: (D.x - D.y) k, (D.y + D.x) k
    const Shape tick = {Kind::polyline, {10 - k, -k, 10 + k, k}};
    const std::vector<Shape> cross = {{Kind::polyline, {10.1f, 0, 9.9f, 0}}, {Kind::polyline, {10, -0.1f, 10, 0.1f}}};
    const Shape dot = {Kind::marker, {10, 0}};
    struct Case {
        int kind;
        std::vector<Shape> before;
        float lineEnd;  // x where the line drawn after them ends
    };
    auto join = [](std::vector<Shape> a, const std::vector<Shape>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {1, {into(A, 15, Kind::polyline)}, 10},
        {2, away(A, 15, Kind::polyline), 10},
        {3, {dot}, 10},
        {5, {}, 9.9f},
        {6, {}, 10.1f},
        {7, {into(A, 12, Kind::polygon)}, 10},
        {9, {into(A, 45, Kind::polyline)}, 10},
        {10, away(A, 45, Kind::polyline), 10},
        {11, {into(A, 60, Kind::polyline)}, 10},
        {12, away(A, 60, Kind::polyline), 10},
        {13, join(cross, {tick}), 10},
        {14, join(cross, {dot}), 10},
        {15, {tick}, 10},
        {17, {into(0.8 * A, 20, Kind::polygon)}, 10},
        {18, away(0.8 * A, 20, Kind::polygon), 10},
        {31, {into(A, 10, Kind::polyline)}, 10},
        {32, away(A, 10, Kind::polyline), 10},
        {80, {into(A, 15, Kind::polyline)}, 10},
        {81, away(A, 15, Kind::polyline), 10},
        {8, {}, 10},
        {16, {}, 10},
        {20, {}, 10},
        {79, {}, 10},
        {82, {}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GW_seg_Delete(kSeg);
        GW_seg_Open(kSeg);
        PrimitiveRecord r = record({{0, 0, 0}, {10, 0, 0}});
        r.endEnd = static_cast<std::int16_t>(c.kind);
        DSP_prim_Callback(r);
        const auto d = drawn();
        ASSERT_EQ(d.size(), c.before.size() + 1);
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(d[i].kind, c.before[i].kind);
            ASSERT_EQ(d[i].points.size() * 2, c.before[i].xy.size());
            for (std::size_t j = 0; j < d[i].points.size(); ++j) {
                EXPECT_NEAR(d[i].points[j].x, c.before[i].xy[2 * j], 1e-5) << j;
                EXPECT_NEAR(d[i].points[j].y, c.before[i].xy[2 * j + 1], 1e-5) << j;
            }
        }
        const auto& line = d.back();
        ASSERT_EQ(line.kind, Kind::polyline);
        ASSERT_EQ(line.points.size(), 2u);
        EXPECT_NEAR(line.points[0].x, 0, 1e-6);
        EXPECT_NEAR(line.points[1].x, c.lineEnd, 1e-5);
        EXPECT_NEAR(line.points[1].y, 0, 1e-6);
    }
}

TEST_F(PrimTest, TheFirstPointsDecorationLooksIntoTheLine) {
    using Kind = HeadlessLayer::PrimitiveKind;
    // At the first point D = (1, 0): an open arrowhead with its base at
    // (0.125, 0); a first segment shorter than 1e-4 takes its direction from
    // the third point, here straight up; a composite curve of subtype 7 gets
    // the filled arrowhead for kind 1.
    struct Case {
        const char* what;
        std::vector<DspPoint> points;
        std::int16_t type, subtype;
        Kind kind;
        std::vector<float> xy;
    };
    const float w15 = static_cast<float>(0.125 * std::tan(15 * M_PI / 180));
    const float w12 = static_cast<float>(0.125 * std::tan(12 * M_PI / 180));
    const Case cases[] = {
        {"along x", {{0, 0, 0}, {10, 0, 0}}, 2, 0, Kind::polyline, {0.125f, w15, 0, 0, 0.125f, -w15}},
        {"a short first segment", {{0, 0, 0}, {0.00001f, 0, 0}, {0, 5, 0}}, 2, 0, Kind::polyline,
         {-w15, 0.125f, 0, 0, w15, 0.125f}},
        {"composite of subtype 7", {{0, 0, 0}, {10, 0, 0}}, 2002, 7, Kind::polygon, {0.125f, w12, 0, 0, 0.125f, -w12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GW_seg_Delete(kSeg);
        GW_seg_Open(kSeg);
        PrimitiveRecord r = record(c.points);
        r.type = c.type;
        r.subtype = c.subtype;
        r.startEnd = 1;
        DSP_prim_Callback(r);
        const auto d = drawn();
        ASSERT_EQ(d.size(), 2u);
        EXPECT_EQ(d[0].kind, c.kind);
        ASSERT_EQ(d[0].points.size(), 3u);
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(d[0].points[j].x, c.xy[2 * j], 1e-5) << j;
            EXPECT_NEAR(d[0].points[j].y, c.xy[2 * j + 1], 1e-5) << j;
        }
    }
}

TEST_F(PrimTest, AnEndDotOnThePlotIsAFullCircleOfTheDotRadius) {
    static std::vector<float> arcs;
    arcs.clear();
    const DisplayServices saved = DSP_services();
    DSP_services().plotArc = [](std::int32_t, const float* arc, int) -> int {
        arcs.assign(arc, arc + 5);
        return 0;
    };
    DSP_services().plotPolyline = [](std::int32_t, int, const float*) -> int { return 0; };
    DEFAULTS.dim_dot_radius = 0.05f;
    DisplayTarget = 1;
    NOTEOUT.picture = NotePicture{};
    PrimitiveRecord r = record({{0, 0, 0}, {10, 0, 0}});
    r.endEnd = 3;
    DSP_prim_Callback(r);
    DisplayTarget = 0;
    DSP_services() = saved;
    ASSERT_EQ(arcs.size(), 5u);
    EXPECT_FLOAT_EQ(arcs[0], 10);
    EXPECT_FLOAT_EQ(arcs[1], 0);
    EXPECT_FLOAT_EQ(arcs[2], 0.05f);
    EXPECT_FLOAT_EQ(arcs[3], 0);
    EXPECT_FLOAT_EQ(arcs[4], static_cast<float>(2 * M_PI));
}
// The dashes drawn, as {x0, y0, x1, y1, ...} of each polyline.
std::vector<std::vector<float>> pieces(const std::vector<HeadlessLayer::Primitive>& d) {
    std::vector<std::vector<float>> v;
    for (const auto& p : d) {
        std::vector<float> xy;
        for (const GwPoint& q : p.points) xy.insert(xy.end(), {q.x, q.y});
        v.push_back(xy);
    }
    return v;
}
void expectPieces(const std::vector<std::vector<float>>& got, const std::vector<std::vector<float>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        ASSERT_EQ(got[i].size(), want[i].size()) << i;
        for (std::size_t k = 0; k < got[i].size(); ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-5) << i << " " << k;
    }
}

TEST_F(PrimTest, AFittedPatternRepeatsAWholeNumberOfTimesAlongTheLine) {
    // Font 3, style 1 {0.15 dash, 0.15 gap}: on a line of 3.1 it repeats
    // round(3.1 / 0.3) = 10 times, stretched to 0.31 a repeat.
    PrimitiveRecord r = record({{0, 0, 0}, {3.1f, 0, 0}});
    r.font = 3;
    DSP_draw_DashedPolyline(r);
    std::vector<std::vector<float>> want;
    for (int i = 0; i < 10; ++i) want.push_back({0.31f * i, 0, 0.31f * i + 0.155f, 0});
    expectPieces(pieces(drawn()), want);
    // A dash that reaches a corner goes on round it: style 1 made {0.25
    // dash, 0.25 gap}, once along (0, 0) - (0.125, 0) - (0.125, 0.375).
    GW_seg_Delete(kSeg);
    GW_seg_Open(kSeg);
    const PatternElement quarter[2] = {{0.25f, 1}, {0.25f, 0}};
    ASSERT_EQ(DSP_draw_DefinePattern(1, 2, quarter), 0);
    PrimitiveRecord corner = record({{0, 0, 0}, {0.125f, 0, 0}, {0.125f, 0.375f, 0}});
    corner.font = 4;
    DSP_draw_DashedPolyline(corner);
    expectPieces(pieces(drawn()), {{0, 0, 0.125f, 0, 0.125f, 0.125f}});
    // Shorter than 1e-4 on the screen: drawn solid.
    GW_seg_Delete(kSeg);
    GW_seg_Open(kSeg);
    PrimitiveRecord tiny = record({{0, 0, 0}, {0.00005f, 0, 0}});
    tiny.font = 3;
    DSP_draw_DashedPolyline(tiny);
    expectPieces(pieces(drawn()), {{0, 0, 0.00005f, 0}});
}

TEST_F(PrimTest, AKeptPatternIsAnchoredToTheLineAndItsExplicitValue) {
    // Style 10 (font 105) made {0.5 dash, 0.25 gap}. The line from (0.1, 0)
    // to (2, 0) has n = (0, 1): the anchor is t0 = 0.1, so the pattern runs
    // as if it started at x = 0.
    const PatternElement e[2] = {{0.5f, 1}, {0.25f, 0}};
    ASSERT_EQ(DSP_draw_DefinePattern(10, 2, e), 0);
    MS_model_Select(mainRow);
    const ElementHandle line = storeReals(2, 0, lineXY(0.1f, 0, 2, 0));
    auto dash = [&](float origin) {
        GW_seg_Delete(kSeg);
        GW_seg_Open(kSeg);
        ASSERT_EQ(MS_elem_SetSecondaryValue(line, origin != 0 ? 201 : 0, origin), 0);
        PrimitiveRecord r = record({{0.1f, 0, 0}, {2, 0, 0}});
        r.font = 105;
        r.element = line;
        r.payload = lineXY(0.1f, 0, 2, 0);
        DSP_draw_DashedPolyline(r);
    };
    dash(0);
    expectPieces(pieces(drawn()), {{0.1f, 0, 0.5f, 0}, {0.75f, 0, 1.25f, 0}, {1.5f, 0, 2, 0}});
    // An explicit value of 0.3 moves the pattern's start to x = 0.3.
    dash(0.3f);
    expectPieces(pieces(drawn()), {{0.3f, 0, 0.8f, 0}, {1.05f, 0, 1.55f, 0}, {1.8f, 0, 2, 0}});
    // The dash unit scales a kept pattern: twice as long.
    DISPLAYSWITCHES.dashUnit = 2;
    dash(0);
    expectPieces(pieces(drawn()), {{0.1f, 0, 1, 0}, {1.5f, 0, 2, 0}});
    DISPLAYSWITCHES.dashUnit = 1;
}

TEST_F(PrimTest, ABreakMarkIsAZigZagTurnedFromTheLine) {
    // Style 5 (font 8) made {1 dash, 0.5 break mark}: on a line of 3 it
    // repeats twice, unstretched; the break from Q0 to Q1 is drawn Q0,
    // Q0 + k v, Q1 - k v, Q1 with k = 0.5 and v the direction turned 60
    // degrees.
    const PatternElement e[2] = {{1, 1}, {0.5f, 2}};
    ASSERT_EQ(DSP_draw_DefinePattern(5, 2, e), 0);
    PrimitiveRecord r = record({{0, 0, 0}, {3, 0, 0}});
    r.font = 8;
    DSP_draw_DashedPolyline(r);
    const float kx = 0.5f * 0.5f, ky = static_cast<float>(0.5 * std::sin(M_PI / 3));
    expectPieces(pieces(drawn()), {{0, 0, 1, 0},
                                   {1, 0, 1 + kx, ky, 1.5f - kx, -ky, 1.5f, 0},
                                   {1.5f, 0, 2.5f, 0},
                                   {2.5f, 0, 2.5f + kx, ky, 3 - kx, -ky, 3, 0}});
}
}  // namespace
