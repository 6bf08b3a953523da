// Curve points: runs of cubic pieces across the curve's end, step counts,
// polylines in either direction, and the 3-D helpers; curves and composite
// symbols as drawn, every point against the curve's own equation.
#include "tests/display/fixture.h"

#include "display/curve.h"
#include "display/kind.h"
#include "store/geom.h"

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

// The piece from P0 = (0, 0) with tangent (3, 6) to P1 = (3, 0) with
// tangent (3, -6), and its Hermite form.
const std::vector<float> kArch = {0, 0, 3, 6, 3, -6, 3, 0};
struct Xy {
    double x, y;
};
Xy hermite(const std::vector<float>& s, double t) {
    const double h00 = 2 * t * t * t - 3 * t * t + 1, h10 = t * t * t - 2 * t * t + t;
    const double h01 = -2 * t * t * t + 3 * t * t, h11 = t * t * t - t * t;
    return {h00 * s[0] + h10 * s[2] + h01 * s[6] + h11 * s[4], h00 * s[1] + h10 * s[3] + h01 * s[7] + h11 * s[5]};
}
Xy hermiteTangent(const std::vector<float>& s, double t) {
    const double d00 = 6 * t * t - 6 * t, d10 = 3 * t * t - 4 * t + 1, d01 = -6 * t * t + 6 * t, d11 = 3 * t * t - 2 * t;
    return {d00 * s[0] + d10 * s[2] + d01 * s[6] + d11 * s[4], d00 * s[1] + d10 * s[3] + d01 * s[7] + d11 * s[5]};
}

class CurveDrawTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        MS_model_Select(mainRow);
        POINTBUFFER.points.clear();
    }
    static std::vector<GwPoint> drawn(const ElementHandle& h) {
        std::int16_t done = 0;
        DSP_draw_Element(5, 0, h, done);
        const auto p = primitivesOf(h);
        std::vector<GwPoint> all;
        for (const auto& q : p) all.insert(all.end(), q.points.begin(), q.points.end());
        return all;
    }
    // n + 1 points at t = t0 + i (t1 - t0) / n of the piece, moved by the
    // offset along the left-hand normal.
    static std::vector<Xy> along(const std::vector<float>& s, double t0, double t1, int n, double offset = 0,
                                 bool first = true) {
        std::vector<Xy> v;
        for (int i = first ? 0 : 1; i <= n; ++i) {
            const double t = t0 + (t1 - t0) * i / n;
            Xy p = hermite(s, t);
            if (offset != 0) {
                const Xy d = hermiteTangent(s, t);
                const double L = std::hypot(d.x, d.y);
                p.x += offset * -d.y / L;
                p.y += offset * d.x / L;
            }
            v.push_back(p);
        }
        return v;
    }
    template <class P>
    static void expectPoints(const std::vector<P>& got, const std::vector<Xy>& want, double tol = 1e-4) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, want[i].x, tol) << i;
            EXPECT_NEAR(got[i].y, want[i].y, tol) << i;
        }
    }
};

TEST_F(CurveDrawTest, APieceIsDrawnAtEighteenStepsOnItsCubic) {
    const ElementHandle curve = storeReals(15, 0, curvePayload({kArch}));
    expectPoints(drawn(curve), along(kArch, 0, 1, 18));
    // Subtype 4 draws the same; a part of the piece from 0.25 to 0.75.
    std::vector<float> part = curvePayload({kArch});
    part[1] = 0.25f;
    part[3] = 0.75f;
    expectPoints(drawn(storeReals(15, 4, part)), along(kArch, 0.25, 0.75, 18));
    // Subtype 1 with both ends the same: the whole curve, both pieces.
    const std::vector<float> second = {3, 0, 3, -6, 0, 6, 6, 0};
    std::vector<float> whole = curvePayload({kArch, second});
    whole[0] = 1, whole[1] = 0.5f, whole[2] = 1, whole[3] = 0.5f;
    std::vector<Xy> want = along(kArch, 0, 1, 18);
    const std::vector<Xy> rest = along(second, 0, 1, 18, 0, false);
    want.insert(want.end(), rest.begin(), rest.end());
    expectPoints(drawn(storeReals(15, 1, whole)), want);
    // Other subtypes draw nothing.
    EXPECT_TRUE(drawn(storeReals(15, 5, curvePayload({kArch}))).empty());
}

TEST_F(CurveDrawTest, AnOffsetCurveTakesItsBasesPiecesMovedAlongTheNormal) {
    const ElementHandle base = storeReals(15, 0, curvePayload({kArch}));
    // {first, t0, last, t1, -, offset, ..., word 12: the base}.
    std::vector<float> p(13, 0);
    p[0] = 1, p[1] = 0.5f, p[2] = 1, p[3] = 1, p[5] = 0.25f;
    p[12] = wordBits(base.number);
    expectPoints(drawn(storeReals(15, 2, p)), along(kArch, 0.5, 1, 30, 0.25));
    // Naming itself, or too short a payload: nothing.
    const std::uint16_t next = static_cast<std::uint16_t>(base.number + 2);
    p[12] = wordBits(next);
    const ElementHandle self = storeReals(15, 2, p);
    ASSERT_EQ(self.number, next);
    EXPECT_TRUE(drawn(self).empty());
    EXPECT_TRUE(drawn(storeReals(15, 2, {1, 0, 1, 1, 0, 0.25f})).empty());
}

TEST_F(CurveDrawTest, CurvePointsOfEachTypeForwardAndReversed) {
    const ElementHandle curve = storeReals(15, 0, curvePayload({kArch}));
    ASSERT_EQ(DSP_curve_AddElementPoints({0, 0, 1, 0}, curve), 1);
    std::vector<Xy> back = along(kArch, 1, 0, 18, 0, false);
    expectPoints(POINTBUFFER.points, back);
    POINTBUFFER.points.clear();
    // A line from (1, 2) to (4, 6): its ends, whatever the count, the start
    // the end when reversed; an arc of radius 2 in four steps.
    ASSERT_EQ(DSP_curve_AddElementPoints({3, 1, 0, 0}, storeReals(2, 0, lineXY(1, 2, 4, 6))), 1);
    expectPoints(POINTBUFFER.points, std::vector<Xy>{{1, 2}, {4, 6}});
    POINTBUFFER.points.clear();
    ASSERT_EQ(DSP_curve_AddElementPoints({0, 1, 1, 0}, storeReals(2, 0, lineXY(1, 2, 4, 6))), 1);
    expectPoints(POINTBUFFER.points, std::vector<Xy>{{4, 6}, {1, 2}});
    POINTBUFFER.points.clear();
    ASSERT_EQ(DSP_curve_AddElementPoints({4, 1, 0, 0}, storeReals(3, 0, {1, 1, 2, 0, static_cast<float>(M_PI)})), 1);
    std::vector<Xy> arc;
    for (int i = 0; i <= 4; ++i) arc.push_back({1 + 2 * std::cos(M_PI * i / 4), 1 + 2 * std::sin(M_PI * i / 4)});
    expectPoints(POINTBUFFER.points, arc);
    POINTBUFFER.points.clear();
    ASSERT_EQ(DSP_curve_AddElementPoints({0, 1, 1, 0}, storeReals(21, 0, polylinePayload({0, 0, 1, 2, 3, 1}))), 1);
    expectPoints(POINTBUFFER.points, std::vector<Xy>{{3, 1}, {1, 2}, {0, 0}});
    POINTBUFFER.points.clear();
    // Curves through points, offset curves and other types add nothing here.
    EXPECT_EQ(DSP_curve_AddElementPoints({}, storeReals(15, 3, {1, 0, 1, 1, 0, 0, 1, 1, 2, 0})), 0);
    EXPECT_EQ(DSP_curve_AddElementPoints({}, storeReals(1, 0, {1, 1})), 0);
    EXPECT_TRUE(POINTBUFFER.points.empty());
    // A chord tolerance lowers the 18 steps of a nearly straight piece; the
    // points stay on the piece at equal steps.
    const std::vector<float> straight = {0, 0, 1, 0, 1, 0, 1, 0};
    ASSERT_EQ(DSP_curve_AddElementPoints({0, 1, 0, 0.01f}, storeReals(15, 0, curvePayload({straight}))), 1);
    const int steps = static_cast<int>(POINTBUFFER.points.size()) - 1;
    EXPECT_GE(steps, 1);
    EXPECT_LT(steps, 18);
    expectPoints(POINTBUFFER.points, along(straight, 0, 1, steps));
    POINTBUFFER.points.clear();
    // A step count asked for is taken as it is.
    ASSERT_EQ(DSP_curve_AddElementPoints({5, 0, 0, 0}, curve), 1);
    expectPoints(POINTBUFFER.points, along(kArch, 0, 1, 5, 0, false));
    POINTBUFFER.points.clear();
}

TEST_F(CurveDrawTest, PolylinesAndCurvesThroughPointsAreDrawnThroughTheirPoints) {
    // Points from real 4: (0, 0), (1, 1), (2, 0), (3, 1); pieces 1 and 2,
    // the second to its middle.
    const ElementHandle through = storeReals(15, 3, {1, 0, 2, 0.5f, 0, 0, 1, 1, 2, 0, 3, 1, 9, 9});
    expectPoints(drawn(through), std::vector<Xy>{{0, 0}, {1, 1}, {1.5, 0.5}});
    const ElementHandle poly = storeReals(21, 0, polylinePayload({0, 0, 5, 0, 5, 5}));
    expectPoints(drawn(poly), std::vector<Xy>{{0, 0}, {5, 0}, {5, 5}});
}

TEST_F(CurveDrawTest, CompositeSymbolsAreDrawnInTheirOwnUnitsUnderThePlacement) {
    // Four points; the cross and the triangle under the placement (10, 20),
    // turned a quarter turn, scale 100, mirrored.
    const ElementHandle four = storeReals(2002, 6, {4, 1, 1, 2, 1, 2, 2, 1, 2});
    expectPoints(drawn(four), std::vector<Xy>{{1, 1}, {2, 1}, {2, 2}, {1, 2}});
    const std::vector<float> placement = {10, 20, 0, 1, 100, wordBits(1)};
    const ElementHandle cross = storeReals(2002, 3, placement);
    expectPoints(drawn(cross), std::vector<Xy>{{-0.019, 0}, {0.019, 0}, {0, -0.019}, {0, 0.019}}, 1e-6);
    const ElementHandle triangle = storeReals(2002, 4, placement);
    expectPoints(drawn(triangle), std::vector<Xy>{{-0.02, -0.0115}, {0.02, -0.0115}, {0, 0.023}, {-0.02, -0.0115}},
                 1e-6);
    // The transform: x' = k (c x - d s y) + X, y' = k (s x + d c y) + Y with
    // c 0, s 1, k 100, d -1: {c k, s k, -d s k, d c k, X, Y}.
    for (const ElementHandle& h : {cross, triangle}) {
        const auto* seg = Headless().FindSegment(elementKey(h));
        ASSERT_NE(seg, nullptr);
        const std::array<float, 6> want = {0, 100, 100, 0, 10, 20};
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(seg->transform[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-4) << i;
    }
    // The arc symbol: half circles of 0.01 and 0.02 and a circle of 0.03,
    // at twice the scale and never mirrored.
    const ElementHandle arcs = storeReals(2002, 2, placement);
    std::int16_t done = 0;
    DSP_draw_Element(5, 0, arcs, done);
    const auto p = primitivesOf(arcs);
    ASSERT_EQ(p.size(), 3u);
    const double radius[3] = {0.01, 0.02, 0.03}, turn[3] = {3.1416, 3.1416, 6.2832};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(p[static_cast<std::size_t>(i)].points.size(), 3u);
        for (const GwPoint& q : p[static_cast<std::size_t>(i)].points)
            EXPECT_NEAR(std::hypot(q.x, q.y), radius[i], 1e-6);
        const GwPoint& last = p[static_cast<std::size_t>(i)].points.back();
        EXPECT_NEAR(last.x, radius[i] * std::cos(turn[i]), 1e-6);
        EXPECT_NEAR(last.y, radius[i] * std::sin(turn[i]), 1e-6);
        EXPECT_NEAR(p[static_cast<std::size_t>(i)].points.front().x, radius[i], 1e-6);
    }
    const auto* seg = Headless().FindSegment(elementKey(arcs));
    ASSERT_NE(seg, nullptr);
    const std::array<float, 6> want = {0, 200, -200, 0, 10, 20};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(seg->transform[static_cast<std::size_t>(i)], want[static_cast<std::size_t>(i)], 1e-4) << i;
}
TEST(CurveStep, TheEstimateDependsOnTheShapeNotOnItsPlaceOrSide) {
    // The arch and its mirror images in x and y, and the arch moved: the same
    // count; a finer tolerance never fewer steps; no tolerance 30.
    auto cubic = [](const std::vector<float>& s) {
        float def[12] = {s[0], s[1], s[2], s[3], 0, 0, 0, 0, s[4], s[5], s[6], s[7]};
        std::vector<float> coef(12);
        MS_geom_CurveToCubic(def, coef.data());
        return coef;
    };
    const std::vector<float> arch = {0, 0, 3, 6, 3, -6, 3, 0};
    const std::vector<float> mirrorX = {0, 0, -3, 6, -3, -6, -3, 0};
    const std::vector<float> mirrorY = {0, 0, 3, -6, 3, 6, 3, 0};
    const std::vector<float> moved = {10, -5, 3, 6, 3, -6, 13, -5};
    for (const double tol : {0.001, 0.01, 0.1}) {
        SCOPED_TRACE(tol);
        const std::int32_t n = DSP_curve_StepEstimate(tol, 0, 1, cubic(arch).data());
        EXPECT_GT(n, 1);
        EXPECT_EQ(DSP_curve_StepEstimate(tol, 0, 1, cubic(mirrorX).data()), n);
        EXPECT_EQ(DSP_curve_StepEstimate(tol, 0, 1, cubic(mirrorY).data()), n);
        EXPECT_EQ(DSP_curve_StepEstimate(tol, 0, 1, cubic(moved).data()), n);
        EXPECT_GE(DSP_curve_StepEstimate(tol / 10, 0, 1, cubic(arch).data()), n);
    }
    EXPECT_EQ(DSP_curve_StepEstimate(0, 0, 1, cubic(arch).data()), 30);
    EXPECT_EQ(DSP_curve_StepEstimate(-1, 0, 1, cubic(arch).data()), 30);
    EXPECT_EQ(DSP_curve_StepEstimate(1e-30, 0, 1, cubic(arch).data()), 4096) << "bounded";
}
}  // namespace
