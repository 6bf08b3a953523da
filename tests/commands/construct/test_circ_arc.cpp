// The tangent arc of command 8 through a third element: the incircle and an
// excircle of three lines by the side position, the two circles of two
// lines through a point, the arc between concentric circles, the trimmed
// lines, circles that are not concentric, and a recorded choice that the
// playback takes over the side position.
#include "tests/commands/construct/cmd_fixture.h"

#include <unistd.h>

#include <cmath>

#include "commands/construct/circ.h"
#include "commands/construct/corner.h"
#include "commands/construct/input.h"
#include "session/macro.h"
#include "store/payload.h"
#include "store/io.h"
#include "store/rec.h"
#include "tests/support/returns.h"
#include "tests/support/temp_dir.h"

using namespace contest;
namespace pl = ms::payload;

namespace {

class TangentArcs : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_corner_Reset();
        CON_input_Reset();
    }
    void TearDown() override {
        SES_macro_Reset();
        CommandTest::TearDown();
    }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F8Corners(status);
        return status;
    }
    static std::string Loc(const ElementHandle& h, float x, float y) {
        return "!loc " + Num(h) + " " + std::to_string(x) + " " + std::to_string(y);
    }
    static std::string Pick(float x, float y) { return "!pick " + std::to_string(x) + " " + std::to_string(y); }
    // The two ends of a stored line, the one nearer the origin first.
    static std::vector<float> Ends(const ElementHandle& h) {
        const auto v = pl::all(h);
        const float c[2] = {v[0] * v[2], v[1] * v[2]};
        std::vector<float> a = {c[0] + v[3] * v[1], c[1] - v[3] * v[0]}, b = {c[0] + v[4] * v[1], c[1] - v[4] * v[0]};
        if (std::hypot(a[0], a[1]) > std::hypot(b[0], b[1])) std::swap(a, b);
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    static void Clear() {
        for (const auto& s : Elements({1, 2, 3})) {
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        MS_cont_CommitOrRollback(1);
        CON_corner_Reset();
    }
};

TEST_F(TangentArcs, ThreeLinesAndTwoLinesThroughAPoint) {
    const double s2 = std::sqrt(2.0);
    const float in = static_cast<float>(12 - 6 * s2), ex = static_cast<float>(12 + 6 * s2);
    struct Case {
        const char* what;
        bool thirdLine;       // the third element: the line x + y = 12, or the point (2, 4)
        std::vector<float> side;
        float r;              // the centre is (r, r)
    };
    // Legs along the axes from the origin to 30; the third line closes the
    // triangle (0, 0), (12, 0), (0, 12). Through (2, 4) the circles touching
    // both axes have (r - 2)^2 + (r - 4)^2 = r^2: r = 2 or 10.
    const Case cases[] = {
        {"the incircle: the side inside the triangle", true, {3, 3}, in},
        {"the excircle beyond the third line", true, {14, 14}, ex},
        {"the small circle through the point", false, {1.5f, 1.5f}, 2},
        {"the large circle through the point", false, {11, 11}, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 30, 0));
        const ElementHandle b = StoreCommitted(2, LineThrough(0, 0, 0, 30));
        const ElementHandle third =
            c.thirdLine ? StoreCommitted(2, LineThrough(12, 0, 0, 12)) : StoreCommitted(1, {2, 4});
        const float tx = c.thirdLine ? 6 : 2, ty = c.thirdLine ? 6 : 4;
        EXPECT_EQ(Run({Loc(a, 25, 0), Loc(b, 0, 25), Loc(third, tx, ty), Pick(c.side[0], c.side[1]), "!cmd"}), 1);
        const auto arcs = Elements({3});
        ASSERT_EQ(arcs.size(), 1u) << Echoed();
        const auto& arc = arcs[0].reals;
        ASSERT_EQ(arc.size(), 5u);
        EXPECT_NEAR(arc[0], c.r, 1e-4);
        EXPECT_NEAR(arc[1], c.r, 1e-4);
        EXPECT_NEAR(arc[2], c.r, 1e-4);
        // The short arc between the touching points (r, 0) and (0, r).
        EXPECT_NEAR(arc[4] - arc[3], 0.5 * std::numbers::pi, 1e-4);
        // Both legs trimmed at their touching points, away from the arc.
        ExpectReals(Ends(a), {c.r, 0, 30, 0}, "first leg");
        ExpectReals(Ends(b), {0, c.r, 0, 30}, "second leg");
        Clear();
    }
}

TEST_F(TangentArcs, BetweenConcentricCircles) {
    // Radii 10 and 20 about the origin, the point (15, 0): the arc has radius
    // 5, its centre on the middle circle 5 from the point, on the side shown.
    const ElementHandle a = StoreCommitted(3, {0, 0, 10, 0, kFullCircle});
    const ElementHandle b = StoreCommitted(3, {0, 0, 20, 0, kFullCircle});
    const ElementHandle p = StoreCommitted(1, {15, 0});
    EXPECT_EQ(Run({Loc(a, 0, 10), Loc(b, 0, 20), Loc(p, 15, 0), Pick(14, 3), "!fk 2 4", "!cmd"}), 1);
    const auto arcs = Elements({3});
    ASSERT_EQ(arcs.size(), 3u);
    const auto& arc = arcs[2].reals;
    EXPECT_NEAR(arc[2], 5, 1e-4);
    EXPECT_NEAR(std::hypot(arc[0], arc[1]), 15, 1e-4);
    EXPECT_NEAR(std::hypot(arc[0] - 15, arc[1]), 5, 1e-4);
    EXPECT_GT(arc[1], 0) << "the side position's side";
    Clear();

    // Circles that are not concentric: message 22, nothing stored, and the
    // option menu's key ends the wait.
    const ElementHandle c = StoreCommitted(3, {0, 0, 10, 0, kFullCircle});
    const ElementHandle d = StoreCommitted(3, {1, 0, 20, 0, kFullCircle});
    const ElementHandle q = StoreCommitted(1, {15, 0});
    Run({Loc(c, 0, 10), Loc(d, 1, 20), Loc(q, 15, 0), Pick(14, 3), "!fk 1 1", "!cmd"});
    EXPECT_TRUE(Shown("not concentric"));
    EXPECT_EQ(Elements({3}).size(), 2u) << "no arc";
    EXPECT_EQ(pl::all(c), (std::vector<float>{0, 0, 10, 0, kFullCircle})) << "untouched";
}

TEST_F(TangentArcs, APlayedBackChoiceWinsOverTheSidePosition) {
    TempDir tmp;
    const std::string file = (tmp.path() / "arc.rec").string();
    const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 30, 0));
    const ElementHandle b = StoreCommitted(2, LineThrough(0, 0, 0, 30));
    const ElementHandle p = StoreCommitted(1, {2, 4});
    auto Arc = [&](float hx, float hy) {
        CornerBlock& k = CONCORNER;
        k.e[0].h = a;
        k.e[0].type = 2;
        k.e[1].h = b;
        k.e[1].type = 2;
        k.third = p;
        k.thirdType = 1;
        k.thirdPayload[0] = 2;
        k.thirdPayload[1] = 4;
        k.side[0] = hx;
        k.side[1] = hy;
        k.trimRow = 4;
        float r1[5], r2[5];
        Status st = 9;
        CON_circ_TangentArc(r1, r2, st);
        EXPECT_EQ(st, 0);
        return pl::all(CONCORNER.arc);
    };
    // Recorded: the side position chose the large circle; a text follows.
    Status st = 9;
    SES_macro_CreateFile(file, st);
    ASSERT_EQ(st, 0);
    SES_macro_Control(1);
    ASSERT_EQ(InputMode, 1);
    const auto recorded = Arc(11, 11);
    EXPECT_NEAR(recorded[2], 10, 1e-4);
    const std::uint8_t text[2] = {'o', 'k'};
    SES_macro_RecordEvent(2, 13, 2, 0, text, 2, st);
    SES_macro_Control(3);

    SES_macro_SetFile(file, st);
    ASSERT_EQ(st, 0);
    SES_macro_Control(-3);
    ASSERT_LT(InputMode, 0);
    // Played back with a side position by the small one: the recorded choice.
    EXPECT_EQ(Arc(1.5f, 1.5f), recorded);
    EXPECT_EQ(CONJOURNAL.broken, 0);
    // The next recorded event is the text, no choice: the side position
    // decides and the text is left for the waits.
    EXPECT_NEAR(Arc(1.5f, 1.5f)[2], 2, 1e-4);
    std::int16_t kind = 0, code = 0, v1 = 0;
    ASSERT_TRUE(MS_io_PeekRecordedEvent(kind, code, v1));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(code, 13);
}

TEST_F(TangentArcs, AFailureAfterTheLastInputEndsTheCommand) {
    // Three lines through one point make no triangle, and no arc touches
    // them: the failure dialogue waits for a key, the input has ended, and
    // the command ends as on a command selection.
    const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 30, 0));
    const ElementHandle b = StoreCommitted(2, LineThrough(0, 0, 0, 30));
    const ElementHandle p = StoreCommitted(2, LineThrough(0, 0, 20, 20));
    EXPECT_TRUE(ReturnsInChild([&] {
        const std::int16_t status = Run({Loc(a, 25, 0), Loc(b, 0, 25), Loc(p, 10, 10), Pick(3, 1)});
        // The child tells through its exit code whether it ended as it should.
        if (status != 1 || !Elements({3}).empty()) ::_exit(3);
    }));
}

}  // namespace
