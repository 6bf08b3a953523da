// Scaling a conic about its centre to pass through a point or touch a line,
// a circle (outside or inside, by the hint), a polyline segment: the closed
// forms s = |OP| / r, s = d / b, and the refusals, at drawing units 1, 25.4
// and 1000.
#include "tests/commands/construct/cmd_fixture.h"

#include <cmath>
#include <numbers>

#include "commands/construct/geom.h"
#include "commands/edit/vis.h"
#include "store/cgeom.h"
#include "store/tol.h"
#include "tests/support/scoped_value.h"

using namespace contest;

namespace {

// Checks the scale that makes a conic, its centre held fixed, meet another element, and the end
// points reported for an arc. The first test goes through stored elements and compares the
// returned axes with the original ones; the second calls the point formula directly on conic
// records with oblique axes. Both repeat their cases at several drawing units with all lengths
// multiplied by the unit, so the expected scales stay the same. The last test reads its result
// from the global VISIBLEPART, which has to be read before the next call.
class ConicScale : public CommandTest {};

TEST_F(ConicScale, ClosedFormsAndRefusalsAtEveryDrawingUnit) {
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(u);
        // Declared inside the loop and ahead of the stored elements, so the unit is in force for
        // one pass and for everything built in it.
        ScopedDrawingUnit unit(u);
        const ElementHandle circle = StoreCommitted(3, {0, 0, 1 * u, 0, kFullCircle});
        // The ellipse of semi-axes 4 (along x) and 2 about the origin.
        const float def[8] = {0, 0, 4 * u, 0, 0, 2 * u, 0, static_cast<float>(2 * std::numbers::pi)};
        ElementHandle ellipse;
        Status st = 9;
        CON_geom_StoreCurve(def, ellipse, st);
        ASSERT_EQ(st, 0);
        const ElementHandle point = StoreCommitted(1, {2 * u, 0});
        const ElementHandle centre = StoreCommitted(1, {0, 0});
        const ElementHandle above = StoreCommitted(2, LineThrough(-10 * u, 6 * u, 10 * u, 6 * u));
        const ElementHandle through = StoreCommitted(2, LineThrough(-10 * u, -10 * u, 10 * u, 10 * u));
        const ElementHandle apart = StoreCommitted(3, {5 * u, 0, 1 * u, 0, kFullCircle});
        const ElementHandle high = StoreCommitted(3, {0, 10 * u, 2 * u, 0, kFullCircle});
        // The leading 2 is the number of points and is not a length, so it is not multiplied by
        // the unit.
        const ElementHandle poly = StoreCommitted(21, {2, -10 * u, 5 * u, 10 * u, 5 * u});
        struct Case {
            const char* what;
            ElementHandle conic, other;
            float hint[2];
            std::int16_t result;
            double s;  // the expected scale
        };
        // The hint chooses between two tangent circles: the one at distance 5 with radius 1 is
        // touched at 5 - 1 = 4 on the near side or 5 + 1 = 6 on the far side. For the ellipse
        // below the circle at height 10 with radius 2, the near point is at 8, and 8 / 2 gives 4.
        // Result 1 is a refusal, as when the distance from the centre is 0 and no positive scale
        // fits.
        const Case cases[] = {
            {"a circle through a point at twice its radius", circle, point, {0, 0}, 0, 2},
            {"an ellipse touching a line along its major axis at d = 6", ellipse, above, {0, 6 * u}, 0, 3},
            {"a circle touching a circle outside it", circle, apart, {4 * u, 0}, 0, 4},
            {"the same circle from inside", circle, apart, {6 * u, 0}, 0, 6},
            {"an ellipse touching a circle on its minor axis", ellipse, high, {0, 8 * u}, 0, 4},
            {"a polyline's segment", circle, poly, {0, 5 * u}, 0, 5},
            {"a line through the centre", ellipse, through, {1, 1}, 1, 0},
            {"a point on the centre", circle, centre, {0, 0}, 1, 0},
            {"a conic that is none", point, circle, {0, 0}, 1, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            float out[kConicRecordReals] = {};
            const float hint[2] = {c.hint[0], c.hint[1]};
            EXPECT_EQ(CON_geom_ScaleConicToTouch(c.conic, c.other, hint, out), c.result);
            // A refusal is judged by its result alone; the record is not looked at.
            if (c.result != 0) continue;
            // Both axes must grow by the same factor, which shows that the conic kept its shape.
            // The ratios have no unit, so their tolerance is fixed, while the centre is a length
            // and its tolerance grows with u.
            const double a = std::hypot(out[2], out[3]), b = std::hypot(out[4], out[5]);
            const double a0 = c.conic == ellipse ? 4 * u : u, b0 = c.conic == ellipse ? 2 * u : u;
            EXPECT_NEAR(a / a0, c.s, 1e-5);
            EXPECT_NEAR(b / b0, c.s, 1e-5);
            EXPECT_NEAR(out[0], 0, 1e-5 * u);
        }
    }
}

// A conic record O + cos t A1 + sin t A2 whose axes are not perpendicular,
// taken through points: the scale s solves P - O = s (cos t A1 + sin t A2),
// computed here as |M^-1 (P - O)| with M = [A1 A2] written out.
TEST_F(ConicScale, ThroughAPointWithObliqueAxesAtEveryDrawingUnit) {
    struct Case {
        const char* what;
        float o[2], a1[2], a2[2], p[2];
        double s;
    };
    // A1 = (1, 0), A2 = (1, 1) through (0, 1): x + y = 0, y = 1, s = |(-1, 1)|;
    // A1 = (2, 0), A2 = (1/2, sqrt 3 / 2) through O + (0, sqrt 3): y = 2,
    // 2 x + 1 = 0, s = |(-1/2, 2)|.
    const double r2 = std::sqrt(2.0);
    // The last two cases expect 0, meaning no scale: with both axes along x, M has no inverse and
    // (0, 1) cannot be reached, and a point on the centre would shrink the conic to nothing.
    const Case cases[] = {
        {"A2 at 45 degrees to A1", {0, 0}, {1, 0}, {1, 1}, {0, 1}, r2},
        {"the same conic through a point along A1", {0, 0}, {1, 0}, {1, 1}, {3, 0}, 3},
        {"through the end of A1 + A2", {0, 0}, {1, 0}, {1, 1}, {2, 1}, r2},
        {"off the origin, A2 at 60 degrees and shorter", {5, -2}, {2, 0}, {0.5f, static_cast<float>(0.5 * std::sqrt(3.0))},
         {5, -2 + static_cast<float>(std::sqrt(3.0))}, std::hypot(-0.5, 2.0)},
        {"principal axes", {1, 1}, {4, 0}, {0, 2}, {5, 1}, 1},
        {"axes along one line", {0, 0}, {1, 0}, {2, 0}, {0, 1}, 0},
        {"a point on the centre", {1, 1}, {1, 0}, {1, 1}, {1, 1}, 0},
    };
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        const ScopedDrawingUnit unit(u);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at unit " << u);
            // The reals after the two axes stay 0, so the scale has to come from the centre and
            // axes alone.
            const float conic[kConicRecordReals] = {c.o[0] * u, c.o[1] * u, c.a1[0] * u, c.a1[1] * u, c.a2[0] * u,
                                                    c.a2[1] * u, 0, 0, 0, 0, 0};
            const float p[2] = {c.p[0] * u, c.p[1] * u};
            const double s = CON_geom_ScaleThroughPoint(conic, p);
            EXPECT_NEAR(s, c.s, 1e-5);
        }
    }
}

}  // namespace

namespace {

TEST_F(ConicScale, TheVisiblePartOfAnArcWithoutTheWindowTest) {
    struct Case {
        const char* what;
        float arc[5];
        float from[2], to[2];
    };
    const float turn = 6.2831855f;
    // An end angle below the start is taken a turn on: from a quarter turn to 0 the arc covers
    // three quarters, from (0, 2) round to (2, 0). The tiny arc ends 1000 * 1e-7 = 1e-4 above its
    // start. NAN marks an end with no expected position, since a float near 1e20 is far too coarse
    // to fix an angle within a turn.
    const Case cases[] = {
        {"a full circle", {1, 2, 3, 0, turn}, {4, 2}, {4, 2}},
        {"a half circle", {0, 0, 2, 0, turn / 2}, {2, 0}, {-2, 0}},
        {"an end before its start goes a turn further", {0, 0, 2, turn / 4, 0}, {0, 2}, {2, 0}},
        {"a tiny arc", {0, 0, 1000, 0, 1e-7f}, {1000, 0}, {1000, 1e-4f}},
        {"a span of many turns", {0, 0, 1, 0, 1e20f}, {1, 0}, {NAN, NAN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Status visible = 0;
        CON_geom_VisibleArcChords(c.arc, visible, -1);
        EXPECT_EQ(visible, 1);
        EXPECT_NEAR(VISIBLEPART[0], c.from[0], 1e-4);
        EXPECT_NEAR(VISIBLEPART[1], c.from[1], 1e-4);
        // NaN compares unequal to everything, itself included, so the marker needs isnan, and a
        // comparison against it would fail; here the end only has to be finite.
        if (std::isnan(c.to[0])) {
            EXPECT_TRUE(std::isfinite(VISIBLEPART[2]) && std::isfinite(VISIBLEPART[3]));
            continue;
        }
        EXPECT_NEAR(VISIBLEPART[2], c.to[0], 1e-4);
        EXPECT_NEAR(VISIBLEPART[3], c.to[1], 1e-4);
    }
    // The start angle is the NaN; centre, radius and end angle are ordinary values.
    const float bad[5] = {0, 0, 1, NAN, 1};
    Status visible = 0;
    CON_geom_VisibleArcChords(bad, visible, -1);
    EXPECT_EQ(visible, 0) << "an arc that is not finite has no visible chord";
}

}  // namespace
