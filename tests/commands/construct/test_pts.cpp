// Points along elements: the stretch between two picks on lines, arcs,
// curves and polylines (and the way round on closed ones), the points
// placed at a spacing along it, curve positions by arc length, and the point
// of a picked point-like element.
#include "commands/construct/pts.h"

#include <cmath>
#include <numbers>

#include "tests/commands/construct/cmd_fixture.h"
#include "tests/store/geom_elements.h"

using namespace contest;

namespace {

constexpr float kPi = static_cast<float>(std::numbers::pi);

// Fixture for the tests on stored elements; Mark and Placed work as a pair, so a test sees just
// the points that a call has added since the mark.
class PointsAlong : public CommandTest {
protected:
    // Tells new points from old by element number alone, so it holds as long as later elements get
    // higher numbers than the one Mark noted.
    std::vector<std::vector<float>> Placed() {
        std::vector<std::vector<float>> out;
        for (const auto& s : Elements({1}))
            if (s.number > lastBefore) out.push_back(s.reals);
        return out;
    }
    // Takes the last listed element as the highest number, which needs Elements to list in
    // ascending order. The types named cover what this fixture's tests store; an empty container
    // gives 0, so every point then counts as new.
    void Mark() {
        const auto all = Elements({1, 2, 3, 15, 21, 2002});
        lastBefore = all.empty() ? 0 : all.back().number;
    }
    std::uint16_t lastBefore = 0;
};

TEST_F(PointsAlong, StretchesBetweenTwoPicks) {
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 10});
    const ElementHandle circle = storeReals(3, 0, {0, 0, 2, 0, 2 * kPi});
    const ElementHandle square = storeReals(21, 0, polylinePayload({0, 0, 4, 0, 4, 4, 0, 4, 0, 0}));
    const ElementHandle open = storeReals(21, 0, polylinePayload({0, 0, 4, 0, 4, 4}));
    // Each span is given as start point, start tangent, end tangent and end point. Both tangents
    // equal the chord, so the span is straight and its parameter runs evenly with length: on a
    // span of length 2, t = 0.5 lies 1 from its start.
    const ElementHandle curve =
        storeReals(15, 0, curvePayload({{0, 0, 2, 0, 2, 0, 2, 0}, {2, 0, 0, 2, 0, 2, 2, 2}}));
    // The square of side 4 as a closed curve of four straight spans.
    const ElementHandle loop = storeReals(
        15, 0,
        curvePayload({{0, 0, 4, 0, 4, 0, 4, 0}, {4, 0, 0, 4, 0, 4, 4, 4}, {4, 4, -4, 0, -4, 0, 0, 4},
                      {0, 4, 0, -4, 0, -4, 0, 0}}));
    // (r2, r2) lies at 45 degrees on the circle of radius 2, inside the quarter from (2, 0) to (0,
    // 2).
    const float r2 = std::sqrt(2.0f);
    // p1 and p2 are the ends of the stretch; on a closed element p3 decides which way round it
    // runs. The unit of start depends on the type: a length on lines and polylines, but the
    // parameter 0 to 1 within the start segment on curves.
    struct Case {
        const char* what;
        ElementHandle h;
        std::int16_t type;
        float p1[2], p2[2], p3[2];
        float length, start;
        std::int16_t direction, closed, segment;
    };
    // The lengths can be added up by hand. On the square from (1, 0) to (0, 1), p3 = (3, 0) gives
    // 3 + 4 + 4 + 3 = 14 forwards, while p3 = (0, 0.5) gives 1 + 1 = 2 backwards over the start
    // corner. The closed curve has the same shape, so its lengths agree, but its start is 1 / 4 =
    // 0.25 instead of 1. On the circle, a quarter turn is 2 * pi / 2 = pi and the long way three
    // times that.
    const Case cases[] = {
        {"a line forwards", line, 2, {2, 0}, {8, 0}, {0, 0}, 6, 2, 1, 0, 0},
        {"a line backwards", line, 2, {8, 0}, {2, 0}, {0, 0}, 6, 8, -1, 0, 0},
        {"a full circle picked twice at one point", circle, 3, {2, 0}, {2, 0}, {0, 2}, 4 * kPi, 0, -1, 2, 0},
        {"an arc through a point between", circle, 3, {2, 0}, {0, 2}, {r2, r2}, kPi, 0, 1, 1, 0},
        {"an arc through a point on the far side: the long way", circle, 3, {2, 0}, {0, 2}, {-2, 0}, 3 * kPi, 0,
         -1, 1, 0},
        {"an open polyline across a corner", open, 21, {1, 0}, {4, 3}, {0, 0}, 6, 1, 1, 0, 1},
        {"a closed polyline the long way", square, 21, {1, 0}, {0, 1}, {3, 0}, 14, 1, 1, 1, 1},
        {"a closed polyline the short way round its start", square, 21, {1, 0}, {0, 1}, {0, 0.5f}, 2, 1, -1, 1, 1},
        {"a curve over both spans", curve, 15, {0, 0}, {2, 2}, {2, 1}, 4, 0, 1, 0, 1},
        {"a curve backwards from the second span", curve, 15, {2, 1}, {1, 0}, {0, 0}, 2, 0.5f, -1, 0, 2},
        {"a closed curve forwards through a point between", loop, 15, {1, 0}, {0, 1}, {3, 0}, 14, 0.25f, 1, 1, 1},
        {"a closed curve the short way back round its start", loop, 15, {1, 0}, {0, 1}, {0, 0.5f}, 2, 0.25f, -1, 1,
         1},
        {"a closed curve from its last span forwards over the start", loop, 15, {0, 2}, {2, 0}, {0, 0.5f}, 4, 0.5f,
         1, 1, 4},
        {"a closed curve from its last span back", loop, 15, {0, 2}, {2, 0}, {4, 2}, 12, 0.5f, -1, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PtsStretch s;
        // 9 is none of the expected results, so a call that leaves the status unset fails the
        // test.
        Status st = 9;
        CON_pts_Interval(c.h, c.type, c.p1, c.p2, c.p3, s, st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(s.length, c.length, 1e-3);
        EXPECT_NEAR(s.start, c.start, 1e-3);
        EXPECT_EQ(s.direction, c.direction);
        EXPECT_EQ(s.closed, c.closed);
        // Lines and arcs have no segments; the 0 in their rows is filler and is not compared.
        if (c.type == 15 || c.type == 21) {
            EXPECT_EQ(s.startSegment, c.segment);
        }
    }
    PtsStretch s;
    Status st = 0;
    const float p[2] = {0, 0};
    CON_pts_Interval(storeReals(1, 0, {0, 0}), 1, p, p, p, s, st);
    EXPECT_EQ(st, 1) << "a point has no stretch";
}

TEST_F(PointsAlong, PointsAtASpacing) {
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 10});
    const ElementHandle circle = storeReals(3, 0, {0, 0, 2, 0, 2 * kPi});
    const ElementHandle square = storeReals(21, 0, polylinePayload({0, 0, 4, 0, 4, 4, 0, 4, 0, 0}));
    const ElementHandle curve =
        storeReals(15, 0, curvePayload({{0, 0, 2, 0, 2, 0, 2, 0}, {2, 0, 0, 2, 0, 2, 2, 2}}));
    using Pts = std::vector<std::vector<float>>;
    // The stretch is written out by hand in the order length, start, direction, closed, start
    // segment, so placing is tested apart from CON_pts_Interval. The field last is the distance
    // from the start of the stretch to the last point placed.
    struct Case {
        const char* what;
        ElementHandle h;
        std::int16_t type;
        PtsStretch stretch;
        float spacing;
        Pts points;
        float last;
    };
    // A point at the far end is placed when the spacing divides the length: 10 by 2.5 gives five
    // points. The full circle (closed is 2) is the exception, as its end at 4 * pi falls on its
    // start, so four points remain and last is 3 * pi. On the square, start 3 counts from the
    // beginning of segment 4, which runs from (0, 4) down to (0, 0), and so means (0, 1); one step
    // reaches the corner and the next goes on along segment 1.
    const Case cases[] = {
        {"a line of 10 by 2.5", line, 2, {10, 0, 1, 0, 0}, 2.5f, {{0, 0}, {2.5f, 0}, {5, 0}, {7.5f, 0}, {10, 0}}, 10},
        {"a spacing longer than the stretch: the start alone", line, 2, {3, 4, -1, 0, 0}, 5, {{4, 0}}, 0},
        {"a negative spacing counts as its size", line, 2, {2, 0, 1, 0, 0}, -1, {{0, 0}, {1, 0}, {2, 0}}, 2},
        {"a full circle: its start once", circle, 3, {4 * kPi, 0, 1, 2, 0}, kPi, {{2, 0}, {0, 2}, {-2, 0}, {0, -2}},
         3 * kPi},
        {"a closed polyline wraps from its last segment to its first", square, 21, {2, 3, 1, 1, 4}, 1,
         {{0, 1}, {0, 0}, {1, 0}}, 2},
        {"and backwards from its first to its last", square, 21, {2, 1, -1, 1, 1}, 1, {{1, 0}, {0, 0}, {0, 1}}, 2},
        {"a curve by arc length across its spans", curve, 15, {4, 0, 1, 0, 1}, 1,
         {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Points of earlier cases stay stored, so the mark has to move before each call.
        Mark();
        float spacing = 0, last = -1;
        Status st = 9;
        CON_pts_PlaceAlong(0, 0, c.h, c.type, c.stretch, c.spacing, spacing, last, st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(last, c.last, 1e-3);
        const Pts got = Placed();
        ASSERT_EQ(got.size(), c.points.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i][0], c.points[i][0], 1e-3) << "point " << i;
            EXPECT_NEAR(got[i][1], c.points[i][1], 1e-3) << "point " << i;
        }
    }
    float spacing = 0, last = 0;
    Status st = 0;
    CON_pts_PlaceAlong(0, 0, line, 2, {10, 0, 1, 0, 0}, 0, spacing, last, st);
    EXPECT_EQ(st, 2) << "no spacing";
    // The handle is still that of the line; the type passed in is what gets refused here.
    CON_pts_PlaceAlong(0, 0, line, 1000, {10, 0, 1, 0, 0}, 1, spacing, last, st);
    EXPECT_EQ(st, 1) << "a note has no stretch";
}

TEST_F(PointsAlong, CurvePositionsByArcLength) {
    const ElementHandle curve =
        storeReals(15, 0, curvePayload({{0, 0, 2, 0, 2, 0, 2, 0}, {2, 0, 0, 2, 0, 2, 2, 2}}));
    struct Case {
        std::int16_t direction, segment;
        float distance, start;
        std::int16_t closed;
        Status status;
        std::int16_t wantSegment;
        float wantT;
    };
    // Both spans are 2 long. Going back 1.5 from t = 0.5 of span 2 uses 1 to reach the start of
    // that span, then 0.5 of span 1 from its end, which is t = 1 - 0.5 / 2 = 0.75. A distance that
    // ends on a joint stays on the span just walked, at t = 1, rather than moving to t = 0 of the
    // next.
    const Case cases[] = {
        {1, 1, 3, 0, 0, 0, 2, 0.5f},   // into the second span
        {1, 1, 2, 0, 0, 0, 1, 1},      // exactly a span's end
        {-1, 2, 1.5f, 0.5f, 0, 0, 1, 0.75f},
        {1, 1, 5, 0, 0, 1, 0, 0},      // past the end of an open curve
    };
    for (const Case& c : cases) {
        std::int16_t seg = 0;
        float t = 0;
        Status st = 9;
        CON_pts_PositionAtLength(c.direction, curve, c.segment, c.distance, c.start, c.closed, seg, t, st);
        EXPECT_EQ(st, c.status) << c.distance;
        if (st != 0) continue;
        EXPECT_EQ(seg, c.wantSegment) << c.distance;
        EXPECT_NEAR(t, c.wantT, 1e-3) << c.distance;
    }
}

TEST_F(PointsAlong, PointsOfPickedElements) {
    const ElementHandle point = storeReals(1, 0, {3, 4});
    const ElementHandle corners = storeReals(2002, 6, {0, 0, 0, 4, 0, 4, 2, 0, 2});
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 10});
    struct Case {
        ElementHandle h;
        Status status;
        float p[2];
    };
    // The four corners (0, 0), (4, 0), (4, 2) and (0, 2) yield their centre (2, 1). A line is no
    // point-like element and gives status 1, after which the outputs are not looked at.
    const Case cases[] = {{point, 0, {3, 4}}, {corners, 0, {2, 1}}, {line, 1, {0, 0}}};
    for (const Case& c : cases) {
        ElementHandle made;
        float p[2] = {}, q[2] = {};
        Status st = 9;
        CON_pts_ElementPoint(c.h, made, p, q, st);
        EXPECT_EQ(st, c.status);
        if (st != 0) continue;
        EXPECT_NEAR(p[0], c.p[0], 1e-5);
        EXPECT_NEAR(p[1], c.p[1], 1e-5);
        std::int16_t type = 0, sub = 0, flag = 9, len = 0;
        MS_elem_GetType(made, type, sub, flag, len);
        EXPECT_EQ(type, 1);
        EXPECT_EQ(flag, 0) << "the temporary point is not drawn";
    }
}

}  // namespace

namespace {

class RelativePoint : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // The command remembers the last offsets from one run to the next, so they are cleared for
        // the first case to start from zero.
        CON_pts_Reset();
    }
};

TEST_F(RelativePoint, PickedPointsAreTheBaseOfAnOffsetEntry) {
    // A point element at (2, 2) as the base, another at (6, 4).
    const ElementHandle base = storeReals(1, 0, {2, 2});
    const ElementHandle other = storeReals(1, 0, {6, 4});
    MS_cont_CommitOrRollback(1);
    const std::string B = "!loc " + std::to_string(base.number) + " 2 2";
    const std::string Q = "!loc " + std::to_string(other.number) + " 6 4";
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<std::vector<float>> points;  // the new points
    };
    // The order of the rows matters, because each run inherits the offsets of the one before. The
    // third row leaves dy = 2, so typing -1 and then no data gives (2 - 1, 2 + 2) = (1, 4), and
    // the fifth row repeats that point from the kept pair. The midpoint of (2, 2) and (6, 4) is
    // (4, 3).
    const Case cases[] = {
        {"no data: the base itself", {B, "!nd"}, {{2, 2}}},
        {"typed offsets", {B, "1,1"}, {{3, 3}}},
        {"dx, then dy asked for", {B, "1", "2"}, {{3, 4}}},
        {"dx, then no data keeps the last dy", {B, "-1", "!nd"}, {{1, 4}}},
        {"no data again takes the last offsets", {B, "!nd"}, {{1, 4}}},
        {"another element: the midpoint", {B, Q}, {{4, 3}}},
        {"a position and a second corner", {B, "!pick 5 5", "!pick 6 4"}, {{6, 2}}},
        {"a function key leaves without a point", {B, "!fk 7 1"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> events = c.events;
        events.push_back("!cmd");
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F1PointLine(status);
        EXPECT_EQ(status, 1);
        std::vector<std::vector<float>> made;
        for (const auto& s : Elements({1})) {
            if (s.number == base.number || s.number == other.number) continue;
            made.push_back(s.reals);
            Status st = 0;
            // Removing the result keeps it from being counted in the next case, while the two
            // picked points stay for reuse.
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        ASSERT_EQ(made.size(), c.points.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            EXPECT_NEAR(made[i][0], c.points[i][0], 1e-4);
            EXPECT_NEAR(made[i][1], c.points[i][1], 1e-4);
        }
    }
}

}  // namespace
