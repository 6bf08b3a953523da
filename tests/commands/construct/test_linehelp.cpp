// The line helpers: common tangents of circles chosen by their hints, the
// thirds of an element and the end-point choice.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "commands/construct/linehelp.h"
#include "store/cgeom.h"
#include "store/tol.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"
#include "tests/support/scoped_value.h"

namespace {

constexpr double kPi = std::numbers::pi;

TEST(LineHelp, TangentsOfTwoCirclesFollowTheHints) {
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(testing::Message() << "unit " << u);
        const ScopedDrawingUnit unit(u);
        // Equal circles of radius 1 at (0, 0) and (10, 0), every length times
        // the unit: hints on the same side give the outer tangents, on opposite
        // sides the inner ones.
        const float c1[3] = {0, 0, u}, c2[3] = {10 * u, 0, u};
        const float s = std::sqrt(96.0f) / 10;  // the inner tangents' ny
        struct Case {
            const char* what;
            float h1[2], h2[2];
            float line[5];
        };
        const Case cases[] = {
            {"both above: y = 1", {0, 1}, {10, 1}, {0, 1, 1, 0, 10}},
            {"both below: y = -1", {0, -1}, {10, -1}, {0, 1, -1, 0, 10}},
            {"above the first, below the second", {0, 1}, {10, -1}, {0.2f, s, 1, 0 * s, 10 * s}},
            {"below the first, above the second", {0, -1}, {10, 1}, {-0.2f, s, -1, 0, 10 * s}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const float h1[2] = {c.h1[0] * u, c.h1[1] * u}, h2[2] = {c.h2[0] * u, c.h2[1] * u};
            float line[5] = {};
            Status st = 1;
            CON_line_TangentTwoCircles(c1, c2, h1, h2, line, st);
            ASSERT_EQ(st, 0);
            // The normal is the same at every unit; offset and ends scale.
            for (int i = 0; i < 5; ++i) EXPECT_NEAR(line[i], c.line[i] * (i < 2 ? 1 : u), 1e-5 * (i < 2 ? 1 : u)) << i;
            // The line touches both circles: each centre lies at distance r.
            EXPECT_NEAR(std::fabs(line[0] * c1[0] + line[1] * c1[1] - line[2]), u, 1e-5 * u);
            EXPECT_NEAR(std::fabs(line[0] * c2[0] + line[1] * c2[1] - line[2]), u, 1e-5 * u);
        }
    }
}

TEST(LineHelp, NestedAndConcentricCirclesHaveNoTangent) {
    MS_tol_Reset();
    struct Case {
        const char* what;
        float c1[3], c2[3];
    };
    const Case cases[] = {
        {"a circle inside another", {0, 0, 5}, {1, 0, 1}},
        {"concentric", {0, 0, 5}, {0, 0, 1}},
        {"a point inside a circle", {0, 0, 5}, {1, 1, 0}},
        {"a negative radius (a damaged payload)", {0, 0, -1}, {10, 0, 1}},
        {"a negative radius as the second", {0, 0, 1}, {10, 0, -1}},
    };
    const float h[2] = {0, 100};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float line[5] = {7, 7, 7, 7, 7};
        Status st = 0;
        CON_line_TangentTwoCircles(c.c1, c.c2, h, h, line, st);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(line[0], 7) << "the output is untouched";
    }
    // A point and a circle: the point is never given another side.
    const float p[3] = {0, -10, 0}, c[3] = {0, 0, 2}, right[2] = {2, 0};
    float line[5] = {};
    Status st = 1;
    CON_line_TangentTwoCircles(p, c, p, right, line, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(line[0] * p[0] + line[1] * p[1], line[2], 1e-5) << "through the point";
    EXPECT_NEAR(std::fabs(line[2]), 2, 1e-5) << "touching the circle";
    float touch[2] = {};
    CON_line_PointAt(line[4], line, touch);
    EXPECT_GT(touch[0], 0) << "on the side of the hint";
}

TEST(LineHelp, ThirdsAndEndPoints) {
    MS_tol_Reset();
    const float a[2] = {0, 0}, b[2] = {9, 0};
    struct Case {
        float p[2];
        std::int16_t third;
        float chosen[2];
    };
    const Case cases[] = {
        {{1, 0}, 1, {0, 0}}, {{3, 0}, 1, {0, 0}}, {{4.5f, 1}, 0, {4.5f, 0}}, {{6, 0}, 2, {9, 0}}, {{20, 0}, 2, {9, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CON_line_ThirdOf(a, b, c.p), c.third) << c.p[0];
        float out[2] = {};
        CON_line_ChooseEndPoint(c.third, a, b, out);
        EXPECT_FLOAT_EQ(out[0], c.chosen[0]);
        EXPECT_FLOAT_EQ(out[1], c.chosen[1]);
    }
    EXPECT_EQ(CON_line_ThirdOf(a, a, b), 0) << "an element without length has no thirds";
}

}  // namespace

// Tangents between two stored elements of every pairing of points, circles
// and curves (a circle of radius 3 stored as a curve as well): each line
// is checked against its own geometry: it passes through a point, lies at
// a circle's radius from its centre, and touches on the hints' side.
class TangentElements : public StoreTest {};

TEST_F(TangentElements, EveryPairingOfPointsCirclesAndCurves) {
    const ElementHandle p1 = storeReals(1, 0, {0, 5}), p2 = storeReals(1, 0, {4, 8});
    const ElementHandle circle = storeReals(3, 0, {0, 0, 3, 0, static_cast<float>(2 * kPi)});
    const ElementHandle far = storeReals(3, 0, {10, 0, 3, 0, static_cast<float>(2 * kPi)});
    const ElementHandle note = storeReals(1000, 0, {1, 0, 5, 5, 1, 0, 0, 0, 0, 0});
    auto curve = [](float cx, float cy) {
        const float def[8] = {cx, cy, 3, 0, 0, 3, 0, static_cast<float>(2 * kPi)};
        ElementHandle h;
        Status st = 9;
        CON_geom_StoreCurve(def, h, st);
        EXPECT_EQ(st, 0);
        return h;
    };
    const ElementHandle c0 = curve(0, 0), c10 = curve(10, 0);
    // Distance of a point from the line, signed by its normal.
    auto side = [](const float* l, float x, float y) { return l[0] * x + l[1] * y - l[2]; };
    struct Case {
        const char* what;
        ElementHandle a, b;
        float h1[2], h2[2];
        // Points the line passes through; centres {x, y, r} it touches, on
        // the side the number gives (+1 or -1 for the two centres alike, 0
        // for opposite sides).
        std::vector<std::vector<float>> through, touches;
        int sameSide;
        float tol;
    };
    const float tx = 2.4f, ty = 1.8f;  // where the tangents from (0, 5) touch the circle of radius 3
    const Case cases[] = {
        {"two points", p1, p2, {0, 5}, {4, 8}, {{0, 5}, {4, 8}}, {}, 1, 1e-4f},
        {"a point and a circle", p1, circle, {0, 5}, {tx, ty}, {{0, 5}, {tx, ty}}, {{0, 0, 3}}, 1, 1e-4f},
        {"a circle and a point: the same line", circle, p1, {-tx, ty}, {0, 5}, {{0, 5}, {-tx, ty}}, {{0, 0, 3}}, 1,
         1e-4f},
        {"two circles, both hints above: the outer tangent", circle, far, {0, 3}, {10, 3}, {{0, 3}, {10, 3}},
         {{0, 0, 3}, {10, 0, 3}}, 1, 1e-4f},
        {"two circles, hints on opposite sides: an inner tangent", circle, far, {0, 3}, {10, -3}, {},
         {{0, 0, 3}, {10, 0, 3}}, 0, 1e-4f},
        {"a point and a curve", p1, c0, {0, 5}, {tx, ty}, {{0, 5}, {tx, ty}}, {{0, 0, 3}}, 1, 2e-3f},
        {"a circle and a curve", circle, c10, {0, -3}, {10, -3}, {{0, -3}, {10, -3}}, {{0, 0, 3}, {10, 0, 3}}, 1,
         2e-3f},
        {"a curve and a circle", c10, circle, {10, -3}, {0, -3}, {{0, -3}, {10, -3}}, {{0, 0, 3}, {10, 0, 3}}, 1,
         2e-3f},
        {"two curves", c0, c10, {0, 3}, {10, 3}, {{0, 3}, {10, 3}}, {{0, 0, 3}, {10, 0, 3}}, 1, 2e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float line[5] = {};
        Status st = 9;
        CON_line_TangentTwoElements(c.a, c.b, c.h1, c.h2, line, st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(std::hypot(line[0], line[1]), 1, 1e-5) << "a unit normal";
        for (const auto& p : c.through) EXPECT_NEAR(side(line, p[0], p[1]), 0, c.tol) << p[0] << " " << p[1];
        std::vector<float> sides;
        for (const auto& t : c.touches) {
            const float d = side(line, t[0], t[1]);
            EXPECT_NEAR(std::fabs(d), t[2], c.tol) << "touches the circle at " << t[0];
            sides.push_back(d);
        }
        if (sides.size() == 2) {
            EXPECT_EQ(sides[0] * sides[1] > 0, c.sameSide != 0);
        }
    }
    float line[5] = {};
    Status st = 9;
    const float h[2] = {0, 5};
    CON_line_TangentTwoElements(p1, p1, h, h, line, st);
    EXPECT_EQ(st, 1) << "the same element twice";
    CON_line_TangentTwoElements(note, circle, h, h, line, st);
    EXPECT_EQ(st, 2) << "a note";
    CON_line_TangentTwoElements(circle, note, h, h, line, st);
    EXPECT_EQ(st, 2);
    const ElementHandle inner = storeReals(3, 0, {0, 0, 1, 0, static_cast<float>(2 * kPi)});
    CON_line_TangentTwoElements(inner, circle, h, h, line, st);
    EXPECT_EQ(st, 1) << "a circle inside the other";
}
