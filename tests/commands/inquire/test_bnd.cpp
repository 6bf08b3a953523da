// Boundary geometry on small stored figures: where pairs of points, lines
// and arcs meet (one row per class sum), the crossings of two arcs, copies
// relimited between points, and the list's checks and limit.
#include "commands/inquire/bnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "commands/inquire/area.h"
#include "store/payload.h"
#include "store/tol.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class Boundary : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // REGION is a global that outlives a test, and the last test here fills it to its limit,
        // so the area state is cleared before each test.
        INQ_area_Reset();
    }
};

TEST_F(Boundary, MeetPointsByClassSum) {
    const ElementHandle p1 = storeReals(1, 0, {0, 0}), p2 = storeReals(1, 0, {2, 2});
    const ElementHandle far = storeReals(1, 0, {20, 0}), above = storeReals(1, 0, {3, 5});
    // A line is stored as a unit normal, a distance and the range between its ends: {0, 1, 0, -20,
    // 20} is y = 0, and {1, 0, 3, -20, 20} below is x = 3.
    const ElementHandle alongX = storeReals(2, 0, {0, 1, 0, -20, 20});
    const ElementHandle alongX2 = storeReals(2, 0, {0, 1, 2, -20, 20});
    const ElementHandle atX3 = storeReals(2, 0, {1, 0, 3, -20, 20});
    // An arc is centre x and y, radius, start angle and end angle in radians; a full circle ends
    // at 2 pi, not at 0.
    const ElementHandle circle = storeReals(3, 0, {0, 0, 10, 0, 2 * kPi});
    const ElementHandle quarter = storeReals(3, 0, {0, 0, 10, 0, kPi / 2});
    // Radius 5 with centres 8 apart: the crossings lie half way at x = 4, where y is plus or minus
    // sqrt(25 - 16) = 3.
    const ElementHandle c5 = storeReals(3, 0, {0, 0, 5, 0, 2 * kPi}), c5b = storeReals(3, 0, {8, 0, 5, 0, 2 * kPi});
    // The centre distance 10 equals the two radii together, so this circle meets c5 in the single
    // point (5, 0).
    const ElementHandle touch = storeReals(3, 0, {10, 0, 5, 0, 2 * kPi});
    // Angles 2 to 3 radians keep x between about -4.95 and -2.08, so neither crossing with c5b at
    // x = 4 lies on this arc.
    const ElementHandle leftArc = storeReals(3, 0, {0, 0, 5, 2, 3});
    // A straight curve from (0, 0) to (3, 0), one upright through x = 1,
    // polylines along y = 0 then x = 4, and up x = 1 then along y = 2.
    const ElementHandle straight = storeReals(15, 0, curvePayload({{0, 0, 3, 0, 3, 0, 3, 0}}));
    // A span is start point, start tangent, end tangent, end point; this one rises from (1, -1) to
    // (1, 2) and crosses y = 0 at (1, 0).
    const ElementHandle upright = storeReals(15, 0, curvePayload({{1, -1, 0, 3, 0, 3, 1, 2}}));
    const ElementHandle ell = storeReals(21, 0, polylinePayload({0, 0, 4, 0, 4, 4}));
    // The hook meets ell twice, at (1, 0) and at (4, 2), so that row depends on its hint to name
    // the first.
    const ElementHandle hook = storeReals(21, 0, polylinePayload({1, -2, 1, 2, 5, 2}));
    // (2, 1) is 1 away from the lower segment of ell and 2 away from the upright one, hence the
    // expected foot (2, 0).
    const ElementHandle upLeft = storeReals(1, 0, {1, 2}), inL = storeReals(1, 0, {2, 1});
    const ElementHandle atX1 = storeReals(2, 0, {1, 0, 1, -20, 20}), atX4 = storeReals(2, 0, {1, 0, 4, -20, 20});
    const ElementHandle radius2 = storeReals(3, 0, {0, 0, 2, 0, 2 * kPi});
    // The hint selects among several meeting points. Status 2 stands for no meeting point, and its
    // rows carry 0, 0 as x and y because the point is not compared.
    struct Case { const char* what; ElementHandle a, b; float hint[2]; Status status; float x, y; };
    const Case cases[] = {
        {"0 point, point: midpoint", p1, p2, {0, 0}, 0, 1, 1},
        {"1 point, line: foot", above, alongX, {0, 0}, 0, 3, 0},
        {"1 the same, line first", alongX, above, {0, 0}, 0, 3, 0},
        {"2 line, line: crossing", alongX, atX3, {0, 0}, -1, 3, 0},
        {"2 parallel lines", alongX, alongX2, {0, 0}, 2, 0, 0},
        {"3 point, circle: nearest circle point", far, circle, {0, 0}, 0, 10, 0},
        {"4 line, quarter arc: the crossing on the arc", alongX, quarter, {0, 0}, 99, 10, 0},
        {"6 arcs crossing, nearer the hint", c5, c5b, {4, 3}, 0, 4, 3},
        {"6 the other one", c5, c5b, {4, -3}, 0, 4, -3},
        {"6 arcs touching", c5, touch, {0, 0}, 1, 5, 0},
        {"6 crossings outside the arc", leftArc, c5b, {0, 0}, 2, 0, 0},
        {"the same element twice", alongX, alongX, {0, 0}, 2, 0, 0},
        {"7 point, curve: nearest curve point", upLeft, straight, {0, 0}, 0, 1, 0},
        {"8 line, curve: crossing", atX1, straight, {1, 0}, 1, 1, 0},
        {"10 arc, curve: crossing", radius2, straight, {2, 0}, 1, 2, 0},
        {"14 curve, curve: crossing", straight, upright, {1, 0}, 1, 1, 0},
        {"15 point, polyline: foot on the nearest segment", inL, ell, {0, 0}, 0, 2, 0},
        {"16 line, polyline: crossing with the segment nearest the hint", atX1, ell, {1, 0}, 1, 1, 0},
        {"18 arc, polyline", radius2, ell, {2, 0.1f}, 1, 2, 0},
        {"22 curve, polyline", straight, hook, {1, 0}, 1, 1, 0},
        {"30 polyline, polyline", ell, hook, {1, 0}, 1, 1, 0},
        {"8 a line past the curve's end", atX4, straight, {4, 0}, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float pt[2] = {0, 0};
        // 9 is none of the expected results, so a call that leaves the status unset fails the row.
        Status st = 9;
        INQ_geom_MeetPoint(0, c.a, c.b, c.hint, pt, st);
        // 99 is a marker of this table, not a status: the row accepts 0 or -2. Its point is still
        // compared below, which pins the result to (10, 0) rather than (-10, 0), the crossing off
        // the quarter.
        if (c.status == 99) EXPECT_TRUE(st == 0 || st == -2) << st;
        else EXPECT_EQ(st, c.status);
        if (c.status != 2) {
            EXPECT_NEAR(pt[0], c.x, 1e-4);
            EXPECT_NEAR(pt[1], c.y, 1e-4);
        }
    }
}

TEST_F(Boundary, AnElementPassesThroughAPointWithinTenTolerances) {
    const ElementHandle alongX = storeReals(2, 0, {0, 1, 0, -20, 20});
    const ElementHandle circle = storeReals(3, 0, {0, 0, 10, 0, 2 * kPi});
    const ElementHandle straight = storeReals(15, 0, curvePayload({{0, 0, 3, 0, 3, 0, 3, 0}}));
    const ElementHandle ell = storeReals(21, 0, polylinePayload({0, 0, 4, 0, 4, 4}));
    // Five and twenty tolerances lie clearly on either side of the limit of ten, so float rounding
    // cannot tip a row over it.
    const float near = static_cast<float>(5 * DistanceTolerance), off = static_cast<float>(20 * DistanceTolerance);
    struct Case { const char* what; ElementHandle h; float x, y; Status error; };
    // Passing through means lying on the outline: (0, 9) is inside the circle of radius 10 yet
    // refused, and (2, 2) is 2 away from both segments of the polyline.
    const Case cases[] = {
        {"a line through it", alongX, 3, 0, 0},      {"a line within five tolerances", alongX, 3, near, 0},
        {"a line twenty tolerances off", alongX, 3, off, 1}, {"a circle through it", circle, 0, 10, 0},
        {"a circle past it", circle, 0, 9, 1},      {"a curve through it", straight, 2, 0, 0},
        {"a curve away from it", straight, 2, 1, 1}, {"a polyline through it", ell, 4, 2, 0},
        {"a polyline away from it", ell, 2, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle p = storeReals(1, 0, {c.x, c.y});
        Status error = 9;
        INQ_bnd_TouchesPoint(c.h, p, error);
        EXPECT_EQ(error, c.error);
    }
    // The second element must be a point.
    Status error = 9;
    INQ_bnd_TouchesPoint(circle, alongX, error);
    EXPECT_EQ(error, 1);
}

// A curve is cut to the part between the points nearest the two given
// ones: an open curve in curve order, a closed one from the first point on
// (past its end when the second comes first); one point twice gives the
// whole curve, the curve's own range in either order keeps it.
TEST_F(Boundary, CurvesAreCutBetweenTwoPoints) {
    // Straight from (0, 0) to (3, 0); a closed loop of two spans through
    // (1, 0.5) at the middle of the first and (1, -0.5) of the second.
    const std::vector<std::vector<float>> line = {{0, 0, 3, 0, 3, 0, 3, 0}};
    // The middle of a span is the mean of its ends plus an eighth of the start tangent minus the
    // end tangent. For the first span that is (1, 0) + (0, 4) / 8 = (1, 0.5).
    const std::vector<std::vector<float>> loop = {{0, 0, 2, 2, 2, -2, 2, 0}, {2, 0, -2, -2, -2, 2, 0, 0}};
    struct Case { const char* what; std::vector<float> payload; float from[2], to[2]; float range[4]; };
    // A range is start span, start parameter, end span, end parameter, with spans counted from 1.
    // In the second row x = 25 - 30t, so x = 20 gives 1/6 and x = 0 gives 5/6; the whole two-span
    // loop is {1, 0, 2, 1}.
    const Case cases[] = {
        {"open, the points against curve order", curvePayload(line), {2, 0}, {1, 0}, {1, 1.0f / 3, 1, 2.0f / 3}},
        {"open, in order", curvePayload({{25, 10, -30, 0, -30, 0, -5, 10}}), {20, 10}, {0, 10}, {1, 1.0f / 6, 1, 5.0f / 6}},
        {"closed, past the end", curvePayload(loop), {1, -0.5f}, {1, 0.5f}, {2, 0.5f, 1, 0.5f}},
        {"closed, in order", curvePayload(loop), {1, 0.5f}, {1, -0.5f}, {1, 0.5f, 2, 0.5f}},
        {"one point twice", curvePayload(loop), {1, 0.5f}, {1, 0.5f}, {1, 0, 2, 1}},
        {"its own range reversed", [&] {
             // The first four reals of a curve payload are its range. Here it already runs from
             // (1, -0.5) past the end to (1, 0.5); naming these ends the other way round must keep
             // it, not switch to the other half, {1, 0.5, 2, 0.5}.
             std::vector<float> p = curvePayload(loop);
             const float wrap[4] = {2, 0.5f, 1, 0.5f};
             std::copy(wrap, wrap + 4, p.begin());
             return p;
         }(), {1, 0.5f}, {1, -0.5f}, {2, 0.5f, 1, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = storeReals(15, 0, c.payload);
        // The side point is the same in every row: for these curves the order of the two points
        // decides which part stays.
        const float side[2] = {0, 0};
        Status err = 9;
        INQ_geom_RelimitByPoints(1, h, c.from, c.to, side, err);
        ASSERT_EQ(err, 0);
        float got[4];
        ASSERT_TRUE(ms::payload::read(h, ms::payload::info(h).len, 0, 4, got));
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[k], c.range[k], 1e-3) << "range real " << k;
    }
}

TEST_F(Boundary, ArcArcCrossingsOnEitherArc) {
    // Circles r 5 about (0, 0) and (8, 0) cross at (4, -+3).
    const float full[5] = {0, 0, 5, 0, 2 * kPi}, other[5] = {8, 0, 5, 0, 2 * kPi};
    // Seen from (8, 0), the point (4, -3) lies in the third quadrant, between pi and 3 pi / 2,
    // while (4, 3) lies in the second.
    const float lower[5] = {8, 0, 5, kPi, 3 * kPi / 2};  // holds (4, -3) only
    const float concentric[5] = {0, 0, 3, 0, 2 * kPi};
    float a[2] = {}, b[2] = {};
    Status st = 9;
    INQ_geom_ArcArcIntersect(full, other, a, b, st);
    EXPECT_EQ(st, 0);
    // Which crossing comes first is left open: one y must be 3 in size and the two must cancel.
    EXPECT_NEAR(std::fabs(a[1]), 3, 1e-4);
    EXPECT_NEAR(a[1] + b[1], 0, 1e-4);
    INQ_geom_ArcArcIntersect(full, lower, a, b, st);
    // Status -1 means that the first point alone is on both arcs, -2 the second alone, so the
    // status tells which output to read.
    const float* on = st == -1 ? a : b;
    EXPECT_TRUE(st == -1 || st == -2) << st;
    EXPECT_NEAR(on[0], 4, 1e-4);
    EXPECT_NEAR(on[1], -3, 1e-4);
    INQ_geom_ArcArcIntersect(full, concentric, a, b, st);
    EXPECT_EQ(st, 2);
}

TEST_F(Boundary, RelimitLinesAndArcs) {
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 10});
    const float p2[2] = {2, 0}, p5[2] = {5, 0};
    Status err = 9;
    INQ_geom_RelimitByPoints(1, line, p2, p5, p5, err);
    ASSERT_EQ(err, 0);
    float l[5];
    ASSERT_TRUE(ms::payload::readFinite(line, 0, 5, l));
    // The test does not fix which end is stored first, so the smaller and the larger are compared.
    EXPECT_NEAR(std::min(l[3], l[4]), 2, 1e-5);
    EXPECT_NEAR(std::max(l[3], l[4]), 5, 1e-5);
    // A circle kept between (10, 0) and (0, 10): the quarter the side point
    // names, counter-clockwise to a larger end angle.
    struct Case { const char* what; float side[2]; float a0, a1; };
    // The points sit at angles 0 and pi / 2. For the other three quadrants the arc starts at the
    // second point, and its end at (10, 0) is written as 2 pi to stay above the start.
    const Case cases[] = {
        {"first quadrant", {7, 7}, 0, kPi / 2},
        {"the other three", {-7, -7}, kPi / 2, 2 * kPi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Relimiting rewrites the stored element itself, so each row needs a fresh full circle.
        const ElementHandle arc = storeReals(3, 0, {0, 0, 10, 0, 2 * kPi});
        const float from[2] = {10, 0}, to[2] = {0, 10};
        INQ_geom_RelimitByPoints(1, arc, from, to, c.side, err);
        ASSERT_EQ(err, 0);
        float r[5];
        ASSERT_TRUE(ms::payload::readFinite(arc, 0, 5, r));
        EXPECT_NEAR(r[3], c.a0, 1e-5);
        EXPECT_NEAR(r[4], c.a1, 1e-5);
        EXPECT_LT(r[3], r[4]);
    }
    // Coincident points leave a line alone; a point element cannot be relimited.
    INQ_geom_RelimitByPoints(1, line, p2, p2, p2, err);
    EXPECT_EQ(err, 1);
    INQ_geom_RelimitByPoints(1, storeReals(1, 0, {0, 0}), p2, p5, p5, err);
    EXPECT_EQ(err, 1);
}

TEST_F(Boundary, CheckAndListLimit) {
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 10});
    const ElementHandle point = storeReals(1, 0, {0, 0});
    const ElementHandle curve = storeReals(15, 0, curvePayload({{0, 0, 3, 0, 0, 3, 2, 2}}));
    std::int16_t type = 0;
    Status err = 9;
    // An accepted element gives error 0 and its class number in type, 2 for a line.
    INQ_bnd_CheckElement(0, line, type, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(type, 2);
    INQ_bnd_CheckElement(0, point, type, err);
    EXPECT_EQ(err, 1);
    INQ_bnd_CheckElement(0, curve, type, err);
    EXPECT_EQ(err, 1) << "curves only where the caller allows them";
    INQ_bnd_CheckElement(1, curve, type, err);
    EXPECT_EQ(err, 0);
    // The first argument is the copy that goes into the list, the second the source it stands for.
    // The line passed the check above and is refused once it is recorded as a source.
    ASSERT_TRUE(INQ_bnd_AppendCopy(curve, line));
    INQ_bnd_CheckElement(0, line, type, err);
    EXPECT_EQ(err, 1) << "a source already in the list";
    // The list holds 999 entries and refuses the next.
    REGION.count = kBoundaryMax - 1;
    EXPECT_TRUE(INQ_bnd_AppendCopy(line, line));
    EXPECT_EQ(REGION.count, kBoundaryMax);
    // A refused append must also leave the count alone, or it would run past the limit.
    EXPECT_FALSE(INQ_bnd_AppendCopy(line, line));
    EXPECT_EQ(REGION.count, kBoundaryMax);
    std::int16_t either = 9;
    // Zero is the yes here: 0 when a curve is among the two elements, 1 for a line and a point.
    INQ_bnd_EitherIsCurve(line, curve, either);
    EXPECT_EQ(either, 0);
    INQ_bnd_EitherIsCurve(line, point, either);
    EXPECT_EQ(either, 1);
}

}  // namespace
