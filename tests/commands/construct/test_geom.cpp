// The construction helpers the store calls: crossings nearest a hint,
// nearest points on circles, the tangent root, segment evaluation, grid
// line numbers and the empty grid record.
#include "commands/construct/geom.h"

#include <gtest/gtest.h>

#include <cmath>

#include "commands/construct/curve.h"
#include "commands/construct/elem.h"
#include "commands/construct/input.h"
#include "store/dir.h"
#include "store/geom.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/store/fixture.h"

namespace {

TEST(ConstructGeom, LineAndCircleCrossingsOnTheHintsSide) {
    MS_tol_Reset();
    const float tol = DistanceTolerance;
    const float circle[5] = {0, 0, 1, 0, 0};
    struct Case { const char* what; float line[5]; float hint[2]; Status st; float p[2]; };
    const Case cases[] = {
        {"x axis, hint right", {0, 1, 0, 0, 0}, {5, 0}, 0, {1, 0}},
        {"x axis, hint left", {0, 1, 0, 0, 0}, {-5, 0}, 0, {-1, 0}},
        {"touching at distance r", {0, 1, 1, 0, 0}, {5, 5}, 0, {0, 1}},
        {"at r + 2 tol", {0, 1, 1 + 2 * tol, 0, 0}, {0, 0}, 1, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p[2] = {9, 9};
        Status st = 7;
        CON_geom_LineCircleNear(c.line, circle, c.hint, p, st);
        EXPECT_EQ(st, c.st);
        EXPECT_NEAR(p[0], c.p[0], 1e-5);
        EXPECT_NEAR(p[1], c.p[1], 1e-5);
    }
    struct Two { const char* what; float c1[3], c2[3]; float hint[2]; Status st; float p[2]; };
    const Two two[] = {
        {"touching", {0, 0, 1}, {2, 0, 1}, {0, 5}, 0, {1, 0}},
        {"crossing, hint above", {0, 0, 1}, {1, 0, 1}, {0.5f, 3}, 0, {0.5f, static_cast<float>(std::sqrt(0.75))}},
        {"crossing, hint below", {0, 0, 1}, {1, 0, 1}, {0.5f, -3}, 0, {0.5f, static_cast<float>(-std::sqrt(0.75))}},
        {"concentric", {0, 0, 1}, {0, 0, 2}, {0, 0}, 1, {9, 9}},
        {"apart", {0, 0, 1}, {3, 0, 1}, {0, 0}, 1, {9, 9}},
        {"one inside the other", {0, 0, 3}, {0.5f, 0, 1}, {0, 0}, 1, {9, 9}},
    };
    for (const Two& c : two) {
        SCOPED_TRACE(c.what);
        float p[2] = {9, 9};
        Status st = 7;
        CON_geom_CircleCircleNear(c.c1, c.c2, c.hint, p, st);
        EXPECT_EQ(st, c.st);
        EXPECT_NEAR(p[0], c.p[0], 1e-5);
        EXPECT_NEAR(p[1], c.p[1], 1e-5);
    }
}

TEST(ConstructGeom, CircleNearPoints) {
    MS_tol_Reset();
    const float circle[3] = {1, 1, 2};
    struct Case { const char* what; float a[2], b[2]; Status st; float nearP[2], farP[2]; };
    const Case cases[] = {
        {"from a point outside", {5, 1}, {5, 1}, 0, {3, 1}, {-1, 1}},
        {"ordered by nearness to b", {5, 1}, {-4, 1}, 0, {-1, 1}, {3, 1}},
        {"a at the centre: b is taken", {1, 1}, {1, 4}, 0, {1, 3}, {1, -1}},
        {"both at the centre", {1, 1}, {1, 1}, 1, {9, 9}, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float n[2] = {9, 9}, f[2] = {9, 9};
        Status st = 7;
        CON_geom_CircleNearPoints(c.a, circle, c.b, n, f, st);
        EXPECT_EQ(st, c.st);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(n[i], c.nearP[i], 1e-5);
            EXPECT_NEAR(f[i], c.farP[i], 1e-5);
        }
    }
}

TEST(ConstructGeom, SegmentEvaluationAndTheTangentRoot) {
    MS_tol_Reset();
    // The rational quarter circle of radius 10 from (10, 0) to (0, 10).
    const float quarter[12] = {10, 0, 0, 14.1421356f, 1, -0.585786438f, 0, 0, -14.1421356f, 0, 0, 10};
    float c[12];
    MS_geom_CurveToCubic(quarter, c);
    for (const double t : {0.0, 0.3, 1.0}) {
        float rel[2], base[2], tan[2], tanE[2];
        CON_curve_EvalPoint(t, c, 0, rel, 1);
        MS_geom_EvalCubic(t, c, 0, base, tanE);
        // Relative to the start: the true point less (10, 0).
        EXPECT_NEAR(rel[0], base[0] - 10, 1e-4);
        EXPECT_NEAR(rel[1], base[1], 1e-4);
        CON_curve_EvalTangent(t, c, tan, 1);
        EXPECT_NEAR(tan[0], tanE[0], 1e-3);
        EXPECT_NEAR(tan[1], tanE[1], 1e-3);
        float off[2];
        CON_curve_EvalPoint(t, c, 1.0, off, 1);
        EXPECT_NEAR(std::hypot(off[0] + 10, off[1]), 9, 1e-4);
    }
    // Where the tangent is perpendicular to (1, 1): at 45 degrees, t = 0.5.
    const float d[2] = {1, 1};
    float p[2], t = 0;
    Status st = 9;
    CON_geom_CubicTangentRoot(d, c, 0, 1, 0, p, t, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(t, 0.5, 1e-3);
    EXPECT_NEAR(p[0], 10 / std::sqrt(2.0), 1e-2);
    const float along[2] = {1, -1};  // the tangent never meets it at right angles
    CON_geom_CubicTangentRoot(along, c, 0.1f, 0.9f, 0, p, t, st);
    EXPECT_EQ(st, 1);
    // A bump crossing y = 0.5 twice within [0, 1]: no sign change at the ends,
    // the turning point splits it and the first crossing is found.
    const float bump[12] = {0, 0, 0, 3, 0, 0, 0, 0, 0, -3, 1, 0};
    float bc[12];
    MS_geom_CurveToCubic(bump, bc);
    const float q[2] = {0, 0.5f}, line[5] = {0, 1, 0.5f, 0, 1};
    float ta = 0, tb = 1, tan[2];
    PreciseIntersection = 1;
    CON_geom_LineCurveIntersect(q, line, bc, ta, tb, 0, p, tan, t, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(t, (1 - std::sqrt(1.0 / 3.0)) / 2, 1e-3);
    EXPECT_NEAR(tb, 0.5, 1e-3);
    PreciseIntersection = 0;
    ta = 0;
    tb = 1;
    CON_geom_LineCurveIntersect(q, line, bc, ta, tb, 0, p, tan, t, st);
    EXPECT_EQ(st, 1);
    MS_tol_Reset();
}

class GridNumbers : public StoreTest {};

TEST_F(GridNumbers, PointsToLineNumbersAndBack) {
    const float origin[2] = {0, 0};
    const float xs[2] = {1, 3}, ys[1] = {5};
    struct Case { float p[2]; std::int16_t cells[2]; float snapped[2]; };
    const Case cases[] = {
        {{2.4f, 2.4f}, {1, 0}, {1, 0}},
        {{2.6f, 2.6f}, {2, 1}, {4, 5}},
        {{-2.6f, -2.6f}, {-1, -1}, {-3, -5}},
        {{-0.4f, 12.6f}, {0, 3}, {0, 15}},
        {{9.1f, -7.4f}, {5, -1}, {9, -5}},
        {{1e9f, 1}, {10000, 0}, {1e9f, 0}},  // out of range: the coordinate stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.p[0] << ", " << c.p[1]);
        float p[2] = {c.p[0], c.p[1]};
        std::int16_t cells[2] = {};
        CON_input_KeyedToWorld(1, p, cells, origin, xs, ys, 2, 1);
        EXPECT_EQ(cells[0], c.cells[0]);
        EXPECT_EQ(cells[1], c.cells[1]);
        CON_input_KeyedToWorld(2, p, cells, origin, xs, ys, 2, 1);
        EXPECT_FLOAT_EQ(p[0], c.snapped[0]);
        EXPECT_FLOAT_EQ(p[1], c.snapped[1]);
    }
    // Numbers to distances: 3 with {10, 20} is 10 + 20 + 10; -1 is -20.
    const float tens[2] = {10, 20};
    float p[2] = {0, 0};
    std::int16_t cells[2] = {3, -1};
    CON_input_KeyedToWorld(2, p, cells, origin, tens, tens, 2, 2);
    EXPECT_FLOAT_EQ(p[0], 40);
    EXPECT_FLOAT_EQ(p[1], -20);
    // A spacing that is not positive leaves the axis unsnapped.
    const float bad[2] = {2, -1};
    float q[2] = {3.3f, 3.3f};
    CON_input_KeyedToWorld(1, q, cells, origin, bad, tens, 2, 2);
    EXPECT_EQ(cells[0], 10000);
    CON_input_KeyedToWorld(2, q, cells, origin, bad, tens, 2, 2);
    EXPECT_FLOAT_EQ(q[0], 3.3f);
    EXPECT_FLOAT_EQ(q[1], 0);
}

TEST_F(GridNumbers, TheEmptyGridRecordBecomesTheModelsGridElement) {
    const std::uint32_t top = CURMODEL.header.heapTop;
    ElementHandle h;
    Status st = 9;
    const std::uint16_t n = CON_elem_StoreRecord2004(h, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(n, h.number);
    EXPECT_EQ(MS_dir_ReadWord(16 * n - 14), 2004);
    EXPECT_EQ(MS_dir_ReadDword(8 * n - 4), top);
    EXPECT_EQ(MS_heap_ReadDword(static_cast<std::int32_t>(top)), 47u | (std::uint32_t{n} << 16));
    for (int i = 1; i <= 46; ++i) EXPECT_EQ(MS_heap_ReadDword(static_cast<std::int32_t>(top) + i), 0u);
    EXPECT_EQ(CURMODEL.header.heapTop, top + 47);
    ElementHandle g;
    MS_model_GetGridElement(2, g);
    EXPECT_EQ(g.number, n);
    MS_model_ResetTable();
    EXPECT_EQ(CON_elem_StoreRecord2004(h, st), 0);
    EXPECT_EQ(st, 1);
}

}  // namespace
