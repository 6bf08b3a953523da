// Splines: the smooth chain at amplitude 0, the roughness pattern and its
// wrap, span ends on the stored points, the end tangents of short chains,
// chains that cannot be drawn and damaged sample counts.
//
// The fixture maps model (x, y) to device (4 (x - 50) + 200, 4 (37.5 - y) + 150).
// Straight chains along y = 37.5 have the left normal (0, 1): a sample moved
// by j A lies 4 j A device units above device y 150.
#include <cmath>

#include "dispsvc/spline.h"
#include "tests/dispsvc/fixture.h"

using SplineTest = DispsvcTest;

namespace {

int spline(const std::vector<double>& points, const std::vector<std::int32_t>& counts,
           const std::vector<double>& amplitudes) {
    const int n = DispsvcTest::element(25, {});
    KV_u01_SetSpline(1, n, KvSplineData{points, counts, amplitudes});
    return n;
}

// The plotted points {x, y} in order.
std::vector<std::vector<double>> plottedPoints() {
    std::vector<std::vector<double>> out;
    for (const OfiCall& c : OFI_rec_Calls())
        if (c.name == "DrawLine")
            for (std::size_t i = 0; i + 1 < c.points.size(); i += 2) out.push_back({c.points[i], c.points[i + 1]});
    return out;
}

}  // namespace

TEST_F(SplineTest, AmplitudeZeroGivesTheSmoothChainAndTheTableRoughensIt) {
    plotMode();
    // Two points: the library's tangents along the chord, a straight span.
    const int smooth = spline({40, 37.5, 60, 37.5}, {4}, {0.0});
    EXPECT_EQ(draw(smooth), 1);
    EXPECT_EQ(plottedPoints(), (std::vector<std::vector<double>>{{160, 150}, {180, 150}, {200, 150}, {220, 150},
                                                                 {240, 150}}));
    OFI_rec_Clear();
    const int rough = spline({40, 37.5, 60, 37.5}, {4}, {0.5});
    EXPECT_EQ(draw(rough), 1);
    // Entries 1, 2, 3 of the table times 0.5; the span's end is its point.
    EXPECT_EQ(plottedPoints(), (std::vector<std::vector<double>>{{160, 150}, {180, 148}, {200, 146}, {220, 144},
                                                                 {240, 150}}));
}

TEST_F(SplineTest, TheTableWrapsAfterAHundredSamplesAndRestartsEachSpan) {
    plotMode();
    const double A = 0.01;
    const int n = spline({40, 37.5, 50, 37.5, 60, 37.5}, {150, 3}, {A, A});
    EXPECT_EQ(draw(n), 1);
    const auto p = plottedPoints();
    ASSERT_EQ(p.size(), 1u + 150 + 3);
    auto lift = [&](std::size_t i) { return 150 - p[i][1]; };
    EXPECT_NEAR(lift(1), 4 * SplineJitterTable[0] * A, 1e-9);
    EXPECT_NEAR(lift(100), 4 * SplineJitterTable[99] * A, 1e-9);
    EXPECT_NEAR(lift(101), 4 * SplineJitterTable[0] * A, 1e-9);   // sample 101: entry 0 again
    EXPECT_NEAR(lift(110), 4 * SplineJitterTable[9] * A, 1e-9);
    EXPECT_NEAR(lift(151), 4 * SplineJitterTable[0] * A, 1e-9);   // the next span from entry 0
    EXPECT_NEAR(lift(152), 4 * SplineJitterTable[1] * A, 1e-9);
    // Every span ends exactly on its stored point.
    EXPECT_EQ(p[0], (std::vector<double>{160, 150}));
    EXPECT_EQ(p[150], (std::vector<double>{200, 150}));
    EXPECT_EQ(p[153], (std::vector<double>{240, 150}));
}

TEST_F(SplineTest, ShortChainsTakeTheirEndTangentsFromTheirPoints) {
    plotMode();
    // Three points: the first span starts with 1.5 ((P1 - P0) - (P2 - P0) / 6)
    // = (10, 15) and ends with (P2 - P0) / 2 = (10, 0): its middle is
    // (45, 42.5) + ((10, 15) - (10, 0)) / 8.
    const int three = spline({40, 37.5, 50, 47.5, 60, 37.5}, {2, 2}, {0, 0});
    EXPECT_EQ(draw(three), 1);
    auto p = plottedPoints();
    ASSERT_EQ(p.size(), 5u);
    EXPECT_NEAR(p[1][0], 180, 1e-9);
    EXPECT_NEAR(p[1][1], 4 * (37.5 - 44.375) + 150, 1e-9);
    // Four points: span 1 from 0.75 (P1 - P3) = (-15, 0) to 0.75 (P2 - P0) = (15, 0):
    // its middle is 45 + (-15 - 15) / 8 = 41.25 along x.
    OFI_rec_Clear();
    const int four = spline({40, 37.5, 50, 37.5, 60, 37.5, 70, 37.5}, {2, 2, 2}, {0, 0, 0});
    EXPECT_EQ(draw(four), 1);
    p = plottedPoints();
    ASSERT_EQ(p.size(), 7u);
    EXPECT_NEAR(p[1][0], 165, 1e-9);
}

TEST_F(SplineTest, ChainsThatCannotBeDrawn) {
    plotMode();
    struct Case { const char* what; std::vector<double> points; std::vector<std::int32_t> counts; int result; };
    const Case cases[] = {
        {"one point", {40, 37.5}, {}, 0},
        {"six points: more than the table holds", {40, 37.5, 44, 38, 48, 37, 52, 38, 56, 37, 60, 38}, {2, 2, 2, 2, 2}, 0},
        {"five points", {40, 37.5, 44, 38, 48, 37, 52, 38, 56, 37}, {2, 2, 2, 2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OFI_rec_Clear();
        std::vector<double> amps(c.counts.size(), 0.0);
        EXPECT_EQ(draw(spline(c.points, c.counts, amps)), c.result);
        EXPECT_EQ(plottedPoints().empty(), c.result == 0);
    }
    // A spline the store has no break-out data for, and one of no model.
    OFI_rec_Clear();
    EXPECT_EQ(draw(element(25, {})), 0);
    const std::int32_t nowhere[2] = {9, 1};
    EXPECT_EQ(SSR_ssr_DrawSpline(nowhere), 0);
    EXPECT_TRUE(plottedPoints().empty());
}

TEST_F(SplineTest, DamagedSampleCountsAndSpansWithoutADerivative) {
    plotMode();
    // A span sampled 0 times is sampled once: its end point.
    EXPECT_EQ(draw(spline({40, 37.5, 60, 37.5}, {0}, {0.5})), 1);
    EXPECT_EQ(plottedPoints(), (std::vector<std::vector<double>>{{160, 150}, {240, 150}}));
    // A span of no length has no derivative: its samples stay on it.
    OFI_rec_Clear();
    draw(spline({50, 37.5, 50, 37.5}, {5}, {0.5}));
    for (const auto& q : plottedPoints()) EXPECT_EQ(q, (std::vector<double>{200, 150}));
    // Counts far beyond any drawing are held to the most samples a span takes.
    OFI_rec_Clear();
    EXPECT_EQ(draw(spline({40, 37.5, 60, 37.5}, {2147483647}, {0.0})), 1);
    const auto records = ofiCalls("DrawLine");
    std::size_t points = 0;
    for (const OfiCall& c : records) points += c.points.size() / 2;
    EXPECT_EQ(points - (records.size() - 1), 1u + kSplineMaxSamples);   // records share their joints
}
