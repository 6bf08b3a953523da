// Command 1's points along a chain on queued events: divisions by a count
// or by the remembered spacing, chains of several members joined at either
// end, a count without an end point, the limits on the count and on the
// members, and the accept step.
#include "commands/construct/chain.h"

#include <algorithm>
#include <cmath>

#include "tests/commands/construct/cmd_fixture.h"
#include "tests/store/geom_elements.h"

using namespace contest;

namespace {

using Pts = std::vector<std::vector<float>>;

// Every test queues its events through Run, which drives the command once and takes the stored
// points out of the drawing again, so one test can hold many runs.
class ChainPoints : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        // CONCHAIN is global and outlives a test: without the reset, a count or spacing left by
        // one test could steer the next.
        CON_chain_Reset();
    }
    // Runs command 1 with option 2 chosen by its key; the points stored, in
    // the order of their coordinates.
    Pts Run(std::vector<std::string> events) {
        // The option key must come before the caller's events, and the closing "!cmd" after them,
        // so a caller passes only what happens in between.
        events.insert(events.begin(), "!fk 7 2");
        events.push_back("!cmd");
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F1PointLine(status);
        // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_EQ(status, 1);
        Pts out;
        for (const auto& s : Elements({1})) {
            // Elements in keep are neither returned nor deleted. All other points are deleted
            // below, so the next run counts only its own.
            if (std::find(keep.begin(), keep.end(), s.number) != keep.end()) continue;
            out.push_back(s.reals);
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        // x is compared in whole thousandths, so that rounding noise does not decide the order: 10
        // and 10.0001 both give 10000, and y decides. Expected points must be listed in this
        // order, not in the order along the chain.
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return std::lround(a[0] * 1000) != std::lround(b[0] * 1000) ? a[0] < b[0] : a[1] < b[1];
        });
        return out;
    }
    std::vector<std::uint16_t> keep;  // point elements of the drawing, not of the runs
    static std::string Loc(const ElementHandle& h, float x, float y) {
        return "!loc " + std::to_string(h.number) + " " + std::to_string(x) + " " + std::to_string(y);
    }
    // The size check leaves only this function, so the caller goes on with its next case; it also
    // keeps the loop from reading past the end of got.
    static void Expect(const Pts& got, const Pts& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i][0], want[i][0], 1e-3) << "point " << i;
            EXPECT_NEAR(got[i][1], want[i][1], 1e-3) << "point " << i;
        }
    }
};

TEST_F(ChainPoints, ScriptsPlaceTheirPoints) {
    // Along x from (0, 0) to (10, 0); up from (10, 0) to (10, 10); up x = 0
    // from (0, 0) to (0, 10).
    const ElementHandle along = storeReals(2, 0, {0, 1, 0, 0, 10});
    // The first two reals are the normal, the third the distance along it, and the last two are
    // parameters along (ny, -nx). Here that direction is (0, -1), so -10 gives (10, 10) and 0
    // gives (10, 0).
    const ElementHandle up = storeReals(2, 0, {1, 0, 10, -10, 0});
    const ElementHandle left = storeReals(2, 0, {1, 0, 0, -10, 0});
    // The upper half of the circle of radius 5 about (20, 0), and a point.
    const ElementHandle arc = storeReals(3, 0, {20, 0, 5, 0, 3.14159265f});
    const ElementHandle two = storeReals(1, 0, {2, 0});
    // Without this the first run would count the point as its own and delete it, and the case that
    // starts at it would have no element to locate.
    keep.push_back(two.number);
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        float spacing;  // remembered before the run
        std::vector<std::string> events;
        Pts points;
        float spacingAfter;
    };
    // The spacing is the chain's length over its divisions. A remembered 3 on a length of 10 gives
    // 3.33, so 3 divisions of 10 / 3. Two joined lines of 10 with count 4 give 20 / 4 = 5. From
    // (5, 0) back through the origin to (0, 5) is 10, and count 2 gives 5. The quarter arc is 5 *
    // pi / 2 long, and count 3 puts points at 0, 30, 60 and 90 degrees.
    const Case cases[] = {
        {"count 4 between the ends of a line of 10", 0, {Loc(along, 1, 0), "4", "!pick 0 0", "!pick 10 0"},
         {{0, 0}, {2.5f, 0}, {5, 0}, {7.5f, 0}, {10, 0}}, 2.5f},
        {"a count and no data: the whole element", 0, {Loc(along, 1, 0), "2", "!nd"}, {{0, 0}, {5, 0}, {10, 0}}, 5},
        {"the remembered spacing rounded to whole divisions", 3, {Loc(along, 1, 0), "!pick 0 0", "!pick 10 0"},
         {{0, 0}, {10 / 3.0f, 0}, {20 / 3.0f, 0}, {10, 0}}, 10 / 3.0f},
        {"two members joined at the first one's end", 0,
         {Loc(along, 1, 0), "4", "!pick 0 0", Loc(up, 10, 5), "!pick 10 10"},
         {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}}, 5},
        {"a second member at the first one's start turns the chain", 0,
         {Loc(along, 1, 0), "2", "!pick 5 0", Loc(left, 0, 5), "!pick 0 5"}, {{0, 0}, {0, 5}, {5, 0}}, 5},
        {"a count without an end: spacing from the start the way indicated", 0,
         {Loc(along, 1, 0), "2", "!pick 6 0", "3", "!nd", "!pick 1 0"}, {{0, 0}, {3, 0}, {6, 0}}, 3},
        {"a point element as the start", 0, {Loc(along, 1, 0), "2", Loc(two, 2, 0), "!pick 10 0"},
         {{2, 0}, {6, 0}, {10, 0}}, 4},
        {"an arc between its ends", 0, {Loc(arc, 23.5f, 3.5f), "2", "!pick 25 0", "!pick 15 0"},
         {{15, 0}, {20, 5}, {25, 0}}, 5 * 3.14159265f / 2},
        {"an arc picked from its far end", 0, {Loc(arc, 23.5f, 3.5f), "2", "!pick 15 0", "!pick 25 0"},
         {{15, 0}, {20, 5}, {25, 0}}, 5 * 3.14159265f / 2},
        {"part of an arc", 0, {Loc(arc, 23.5f, 3.5f), "3", "!pick 25 0", "!pick 20 5"},
         {{20, 5}, {20 + 5 * 0.5f, 5 * 0.8660254f}, {20 + 5 * 0.8660254f, 2.5f}, {25, 0}}, 5 * 3.14159265f / 6},
        {"hidden at acceptance", 0, {Loc(along, 1, 0), "2", "!nd", "!nd"}, {}, 5},
        {"shown again", 0, {Loc(along, 1, 0), "2", "!nd", "!nd", "!nd"}, {{0, 0}, {5, 0}, {10, 0}}, 5},
        {"a function key abandons the chain", 0, {Loc(along, 1, 0), "4", "!pick 0 0", "!fk 7 1"}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CON_chain_Reset();
        // Set after the reset, so that the run starts from this case's value.
        CONCHAIN.spacing = c.spacing;
        Expect(Run(c.events), c.points);
        if (!c.points.empty()) {
            EXPECT_NEAR(CONCHAIN.spacing, c.spacingAfter, 1e-3);
        }
        // The members are unmarked again.
        for (const auto& l : Elements({2})) {
            EXPECT_EQ(l.flag, 1);
        }
    }
    // Only the first case has this spacing, 10 / 4.
    EXPECT_TRUE(Shown("Spacing 2.5"));
}

TEST_F(ChainPoints, ACountOfAThousandIsRefused) {
    const ElementHandle along = storeReals(2, 0, {0, 1, 0, 0, 10});
    MS_cont_CommitOrRollback(1);
    EXPECT_TRUE(Run({Loc(along, 1, 0), "1000", "!pick 0 0", "!pick 10 0"}).empty());
    // The refused 1000 leaves the limit itself as the count, and no points are stored although
    // both ends follow in the queue.
    EXPECT_EQ(CONCHAIN.count, 999);
    EXPECT_TRUE(Shown("count is now 999"));
}

TEST_F(ChainPoints, TheTwentyFirstMemberIsRefused) {
    std::vector<ElementHandle> pieces;
    // Piece i runs from (i, 0) to (i + 1, 0), so each one starts where the one before it ends.
    for (int i = 0; i < 21; ++i) pieces.push_back(storeReals(2, 0, {0, 1, 0, float(i), float(i + 1)}));
    MS_cont_CommitOrRollback(1);
    std::vector<std::string> events = {Loc(pieces[0], 0.5f, 0), "20", "!pick 0 0"};
    // Each piece is located at its middle, away from the joints it shares with its neighbours. The
    // last pass, i = 20, offers the member that is refused.
    for (int i = 1; i < 21; ++i) events.push_back(Loc(pieces[static_cast<std::size_t>(i)], i + 0.5f, 0));
    events.push_back("!pick 20 0");
    const Pts got = Run(events);
    // Twenty members of length 1 and a count of 20 give 21 points one unit apart, the last at x =
    // 20. The assertion also guards got.back() below.
    ASSERT_EQ(got.size(), 21u);
    EXPECT_NEAR(got.back()[0], 20, 1e-3);
    EXPECT_TRUE(Shown("pick the end point"));
}

}  // namespace

namespace {

TEST_F(ChainPoints, SymbolsOfTheChosenContainerGoWithThePoints) {
    ElementHandle symbol;
    std::int16_t slot = 0;
    Status st = 0;
    MS_elem_CreateNamedContainer(symbol, slot, st);
    ASSERT_EQ(st, 0);
    storeReals(1, 0, {0, 0});
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, symbol);
    const ElementHandle up = storeReals(2, 0, {1, 0, 10, -10, 0});  // (10, 10) down to (10, 0)
    MS_cont_CommitOrRollback(1);
    // Row 2 of the chain menu, no data for the container shown, scale 2.
    Run({"!fk 8 2", "!nd", "2", Loc(up, 10, 5), "2", "!nd"});
    const auto instances = Elements({2001});
    // Count 2 and no data divide the whole line, which makes three places: both ends and the
    // middle.
    ASSERT_EQ(instances.size(), 3u);
    for (const auto& i : instances) {
        ASSERT_EQ(i.reals.size(), 6u);
        EXPECT_NEAR(i.reals[0], 10, 1e-4);
        // Turned to the line's direction, downwards.
        EXPECT_NEAR(i.reals[2], 0, 1e-4);
        // The line's parameter grows from -10 at (10, 10) to 0 at (10, 0), hence the direction (0,
        // -1).
        EXPECT_NEAR(i.reals[3], -1, 1e-4);
        EXPECT_NEAR(i.reals[4], 2, 1e-4);
        std::uint32_t w = 0;
        // The sixth real carries packed bits, not a number, so they are copied unchanged; a
        // numeric conversion would alter them. The upper 16 bits hold the number of the symbol's
        // container.
        std::memcpy(&w, &i.reals[5], sizeof w);
        EXPECT_EQ(w >> 16, symbol.number);
    }
    EXPECT_TRUE(Shown("Scale 2"));
}

}  // namespace
