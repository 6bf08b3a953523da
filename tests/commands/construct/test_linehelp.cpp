// The line helpers: common tangents of circles chosen by their hints, the
// thirds of an element and the end-point choice.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/construct/linehelp.h"
#include "store/tol.h"
#include "tests/support/scoped_value.h"

namespace {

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
