// The geometry of the ellipse constructions: principal axes from conjugate
// semi-diameters (perpendicular, a rhombus, a square, random pairs checked
// by sampling), the refusals at drawing units 1, 25.4 and 1000, the
// inclined circle's axes and the isometric cube's face ellipses.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "commands/construct/ell.h"
#include "store/tol.h"
#include "tests/support/scoped_value.h"

namespace {

constexpr double kPi = std::numbers::pi;

// The line through two points {nx, ny, c}.
void Line(double ax, double ay, double bx, double by, float* l) {
    const double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
    l[0] = static_cast<float>(-dy / len);
    l[1] = static_cast<float>(dx / len);
    l[2] = static_cast<float>(l[0] * ax + l[1] * ay);
}

// How far the point lies off the ellipse (a along theta, b) about c: 0 on it.
double Off(const float* c, double a, double b, double theta, double x, double y) {
    const double dx = x - c[0], dy = y - c[1];
    const double px = dx * std::cos(theta) + dy * std::sin(theta), py = -dx * std::sin(theta) + dy * std::cos(theta);
    return px * px / (a * a) + py * py / (b * b) - 1;
}

TEST(Ellipses, PrincipalAxesOfConjugateSemiDiameters) {
    MS_tol_Reset();
    const float o[2] = {1, 2};
    float a = 0, b = 0, t = 0;
    // Perpendicular: exactly those semi-axes, the first along its angle.
    const float p1[2] = {1, 5}, p2[2] = {-1, 2};
    ASSERT_EQ(CON_ell_PrincipalAxes(o, p1, p2, a, b, t), 0);
    EXPECT_FLOAT_EQ(a, 3);
    EXPECT_FLOAT_EQ(b, 2);
    EXPECT_NEAR(t, kPi / 2, 1e-6);
    // Random pairs: the ellipse runs through O +- u and O +- v, its tangent
    // at O + u is parallel to v, and every point O + cos s u + sin s v lies on it.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> d(-10, 10);
    for (int k = 0; k < 50; ++k) {
        const double u[2] = {d(rng), d(rng)}, v[2] = {d(rng), d(rng)};
        if (std::fabs(u[0] * v[1] - u[1] * v[0]) < 1) continue;
        const float q1[2] = {static_cast<float>(o[0] + u[0]), static_cast<float>(o[1] + u[1])};
        const float q2[2] = {static_cast<float>(o[0] + v[0]), static_cast<float>(o[1] + v[1])};
        ASSERT_EQ(CON_ell_PrincipalAxes(o, q1, q2, a, b, t), 0);
        EXPECT_GE(t, 0);
        EXPECT_LT(t, kPi);
        for (int i = 0; i < 16; ++i) {
            const double s = 2 * kPi * i / 16;
            EXPECT_NEAR(Off(o, a, b, t, o[0] + std::cos(s) * u[0] + std::sin(s) * v[0],
                            o[1] + std::cos(s) * u[1] + std::sin(s) * v[1]),
                        0, 1e-4);
        }
        // The tangent at u: the gradient of the form there is perpendicular to v.
        const double px = u[0] * std::cos(t) + u[1] * std::sin(t), py = -u[0] * std::sin(t) + u[1] * std::cos(t);
        const double gx = px / (a * a), gy = py / (b * b);
        const double vx = v[0] * std::cos(t) + v[1] * std::sin(t), vy = -v[0] * std::sin(t) + v[1] * std::cos(t);
        EXPECT_NEAR((gx * vx + gy * vy) / std::hypot(gx, gy) / std::hypot(vx, vy), 0, 1e-4);
    }
}

TEST(Ellipses, ParallelogramsAndTheRefusalsAtEveryDrawingUnit) {
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(u);
        ScopedDrawingUnit unit(u);
        float l[4][3], c[2], a = 0, b = 0, t = 0;
        // A square of side 2u: the circle of radius u about its middle.
        Line(0, 0, 0, 2 * u, l[0]);
        Line(0, 0, 2 * u, 0, l[1]);
        Line(2 * u, 0, 2 * u, 2 * u, l[2]);
        Line(0, 2 * u, 2 * u, 2 * u, l[3]);
        ASSERT_EQ(CON_ell_InParallelogram(l, c, a, b, t), 0);
        EXPECT_NEAR(c[0], u, 1e-5 * u);
        EXPECT_NEAR(c[1], u, 1e-5 * u);
        EXPECT_NEAR(a, u, 1e-5 * u);
        EXPECT_NEAR(b, u, 1e-5 * u);
        // A rhombus with diagonals along the axes (half-diagonals 4u and 2u):
        // the axes lie along the diagonals, a / b = 2.
        Line(4 * u, 0, 0, 2 * u, l[0]);
        Line(0, 2 * u, -4 * u, 0, l[1]);
        Line(-4 * u, 0, 0, -2 * u, l[2]);
        Line(0, -2 * u, 4 * u, 0, l[3]);
        ASSERT_EQ(CON_ell_InParallelogram(l, c, a, b, t), 0);
        EXPECT_NEAR(std::fmod(t, kPi / 2), 0, 1e-5) << "along a diagonal";
        EXPECT_NEAR(std::max(a, b) / std::min(a, b), 2, 1e-4);
        // Refusals: a semi-diameter of no length, both along one line,
        // parallel sides, sides that never cross.
        const float o[2] = {u, u}, same[2] = {u, u}, along1[2] = {3 * u, u}, along2[2] = {5 * u, u};
        EXPECT_EQ(CON_ell_PrincipalAxes(o, same, along1, a, b, t), 1);
        EXPECT_EQ(CON_ell_PrincipalAxes(o, along1, along2, a, b, t), 1);
        EXPECT_EQ(CON_ell_FromTwoSides(o, l[0], l[2], a, b, t), 1);
        Line(0, 0, 0, 2 * u, l[0]);
        Line(u, 0, u, 2 * u, l[1]);
        EXPECT_EQ(CON_ell_InParallelogram(l, c, a, b, t), 1);
        EXPECT_EQ(CON_ell_Parallel(l[0], l[1]), 1);
        EXPECT_EQ(CON_ell_SameLine(l[0], l[1]), 0);
        EXPECT_EQ(CON_ell_SameLine(l[0], l[0]), 1);
    }
}

TEST(Ellipses, InclinedCirclesAndIsometricCubes) {
    MS_tol_Reset();
    float a = 0, b = 0;
    CON_ell_InclinedAxes(2, 5, kPi / 2, a, b);
    EXPECT_FLOAT_EQ(a, 5) << "at 90 degrees a circle";
    EXPECT_FLOAT_EQ(b, 5);
    CON_ell_InclinedAxes(1, 5, kPi / 6, a, b);
    EXPECT_FLOAT_EQ(a, 5);
    EXPECT_NEAR(b, 5 * std::sqrt(3.0), 1e-5);
    CON_ell_InclinedAxes(2, 5, kPi / 6, a, b);
    EXPECT_NEAR(a, 10, 1e-5);
    EXPECT_FLOAT_EQ(b, 5);

    // Isometric (30 and 30 degrees, every axis the length L): each face's
    // ellipse has semi-axes sqrt(6)/4 L and sqrt(2)/4 L.
    const double L = 8;
    float cube[9][3];
    ASSERT_EQ(CON_axo_BuildCube(1, kPi / 6, kPi / 6, 0, L, cube), 0);
    for (std::int16_t face = 1; face <= 3; ++face) {
        SCOPED_TRACE(face);
        float def[8];
        ASSERT_EQ(CON_axo_FaceEllipse(face, cube, 0, def), 0);
        const double ea = std::hypot(def[2], def[3]), eb = std::hypot(def[4], def[5]);
        EXPECT_NEAR(ea, std::sqrt(6.0) / 4 * L, 1e-4);
        EXPECT_NEAR(eb, std::sqrt(2.0) / 4 * L, 1e-4);
        EXPECT_FLOAT_EQ(def[7], 6.2831855f);
    }
    // Angles the projection cannot take: 0, the limit, a sum at the limit.
    EXPECT_EQ(CON_axo_BuildCube(0, 0, kPi / 6, L, L, cube), 1);
    EXPECT_EQ(CON_axo_BuildCube(0, kPi / 2, kPi / 6, L, L, cube), 1);
    EXPECT_EQ(CON_axo_BuildCube(0, kPi / 4, kPi / 4, L, L, cube), 1);
    // Typed angles foreshorten the axes; the faces still take an ellipse.
    ASSERT_EQ(CON_axo_BuildCube(0, kPi / 9, kPi / 5, L, L, cube), 0);
    float def[8];
    EXPECT_EQ(CON_axo_FaceEllipse(3, cube, 0, def), 0);
}

}  // namespace
