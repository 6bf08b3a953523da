// The points along the source elements of a projection, by member (line,
// arc, curve segment, point-chain curve, polyline), the band crossings of a
// point-chain curve sorted along it, a curve's extent along a line, all at
// drawing units 1, 25.4 and 1000; and an arc of a damaged record, whose
// angles are far from 0, cut by a band in bounded time.
#include <cmath>
#include <numbers>
#include <vector>

#include "commands/construct/geom.h"
#include "commands/construct/projref.h"
#include "store/cgeom.h"
#include "store/payload.h"
#include "tests/commands/construct/cmd_fixture.h"
#include "tests/support/returns.h"
#include "tests/support/scoped_value.h"

using namespace contest;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr float kUnits[] = {1.0f, 25.4f, 1000.0f};

class ProjectionMembers : public CommandTest {};

struct Expect {
    double p[2], d[2];
};

void ExpectPoint(std::int16_t status, const float p[2], const float d[2], const Expect& e, double u) {
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(p[0], e.p[0] * u, 1e-5 * u);
    EXPECT_NEAR(p[1], e.p[1] * u, 1e-5 * u);
    EXPECT_NEAR(d[0], e.d[0], 1e-5);
    EXPECT_NEAR(d[1], e.d[1], 1e-5);
}

TEST_F(ProjectionMembers, PointsAndDirectionsAlongEachKindOfSource) {
    const double r2 = std::sqrt(0.5);
    for (const float u : kUnits) {
        SCOPED_TRACE(u);
        const ScopedDrawingUnit unit(u);
        float p[2], d[2];
        // A line from (1, 1) to (5, 4): a quarter of the way is (2, 1.75).
        const ElementHandle line = StoreCommitted(2, LineThrough(1 * u, 1 * u, 5 * u, 4 * u));
        ExpectPoint(CON_proj_PointOnLine(line, 0.25, p, d), p, d, {{2, 1.75}, {0.8, 0.6}}, u);
        ExpectPoint(CON_proj_PointOnElement(line, 0.25, 1, p, d), p, d, {{2, 1.75}, {0.8, 0.6}}, u);
        // An arc of radius 2 about (1, 0) from 0 to pi: half way is the top.
        const ElementHandle arc = StoreCommitted(3, {1 * u, 0, 2 * u, 0, static_cast<float>(kPi)});
        ExpectPoint(CON_proj_PointOnArc(arc, 0.5, p, d), p, d, {{1, 2}, {-1, 0}}, u);
        ExpectPoint(CON_proj_PointOnArc(arc, 0.25, p, d), p, d, {{1 + 2 * r2, 2 * r2}, {-r2, r2}}, u);
        // A polyline (0, 0), (4, 0), (4, 2): along segment 2 from (4, 0) up.
        const ElementHandle poly = StoreCommitted(21, {3, 0, 0, 4 * u, 0, 4 * u, 2 * u});
        ExpectPoint(CON_proj_PointOnPolyline(poly, 0.5, 2, p, d), p, d, {{4, 1}, {0, 1}}, u);
        EXPECT_EQ(CON_proj_PointOnPolyline(poly, 0.5, 3, p, d), 1) << "no segment 3";
        // A point chain (type 15 subtype 3) through (0, 0), (2, 0), (2, 3):
        // linear between the vertices of each segment.
        std::int16_t spec[8] = {15, 3, 1, 0, 0, 0, 0, 0};
        const float chain[10] = {1, 0, 2, 1, 0, 0, 2 * u, 0, 2 * u, 3 * u};
        ElementHandle pc;
        ASSERT_EQ(CON_cmd_StoreReals(spec, 10, chain, pc), 0);
        ExpectPoint(CON_proj_PointOnPolyCurve(pc, 1.0 / 3, 2, p, d), p, d, {{2, 1}, {0, 1}}, u);
        ExpectPoint(CON_proj_PointOnElement(pc, 0.75, 1, p, d), p, d, {{1.5, 0}, {1, 0}}, u);
        ExpectPoint(CON_proj_PointOnPolyCurve(pc, 0.5, -1, p, d), p, d, {{1, 0}, {1, 0}}, u);
        // An ellipse of semi-axes 3 and 1 about (1, 1), stored as curve
        // quarters: segment 1 from (4, 1) to (1, 2), its middle at 45 degrees
        // of the parameter.
        const float def[8] = {1 * u, 1 * u, 3 * u, 0, 0, 1 * u, 0, static_cast<float>(2 * kPi)};
        ElementHandle ellipse;
        Status st = 9;
        CON_geom_StoreCurve(def, ellipse, st);
        ASSERT_EQ(st, 0);
        ExpectPoint(CON_proj_PointOnCurveSegment(ellipse, 0, 1, p, d), p, d, {{4, 1}, {0, 1}}, u);
        ExpectPoint(CON_proj_PointOnCurveSegment(ellipse, 1, 1, p, d), p, d, {{1, 2}, {-1, 0}}, u);
        // Inside the segment: a point of the ellipse, the unit tangent of
        // the ellipse at that point.
        ASSERT_EQ(CON_proj_PointOnCurveSegment(ellipse, 0.5, 1, p, d), 0);
        const double c = (p[0] / u - 1) / 3, s = p[1] / u - 1;
        EXPECT_NEAR(std::hypot(c, s), 1, 1e-3) << "on the ellipse";
        const double tl = std::hypot(3 * s, c);
        EXPECT_NEAR(d[0] * (-3 * s / tl) + d[1] * (c / tl), 1, 1e-4) << "along its tangent there";
        EXPECT_EQ(CON_proj_PointOnCurveSegment(ellipse, 0.5, 9, p, d), 1) << "no segment 9";
    }
}

TEST_F(ProjectionMembers, APointChainIsCutByTheBandAtItsSortedCrossings) {
    for (const float u : kUnits) {
        SCOPED_TRACE(u);
        const ScopedDrawingUnit unit(u);
        // The band 1 < x < 3; the chain (0, 0), (4, 0), (4, 2), (0, 2) runs
        // through it, along the outside and back.
        const float lo[5] = {1, 0, 1 * u, -10000, 10000}, hi[5] = {1, 0, 3 * u, -10000, 10000};
        std::int16_t spec[8] = {15, 3, 1, 0, 0, 0, 0, 0};
        const float chain[12] = {1, 0, 3, 1, 0, 0, 4 * u, 0, 4 * u, 2 * u, 0, 2 * u};
        ElementHandle pc;
        ASSERT_EQ(CON_cmd_StoreReals(spec, 12, chain, pc), 0);
        std::vector<double> keys;
        CON_proj_PolyBandCrossings(pc, hi, lo, keys);
        CON_proj_SortCrossings(keys);
        const std::vector<double> want = {1.25, 1.75, 3.25, 3.75};
        ASSERT_EQ(keys.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(keys[i], want[i], 1e-6);
        std::vector<BandPiece> pieces;
        CON_proj_CutByBand(false, pc, lo, hi, pieces);
        ASSERT_EQ(pieces.size(), 2u);
        const BandPiece expected[2] = {{1, 1, 0.25f, 0.75f}, {3, 3, 0.25f, 0.75f}};
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(pieces[i].startSegment, expected[i].startSegment);
            EXPECT_EQ(pieces[i].endSegment, expected[i].endSegment);
            EXPECT_NEAR(pieces[i].start, expected[i].start, 1e-5);
            EXPECT_NEAR(pieces[i].end, expected[i].end, 1e-5);
        }
        // A chain ending on a band line at a vertex: the piece runs to 1 of
        // the segment before, not to 0 of the next.
        const float ending[10] = {1, 0, 2, 1, 2 * u, 0, 3 * u, 0, 3 * u, 5 * u};
        ElementHandle pe;
        ASSERT_EQ(CON_cmd_StoreReals(spec, 10, ending, pe), 0);
        CON_proj_CutByBand(false, pe, lo, hi, pieces);
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].startSegment, 1);
        EXPECT_EQ(pieces[0].endSegment, 1);
        EXPECT_NEAR(pieces[0].start, 0, 1e-6);
        EXPECT_NEAR(pieces[0].end, 1, 1e-6);
    }
}

TEST_F(ProjectionMembers, ACurvesExtentAlongALine) {
    for (const float u : kUnits) {
        SCOPED_TRACE(u);
        const ScopedDrawingUnit unit(u);
        // The ellipse of semi-axes 3 and 1 about (1, 1) along the x axis
        // (parameter x) and along the line x = 5 (parameter -y).
        const float def[8] = {1 * u, 1 * u, 3 * u, 0, 0, 1 * u, 0, static_cast<float>(2 * kPi)};
        ElementHandle ellipse;
        Status st = 9;
        CON_geom_StoreCurve(def, ellipse, st);
        ASSERT_EQ(st, 0);
        float along[5] = {0, 1, 0, 1e8f, -1e8f};
        CON_proj_CurveExtentAlongLine(along, ellipse);
        EXPECT_NEAR(along[3], -2 * u, 1e-5 * u);
        EXPECT_NEAR(along[4], 4 * u, 1e-5 * u);
        float across[5] = {1, 0, 5 * u, 1e8f, -1e8f};
        CON_proj_CurveExtentAlongLine(across, ellipse);
        EXPECT_NEAR(across[3], -2 * u, 1e-5 * u);
        EXPECT_NEAR(across[4], 0, 1e-5 * u);
        // A range that already reaches further is kept.
        float wide[5] = {0, 1, 0, -10 * u, 10 * u};
        CON_proj_CurveExtentAlongLine(wide, ellipse);
        EXPECT_EQ(wide[3], -10 * u);
        EXPECT_EQ(wide[4], 10 * u);
    }
}

TEST_F(ProjectionMembers, AnArcWithAnglesFarFromZeroIsCutInBoundedTime) {
    // A damaged record: angles of 1e30 and more, and below -1e30. The cut
    // brings the crossings' angles above a0 in one step, not turn by turn.
    const float lo[5] = {0, 1, -1, -10000, 10000}, hi[5] = {0, 1, 1, -10000, 10000};
    const ElementHandle far = StoreCommitted(3, {0, 0, 5, 1e30f, 2e30f});
    const ElementHandle below = StoreCommitted(3, {0, 0, 5, -2e30f, -1e30f});
    ASSERT_EQ(ms::payload::all(far)[3], 1e30f);
    ASSERT_EQ(ms::payload::all(below)[3], -2e30f);
    EXPECT_TRUE(ReturnsInChild([&] {
        std::vector<BandPiece> pieces;
        CON_proj_CutByBand(false, far, lo, hi, pieces);
        CON_proj_CutByBand(false, below, lo, hi, pieces);
        const float up[2] = {0, 1}, arc[5] = {0, 0, 5, 1e30f, 2e30f};
        CON_proj_SplitArcReference(arc, up);
    }));
}

}  // namespace
