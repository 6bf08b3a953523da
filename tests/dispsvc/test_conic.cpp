// Conic curve sub-types: which segments a header draws and from where to
// where, closed chains wrapped round, small closed chains as quadrilaterals,
// offset curves, point lists, headers that cannot be drawn, and the runs a
// curve leaves behind.
//
// Chains are of straight segments (end tangents equal to the chord), so a
// drawn path is told by its corners. The fixture maps model (x, y) to device
// (4 (x - 50) + 200, 4 (37.5 - y) + 150).
#include <array>
#include <cmath>
#include <cstring>

#include "dispsvc/conic.h"
#include "dispsvc/pstyle.h"
#include "tests/dispsvc/fixture.h"

using ConicTest = DispsvcTest;

namespace {

using Path = std::vector<std::vector<double>>;

// A chain through the points: its list of 10-real records, the end point and
// a spare real, and the element length that list comes with.
struct Chain {
    std::vector<double> list;
    int length;
    explicit Chain(const std::vector<std::pair<double, double>>& p) {
        for (std::size_t k = 0; k + 1 < p.size(); ++k) {
            const double dx = p[k + 1].first - p[k].first, dy = p[k + 1].second - p[k].second;
            list.insert(list.end(), {p[k].first, p[k].second, dx, dy, 0, 0, 0, 0, dx, dy});
        }
        list.insert(list.end(), {p.back().first, p.back().second, 0});
        length = 8 + 2 * static_cast<int>(list.size());
    }
};

// The square A (40, 27.5), B (60, 27.5), C (60, 47.5), D (40, 47.5) closed:
// device A (160, 190), B (240, 190), C (240, 110), D (160, 110).
Chain square() { return Chain({{40, 27.5}, {60, 27.5}, {60, 47.5}, {40, 47.5}, {40, 27.5}}); }
// The open chain A, B, C, D.
Chain open3() { return Chain({{40, 27.5}, {60, 27.5}, {60, 47.5}, {40, 47.5}}); }

// The corners of the written polylines: repeated points and points on the
// straight run between their neighbours dropped.
Path corners() {
    Path all;
    for (const OfiCall& c : OFI_rec_Calls())
        if (c.name == "DrawLine")
            for (std::size_t i = 0; i + 1 < c.points.size(); i += 2) {
                const std::vector<double> p = {std::round(c.points[i] * 1e6) / 1e6, std::round(c.points[i + 1] * 1e6) / 1e6};
                if (all.empty() || all.back() != p) all.push_back(p);
            }
    Path out;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i > 0 && i + 1 < all.size()) {
            const auto &a = all[i - 1], &b = all[i], &c = all[i + 1];
            const double cross = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
            if (std::fabs(cross) < 1e-6) continue;
        }
        out.push_back(all[i]);
    }
    return out;
}

int drawConic(int subtype, const double head[5], const Chain& c, int baseKind = 0) {
    OFI_rec_Clear();
    return SSR_ssr_DrawConicBySubtype(subtype, baseKind, head, c.list.data(), c.length);
}

}  // namespace

TEST_F(ConicTest, HeadersOfClosedChainsWrapRound) {
    plotMode();
    const Chain c = square();
    struct Case { double head[5]; Path path; };
    const Case cases[] = {
        // Segments 3 (from 0.5) and 4, then 1 and 2 (to 0.5).
        {{3, 0.5, 2, 0.5, 0}, {{200, 110}, {160, 110}, {160, 190}, {240, 190}, {240, 150}}},
        // 2 from 0.7 round the whole chain to 2 at 0.3.
        {{2, 0.7, 2, 0.3, 0}, {{240, 134}, {240, 110}, {160, 110}, {160, 190}, {240, 190}, {240, 166}}},
        // Numbers of 0 or less are the last segment, above 4 the first.
        {{0, 0.5, 5, 0.5, 0}, {{160, 150}, {160, 190}, {200, 190}}},
        // An end parameter of 1 at the start moves to the next segment.
        {{4, 1, 1, 1, 0}, {{160, 190}, {240, 190}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.head[0] << " " << k.head[1] << " " << k.head[2] << " " << k.head[3]);
        EXPECT_EQ(drawConic(1, k.head, c), 1);
        EXPECT_EQ(corners(), k.path);
    }
}

TEST_F(ConicTest, HeadersOfOpenChains) {
    plotMode();
    const Chain c = open3();   // 3 segments
    const double nan = std::nan("");
    struct Case { const char* what; double head[5]; Path path; };
    const Case cases[] = {
        {"halfway to halfway", {1, 0.5, 2, 0.5, 0}, {{200, 190}, {240, 190}, {240, 150}}},
        {"the last at 1 moves to the first", {3, 1, 3, 1, 0}, {{160, 190}, {240, 190}, {240, 110}, {160, 110}}},
        {"an end of 0 moves to the one before", {1, 0, 3, 0, 0}, {{160, 190}, {240, 190}, {240, 110}}},
        {"backwards", {3, 0, 2, 1, 0}, {}},
        {"no segment 0", {0, 0, 2, 1, 0}, {}},
        {"past the count", {1, 0, 4, 1, 0}, {}},
        {"not whole", {1.5, 0, 2, 1, 0}, {}},
        {"not a number", {nan, 0, 2, 1, 0}, {}},
        {"a parameter past 1", {1, 0, 2, 1.5, 0}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(drawConic(0, k.head, c), k.path.empty() ? 0 : 1);
        EXPECT_EQ(corners(), k.path);
    }
}

TEST_F(ConicTest, ASmallClosedChainIsAQuadrilateralOnScreenOnly) {
    // Start points half a model unit apart: within 2 mm of the display.
    const Chain small({{50, 37.5}, {50.5, 37.5}, {50.5, 38}, {50, 38}, {50, 37.5}});
    const double whole[5] = {1, 0, 4, 1, 0};
    EXPECT_EQ(SSR_ssr_DrawConicBySubtype(1, 0, whole, small.list.data(), small.length), 1);
    EXPECT_EQ(segments(), (std::vector<std::vector<int>>{{200, 150, 202, 150}, {202, 150, 202, 148},
                                                         {202, 148, 200, 148}, {200, 148, 200, 150}}));
    // The same start and end on one segment draws nothing on screen.
    const double none[5] = {2, 0.5, 2, 0.5, 0};
    UI_dsp_ClearLog();
    EXPECT_EQ(SSR_ssr_DrawConicBySubtype(1, 0, none, small.list.data(), small.length), 0);
    EXPECT_TRUE(segments().empty());
    // In plot output it is tessellated: one run round the chain.
    plotMode();
    EXPECT_EQ(drawConic(1, whole, small), 1);
    EXPECT_EQ(ofiCalls("DrawLine").size(), 1u);
    EXPECT_EQ(corners().size(), 5u);
    // A chain of fewer than four segments is not a closed chain.
    const Chain short3 = open3();
    EXPECT_EQ(drawConic(1, whole, short3), 0);
}

TEST_F(ConicTest, APointListDrawsBetweenItsInterpolatedEnds) {
    plotMode();
    // Points 0..3: (40, 37.5), (50, 37.5), (50, 47.5), (60, 47.5); the list
    // holds (length - 8) / 4 points.
    const std::vector<double> pts = {40, 37.5, 50, 37.5, 50, 47.5, 60, 47.5};
    const int length = 8 + 4 * 4;
    struct Case { const char* what; double head[5]; Path path; };
    const Case cases[] = {
        {"a start parameter past 1 is 1", {1, 1.5, 3, 0.5, 0}, {{200, 150}, {200, 110}, {220, 110}}},
        {"from the middle of the first", {1, 0.5, 2, 1, 0}, {{180, 150}, {200, 150}, {200, 110}}},
        {"to the last point", {2, 0, 3, 1, 0}, {{200, 150}, {200, 110}, {240, 110}}},
        {"one segment past the points", {2, 0, 4, 1, 0}, {}},
        {"no segment 0", {0, 0, 2, 1, 0}, {}},
        {"a negative parameter", {1, -0.1, 2, 1, 0}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        OFI_rec_Clear();
        EXPECT_EQ(SSR_ssr_DrawConicBySubtype(3, 0, k.head, pts.data(), length), k.path.empty() ? 0 : 1);
        EXPECT_EQ(corners(), k.path);
    }
}

TEST_F(ConicTest, ASingleSegmentNeedsAWindowInsideIt) {
    plotMode();
    const Chain one({{40, 37.5}, {60, 37.5}});
    struct Case { double u0, u1; int r; };
    const Case cases[] = {{0, 1, 1}, {0.2, 0.8, 1}, {1, 1, 0}, {0, 0, 0}, {-0.1, 1, 0}, {0, 1.1, 0}};
    for (const Case& c : cases) {
        const double head[5] = {1, c.u0, 1, c.u1, 0};
        EXPECT_EQ(drawConic(4, head, one), c.r) << c.u0 << " " << c.u1;
    }
    // Too short a list for its segment: nothing.
    EXPECT_EQ(SSR_ssr_DrawConicBySubtype(4, 0, std::array<double, 5>{1, 0, 1, 1, 0}.data(), one.list.data(), 30), 0);
}

TEST_F(ConicTest, APickHitNamesTheSegment) {
    SSR_ssr_SetDrawParm(0, omode::pick, 0);
    // The aperture round the middle of segment 3 (C to D, device y 110).
    const double ap[4] = {195, 105, 205, 115};
    std::copy(ap, ap + 4, DISPCTX.vs.clip);
    const Chain c = square();
    const double whole[5] = {1, 0, 4, 1, 0};
    EXPECT_EQ(SSR_ssr_DrawConicBySubtype(1, 0, whole, c.list.data(), c.length), 1);
    EXPECT_EQ(DISPCTX.pick.detail, 3);
    const Chain one({{40, 37.5}, {60, 37.5}});
    const double ap2[4] = {195, 145, 205, 155};
    std::copy(ap2, ap2 + 4, DISPCTX.vs.clip);
    DISPCTX.pick.detail = 0;
    EXPECT_EQ(SSR_ssr_DrawConicBySubtype(4, 0, whole, one.list.data(), one.length), 1);
    EXPECT_EQ(DISPCTX.pick.detail, 1);
}

TEST_F(ConicTest, OffsetCurvesAndTheirBases) {
    plotMode();
    // An offset of 1 from the straight chain along y = 37.5: device y 146 or 154.
    const Chain base = open3();
    const double head[5] = {1, 0, 1, 1, 1.0};
    EXPECT_EQ(drawConic(2, head, base), 1);
    for (const auto& p : corners()) EXPECT_NEAR(p[1], 186, 1e-9);   // 4 device units above y 190
    // e = 1: the joint test looks at no segment 0.
    const double first[5] = {1, 0.5, 1, 1, 1.0};
    EXPECT_EQ(drawConic(2, first, base), 1);
    // A closed base of fewer than four segments is not drawn on screen.
    SSR_ssr_SetDrawParm(0, omode::screen, 0);
    const double whole[5] = {1, 0, 4, 1, 1.0};
    EXPECT_EQ(SSR_ssr_DrawConicBySubtype(2, 1, whole, base.list.data(), base.length), 0);
    // A closed base collapsed to a point is walked: nothing to draw, no
    // division by its size.
    const Chain point({{50, 37.5}, {50, 37.5}, {50, 37.5}, {50, 37.5}, {50, 37.5}});
    UI_dsp_ClearLog();
    EXPECT_EQ(SSR_ssr_DrawConicBySubtype(2, 1, whole, point.list.data(), point.length), 0);
    EXPECT_TRUE(segments().empty());
}

TEST_F(ConicTest, AMirroredPartStyledOffsetCurveStaysOnOneSide) {
    plotMode();
    KV_u02_Blocks().UNITS.tolerance = 1e-6;
    DISPCTX.vs.mirrored = 1;   // model y runs downwards: y -37.5 is device 150
    const Chain base({{40, -37.5}, {50, -37.5}, {60, -37.5}});
    const double head[5] = {1, 0, 2, 1, 1.0};
    // One break from segment 1 at 0.5 to segment 2 at 0.5: three pieces.
    std::vector<std::int32_t> breaks(10, 0);
    const double b[4] = {1, 0.5, 2, 0.5};
    std::memcpy(breaks.data() + 2, b, sizeof b);
    const std::int32_t rec[6] = {2, 0, 0, 19, 1, 20};
    EXPECT_EQ(SSR_ssr_DrawPartStyledConic(rec, 0, 1, breaks.data(), head, base.list.data(), base.length), 1);
    const auto lines = ofiCalls("DrawLine");
    ASSERT_EQ(lines.size(), 3u);
    for (const OfiCall& c : lines)
        for (std::size_t i = 1; i < c.points.size(); i += 2) EXPECT_NEAR(c.points[i], 154, 1e-9);
}

TEST_F(ConicTest, ACurveEndsItsRunBeforeTheNextElement) {
    plotMode();
    // The second segment is a point: it draws nothing, and the first
    // segment's points still go out, in a record of their own.
    const Chain c({{40, 37.5}, {60, 37.5}, {60, 37.5}});
    const double head[5] = {1, 0, 2, 1, 0};
    EXPECT_EQ(SSR_ssr_DrawConicBySubtype(0, 0, head, c.list.data(), c.length), 1);
    EXPECT_EQ(corners(), (Path{{160, 150}, {240, 150}}));
    const Chain d({{50, 40}, {50, 45}});
    OFI_rec_Clear();
    EXPECT_EQ(SSR_ssr_DrawConicBySubtype(0, 0, head, d.list.data(), d.length), 0);   // e = 2 > its 1 segment
    const double one[5] = {1, 0, 1, 1, 0};
    EXPECT_EQ(SSR_ssr_DrawConicBySubtype(0, 0, one, d.list.data(), d.length), 1);
    EXPECT_EQ(corners(), (Path{{200, 140}, {200, 120}}));
}

TEST_F(ConicTest, TheDispatcherReadsOffsetCurvesFromTheirBase) {
    plotMode();
    KV_u01_AddModel(1);
    const Chain base = open3();
    std::vector<std::int32_t> words;
    for (const double v : {1.0, 0.0, 3.0, 1.0}) KV_u01_PutReal(words, v);
    for (const double v : base.list) KV_u01_PutReal(words, v);
    std::int32_t head[20] = {15, 0, 1};
    head[8] = 1;
    const int baseNumber = KV_u01_AddElement(1, head, words.data(), static_cast<int>(words.size()));
    std::vector<std::int32_t> offset;
    for (const double v : {1.0, 0.0, 1.0, 1.0, 1.0}) KV_u01_PutReal(offset, v);
    offset.push_back(baseNumber);
    head[1] = 2;
    const int curve = KV_u01_AddElement(1, head, offset.data(), static_cast<int>(offset.size()));
    OFI_rec_Clear();
    EXPECT_EQ(draw(curve), 1);
    EXPECT_EQ(corners(), (Path{{160, 186}, {240, 186}}));
    // A base that is not there: nothing.
    offset.back() = 999;
    const int lost = KV_u01_AddElement(1, head, offset.data(), static_cast<int>(offset.size()));
    EXPECT_EQ(draw(lost), 0);
    // The base curve itself, through the dispatcher.
    OFI_rec_Clear();
    EXPECT_EQ(draw(baseNumber), 1);
    EXPECT_EQ(corners(), (Path{{160, 190}, {240, 190}, {240, 110}, {160, 110}}));
}
