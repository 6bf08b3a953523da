// Curve tessellation: both segment forms, the control polygons and their
// classification, step counts, parameter windows, pick positions, cusps of
// offset curves and segments that cannot be drawn.
//
// The fixture maps model (x, y) to device (4 (x - 50) + 200, 4 (37.5 - y) + 150).
// The bump used throughout runs from model (40, 37.5) to (60, 37.5) with end
// tangents (0, h) and (0, -h): in device units from (160, 150) to (240, 150),
// x(t) = -160 t^3 + 240 t^2 + 160 and y(t) = 4h t^2 - 4h t + 150.
#include <cmath>
#include <string>

#include "dispsvc/tess.h"
#include "tests/dispsvc/fixture.h"

using TessTest = DispsvcTest;

namespace {

struct Seg {
    double s[12];
    Seg(double x0, double y0, double tx0, double ty0, double tx1, double ty1, double x1, double y1, double w4 = 0,
        double w5 = 0)
        : s{x0, y0, tx0, ty0, w4, w5, 0, 0, tx1, ty1, x1, y1} {}
};

Seg bump(double h) { return Seg(40, 37.5, 0, h, 0, -h, 60, 37.5); }

// The points of every polyline record written, in order.
std::vector<double> plotted() {
    std::vector<double> out;
    for (const OfiCall& c : OFI_rec_Calls())
        if (c.name == "DrawLine" || c.name == "DrawDashLine") out.insert(out.end(), c.points.begin(), c.points.end());
    return out;
}

}  // namespace

TEST_F(TessTest, BothFormsPassThroughTheirEndPoints) {
    // Device segments: P0 (1, 2), T0 (30, -7), T1 (-4, 25), P1 (40, 9).
    for (const double r : {0.0, -0.5857864376269049, 2.0, -3.9}) {
        SCOPED_TRACE(r);
        const double s[12] = {1, 2, 30, -7, r == 0.0 ? 0.0 : 1.0, r, 0, 0, -4, 25, 40, 9};
        double c[12], p[2];
        SSR_ssr_SegmentCoefficients(s, c);
        EXPECT_EQ(c[2], 0.0);   // w3
        EXPECT_EQ(c[11], 1.0);  // w0
        EXPECT_EQ(c[8], r);     // w1: W(t) = 1 + r t (1 - t)
        EXPECT_EQ(c[5], -r);
        SSR_ssr_EvalRationalSegment(0.0, c, 0.0, p);
        EXPECT_NEAR(p[0], 1, 1e-12);
        EXPECT_NEAR(p[1], 2, 1e-12);
        SSR_ssr_EvalRationalSegment(1.0, c, 0.0, p);
        EXPECT_NEAR(p[0], 40, 1e-12);
        EXPECT_NEAR(p[1], 9, 1e-12);
        if (r == 0.0) {
            SSR_ssr_EvalCubicSegment(1.0, c, 0.0, p);
            EXPECT_NEAR(p[0], 40, 1e-12);
            EXPECT_NEAR(p[1], 9, 1e-12);
            // The tangent at the start is T0; an offset of 5 lies square to it.
            SSR_ssr_EvalCubicSegment(0.0, c, 5.0, p);
            const double len = std::hypot(30, -7);
            EXPECT_NEAR(p[0], 1 + 7 * 5 / len, 1e-12);
            EXPECT_NEAR(p[1], 2 + 30 * 5 / len, 1e-12);
        }
    }
}

TEST_F(TessTest, ClassifyAlongLine) {
    struct Case { double a[2], x[2], b[2]; int r; };
    const Case cases[] = {
        {{0, 0}, {0, 0}, {5, 5}, 1},        // A at X
        {{4, 0}, {0, 0}, {0, 3}, 2},        // B square to the line
        {{4, 0}, {0, 0}, {-2, 1}, 0},       // B on the other side of X
        {{4, 0}, {0, 0}, {2, 1}, 4},        // B no farther than A
        {{4, 0}, {0, 0}, {4, 9}, 4},        // as far: 4
        {{4, 0}, {0, 0}, {7, -1}, 3},       // B farther
    };
    for (const Case& c : cases) EXPECT_EQ(SSR_ssr_ClassifyAlongLine(c.a, c.x, c.b), c.r) << c.b[0] << " " << c.b[1];
}

TEST_F(TessTest, CubicControlPolygonByTheCrossingOfChordAndEdge) {
    // Q1 = P0 + 0.334 T0 and Q2 = P1 - 0.334 T1, so tangents are given as
    // (Q - P) / 0.334. The chord runs from (0, 0) to (10, 0).
    struct Case { const char* what; double q1[2], q2[2]; int order[4]; };
    // order: 0 P0, 1 Q1, 2 Q2, 3 P1
    const Case cases[] = {
        {"parallel", {1, 1}, {9, 1}, {0, 1, 2, 3}},
        {"crossing beyond both, same order", {0, 1}, {10, 2}, {0, 1, 2, 3}},      // t = 3, u = 3
        {"crossing beyond both, edge reversed", {10, 2}, {0, 1}, {0, 2, 2, 3}},   // t = 3, u = 4
        {"crossing inside both", {3, -2}, {7, 2}, {0, 1, 3, 2}},                   // t = 0, u = 0
        {"inside the chord, edge beyond", {6, 1}, {7, 2}, {0, 2, 3, 3}},           // t = 0, u = 3
        {"inside the chord, edge nearer", {7, 2}, {6, 1}, {0, 1, 3, 3}},           // t = 0, u = 4
        {"beyond the chord, inside the edge", {-12, -0.2}, {-8, 0.2}, {1, 1, 2, 0}},  // t = 3, u = 0
    };
    const double p0[2] = {0, 0}, p1[2] = {10, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double t0[2] = {(c.q1[0] - p0[0]) / 0.334, (c.q1[1] - p0[1]) / 0.334};
        const double t1[2] = {(p1[0] - c.q2[0]) / 0.334, (p1[1] - c.q2[1]) / 0.334};
        double out[8];
        SSR_ssr_CubicControlPolygon(p0, p1, t0, t1, out);
        const double* pts[4] = {p0, c.q1, c.q2, p1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(out[2 * i], pts[c.order[i]][0], 1e-9) << i;
            EXPECT_NEAR(out[2 * i + 1], pts[c.order[i]][1], 1e-9) << i;
        }
    }
    double h[8];
    const double t0[2] = {3, 4}, t1[2] = {5, 6};
    SSR_ssr_HermiteControlPolygon(p0, p1, t0, t1, h);
    EXPECT_EQ(std::vector<double>(h, h + 8), (std::vector<double>{0, 0, 3, 4, 5, -6, 10, 0}));
}

TEST_F(TessTest, StepCounts) {
    const double nan = std::nan("");
    struct Case { const char* what; double q[8]; int n; };
    const Case cases[] = {
        {"shorter than 5", {0, 0, 1, 1, 2, 1, 3, 0}, 2},
        {"straight", {0, 0, 10, 0, 20, 0, 30, 0}, 2},
        {"a box 100 x 50: L 200, C 100", {0, 0, 0, 50, 100, 50, 100, 0}, 10},
        {"capped", {0, 0, 0, 50000, 100000, 50000, 100000, 0}, 80},
        {"beyond any integer", {0, 0, 0, 1e300, 1e300, 1e300, 1e300, 0}, 80},
        {"not a number", {0, 0, nan, 1, 2, 1, 3, 0}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(SSR_ssr_StepCount(c.q), c.n) << c.what;
}

TEST_F(TessTest, AWindowStartsAndEndsAtItsParametersAndSkipsTheRest) {
    plotMode();
    Seg s = bump(40);   // 10 steps of 1/9 over the whole segment
    EXPECT_EQ(SSR_ssr_TessellateCubic(s.s, 0.25, 0.75, curvepos::only), 1);
    const auto p = plotted();
    ASSERT_EQ(p.size(), 12u);   // 0.25, 0.36, 0.47, 0.58, 0.69, 0.75
    EXPECT_NEAR(p[0], 172.5, 1e-9);
    EXPECT_NEAR(p[1], 120, 1e-9);
    EXPECT_NEAR(p[10], 227.5, 1e-9);
    EXPECT_NEAR(p[11], 120, 1e-9);
    // The whole segment ends on P1 itself.
    OFI_rec_Clear();
    Seg w = bump(40);
    SSR_ssr_TessellateCubic(w.s, 0.0, 1.0, curvepos::only);
    const auto q = plotted();
    ASSERT_EQ(q.size(), 20u);
    EXPECT_EQ(q[0], 160);
    EXPECT_EQ(q[1], 150);
    EXPECT_EQ(q[18], 240);
    EXPECT_EQ(q[19], 150);
}

TEST_F(TessTest, APickHitLeavesItsPositionAlongTheCurve) {
    SSR_ssr_SetDrawParm(0, omode::pick, 0);
    double* clip = DISPCTX.vs.clip;
    // h = 60: 11 points, a step of 0.1; p(0.5) = (200, 90), p(0.6) = (211.84, 92.4).
    // The aperture holds the chord from 0.5 to 0.6 between 30 and 50 per
    // cent of its length: its clipped end lies halfway along it.
    const double half[4] = {203, 90.5, 205.92, 91.5};
    std::copy(half, half + 4, clip);
    Seg s = bump(60);
    EXPECT_EQ(SSR_ssr_TessellateCubic(s.s, 0.0, 1.0, curvepos::only), 1);
    EXPECT_NEAR(KV_u02_Blocks().ATNDT.hitFraction, 0.55, 1e-9);
    // A chord wholly inside the aperture: its start.
    const double whole[4] = {199, 89, 213, 93};
    std::copy(whole, whole + 4, clip);
    Seg t = bump(60);
    EXPECT_EQ(SSR_ssr_TessellateCubic(t.s, 0.5, 1.0, curvepos::only), 1);
    EXPECT_NEAR(KV_u02_Blocks().ATNDT.hitFraction, 0.5, 1e-9);
    // Away from the curve: no hit, and a first point alone is none.
    const double away[4] = {0, 250, 10, 260};
    std::copy(away, away + 4, clip);
    Seg u = bump(60);
    EXPECT_EQ(SSR_ssr_TessellateCubic(u.s, 0.0, 1.0, curvepos::only), 0);
}

TEST_F(TessTest, OffsetCurvesTurnBackAtTheirCusps) {
    plotMode();
    // Device P0 (160, 150), P1 (240, 170); chord V = P0 - P1 = (-80, -20).
    const double len = std::hypot(80.0, 20.0), delta = 4;
    const double kx = -20 * delta / len, ky = 80 * delta / len;   // delta (V.y, -V.x) / |V|
    Seg end(40, 37.5, 0, 40, 0, -40, 60, 32.5);
    EXPECT_EQ(SSR_ssr_TessellateOffsetSegment(1, 0, curvepos::only, end.s, 0, 1, delta), 1);
    auto p = plotted();
    ASSERT_GE(p.size(), 8u);
    const std::size_t n = p.size();
    EXPECT_EQ(p[n - 2], 240);   // the end point itself
    EXPECT_EQ(p[n - 1], 170);
    EXPECT_NEAR(p[n - 4], 240 + kx, 1e-9);   // the point before it beside P1
    EXPECT_NEAR(p[n - 3], 170 + ky, 1e-9);
    OFI_rec_Clear();
    Seg start(40, 37.5, 0, 40, 0, -40, 60, 32.5);
    SSR_ssr_TessellateOffsetSegment(2, 0, curvepos::only, start.s, 0, 1, delta);
    p = plotted();
    ASSERT_GE(p.size(), 8u);
    EXPECT_EQ(p[0], 160);   // the start point itself
    EXPECT_EQ(p[1], 150);
    EXPECT_NEAR(p[2], 160 + kx, 1e-9);
    EXPECT_NEAR(p[3], 150 + ky, 1e-9);
    // A chord along an axis has no cusp treatment: the end is offset.
    OFI_rec_Clear();
    Seg level = bump(40);
    SSR_ssr_TessellateOffsetSegment(1, 0, curvepos::only, level.s, 0, 1, delta);
    p = plotted();
    ASSERT_GE(p.size(), 4u);
    EXPECT_NEAR(p[p.size() - 2], 236, 1e-9);   // (240, 150) moved by 4 square to its tangent (0, 160)
    EXPECT_NEAR(p[p.size() - 1], 150, 1e-9);
}

TEST_F(TessTest, RationalOffsetPiecesKeepTheStepCountOfTheFirst) {
    plotMode();
    Seg first = bump(40);
    first.s[4] = 1;
    first.s[5] = 0.5;
    SSR_ssr_TessellateOffsetSegment(0, 1, curvepos::first, first.s, 0, 1, 1.0);
    const int n = TESSSTATE.offsetSteps;
    EXPECT_GT(n, 2);
    // A straight piece after it would take 2 points on its own.
    Seg next(60, 37.5, 5, 0, 5, 0, 65, 37.5, 1, 0.5);
    SSR_ssr_TessellateOffsetSegment(0, 1, curvepos::last, next.s, 0, 1, 1.0);
    EXPECT_EQ(TESSSTATE.offsetSteps, n);
    EXPECT_EQ(plotted().size(), static_cast<std::size_t>(4 * n));   // n points each, one record
}

TEST_F(TessTest, SegmentsThatCannotBeDrawnWriteNothing) {
    plotMode();
    const double nan = std::nan(""), inf = INFINITY;
    struct Case { const char* what; Seg s; double a, b; bool conic; int result; };
    const Case cases[] = {
        {"ends within 1e-5, a loop", Seg(50, 37.5, 10, 0, -10, 0, 50, 37.5), 0, 1, false, 0},
        {"a start point not a number", Seg(nan, 37.5, 1, 0, 1, 0, 60, 37.5), 0, 1, false, 0},
        {"an infinite tangent", Seg(40, 37.5, inf, 0, 1, 0, 60, 37.5), 0, 1, true, 0},
        {"a chord past 1e9 device units", Seg(40, 37.5, 1, 0, 1, 0, 1e9, 37.5), 0, 1, false, 0},
        {"weight ratio -4", Seg(40, 37.5, 20, 0, 20, 0, 60, 37.5, 1, -4), 0, 1, true, 0},
        {"weight ratio -5", Seg(40, 37.5, 20, 0, 20, 0, 60, 37.5, 1, -5), 0, 1, true, 0},
        {"an empty window", Seg(40, 37.5, 20, 0, 20, 0, 60, 37.5), 0.6, 0.4, false, 0},
        {"a window not a number", Seg(40, 37.5, 20, 0, 20, 0, 60, 37.5), nan, 1, true, 0},
        {"weight ratio -3.9", Seg(40, 37.5, 20, 0, 20, 0, 60, 37.5, 1, -3.9), 0, 1, true, 1},
        {"zero tangents", Seg(40, 37.5, 0, 0, 0, 0, 60, 37.5), 0, 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OFI_rec_Clear();
        Seg s = c.s;
        const int r = c.conic ? SSR_ssr_TessellateConic(s.s, c.a, c.b, curvepos::only)
                              : SSR_ssr_TessellateCubic(s.s, c.a, c.b, curvepos::only);
        EXPECT_EQ(r, c.result);
        const auto p = plotted();
        EXPECT_EQ(p.empty(), c.result == 0);
        for (const double v : p) EXPECT_TRUE(std::isfinite(v));
        Seg o = c.s;
        EXPECT_EQ(SSR_ssr_TessellateOffsetSegment(0, c.conic, curvepos::only, o.s, c.a, c.b, 1.0) == 1, c.result == 1);
    }
    Seg s = bump(40);
    EXPECT_EQ(SSR_ssr_TessellateOffsetSegment(0, 0, curvepos::only, s.s, 0, 1, nan), 0);
}

// A point of a segment and its offset: the offset lies delta along the left
// normal of the curve at the point, the tangent taken here by a central
// difference of the curve's own points (rational and polynomial forms).
TEST_F(TessTest, OffsetPointsLieAlongTheNormalOfTheCurve) {
    const double rational[12] = {0.7, -0.4, 0, 1.3, 0.9, -0.35, -2.1, 0.6, 0.55, 3.0, -1.0, 1.0};
    const double cubic[12] = {0.7, -0.4, 0, 1.3, 0.9, 0, -2.1, 0.6, 0, 3.0, -1.0, 1.0};
    struct Form {
        const char* name;
        const double* c;
        void (*eval)(double, const double*, double, double*);
    };
    const Form forms[] = {
        {"rational", rational, [](double t, const double* c, double d, double* o) { SSR_ssr_EvalRationalSegment(t, c, d, o); }},
        {"cubic", cubic, [](double t, const double* c, double d, double* o) { SSR_ssr_EvalCubicSegment(t, c, d, o); }},
    };
    for (const Form& f : forms)
        for (const double t : {0.0, 0.3, 0.65, 1.0})
            for (const double delta : {0.5, -1.25}) {
                SCOPED_TRACE(std::string(f.name) + " t " + std::to_string(t) + " delta " + std::to_string(delta));
                double p[2], a[2], b[2], o[2];
                f.eval(t, f.c, 0.0, p);
                // The point itself: the cubic over the denominator.
                const double c5 = f.c[5], c8 = f.c[8];
                const double D = (c5 * t + c8) * t + 1.0;
                EXPECT_NEAR(p[0], (((0.7 * t + 1.3) * t - 2.1) * t + 3.0) / D, 1e-12);
                EXPECT_NEAR(p[1], (((-0.4 * t + 0.9) * t + 0.6) * t - 1.0) / D, 1e-12);
                const double h = 1e-6;
                f.eval(t - h, f.c, 0.0, a);
                f.eval(t + h, f.c, 0.0, b);
                const double dx = b[0] - a[0], dy = b[1] - a[1], len = std::hypot(dx, dy);
                f.eval(t, f.c, delta, o);
                EXPECT_NEAR(o[0], p[0] - delta * dy / len, 1e-6);
                EXPECT_NEAR(o[1], p[1] + delta * dx / len, 1e-6);
            }
}
