// The visible part of a picked element: where lines, arcs and polylines
// leave a window box of (0, 0) to (10, 10), and which side of the pick is
// nearer.
#include "commands/construct/geom_extent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "store/geom.h"
#include "tests/store/fixture.h"
#include "tests/store/geom_elements.h"

namespace {

// Checks which stretch of an element around a pick point is reported, with or without four window
// edges, and which of its two ends the pick is nearer. The fixture builds the edges anew for each
// test. A case stores an element, passes the pick in the first two reals of an array and reads
// both ends back from the same four reals. The last test takes the angle helpers alone, without a
// store.
constexpr float kPi = static_cast<float>(std::numbers::pi);

class VisibleExtent : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        // Corners run counterclockwise from the origin, and the modulus closes the loop: the
        // fourth edge goes from (0, 10) back to (0, 0).
        const float q[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (int k = 0; k < 4; ++k) {
            Status err = 0;
            MS_geom_LineFromPoints(q[k], q[(k + 1) % 4], box[k], err);
        }
    }
    float box[4][5] = {};
};

TEST_F(VisibleExtent, WindowCrossingsAndTheNearerSide) {
    // sqrt(36 - 25): where a circle of radius 6 about (5, 5) meets an edge.
    const float d = std::sqrt(11.0f);
    // The limits are the low end and then the high end, as x, y pairs; status 1 means the pick is
    // nearer the low end, 2 the high end.
    struct Case {
        const char* what;
        int type;
        std::vector<float> payload;
        float pick[2];
        std::int16_t status;
        float limits[4];
    };
    // A line payload is a unit normal, a distance along it and two limits: {0, 1, 2, 2, 8} runs on
    // y = 2 from x = 2 to x = 8. On the circle, nearness shows in angle: the pick (6, 11) is at
    // about 80 degrees, between crossings at 56 and 124, so the low one is nearer.
    const Case cases[] = {
        {"a line inside the window keeps its ends", 2, {0, 1, 2, 2, 8}, {3, 2}, 1, {2, 2, 8, 2}},
        {"a long line stops at the window, pick left", 2, {0, 1, 5, -100, 100}, {2, 5}, 1, {0, 5, 10, 5}},
        {"a long line, pick right", 2, {0, 1, 5, -100, 100}, {8, 5}, 2, {0, 5, 10, 5}},
        {"exactly between: the hi side", 2, {0, 1, 5, -100, 100}, {5, 5}, 2, {0, 5, 10, 5}},
        {"a slanted line through two edges", 2, {-std::sqrt(0.5f), std::sqrt(0.5f), 0, -50, 50}, {1, 1}, 1,
         {0, 0, 10, 10}},
        {"an arc between its crossings with the top", 3, {5, 5, 6, 0, 2 * kPi}, {6, 11}, 1,
         {5 + d, 10, 5 - d, 10}},
        {"an arc between its crossings with the left edge", 3, {5, 5, 6, 0, 2 * kPi}, {-1, 5.5f}, 1,
         {0, 5 + d, 0, 5 - d}},
        {"and with the bottom edge, pick on the far side", 3, {5, 5, 6, 0, 2 * kPi}, {7, -1}, 2,
         {5 - d, 0, 5 + d, 0}},
        {"a full circle from pi runs once round past 2 pi", 3, {5, 5, 6, kPi, 3 * kPi}, {11, 6}, 2,
         {10, 5 - d, 10, 5 + d}},
        {"a curve leaves the window on its own way (the line of its ends misses it)", 15,
         curvePayload({{-10, 5, 15, 0, 15, 0, 5, 5}, {5, 5, 0, 15, 0, 15, 5, 20}}), {2, 5}, 1, {0, 5, 5, 10}},
        {"a polyline: the segment under the pick", 21, polylinePayload({-10, 5, 20, 5, 20, 20}), {3, 5}, 1,
         {0, 5, 10, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle h = storeReals(c.type, 0, c.payload);
        // The call overwrites the pick with the first end, so each case needs a fresh array.
        float io[4] = {c.pick[0], c.pick[1], 0, 0};
        std::int16_t status = 9;
        CON_geom_VisibleExtentInBox(h, box, status, io);
        EXPECT_EQ(status, c.status);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(io[i], c.limits[i], 1e-4) << "real " << i;
    }
}

TEST_F(VisibleExtent, ElementsWithoutALineGiveStatusZero) {
    const ElementHandle point = storeReals(1, 0, {1, 1});
    // Equal limits, 4 and 4, leave a line of no length.
    const ElementHandle empty = storeReals(2, 0, {0, 1, 3, 4, 4});
    for (const ElementHandle& h : {point, empty}) {
        float io[4] = {1, 1, 7, 7};
        std::int16_t status = 9;
        CON_geom_VisibleExtentInBox(h, box, status, io);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(io[2], 7) << "untouched";
    }
}

TEST_F(VisibleExtent, WithoutAWindowTheElementsOwnEnds) {
    const ElementHandle h = storeReals(2, 0, {0, 1, 5, -100, 100});
    // The pick is 10 from the end at x = 100 and 190 from the one at -100, hence status 2.
    float io[4] = {90, 5, 0, 0};
    std::int16_t status = 9;
    CON_geom_VisibleExtent(h, status, io);
    EXPECT_EQ(status, 2);
    EXPECT_NEAR(io[0], -100, 1e-3);
    EXPECT_NEAR(io[2], 100, 1e-3);
}

TEST(ExtentHelpers, AngleLimitsAcrossAFullTurn) {
    struct Case {
        // p is the angle of the pick and a that of a crossing, which replaces the limit on its own
        // side of the pick.
        float p, a, lo, hi, wantLo, wantHi;
    };
    const Case cases[] = {
        {1, 0.5f, 0, 2, 0.5f, 2},       // below the pick: the low limit
        {1, 1.5f, 0, 2, 0, 1.5f},       // above: the high limit
        {1, 3, 0, 2, 0, 2},             // outside the range: nothing
        {7, 0.2f, 6, 8, 6.4831853f, 8},  // a range past 2 pi takes a low angle a turn up
    };
    for (const Case& c : cases) {
        float lo = c.lo, hi = c.hi;
        CON_geom_NarrowAngleLimits(c.p, c.a, lo, hi);
        EXPECT_NEAR(lo, c.wantLo, 1e-5) << c.a;
        EXPECT_NEAR(hi, c.wantHi, 1e-5) << c.a;
    }
    // Straight below the centre the angle is 3 pi / 2, not -pi / 2; a point on the centre has no
    // direction and gives 0.
    const float centre[2] = {1, 1}, below[2] = {1, 0}, same[2] = {1, 1};
    EXPECT_NEAR(CON_geom_AngleAbout(below, centre), 1.5f * kPi, 1e-5);
    EXPECT_EQ(CON_geom_AngleAbout(same, centre), 0);
}

}  // namespace
