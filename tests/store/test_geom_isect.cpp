// Intersections, nearest points on curves and segment length: the
// degenerate cases per family, closed forms and the element-pair table.
#include <gtest/gtest.h>

#include <cmath>

#include "store/geom.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const float kQuarter[12] = {10, 0, 0, 14.1421356f, 1, -0.585786438f, 0, 0, -14.1421356f, 0, 0, 10};

TEST(GeomIntersect, LinesAnglesAndCircles) {
    MS_tol_Reset();
    const float tol = DistanceTolerance;
    // n2 = (sqrt(1 - tol^2), tol): the determinant with n1 = (1, 0) is tol itself.
    const float atTol[5] = {std::sqrt(1 - tol * tol), tol, 1, 0, 0};
    const float belowTol[5] = {1, tol / 2, 1, 0, 0};
    struct Case { const char* what; float l1[5], l2[5]; Status st; float p[2]; };
    const Case cases[] = {
        {"crossing", {1, 0, 2, 0, 0}, {0, 1, 3, 0, 0}, 0, {2, 3}},
        {"parallel", {0, 1, 2, 0, 0}, {0, -1, 5, 0, 0}, 1, {77, 77}},
        {"itself", {0, 1, 2, 0, 0}, {0, 1, 2, 0, 0}, 1, {77, 77}},
        {"determinant at the tolerance", {1, 0, 1, 0, 0}, {atTol[0], atTol[1], 1, 0, 0}, 0,
         {1, static_cast<float>((1 - atTol[0]) / tol)}},
        {"determinant below it", {1, 0, 1, 0, 0}, {belowTol[0], belowTol[1], 1, 0, 0}, 1, {77, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p[2] = {77, 77};
        Status st = 9;
        MS_geom_IntersectLines(c.l1, c.l2, p, st);
        EXPECT_EQ(st, c.st);
        EXPECT_NEAR(p[0], c.p[0], 1e-3);
        EXPECT_NEAR(p[1], c.p[1], 2e-2);
    }
    struct Angle { float a[2], b[2]; float angle; };
    const Angle angles[] = {
        {{1, 0}, {0, 3}, 1.5707964f},
        {{1, 0}, {-2, 0}, 0.0f},
        {{1, 0}, {1, 0}, 0.0f},
        {{1, 0}, {1, 1}, static_cast<float>(kPi / 4)},
        {{1, 0}, {-1, 1}, static_cast<float>(kPi / 4)},
        {{1, 0}, {tol / 2, 1}, 1.5707964f},  // dot within the tolerance
    };
    for (const Angle& a : angles) {
        float angle = -1;
        MS_geom_AngleBetweenLines(a.a, a.b, angle);
        EXPECT_FLOAT_EQ(angle, a.angle);
    }
    const float circle[5] = {0, 0, 2, 0, 0};
    struct Circ { float line[5]; std::int16_t count; float p1[2], p2[2]; };
    const Circ circ[] = {
        {{0, 1, 0, 0, 0}, 0, {-2, 0}, {2, 0}},  // through the centre: symmetric about it
        {{0, 1, 2, 0, 0}, 1, {0, 2}, {0, 2}},   // at distance r: the foot twice
        {{1, 0, -2.0005f, 0, 0}, 1, {-2.0005f, 0}, {-2.0005f, 0}},
        {{0, 1, 2.01f, 0, 0}, 2, {9, 9}, {9, 9}},
    };
    for (const Circ& c : circ) {
        float p1[2] = {9, 9}, p2[2] = {9, 9};
        std::int16_t count = -1;
        MS_geom_IntersectLineCircle(c.line, circle, p1, p2, count);
        EXPECT_EQ(count, c.count);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(p1[i], c.p1[i], 1e-5);
            EXPECT_NEAR(p2[i], c.p2[i], 1e-5);
        }
    }
}

TEST(GeomLength, ClosedForms) {
    MS_tol_Reset();
    float c[12];
    MS_geom_CurveToCubic(kQuarter, c);
    const double quarter = MS_geom_SegmentLength(c, 0, 0, 1, 1);
    EXPECT_NEAR(quarter / (5 * kPi), 1.0, 1e-4);
    // An offset of 1 to the left of a left turn of pi/2: radius 9.
    EXPECT_NEAR(MS_geom_SegmentLength(c, 1.0, 0, 1, 1) / (4.5 * kPi), 1.0, 1e-4);
    EXPECT_NEAR(MS_geom_SegmentLength(c, -1.0, 0, 1, 1) / (5.5 * kPi), 1.0, 1e-4);
    // Half the arc by parameter symmetry.
    EXPECT_NEAR(MS_geom_SegmentLength(c, 0, 0, 0.5, 1) / (2.5 * kPi), 1.0, 1e-4);
    // A straight segment with uneven speed: its chord, either way round.
    const float straight[12] = {0, 0, 1, 2, 0, 0, 0, 0, 7, 14, 3, 6};
    MS_geom_CurveToCubic(straight, c);
    const double chord = std::sqrt(45.0);
    EXPECT_NEAR(MS_geom_SegmentLength(c, 0, 0, 1, 0), chord, 1e-4);
    EXPECT_NEAR(MS_geom_SegmentLength(c, 0, 1, 0, 0), chord, 1e-4);
    EXPECT_EQ(MS_geom_SegmentLength(c, 0, 0.5, 0.5, 0), 0.0f);
    const float nanCoef[12] = {NAN, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(MS_geom_SegmentLength(nanCoef, 0, 0, 1, 0), 0.0f);
}

class CurveQueries : public StoreTest {
protected:
    // Bumps: span i runs from (i-1, 0) to (i, 0) with T0 = (0, 3), T1 = (0, -3):
    // y(t) = 3 t (1 - t), x(t) = i - 1 + 3 t^2 - 2 t^3.
    ElementHandle bumps(int n) {
        std::vector<std::vector<float>> spans;
        for (int i = 1; i <= n; ++i) {
            const auto x = static_cast<float>(i - 1);
            spans.push_back({x, 0, 0, 3, 0, -3, x + 1, 0});
        }
        return storeReals(15, 0, curvePayload(spans));
    }
};

TEST_F(CurveQueries, NearestPointsOverMoreCandidatesThanOnePassHolds) {
    // Twelve bumps: one foot near each top from a point far below, twelve in all.
    const ElementHandle curve = bumps(12);
    const float ref[2] = {6, -100};
    struct Case { float hint[2]; std::int16_t span; };
    const Case cases[] = {{{11.5f, 1}, 12}, {{0.4f, 1}, 1}, {{6.6f, 0}, 7}};
    for (const Case& c : cases) {
        float p[2], tan[2], t = 0;
        std::int16_t span = 0;
        Status st = 9;
        MS_geom_NearestPointOnCurve(ref, curve, c.hint, p, tan, span, t, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(span, c.span);
        EXPECT_NEAR(p[1], 0.75, 0.01);  // near the top
        // A foot: the tangent is perpendicular to ref - p.
        const double dx = ref[0] - p[0], dy = ref[1] - p[1];
        EXPECT_NEAR((tan[0] * dx + tan[1] * dy) / std::hypot(dx, dy), 0, 1e-3);
    }
    // The quarter circle: the foot from (20, 20) lies on the diagonal.
    std::vector<float> q = {1, 0, 1, 1};
    q.insert(q.end(), kQuarter, kQuarter + 10);
    q.push_back(kQuarter[10]);
    q.push_back(kQuarter[11]);
    const ElementHandle arc = storeReals(15, 0, q);
    const float far[2] = {20, 20}, hint[2] = {0, 0};
    float p[2], tan[2], t = 0;
    std::int16_t span = 0;
    Status st = 9;
    MS_geom_NearestPointOnCurve(far, arc, hint, p, tan, span, t, st);
    ASSERT_EQ(st, 0);
    EXPECT_NEAR(p[0], 10 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(p[1], 10 / std::sqrt(2.0), 1e-3);
    EXPECT_NEAR(t, 0.5, 1e-3);
    // No foot at all: status 1 and point = ref.
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 1});
    MS_geom_NearestPointOnCurve(far, line, hint, p, tan, span, t, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(p[0], 20.0f);
}

TEST_F(CurveQueries, LineCurveCrossings) {
    const ElementHandle curve = bumps(3);
    // y = 0.5 crosses each bump where t (1 - t) = 1/6.
    const double tc = (1 - std::sqrt(1.0 / 3.0)) / 2;
    const double xc = 3 * tc * tc - 2 * tc * tc * tc;
    const float line[5] = {0, 1, 0.5f, 0.5f, 1.5f};  // along x, s = x, range [0.5, 1.5]
    struct Case { std::int16_t mode; float hint[2]; std::int16_t span; double x; };
    const Case cases[] = {
        {0, {2.1f, 0}, 3, 2 + xc},
        {0, {2.9f, 0}, 3, 3 - xc},
        {0, {0, 0}, 1, xc},
        {1, {0, 0}, 1, 1 - xc},  // mode 1 keeps crossings with x in [0.5, 1.5]
        {1, {3, 0}, 2, 1 + xc},
    };
    for (const std::int16_t precise : {std::int16_t{1}, std::int16_t{0}}) {
        PreciseIntersection = precise;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "precise " << precise << " mode " << c.mode << " hint " << c.hint[0]);
            float p[2], tan[2], t = 0;
            std::int16_t span = 0;
            Status st = 9;
            MS_geom_IntersectLineCurve(c.mode, line, curve, c.hint, p, tan, span, t, st);
            ASSERT_EQ(st, 0);
            EXPECT_EQ(span, c.span);
            EXPECT_NEAR(p[0], c.x, 2e-3);
            EXPECT_NEAR(p[1], 0.5, 2e-3);
        }
    }
    PreciseIntersection = 1;
    const float above[5] = {0, 1, 2, 0, 10};
    float p[2] = {5, 5}, tan[2], t = 0;
    std::int16_t span = 0;
    Status st = 9;
    const float hint[2] = {0, 0};
    MS_geom_IntersectLineCurve(0, above, curve, hint, p, tan, span, t, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(p[0], 5.0f);
}

TEST_F(CurveQueries, ElementPairsReachTheirWorkers) {
    const ElementHandle pt = storeReals(1, 0, {4, 6});
    const ElementHandle pt2 = storeReals(1, 0, {0, 2});
    const ElementHandle hline = storeReals(2, 0, {0, 1, 1, -10, 10});   // y = 1
    const ElementHandle vline = storeReals(2, 0, {-1, 0, -3, -10, 10});  // x = 3
    const ElementHandle circle = storeReals(3, 0, {0, 0, 2, 0, 6.2831853f});
    const ElementHandle circle2 = storeReals(3, 0, {2, 0, 2, 0, 6.2831853f});
    const ElementHandle curve = [&] {
        std::vector<float> q = {1, 0, 1, 1};
        q.insert(q.end(), kQuarter, kQuarter + 10);
        q.push_back(kQuarter[10]);
        q.push_back(kQuarter[11]);
        return storeReals(15, 0, q);
    }();
    // A zigzag whose first and third segments cross: (0,0) (4,4) (4,0) (0,4).
    const ElementHandle zig = storeReals(21, 0, polylinePayload({0, 0, 4, 4, 4, 0, 0, 4}));
    const ElementHandle note = storeReals(1000, 0, {0, 0, 0, 0});
    const double r2 = std::sqrt(2.0);
    struct Case { const char* what; ElementHandle a, b; float ha[2], hb[2]; Status st; float p[2]; };
    const Case cases[] = {
        {"point, point: midpoint", pt, pt2, {0, 0}, {0, 0}, 0, {2, 4}},
        {"line, point: foot", hline, pt, {0, 0}, {0, 0}, 0, {4, 1}},
        {"line, line", vline, hline, {0, 0}, {0, 0}, 0, {3, 1}},
        {"point, circle: the near side", pt2, circle, {0, 0}, {0, -5}, 0, {0, -2}},
        {"line, circle on the hint's side", hline, circle, {0, 0}, {-5, 1}, 0, {static_cast<float>(-std::sqrt(3.0)), 1}},
        {"circle, circle nearest hint 1", circle, circle2, {1, -3}, {0, 0}, 0, {1, static_cast<float>(-std::sqrt(3.0))}},
        {"point, curve", pt, curve, {0, 0}, {0, 0}, 0,
         {static_cast<float>(10 * 4 / std::sqrt(52.0)), static_cast<float>(10 * 6 / std::sqrt(52.0))}},
        {"line, curve", hline, curve, {0, 0}, {9, 1}, 0, {static_cast<float>(std::sqrt(99.0)), 1}},
        {"circle, curve: not built", circle, curve, {0, 0}, {0, 0}, 1, {77, 77}},
        {"curve, curve: not built", curve, curve, {0, 0}, {0, 0}, 1, {77, 77}},
        {"point, polyline", pt, zig, {0, 0}, {1, 1}, 0, {5, 5}},
        {"line, polyline", hline, zig, {0, 0}, {4, 2}, 0, {4, 1}},
        {"circle, polyline", circle, zig, {0, 0}, {1, 1}, 0, {static_cast<float>(r2), static_cast<float>(r2)}},
        {"curve, polyline", zig, curve, {1, 1}, {0, 0}, 0, {static_cast<float>(5 * r2), static_cast<float>(5 * r2)}},
        {"polyline with itself", zig, zig, {1, 1}, {1, 3}, 0, {2, 2}},
        {"the same line twice", hline, hline, {0, 0}, {0, 0}, 1, {77, 77}},
        {"a note", circle, note, {0, 0}, {0, 0}, 2, {77, 77}},
        {"an empty handle", ElementHandle{}, circle, {0, 0}, {0, 0}, 2, {77, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p[2] = {77, 77};
        Status st = 9;
        MS_geom_IntersectElements(c.a, c.b, c.ha, c.hb, p, st);
        EXPECT_EQ(st, c.st);
        EXPECT_NEAR(p[0], c.p[0], 2e-3);
        EXPECT_NEAR(p[1], c.p[1], 2e-3);
    }
}

TEST_F(CurveQueries, CandidateListsAreBoundedAndNumberedBySpan) {
    const ElementHandle curve = bumps(6);
    const float ref[2] = {3, -100};
    float cands[10 * kCandidateReals];
    std::int16_t n = 0;
    Status st = 9;
    const float offset = 0;
    MS_geom_SpanCandidatePoints(ref, curve, 1, 6, 0, 1, offset, 3, n, cands, st);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(st, 1) << "more were found than fit";
    MS_geom_SpanCandidatePoints(ref, curve, 4, 3, 0, 1, offset, 10, n, cands, st);
    EXPECT_EQ(st, 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(cands[4], 4.0f) << "absolute span numbers in a session";
    ExchangeMode = 1;
    MS_geom_SpanCandidatePoints(ref, curve, 4, 3, 0, 1, offset, 10, n, cands, st);
    ExchangeMode = 0;
    ASSERT_EQ(n, 3);
    EXPECT_EQ(cands[4], 1.0f) << "relative span numbers in an exchange run";
    // Spans past the last are not read.
    MS_geom_SpanCandidatePoints(ref, curve, 6, 5, 0, 1, offset, 10, n, cands, st);
    EXPECT_EQ(n, 1);
}

}  // namespace
