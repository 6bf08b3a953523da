// The exchange's line and arc helpers, and the hatch parameters of fills in
// both directions, against hand-worked values.
#include <cmath>
#include <numbers>

#include "hostx/fill.h"
#include "hostx/geom.h"
#include "store/model.h"
#include "tests/store/fixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(ExchangeGeometry, LinesAndTheirParameters) {
    // Normal (0.6, 0.8) at distance 10: the point of parameter 5 is (10, 5).
    const float line[5] = {0.6f, 0.8f, 10, 0, 20};
    float p[2];
    HX_geom_LinePoint(5, line, p);
    EXPECT_FLOAT_EQ(p[0], 10);
    EXPECT_FLOAT_EQ(p[1], 5);
    HX_geom_LinePoint(-10, line, p);
    EXPECT_FLOAT_EQ(p[0], -2);
    EXPECT_FLOAT_EQ(p[1], 14);
    const float q[2] = {10, 5};
    EXPECT_NEAR(HX_geom_LineParameter(q, line), 5.0, 1e-6);
    // Oriented: t0 above t1 turns every value; otherwise nothing changes.
    float down[5] = {0.6f, 0.8f, 10, 7, 3}, up[5] = {0.6f, 0.8f, 10, 3, 7};
    HX_geom_OrientLine(down);
    HX_geom_OrientLine(up);
    const float wantDown[5] = {-0.6f, -0.8f, -10, -7, -3}, wantUp[5] = {0.6f, 0.8f, 10, 3, 7};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(down[i], wantDown[i]) << i;
        EXPECT_EQ(up[i], wantUp[i]) << i;
    }
    for (double t : {-3.0, 2.99, 7.01}) EXPECT_EQ(HX_geom_InRange(t, up), 0) << t;
    for (double t : {-7.0, -5.0, -3.0}) EXPECT_EQ(HX_geom_InRange(t, down), 1) << t;   // the turned range
    EXPECT_EQ(HX_geom_InRange(5.0, down), 0);
    EXPECT_EQ(HX_geom_InRange(3.0, up), 1);
    EXPECT_EQ(HX_geom_InRange(7.0, up), 1);

    // Through two points; too close together, the fixed vertical form.
    const double a[2] = {1, 1}, b[2] = {4, 5};
    double l[5];
    HX_geom_LineThroughPoints(a, b, l);
    const double want[5] = {-0.8, 0.6, -0.2, 1.4, 6.4};
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(l[i], want[i], 1e-12) << i;
    const double c[2] = {2, 3};
    HX_geom_LineThroughPoints(c, c, l);
    const double fixed[5] = {1, 0, 2, -3, -3};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(l[i], fixed[i]) << i;
}

TEST(ExchangeGeometry, CirclesAndArcAngles) {
    const float circle[5] = {1, 2, 3, 0, 0};
    float p[2];
    HX_geom_CirclePoint(kPi / 2, circle, p);
    EXPECT_NEAR(p[0], 1, 1e-6);
    EXPECT_NEAR(p[1], 5, 1e-6);
    HX_geom_CirclePoint(kPi, circle, p);
    EXPECT_NEAR(p[0], -2, 1e-6);
    EXPECT_NEAR(p[1], 2, 1e-6);
    const struct { float x, y; double angle; } about[] = {
        {4, 2, 0}, {1, 5, kPi / 2}, {-2, 2, kPi}, {1, -1, 1.5 * kPi}, {1, 2, 0},   // the centre itself: 0
    };
    for (const auto& c : about) {
        const float q[2] = {c.x, c.y};
        EXPECT_NEAR(HX_geom_AngleAbout(q, circle), c.angle, 1e-6) << c.x << " " << c.y;
    }
    const struct { float a0, a1; double b0, b1; } arcs[] = {
        {7, -1, 7 - 2 * kPi, 2 * kPi - 1},
        {1, 1, 1, 1 + 2 * kPi},                 // a full turn
        {-1, -2, 2 * kPi - 1, 4 * kPi - 2},     // a1 below a0 in one turn: a turn more
        {0.5f, 2, 0.5, 2},
    };
    for (const auto& c : arcs) {
        float arc[5] = {0, 0, 1, c.a0, c.a1};
        HX_geom_NormalizeArcAngles(arc);
        EXPECT_NEAR(arc[3], c.b0, 1e-5) << c.a0;
        EXPECT_NEAR(arc[4], c.b1, 1e-5) << c.a0;
    }
    const float arc[5] = {0, 0, 1, 1, 2};
    const struct { double angle; int in; } inArc[] = {
        {1.5, 1}, {1.5 + 2 * kPi, 1}, {1.5 - 4 * kPi, 1}, {1, 1}, {2, 1}, {0.5, 0}, {2.5, 0}, {2.5 - 2 * kPi, 0},
    };
    for (const auto& c : inArc) EXPECT_EQ(HX_geom_AngleInArc(c.angle, arc), c.in) << c.angle;
}

TEST(ExchangeGeometry, ALineClippedToATextBox) {
    // The box [0, 10] x [0, 4]: bottom, top (parameter x), left, right (parameter -y).
    const float edges[4][5] = {{0, 1, 0, 0, 10}, {0, 1, 4, 0, 10}, {1, 0, 0, -4, 0}, {1, 0, 10, -4, 0}};
    // The line y = 2 from the text point at x = 5 outwards: it leaves the box at x = 10.
    float right[5] = {0, 1, 2, 5, 20};
    HX_geom_ClipLineToBox(edges, right);
    EXPECT_FLOAT_EQ(right[3], 10);
    EXPECT_FLOAT_EQ(right[4], 20);
    // Towards -20: at x = 0, the range put in ascending order.
    float left[5] = {0, 1, 2, 5, -20};
    HX_geom_ClipLineToBox(edges, left);
    EXPECT_FLOAT_EQ(left[3], -20);
    EXPECT_FLOAT_EQ(left[4], 0);
    // A line that crosses no edge within the edge keeps its range.
    float outside[5] = {0, 1, 9, 5, 20};
    HX_geom_ClipLineToBox(edges, outside);
    EXPECT_FLOAT_EQ(outside[3], 5);
    EXPECT_FLOAT_EQ(outside[4], 20);
}

class FillParameters : public StoreTest {};

TEST_F(FillParameters, FactorsAnglesAndSpacingsBothWays) {
    MS_model_SetScale(2.0f);
    const struct { std::int16_t kind; float f1, f2; std::int16_t status; } factors[] = {
        {5, 0.875f, 0.4375f, 0}, {7, 0.5f, 0.5f, 0}, {8, 0.5f, 0.5f, 0}, {14, 2, 2, 0},   // the drawing scale
        {15, 0.625f, 0.625f, 0}, {16, 0.25f, 0.25f, 0}, {1, 1, 1, -1}, {6, 1, 1, -1},
    };
    for (const auto& c : factors) {
        float f[2] = {};
        std::int16_t st = 9;
        HX_fill_PatternFactors(c.kind, f, st);
        EXPECT_EQ(f[0], c.f1) << c.kind;
        EXPECT_EQ(f[1], c.f2) << c.kind;
        EXPECT_EQ(st, c.status) << c.kind;
    }
    // Angles: radians to degrees plus the kind's offset, and back.
    const struct { std::int16_t kind; float radians, degrees; } angles[] = {
        {7, 0.5f, 0.5f * 180 / float(kPi) + 45}, {10, 0.25f, 0.25f * 180 / float(kPi) + 90},
        {12, 0, 90}, {5, 1, 180 / float(kPi)}, {1, 0.1f, 0.1f * 180 / float(kPi)},
    };
    for (const auto& c : angles) {
        float a = c.radians;
        HX_fill_ConvertAngle(c.kind, a, 1);
        EXPECT_NEAR(a, c.degrees, 1e-4) << c.kind;
        HX_fill_ConvertAngle(c.kind, a, 0);
        EXPECT_NEAR(a, c.radians, 1e-6) << c.kind;
    }
    float a = 1.0f;
    HX_fill_ConvertAngle(17, a, 1);
    EXPECT_EQ(a, 0.0f);
    a = 1.0f;
    HX_fill_ConvertAngle(0, a, 0);
    EXPECT_EQ(a, 0.0f);
    // Spacings at scale 2: one spacing s / 2 for most kinds; two for 5, 7, 8, 14, 15, 16.
    const struct { std::int16_t kind; float s1, s2, h1, h2; } spacings[] = {
        {1, 3, 4, 1.5f, 1.5f},
        {5, 3, 4, 1.3125f, 4 * 0.4375f / (1.3125f * 2)},
        {14, 3, 4, 3, 4 * 2.0f / (3 * 2)},
        {16, 3, 4, 0.375f, 4 * 0.25f / (0.375f * 2)},
        {17, 3, 4, 1, 1},
    };
    for (const auto& c : spacings) {
        SCOPED_TRACE(c.kind);
        float v[2] = {c.s1, c.s2};
        HX_fill_ConvertSpacing(c.kind, v, 1);
        EXPECT_NEAR(v[0], c.h1, 1e-6);
        EXPECT_NEAR(v[1], c.h2, 1e-6);
        HX_fill_ConvertSpacing(c.kind, v, 0);
        if (c.kind == 1) {
            EXPECT_NEAR(v[0], 3, 1e-6);   // one spacing comes back for both
            EXPECT_NEAR(v[1], 3, 1e-6);
        } else if (c.kind != 17) {
            EXPECT_NEAR(v[0], c.s1, 1e-5);
            EXPECT_NEAR(v[1], c.s2, 1e-5);
        }
    }
    // A first spacing of 0 leaves the second 0 on export.
    float z[2] = {0, 4};
    HX_fill_ConvertSpacing(5, z, 1);
    EXPECT_EQ(z[0], 0);
    EXPECT_EQ(z[1], 0);
}

}  // namespace
