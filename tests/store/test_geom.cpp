#include "store/geom.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <random>

#include "store/mat.h"
#include "store/tol.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/support/scoped_value.h"

namespace {

TEST(GeomSubdivision, SplitsAtTheParameter) {
    // x = 0, 1, 2, 3 (a straight cubic), y = 0, 3, 3, 0, w = 1.
    const float ctrl[12] = {0, 0, 1, 1, 3, 1, 2, 3, 1, 3, 0, 1};
    float a[12], b[12];
    MS_geom_InterpolateCurve(ctrl, 0.5, a, b);
    const float first[12] = {0, 0, 1, 0.5f, 1.5f, 1, 1, 2.25f, 1, 1.5f, 2.25f, 1};
    const float second[12] = {1.5f, 2.25f, 1, 2, 2.25f, 1, 2.5f, 1.5f, 1, 3, 0, 1};
    for (int i = 0; i < 12; ++i) {
        EXPECT_FLOAT_EQ(a[i], first[i]) << i;
        EXPECT_FLOAT_EQ(b[i], second[i]) << i;
    }
    // In place: the output may be the input.
    float c[12];
    std::copy(ctrl, ctrl + 12, c);
    MS_geom_InterpolateCurve(c, 0.25, c, b);
    EXPECT_FLOAT_EQ(c[9], 0.75f);
    EXPECT_FLOAT_EQ(b[0], 0.75f);
    EXPECT_FLOAT_EQ(b[9], 3.0f);
}


constexpr double kPi = 3.14159265358979323846;

TEST(GeomLines, LinesFromTwoPoints) {
    MS_tol_Reset();
    struct Case { float p1[2], p2[2]; float line[5]; Status err; };
    const Case cases[] = {
        {{0, 0}, {10, 0}, {0, 1, 0, 0, 10}, 0},
        {{0, 0}, {0, 10}, {-1, 0, 0, 0, 10}, 0},
        {{3, 4}, {3, 4}, {1, 0, 3, -4, -4}, 1},
        // Longer than the least length, not above 1e-5: computed, err 1.
        {{0, 0}, {5e-6f, 0}, {0, 1, 0, 0, 5e-6f}, 1},
        // Ends near the edge of the 32-bit range: along x the line is sound;
        // on the diagonal its end parameters (4.2e38) do not fit, and its
        // length would overflow a 32-bit real: refused.
        {{-3e38f, 0}, {3e38f, 0}, {0, 1, 0, -3e38f, 3e38f}, 0},
        {{-3e38f, -3e38f}, {3e38f, 3e38f}, {1, 0, -3e38f, 3e38f, -3e38f}, 1},
    };
    for (const Case& c : cases) {
        float line[5];
        Status err = 9;
        MS_geom_LineFromPoints(c.p1, c.p2, line, err);
        EXPECT_EQ(err, c.err);
        for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(line[i], c.line[i]) << i;
    }
    const float line[5] = {0, 1, 2, -1, 3};
    const float p[2] = {7, -4};
    float foot[2];
    MS_geom_ProjectPointOnLine(p, line, foot);
    EXPECT_FLOAT_EQ(foot[0], 7);
    EXPECT_FLOAT_EQ(foot[1], 2);
}

TEST(Tolerances, LengthsFollowTheDrawingUnitAnglesDoNot) {
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(u);
        const ScopedDrawingUnit unit(u);
        EXPECT_FLOAT_EQ(DistanceTolerance, 0.001f * u);
        EXPECT_FLOAT_EQ(SquaredDistanceTolerance, 1e-6f * u * u);
        EXPECT_NEAR(GeometryTolerances.length, 0.001 * u, 1e-9 * u);
        EXPECT_NEAR(GeometryTolerances.pointSq, 1e-8 * u * u, 1e-14 * u * u);
        EXPECT_DOUBLE_EQ(GeometryTolerances.angle, 1e-4);
        EXPECT_FLOAT_EQ(AngleTolerance, 1e-6f);
        EXPECT_FLOAT_EQ(TurningTolerance, 0.001f);
    }
    EXPECT_FLOAT_EQ(DistanceTolerance, 0.001f) << "put back";
    // Two units set one after the other give the second unit's values.
    {
        const ScopedDrawingUnit unit(25.4f);
        MS_tol_SetScale(1000.0f);
        EXPECT_NEAR(GeometryTolerances.length, 1.0, 1e-6);
    }
    MS_tol_SetScale(0.0f);
    EXPECT_FLOAT_EQ(DrawingScale, 1.0f) << "a unit that is not positive is taken as 1";
    MS_tol_Reset();
    // Parallel: within the angle tolerance of either sense, whatever the lengths.
    struct Case { double ax, ay, bx, by; bool parallel; };
    const Case cases[] = {
        {1, 0, 1, 0, true},           {1, 0, -3, 0, true},          {1, 0, 1, 5e-7, true},
        {1, 0, 1, 2e-6, false},       {1e30, 0, 1e30, 1e23, true},  {1e-30, 0, 0, 1e-30, false},
        {2, 0, 0, 0, true},           {1, 0, NAN, 1, true},         {0.6, 0.8, -0.8, 0.6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ax << " " << c.ay << " / " << c.bx << " " << c.by);
        EXPECT_EQ(MS_tol_Parallel(c.ax, c.ay, c.bx, c.by), c.parallel);
    }
}

TEST(GeomPlacement, ModesAndRoundTrips) {
    const float pl[5] = {10, 20, 0, 1, 2};  // 90 degrees, scale 2
    const float in[2] = {1, 2};
    float out[2], back[2];
    MS_geom_TransformPoint(1, pl, in, out);
    EXPECT_FLOAT_EQ(out[0], 10 - 4);  // 2 * (-2, 1) + (10, 20)
    EXPECT_FLOAT_EQ(out[1], 20 + 2);
    MS_geom_TransformPoint(2, pl, out, back);
    EXPECT_FLOAT_EQ(back[0], 1);
    EXPECT_FLOAT_EQ(back[1], 2);
    MS_geom_TransformPoint(0, pl, in, out);
    EXPECT_EQ(out[0], 1.0f);
    MS_geom_RotatePoint(1, pl, in, out);
    EXPECT_FLOAT_EQ(out[0], -2);
    // A zero scale is not divided by: the rotated difference.
    const float flat[5] = {1, 1, 0, 1, 0};
    const float q[2] = {3, 1};
    MS_geom_TransformPoint(2, flat, q, out);
    EXPECT_FLOAT_EQ(out[0], 0);
    EXPECT_FLOAT_EQ(out[1], -2);
    const float from[5] = {0, 0, 1, 0, 0}, to[5] = {0, 0, 0, 1, 3};
    float v[2] = {1, 0};
    MS_geom_ChangePlacementVectorScaled(from, to, v);
    EXPECT_TRUE(std::isfinite(v[0]) && std::isfinite(v[1]));
    EXPECT_FLOAT_EQ(v[1], 1);

    // The matrix of random and mirrored placements against the transform.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-50, 50);
    for (int i = 0; i < 50; ++i) {
        const double a = u(rng);
        struct { float v[5]; std::int16_t mirror; } rec{{u(rng), u(rng), static_cast<float>(std::cos(a)),
                                                         static_cast<float>(std::sin(a)), 0.1f + std::fabs(u(rng)) / 10}, 0};
        const float p[2] = {u(rng), u(rng)};
        float m[16], viaMat[2], viaPl[2];
        MS_mat_FromPlacement(&rec, m);
        MS_mat_TransformPoint2(p, m, viaMat);
        MS_geom_TransformPoint(1, rec.v, p, viaPl);
        EXPECT_NEAR(viaMat[0], viaPl[0], 1e-3);
        EXPECT_NEAR(viaMat[1], viaPl[1], 1e-3);
        rec.mirror = 1;
        MS_mat_FromPlacement(&rec, m);
        MS_mat_TransformPoint2(p, m, viaMat);
        const float flipped[2] = {p[0], -p[1]};
        MS_geom_TransformPoint(1, rec.v, flipped, viaPl);
        EXPECT_NEAR(viaMat[0], viaPl[0], 1e-3);
        EXPECT_NEAR(viaMat[1], viaPl[1], 1e-3);
        MS_geom_TransformPoint(2, rec.v, viaPl, viaMat);
        EXPECT_NEAR(viaMat[0], flipped[0], 1e-3);
        EXPECT_NEAR(viaMat[1], flipped[1], 1e-3);
    }
}

TEST(GeomPlacement, Frames) {
    // Axes: local x = world y, local y = -world x, local z = world z; origin (1, 2, 3).
    const float f[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 1, 2, 3};
    const float w[3] = {1, 5, 3};
    float l[3], back[3];
    MS_geom_Transform3DPoint(2, f, w, l);
    EXPECT_FLOAT_EQ(l[0], 3);
    EXPECT_FLOAT_EQ(l[1], 0);
    MS_geom_Transform3DPoint(3, f, l, back);
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(back[i], w[i]);
    MS_geom_Transform3DPoint(7, f, w, back);
    EXPECT_EQ(back[1], 5.0f);
    float v[3];
    MS_geom_Transform3DVector(7, f, l, v);  // never a copy: M transposed
    EXPECT_FLOAT_EQ(v[1], 3);
}

// A plain segment and a rational quarter circle of radius 10 (centre at the
// origin, from (10, 0) to (0, 10); ratio sqrt 2 - 2, tangents 10 sqrt 2).
const float kPlain[12] = {0, 0, 3, 6, 0, 0, 0, 0, 3, -6, 9, 0};
const float kQuarter[12] = {10, 0, 0, 14.1421356f, 1, -0.585786438f, 0, 0, -14.1421356f, 0, 0, 10};

TEST(GeomCubic, SegmentsMeetTheirEndsAndBothFormsAgree) {
    MS_tol_Reset();
    for (const float* s : {kPlain, kQuarter}) {
        float c[12], p[2], t[2];
        MS_geom_CurveToCubic(s, c);
        MS_geom_EvalCubic(0, c, 0, p, t);
        EXPECT_NEAR(p[0], s[0], 1e-4);
        EXPECT_NEAR(t[1], s[3], 1e-4);
        MS_geom_EvalCubic(1, c, 0, p, t);
        EXPECT_NEAR(p[0], s[10], 1e-4);
        EXPECT_NEAR(p[1], s[11], 1e-4);
        EXPECT_NEAR(t[0], s[8], 1e-4);
        EXPECT_NEAR(t[1], s[9], 1e-4);
        float b[12], cart[12];
        MS_geom_SegmentToBezier(s, b);
        MS_geom_BezierToCartesian(b, cart);
        for (const double u : {0.2, 0.5, 0.9}) {
            float first[12], second[12];
            MS_geom_InterpolateCurve(b, u, first, second);
            MS_geom_EvalCubic(u, c, 0, p, t);
            EXPECT_NEAR(second[0] / second[2], p[0], 1e-4) << u;
            EXPECT_NEAR(second[1] / second[2], p[1], 1e-4) << u;
        }
    }
    // The quarter circle stays on the circle.
    float c[12], p[2], t[2];
    MS_geom_CurveToCubic(kQuarter, c);
    for (int i = 0; i <= 10; ++i) {
        MS_geom_EvalCubic(i / 10.0, c, 0, p, t);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 10, 1e-4) << i;
        // An offset of 1 to the left (inwards) stays on radius 9.
        MS_geom_EvalCubic(i / 10.0, c, 1.0, p, t);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 9, 1e-4) << i;
    }
    // The offset tangent is the offset curve's derivative: 0.9 of the base.
    float tb[2];
    MS_geom_EvalCubic(0.5, c, 0, p, tb);
    MS_geom_EvalCubic(0.5, c, 1.0, p, t);
    EXPECT_NEAR(std::hypot(t[0], t[1]), 0.9 * std::hypot(tb[0], tb[1]), 1e-3);
    // One ratio only: a plain segment.
    float one[12];
    std::copy(kPlain, kPlain + 12, one);
    one[5] = 2;
    MS_geom_CurveToCubic(one, c);
    EXPECT_EQ(c[5], 0.0f);
    EXPECT_EQ(c[11], 1.0f);
}

TEST(GeomCubic, DegenerateWeightsAndTangents) {
    MS_tol_Reset();
    // A weight column 1 - 4 t (1 - t) vanishes at t = 0.5: nothing written.
    const float c[12] = {0, 0, 0, 1, 1, 4, 1, 1, -4, 0, 0, 1};
    float p[2] = {7, 7}, t[2] = {8, 8};
    MS_geom_EvalCubic(0.5, c, 0, p, t);
    EXPECT_EQ(p[0], 7.0f);
    EXPECT_EQ(t[0], 8.0f);
    // Each homogeneous point over its weight into another array; a point of
    // weight 0 (here the last) is copied as it is.
    const float hom[12] = {4, 6, 2, 3, 3, 1, 8, 4, 4, 5, 7, 0};
    float out[12];
    MS_geom_BezierToCartesian(hom, out);
    const float cart[12] = {2, 3, 1, 3, 3, 1, 2, 1, 1, 5, 7, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], cart[i]) << i;
    float same[12];
    std::copy(hom, hom + 12, same);
    MS_geom_BezierToCartesian(same, same);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(same[i], cart[i]) << "in place " << i;
    // A zero tangent: no offset.
    const float still[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 5, 5, 1};
    MS_geom_EvalCubic(0.3, still, 2.0, p, t);
    EXPECT_EQ(p[0], 5.0f);
    EXPECT_EQ(p[1], 5.0f);
    // Trimming keeps the part between t0 and t1.
    float trimmed[12], pt[2];
    MS_geom_TrimBezier(0.25, 0.75, kPlain, trimmed);
    float cc[12];
    MS_geom_CurveToCubic(kPlain, cc);
    MS_geom_EvalCubic(0.25, cc, 0, pt, t);
    EXPECT_NEAR(trimmed[0] / trimmed[2], pt[0], 1e-4);
    MS_geom_EvalCubic(0.75, cc, 0, pt, t);
    EXPECT_NEAR(trimmed[9] / trimmed[11], pt[0], 1e-4);
    EXPECT_NEAR(trimmed[10] / trimmed[11], pt[1], 1e-4);
}

}  // namespace
