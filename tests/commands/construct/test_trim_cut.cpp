// The workers of command 7 on stored elements: cuts of lines, arcs,
// curves and polylines with the kept side swapped and taken back, breaks
// with a gap and their undo, and the full extent given back; then the
// command itself on queued events.
#include "tests/commands/construct/cmd_fixture.h"

#include <bit>

#include <numbers>

#include "commands/construct/break.h"
#include "commands/construct/gap.h"
#include "commands/construct/restore.h"
#include "commands/construct/trim.h"
#include "commands/edit/curve.h"
#include "display/colour.h"
#include "store/cgeom.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/sel.h"
#include "store/tol.h"
#include "tests/support/scoped_value.h"

using namespace contest;
namespace pl = ms::payload;

namespace {

constexpr float kPi = static_cast<float>(std::numbers::pi);

class Cut : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_trim_Reset();
        MS_tol_Reset();
    }
    void TearDown() override {
        MS_tol_Reset();
        CommandTest::TearDown();
    }
    static Status Trim(std::int16_t mode, ElementHandle& e, const ElementHandle& boundary, float x, float y,
                       std::int16_t& side) {
        const float p[2] = {x, y};
        Status st = -7;
        CON_trim_Worker(mode, e, boundary, p, side, p, st);
        return st;
    }
    static std::vector<float> Range(const ElementHandle& h) {
        const std::vector<float> v = pl::all(h);
        return {v[3], v[4]};
    }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F7Trim(status);
        return status;
    }
};

// A line [0, 10] along x (parameter = x) cut at a position: the moving end
// goes to the cut point, measured against the range before the first cut.
TEST_F(Cut, ALineCutAtAPositionMovesTheEndOfItsSide) {
    struct Case {
        const char* what;
        std::int16_t side;
        float x;
        std::vector<float> want;
    };
    const Case cases[] = {
        {"start moves inside", 1, 4, {4, 10}},
        {"end moves inside", 2, 4, {0, 4}},
        {"start moves out: lengthened", 1, -3, {-3, 10}},
        {"end moves out: lengthened", 2, 13, {0, 13}},
        {"end moves below the start: the far end of the saved range stays", 2, -2, {-2, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CON_trim_Reset();
        ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
        std::int16_t side = c.side;
        EXPECT_EQ(Trim(1, line, ElementHandle{}, c.x, 1, side), 0);
        ExpectReals(Range(line), c.want, c.what);
        // Taken back: the range from before the cut.
        EXPECT_EQ(Trim(10, line, ElementHandle{}, 0, 0, side), 0);
        ExpectReals(Range(line), {0, 10}, "undone");
    }
}

TEST_F(Cut, ALineCutToNoLengthIsLeftAndSaysSo) {
    ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    std::int16_t side = 2;
    EXPECT_EQ(Trim(1, line, ElementHandle{}, 0, 0, side), 2);
    ExpectReals(Range(line), {0, 10}, "unchanged");
}

TEST_F(Cut, ACuttingElementRefinesThePositionAndTheOtherSideCanBeKept) {
    ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle cutter = StoreCommitted(2, LineThrough(7, -5, 7, 5));
    std::int16_t side = 2;
    ASSERT_EQ(Trim(1, line, ElementHandle{}, 9, 0, side), 0);
    ExpectReals(Range(line), {0, 9}, "at the position");
    ASSERT_EQ(Trim(2, line, cutter, 9, 0, side), 0);
    ExpectReals(Range(line), {0, 7}, "at the cutting line, from the first range");
    ASSERT_EQ(Trim(5, line, cutter, 0, 0, side), 0);
    ExpectReals(Range(line), {7, 10}, "the other part");
    EXPECT_EQ(side, 1);
    ASSERT_EQ(Trim(5, line, cutter, 0, 0, side), 0);
    ExpectReals(Range(line), {0, 7}, "swapped back");
    // A line crossing nothing: no cut point.
    const ElementHandle parallel = StoreCommitted(2, LineThrough(0, 3, 10, 3));
    EXPECT_EQ(Trim(2, line, parallel, 9, 0, side), 1);
    ExpectReals(Range(line), {0, 7}, "no crossing");
    // Another element than the one cut last has nothing to swap or take back.
    ElementHandle other = StoreCommitted(2, LineThrough(0, 1, 10, 1));
    EXPECT_EQ(Trim(5, other, cutter, 0, 0, side), 2);
    EXPECT_EQ(Trim(10, other, cutter, 0, 0, side), 2);
}

// Arcs of a circle of radius 5 about (1, 2): the angle of the cut point
// becomes the start (side 1) or end (side 2); an end below the start gets a
// turn added.
TEST_F(Cut, AnArcTakesTheAngleOfTheCutPoint) {
    struct Case {
        const char* what;
        float a0, a1;
        std::int16_t side;
        float angle;
        std::vector<float> want;
    };
    const Case cases[] = {
        {"end to a quarter", 0, kPi, 2, kPi / 2, {0, kPi / 2}},
        {"start to a quarter", 0, kPi, 1, kPi / 2, {kPi / 2, kPi}},
        {"end below the start", 1, 2, 2, 0.5f, {1, 0.5f + 2 * kPi}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CON_trim_Reset();
        ElementHandle arc = StoreCommitted(3, {1, 2, 5, c.a0, c.a1});
        std::int16_t side = c.side;
        ASSERT_EQ(Trim(1, arc, ElementHandle{}, 1 + 5 * std::cos(c.angle), 2 + 5 * std::sin(c.angle), side), 0);
        ExpectReals(Range(arc), c.want, c.what, 1e-4f);
    }
    // The other part of the circle: the complementary arc.
    CON_trim_Reset();
    ElementHandle arc = StoreCommitted(3, {1, 2, 5, 0, kPi});
    std::int16_t side = 2;
    ASSERT_EQ(Trim(1, arc, ElementHandle{}, 1, 7, side), 0);
    ASSERT_EQ(Trim(5, arc, ElementHandle{}, 0, 0, side), 0);
    ExpectReals(Range(arc), {kPi / 2, 2 * kPi}, "complement");
}

// A polyline (0, 0) (10, 0) (10, 10) cut where a line crosses its last
// segment: the pick on the last segment moves the last point.
TEST_F(Cut, APolylineMovesTheEndNearerThePick) {
    ElementHandle poly = StoreCommitted(21, {3, 0, 0, 10, 0, 10, 10});
    const ElementHandle cutter = StoreCommitted(2, LineThrough(0, 5, 20, 5));
    const float ref[2] = {10, 9};
    std::int16_t side = 0;
    Status st = -7;
    CON_trim_Worker(2, poly, cutter, ref, side, ref, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(side, 2);
    ExpectReals(pl::all(poly), {3, 0, 0, 10, 0, 10, 5}, "last point moved");
    CON_trim_Worker(10, poly, cutter, ref, side, ref, st);
    EXPECT_EQ(st, 0);
    ExpectReals(pl::all(poly), {3, 0, 0, 10, 0, 10, 10}, "taken back");
}

// A quarter of the circle of radius 10 as a curve: cut at 45 degrees, the
// end moves to the middle of its one segment; given its full extent back,
// it runs over all four segments.
TEST_F(Cut, ACurveIsCutAndRestoredByItsSegmentsAndParameters) {
    const float quarter[8] = {0, 0, 10, 0, 0, 10, 0, kPi / 2};
    ElementHandle curve;
    Status st = 0;
    CON_geom_StoreCurve(quarter, curve, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    const std::vector<float> before = pl::all(curve);
    const float c = 10 * std::cos(kPi / 4);
    std::int16_t side = 2;
    ASSERT_EQ(Trim(1, curve, ElementHandle{}, c, c, side), 0);
    std::vector<float> v = pl::all(curve);
    EXPECT_EQ(v[0], before[0]);
    EXPECT_EQ(v[1], before[1]);
    EXPECT_EQ(v[2], 1.0f) << "ends in the first segment";
    EXPECT_NEAR(v[3], 0.5f, 1e-3f);
    EXPECT_EQ(Trim(10, curve, ElementHandle{}, 0, 0, side), 0);
    ExpectReals(pl::all(curve), before, "taken back", 0);

    CON_restore_Worker(1, curve, st);
    ASSERT_EQ(st, 0);
    v = pl::all(curve);
    ExpectReals({v[0], v[1], v[2], v[3]}, {1, 0, 4, 1}, "full range", 0);
    CON_restore_Worker(2, curve, st);
    ExpectReals(pl::all(curve), before, "restore taken back", 0);
}

// Full extent: a line becomes 2L long about its own centre, L = 10000 times
// the drawing unit above 1; an arc the full circle.
TEST_F(Cut, TheFullExtentAtEachDrawingUnit) {
    for (const float unit : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(unit);
        MS_tol_SetScale(unit);
        const float L = unit > 1 ? 10000 * unit : 10000;
        const ElementHandle line = StoreCommitted(2, LineThrough(2 * unit, 0, 6 * unit, 0));
        const ElementHandle arc = StoreCommitted(3, {0, 0, 5 * unit, 1, 2});
        const ElementHandle longLine = StoreCommitted(2, LineThrough(-2 * L, 0, 2 * L, 0));
        const ElementHandle note = StoreCommitted(1000, {1, 0, 5, 5, 1, 0, 0, 0, 0, 0});
        Status st = -7;
        CON_restore_Worker(1, line, st);
        EXPECT_EQ(st, 0);
        ExpectReals(Range(line), {4 * unit - L, 4 * unit + L}, "line", 1e-3f * L);
        // Taken back and given again.
        CON_restore_Worker(2, line, st);
        ExpectReals(Range(line), {2 * unit, 6 * unit}, "undone", 1e-5f * unit);
        CON_restore_Worker(2, line, st);
        ExpectReals(Range(line), {4 * unit - L, 4 * unit + L}, "redone", 1e-3f * L);
        CON_restore_Worker(1, arc, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(Range(arc), (std::vector<float>{0.0f, 6.2831855f}));
        CON_restore_Worker(1, longLine, st);
        EXPECT_EQ(st, 0);
        ExpectReals(Range(longLine), {-2 * L, 2 * L}, "kept", 0);
        st = -7;
        CON_restore_Worker(1, note, st);
        EXPECT_EQ(st, 1);
    }
}

TEST_F(Cut, TheSelectionIsRestoredAndCleared) {
    const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 2, 0));
    const ElementHandle b = StoreCommitted(3, {0, 0, 1, 0, 1});
    const ElementHandle note = StoreCommitted(1000, {1, 0, 5, 5, 1, 0, 0, 0, 0, 0});
    MS_sel_AddElement(a);
    MS_sel_AddElement(b);
    MS_sel_AddElement(note);
    Status st = -7;
    CON_restore_Worker(3, ElementHandle{}, st);
    EXPECT_EQ(st, 0);
    ExpectReals(Range(a), {1 - 10000.0f, 1 + 10000.0f}, "line", 1e-2f);
    ExpectReals(Range(b), {0, kFullCircle}, "arc", 0);
    ElementHandle restart, first;
    MS_sel_NextSelected(restart, first);
    EXPECT_EQ(first.number, 0) << "selection cleared";
}

// Breaks: the gap lies centred on the position, its half width g a length
// that grows with the drawing unit; the copy takes the part before it.
TEST_F(Cut, ABreakLeavesACentredGapThatScalesWithTheDrawingUnit) {
    float gapAtOne = 0;
    for (const float unit : {1.0f, 25.4f}) {
        SCOPED_TRACE(unit);
        MS_tol_SetScale(unit);
        ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 100 * unit, 0));
        ElementHandle copy;
        const float at[2] = {40 * unit, 3 * unit};
        Status st = -7;
        CON_break_AtPosition(line, 1, line, copy, at, st);
        ASSERT_EQ(st, 0);
        ASSERT_NE(copy.number, 0);
        const std::vector<float> el = Range(line), cp = Range(copy);
        const float g = el[0] - 40 * unit;
        EXPECT_GT(g, 0);
        ExpectReals(cp, {0, 40 * unit - g}, "copy before the gap", 1e-4f * unit);
        EXPECT_NEAR(el[1], 100 * unit, 1e-4f * unit);
        if (unit == 1.0f) gapAtOne = g;
        else EXPECT_NEAR(g, gapAtOne * unit, 1e-3f * unit);

        // The gap moved, then the break taken back and made again.
        const float to[2] = {60 * unit, 0};
        CON_break_AtPosition(line, 2, line, copy, to, st);
        ASSERT_EQ(st, 0);
        ExpectReals(Range(line), {60 * unit + g, 100 * unit}, "moved: after", 1e-3f * unit);
        ExpectReals(Range(copy), {0, 60 * unit - g}, "moved: before", 1e-3f * unit);
        CON_break_AtPosition(line, 4, line, copy, to, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(copy.number, 0);
        ExpectReals(Range(line), {0, 100 * unit}, "undone", 0);
        CON_break_AtPosition(line, 4, line, copy, to, st);
        ASSERT_EQ(st, 0);
        ASSERT_NE(copy.number, 0);
        ExpectReals(Range(line), {60 * unit + g, 100 * unit}, "redone", 1e-3f * unit);
        ExpectReals(Range(copy), {0, 60 * unit - g}, "redone copy", 1e-3f * unit);

        // A gap reaching past an end is refused.
        ElementHandle other = StoreCommitted(2, LineThrough(0, 5 * unit, 100 * unit, 5 * unit));
        ElementHandle none;
        const float nearEnd[2] = {g / 2, 5 * unit};
        CON_break_AtPosition(other, 1, other, none, nearEnd, st);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(none.number, 0);
    }
}

// The pieces of a break keep the element's colour while new elements take
// a colour of their own; the colour of the picked annotation's line (a line
// of subtype 2 or 3) is the annotation's. An undo gives the element it back.
TEST_F(Cut, BrokenPiecesKeepTheColourOfTheElement) {
    const ScopedValue<ColourOverride> newColour(COLOUROVERRIDE, ColourOverride{1, 3, 16});
    auto colourOf = [](const ElementHandle& h) {
        std::int16_t c = -1;
        MS_elem_AttrWords(0, h, 1, 5, &c);
        return c;
    };
    auto paint = [](const ElementHandle& h, std::int16_t c) { MS_elem_AttrWords(2, h, 1, 5, &c); };
    ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 100, 0));
    ASSERT_EQ(colourOf(line), 3) << "new elements take the colour for new elements";
    paint(line, 7);
    ElementHandle copy;
    const float at[2] = {40, 3};
    Status st = -7;
    CON_break_AtPosition(line, 1, line, copy, at, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(colourOf(copy), 7);
    paint(line, 9);
    CON_break_AtPosition(line, 4, line, copy, at, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(colourOf(line), 7) << "the unbroken element's colour back";

    // A line of subtype 3 picked through the element that draws it.
    std::int16_t spec[8] = {2, 3, 1, 0, 0, 0, 0, 0};
    const std::vector<float> l = LineThrough(0, 10, 100, 10);
    ElementHandle drawn;
    ASSERT_EQ(CON_cmd_StoreReals(spec, 5, l.data(), drawn), 0);
    const ElementHandle owner = StoreCommitted(1, {50, 10});
    paint(owner, 11);
    ElementHandle piece;
    const float on[2] = {30, 10};
    CON_break_AtPosition(owner, 1, drawn, piece, on, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(colourOf(piece), 11);

    // Row 2's piece keeps the line's colour too.
    CONTRIM.gap = 2;
    ElementHandle cut = StoreCommitted(2, LineThrough(0, 20, 100, 20));
    paint(cut, 5);
    const ElementHandle across = StoreCommitted(2, LineThrough(50, 0, 50, 40));
    ElementHandle second;
    EXPECT_EQ(CON_gap_BreakAtBoundary(1, cut, across, second), 0);
    ASSERT_NE(second.number, 0);
    EXPECT_EQ(colourOf(second), 5);
}

TEST_F(Cut, AFullCircleBreaksIntoTwoArcsLessTheGap) {
    for (const float angle : {0.0f, 1.0f, kPi, 5.5f}) {
        SCOPED_TRACE(angle);
        ElementHandle circle = StoreCommitted(3, {0, 0, 50, 0, kFullCircle});
        ElementHandle copy;
        const float at[2] = {50 * std::cos(angle), 50 * std::sin(angle)};
        Status st = -7;
        CON_break_AtPosition(circle, 1, circle, copy, at, st);
        ASSERT_EQ(st, 0);
        const std::vector<float> a = Range(circle), b = Range(copy);
        const double la = std::remainder(double{a[1]} - a[0] - std::numbers::pi, 2 * std::numbers::pi) +
                          std::numbers::pi;
        const double lb = std::remainder(double{b[1]} - b[0] - std::numbers::pi, 2 * std::numbers::pi) +
                          std::numbers::pi;
        // The gap: from the end of the element's arc to the start of the
        // copy's, centred on the angle broken at.
        const double gap = std::remainder(double{b[0]} - a[1], 2 * std::numbers::pi);
        EXPECT_GT(gap, 0);
        EXPECT_NEAR(la + lb + gap, 2 * std::numbers::pi, 1e-4);
        EXPECT_NEAR(std::remainder(double{a[1]} + gap / 2 - angle, 2 * std::numbers::pi), 0, 1e-4);
    }
}

// A cut that cannot be made says so and leaves the element as it was, not
// marked, and the command goes on with the next element.
TEST_F(Cut, ACutThatCannotBeMadeLeavesTheElementUnmarked) {
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle parallel = StoreCommitted(2, LineThrough(0, 5, 10, 5));
    const ElementHandle cutter = StoreCommitted(2, LineThrough(7, -5, 7, 5));
    EXPECT_EQ(Run({"!loc " + Num(line) + " 9 0", "!loc " + Num(parallel) + " 5 5", "!loc " + Num(line) + " 9 0",
                   "!loc " + Num(cutter) + " 7 3", "!cmd"}),
              1);
    EXPECT_TRUE(Shown("The element was not changed"));
    ExpectReals(Range(line), {0, 7}, "cut by the next cutter");
    ExpectReals(Range(parallel), {0, 10}, "the parallel as it was");
    for (const Stored& l : Elements({2})) EXPECT_EQ(l.flag, 1) << "element " << l.number << " unmarked";
}

// The command on queued events, one option each.
TEST_F(Cut, TheCommandCutsBreaksAndRestores) {
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle cutter = StoreCommitted(2, LineThrough(7, -5, 7, 5));
    EXPECT_EQ(Run({"!loc " + Num(line) + " 9 0", "!loc " + Num(cutter) + " 7 3", "!cmd"}), 1);
    ExpectReals(Range(line), {0, 7}, "cut at the cutting line");

    EXPECT_EQ(Run({"!fk 1 3", "!loc " + Num(line) + " 3 0", "!cmd"}), 1);
    ExpectReals(Range(line), {3.5f - 10000, 3.5f + 10000}, "full extent", 1e-2f);

    const ElementHandle other = StoreCommitted(2, LineThrough(0, 20, 100, 20));
    const std::size_t lines = Elements({2}).size();
    EXPECT_EQ(Run({"!fk 1 2", "!loc " + Num(other) + " 50 20", "!cmd"}), 1);
    EXPECT_EQ(Elements({2}).size(), lines + 1) << "broken in two";
    const std::vector<float> after = Range(other);
    const float g = after[0] - 50;
    EXPECT_GT(g, 0);
    EXPECT_NEAR(after[1], 100, 1e-4f);
    const auto piece = [&] {
        for (const auto& l : Elements({2}))
            if (l.number > other.number) return std::vector<float>{l.reals[3], l.reals[4]};
        return std::vector<float>{};
    };
    ExpectReals(piece(), {0, 50 - g}, "the piece before the gap");
    // Divided again at a position: the gap moves there; no data then takes
    // the break back.
    const ElementHandle third = StoreCommitted(2, LineThrough(0, 40, 100, 40));
    EXPECT_EQ(Run({"!fk 1 2", "!loc " + Num(third) + " 50 40", "!pick 70 40", "!cmd"}), 1);
    ExpectReals(Range(third), {70 + g, 100}, "the gap at the position");
    std::vector<float> before;
    for (const auto& l : Elements({2}))
        if (l.number > third.number) before = {l.reals[3], l.reals[4]};
    ExpectReals(before, {0, 70 - g}, "the piece before it");
    const ElementHandle fourth = StoreCommitted(2, LineThrough(0, 60, 100, 60));
    const std::size_t count = Elements({2}).size();
    EXPECT_EQ(Run({"!fk 1 2", "!loc " + Num(fourth) + " 50 60", "!nd", "!cmd"}), 1);
    ExpectReals(Range(fourth), {0, 100}, "taken back");
    EXPECT_EQ(Elements({2}).size(), count) << "no piece left";
}

}  // namespace

namespace {

// Row 2: a line [0, 100] along x broken where a boundary crosses it, a gap
// of the typed value on each side; the line keeps the part before.
TEST_F(Cut, ALineIsBrokenAtABoundaryWithTheGapOnEachSide) {
    const ElementHandle vertical = StoreCommitted(2, LineThrough(40, -5, 40, 5));
    const ElementHandle point = StoreCommitted(1, {60, 7});
    const ElementHandle circle = StoreCommitted(3, {50, 0, 10, 0, kFullCircle});
    const ElementHandle nearStart = StoreCommitted(2, LineThrough(1, -5, 1, 5));
    // A composite's triangle {x, y, dx, dy, L, k = 1}: corners (45, -4), (45, 6)
    // and the apex half way up, L / 2 across: (40, 1); the line crosses it at
    // x = 45 and x = 41. A quadrilateral's five
    // points: the square from (55, -3) to (60, 3).
    auto composite = [](std::int16_t subtype, const std::vector<float>& reals) {
        std::int16_t spec[8] = {2002, subtype, 1, 0, 0, 0, 0, 0};
        std::vector<std::uint32_t> d;
        for (float f : reals) d.push_back(std::bit_cast<std::uint32_t>(f));
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(d.size()), d.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    };
    const ElementHandle triangle = composite(4, {45, -4, 0, 1, 10, std::bit_cast<float>(std::uint32_t{1})});
    const ElementHandle square = composite(6, {0, 55, -3, 60, -3, 60, 3, 55, 3, 55, -3});
    struct Case {
        const char* what;
        ElementHandle boundary;
        float unit;
        Status status;
        std::vector<float> line, piece;
    };
    const Case cases[] = {
        {"a crossing line", vertical, 1, 0, {0, 38}, {42, 100}},
        {"a point: the foot of its perpendicular", point, 1, 0, {0, 58}, {62, 100}},
        {"a circle: both crossings", circle, 1, 0, {0, 38}, {62, 100}},
        {"a circle at drawing unit 25.4", circle, 25.4f, 0, {0, 38}, {62, 100}},
        {"a gap past the start", nearStart, 1, 1, {0, 100}, {}},
        {"a composite's triangle", triangle, 1, 0, {0, 39}, {47, 100}},
        {"a composite's quadrilateral", square, 1, 0, {0, 53}, {62, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MS_tol_SetScale(c.unit);
        CONTRIM.gap = 2;
        const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 100, 0));
        ElementHandle piece;
        Status st = -7;
        CON_gap_BreakEntry(1, line, c.boundary, piece, st);
        EXPECT_EQ(st, c.status);
        ExpectReals(Range(line), c.line, "line");
        if (c.status != 0) {
            EXPECT_EQ(piece.number, 0);
            continue;
        }
        ASSERT_NE(piece.number, 0);
        ExpectReals(Range(piece), c.piece, "piece");
        CON_gap_BreakEntry(2, line, c.boundary, piece, st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(piece.number, 0);
        ExpectReals(Range(line), {0, 100}, "undone");
        // With no piece, row 2 again breaks at the last boundary, whatever
        // boundary it is handed (here one whose gap would run past the start).
        CON_gap_BreakEntry(2, line, nearStart, piece, st);
        EXPECT_EQ(st, 0);
        ExpectReals(Range(line), c.line, "broken again: the line");
        ASSERT_NE(piece.number, 0);
        ExpectReals(Range(piece), c.piece, "broken again: the piece");
    }
}

// Rows 2 and 3 in mode 3 work on every selected line (the boundary among
// them left alone) and clear the selection.
TEST_F(Cut, BreaksAndTrimsOfTheSelection) {
    CONTRIM.gap = 2;
    CONTRIM.offset = 1;
    const ElementHandle across = StoreCommitted(2, LineThrough(50, -50, 50, 50));
    const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 100, 0));
    const ElementHandle b = StoreCommitted(2, LineThrough(0, 10, 80, 10));
    MS_sel_AddElement(a);
    MS_sel_AddElement(across);
    MS_sel_AddElement(b);
    const std::size_t lines = Elements({2}).size();
    ElementHandle piece;
    Status st = -7;
    CON_gap_BreakEntry(3, ElementHandle{}, across, piece, st);
    EXPECT_EQ(st, 0);
    ExpectReals(Range(a), {0, 48}, "the first line");
    ExpectReals(Range(b), {0, 48}, "the second line");
    ExpectReals(Range(across), {-50, 50}, "the boundary itself");
    std::vector<std::vector<float>> pieces;
    for (const Stored& l : Elements({2}))
        if (l.number > b.number) pieces.push_back({l.reals[2], l.reals[3], l.reals[4]});
    ASSERT_EQ(Elements({2}).size(), lines + 2);
    ASSERT_EQ(pieces.size(), 2u);
    ExpectReals(pieces[0], {0, 52, 100}, "the first line's piece");
    ExpectReals(pieces[1], {10, 52, 80}, "the second line's piece");
    ElementHandle restart, first;
    MS_sel_NextSelected(restart, first);
    EXPECT_EQ(first.number, 0) << "selection cleared";

    const ElementHandle circle = StoreCommitted(3, {50, 0, 10, 0, kFullCircle});
    const ElementHandle c = StoreCommitted(2, LineThrough(0, 0, 100, 0));
    const ElementHandle d = StoreCommitted(2, LineThrough(0, 6, 100, 6));
    MS_sel_AddElement(c);
    MS_sel_AddElement(d);
    CON_gap_TrimEntry(3, ElementHandle{}, circle, st);
    EXPECT_EQ(st, 0);
    ExpectReals(Range(c), {41, 59}, "trimmed inside the circle");
    ExpectReals(Range(d), {43, 57}, "the chord at y = 6");
    MS_sel_NextSelected(restart, first);
    EXPECT_EQ(first.number, 0) << "selection cleared";
}

// Row 3: the part of the line inside a circle of radius 10 about (50, 0),
// each moved end the offset inside (a negative one outside).
TEST_F(Cut, ALineIsTrimmedToTheInsideOfACircle) {
    const ElementHandle circle = StoreCommitted(3, {50, 0, 10, 0, kFullCircle});
    struct Case {
        const char* what;
        float from, offset;
        std::vector<float> want;
    };
    const Case cases[] = {
        {"both ends moved", 0, 1, {41, 59}},
        {"a negative offset runs past the circle", 0, -1, {39, 61}},
        {"the start inside stays without offset", 50, 1, {50, 59}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CONTRIM.offset = c.offset;
        const ElementHandle line = StoreCommitted(2, LineThrough(c.from, 0, 100, 0));
        Status st = -7;
        CON_gap_TrimEntry(1, line, circle, st);
        EXPECT_EQ(st, 0);
        ExpectReals(Range(line), c.want, "trimmed");
        CON_gap_TrimEntry(2, line, circle, st);
        ExpectReals(Range(line), {c.from, 100}, "undone");
        CON_gap_TrimEntry(2, line, circle, st);
        ExpectReals(Range(line), c.want, "redone");
    }
    const ElementHandle away = StoreCommitted(2, LineThrough(0, 30, 100, 30));
    Status st = -7;
    CON_gap_TrimEntry(1, away, circle, st);
    EXPECT_EQ(st, 1);
    ExpectReals(Range(away), {0, 100}, "no crossing: unchanged");
}

}  // namespace

namespace {

// A quarter of the circle of radius 10 as a curve broken at 45 degrees: the
// copy runs from the position's point (the middle of the one segment) to
// the end, the curve from its start to a gap before it; undone, the curve
// has its range back.
TEST_F(Cut, ACurveIsBrokenBeforeThePositionAndMadeWholeAgain) {
    const float quarter[8] = {0, 0, 10, 0, 0, 10, 0, kPi / 2};
    ElementHandle curve;
    Status st = 0;
    CON_geom_StoreCurve(quarter, curve, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    const std::vector<float> before = pl::all(curve);
    const float c = 10 * std::cos(kPi / 4);
    const float at[2] = {c, c};
    ElementHandle copy;
    CON_break_AtPosition(curve, 1, curve, copy, at, st);
    ASSERT_EQ(st, 0);
    ASSERT_NE(copy.number, 0);
    const std::vector<float> a = pl::all(curve), b = pl::all(copy);
    EXPECT_EQ(a[0], before[0]);
    EXPECT_EQ(a[1], before[1]);
    EXPECT_EQ(b[0], 1.0f);
    EXPECT_NEAR(b[1], 0.5f, 1e-3f);
    EXPECT_EQ(b[2], before[2]);
    EXPECT_EQ(b[3], before[3]);
    EXPECT_TRUE(a[2] < b[0] || (a[2] == b[0] && a[3] < b[1])) << "a gap before the position";
    CON_break_AtPosition(curve, 4, curve, copy, at, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(copy.number, 0);
    ExpectReals(pl::all(curve), before, "whole again", 0);
}

}  // namespace

namespace {

// A polyline as the cutting element of the line [0, 10] along x: a crossing
// within a segment wins over one on the extension of the first segment,
// which counts when nothing else crosses.
TEST_F(Cut, APolylineCutsWithinItsSegmentsOrOnTheExtensionOfItsFirst) {
    struct Case {
        const char* what;
        std::vector<float> polyline;
        float want;
    };
    const Case cases[] = {
        {"only the first segment's extension", {3, 3, 2, 3, 5, 8, 5}, 3},
        {"a crossing within a later segment wins", {4, 3, 2, 3, 5, 6, 5, 6, -5}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CON_trim_Reset();
        ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
        const ElementHandle poly = StoreCommitted(21, c.polyline);
        std::int16_t side = 2;
        ASSERT_EQ(Trim(2, line, poly, 2, 0, side), 0);
        ExpectReals(Range(line), {0, c.want}, c.what);
    }
}

}  // namespace

namespace {

// An elliptic-arc curve (four quarters) cut at its own start with its end
// moving would have no length: it gets the range of all four quarters,
// with the collapse flag or without.
TEST_F(Cut, AnArcCurveCutToNoLengthGetsItsFullRange) {
    const float quarter[8] = {0, 0, 10, 0, 0, 10, 0, kPi / 2};
    for (const std::int16_t collapse : {0, 1}) {
        SCOPED_TRACE(collapse);
        CON_trim_Reset();
        CONCUT.collapse = collapse;
        ElementHandle curve;
        Status st = 0;
        CON_geom_StoreCurve(quarter, curve, st);
        ASSERT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        const std::vector<float> before = pl::all(curve);
        std::int16_t side = 2;
        ASSERT_EQ(before[2], 2.0f) << "a quarter ends at the joint of the first two";
        EXPECT_EQ(Trim(1, curve, ElementHandle{}, 10, 0, side), 0);
        const std::vector<float> v = pl::all(curve);
        ExpectReals({v[0], v[1], v[2], v[3]}, {1, 0, 4, 1}, "full range", 0);
    }
}

// Mode 6 gives a curve its saved range reversed, from the saved end round
// to the saved start: for the closed ellipse of an arc, the part round the
// closure. Mode 10 gives it back as it was.
TEST_F(Cut, TakingACurvesCutBackInMode6ReversesItsSavedRange) {
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(u);
        const ScopedDrawingUnit unit(u);
        CON_trim_Reset();
        const float quarter[8] = {0, 0, 10 * u, 0, 0, 10 * u, 0, kPi / 2};
        ElementHandle curve;
        Status st = 0;
        CON_geom_StoreCurve(quarter, curve, st);
        ASSERT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        const std::vector<float> before = pl::all(curve);
        ExpectReals({before[0], before[1], before[2], before[3]}, {1, 0, 2, 0}, "the quarter", 1e-5f);
        const float c = 10 * u * std::cos(kPi / 4);
        std::int16_t side = 2;
        ASSERT_EQ(Trim(1, curve, ElementHandle{}, c, c, side), 0);
        std::vector<float> v = pl::all(curve);
        ExpectReals({v[0], v[1], v[2], v[3]}, {1, 0, 1, 0.5f}, "cut at 45 degrees", 1e-3f);
        ASSERT_EQ(Trim(6, curve, ElementHandle{}, 0, 0, side), 0);
        v = pl::all(curve);
        ExpectReals({v[0], v[1], v[2], v[3]}, {before[2], before[3], before[0], before[1]}, "the saved range reversed", 0);
        ASSERT_EQ(Trim(10, curve, ElementHandle{}, 0, 0, side), 0);
        ExpectReals(pl::all(curve), before, "mode 10: the saved range", 0);
    }
}

// Mode 5 on an open curve: the first swap keeps the part between the saved
// start and the cut (the curve's end was where the other end was saved, so
// its start is the flip position), the second swaps back.
TEST_F(Cut, ACurvesKeptSideIsSwappedAtItsCut) {
    // Two straight segments from (0, 0) over (10, 0) to (20, 0).
    const std::int16_t spec[8] = {15, 0, 1, 0, 0, 0, 0, 0};
    const double xy[6] = {0, 0, 10, 0, 20, 0}, tangents[6] = {1, 0, 1, 0, 1, 0}, lengths[3] = {10, 10, 1};
    ElementHandle curve;
    Status st = 9;
    EDT_curve_StoreConstruction(spec, 3, xy, tangents, lengths, curve, st);
    ASSERT_EQ(st, 0);
    MS_cont_CommitOrRollback(1);
    std::vector<float> v = pl::all(curve);
    ExpectReals({v[0], v[1], v[2], v[3]}, {1, 0, 2, 1}, "whole", 0);
    std::int16_t side = 1;
    ASSERT_EQ(Trim(1, curve, ElementHandle{}, 5, 3, side), 0);
    v = pl::all(curve);
    ExpectReals({v[0], v[1], v[2], v[3]}, {1, 0.5f, 2, 1}, "the start moved to the cut", 1e-3f);
    ASSERT_EQ(Trim(5, curve, ElementHandle{}, 0, 0, side), 0);
    v = pl::all(curve);
    ExpectReals({v[0], v[1], v[2], v[3]}, {1, 0, 1, 0.5f}, "the other side kept", 1e-3f);
    EXPECT_EQ(side, 2);
    ASSERT_EQ(Trim(5, curve, ElementHandle{}, 0, 0, side), 0);
    v = pl::all(curve);
    ExpectReals({v[0], v[1], v[2], v[3]}, {1, 0.5f, 2, 1}, "swapped back", 1e-3f);
}

// A label of subtype 4 is cut through a line between its ends: the end
// piece reaches the cut, the text keeps its place, no line is left behind;
// the undo gives the label its end again.
TEST_F(Cut, ALabelIsCutThroughTheLineBetweenItsEnds) {
    std::uint32_t style[kNoteStyleValues] = {};
    style[1] = std::bit_cast<std::uint32_t>(1.0f);
    style[4] = std::bit_cast<std::uint32_t>(1.0f);
    std::int16_t typesub[2] = {kLabelType, 4};
    const float placed[6] = {0, 0, 100, 0, 50, 0};
    ElementHandle label;
    Status err = 9;
    MS_note_StoreLabel(0, typesub, placed, style, 2, reinterpret_cast<const std::uint8_t*>("AB"), label, err);
    ASSERT_EQ(err, 0);
    MS_cont_CommitOrRollback(1);
    const std::size_t lines = Elements({2}).size();
    auto ends = [&]() {
        float rec[6] = {};
        std::int16_t ts[2] = {}, n = 0;
        std::uint32_t st[kNoteStyleValues] = {};
        Status e = 0;
        MS_note_GetTextInfo(1, label, ts, rec, st, n, nullptr, e);
        EXPECT_EQ(e, 0);
        return std::vector<float>(rec, rec + 6);
    };
    std::int16_t side = 2;
    ASSERT_EQ(Trim(1, label, ElementHandle{}, 80, 3, side), 0);
    ExpectReals(ends(), {0, 0, 80, 0, 50, 0}, "cut at 80, the text at 50");
    EXPECT_EQ(Elements({2}).size(), lines) << "no temporary line left";
    ASSERT_EQ(Trim(10, label, ElementHandle{}, 0, 0, side), 0);
    ExpectReals(ends(), {0, 0, 100, 0, 50, 0}, "taken back");
    EXPECT_EQ(Elements({2}).size(), lines);
}

// Stored angles far from the first turn are brought into order at once.
TEST_F(Cut, AnArcWithHugeAnglesBreaksInBoundedTime) {
    ElementHandle arc = StoreCommitted(3, {0, 0, 50, 1e20f, 1e20f});
    ElementHandle copy;
    const float at[2] = {0, 50};
    Status st = -7;
    CON_break_AtPosition(arc, 1, arc, copy, at, st);
    ASSERT_EQ(st, 0);
    for (const float a : Range(arc)) EXPECT_TRUE(std::isfinite(a) && std::fabs(a) < 20);
    for (const float a : Range(copy)) EXPECT_TRUE(std::isfinite(a) && std::fabs(a) < 20);
}

}  // namespace
