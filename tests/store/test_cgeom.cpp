// The construction kernel's plane geometry in the store: elliptic arcs stored
// as curves (every evaluated point on the ellipse, the range on the arc's
// ends), bounded crossings of segments and arcs, the near and far points of
// a circle and the turning point of a cubic segment.
#include "store/cgeom.h"
#include "store/ccurve.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <numbers>
#include <vector>

#include "store/elem.h"
#include "store/geom.h"
#include "store/tol.h"
#include "tests/store/fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

std::vector<float> realsOf(const ElementHandle& h) {
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(h, t, s, f, len);
    std::vector<std::uint32_t> d(static_cast<std::size_t>(std::max<int>(len, 0)));
    if (len > 0) MS_elem_ReadData(h, len, 0, d.data());
    std::vector<float> out;
    for (auto w : d) out.push_back(std::bit_cast<float>(w));
    return out;
}

// The point of segment k (from 1) of a stored type-15 curve at t, through the
// store's segment reader and cubic evaluation.
void curvePoint(const ElementHandle& h, int k, double t, double p[2]) {
    float seg[12] = {}, coef[12] = {};
    MS_geom_GetSegment(h, static_cast<std::int16_t>(k), seg);
    MS_geom_CurveToCubic(seg, coef);
    float pt[2] = {}, tan[2] = {};
    MS_geom_EvalCubic(t, coef, 0.0, pt, tan);
    p[0] = pt[0];
    p[1] = pt[1];
}

class KernelTest : public StoreTest {};

TEST_F(KernelTest, StoredEllipticArcsLieOnTheirEllipse) {
    struct Case {
        const char* what;
        float def[8];  // {cx, cy, ux, uy, vx, vy, a0, a1}: C + cos a u + sin a v
        bool closed;
    };
    const Case cases[] = {
        {"a full circle of radius 5 about (10, -3)", {10, -3, 5, 0, 0, 5, 0, static_cast<float>(2 * kPi)}, true},
        {"a turned ellipse, axes 8 and 3", {-4, 7, 8 * 0.6f, 8 * 0.8f, -3 * 0.8f, 3 * 0.6f, 0, static_cast<float>(2 * kPi)},
         true},
        {"an open arc from 30 to 200 degrees", {1, 2, 6, 0, 0, 4, static_cast<float>(kPi / 6), static_cast<float>(200 * kPi / 180)},
         false},
        {"an open arc across the start, -45 to 45 degrees", {0, 0, 2, 1, -1, 2, static_cast<float>(-kPi / 4), static_cast<float>(kPi / 4)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ElementHandle h;
        Status st = 9;
        CON_geom_StoreCurve(c.def, h, st);
        ASSERT_EQ(st, 0);
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType(h, type, sub, flag, len);
        EXPECT_EQ(type, 15);
        EXPECT_EQ(sub, 1);
        ASSERT_EQ(len, kCurvePayloadReals);
        // Every point of the four quarters solves C + cos a u + sin a v: with
        // the axes' determinant the two parts come back and cos^2 + sin^2 = 1.
        const double ux = c.def[2], uy = c.def[3], vx = c.def[4], vy = c.def[5];
        const double det = ux * vy - uy * vx;
        for (int k = 1; k <= 4; ++k)
            for (int i = 0; i <= 8; ++i) {
                double p[2];
                curvePoint(h, k, i / 8.0, p);
                const double dx = p[0] - c.def[0], dy = p[1] - c.def[1];
                const double co = (dx * vy - dy * vx) / det, si = (ux * dy - uy * dx) / det;
                EXPECT_NEAR(co * co + si * si, 1.0, 1e-5) << "segment " << k << " t " << i / 8.0;
                // Quarter k runs from angle (k - 1) pi / 2 to k pi / 2.
                const double want = (k - 1 + i / 8.0) * kPi / 2;
                if (i == 0 || i == 8) {
                    EXPECT_NEAR(co, std::cos(want), 1e-5) << "segment " << k << " t " << i / 8.0;
                    EXPECT_NEAR(si, std::sin(want), 1e-5) << "segment " << k << " t " << i / 8.0;
                }
            }
        const std::vector<float> r = realsOf(h);
        if (c.closed) {
            EXPECT_EQ(r[0], 1);
            EXPECT_EQ(r[1], 0);
            EXPECT_EQ(r[2], 4);
            EXPECT_EQ(r[3], 1);
        } else {
            // The range's ends are the arc's ends.
            for (int end = 0; end < 2; ++end) {
                double p[2];
                curvePoint(h, static_cast<int>(r[2 * end]), r[2 * end + 1], p);
                const double a = c.def[6 + end];
                EXPECT_NEAR(p[0], c.def[0] + std::cos(a) * ux + std::sin(a) * vx, 1e-4) << "end " << end;
                EXPECT_NEAR(p[1], c.def[1] + std::cos(a) * uy + std::sin(a) * vy, 1e-4) << "end " << end;
            }
        }
        EXPECT_EQ(r[46], 0);
    }
    // A definition that is not finite is refused and stores nothing.
    const float bad[8] = {0, 0, 1, 0, 0, std::nanf(""), 0, 1};
    ElementHandle h{1, 1};
    Status st = 0;
    CON_geom_StoreCurve(bad, h, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(h.number, 0);
}

TEST_F(KernelTest, ACircleRecordIsStoredAsItsCurve) {
    // {cx, cy, r, a0, a1} from 0 to 90 degrees: the curve's range runs from
    // (7, 1) to (2, 6).
    const float circle[5] = {2, 1, 5, 0, static_cast<float>(kPi / 2)};
    ElementHandle h;
    Status st = 9;
    CON_geom_StoreCurveFromRecord(circle, h, st);
    ASSERT_EQ(st, 0);
    const std::vector<float> r = realsOf(h);
    double p[2];
    curvePoint(h, static_cast<int>(r[0]), r[1], p);
    EXPECT_NEAR(p[0], 7, 1e-4);
    EXPECT_NEAR(p[1], 1, 1e-4);
    curvePoint(h, static_cast<int>(r[2]), r[3], p);
    EXPECT_NEAR(p[0], 2, 1e-4);
    EXPECT_NEAR(p[1], 6, 1e-4);
    // With the range setting on, a closed circle starting off the curve's own
    // start ends just before its start.
    CurveRangeSetting = 1;
    const float turned[5] = {0, 0, 1, static_cast<float>(kPi), static_cast<float>(3 * kPi)};
    CON_geom_StoreCurveFromRecord(turned, h, st);
    CON_geom_Reset();
    ASSERT_EQ(st, 0);
    const std::vector<float> q = realsOf(h);
    EXPECT_EQ(q[0], 3);
    EXPECT_NEAR(q[1], 0, 1e-6);
    EXPECT_EQ(q[2], 2);
    EXPECT_FLOAT_EQ(q[3], 0.999999f);
}

TEST_F(KernelTest, SegmentArcCrossingsWithinBoth) {
    // The segment y = 0 from x = a to x = b: normal (0, 1), c = 0, t = x.
    // The arc of radius 5 about the origin.
    struct Case {
        const char* what;
        float seg[5];
        float arc[5];
        Status status;
        float p1[2], p2[2];
    };
    const float half = static_cast<float>(kPi);
    const Case cases[] = {
        // The first crossing is the foot plus h (-ny, nx): here (-5, 0).
        {"both crossings on a full circle", {0, 1, 0, -10, 10}, {0, 0, 5, 0, static_cast<float>(2 * kPi)}, 0, {-5, 0},
         {5, 0}},
        {"the segment reaches only x = 5", {0, 1, 0, 0, 10}, {0, 0, 5, 0, static_cast<float>(2 * kPi)}, -2, {9, 9}, {5, 0}},
        {"the segment reaches only x = -5", {0, 1, 0, -10, 0}, {0, 0, 5, 0, static_cast<float>(2 * kPi)}, -1, {-5, 0}, {9, 9}},
        {"an arc from 90 to 270 degrees holds only (-5, 0)", {0, 1, 0, -10, 10}, {0, 0, 5, half / 2, 1.5f * half}, -1,
         {-5, 0}, {9, 9}},
        {"an arc from -90 to 90 degrees (a turn down) holds (5, 0)", {0, 1, 0, -10, 10}, {0, 0, 5, -half / 2, half / 2},
         -2, {9, 9}, {5, 0}},
        {"the line passes the circle", {0, 1, 6, -10, 10}, {0, 0, 5, 0, static_cast<float>(2 * kPi)}, 2, {9, 9}, {9, 9}},
        {"a segment inside the circle", {0, 1, 0, -1, 1}, {0, 0, 5, 0, static_cast<float>(2 * kPi)}, 2, {9, 9}, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p1[2] = {9, 9}, p2[2] = {9, 9};
        Status st = 7;
        CON_geom_SegmentArcIntersect(c.seg, c.arc, p1, p2, st);
        EXPECT_EQ(st, c.status);
        EXPECT_NEAR(p1[0], c.p1[0], 1e-5);
        EXPECT_NEAR(p1[1], c.p1[1], 1e-5);
        EXPECT_NEAR(p2[0], c.p2[0], 1e-5);
        EXPECT_NEAR(p2[1], c.p2[1], 1e-5);
    }
    // A tangent line y = 5 meets the circle once, at (0, 5).
    const float tangent[5] = {0, 1, 5, -10, 10}, circle[5] = {0, 0, 5, 0, static_cast<float>(2 * kPi)};
    float p1[2] = {9, 9}, p2[2] = {9, 9};
    Status st = 7;
    CON_geom_SegmentArcIntersect(tangent, circle, p1, p2, st);
    EXPECT_EQ(st, -1);
    EXPECT_NEAR(p1[0], 0, 1e-4);
    EXPECT_NEAR(p1[1], 5, 1e-5);
    EXPECT_EQ(p2[0], 9);
}

TEST_F(KernelTest, SegmentCrossingsWithinBothRanges) {
    // y = 2 from x = 0 to 10 and x = 3 from y = -5 to 5 (normal (1, 0), c = 3,
    // t = -y): they cross at (3, 2).
    const float h[5] = {0, 1, 2, 0, 10}, v[5] = {1, 0, 3, -5, 5};
    struct Case {
        const char* what;
        float a[5], b[5];
        Status status;
    };
    const Case cases[] = {
        {"crossing inside both", {0, 1, 2, 0, 10}, {1, 0, 3, -5, 5}, 0},
        {"the first ends before x = 3", {0, 1, 2, 0, 2.9f}, {1, 0, 3, -5, 5}, 1},
        {"the second ends below y = 2 (t = -y from -1.9)", {0, 1, 2, 0, 10}, {1, 0, 3, -1.9f, 5}, 1},
        {"parallel", {0, 1, 2, 0, 10}, {0, 1, 4, 0, 10}, 1},
        {"collinear", {0, 1, 2, 0, 10}, {0, 1, 2, 5, 20}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p[2] = {9, 9};
        Status st = 7;
        CON_geom_SegmentIntersect(c.a, c.b, p, st);
        EXPECT_EQ(st, c.status);
        EXPECT_NEAR(p[0], c.status == 0 ? 3 : 9, 1e-5);
        EXPECT_NEAR(p[1], c.status == 0 ? 2 : 9, 1e-5);
    }
    float p[2];
    Status st = 7;
    CON_geom_SegmentIntersect(v, h, p, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(p[0], 3, 1e-5);
    EXPECT_NEAR(p[1], 2, 1e-5);
}

TEST_F(KernelTest, NearAndFarPointsOfACircle) {
    // Radius 5 about (1, 1); a = (4, 5) gives the direction (0.6, 0.8): the
    // points (4, 5) and (-2, -3); the one nearer b comes first.
    const float circle[5] = {1, 1, 5, 0, 6.28f};
    struct Case {
        const char* what;
        float a[2], b[2];
        float near[2], far[2];
    };
    const Case cases[] = {
        {"b beyond a", {4, 5}, {10, 10}, {4, 5}, {-2, -3}},
        {"b on the other side", {4, 5}, {-5, -5}, {-2, -3}, {4, 5}},
        {"a on the centre: b gives the direction", {1, 1}, {1, 20}, {1, 6}, {1, -4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float n[2] = {9, 9}, f[2] = {9, 9};
        Status st = 7;
        CON_geom_CircleNearPoints(c.a, circle, c.b, n, f, st);
        EXPECT_EQ(st, 0);
        EXPECT_NEAR(n[0], c.near[0], 1e-5);
        EXPECT_NEAR(n[1], c.near[1], 1e-5);
        EXPECT_NEAR(f[0], c.far[0], 1e-5);
        EXPECT_NEAR(f[1], c.far[1], 1e-5);
    }
    // Both on the centre, or a negative radius: 1, the outputs untouched.
    const float centre[2] = {1, 1}, negative[5] = {1, 1, -5, 0, 1};
    const float a[2] = {4, 5};
    for (const float* circ : {circle, negative}) {
        float n[2] = {9, 9}, f[2] = {9, 9};
        Status st = 7;
        CON_geom_CircleNearPoints(circ == circle ? centre : a, circ, centre, n, f, st);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(n[0], 9);
        EXPECT_EQ(f[1], 9);
    }
}

TEST_F(KernelTest, TheTurningPointOfACubicSegment) {
    // The parabola x = 4t - 2, y = 4 t (1 - t) = -4t^2 + 4t: coefficients
    // rows a, b, c, d of columns x, y, w. Its tangent (4, 4 - 8t) is
    // perpendicular to the direction (0, 1) at t = 0.5, the point (0, 1).
    const float coef[12] = {0, 0, 0, 0, -4, 0, 4, 4, 0, -2, 0, 1};
    const float up[2] = {0, 1};
    float p[2] = {9, 9}, t = 9;
    Status st = 7;
    CON_geom_CubicTangentRoot(up, coef, 0, 1, 0, p, t, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(t, 0.5, 1e-4);
    EXPECT_NEAR(p[0], 0, 1e-3);
    EXPECT_NEAR(p[1], 1, 1e-5);
    // Perpendicular to (1, 1) where 4 + 4 - 8t = 0: t = 1, the end itself.
    const float diag[2] = {0.70710678f, 0.70710678f};
    CON_geom_CubicTangentRoot(diag, coef, 0, 1, 0, p, t, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(t, 1, 1e-4);
    EXPECT_NEAR(p[0], 2, 1e-3);
    EXPECT_NEAR(p[1], 0, 1e-3);
    // No root in [0, 0.4]: 1, the outputs untouched.
    p[0] = p[1] = 9;
    t = 9;
    CON_geom_CubicTangentRoot(up, coef, 0, 0.4f, 0, p, t, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(t, 9);
    EXPECT_EQ(p[0], 9);
}

}  // namespace

namespace {

// A segment's point relative to its start, with and without an offset along
// the left unit normal, and its tangent: the parabola x = 4t, y = 4t(1 - t)
// (columns x, y, w of the rows a, b, c, d), and the same as a rational
// segment of weight 1 + t(1 - t).
TEST(SegmentPoints, ChordsFromTheStartAndOffsetsAlongTheLeftNormal) {
    const float coef[12] = {0, 0, 0, 0, -4, 0, 4, 4, 0, 3, 5, 1};  // starts at (3, 5)
    struct Case { double t, offset; double x, y; };
    const double r20 = std::sqrt(20.0);
    const Case cases[] = {
        {0, 0, 0, 0},
        {0.25, 0, 1, 0.75},
        {1, 0, 4, 0},
        {0.25, 1, 1 - 2 / r20, 0.75 + 4 / r20},     // tangent (4, 2): left normal (-2, 4) / sqrt 20
        {0.5, -3, 2, 1 - 3},                         // tangent (4, 0): normal (0, 1), taken negative
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.t << " " << c.offset);
        float p[2] = {99, 99};
        CON_curve_EvalPoint(c.t, coef, c.offset, p, 0);
        EXPECT_NEAR(p[0], c.x, 1e-5);
        EXPECT_NEAR(p[1], c.y, 1e-5);
    }
    float tan[2] = {};
    CON_curve_EvalTangent(0.25, coef, tan, 0);
    EXPECT_NEAR(tan[0], 4, 1e-5);
    EXPECT_NEAR(tan[1], 2, 1e-5);
    // Rational: the weight column {0, -1, 1, 1} is w = 1 + t - t^2; at t =
    // 0.5 the whole numerator (4t + 3, -4t^2 + 4t + 5) = (5, 6) over w less
    // the start (3, 5).
    const float rational[12] = {0, 0, 0, 0, -4, -1, 4, 4, 1, 3, 5, 1};
    const double w = 1.25;
    float p[2] = {};
    CON_curve_EvalPoint(0.5, rational, 0, p, 1);
    EXPECT_NEAR(p[0], 5 / w - 3, 1e-5);
    EXPECT_NEAR(p[1], 6 / w - 5, 1e-5);
    // A weight of 0 leaves the point as it was.
    const float vanishing[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 5, 0};
    p[0] = p[1] = 42;
    CON_curve_EvalPoint(0.5, vanishing, 0, p, 1);
    EXPECT_EQ(p[0], 42);
}

}  // namespace
