// Intersections, nearest points on curves and segment length: the
// degenerate cases per family, closed forms and the element-pair table.
#include <gtest/gtest.h>

#include <cmath>

#include "store/cgeom.h"
#include "store/geom.h"
#include "store/model.h"
#include "store/tol.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"
#include "tests/support/scoped_value.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
const float kQuarter[12] = {10, 0, 0, 14.1421356f, 1, -0.585786438f, 0, 0, -14.1421356f, 0, 0, 10};

TEST(GeomIntersect, LinesAnglesAndCircles) {
    MS_tol_Reset();
    // Normals at an angle a from (1, 0): just above the angle tolerance the
    // lines meet, just below it they are parallel.
    const double above = 2e-6, below = 5e-7;
    struct Case { const char* what; float l1[5], l2[5]; Status st; float p[2]; };
    const Case cases[] = {
        {"crossing", {1, 0, 2, 0, 0}, {0, 1, 3, 0, 0}, 0, {2, 3}},
        {"parallel", {0, 1, 2, 0, 0}, {0, -1, 5, 0, 0}, 1, {77, 77}},
        {"itself", {0, 1, 2, 0, 0}, {0, 1, 2, 0, 0}, 1, {77, 77}},
        // Both through (1, 0): they meet there however small the angle.
        {"an angle above the tolerance",
         {1, 0, 1, 0, 0},
         {static_cast<float>(std::cos(above)), static_cast<float>(std::sin(above)),
          static_cast<float>(std::cos(above)), 0, 0},
         0,
         {1, 0}},
        {"an angle below it",
         {1, 0, 1, 0, 0},
         {static_cast<float>(std::cos(below)), static_cast<float>(std::sin(below)), 1, 0, 0},
         1,
         {77, 77}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float p[2] = {77, 77};
        Status st = 9;
        MS_geom_IntersectLines(c.l1, c.l2, p, st);
        EXPECT_EQ(st, c.st);
        EXPECT_NEAR(p[0], c.p[0], 1e-3);
        EXPECT_NEAR(p[1], c.p[1], 1e-3);
    }
    struct Angle { float a[2], b[2]; float angle; };
    const Angle angles[] = {
        {{1, 0}, {0, 3}, 1.5707964f},
        {{1, 0}, {-2, 0}, 0.0f},
        {{1, 0}, {1, 0}, 0.0f},
        {{1, 0}, {1, 1}, static_cast<float>(kPi / 4)},
        {{1, 0}, {-1, 1}, static_cast<float>(kPi / 4)},
        {{1, 0}, {5e-7f, 1}, 1.5707964f},  // perpendicular within the angle tolerance
        {{1, 0}, {1e-3f, 1}, static_cast<float>(kPi / 2 - std::atan(1e-3))},
    };
    for (const Angle& a : angles) {
        float angle = -1;
        MS_geom_AngleBetweenLines(a.a, a.b, angle);
        EXPECT_FLOAT_EQ(angle, a.angle);
    }
    const float circle[5] = {0, 0, 2, 0, 0};
    // A line within the tolerance of the radius touches: its foot. At 1.99
    // the crossings lie +-sqrt(2^2 - 1.99^2) from the foot.
    const float h = static_cast<float>(std::sqrt(4.0 - 1.99 * 1.99));
    struct Circ { float line[5]; std::int16_t count; float p1[2], p2[2]; };
    const Circ circ[] = {
        {{0, 1, 0, 0, 0}, 0, {-2, 0}, {2, 0}},  // through the centre: symmetric about it
        {{0, 1, 2, 0, 0}, 1, {0, 2}, {0, 2}},   // at distance r: the foot twice
        {{1, 0, -2.0005f, 0, 0}, 1, {-2.0005f, 0}, {-2.0005f, 0}},  // missing by less than the tolerance
        {{0, 1, 1.9995f, 0, 0}, 1, {0, 1.9995f}, {0, 1.9995f}},  // crossing within the tolerance
        {{0, 1, 1.99f, 0, 0}, 0, {-h, 1.99f}, {h, 1.99f}},
        {{0, 1, 2.01f, 0, 0}, 2, {9, 9}, {9, 9}},
    };
    for (const Circ& c : circ) {
        SCOPED_TRACE(c.line[2]);
        float p1[2] = {9, 9}, p2[2] = {9, 9};
        std::int16_t count = -1;
        MS_geom_IntersectLineCircle(c.line, circle, p1, p2, count);
        EXPECT_EQ(count, c.count);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(p1[i], c.p1[i], 1e-5);
            EXPECT_NEAR(p2[i], c.p2[i], 1e-5);
        }
    }
    const float damaged[5] = {0, 0, -2, 0, 0};
    float p1[2], p2[2];
    std::int16_t count = -1;
    MS_geom_IntersectLineCircle(circ[0].line, damaged, p1, p2, count);
    EXPECT_EQ(count, 2) << "a negative radius has no point";
}

// The same figure at drawing units 1, 25.4 and 1000, every length scaled by
// the unit: the same answers scaled, the same statuses. The figures' answers
// are those of their construction.
TEST(GeomUnits, TheSameFigureGivesTheSameAnswerAtEveryUnit) {
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(testing::Message() << "unit " << u);
        const ScopedDrawingUnit unit(u);
        const auto line = [](double ax, double ay, double bx, double by, float* l) {
            const float a[2] = {static_cast<float>(ax), static_cast<float>(ay)};
            const float b[2] = {static_cast<float>(bx), static_cast<float>(by)};
            Status err = 9;
            MS_geom_LineFromPoints(a, b, l, err);
            return err;
        };
        // Lines through (3, 4) units at angles from 90 degrees down to
        // 1e-8 rad against a line at 0.3 rad; and, at the origin, near-parallel
        // pairs built from points symmetric about it (which the rounding to
        // 32-bit reals keeps on lines through the origin).
        struct Cross { double angle; double x, y; Status st; };
        const Cross crosses[] = {
            {kPi / 2, 3, 4, 0}, {kPi / 4, 3, 4, 0}, {kPi / 6, 3, 4, 0}, {3.0, 3, 4, 0}, {0.05, 3, 4, 0},
            {1e-2, 0, 0, 0},    {1e-3, 0, 0, 0},    {1e-4, 0, 0, 0},    {1e-5, 0, 0, 0}, {2e-6, 0, 0, 0},
            {5e-7, 0, 0, 1},    {1e-7, 0, 0, 1},    {1e-8, 0, 0, 1},
        };
        for (const Cross& c : crosses) {
            SCOPED_TRACE(testing::Message() << "angle " << c.angle);
            const double px = c.x * u, py = c.y * u, b = 0.3, L = 2.0 * u;
            float l1[5], l2[5];
            ASSERT_EQ(line(px - L * std::cos(b), py - L * std::sin(b), px + L * std::cos(b), py + L * std::sin(b), l1), 0);
            ASSERT_EQ(line(px - L * std::cos(b + c.angle), py - L * std::sin(b + c.angle), px + L * std::cos(b + c.angle),
                           py + L * std::sin(b + c.angle), l2),
                      0);
            float p[2] = {77, 77};
            Status st = 9;
            MS_geom_IntersectLines(l1, l2, p, st);
            EXPECT_EQ(st, c.st);
            if (c.st == 0) {
                EXPECT_NEAR(p[0], px, 5e-5 * u);
                EXPECT_NEAR(p[1], py, 5e-5 * u);
            }
        }
        // Huge and tiny coordinates: lines at 45 degrees through (s, 2s).
        for (const double size : {1e-3, 1e6, 1e12}) {
            SCOPED_TRACE(testing::Message() << "size " << size);
            const double px = size * u, py = 2 * size * u, d = size * u;
            float l1[5], l2[5];
            line(px - d, py, px + d, py, l1);
            line(px - d, py - d, px + d, py + d, l2);
            float p[2] = {77, 77};
            Status st = 9;
            MS_geom_IntersectLines(l1, l2, p, st);
            ASSERT_EQ(st, 0);
            EXPECT_NEAR(p[0], px, 1e-6 * size * u);
            EXPECT_NEAR(p[1], py, 1e-6 * size * u);
        }
        // A circle of radius 5 about (1, -2): a line touching it at the top, one
        // missing it by half the tolerance, one crossing at 3 from the centre.
        const float circle[5] = {1 * u, -2 * u, 5 * u, 0, 0};
        struct Touch { double e; std::int16_t count; double x1, x2; };
        const Touch touches[] = {{5, 1, 1, 1}, {5 + 0.0005, 1, 1, 1}, {3, 0, 1 - 4, 1 + 4}};
        for (const Touch& t : touches) {
            SCOPED_TRACE(testing::Message() << "line at " << t.e);
            float l[5];
            line(-10 * u, (t.e - 2) * u, 10 * u, (t.e - 2) * u, l);
            float p1[2], p2[2];
            std::int16_t count = -1;
            MS_geom_IntersectLineCircle(l, circle, p1, p2, count);
            EXPECT_EQ(count, t.count);
            const double lo = std::min(p1[0], p2[0]), hi = std::max(p1[0], p2[0]);
            EXPECT_NEAR(lo, t.x1 * u, 1e-5 * u);
            EXPECT_NEAR(hi, t.x2 * u, 1e-5 * u);
            EXPECT_NEAR(p1[1], (t.e - 2) * u, 1e-5 * u);
        }
        // Two circles of radius 5 with centres 10 apart touch at the middle;
        // 6 apart they cross at (3, +-4) from the first centre.
        const float c1[5] = {0, 0, 5 * u, 0, 0}, c2[5] = {10 * u, 0, 5 * u, 0, 0}, c3[5] = {6 * u, 0, 5 * u, 0, 0};
        const float up[2] = {0, 10 * u};
        float p[2] = {};
        Status st = 9;
        CON_geom_CircleCircleNear(c1, c2, up, p, st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(p[0], 5 * u, 1e-5 * u);
        EXPECT_NEAR(p[1], 0, 1e-5 * u);
        CON_geom_CircleCircleNear(c1, c3, up, p, st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(p[0], 3 * u, 1e-5 * u);
        EXPECT_NEAR(p[1], 4 * u, 1e-5 * u);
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

// Arcs stored as curves (the curve store of the construction kernel): their
// ends are the circle's points at the arc's angles, whatever the unit and
// the radius; an arc is closed only when its ends meet within the tolerance
// and it is not a small arc.
TEST_F(CurveQueries, ArcsStoredAsCurvesKeepTheirEnds) {
    struct Arc { const char* what; double r, a0, a1; bool closed; };
    const Arc arcs[] = {
        {"a quarter", 1, 0, kPi / 2, false},
        {"two quarters apart", 1, 2.0, 5.5, false},
        {"past the turn", 1, 5.0, 7.0, false},
        {"a small arc", 1, 1.0, 1.01, false},
        {"a smaller one, ends within the tolerance", 1, 1.0, 1.0005, false},
        {"all but 0.01 rad", 1, 0.3, 0.3 + 2 * kPi - 0.01, false},
        {"all but 1e-4 rad: closed", 1, 0.3, 0.3 + 2 * kPi - 1e-4, true},
        {"a full circle", 1, 0, 2 * kPi, true},
        {"a large radius, two quarters apart", 5e6, 2.0, 5.5, false},
    };
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        const ScopedDrawingUnit unit(u);
        for (const Arc& a : arcs) {
            SCOPED_TRACE(testing::Message() << a.what << " at unit " << u);
            const double r = a.r * u;
            const float rec[5] = {static_cast<float>(-2 * u), static_cast<float>(3 * u), static_cast<float>(r),
                                  static_cast<float>(a.a0), static_cast<float>(a.a1)};
            ElementHandle h;
            Status st = 9;
            CON_geom_StoreCurveFromRecord(rec, h, st);
            ASSERT_EQ(st, 0);
            std::int16_t n = 0, first = 0, last = 0;
            float t0 = 0, t1 = 0, closure = 0;
            MS_geom_GetSplineInfo(h, n, first, t0, last, t1, closure);
            if (a.closed) {
                EXPECT_EQ(first, 1);
                EXPECT_EQ(t0, 0.0f);
                EXPECT_EQ(last, 4);
                EXPECT_EQ(t1, 1.0f);
                continue;
            }
            float s[2], e[2], ts[2], te[2];
            MS_geom_GetEndGeometry(h, s, e, ts, te, st);
            ASSERT_EQ(st, 0);
            const double within = 1e-6 * r;
            EXPECT_NEAR(s[0], rec[0] + r * std::cos(double{rec[3]}), within);
            EXPECT_NEAR(s[1], rec[1] + r * std::sin(double{rec[3]}), within);
            EXPECT_NEAR(e[0], rec[0] + r * std::cos(double{rec[4]}), within);
            EXPECT_NEAR(e[1], rec[1] + r * std::sin(double{rec[4]}), within);
        }
    }
}

// The nearest point of an arc stored as a curve lies on the arc: the foot
// when it falls within the arc, else the nearer end; the carrier search
// keeps the feet of the whole circle.
TEST_F(CurveQueries, TheNearestPointOfAnArcLiesOnTheArc) {
    const double r2 = std::sqrt(0.5), f = 1 / std::sqrt(1.25);
    struct Case { const char* what; float a0, a1; double ref[2]; double on[2]; double carrier[2]; };
    const Case cases[] = {
        {"below the quarter's start: its start", 0, static_cast<float>(kPi / 2), {1, -0.1}, {1, 0},
         {1 / std::sqrt(1.01), -0.1 / std::sqrt(1.01)}},
        {"within the quarter: the foot", 0, static_cast<float>(kPi / 2), {0.5, 0.5}, {r2, r2}, {r2, r2}},
        // The foot within the arc is the far side of the circle: the end is nearer.
        {"behind the centre: the nearer end", 0, static_cast<float>(kPi / 2), {-1, -0.5}, {0, 1}, {-f, -0.5 * f}},
        {"an arc past the turn: the foot", 5.0f, 7.0f, {2 * std::cos(6.5), 2 * std::sin(6.5)},
         {std::cos(6.5), std::sin(6.5)}, {std::cos(6.5), std::sin(6.5)}},
    };
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        const ScopedDrawingUnit unit(u);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at unit " << u);
            const float rec[5] = {0, 0, u, c.a0, c.a1};
            ElementHandle h;
            Status st = 9;
            CON_geom_StoreCurveFromRecord(rec, h, st);
            ASSERT_EQ(st, 0);
            const float ref[2] = {static_cast<float>(c.ref[0] * u), static_cast<float>(c.ref[1] * u)};
            float p[2] = {}, tan[2] = {}, t = 0;
            std::int16_t span = 0;
            MS_geom_NearestPointOnCurve(ref, h, ref, p, tan, span, t, st);
            ASSERT_EQ(st, 0);
            EXPECT_NEAR(p[0], c.on[0] * u, 1e-5 * u);
            EXPECT_NEAR(p[1], c.on[1] * u, 1e-5 * u);
            MS_geom_NearestPointOnCarrier(ref, h, ref, p, tan, span, t, st);
            ASSERT_EQ(st, 0);
            EXPECT_NEAR(p[0], c.carrier[0] * u, 1e-5 * u);
            EXPECT_NEAR(p[1], c.carrier[1] * u, 1e-5 * u);
        }
    }
}

// Arcs of every sweep (a sliver, a quarter, more than a half turn, one
// past the turn, nearly a full circle), each with points on both sides of
// each end, inside, on and outside the circle: the nearest point is the foot
// when its angle lies within the sweep, else the nearer end. The expected
// point is worked out here from the angles, not by the search.
TEST_F(CurveQueries, NearestPointsOnArcsOfEverySweepOnBothSidesOfTheirEnds) {
    const double sweeps[][2] = {{1.0, 1.01}, {0, kPi / 2}, {0.3, 2.0}, {2.0, 5.5}, {5.0, 7.0}, {0.1, 6.2}};
    const double offsets[] = {-0.3, -0.02, 0.02, 0.3};
    const double radii[] = {0.5, 0.98, 1.02, 1.7};
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        const ScopedDrawingUnit unit(u);
        for (const auto& sw : sweeps) {
            const float rec[5] = {0.3f * u, -0.2f * u, u, static_cast<float>(sw[0]), static_cast<float>(sw[1])};
            ElementHandle h;
            Status st = 9;
            CON_geom_StoreCurveFromRecord(rec, h, st);
            ASSERT_EQ(st, 0);
            const double a0 = rec[3], a1 = rec[4];
            for (const double end : {a0, a1})
                for (const double off : offsets)
                    for (const double rr : radii) {
                        const double a = end + off;
                        SCOPED_TRACE(testing::Message() << "unit " << u << " arc " << a0 << ".." << a1 << " angle " << a
                                                        << " radius " << rr);
                        const float ref[2] = {static_cast<float>(rec[0] + rr * u * std::cos(a)),
                                              static_cast<float>(rec[1] + rr * u * std::sin(a))};
                        double along = std::fmod(a - a0, 2 * kPi);
                        if (along < 0) along += 2 * kPi;
                        double want[2];
                        if (along <= a1 - a0) {
                            want[0] = rec[0] + u * std::cos(a);
                            want[1] = rec[1] + u * std::sin(a);
                        } else {
                            const double s[2] = {rec[0] + u * std::cos(a0), rec[1] + u * std::sin(a0)};
                            const double e[2] = {rec[0] + u * std::cos(a1), rec[1] + u * std::sin(a1)};
                            const bool first = std::hypot(ref[0] - s[0], ref[1] - s[1]) <= std::hypot(ref[0] - e[0], ref[1] - e[1]);
                            want[0] = first ? s[0] : e[0];
                            want[1] = first ? s[1] : e[1];
                        }
                        float p[2] = {}, tan[2] = {}, t = 0;
                        std::int16_t span = 0;
                        MS_geom_NearestPointOnCurve(ref, h, ref, p, tan, span, t, st);
                        ASSERT_EQ(st, 0);
                        EXPECT_NEAR(p[0], want[0], 1e-5 * u);
                        EXPECT_NEAR(p[1], want[1], 1e-5 * u);
                    }
        }
    }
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
        const ScopedValue<std::int16_t> setting(PreciseIntersection, precise);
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
    const ElementHandle damaged = storeReals(3, 0, {0, 0, -2, 0, 6.2831853f});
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
        {"a circle of negative radius (a damaged payload)", hline, damaged, {0, 0}, {0, 0}, 1, {77, 77}},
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
    {
        const ScopedValue<std::int16_t> exchange(ExchangeMode, 1);
        MS_geom_SpanCandidatePoints(ref, curve, 4, 3, 0, 1, offset, 10, n, cands, st);
    }
    ASSERT_EQ(n, 3);
    EXPECT_EQ(cands[4], 1.0f) << "relative span numbers in an exchange run";
    // Spans past the last are not read.
    MS_geom_SpanCandidatePoints(ref, curve, 6, 5, 0, 1, offset, 10, n, cands, st);
    EXPECT_EQ(n, 1);
}

}  // namespace
