// Command 8 on queued events: sharp and round corners, the trim rows, the
// accept step that takes everything back, bevels, refused pairs and the
// tolerance cases at three drawing units.
#include "tests/commands/construct/cmd_fixture.h"

#include <bit>
#include <cmath>
#include <numbers>

#include "commands/construct/corner.h"
#include "store/memb.h"
#include "store/payload.h"
#include "store/tol.h"

using namespace contest;
namespace pl = ms::payload;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class Corners : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_corner_Reset();
    }
    void TearDown() override {
        MS_tol_Reset();
        CommandTest::TearDown();
    }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F8Corners(status);
        return status;
    }
    static std::vector<float> Reals(const ElementHandle& h) { return pl::all(h); }
    static std::vector<std::uint32_t> Bits(const ElementHandle& h) {
        std::vector<std::uint32_t> out;
        for (float f : pl::all(h)) out.push_back(std::bit_cast<std::uint32_t>(f));
        return out;
    }
    static std::string Loc(const ElementHandle& h, float x, float y) {
        return "!loc " + Num(h) + " " + std::to_string(x) + " " + std::to_string(y);
    }
    static std::string Pick(float x, float y) { return "!pick " + std::to_string(x) + " " + std::to_string(y); }
    // The two ends {x0, y0, x1, y1} of a line element.
    static std::vector<float> LineEnds(const ElementHandle& h) {
        const std::vector<float> l = Reals(h);
        float p[2], q[2];
        CON_line_PointAtParam(l[3], l.data(), p);
        CON_line_PointAtParam(l[4], l.data(), q);
        return {p[0], p[1], q[0], q[1]};
    }
    // An element's picture runs from one of the two ends to the other.
    void ExpectPicture(const ElementHandle& h, const std::vector<float>& ends, const std::string& what) {
        std::vector<GwPoint> pts;
        for (const auto& prim : primitivesOf(h))
            if (prim.kind == HeadlessLayer::PrimitiveKind::polyline) pts.insert(pts.end(), prim.points.begin(), prim.points.end());
        ASSERT_GE(pts.size(), 2u) << what;
        const GwPoint& f = pts.front();
        const GwPoint& l = pts.back();
        const bool forward = std::hypot(f.x - ends[0], f.y - ends[1]) < 1e-3 && std::hypot(l.x - ends[2], l.y - ends[3]) < 1e-3;
        const bool backward = std::hypot(f.x - ends[2], f.y - ends[3]) < 1e-3 && std::hypot(l.x - ends[0], l.y - ends[1]) < 1e-3;
        EXPECT_TRUE(forward || backward) << what << ": drawn from (" << f.x << ", " << f.y << ") to (" << l.x << ", "
                                         << l.y << ")";
    }
};

TEST_F(Corners, SharpAndRoundCornersBetweenTwoLines) {
    struct Case {
        const char* what;
        std::vector<float> l1, l2;  // two points each
        std::vector<float> p1, p2;  // the picks
        std::string radius;
        std::vector<std::string> keys;
        std::vector<float> r1, r2;  // the lines' ranges afterwards
        std::vector<float> point;
        std::vector<float> arc;     // empty: none
    };
    const Case cases[] = {
        {"crossing lines, radius 0: both end at the crossing", {-10, 0, 10, 0}, {0, -10, 0, 10}, {5, 0}, {0, 5}, "0", {},
         {0, 10}, {0, 10}, {0, 0}, {}},
        {"the other quadrant", {-10, 0, 10, 0}, {0, -10, 0, 10}, {-5, 0}, {0, -5}, "0", {}, {-10, 0}, {-10, 0}, {0, 0}, {}},
        {"radius 5 between perpendicular lines", {0, 0, 20, 0}, {0, 0, 0, 20}, {10, 0}, {0, 10}, "5", {}, {5, 20},
         {5, 20}, {0, 0}, {5, 5, 5, kPi, 1.5f * kPi}},
        {"the long arc", {0, 0, 20, 0}, {0, 0, 0, 20}, {10, 0}, {0, 10}, "5", {"!fk 3 2"}, {5, 20}, {5, 20}, {0, 0},
         {5, 5, 5, 1.5f * kPi, 3 * kPi}},
        {"only the first relimited", {0, 0, 20, 0}, {0, 0, 0, 20}, {10, 0}, {0, 10}, "5", {"!fk 2 2"}, {5, 20}, {0, 20},
         {0, 0}, {5, 5, 5, kPi, 1.5f * kPi}},
        {"trim row 4: neither", {0, 0, 20, 0}, {0, 0, 0, 20}, {10, 0}, {0, 10}, "5", {"!fk 2 4"}, {0, 20}, {0, 20},
         {0, 0}, {5, 5, 5, kPi, 1.5f * kPi}},
        {"lines short of the corner are extended", {3, 0, 20, 0}, {0, 4, 0, 20}, {10, 0}, {0, 10}, "0", {}, {0, 20},
         {0, 20}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle a = StoreCommitted(2, LineThrough(c.l1[0], c.l1[1], c.l1[2], c.l1[3]));
        const ElementHandle b = StoreCommitted(2, LineThrough(c.l2[0], c.l2[1], c.l2[2], c.l2[3]));
        std::vector<std::string> ev = {Loc(a, c.p1[0], c.p1[1]), Loc(b, c.p2[0], c.p2[1])};
        ev.insert(ev.end(), c.keys.begin(), c.keys.end());
        ev.push_back(c.radius);
        ev.push_back(Pick(1, 1));
        ev.push_back("!cmd");
        EXPECT_EQ(Run(ev), 1);
        ExpectReals({Reals(a)[3], Reals(a)[4]}, c.r1, "first line");
        ExpectReals({Reals(b)[3], Reals(b)[4]}, c.r2, "second line");
        // Both lines are drawn again at their new extent and left unmarked.
        ExpectPicture(a, LineEnds(a), "the first line's picture");
        ExpectPicture(b, LineEnds(b), "the second line's picture");
        for (const auto& l : Elements({2})) EXPECT_EQ(l.flag, 1) << "unmarked";
        const auto points = Elements({1});
        ASSERT_EQ(points.size(), 1u);
        ExpectReals(points[0].reals, c.point, "the sharp corner");
        const auto arcs = Elements({3});
        if (c.arc.empty()) {
            EXPECT_TRUE(arcs.empty());
        } else {
            ASSERT_EQ(arcs.size(), 1u);
            ExpectReals(arcs[0].reals, c.arc, "the arc");
            const auto& r = c.arc;
            ExpectPicture({g_row, arcs[0].number},
                          {r[0] + r[2] * std::cos(r[3]), r[1] + r[2] * std::sin(r[3]), r[0] + r[2] * std::cos(r[4]),
                           r[1] + r[2] * std::sin(r[4])},
                          "the arc's picture");
        }
        for (const auto& s : Elements({1, 2, 3})) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        MS_cont_CommitOrRollback(1);
        CON_corner_Reset();
    }
}

// A polyline's end segment takes part through a temporary line that is
// gone afterwards: the polyline's end vertex moves to the arc's tangent
// point, the line is relimited at the other.
TEST_F(Corners, ARoundCornerOnAPolylinesEndSegment) {
    const ElementHandle poly = StoreCommitted(21, {3, 0, 0, 20, 0, 20, 15});
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 0, 20));
    EXPECT_EQ(Run({Loc(poly, 10, 0), Loc(line, 0, 10), "5", Pick(1, 1), "!cmd"}), 1);
    const auto lines = Elements({2});
    ASSERT_EQ(lines.size(), 1u) << "no temporary line is left";
    ExpectReals({lines[0].reals[3], lines[0].reals[4]}, {5, 20}, "the line");
    const auto polys = Elements({21});
    ASSERT_EQ(polys.size(), 1u);
    ExpectReals(polys[0].reals, {3, 5, 0, 20, 0, 20, 15}, "the polyline from the tangent point");
    const auto arcs = Elements({3});
    ASSERT_EQ(arcs.size(), 1u);
    ExpectReals(arcs[0].reals, {5, 5, 5, kPi, 1.5f * kPi}, "the arc");
}

TEST_F(Corners, NoDataInTheAcceptStepPutsEverythingBack) {
    const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 20, 0));
    const ElementHandle b = StoreCommitted(2, LineThrough(0, 0, 0, 20));
    const auto before1 = Bits(a), before2 = Bits(b);
    Run({Loc(a, 10, 0), Loc(b, 0, 10), "5", Pick(1, 1), "!nd", "!cmd"});
    EXPECT_EQ(Bits(a), before1) << "byte for byte";
    EXPECT_EQ(Bits(b), before2);
    EXPECT_TRUE(Elements({1, 3}).empty()) << "no arc, no point";
    EXPECT_TRUE(Shown("Taken back")) << "the rejected construction is pending";
    // After the rejection a new position makes it again.
    Run({Loc(a, 10, 0), Loc(b, 0, 10), "5", Pick(1, 1), "!nd", Pick(1, 1), "!cmd"});
    EXPECT_EQ(Elements({3}).size(), 1u);
    ExpectReals({Reals(a)[3], Reals(a)[4]}, {5, 20}, "relimited again");
}

TEST_F(Corners, ATypedRadiusThatIsNotFiniteIsRefusedAndAskedAgain) {
    for (const char* bad : {"1/0", "1e19", "1e30*1e30"}) {
        SCOPED_TRACE(bad);
        CON_corner_Reset();
        const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 20, 0));
        const ElementHandle b = StoreCommitted(2, LineThrough(0, 0, 0, 20));
        Run({Loc(a, 10, 0), Loc(b, 0, 10), bad, "5", Pick(1, 1), "!cmd"});
        const auto arcs = Elements({3});
        ASSERT_EQ(arcs.size(), 1u) << "the radius typed next is taken";
        ExpectReals(arcs[0].reals, {5, 5, 5, kPi, 1.5f * kPi}, "radius 5");
        for (const auto& s : Elements({1, 2, 3})) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        MS_cont_CommitOrRollback(1);
    }
}

TEST_F(Corners, RefusedPairsAndRelimitsThatLeaveNothing) {
    const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 20, 0));
    const ElementHandle b = StoreCommitted(2, LineThrough(0, 3, 20, 3));
    const auto before = Bits(a);
    Run({Loc(a, 10, 0), Loc(b, 10, 3), "5", Pick(1, 1), "!cmd"});
    EXPECT_TRUE(Shown("parallel lines"));
    EXPECT_TRUE(Elements({1, 3}).empty());
    Run({Loc(a, 10, 0), Loc(a, 12, 0), "!cmd"});
    EXPECT_TRUE(Shown("The same element twice"));
    // A corner whose relimit would leave a line of no length: message 18,
    // the line unchanged.
    const ElementHandle shortLine = StoreCommitted(2, LineThrough(0, 0, 5, 0));
    const ElementHandle up = StoreCommitted(2, LineThrough(0, 0, 0, 20));
    const auto shortBefore = Bits(shortLine);
    // The side position beyond the line's end keeps the part past the tangent point.
    Run({Loc(shortLine, 4, 0), Pick(6, 1), Loc(up, 0, 10), "5", Pick(1, 1), "!cmd"});
    EXPECT_TRUE(Shown("cannot be made"));
    EXPECT_EQ(Bits(shortLine), shortBefore);
    EXPECT_TRUE(Elements({1, 3}).empty());
    // A value that is not a number the drawing can hold is refused.
    CON_corner_Reset();
    CONCORNER.radius = 2;
    Run({Loc(a, 10, 0), Loc(up, 0, 10), "1e39", "!cmd"});
    EXPECT_FLOAT_EQ(CONCORNER.radius, 2);
    EXPECT_EQ(Bits(a), before);
}

TEST_F(Corners, ALabelledLineIsRelimitedThroughItsCarrier) {
    // Pieces of the line y = 0 with the label's note between them.
    const auto labelled = [](float t0, float t1, float t2, float t3, ElementHandle& start, ElementHandle& end) {
        start = StoreCommitted(2, {0, 1, 0, t0, t1});
        end = StoreCommitted(2, {0, 1, 0, t2, t3});
        const ElementHandle note = StoreCommitted(1000, {1, 0, (t1 + t2) / 2, 0.5f, 1, 0, 0, 0, 0, 0});
        std::uint16_t serial = 0;
        ElementHandle label;
        Status st = 0;
        MS_elem_StoreEmptyElement(3018, 4, 3, serial, label, st);
        const ElementHandle m[3] = {start, end, note};
        MS_memb_SetMembers(label, 3, 0, m, st);
        MS_cont_CommitOrRollback(1);
    };
    // A sharp corner: pieces [0, 4] and [6, 10] reach the line x = 12.
    ElementHandle start, end;
    labelled(0, 4, 6, 10, start, end);
    const ElementHandle up = StoreCommitted(2, LineThrough(12, -5, 12, 5));
    Run({Loc(start, 2, 0), Loc(up, 12, 2), "0", Pick(1, 1), "!cmd"});
    ExpectReals(Reals(start), {0, 1, 0, 0, 4}, "the start piece stays");
    ExpectReals(Reals(end), {0, 1, 0, 6, 12}, "the end piece reaches the other line");
    EXPECT_EQ(Elements({2}).size(), 3u) << "no carrier line left";
    // A bevel of 10 at 45 degrees from the corner with x = 0: pieces [12, 14]
    // and [16, 20] begin at the bevel's end (10, 0).
    ElementHandle s2, e2;
    labelled(12, 14, 16, 20, s2, e2);
    const ElementHandle left = StoreCommitted(2, LineThrough(0, 0, 0, 20));
    Run({"!fk 1 2", Loc(e2, 18, 0), Loc(left, 0, 15), "10", "45", Pick(2, 2), "!cmd"});
    ExpectReals(Reals(s2), {0, 1, 0, 10, 14}, "the start piece begins at the bevel");
    ExpectReals(Reals(e2), {0, 1, 0, 16, 20}, "the end piece stays");
    ExpectReals({Reals(left)[3], Reals(left)[4]}, {10, 20}, "the other line");
    EXPECT_EQ(Elements({2}).size(), 7u) << "the bevel and no carrier line";
    // No data in the accept step gives both pieces back as they were.
    ElementHandle s3, e3;
    labelled(30, 34, 36, 40, s3, e3);
    const ElementHandle far = StoreCommitted(2, LineThrough(45, -5, 45, 5));
    const auto bs = Bits(s3), be = Bits(e3);
    Run({Loc(s3, 32, 0), Loc(far, 45, 2), "0", Pick(1, 1), "!nd", "!cmd"});
    EXPECT_TRUE(Shown("Taken back")) << "the corner was made and taken back";
    EXPECT_EQ(Bits(s3), bs);
    EXPECT_EQ(Bits(e3), be);
    EXPECT_EQ(Elements({2}).size(), 10u) << "no carrier line left";
}

TEST_F(Corners, ALineAndACircle) {
    const ElementHandle line = StoreCommitted(2, LineThrough(-20, 0, 20, 0));
    const ElementHandle circle = StoreCommitted(3, {0, 10, 5, 0, 2 * kPi});
    // A round corner of radius 5 on the right between the line and the
    // circle above it: the arc's centre is 5 above the line and 10 from the
    // circle's centre.
    Run({Loc(line, 15, 0), Loc(circle, 5, 10), "5", Pick(8, 3), "!cmd"});
    const auto arcs = Elements({3});
    ASSERT_EQ(arcs.size(), 2u);
    const std::vector<float>& arc = arcs[1].reals;
    const float cx = std::sqrt(100.0f - 25.0f);
    // It touches the line at (cx, 0), straight below its centre, and the
    // circle at (cx / 2, 7.5), halfway from the circle's centre to its own:
    // the short way round from 150 to 270 degrees.
    ExpectReals(arc, {cx, 5, 5, 5 * kPi / 6, 1.5f * kPi}, "the arc");
    ExpectReals({Reals(line)[3], Reals(line)[4]}, {cx, 20}, "the line from the tangent point on");
    // The full circle now runs once round from the other tangent point.
    const std::vector<float> c = Reals(circle);
    ExpectReals({c[0], c[1], c[2]}, {0, 10, 5}, "the circle's centre and radius");
    EXPECT_NEAR(std::fmod(c[3] + 4 * kPi, 2 * kPi), 11 * kPi / 6, 1e-4) << "from 330 degrees";
    EXPECT_NEAR(c[4] - c[3], 2 * kPi, 1e-4) << "once round";

    // An arc of that circle from 180 to 405 degrees, picked at 300 degrees:
    // the part on the pick's side of the tangent point, 180 to 330, stays.
    const ElementHandle line2 = StoreCommitted(2, LineThrough(-20, 0, 20, 0));
    const ElementHandle part = StoreCommitted(3, {0, 10, 5, kPi, 2.25f * kPi});
    Run({Loc(line2, 15, 0), Loc(part, 2.5f, 10 - 5 * std::sqrt(0.75f)), "5", Pick(8, 3), "!cmd"});
    ExpectReals(Reals(part), {0, 10, 5, kPi, 11 * kPi / 6}, "the arc ends at the tangent point");
    ExpectReals({Reals(line2)[3], Reals(line2)[4]}, {cx, 20}, "the second line");
}

TEST_F(Corners, AnArcInsideACircleNeedsARadiusTheCircleLeavesRoomFor) {
    // The line through the circle's centre, the corner inside the circle:
    // radius 2 fits (its centre 3 from the circle's, 2 above the line);
    // radius 8 would offset the circle inwards past its centre.
    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "radius 2" : "radius 8");
        CON_corner_Reset();
        const ElementHandle line = StoreCommitted(2, LineThrough(-20, 10, 20, 10));
        const ElementHandle circle = StoreCommitted(3, {0, 10, 5, 0, 2 * kPi});
        const auto lineBefore = Bits(line), circleBefore = Bits(circle);
        Run({Loc(line, 2, 10), Loc(circle, 0, 15), fits ? "2" : "8", Pick(1, 12), "!cmd"});
        const auto arcs = Elements({3});
        if (fits) {
            ASSERT_EQ(arcs.size(), 2u);
            ExpectReals({arcs[1].reals[0], arcs[1].reals[1], arcs[1].reals[2]}, {std::sqrt(5.0f), 12, 2}, "the arc");
        } else {
            EXPECT_TRUE(Shown("cannot be made"));
            EXPECT_EQ(Bits(line), lineBefore);
            EXPECT_EQ(Bits(circle), circleBefore);
            EXPECT_EQ(arcs.size(), 1u) << "no arc";
            EXPECT_TRUE(Elements({1}).empty()) << "no corner point";
        }
        for (const auto& s : Elements({1, 2, 3})) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        MS_cont_CommitOrRollback(1);
    }
}

TEST_F(Corners, BevelsBetweenTwoLines) {
    const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 20, 0));
    const ElementHandle b = StoreCommitted(2, LineThrough(0, 0, 0, 20));
    Run({"!fk 1 2", Loc(a, 15, 0), Loc(b, 0, 15), "10", "45", Pick(2, 2), "!cmd"});
    const auto lines = Elements({2});
    ASSERT_EQ(lines.size(), 3u);
    ExpectReals({Reals(a)[3], Reals(a)[4]}, {10, 20}, "first line");
    ExpectReals({Reals(b)[3], Reals(b)[4]}, {10, 20}, "second line");
    const std::vector<float>& bevel = lines[2].reals;
    const float s = std::sqrt(0.5f);
    // From (10, 0) to (0, 10): the normal to the left of that direction.
    ExpectReals(bevel, {-s, -s, -10 * s, -10 * s, 10 * s}, "the bevel", 1e-4f);
    const auto points = Elements({1});
    ASSERT_EQ(points.size(), 1u);
    ExpectReals(points[0].reals, {0, 0}, "the corner");
    ExpectPicture(a, {10, 0, 20, 0}, "the first line drawn again");
    ExpectPicture(b, {0, 10, 0, 20}, "the second line drawn again");
    ExpectPicture({g_row, lines[2].number}, {10, 0, 0, 10}, "the bevel drawn");
    for (const auto& l : Elements({2})) EXPECT_EQ(l.flag, 1) << "unmarked";
    // Trim row 2 keeps both lines; row 3 picks the lines again (the first
    // pair left unmarked).
    {
        const ElementHandle g = StoreCommitted(2, LineThrough(0, 0, 20, 0));
        const ElementHandle h = StoreCommitted(2, LineThrough(0, 0, 0, 20));
        const ElementHandle k = StoreCommitted(2, LineThrough(40, 0, 60, 0));
        const ElementHandle m = StoreCommitted(2, LineThrough(40, 0, 40, 20));
        const auto bg = Bits(g), bh = Bits(h);
        const std::size_t before = Elements({2}).size();
        Run({"!fk 1 2", Loc(g, 15, 0), Loc(h, 0, 15), "10", "45", "!fk 4 3", Loc(k, 55, 0), Loc(m, 40, 15), "10",
             "45", "!fk 4 2", Pick(42, 2), "!cmd"});
        EXPECT_EQ(Bits(g), bg);
        EXPECT_EQ(Bits(h), bh);
        ExpectReals({Reals(k)[3], Reals(k)[4]}, {40, 60}, "row 2: the first line kept");
        ExpectReals({Reals(m)[3], Reals(m)[4]}, {0, 20}, "the second kept");
        const auto now = Elements({2});
        ASSERT_EQ(now.size(), before + 1);
        ExpectReals(now.back().reals, {-s, -s, -50 * s, -50 * s, -30 * s}, "the bevel from (50, 0) to (40, 10)", 1e-4f);
        for (const auto& l : now) EXPECT_EQ(l.flag, 1) << "unmarked";
    }
    // At 30 degrees to the first line the bevel ends farther up the second.
    const ElementHandle c = StoreCommitted(2, LineThrough(0, 0, 20, 0));
    const ElementHandle d = StoreCommitted(2, LineThrough(0, 0, 0, 20));
    Run({"!fk 1 2", Loc(c, 15, 0), Loc(d, 0, 15), "10", "30", Pick(2, 2), "!cmd"});
    EXPECT_NEAR(Reals(d)[3], 10 * std::tan(kPi / 6), 1e-4) << "the second line starts where the bevel meets it";
    // A bevel taken back leaves the lines as they were.
    const ElementHandle e = StoreCommitted(2, LineThrough(0, 0, 20, 0));
    const ElementHandle f = StoreCommitted(2, LineThrough(0, 0, 0, 20));
    const auto be = Bits(e), bf = Bits(f);
    Run({"!fk 1 2", Loc(e, 15, 0), Loc(f, 0, 15), "10", "45", Pick(2, 2), "!nd", "!cmd"});
    EXPECT_EQ(Bits(e), be);
    EXPECT_EQ(Bits(f), bf);
    EXPECT_EQ(Elements({2}).size(), 13u) << "no bevel line left";
}

TEST_F(Corners, TheToleranceCasesAtEveryDrawingUnit) {
    for (const float unit : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(unit);
        MS_tol_SetScale(unit);
        const float tol = DistanceTolerance;
        struct Case {
            const char* what;
            bool circle;   // the second element is a circle of radius 10 above the origin
            float lift;    // the line's offset below y = 0 (or the second line's angle)
            bool made;
        };
        const Case cases[] = {
            {"a line touching the circle", true, 0, true},
            {"a line 2 tol away from it", true, 2 * tol, false},
            {"lines at twice the parallel limit", false, static_cast<float>(2 * kCornerParallelAngle), true},
            {"lines within the parallel limit", false, static_cast<float>(kCornerParallelAngle / 2), false},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            CON_corner_Reset();
            const ElementHandle line = StoreCommitted(2, LineThrough(-20 * unit, -c.lift * (c.circle ? 1 : 0),
                                                                     20 * unit, -c.lift * (c.circle ? 1 : 0)));
            ElementHandle other;
            std::vector<std::string> ev = {Loc(line, 10 * unit, 0)};
            if (c.circle) {
                other = StoreCommitted(3, {0, 10 * unit, 10 * unit, 0, 2 * kPi});
                ev.push_back(Loc(other, 10 * unit, 10 * unit));
            } else {
                const float dx = std::cos(c.lift), dy = std::sin(c.lift);
                other = StoreCommitted(2, LineThrough(-20 * unit * dx, -20 * unit * dy, 20 * unit * dx, 20 * unit * dy));
                ev.push_back(Loc(other, -10 * unit * dx, -10 * unit * dy));
            }
            ev.insert(ev.end(), {"0", Pick(1, 1), "!cmd"});
            Run(ev);
            EXPECT_EQ(Elements({1}).size(), c.made ? 1u : 0u);
            for (const auto& s : Elements({1, 2, 3})) {
                Status st = 0;
                MS_elem_DeleteElement({g_row, s.number}, st);
            }
            MS_cont_CommitOrRollback(1);
        }
    }
}

}  // namespace
