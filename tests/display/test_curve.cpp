// Curve points: runs of cubic pieces across the curve's end, step counts,
// polylines in either direction, and the 3-D helpers.
#include "tests/display/fixture.h"

#include "display/curve.h"
#include "display/kind.h"

namespace {

using CurveTest = DisplayTest;

// Four straight pieces along x: piece i runs from (i - 1, 0) to (i, 0) with
// both tangents (1, 0), so its parameter is its x offset.
std::vector<float> fourPieces() {
    std::vector<std::vector<float>> spans;
    for (int i = 0; i < 4; ++i) spans.push_back({static_cast<float>(i), 0, 1, 0, 1, 0, static_cast<float>(i + 1), 0});
    return curvePayload(spans);
}

TEST_F(CurveTest, ARunAcrossTheEndIsSplitInTwo) {
    std::vector<float> p = fourPieces();
    p[0] = 3;
    p[1] = 0.5f;
    p[2] = 2;
    p[3] = 0.5f;
    CurveRun run;
    ASSERT_TRUE(DSP_curve_RunOf(p, 0, run));
    EXPECT_EQ(run.n, 4);
    POINTBUFFER.points.clear();
    DSP_curve_Pieces({0, 1, 0, 0}, run);
    const auto& pts = POINTBUFFER.points;
    ASSERT_EQ(pts.size(), 1u + 4 * 18);  // 18 steps a piece, the start once
    EXPECT_NEAR(pts.front().x, 2.5, 1e-5);
    EXPECT_NEAR(pts[36].x, 4, 1e-5);     // the end of piece 4
    EXPECT_NEAR(pts[37].x, 1.0 / 18, 1e-5);  // piece 1, from its start
    EXPECT_NEAR(pts.back().x, 1.5, 1e-5);
    POINTBUFFER.points.clear();
    // With an offset the pieces take 30 steps.
    run.first = 1;
    run.t0 = 0;
    run.last = 1;
    run.t1 = 1;
    run.offset = 0.5;
    DSP_curve_Pieces({0, 0, 0, 0}, run);
    ASSERT_EQ(pts.size(), 30u);
    EXPECT_NEAR(pts.back().y, 0.5, 1e-5);  // moved to the left of the tangent
    POINTBUFFER.points.clear();
}

TEST_F(CurveTest, PolylinesInEitherDirection) {
    const float xy[10] = {0, 0, 1, 0, 2, 0, 3, 0, 4, 0};
    POINTBUFFER.points.clear();
    DSP_curve_Polyline({0, 0, 1, 0}, 5, xy);
    std::vector<float> xs;
    for (const auto& q : POINTBUFFER.points) xs.push_back(q.x);
    EXPECT_EQ(xs, (std::vector<float>{3, 2, 1, 0}));
    POINTBUFFER.points.clear();
    DSP_curve_Polyline({0, 0, 0, 0}, 5, xy);
    xs.clear();
    for (const auto& q : POINTBUFFER.points) xs.push_back(q.x);
    EXPECT_EQ(xs, (std::vector<float>{1, 2, 3, 4}));
    POINTBUFFER.points.clear();
    EXPECT_EQ(DSP_curve_PolylineCount({3, 0, 0, 1, 1}), 2);  // bounded by the payload
    EXPECT_EQ(DSP_curve_PolylineCount({std::nanf(""), 0, 0}), 0);
}

TEST_F(CurveTest, VectorHelpersAndTheTurnedViewPick) {
    const float tiny[3] = {1e-9f, 0, 0};
    float out[3] = {7, 7, 7};
    EXPECT_EQ(DSP_vec3_Normalize(tiny, out), 0);
    EXPECT_EQ(out[0], 7);  // not written
    const float a[3] = {3, 0, 4};
    EXPECT_NEAR(DSP_vec3_Normalize(a, out), 5, 1e-6);
    EXPECT_NEAR(out[2], 0.8, 1e-6);
    // A view at the origin turned a quarter turn: its first stroke runs up
    // the y axis, its second along -x.
    const std::vector<float> view = {0, 0, 0, 1};
    EXPECT_EQ(DSP_pick_View(view, 0, 0.8, 0.01, 1, 0.6), 1);
    EXPECT_EQ(DSP_pick_View(view, -0.5, 0, 0.01, 1, 0.6), 1);
    EXPECT_EQ(DSP_pick_View(view, 0.5, 0, 0.01, 1, 0.6), 0);  // the mirror of the second stroke
    EXPECT_EQ(DSP_pick_View(view, 0, 0.05, 0.01, 1, 0.6), 0); // the first tenth misses
}

}  // namespace
