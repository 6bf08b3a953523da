// Circles, arcs and point lists: the radius of 0, terminators on arcs and
// their allowances, line types 25 and 28, the plotted split of nearly full
// arcs, and type-21 point lists of every length with their hit detail.
//
// The fixture maps model (x, y) to device (4 (x - 50) + 200, 4 (37.5 - y) + 150).
#include <cmath>
#include <cstring>
#include <numbers>

#include "dispsvc/circle.h"
#include "tests/dispsvc/fixture.h"

using CircleTest = DispsvcTest;

namespace {

constexpr double kPi = std::numbers::pi;

// The angles of a plotted circle record's three points round device (200, 150).
std::vector<double> angles(const OfiCall& c) {
    std::vector<double> out;
    for (std::size_t i = 0; i + 1 < c.points.size(); i += 2) {
        double a = std::atan2(150 - c.points[i + 1], c.points[i] - 200);
        if (a < -1e-9) a += 2 * kPi;
        out.push_back(a);
    }
    return out;
}

int type21(const std::vector<double>& reals) { return DispsvcTest::element(21, reals); }

}  // namespace

TEST_F(CircleTest, ARadiusOfZeroIsOneAndAHalfMillimetres) {
    const double c[5] = {50, 37.5, 0, 0, 2 * kPi};
    EXPECT_EQ(SSR_ssr_DrawCircle(c), 1);
    EXPECT_EQ(logged("arc"), (std::vector<std::string>{"arc 200 150 6 0.0000 6.2832"}));
    const double nan = std::nan("");
    const double bad[5] = {50, nan, 10, 0, 1};
    EXPECT_EQ(SSR_ssr_DrawCircle(bad), 0);
}

TEST_F(CircleTest, TerminatorAllowancesNeverMakeAFullTurn) {
    KV_u02_Blocks().UNITS.tolerance = 0.001;
    DISPSET.dimTaillen = 5;   // 5 model units on a radius of 10: half a radian
    DISPCTX.terminator[0] = 2;
    const double c[5] = {50, 37.5, 10, 0.1, 6.2};
    EXPECT_EQ(SSR_ssr_DrawCircle(c), 1);
    // b0 = 0.1 - 0.5 reaches within a turn of 6.2: it becomes 6.2 - 2 pi + 0.001.
    EXPECT_EQ(logged("arc"), (std::vector<std::string>{"arc 200 150 40 6.2010 12.4832"}));
    // The arrowhead outside the start, pointing at it along the tangent.
    EXPECT_EQ(segments().size(), 2u);
}

TEST_F(CircleTest, PlottedArrowheadsSitThePlotOffsetAlongTheArc) {
    plotMode();
    KV_u02_Blocks().MDFIL.plotOffset = 2;   // G = 2 / 10 radians
    DISPCTX.terminator[0] = 1;
    const double c[5] = {50, 37.5, 10, 0, kPi / 2};
    SSR_ssr_DrawCircle(c);
    const auto lines = ofiCalls("DrawLine");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NEAR(lines[0].points[0], 200 + 40 * std::cos(0.2), 1e-9);
    EXPECT_NEAR(lines[0].points[1], 150 - 40 * std::sin(0.2), 1e-9);
}

TEST_F(CircleTest, NearlyFullArcsArePlottedInTwoHalves) {
    plotMode();
    struct Case { double a1; std::vector<std::vector<double>> records; };
    const Case cases[] = {
        {6.0, {{0, 1.5, 3.0}, {3.0, 4.5, 6.0}}},
        {5.9, {{0, 2.95, 5.9}}},
        {6.282, {{0, kPi, 0}}},   // within 0.7 of a full circle: the whole circle
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.a1);
        OFI_rec_Clear();
        const double c[5] = {50, 37.5, 10, 0, k.a1};
        EXPECT_EQ(SSR_ssr_DrawCircle(c), 1);
        const auto records = ofiCalls("DrawCircle");
        ASSERT_EQ(records.size(), k.records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            const auto a = angles(records[i]);
            ASSERT_EQ(a.size(), 3u);
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(std::fmod(a[j], 2 * kPi), k.records[i][j], 1e-9);
        }
    }
}

TEST_F(CircleTest, LineTypeTwentyFiveShortensBothEndsAndDropsTerminators) {
    DISPCTX.lineType = 25;   // g = a tenth of an inch: 2.54 on a radius of 10
    DISPCTX.terminator[0] = DISPCTX.terminator[1] = 1;
    const double shorter[5] = {50, 37.5, 10, 0, 0.4};
    EXPECT_EQ(SSR_ssr_DrawCircle(shorter), 0);
    EXPECT_EQ(DISPCTX.terminator[0], 0);
    EXPECT_EQ(DISPCTX.terminator[1], 0);
    EXPECT_TRUE(logged("arc").empty());
    EXPECT_TRUE(segments().empty());
    const double longer[5] = {50, 37.5, 10, 0, 1};
    EXPECT_EQ(SSR_ssr_DrawCircle(longer), 1);
    EXPECT_EQ(logged("arc"), (std::vector<std::string>{"arc 200 150 40 0.2540 0.7460"}));
}

TEST_F(CircleTest, GapArcsDrawOnlyWhereTheEndsMoved) {
    DISPSET.dimTaillen = 5;
    struct Case { int start, end; std::vector<std::string> arcs; };
    const Case cases[] = {
        {2, 2, {"arc 200 150 40 5.7832 6.2832", "arc 200 150 40 1.5708 2.0708"}},
        {2, 0, {"arc 200 150 40 5.7832 6.2832"}},
        {0, 2, {"arc 200 150 40 1.5708 2.0708"}},
        {1, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.end);
        UI_dsp_ClearLog();
        DISPCTX.lineType = 28;
        DISPCTX.terminator[0] = c.start;
        DISPCTX.terminator[1] = c.end;
        const double arc[5] = {50, 37.5, 10, 0, kPi / 2};
        SSR_ssr_DrawCircle(arc);
        EXPECT_EQ(logged("arc"), c.arcs);
        EXPECT_EQ(DISPCTX.terminator[0], 0);
        EXPECT_EQ(DISPCTX.terminator[1], 0);
    }
}

TEST_F(CircleTest, PointListsOfOneTwoAndSixHundredPoints) {
    const double one[2] = {50, 37.5};
    EXPECT_EQ(SSR_ssr_DrawType21(1, one), 1);
    EXPECT_EQ(logged("arc"), (std::vector<std::string>{"arc 200 150 6 0.0000 6.2832"}));
    const double two[4] = {40, 37.5, 60, 37.5};
    EXPECT_EQ(SSR_ssr_DrawType21(2, two), 1);
    EXPECT_EQ(segments(), (std::vector<std::vector<int>>{{160, 150, 240, 150}}));
    // 600 points in plot output: records of at most 500 points, each
    // starting where the one before ended.
    plotMode();
    std::vector<double> pts;
    for (int i = 0; i < 600; ++i) {
        pts.push_back(5 + 0.15 * i);
        pts.push_back(37.5 + (i % 2));
    }
    EXPECT_EQ(SSR_ssr_DrawType21(600, pts.data()), 1);
    const auto records = ofiCalls("DrawLine");
    ASSERT_EQ(records.size(), 2u);
    std::vector<double> joined;
    for (std::size_t r = 0; r < records.size(); ++r) {
        const auto& p = records[r].points;
        EXPECT_LE(p.size(), 1000u);
        if (r > 0) {
            EXPECT_EQ(p[0], joined[joined.size() - 2]);
            EXPECT_EQ(p[1], joined.back());
        }
        joined.insert(joined.end(), p.begin() + (r > 0 ? 2 : 0), p.end());
    }
    ASSERT_EQ(joined.size(), 1200u);
    for (int i = 0; i < 600; ++i) {
        EXPECT_NEAR(joined[2 * i], 4 * (pts[2 * i] - 50) + 200, 1e-9);
        EXPECT_NEAR(joined[2 * i + 1], 4 * (37.5 - pts[2 * i + 1]) + 150, 1e-9);
    }
}

TEST_F(CircleTest, APickedPointListNamesThePointItsHitEndsAt) {
    SSR_ssr_SetDrawParm(0, omode::pick, 0);
    const double pts[10] = {20, 20, 20, 25, 40, 25, 60, 37.5, 80, 37.5};
    struct Case { double box[4]; int result, detail; };
    const Case cases[] = {
        {{198, 173, 202, 177}, 1, 3},   // the middle of segment 2-3
        {{278, 148, 282, 152}, 1, 5},   // the last segment: the point count
        {{0, 0, 4, 4}, 0, 5},
    };
    for (const Case& c : cases) {
        std::copy(c.box, c.box + 4, DISPCTX.vs.clip);
        DISPCTX.pick.detail = -1;
        EXPECT_EQ(SSR_ssr_DrawType21(5, pts), c.result);
        EXPECT_EQ(DISPCTX.pick.detail, c.detail);
    }
}

TEST_F(CircleTest, PointCountsMustBeWholeAndWithinTheData) {
    plotMode();
    const double nan = std::nan("");
    struct Case { double n; int result; };
    const Case cases[] = {{3, 1}, {2, 1}, {1.5, 0}, {0, 0}, {-1, 0}, {4, 0}, {1e9, 0}, {nan, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        OFI_rec_Clear();
        EXPECT_EQ(draw(type21({c.n, 40, 37.5, 50, 40, 60, 37.5})), c.result);
        EXPECT_EQ(ofiCalls("DrawLine").empty(), c.result == 0);
    }
}

TEST_F(CircleTest, ArcsAtAnglesOfManyTurnsEnd) {
    // Angles of 1e20 radians are taken whole turns at a time, all at once.
    const double far[5] = {50, 37.5, 10, 1.1436981325699922e20, 1.1436981325699922e20 + 1};
    SSR_ssr_DrawCircle(far);
    const double below[5] = {50, 37.5, 10, -1e20, -1e20 + 1};
    SSR_ssr_DrawCircle(below);
    DISPCTX.vs.mirrored = 1;
    SSR_ssr_DrawCircle(below);
    DISPCTX.lineType = 0;   // a dashed arc sets its phase from the start angle
    SSR_ssr_DrawCircle(below);
    SUCCEED();
}
