// The ends of a curve or polyline seen as a straight line, and the extreme
// points of elements across a direction (arc candidates inside and outside
// the arc's span).
#include <cmath>
#include <numbers>

#include "commands/construct/geom_viewext.h"
#include "commands/edit/curve.h"
#include "tests/support/scoped_value.h"
#include "tests/commands/construct/view_fixture.h"

namespace contest {
namespace {

constexpr float kPi = static_cast<float>(std::numbers::pi);

class StraightExtremes : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        MS_cont_SetCurrent(first);
    }
    static ElementHandle Curve(std::vector<double> xy, std::vector<double> tangents) {
        const int n = static_cast<int>(xy.size() / 2);
        std::vector<double> lengths(static_cast<std::size_t>(n), 1.0);
        for (int i = 0; i + 1 < n; ++i)
            lengths[static_cast<std::size_t>(i)] = std::hypot(xy[2 * i + 2] - xy[2 * i], xy[2 * i + 3] - xy[2 * i + 1]);
        const std::int16_t spec[8] = {15, 0, 1, 0, 0, 0, 0, 0};
        ElementHandle h;
        Status err = 9;
        EDT_curve_StoreConstruction(spec, n, xy.data(), tangents.data(), lengths.data(), h, err);
        EXPECT_EQ(err, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
};

TEST_F(StraightExtremes, PolylinesGiveTheirOuterVerticesOrNothingWhenBent) {
    struct Case {
        std::vector<float> polyline;
        std::int16_t result;
        float a[2], b[2];
    } cases[] = {
        {{3, 1, 0, 4, 0, 9, 0}, 2, {9, 0}, {1, 0}},
        // Doubling back along the line: the outermost vertices all the same.
        {{3, 0, 0, 5, 0, 2, 0}, 2, {5, 0}, {0, 0}},
        {{3, 0, 0, 5, 0, 9, 1}, 0, {}, {}},
    };
    for (const auto& c : cases) {
        const ElementHandle h = StoreCommitted(21, c.polyline);
        const std::int16_t ts[2] = {21, 0};
        float a[2] = {-7, -7}, b[2] = {-7, -7};
        EXPECT_EQ(CON_geom_StraightCurveExtremes(h, ts, a, b), c.result);
        if (c.result == 0) continue;
        ExpectReals({a[0], a[1]}, {c.a[0], c.a[1]}, "least");
        ExpectReals({b[0], b[1]}, {c.b[0], c.b[1]}, "greatest");
    }
}

TEST_F(StraightExtremes, CurvesStraightBentOrTooShortAndOtherTypes) {
    const std::int16_t ts[2] = {15, 0};
    float a[2], b[2];
    const ElementHandle straight = Curve({0, 0, 3, 3, 6, 6}, {0.7071, 0.7071, 0.7071, 0.7071, 0.7071, 0.7071});
    EXPECT_EQ(CON_geom_StraightCurveExtremes(straight, ts, a, b), 2);
    const float lo = std::min(a[0], b[0]), hi = std::max(a[0], b[0]);
    EXPECT_NEAR(lo, 0, 1e-4f);
    EXPECT_NEAR(hi, 6, 1e-4f);
    const ElementHandle bent = Curve({0, 0, 3, 3, 6, 0}, {0.7071, 0.7071, 1, 0, 0.7071, -0.7071});
    EXPECT_EQ(CON_geom_StraightCurveExtremes(bent, ts, a, b), 0);
    const ElementHandle tiny = Curve({0, 0, 1e-6, 0}, {1, 0, 1, 0});
    EXPECT_EQ(CON_geom_StraightCurveExtremes(tiny, ts, a, b), 0) << "a chord below the length limit";
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 1, 0));
    const std::int16_t lineType[2] = {2, 0};
    EXPECT_EQ(CON_geom_StraightCurveExtremes(line, lineType, a, b), 0);
}

// Straight means that no chord strays from the line by the drawing
// tolerance: a length measured against a length, so that a bend of two
// tolerances is refused and one of half a tolerance passes at every unit.
TEST_F(StraightExtremes, StraightWithinTheDrawingToleranceAtEveryUnit) {
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(u);
        const ScopedDrawingUnit unit(u);
        const float tol = DistanceTolerance;
        const std::int16_t ts[2] = {21, 0};
        float a[2], b[2];
        const ElementHandle within = StoreCommitted(21, {3, 0, 0, 5 * u, 0, 9 * u, 0.5f * tol});
        EXPECT_EQ(CON_geom_StraightCurveExtremes(within, ts, a, b), 2);
        const ElementHandle bent = StoreCommitted(21, {3, 0, 0, 5 * u, 0, 9 * u, 2 * tol});
        EXPECT_EQ(CON_geom_StraightCurveExtremes(bent, ts, a, b), 0);
    }
}

// A point chain (curve subtype 3) runs straight between its vertices: its
// first point is taken between the first pair at the range's start.
TEST_F(StraightExtremes, APointChainStartsWithinItsFirstSegment) {
    const std::int16_t spec[8] = {15, 3, 1, 0, 0, 0, 0, 0};
    // Along y = 2 from (0, 2) over (4, 2) to (10, 2), its range from a
    // quarter of segment 1 to the half of segment 2.
    const float chain[10] = {1, 0.25f, 2, 0.5f, 0, 2, 4, 2, 10, 2};
    ElementHandle h;
    ASSERT_EQ(CON_cmd_StoreReals(const_cast<std::int16_t*>(spec), 10, chain, h), 0);
    MS_cont_CommitOrRollback(1);
    const std::int16_t ts[2] = {15, 3};
    float a[2] = {}, b[2] = {};
    ASSERT_EQ(CON_geom_StraightCurveExtremes(h, ts, a, b), 2);
    const float lo = std::min(a[0], b[0]), hi = std::max(a[0], b[0]);
    EXPECT_NEAR(lo, 1, 1e-5);
    EXPECT_NEAR(hi, 7, 1e-5);
    EXPECT_NEAR(a[1], 2, 1e-5);
    EXPECT_NEAR(b[1], 2, 1e-5);
}

// A view turned a quarter turn on the sheet: the line's direction is taken
// back into the view before the plane's normal is formed, so the ends are
// still the ends (formed from the sheet direction, the normal would point
// along the line and every point of it would lie level across it).
TEST_F(StraightExtremes, TheEndsInAViewTurnedOnTheSheet) {
    MakeView("VQ", kFront, {50, 0, 0, 1, 1}, first);
    const ElementHandle h = StoreCommitted(21, {3, 40, 10, 40, 30, 40, 20});
    const std::int16_t ts[2] = {21, 0};
    float a[2] = {}, b[2] = {};
    ASSERT_EQ(CON_geom_StraightCurveExtremes(h, ts, a, b), 2);
    const float lo = std::min(a[1], b[1]), hi = std::max(a[1], b[1]);
    EXPECT_NEAR(lo, 10, 1e-4);
    EXPECT_NEAR(hi, 30, 1e-4);
}

TEST_F(StraightExtremes, ArcCandidatesInsideAndOutsideTheSpan) {
    // In the front view the model direction x is the sheet's x: the
    // candidates are the points of the circle where its tangent runs along x.
    const float n[3] = {1, 0, 0}, placement[5] = {0, 0, 1, 0, 1}, dir[2] = {1, 0};
    const std::int16_t ts[2] = {3, 0};
    struct Case {
        float a0, a1;
        float first[2], second[2];
    } cases[] = {
        {0, 2 * kPi, {0, 1}, {0, -1}},
        // (0, -1) lies outside: the nearer end (-1, 0) stands for it.
        {0.2f, kPi, {0, 1}, {-1, 0}},
        // Both outside: each takes its nearer end.
        {-0.5f, 0.5f, {std::cos(0.5f), std::sin(0.5f)}, {std::cos(0.5f), -std::sin(0.5f)}},
    };
    for (const auto& c : cases) {
        const ElementHandle arc = StoreCommitted(3, {0, 0, 1, c.a0, c.a1});
        float a[2], b[2];
        EXPECT_EQ(CON_geom_ExtremesAcross(1, n, kFront.data(), ts, arc, placement, dir, a, b), 2);
        ExpectReals({a[0], a[1]}, {c.first[0], c.first[1]}, "first", 1e-4f);
        ExpectReals({b[0], b[1]}, {c.second[0], c.second[1]}, "second", 1e-4f);
    }
    const ElementHandle pt = StoreCommitted(1, {2, 3});
    const std::int16_t pointType[2] = {1, 0};
    float a[2] = {}, b[2] = {};
    EXPECT_EQ(CON_geom_ExtremesAcross(1, n, kFront.data(), pointType, pt, placement, dir, a, b), 1);
    ExpectReals({a[0], a[1]}, {2, 3}, "point");
}

}  // namespace
}  // namespace contest
