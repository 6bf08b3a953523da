// Option 6 of command 21 through arc and curve references, and with curve
// and polyline sources: the split of a reference where its tangent runs
// along the projection, the cut of a source by a band, and whole
// projections walked point by point on queued events.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "commands/construct/projref.h"
#include "commands/edit/curve.h"
#include "store/geom.h"
#include "store/payload.h"
#include "tests/commands/construct/view_fixture.h"

namespace contest {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(ReferenceSplit, ArcsSplitWhereTheirTangentRunsAlongTheProjection) {
    // Projection along x: the tangent is horizontal at the top and the
    // bottom of the circle, a quarter and three quarters of a turn.
    const float along[2] = {1, 0};
    const float half[5] = {0, 0, 1, 0, static_cast<float>(kPi)};
    CON_proj_SplitArcReference(half, along);
    ASSERT_EQ(REFPIECES.count, 2);
    EXPECT_NEAR(REFPIECES.param[0], 0, 1e-6);
    EXPECT_NEAR(REFPIECES.param[1], 0.5, 1e-6);
    EXPECT_NEAR(REFPIECES.param[2], 1, 1e-6);
    EXPECT_NEAR(REFPIECES.point[1][0], 0, 1e-6);
    EXPECT_NEAR(REFPIECES.point[1][1], 1, 1e-6);

    // A full circle starts at its last inner split: two pieces, each from
    // one turning point to the other.
    const float full[5] = {5, 5, 2, 0, kFullCircle};
    CON_proj_SplitArcReference(full, along);
    ASSERT_EQ(REFPIECES.count, 2);
    EXPECT_NEAR(REFPIECES.param[0], -0.25, 1e-6);
    EXPECT_NEAR(REFPIECES.param[1], 0.25, 1e-6);
    EXPECT_NEAR(REFPIECES.param[2], 0.75, 1e-6);
    EXPECT_NEAR(REFPIECES.point[0][1], 3, 1e-5) << "the bottom";
    EXPECT_NEAR(REFPIECES.point[1][1], 7, 1e-5) << "the top";
    EXPECT_NEAR(REFPIECES.point[2][1], 3, 1e-5);

    // An arc that turns nowhere along the projection is one piece.
    const float quarter[5] = {0, 0, 1, 0.1f, 1.4f};
    CON_proj_SplitArcReference(quarter, along);
    EXPECT_EQ(REFPIECES.count, 1);
}

class Projection : public SideAndTopViews {
protected:
    // Points along every segment of a stored curve.
    static std::vector<std::array<double, 2>> Samples(std::uint16_t number) {
        const ElementHandle h{g_row, number};
        std::int16_t n = 0, f = 0, l = 0;
        float t0 = 0, t1 = 0, cl = 0;
        MS_geom_GetSplineInfo(h, n, f, t0, l, t1, cl);
        std::vector<std::array<double, 2>> out;
        for (int k = f; k >= 1 && k <= l; ++k) {
            float seg[12], coef[12];
            if (!ms::geom::segment(h, k, seg)) continue;
            MS_geom_CurveToCubic(seg, coef);
            for (int i = 0; i <= 4; ++i) {
                double p[2], d[2];
                if (ms::geom::evalCubic(i / 4.0, coef, 0, p, d)) out.push_back({p[0], p[1]});
            }
        }
        return out;
    }
    static ElementHandle StoreFittedCurve(const std::vector<double>& xy) {
        const int n = static_cast<int>(xy.size() / 2);
        double t[2 * kCurveMaxPoints] = {}, l[kCurveMaxPoints] = {}, w[3][kCurveMaxPoints] = {};
        Status err = 0;
        EDT_curve_SolveTangents(2, n, 0, xy.data(), w[0], w[1], w[2], t, l, err);
        EXPECT_EQ(err, 0);
        const std::int16_t spec[8] = {15, 1, 1, 0, 0, 0, 0, 0};
        ElementHandle h;
        EDT_curve_StoreConstruction(spec, n, xy.data(), t, l, h, err);
        EXPECT_EQ(err, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
};

TEST_F(Projection, BandCutsKeepThePartsInsideAndSkipPolylineSegmentsOutside) {
    // The band 0 < x < 4.
    const float lo[5] = {1, 0, 0, -10000, 10000}, hi[5] = {1, 0, 4, -10000, 10000};
    MS_cont_SetCurrent(first);
    struct Case {
        const char* what;
        std::int16_t type;
        std::vector<float> reals;
        std::vector<BandPiece> want;
    };
    const std::vector<Case> cases = {
        {"a line inside", 2, LineThrough(1, 0, 3, 0), {{1, 1, 0, 1}}},
        {"a line across both band lines", 2, LineThrough(-2, 0, 6, 0), {{1, 1, 0.25f, 0.75f}}},
        {"a line from inside out", 2, LineThrough(2, 0, 6, 0), {{1, 1, 0, 0.5f}}},
        {"a line outside", 2, LineThrough(5, 0, 9, 0), {}},
        // The circle about (2, 0) of radius 4 crosses x = 0 and x = 4 at
        // 60, 120, 240 and 300 degrees; the parts near 90 and 270 lie inside.
        {"a circle", 3, {2, 0, 4, 0, kFullCircle}, {{1, 1, 1 / 6.f, 1 / 3.f}, {1, 1, 2 / 3.f, 5 / 6.f}}},
        // Out along y = 0, up x = 8 (wholly outside), back along y = 3: the
        // segment outside is skipped, the parts inside are kept.
        {"a polyline half in the band", 21, {4, 0, 0, 8, 0, 8, 3, 0, 3},
         {{1, 1, 0, 0.5f}, {3, 3, 0.5f, 1}}},
    };
    for (const Case& c : cases) {
        const ElementHandle e = StoreCommitted(c.type, c.reals);
        std::vector<BandPiece> got;
        CON_proj_CutByBand(false, e, lo, hi, got);
        ASSERT_EQ(got.size(), c.want.size()) << c.what;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].startSegment, c.want[i].startSegment) << c.what;
            EXPECT_EQ(got[i].endSegment, c.want[i].endSegment) << c.what;
            EXPECT_NEAR(got[i].start, c.want[i].start, 1e-4) << c.what;
            EXPECT_NEAR(got[i].end, c.want[i].end, 1e-4) << c.what;
        }
    }
    // Kept whole, a polyline is one piece per segment.
    const ElementHandle p = StoreCommitted(21, {3, 0, 0, 8, 0, 8, 3});
    std::vector<BandPiece> whole;
    CON_proj_CutByBand(true, p, lo, hi, whole);
    EXPECT_EQ(whole.size(), 2u);
}

TEST_F(Projection, AnArcThroughAnArcReferenceFollowsTheSpaceCurve) {
    // The space curve (2 cos u, 2 sin u, 2 cos u): an arc of radius 2 in the
    // front view, the upper half of a circle of radius 2 in the side view.
    MS_cont_SetCurrent(first);
    const float a0 = static_cast<float>(-kPi / 3), a1 = static_cast<float>(kPi / 3);
    const ElementHandle arc = StoreCommitted(3, {0, 0, 2, a0, a1});
    MS_cont_SetCurrent(side);
    const ElementHandle ref = StoreCommitted(3, {0, 100, 2, 0, static_cast<float>(kPi)});
    // The target looks down at 60 degrees about x: sheet (x, y/2 - z sqrt(3)/2 - 100).
    const double c = 0.5, s = std::sqrt(3.0) / 2;
    const Frame tilted = {1, 0, 0, 0, static_cast<float>(c), static_cast<float>(-s), 0, static_cast<float>(s),
                          static_cast<float>(c), 0, 0, 0};
    const ElementHandle t = MakeView("VO", tilted, {0, -100, 1, 0, 1}, first);
    EXPECT_EQ(Run({"!fk 1 6", "!loc " + Num(ref) + " 0 102", "!loc " + Num(arc) + " 2 0", "!cmd"}), 1);
    const auto curves = In(t, {etype::conic});
    ASSERT_FALSE(curves.empty());
    double lowest = 1e9, highest = -1e9;
    for (const auto& k : curves)
        for (const auto& p : Samples(k.number)) {
            // On the image: cos u = X / 2, sin u = (Y + 100 + s X) / (2 c).
            const double cu = p[0] / 2, su = (p[1] + 100 + s * p[0]) / (2 * c);
            EXPECT_NEAR(cu * cu + su * su, 1, 2e-3) << p[0] << ", " << p[1];
            lowest = std::min(lowest, su);
            highest = std::max(highest, su);
        }
    // The whole arc, from u = -60 to 60 degrees.
    EXPECT_NEAR(lowest, -s, 0.02);
    EXPECT_NEAR(highest, s, 0.02);
}

TEST_F(Projection, APolylineHalfInTheBandKeepsItsPartsInside) {
    // Through the upper half of the circle y^2 + z^2 = 4 of the side view,
    // (x, y) of the front view goes to (x, -sqrt(4 - y^2)) seen from above:
    // only y within -2 to 2 projects.
    MS_cont_SetCurrent(first);
    const ElementHandle poly = StoreCommitted(21, {4, 1, 0, 1, 4, 3, 4, 3, 1});
    const ElementHandle far = StoreCommitted(2, LineThrough(0, 5, 4, 5));
    MS_cont_SetCurrent(side);
    const ElementHandle ref = StoreCommitted(3, {0, 100, 2, 0, static_cast<float>(kPi)});
    MS_cont_SetCurrent(top);
    EXPECT_EQ(Run({"!fk 1 6", "!loc " + Num(ref) + " 0 102", "!loc " + Num(poly) + " 1 1", "!cmd"}), 1);
    const auto lines = In(top, {etype::line});
    ASSERT_EQ(lines.size(), 2u);
    // x = 1 from y = 0 to 2 gives top-view x 101, from -2 to 0; x = 3 from
    // y = 1 to 2 gives x 103, from -sqrt(3) to 0.
    const double wantX[2] = {101, 103}, wantLength[2] = {2, std::sqrt(3.0)};
    for (int i = 0; i < 2; ++i) {
        const auto& l = lines[static_cast<std::size_t>(i)].reals;
        EXPECT_NEAR(std::fabs(l[0]), 1, 1e-4) << "vertical";
        EXPECT_NEAR(l[2] * l[0], wantX[i], 2e-3);
        // The band ends where the projection line touches the circle; the
        // walk stops within a small step of it.
        EXPECT_NEAR(std::fabs(l[4] - l[3]), wantLength[i], 0.25);
    }

    // A line wholly outside every band: nothing can be built, nothing stored.
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 6", "!loc " + Num(ref) + " 0 102", "!loc " + Num(far) + " 1 5", "!cmd"}), 1);
    ExpectShownSince(from, {"Nothing can be built"});
    EXPECT_EQ(In(top, {etype::line, etype::conic, etype::point}).size(), 2u);
}

TEST_F(Projection, AWalkNeedingMoreThanItsPointsKeepsThoseFound) {
    // A wave of many tight crests in the front view, inside the band of the
    // side view's half circle: its image turns back and forth far more
    // often than 200 points can follow.
    MS_cont_SetCurrent(first);
    std::vector<double> wave;
    for (int i = 0; i < 40; ++i) wave.insert(wave.end(), {0.3 * i, i % 2 ? 1.2 : 0.4});
    const ElementHandle curve = StoreFittedCurve(wave);
    MS_cont_SetCurrent(side);
    const ElementHandle ref = StoreCommitted(3, {0, 100, 2, 0, static_cast<float>(kPi)});
    MS_cont_SetCurrent(top);
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 6", "!loc " + Num(ref) + " 0 102", "!loc " + Num(curve) + " 0 0.4", "!cmd"}), 1);
    ExpectShownSince(from, {"Over 200 points"});
    const auto curves = In(top, {etype::conic});
    ASSERT_EQ(curves.size(), 1u);
    std::int16_t n = 0, f = 0, l = 0;
    float t0 = 0, t1 = 0, cl = 0;
    MS_geom_GetSplineInfo({g_row, curves[0].number}, n, f, t0, l, t1, cl);
    EXPECT_LE(n, kWalkMaxPoints - 1) << "spans between the points kept";
    EXPECT_GT(n, 100);
}

TEST_F(Projection, CurveReferencesSplitAtTheirTurnsAndRefuseTooMany) {
    // Waves up the side view's sheet: seen along the projection (the front
    // view's depth runs up that sheet), their tangent turns at every crest.
    MS_cont_SetCurrent(side);
    std::vector<double> few, many;
    for (int i = 0; i < 5; ++i) few.insert(few.end(), {double(i % 2), 100.0 + i});
    for (int i = 0; i < 12; ++i) many.insert(many.end(), {double(i % 2), 100.0 + i});
    const ElementHandle wave = StoreFittedCurve(few), longWave = StoreFittedCurve(many);
    const float up[2] = {0, 1};
    ASSERT_EQ(CON_proj_SplitCurveReference(wave, up), 0);
    // Three inner crests: four pieces, each crest turning the other way
    // from the one before.
    EXPECT_EQ(REFPIECES.count, 4);
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(REFPIECES.point[i][1], 100 + i, 0.15) << i;
    EXPECT_EQ(CON_proj_CheckCurvePieces(wave, up), 0);
    EXPECT_EQ(CON_proj_SplitCurveReference(longWave, up), 1) << "ten inner crests do not fit the table";

    // On the command: the long wave as a reference gives message 62 and
    // stores nothing.
    MS_cont_SetCurrent(first);
    const ElementHandle point = StoreCommitted(1, {2, 0.5f});
    MS_cont_SetCurrent(top);
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 6", "!loc " + Num(longWave) + " 1 101", "!loc " + Num(point) + " 2 0.5", "!cmd"}), 1);
    ExpectShownSince(from, {"Nothing can be built"});
    EXPECT_TRUE(In(top, {etype::point, etype::line, etype::conic}).empty());

    // The short wave: the point's projection line (y = 0.5) crosses it in
    // one piece at each crest-to-crest stretch; the first gives the point.
    EXPECT_EQ(Run({"!fk 1 6", "!loc " + Num(wave) + " 1 101", "!loc " + Num(point) + " 2 0.5", "!cmd"}), 1);
    EXPECT_EQ(In(top, {etype::point}).size(), 1u);
}

TEST_F(Projection, AStraightReferenceAlongTheProjectionDoesNotFit) {
    // The front view's depth runs up the side view's sheet: a vertical line
    // there meets every projection line nowhere or everywhere.
    MS_cont_SetCurrent(first);
    const ElementHandle point = StoreCommitted(1, {2, 0.5f});
    MS_cont_SetCurrent(side);
    const ElementHandle upright = StoreCommitted(2, LineThrough(1, 90, 1, 110));
    MS_cont_SetCurrent(top);
    const std::size_t from = Echoed().size();
    EXPECT_EQ(Run({"!fk 1 6", "!loc " + Num(upright) + " 1 100", "!loc " + Num(point) + " 2 0.5", "!cmd"}), 1);
    ExpectShownSince(from, {"do not fit"});
    EXPECT_TRUE(In(top, {etype::point}).empty());
}

TEST_F(Projection, CurvesAndPolylinesMapAffinelyAtADepthOrThroughALine) {
    MS_cont_SetCurrent(first);
    const ElementHandle poly = StoreCommitted(21, {3, 0, 0, 1, 2, 3, 1});
    const ElementHandle curve = StoreFittedCurve({0, 0, 1, 1, 2, 0, 3, -1});
    MS_cont_SetCurrent(side);
    const ElementHandle flat = StoreCommitted(2, LineThrough(-3, 100, 3, 100));
    // At depth 0 seen from above, front (x, y) is top (x + 100, 0): the
    // polyline and the curve collapse; through the plane z = 0 of the side
    // view's line, the same.
    MS_cont_SetCurrent(top);
    EXPECT_EQ(Run({"!fk 1 6", "!loc " + Num(flat) + " 0 100", "!loc " + Num(curve) + " 1 1", "!cmd"}), 1);
    const auto lines = In(top, {etype::line});
    ASSERT_EQ(lines.size(), 1u) << "the curve seen edge-on is the line of its extent";
    EXPECT_NEAR(std::fabs(lines[0].reals[1]), 1, 1e-5);
    EXPECT_NEAR(std::fabs(lines[0].reals[4] - lines[0].reals[3]), 3, 0.05);

    // A view turned 60 degrees about x sees the front at (x, y / 2 - 100):
    // the polyline keeps its vertices, mapped, and the curve its shape.
    const Frame tilted = {1, 0, 0, 0, 0.5f, static_cast<float>(-std::sqrt(3.0) / 2), 0,
                          static_cast<float>(std::sqrt(3.0) / 2), 0.5f, 0, 0, 0};
    const ElementHandle t = MakeView("VO", tilted, {0, -100, 1, 0, 1}, first);
    EXPECT_EQ(Run({"!fk 1 6", "!nd", "!loc " + Num(poly) + " 1 2", "!loc " + Num(curve) + " 1 1", "!cmd"}), 1);
    const auto polys = In(t, {21});
    ASSERT_EQ(polys.size(), 1u);
    ExpectReals(polys[0].reals, {3, 0, -100, 1, -99, 3, -99.5f}, "mapped vertices");
    const auto curves = In(t, {etype::conic});
    ASSERT_EQ(curves.size(), 1u);
    const auto samples = Samples(curves[0].number);
    ASSERT_FALSE(samples.empty());
    EXPECT_NEAR(samples.front()[0], 0, 1e-4);
    EXPECT_NEAR(samples.front()[1], -100, 1e-4);
    EXPECT_NEAR(samples.back()[0], 3, 1e-4);
    EXPECT_NEAR(samples.back()[1], -100.5, 1e-4);
}

}  // namespace
}  // namespace contest
