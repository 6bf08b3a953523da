// Mass properties of bodies against their closed forms: a rectangle
// revolved about its long side (full and half turns, near and far from the
// origin), a prism between parallel faces, a body minus itself, and the
// Jacobi diagonalisation of inertia tensors.
#include "commands/inquire/sol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "commands/inquire/area.h"
#include "store/geom.h"
#include "store/tol.h"

namespace {

constexpr double kPi = std::numbers::pi;

class Body : public ::testing::Test {
protected:
    void SetUp() override {
        MS_tol_Reset();
        INQ_area_Reset();
        INQ_sol_Reset();
    }
    // One body from a closed polygon, added (factor 1) or subtracted (-1).
    static void Section(const std::vector<std::vector<double>>& pts, double factor = 1) {
        REGION.factor = static_cast<float>(factor);
        for (const auto& p : pts) {
            REGION.vertex[0] = static_cast<float>(p[0]);
            REGION.vertex[1] = static_cast<float>(p[1]);
            REGION.n = 0;
            INQ_sol_AddVertex();
        }
        REGION.vertex[0] = static_cast<float>(pts[0][0]);
        REGION.vertex[1] = static_cast<float>(pts[0][1]);
        REGION.n = kFigureResults;
        INQ_sol_AddVertex();
    }
    static void Revolve(double y0, double sweep, double middle) {
        BODY.kind = kBodyRevolution;
        BODY.axis[0] = 0;
        BODY.axis[1] = 1;
        BODY.axis[2] = static_cast<float>(y0);
        BODY.sweep = sweep;
        BODY.middle = middle;
        Section({{0, y0}, {2, y0}, {2, y0 + 1}, {0, y0 + 1}});
    }
};

TEST_F(Body, RectangleRevolvedAboutItsLongSide) {
    // 2 x 1 about the side along x: a cylinder of radius 1 and length 2,
    // V 2 pi, centroid on the axis at x 1, moment about the axis m r^2 / 2
    // = rho pi; half a turn: V pi, the centroid 4 / (3 pi) off the axis
    // towards the middle angle.
    struct Case { const char* what; double y0, sweep, middle, volume, yc, zc, iAxis; };
    const Case cases[] = {
        {"full turn", 0, 2 * kPi, 0, 2 * kPi, 0, 0, kPi},
        {"full turn far out", 1e5, 2 * kPi, 0, 2 * kPi, 1e5, 0, kPi},
        {"half turn towards y", 0, kPi, 0, kPi, 4 / (3 * kPi), 0, kPi / 2},
        {"half turn towards z", 0, kPi, kPi / 2, kPi, 0, 4 / (3 * kPi), kPi / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        INQ_sol_Reset();
        BODY.density = 1;
        Revolve(c.y0, c.sweep, c.middle);
        float out[kBodyValues];
        ASSERT_EQ(INQ_sol_PrincipalAxes(out), 0);
        EXPECT_NEAR(out[12], c.volume, 1e-6 * c.volume);
        EXPECT_NEAR(out[1], c.volume, 1e-6 * c.volume);
        EXPECT_NEAR(out[11], 1, 1e-6);
        EXPECT_NEAR(BODY.centroid[0], 1, 1e-6);
        EXPECT_NEAR(BODY.centroid[1], c.yc, 1e-6 * std::max(1.0, c.yc));
        EXPECT_NEAR(BODY.centroid[2], c.zc, 1e-6);
        EXPECT_FLOAT_EQ(out[0], 1);
        EXPECT_NEAR(out[13], 6, 1e-5) << "outline";
        if (c.sweep == 2 * kPi) {
            // The central moment about the axis (x) is among the principal ones.
            bool found = false;
            for (const double m : BODY.principal) found |= std::fabs(m - c.iAxis) < 1e-4;
            EXPECT_TRUE(found);
        }
    }
}

TEST_F(Body, PrismBetweenParallelFaces) {
    // A rectangle 20 x 10 between z = 0 and z = 5: V A d, centroid at half
    // the depth, principal moments m (b^2 + c^2) / 12 and so on.
    BODY.kind = kBodyPrism;
    BODY.density = 2;
    const float faces[5] = {0, 0, 0, 5, 0};
    std::copy(faces, faces + 5, BODY.faces);
    Section({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    float out[kBodyValues];
    ASSERT_EQ(INQ_sol_PrincipalAxes(out), 0);
    EXPECT_NEAR(out[12], 1000, 1e-6 * 1000);
    EXPECT_NEAR(out[1], 2000, 1e-6 * 2000);
    EXPECT_NEAR(BODY.centroid[0], 10, 1e-9);
    EXPECT_NEAR(BODY.centroid[1], 5, 1e-9);
    EXPECT_NEAR(BODY.centroid[2], 2.5, 1e-9);
    std::vector<double> got(BODY.principal, BODY.principal + 3), want = {2000 * (100 + 25) / 12.0,
                                                                        2000 * (400 + 25) / 12.0,
                                                                        2000 * (400 + 100) / 12.0};
    std::sort(got.begin(), got.end());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 1e-6 * want[i]);
}

TEST_F(Body, ABodyMinusItselfLeavesNothingToDivide) {
    Revolve(0, 2 * kPi, 0);
    Revolve(0, 2 * kPi, 0);
    REGION.factor = -1;
    Section({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, -1);
    // Two added, one taken off: one cylinder's volume, the outline of all three.
    float out[kBodyValues];
    ASSERT_EQ(INQ_sol_PrincipalAxes(out), 0);
    EXPECT_NEAR(out[12], 2 * kPi, 1e-6);
    EXPECT_NEAR(out[13], 18, 1e-5);
    EXPECT_FLOAT_EQ(out[0], 3);
    Section({{0, 0}, {2, 0}, {2, 1}, {0, 1}}, -1);
    EXPECT_EQ(INQ_sol_PrincipalAxes(out), 1);
    for (const float v : out) EXPECT_TRUE(std::isfinite(v));
    // Density 0: no mass.
    INQ_sol_Reset();
    BODY.density = 0;
    Revolve(0, 2 * kPi, 0);
    EXPECT_EQ(INQ_sol_PrincipalAxes(out), 1);
}

TEST_F(Body, JacobiEigen) {
    // A diagonal tensor comes back as it is with the unit axes; a coupled
    // one gives 1, 3, 3 with A v = lambda v for each column.
    double d[9] = {3, 0, 0, 0, 1, 0, 0, 0, 2}, values[3], vectors[9];
    EXPECT_EQ(INQ_math_JacobiEigen(d, values, vectors), 0);
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], 1);
    EXPECT_EQ(values[2], 2);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(vectors[i], i % 4 == 0 ? 1 : 0);
    const double a[9] = {2, 1, 0, 1, 2, 0, 0, 0, 3};
    double work[9];
    std::copy(a, a + 9, work);
    EXPECT_GE(INQ_math_JacobiEigen(work, values, vectors), 1);
    std::vector<double> sorted(values, values + 3);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 1, 1e-12);
    EXPECT_NEAR(sorted[1], 3, 1e-12);
    EXPECT_NEAR(sorted[2], 3, 1e-12);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 3; ++i) {
            const double av = a[3 * i] * vectors[k] + a[3 * i + 1] * vectors[3 + k] + a[3 * i + 2] * vectors[6 + k];
            EXPECT_NEAR(av, values[k] * vectors[3 * i + k], 1e-12);
        }
}

TEST_F(Body, FaceLinesGiveTheDepthAcrossTheSection) {
    // Every point P of a face line lies at depth (P - o) . d and across
    // distance (P - o) x d: offset + slope * across must give the depth.
    struct Case { const char* what; float p1[2], p2[2], origin[2], dir[2]; };
    const float c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
    const Case cases[] = {
        {"square to the depth", {5, 0}, {5, 10}, {0, 0}, {1, 0}},
        {"sloped", {5, 0}, {7, 10}, {0, 0}, {1, 0}},
        {"turned view, moved origin", {40, -3}, {10, 25}, {3, 4}, {c30, s30}},
        {"far out", {1e5f + 2, 1e5f}, {1e5f + 5, 1e5f + 10}, {1e5f, 1e5f}, {0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float slope = -99, offset = -99;
        ASSERT_EQ(INQ_sol_FaceLine(c.p1, c.p2, c.origin, c.dir, slope, offset), 0);
        for (const double t : {0.0, 0.5, 1.0}) {
            const double px = c.p1[0] + t * (double{c.p2[0]} - c.p1[0]) - c.origin[0];
            const double py = c.p1[1] + t * (double{c.p2[1]} - c.p1[1]) - c.origin[1];
            const double depth = px * c.dir[0] + py * c.dir[1], across = px * c.dir[1] - py * c.dir[0];
            EXPECT_NEAR(offset + slope * across, depth, 1e-4 * std::max(1.0, std::fabs(depth)));
        }
    }
    // Square to the depth: the face is the plane z = 5; a line along the
    // depth direction (or a point) gives no face and leaves the outputs.
    float slope = -99, offset = -99;
    const float o[2] = {0, 0}, d[2] = {1, 0};
    const float a[2] = {5, 0}, b[2] = {5, 10}, along[2] = {12, 0}, back[2] = {-3, 1e-7f};
    ASSERT_EQ(INQ_sol_FaceLine(a, b, o, d, slope, offset), 0);
    EXPECT_FLOAT_EQ(slope, 0);
    EXPECT_FLOAT_EQ(offset, 5);
    slope = offset = -99;
    EXPECT_EQ(INQ_sol_FaceLine(o, along, o, d, slope, offset), 1);
    EXPECT_EQ(INQ_sol_FaceLine(along, back, o, d, slope, offset), 1);
    EXPECT_EQ(INQ_sol_FaceLine(a, a, o, d, slope, offset), 1);
    EXPECT_EQ(slope, -99);
    EXPECT_EQ(offset, -99);
}

TEST_F(Body, AxisLineInTheSectionViewsCoordinates) {
    // A view at (100, 50) turned 30 degrees and scaled 2: a line drawn in
    // model space along the view's x axis at view y = 3 is the axis n (0, 1),
    // c = 3 in the view, whichever scale the view has; reversed, n flips.
    // Lines are stored as n . p = c with a range t0..t1 along (ny, -nx).
    const float c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
    const float placement[5] = {100, 50, c30, s30, 2};
    const float local[4] = {-4, 3, 6, 3};
    float model[4];
    MS_geom_TransformPoint(1, placement, local, model);
    MS_geom_TransformPoint(1, placement, local + 2, model + 2);
    const auto line = [](const float* a, const float* b, float* out) {
        const double dx = double{b[0]} - a[0], dy = double{b[1]} - a[1], l = std::hypot(dx, dy);
        const double nx = -dy / l, ny = dx / l;
        const float v[5] = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(nx * a[0] + ny * a[1]),
                            static_cast<float>(ny * a[0] - nx * a[1]), static_cast<float>(ny * b[0] - nx * b[1])};
        std::copy(v, v + 5, out);
    };
    float forward[5], reversed[5];
    line(model, model + 2, forward);
    line(model + 2, model, reversed);
    float axis[3] = {};
    ASSERT_EQ(INQ_sol_AxisLine(placement, forward, axis), 0);
    EXPECT_NEAR(axis[0], 0, 1e-5);
    EXPECT_NEAR(axis[1], 1, 1e-5);
    EXPECT_NEAR(axis[2], 3, 1e-4);
    ASSERT_EQ(INQ_sol_AxisLine(placement, reversed, axis), 0);
    EXPECT_NEAR(axis[1], -1, 1e-5);
    EXPECT_NEAR(axis[2], -3, 1e-4);
    const float point[5] = {forward[0], forward[1], forward[2], forward[3], forward[3]};
    axis[0] = 7;
    EXPECT_EQ(INQ_sol_AxisLine(placement, point, axis), 1);
    EXPECT_EQ(axis[0], 7);
}

TEST_F(Body, ClosedFormsAtEveryDrawingScale) {
    // The same bodies at drawing units 1, 25.4 and 1000: the 2 x 1 rectangle
    // about its long side (full turn V 2 pi, half turn V pi with the centroid
    // 4 / (3 pi) off the axis), and the 20 x 10 prism between faces taken
    // from lines of a side view (V A d), square and sloped.
    for (const float units : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(units);
        MS_tol_SetScale(units);
        for (const double sweep : {2 * kPi, kPi}) {
            INQ_sol_Reset();
            INQ_area_Reset();
            BODY.density = 1;
            Revolve(0, sweep, 0);
            float out[kBodyValues];
            ASSERT_EQ(INQ_sol_PrincipalAxes(out), 0);
            EXPECT_NEAR(out[12], sweep, 1e-6 * sweep);
            EXPECT_NEAR(BODY.centroid[1], sweep < 4 ? 4 / (3 * kPi) : 0, 1e-6);
        }
        // Faces z = 0 and, sloped, slope -0.2 and offset 5: the section's
        // faces z = c + a y give the depth 5 - 0.2 y, 4 on average over
        // y in 0..10, so V = 200 * 4.
        const float o[2] = {0, 0}, d[2] = {1, 0};
        const float f1a[2] = {0, 0}, f1b[2] = {0, 10}, f2a[2] = {5, 0}, f2b[2] = {7, 10};
        for (const bool sloped : {false, true}) {
            INQ_sol_Reset();
            INQ_area_Reset();
            BODY.kind = kBodyPrism;
            BODY.density = 1;
            float a1 = 0, c1 = 0, a2 = 0, c2 = 0;
            ASSERT_EQ(INQ_sol_FaceLine(f1a, f1b, o, d, a1, c1), 0);
            const float square[2] = {5, 10};
            ASSERT_EQ(INQ_sol_FaceLine(f2a, sloped ? f2b : square, o, d, a2, c2), 0);
            const float faces[5] = {a1, c1, a2, c2, 0};
            std::copy(faces, faces + 5, BODY.faces);
            Section({{0, 0}, {20, 0}, {20, 10}, {0, 10}});
            float out[kBodyValues];
            ASSERT_EQ(INQ_sol_PrincipalAxes(out), 0);
            const double volume = sloped ? 800 : 1000;
            EXPECT_NEAR(out[12], volume, 1e-6 * volume);
        }
    }
    MS_tol_SetScale(1);
}

}  // namespace
