// Area fills, option 5 of command 6, on queued events: fills made from the
// selected elements stored as bytes, loops refused for crossings or for a
// full fill, the pattern menu and the pattern table's use counts, the edit
// form of the placement values, and loops turned back into polylines.
#include "tests/commands/edit/appear_fixture.h"

#include <cmath>
#include <numbers>

#include "commands/edit/curve.h"
#include "commands/edit/fill.h"
#include "store/geom.h"
#include "store/hatch.h"
#include "store/model.h"
#include "store/size.h"

using namespace appeartest;

namespace {

class FillTest : public AppearTest {
protected:
    void SetUp() override {
        AppearTest::SetUp();
        EDT_fill_Reset();
        MS_hatch_Reset();
    }
    static ElementHandle Segment(float x0, float y0, float x1, float y1) {
        const float a[2] = {x0, y0}, b[2] = {x1, y1};
        float line[5] = {};
        Status err = 0;
        MS_geom_LineFromPoints(a, b, line, err);
        EXPECT_EQ(err, 0);
        return Store(2, 0, {line[0], line[1], line[2], line[3], line[4]});
    }
    // The four sides of the square from (x, y) with side s, selected.
    static void SelectSquare(float x, float y, float s) {
        MS_sel_AddElement(Segment(x, y, x + s, y));
        MS_sel_AddElement(Segment(x + s, y + s, x + s, y));  // drawn the other way
        MS_sel_AddElement(Segment(x + s, y + s, x, y + s));
        MS_sel_AddElement(Segment(x, y, x, y + s));
    }
    // The use count of kind in the pattern table (entries {element, kind,
    // uses} of 16-bit words); -1 when the table lacks it.
    static int UsesOf(std::int16_t kind) {
        const std::vector<Stored> tables = Elements({3110});
        if (tables.size() != 1) return -1;
        std::vector<std::uint16_t> w;
        for (std::uint32_t d : tables[0].words) w.push_back(static_cast<std::uint16_t>(d)), w.push_back(static_cast<std::uint16_t>(d >> 16));
        for (std::size_t i = 0; i + 2 < w.size(); i += 3)
            if (w[i] != 0 && w[i + 1] == static_cast<std::uint16_t>(kind)) return w[i + 2];
        return -1;
    }
    static std::vector<Stored> Fills() { return Elements({2110}); }
    // The points of loop i (1..) of a fill's payload, read from its bytes:
    // loop headers {length, 1}, segments {count, 1}.
    static std::vector<float> LoopPoints(const Stored& f, int i) {
        std::size_t at = kFillHeaderDwords;
        for (int k = 1; k < i; ++k) at += f.words[at] & 0xFFFFu;
        const std::uint32_t n = f.words[at + 1] & 0xFFFFu;
        return std::vector<float>(f.reals.begin() + static_cast<std::ptrdiff_t>(at + 2),
                                  f.reals.begin() + static_cast<std::ptrdiff_t>(at + 2 + 2 * n));
    }
};

TEST_F(FillTest, FourSelectedLinesMakeAFillOfOneLoopOfFivePoints) {
    SelectSquare(0, 0, 10);
    // No data makes the loops, row 2 of the pattern menu chooses kind 2, End leaves.
    // End leaves the parameter menu, then the option.
    EXPECT_EQ(Run(EDT_fill_Command, {"!nd", "!fk 15 2", "!fk 14 1", "!fk 14 1"}), 0);
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    const Stored& f = fills[0];
    ASSERT_EQ(f.words.size(), 9u + 12u);  // header, loop of 2 + 2 x 5 dwords
    EXPECT_EQ(f.words[0], 2u | 1u << 16);  // kind 2, one loop
    float unit = 1;
    MS_model_GetScale(unit);
    // Origin (0, 0), angle 0, both sizes one drawing unit.
    EXPECT_EQ(f.reals[4], 0.0f);
    EXPECT_EQ(f.reals[5], 0.0f);
    EXPECT_EQ(f.reals[6], 0.0f);
    EXPECT_FLOAT_EQ(f.reals[7], unit);
    EXPECT_FLOAT_EQ(f.reals[8], unit);
    // The bounding circle: the square's centre.
    EXPECT_NEAR(f.reals[1], 5.0f, 1e-4);
    EXPECT_NEAR(f.reals[2], 5.0f, 1e-4);
    EXPECT_EQ(f.words[9], 12u | 1u << 16);
    EXPECT_EQ(f.words[10], 5u | 1u << 16);
    const std::vector<float> p = LoopPoints(f, 1);
    ASSERT_EQ(p.size(), 10u);
    EXPECT_EQ(p[0], p[8]);  // the loop ends on its first point
    EXPECT_EQ(p[1], p[9]);
    // Every corner of the square once.
    int corners = 0;
    for (int i = 0; i < 4; ++i)
        for (float cx : {0.0f, 10.0f})
            for (float cy : {0.0f, 10.0f})
                if (std::fabs(p[2 * i] - cx) < 1e-4 && std::fabs(p[2 * i + 1] - cy) < 1e-4) ++corners;
    EXPECT_EQ(corners, 4);
    // The temporary loop copies went; the selection is cleared.
    EXPECT_TRUE(Curves().empty());
    ElementHandle restart{}, h{};
    MS_sel_NextSelected(restart, h);
    EXPECT_EQ(h.number, 0);
    // The pattern table counts one use of kind 2; the fill gives it back.
    std::int16_t st = 9;
    EDT_fill_ReleasePatternUse(ElementHandle{g_row, f.number}, st);
    EXPECT_EQ(st, 0);
}

TEST_F(FillTest, ACircleAloneIsALoopOfItsWholeOutline) {
    MS_sel_AddElement(Store(3, 0, {2, 3, 4, 0, 2 * std::numbers::pi_v<float>}));
    Run(EDT_fill_Command, {"!nd", "!fk 15 17", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].words[0], 17u | 1u << 16);
    const std::vector<float> p = LoopPoints(fills[0], 1);
    const std::size_t n = p.size() / 2;
    ASSERT_GE(n, 9u);
    EXPECT_EQ(fills[0].words[9] & 0xFFFFu, 2 + 2 * n);
    EXPECT_EQ(p[0], p[2 * n - 2]);
    EXPECT_EQ(p[1], p[2 * n - 1]);
    for (std::size_t i = 0; i < n; ++i) EXPECT_NEAR(std::hypot(p[2 * i] - 2, p[2 * i + 1] - 3), 4.0, 1e-4);
}

TEST_F(FillTest, RefusedSelectionsLeaveNoFill) {
    struct Case {
        const char* what;
        void (*select)();
        const char* message;
    };
    const Case cases[] = {
        {"bowtie",
         [] {
             MS_sel_AddElement(Segment(0, 0, 10, 10));
             MS_sel_AddElement(Segment(10, 10, 10, 0));
             MS_sel_AddElement(Segment(10, 0, 0, 10));
             MS_sel_AddElement(Segment(0, 10, 0, 0));
         },
         "A loop crosses itself"},
        {"overlapping squares",
         [] {
             SelectSquare(0, 0, 10);
             SelectSquare(5, 5, 10);
         },
         "A loop crosses a loop of the fill"},
        {"open chain",
         [] {
             MS_sel_AddElement(Segment(0, 0, 10, 0));
             MS_sel_AddElement(Segment(10, 0, 10, 10));
         },
         "The selected elements close no loop"},
        {"no usable element", [] { MS_sel_AddElement(Point()); }, "No lines, arcs or polylines"},
        {"51 loops",
         [] {
             for (int i = 0; i < 51; ++i) SelectSquare(static_cast<float>(3 * (i % 10)), static_cast<float>(3 * (i / 10)), 1);
         },
         "A fill holds at most 50 loops"},
    };
    for (const Case& c : cases) {
        c.select();
        Run(EDT_fill_Command, {"!nd", "!cmd"});
        EXPECT_TRUE(Shown(c.message)) << c.what;
        EXPECT_TRUE(Fills().empty()) << c.what;
        EXPECT_TRUE(Curves().empty()) << c.what;
    }
}

TEST_F(FillTest, NestedSquaresAreTwoLoopsAndFiftyLoopsFit) {
    SelectSquare(0, 0, 10);
    SelectSquare(2, 2, 6);
    Run(EDT_fill_Command, {"!nd", "!fk 15 1", "!fk 14 1"});
    std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].words[0], 1u | 2u << 16);
    EXPECT_EQ(fills[0].words.size(), 9u + 2 * 12u);
    for (int i = 0; i < 50; ++i) SelectSquare(static_cast<float>(100 + 3 * (i % 10)), static_cast<float>(3 * (i / 10)), 1);
    Run(EDT_fill_Command, {"!nd", "!fk 15 1", "!fk 14 1"});
    fills = Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].words[0] >> 16, 50u);
}

TEST_F(FillTest, EndOrACommandBeforeAPatternDeletesTheNewFill) {
    SelectSquare(0, 0, 10);
    EXPECT_EQ(Run(EDT_fill_Command, {"!nd", "!fk 14 1", "!fk 14 1"}), 0);
    EXPECT_TRUE(Fills().empty());
    SelectSquare(0, 0, 10);
    EXPECT_EQ(Run(EDT_fill_Command, {"!nd", "!cmd"}), EV_COMMAND);
    EXPECT_TRUE(Fills().empty());
    EXPECT_TRUE(Curves().empty());
}

TEST_F(FillTest, PatternUsesCountUpAndDownButNotBelowZero) {
    SelectSquare(0, 0, 10);
    Run(EDT_fill_Command, {"!nd", "!fk 15 5", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    const ElementHandle fill{g_row, fills[0].number};
    EXPECT_EQ(UsesOf(5), 1);
    std::int16_t st = 9;
    EDT_fill_ReleasePatternUse(fill, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(UsesOf(5), 0);
    EDT_fill_ReleasePatternUse(fill, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(UsesOf(5), 0);
    Status err = 9;
    // A fill of a kind not in the table, a fill without kind, another element.
    const float sq[10] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    ElementHandle other;
    MS_hatch_AddBoundaryLoop(1, 5, 9, sq, other, err);
    ASSERT_EQ(err, 0);
    EDT_fill_ReleasePatternUse(other, st);
    EXPECT_EQ(st, -1);
    ElementHandle none;
    MS_hatch_AddBoundaryLoop(1, 5, 0, sq, none, err);
    EDT_fill_ReleasePatternUse(none, st);
    EXPECT_EQ(st, -1);
    EDT_fill_ReleasePatternUse(Point(), st);
    EXPECT_EQ(st, 1);
}

TEST_F(FillTest, TheEditFormConvertsBackForEveryKind) {
    for (std::int16_t k = 1; k <= 17; ++k) {
        FILLSTATE.kind = k;
        const float stored[9] = {0, 0, 0, 0, 1.5f, -2.0f, 30.0f, 2.5f, 2.5f};
        for (int i = 0; i < 9; ++i) FILLSTATE.header[static_cast<std::size_t>(i)] = std::bit_cast<std::uint32_t>(stored[i]);
        EDT_fill_ConvertParameters(1);
        EDT_fill_ConvertParameters(2);
        for (int i = 4; i < 9; ++i)
            EXPECT_FLOAT_EQ(std::bit_cast<float>(FILLSTATE.header[static_cast<std::size_t>(i)]), stored[i])
                << "kind " << k << " dword " << i;
    }
}

TEST_F(FillTest, ExplodeMakesOnePolylinePerLoopAndNoDataTakesTheLastPickBack) {
    // A fill of a square and of a 1000-point loop: both taken whole.
    const float sq[10] = {0, 0, 1, 0, 1, 1, 0, 1, 0, 0};
    std::vector<float> big;
    for (int i = 0; i < 999; ++i) {
        const double t = 2 * std::numbers::pi * i / 999;
        big.push_back(static_cast<float>(50 + 20 * std::cos(t)));
        big.push_back(static_cast<float>(20 * std::sin(t)));
    }
    big.push_back(big[0]);
    big.push_back(big[1]);
    ElementHandle fill;
    Status err = 0;
    MS_hatch_AddBoundaryLoop(1, 5, 1, sq, fill, err);
    ASSERT_EQ(err, 0);
    MS_hatch_AddBoundaryLoop(2, 1000, 1, big.data(), fill, err);
    ASSERT_EQ(err, 0);
    MS_cont_CommitOrRollback(1);
    Run(EDT_fill_Command, {"!fk 13 3", Loc(fill, 0, 0), "!fk 14 1"});
    std::vector<Stored> lines = Elements({21});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].words.size(), 11u);
    EXPECT_EQ(lines[0].reals[0], 5.0f);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(lines[0].reals[static_cast<std::size_t>(i + 1)], sq[i]);
    ASSERT_EQ(lines[1].words.size(), 2001u);
    EXPECT_EQ(lines[1].reals[0], 1000.0f);
    EXPECT_EQ(lines[1].reals[2000], big[1999]);
    // A fill whose header names more loops than its record holds, and whose
    // second loop runs past the record: the first loop only, and a message.
    std::vector<float> damaged(9 + 12 + 2, 0.0f);
    std::vector<std::uint32_t> raw(damaged.size(), 0);
    raw[0] = 1u | 3u << 16;
    raw[9] = 12u | 1u << 16;
    raw[10] = 5u | 1u << 16;
    for (int i = 0; i < 10; ++i) raw[static_cast<std::size_t>(11 + i)] = std::bit_cast<std::uint32_t>(sq[i] + 5);
    raw[21] = 40u | 1u << 16;
    raw[22] = 19u | 1u << 16;
    for (std::size_t i = 0; i < raw.size(); ++i) damaged[i] = std::bit_cast<float>(raw[i]);
    const ElementHandle bad = StoreWith(2110, 0, damaged, 0);
    Run(EDT_fill_Command, {"!fk 13 3", Loc(bad, 5, 5), "!fk 14 1"});
    lines = Elements({21});
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2].reals[1], 5.0f);
    EXPECT_TRUE(Shown("cannot be read"));
    // A second pick keeps the first pick's polylines; no data takes back the second's.
    Run(EDT_fill_Command, {"!fk 13 3", Loc(fill, 0, 0), "!nd", "!cmd"});
    EXPECT_EQ(Elements({21}).size(), 3u);
}

TEST_F(FillTest, ChainingFollowsEndsInEitherDirection) {
    // A triangle given out of order and reversed, a dangling segment.
    const float segs[] = {0, 0, 4, 0, 0, 3, 0, 0, 9, 9, 8, 8, 0, 3, 4, 0};
    int loops = 0, overflow = 0;
    std::int16_t counts[4] = {};
    float pts[20] = {};
    EDT_fill_ChainSegments(4, segs, 4, 10, loops, counts, pts, overflow);
    EXPECT_EQ(overflow, 0);
    ASSERT_EQ(loops, 1);
    ASSERT_EQ(counts[0], 4);
    const float want[8] = {0, 0, 4, 0, 0, 3, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(pts[i], want[i]);
    // No room for the loop's points: overflow.
    EDT_fill_ChainSegments(4, segs, 4, 3, loops, counts, pts, overflow);
    EXPECT_EQ(overflow, 1);
}

}  // namespace

namespace {

std::string Key(double x, double y) {
    char b[64];
    std::snprintf(b, sizeof b, "!pick %.9g %.9g", x, y);
    return b;
}

// Keyed corners of a polygon followed by the closing key.
void KeyLoop(std::vector<std::string>& ev, const std::vector<float>& xy, int closeRow) {
    for (std::size_t i = 0; i + 1 < xy.size(); i += 2) ev.push_back(Key(xy[i], xy[i + 1]));
    ev.push_back("!fk 17 " + std::to_string(closeRow));
}

using FillInputTest = FillTest;

TEST_F(FillInputTest, FourPickedLinesCloseOnTheirCorners) {
    // Sides longer than the square: the corners are where they meet.
    const ElementHandle bottom = Segment(-2, 0, 12, 0), right = Segment(10, -2, 10, 12), top = Segment(12, 10, -2, 10),
                        left = Segment(0, 12, 0, -2);
    Run(EDT_fill_Command, {Loc(bottom, 5, 0), Loc(right, 10, 5), Loc(top, 5, 10), Loc(left, 0, 5), "!fk 17 2",
                           "!fk 15 3", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].words[0], 3u | 1u << 16);
    const std::vector<float> p = LoopPoints(fills[0], 1);
    const std::vector<float> want = {10, 0, 10, 10, 0, 10, 0, 0, 10, 0};
    ASSERT_EQ(p.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(p[i], want[i], 1e-4) << i;
}

TEST_F(FillInputTest, APickNamingALineFarFromThePointIsNotTakenForTheSideUnderIt) {
    // The locator names the heaviest segment whose box covers the point: a
    // long diagonal stored first, far from the bottom side's pick point.
    const ElementHandle diagonal = Segment(-400, -600, 600, -23.65f);
    const ElementHandle bottom = Segment(0, 0, 10, 0), right = Segment(10, 0, 10, 10), top = Segment(10, 10, 0, 10),
                        left = Segment(0, 10, 0, 0);
    Run(EDT_fill_Command, {Loc(diagonal, 5, 0), Loc(bottom, 5, 0), Loc(right, 10, 5), Loc(top, 5, 10), Loc(left, 0, 5),
                           "!fk 17 2", "!fk 15 3", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    const std::vector<float> p = LoopPoints(fills[0], 1);
    const std::vector<float> want = {10, 0, 10, 10, 0, 10, 0, 0, 10, 0};
    ASSERT_EQ(p.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(p[i], want[i], 1e-4) << i;
    // Named where nothing lies under the pick: refused with its own message.
    const int before = CountShown("Nothing to join lies under the pick");
    Run(EDT_fill_Command, {Loc(diagonal, 50, 50), "!fk 14 1", "!fk 14 1"});
    EXPECT_EQ(CountShown("Nothing to join lies under the pick"), before + 1);
    EXPECT_EQ(Fills().size(), 1u);
}

TEST_F(FillInputTest, KeyedPointsACircleAloneAndParallelLines) {
    std::vector<std::string> ev;
    KeyLoop(ev, {0, 0, 4, 0, 0, 3}, 1);
    const ElementHandle circle = Store(3, 0, {20, 0, 2, 0, 1});  // an arc: taken as its whole circle
    ev.push_back(Loc(circle, 22, 0));
    ev.push_back("!fk 17 2");
    ev.insert(ev.end(), {"!fk 15 1", "!fk 14 1"});
    Run(EDT_fill_Command, ev);
    std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].words[0] >> 16, 2u);
    const std::vector<float> tri = LoopPoints(fills[0], 1);
    const std::vector<float> want = {0, 0, 4, 0, 0, 3, 0, 0};
    EXPECT_EQ(tri, want);
    const std::vector<float> c = LoopPoints(fills[0], 2);
    ASSERT_GE(c.size(), 18u);
    EXPECT_EQ(c[0], c[c.size() - 2]);
    for (std::size_t i = 0; i < c.size(); i += 2) EXPECT_NEAR(std::hypot(c[i] - 20, c[i + 1]), 2.0, 1e-4);
    // Parallel lines do not meet: the second is refused and the boundary
    // closes on nothing.
    const ElementHandle a = Segment(0, 50, 10, 50), b = Segment(0, 52, 10, 52);
    Run(EDT_fill_Command, {Loc(a, 5, 50), Loc(b, 5, 52), "!fk 14 1", "!fk 14 1"});
    EXPECT_TRUE(Shown("does not meet"));
    EXPECT_EQ(Fills().size(), 1u);
}

TEST_F(FillInputTest, NoDataTakesBackTheRingsTenElementsThenStartsAgain) {
    // Twelve corners of a convex polygon.
    std::vector<float> ring;
    for (int i = 0; i < 12; ++i) {
        const double t = 2 * std::numbers::pi * i / 12;
        ring.push_back(static_cast<float>(10 * std::cos(t)));
        ring.push_back(static_cast<float>(10 * std::sin(t)));
    }
    std::vector<std::string> ev;
    for (std::size_t i = 0; i < ring.size(); i += 2) ev.push_back(Key(ring[i], ring[i + 1]));
    for (int i = 0; i < 10; ++i) ev.push_back("!nd");
    // Corners 1 and 2 stay; a third point closes a triangle.
    ev.push_back(Key(0, -5));
    ev.push_back("!fk 17 1");
    // Twelve again, eleven take-backs: the eleventh empties the boundary.
    for (std::size_t i = 0; i < ring.size(); i += 2) ev.push_back(Key(ring[i] + 40, ring[i + 1]));
    for (int i = 0; i < 11; ++i) ev.push_back("!nd");
    KeyLoop(ev, {40, 0, 44, 0, 40, 3}, 2);
    ev.insert(ev.end(), {"!fk 15 1", "!fk 14 1"});
    Run(EDT_fill_Command, ev);
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(fills[0].words[0] >> 16, 2u);
    const std::vector<float> first = LoopPoints(fills[0], 1);
    const std::vector<float> want1 = {ring[0], ring[1], ring[2], ring[3], 0, -5, ring[0], ring[1]};
    EXPECT_EQ(first, want1);
    const std::vector<float> second = LoopPoints(fills[0], 2);
    const std::vector<float> want2 = {40, 0, 44, 0, 40, 3, 40, 0};
    EXPECT_EQ(second, want2);
}

TEST_F(FillInputTest, CrossingLoopsAreRefusedAndThe51stLoopIsNotStored) {
    std::vector<std::string> ev;
    KeyLoop(ev, {0, 0, 10, 10, 10, 0, 0, 10}, 1);  // a bowtie: refused
    ev.push_back("!fk 14 1");
    ev.push_back("!fk 14 1");
    Run(EDT_fill_Command, ev);
    EXPECT_TRUE(Shown("A loop crosses itself"));
    EXPECT_TRUE(Fills().empty());
    // A loop over a stored loop is refused; 50 loops are stored, the 51st is not.
    ev.clear();
    KeyLoop(ev, {0, 0, 2, 0, 0, 2}, 1);
    KeyLoop(ev, {1, -1, 3, -1, 1, 1}, 1);
    // Its points stay for a take-back.
    ev.insert(ev.end(), {"!nd", "!nd", "!nd"});
    for (int i = 1; i < 51; ++i) {
        const float x = static_cast<float>(3 * (i % 10)), y = static_cast<float>(3 * (i / 10) + 5);
        KeyLoop(ev, {x, y, x + 1, y, x, y + 1}, 1);
    }
    ev.insert(ev.end(), {"!nd", "!nd", "!nd", "!fk 17 2", "!fk 15 1", "!fk 14 1"});
    Run(EDT_fill_Command, ev);
    EXPECT_TRUE(Shown("A loop crosses a loop of the fill"));
    EXPECT_TRUE(Shown("A fill holds at most 50 loops"));
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].words[0], 1u | 50u << 16);
    EXPECT_EQ(fills[0].words.size(), 9u + 50u * 10u);
}

}  // namespace

namespace {

using FillParamTest = FillTest;

// The stored settings of a fill {origin x, y, angle, size 1, size 2}.
std::vector<float> Settings(const Stored& f) { return {f.reals[4], f.reals[5], f.reals[6], f.reals[7], f.reals[8]}; }

TEST_F(FillParamTest, TheNewFillsOriginAngleAndSizesAreEditedAndStored) {
    float unit = 1;
    MS_model_GetScale(unit);
    SelectSquare(0, 0, 10);
    // Kind 2 sizes are multiples of the drawing unit; kind 7 keeps one model
    // length for both sizes.
    EXPECT_EQ(Run(EDT_fill_Command, {"!nd", "!fk 15 2", "!fk 16 2", "!pick 3 4", "!fk 16 3", "-30", "!fk 16 4", "2, 3",
                                     "!fk 14 1", "!fk 14 1"}),
              0);
    SelectSquare(20, 0, 10);
    Run(EDT_fill_Command, {"!nd", "!fk 15 7", "!fk 16 4", "2.5, 9", "!fk 16 2", "x", "1, 2", "!fk 14 1", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 2u);
    const std::vector<float> want1 = {3, 4, 330, 2 * unit, 3 * unit}, want2 = {1, 2, 0, 2.5f, 2.5f};
    const std::vector<float> got1 = Settings(fills[0]), got2 = Settings(fills[1]);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(got1[i], want1[i]) << i;
        EXPECT_FLOAT_EQ(got2[i], want2[i]) << i;
    }
    EXPECT_TRUE(Shown("That value cannot be used"));
    // The loops and the bounding circle are kept.
    EXPECT_EQ(fills[0].words[0], 2u | 1u << 16);
    EXPECT_NEAR(fills[0].reals[1], 5.0f, 1e-4);
    EXPECT_EQ(fills[0].words.size(), 9u + 12u);
}

TEST_F(FillParamTest, APickedFillTakesTheDefaultsANewPatternOrIsDeleted) {
    // A drawing unit other than 1 tells the stored sizes from the edit form.
    MS_model_SetScale(2.5f);
    float unit = 1;
    MS_model_GetScale(unit);
    ASSERT_FLOAT_EQ(unit, 2.5f);
    SelectSquare(0, 0, 10);
    Run(EDT_fill_Command, {"!nd", "!fk 15 15", "!fk 14 1", "!fk 14 1"});
    std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    const ElementHandle fill{g_row, fills[0].number};
    EXPECT_FLOAT_EQ(fills[0].reals[7], 4 * unit);  // the pattern menu's wide default
    MS_cont_CommitOrRollback(1);
    // Defaults of the parameter menu: one drawing unit, kind 15 too.
    Run(EDT_fill_Command, {"!fk 13 2", Loc(fill, 0, 0), "!fk 16 5", "!fk 14 1", "!fk 14 1"});
    fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_FLOAT_EQ(fills[0].reals[7], unit);
    EXPECT_FLOAT_EQ(fills[0].reals[8], unit);
    // Another pattern: the old kind's use goes to the new one.
    EXPECT_EQ(UsesOf(15), 1);
    Run(EDT_fill_Command, {"!fk 13 2", Loc(fill, 0, 0), "!fk 16 1", "!fk 15 3", "!fk 14 1", "!fk 14 1"});
    fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].words[0], 3u | 1u << 16);
    EXPECT_EQ(UsesOf(15), 0);
    EXPECT_EQ(UsesOf(3), 1);
    // Kind 3 sizes are multiples of the drawing unit: the defaults store one unit too.
    Run(EDT_fill_Command, {"!fk 13 2", Loc(fill, 0, 0), "!fk 16 4", "3, 4", "!fk 14 1", "!fk 14 1"});
    fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_FLOAT_EQ(fills[0].reals[7], 3 * unit);
    EXPECT_FLOAT_EQ(fills[0].reals[8], 4 * unit);
    Run(EDT_fill_Command, {"!fk 13 2", Loc(fill, 0, 0), "!fk 16 5", "!fk 14 1", "!fk 14 1"});
    fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_FLOAT_EQ(fills[0].reals[7], unit);
    EXPECT_FLOAT_EQ(fills[0].reals[8], unit);
    // A point is no fill; no data at a setting's prompt deletes the fill and
    // its pattern use.
    Run(EDT_fill_Command, {"!fk 13 2", Loc(Point(), 1, 1), Loc(fill, 0, 0), "!fk 16 6", "!fk 16 2", "!nd",
                           "!fk 14 1"});
    EXPECT_TRUE(Shown("Pattern"));
    EXPECT_TRUE(Fills().empty());
    EXPECT_EQ(UsesOf(3), 0);
}

TEST_F(FillParamTest, TheSolidPatternRefusesEverySetting) {
    SelectSquare(0, 0, 10);
    Run(EDT_fill_Command, {"!nd", "!fk 15 17", "!fk 16 2", "!pick 3 4", "!fk 16 3", "!fk 16 4", "!fk 16 5", "!fk 16 6",
                           "!fk 14 1", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_TRUE(Shown("The solid pattern has no settings"));
    float unit = 1;
    MS_model_GetScale(unit);
    const std::vector<float> want = {0, 0, 0, unit, unit};
    EXPECT_EQ(Settings(fills[0]), want);
}

}  // namespace

namespace {

using FillTraceTest = FillTest;

double Area(const std::vector<float>& p) {
    double a = 0;
    for (std::size_t i = 0; i + 3 < p.size(); i += 2) a += double{p[i]} * p[i + 3] - double{p[i + 2]} * p[i + 1];
    return std::fabs(a) / 2;
}

TEST_F(FillTraceTest, AnArcAndACurveAreFollowedBetweenTheLinesTheyMeet) {
    // A line through the centre and the upper half circle: a half disc.
    const ElementHandle diameter = Segment(-12, 0, 12, 0);
    const ElementHandle arc = Store(3, 0, {0, 0, 10, 0, std::numbers::pi_v<float>});
    Run(EDT_fill_Command, {Loc(diameter, 3, 0), Loc(arc, 7.07, 7.07), "!fk 17 2", "!fk 15 1", "!fk 14 1", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    const std::vector<float> p = LoopPoints(fills[0], 1);
    ASSERT_GE(p.size(), 2u * 8);
    EXPECT_EQ(p[0], p[p.size() - 2]);
    EXPECT_EQ(p[1], p.back());
    EXPECT_NEAR(Area(p), 50 * std::numbers::pi, 0.01 * 50 * std::numbers::pi);
    for (std::size_t i = 0; i < p.size(); i += 2) {
        EXPECT_GE(p[i + 1], -1e-4) << i;  // nothing of the lower half
        const double r = std::hypot(p[i], p[i + 1]);
        EXPECT_TRUE(std::fabs(r - 10) < 1e-3 || std::fabs(p[i + 1]) < 1e-4) << i;
    }
    // The rubber curve and the marker are gone with the option.
    EXPECT_TRUE(Curves().empty());
    EXPECT_EQ(Elements({3}).size(), 1u);
    // A curve through (0, 0), (5, 4) and (10, 0) over a line: followed from
    // where the line leaves it back to where the line meets it again.
    const ElementHandle curve = StoreCurve({0, 0, 5, 4, 10, 0});
    const ElementHandle base = Segment(-2, 0, 12, 0);
    Run(EDT_fill_Command, {Loc(curve, 5, 4), Loc(base, 8, 0), "!fk 17 2", "!fk 15 1", "!fk 14 1", "!fk 14 1"});
    const std::vector<Stored> both = Fills();
    ASSERT_EQ(both.size(), 2u);
    const std::vector<float> c = LoopPoints(both[1], 1);
    bool through = false;
    for (std::size_t i = 0; i < c.size(); i += 2) {
        EXPECT_GE(c[i + 1], -1e-4) << i;
        EXPECT_TRUE(c[i] > -1e-4 && c[i] < 10 + 1e-4) << i;
        through = through || std::hypot(c[i] - 5, c[i + 1] - 4) < 1e-3;
    }
    EXPECT_TRUE(through);
    EXPECT_GT(Area(c), 20.0);
}

TEST_F(FillTraceTest, APolylineIsFollowedPointByPointAndAClosedOneAloneIsALoop) {
    // An open polyline and a line across its ends: the square between them.
    const ElementHandle u = Store(21, 0, {4, -2, 0, 10, 0, 10, 10, -2, 10});
    const ElementHandle side = Segment(0, -5, 0, 15);
    Run(EDT_fill_Command, {Loc(u, 10, 5), Loc(side, 0, 7), "!fk 17 1", Loc(Store(21, 0, {5, 20, 0, 30, 0, 30, 10, 20, 10, 20, 0}), 30, 5),
                           "!fk 17 2", "!fk 15 1", "!fk 14 1", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(fills[0].words[0] >> 16, 2u);
    const std::vector<float> square = {0, 10, 0, 0, 10, 0, 10, 10, 0, 10};
    const std::vector<float> got = LoopPoints(fills[0], 1);
    ASSERT_EQ(got.size(), square.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], square[i], 1e-4) << i;
    const std::vector<float> closed = {20, 0, 30, 0, 30, 10, 20, 10, 20, 0};
    EXPECT_EQ(LoopPoints(fills[0], 2), closed);
}

}  // namespace

namespace {

TEST(FillCrossing, NeighboursMeetOnlyAtTheirSharedEnd) {
    struct Case {
        const char* what;
        std::vector<float> loop;
        std::int16_t crossing;
    };
    const Case cases[] = {
        {"square", {0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, 0},
        {"a right angle at every corner, first and last too", {0, 0, 4, 0, 4, 3, 0, 0}, 0},
        {"flat: every segment folds back over its neighbours", {0, 0, 10, 0, 5, 0, 0, 0}, 1},
        {"a spike folding back on the side before it", {0, 0, 10, 0, 10, 10, 10, 4, 10, 10, 0, 10, 0, 0}, 1},
        {"the last side running back over the first", {2, 0, 10, 0, 10, 10, 0, 10, 0, 0, 4, 0, 2, 0}, 1},
        {"bowtie", {0, 0, 10, 10, 10, 0, 0, 10, 0, 0}, 1},
        {"a corner touching a side", {0, 0, 10, 0, 10, 10, 5, 0, 0, 10, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        std::int16_t flag = 9;
        EDT_fill_SelfCrossing(c.loop.data(), static_cast<int>(c.loop.size() / 2), flag);
        EXPECT_EQ(flag, c.crossing) << c.what;
    }
}

}  // namespace

namespace {

using FillSelectionTest = FillTest;

TEST_F(FillSelectionTest, ACurveAndALineAcrossItsEndsMakeOneLoop) {
    // A curve through (0, 0), (5, 4) and (10, 0) closed by the chord.
    MS_sel_AddElement(StoreCurve({0, 0, 5, 4, 10, 0}));
    MS_sel_AddElement(Segment(10, 0, 0, 0));
    Run(EDT_fill_Command, {"!nd", "!fk 15 1", "!fk 14 1", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    ASSERT_EQ(fills[0].words[0], 1u | 1u << 16);
    const std::vector<float> p = LoopPoints(fills[0], 1);
    ASSERT_GE(p.size(), 2u * 6);
    EXPECT_EQ(p[0], p[p.size() - 2]);
    EXPECT_EQ(p[1], p.back());
    bool through = false, ends = false;
    for (std::size_t i = 0; i < p.size(); i += 2) {
        EXPECT_GE(p[i + 1], -1e-4) << i;
        through = through || std::hypot(p[i] - 5, p[i + 1] - 4) < 1e-3;
        ends = ends || std::hypot(p[i] - 10, p[i + 1]) < 1e-4;
    }
    EXPECT_TRUE(through);
    EXPECT_TRUE(ends);
    EXPECT_GT(Area(p), 20.0);  // more than the triangle under (5, 4)
}

}  // namespace

namespace {

using FillCatalogueTest = FillTest;

std::string At(double x, double y) {
    char b[64];
    std::snprintf(b, sizeof b, "!loc 0 %.9g %.9g", x, y);
    return b;
}

TEST_F(FillCatalogueTest, APickOnABoxEdgeTakesItsKindEndGoesBackACommandDropsTheFill) {
    float unit = 1;
    MS_model_GetScale(unit);
    // Samples 1-8 on the top row, 9-16 below, 24 units square, 30 and 40
    // apart: (30, -50) is the left edge of sample 10.
    SelectSquare(0, 0, 10);
    Run(EDT_fill_Command, {"!nd", "!fk 15 18", At(30 * unit, -50 * unit), "!fk 14 1", "!fk 14 1"});
    std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].words[0], 10u | 1u << 16);
    // The page's samples and notes went, their pattern uses given back.
    EXPECT_TRUE(Elements({1000}).empty());
    EXPECT_EQ(UsesOf(10), 1);
    for (std::int16_t k : {1, 9, 16, 17}) EXPECT_EQ(UsesOf(k), 0) << k;
    // End shows the pattern menu again; a pick outside every sample waits.
    SelectSquare(100, 0, 10);
    Run(EDT_fill_Command, {"!nd", "!fk 15 18", At(27 * unit, -10 * unit), "!fk 14 1", "!fk 15 4", "!fk 14 1",
                           "!fk 14 1"});
    fills = Fills();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].words[0], 4u | 1u << 16);
    // A command selection on the page ends the pattern menu: the new fill goes.
    SelectSquare(200, 0, 10);
    EXPECT_EQ(Run(EDT_fill_Command, {"!nd", "!fk 15 18", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(Fills().size(), 2u);
    EXPECT_TRUE(Elements({1000}).empty());
    EXPECT_EQ(UsesOf(4), 1);
}

}  // namespace

namespace {

TEST_F(FillTest, EndedInputEndsTheOptionAndStaysEndedForTheSession) {
    // The session stops on ended input; read as a command selection it ran
    // the command again for ever.
    SelectSquare(0, 0, 10);
    EXPECT_EQ(Run(EDT_fill_Command, {"!nd"}), EV_COMMAND);
    EXPECT_EQ(INPEVT.cls, SES_EVENT_ENDED);
    std::int16_t status = 0;
    EDT_cmd_F6Appearance(status);
    EXPECT_EQ(INPEVT.cls, SES_EVENT_ENDED);
}

}  // namespace

namespace {

using FillShapeTest = FillTest;

// A conic span from (0, 0) to (2, 0) whose end tangents meet at (1, 1),
// with the shoulder at rho of the way from the chord's middle to (1, 1).
std::vector<float> ConicPayload(double rho) {
    const double p0[2] = {0, 0}, p1[2] = {2, 0};
    const double a0 = 3 * std::numbers::pi / 4, a1 = std::numbers::pi / 4;
    double s[2], pos[8], der[8];
    Status err = 0;
    EDT_curve_ConicShoulder(p0, p1, a0, a1, rho, s, err);
    EXPECT_EQ(err, 0);
    EDT_curve_ConicFromShoulder(p0, p1, s, a0, a1, 0, 2, pos, der, err);
    EXPECT_EQ(err, 0);
    float out[17];
    EDT_curve_ConicPayload(pos, der, out);
    return std::vector<float>(out, out + 17);
}

TEST_F(FillShapeTest, AnArcIsFollowedInTenDegreePiecesBetweenItsCrossings) {
    // The diameter, then the upper half circle of radius 10 picked near its
    // top: the loop runs from (10, 0) over the arc to (-10, 0) and back.
    const ElementHandle diameter = Segment(-12, 0, 12, 0);
    const ElementHandle arc = Store(3, 0, {0, 0, 10, 0, std::numbers::pi_v<float>});
    Run(EDT_fill_Command, {Loc(diameter, 3, 0), Loc(arc, 6, 8), "!fk 17 2", "!fk 15 1", "!fk 14 1", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    std::vector<float> want = {10, 0};
    for (int k = 1; k < 18; ++k) {
        const double t = k * std::numbers::pi / 18;
        want.push_back(static_cast<float>(10 * std::cos(t)));
        want.push_back(static_cast<float>(10 * std::sin(t)));
    }
    want.insert(want.end(), {-10, 0, 10, 0});
    const std::vector<float> got = LoopPoints(fills[0], 1);
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 2e-5) << i;
}

TEST_F(FillShapeTest, AConicIsFollowedAlongItsSamplesBetweenTheLineItMeets) {
    // rho = sqrt 2 - 1: the circular arc of centre (1, -1) and radius sqrt 2
    // from (0, 0) to (2, 0) through (1, sqrt 2 - 1); a line under it.
    const double rho = std::sqrt(2.0) - 1;
    const ElementHandle conic = Store(15, 4, ConicPayload(rho));
    const ElementHandle base = Segment(-1, 0, 3, 0);
    Run(EDT_fill_Command, {Loc(conic, 1, 0.4), Loc(base, 1.5, 0), "!fk 17 2", "!fk 15 1", "!fk 14 1", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    const std::vector<float> p = LoopPoints(fills[0], 1);
    // The conic's 24 samples with its two ends, and the first point again.
    ASSERT_EQ(p.size(), 2u * 26);
    EXPECT_EQ(p[0], p[p.size() - 2]);
    EXPECT_EQ(p[1], p.back());
    bool shoulder = false, start = false, end = false;
    for (std::size_t i = 0; i + 2 < p.size(); i += 2) {
        EXPECT_NEAR(std::hypot(p[i] - 1, p[i + 1] + 1), std::sqrt(2.0), 1e-5) << i;
        EXPECT_GE(p[i + 1], -1e-6) << i;
        shoulder = shoulder || std::hypot(p[i] - 1, p[i + 1] - rho) < 1e-5;
        start = start || std::hypot(p[i], p[i + 1]) < 1e-6;
        end = end || std::hypot(p[i] - 2, p[i + 1]) < 1e-6;
    }
    EXPECT_TRUE(shoulder);
    EXPECT_TRUE(start);
    EXPECT_TRUE(end);
    // The segment of the circle: r^2 (theta - sin theta) / 2 with theta = pi / 2.
    const double segment = (std::numbers::pi / 2 - 1);
    EXPECT_NEAR(Area(p), segment, 0.002 * segment);
}

TEST_F(FillShapeTest, AClosedCurvePickedAndClosedAtOnceIsALoopOfItsWholeOutline) {
    const ElementHandle curve = StoreCurve({0, 0, 10, 0, 10, 10, 0, 10, 0, 0});
    Run(EDT_fill_Command, {Loc(curve, 10, 5), "!fk 17 2", "!fk 15 1", "!fk 14 1", "!fk 14 1"});
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    const std::vector<float> p = LoopPoints(fills[0], 1);
    // Four spans of 8 samples: 32 points and the first again.
    ASSERT_EQ(p.size(), 2u * 33);
    EXPECT_EQ(p[0], p[p.size() - 2]);
    EXPECT_EQ(p[1], p.back());
    const float corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (const auto& c : corners) {
        bool met = false;
        for (std::size_t i = 0; i < p.size(); i += 2) met = met || std::hypot(p[i] - c[0], p[i + 1] - c[1]) < 1e-4;
        EXPECT_TRUE(met) << c[0] << "," << c[1];
    }
    // The samples are the curve's: each lies on it.
    for (std::size_t i = 0; i < p.size(); i += 2) {
        const float at[2] = {p[i], p[i + 1]};
        float on[2] = {}, tangent[2] = {};
        std::int16_t span = 0;
        float t = 0;
        Status st = 1;
        MS_geom_NearestPointOnCurve(at, curve, at, on, tangent, span, t, st);
        EXPECT_LT(std::hypot(on[0] - at[0], on[1] - at[1]), 1e-3) << i;
    }
}

TEST_F(FillShapeTest, AReportedLoopWaitsForTheNextInputAndLeavesTheBoundaryForATakeBack) {
    // A bowtie closed: the report; no data right after it takes the last
    // keyed point back, and the triangle left closes.
    std::vector<std::string> ev;
    KeyLoop(ev, {0, 0, 10, 10, 10, 0, 0, 10}, 1);
    ev.insert(ev.end(), {"!nd", "!fk 17 2", "!fk 15 1", "!fk 14 1"});
    Run(EDT_fill_Command, ev);
    EXPECT_TRUE(Shown("A loop crosses itself"));
    const std::vector<Stored> fills = Fills();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(LoopPoints(fills[0], 1), (std::vector<float>{0, 0, 10, 10, 10, 0, 0, 0}));
}

}  // namespace

namespace {

// An arc's inner points between two of its points, in pieces of at most ten
// degrees, the way round that passes the middle point: about (3, -2) of
// radius 5, a quarter from 0 to 90 degrees gives the eight points at 10..80
// degrees; with the middle point below, the other three quarters the other
// way round (from 0 down to -270 degrees: 26 points).
TEST(FillArc, InnerPointsTheWayRoundThroughTheMiddle) {
    const float arc[3] = {3, -2, 5};
    const auto at = [&](double degrees, float p[2]) {
        const double t = degrees * std::numbers::pi / 180;
        p[0] = static_cast<float>(3 + 5 * std::cos(t));
        p[1] = static_cast<float>(-2 + 5 * std::sin(t));
    };
    float start[2], end[2], up[2], down[2];
    at(0, start);
    at(90, end);
    at(45, up);
    at(-135, down);
    struct Case {
        const char* what;
        const float* middle;
        int count;
        double step;  // degrees between the points
    };
    const Case cases[] = {{"the quarter through 45 degrees", up, 8, 10}, {"the rest through -135", down, 26, -10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int16_t status = 9;
        EDT_fill_TessellateArc(arc, start, end, c.middle, 100, status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(FILLSTATE.pieceCount, c.count);
        for (int i = 0; i < c.count; ++i) {
            float want[2];
            at(c.step * (i + 1), want);
            EXPECT_NEAR(FILLSTATE.pieceBuffer[static_cast<std::size_t>(2 * i)], want[0], 1e-4) << i;
            EXPECT_NEAR(FILLSTATE.pieceBuffer[static_cast<std::size_t>(2 * i + 1)], want[1], 1e-4) << i;
        }
    }
    // More points than the room: refused, nothing kept; a radius of 0 too.
    std::int16_t status = 9;
    EDT_fill_TessellateArc(arc, start, end, down, 25, status);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(FILLSTATE.pieceCount, 0);
    const float point[3] = {3, -2, 0};
    EDT_fill_TessellateArc(point, start, end, up, 100, status);
    EXPECT_EQ(status, 2);
}

}  // namespace
