// Joining ends: whether two elements meet (shallow angles either side of
// the parallel threshold, circles apart, a line and a circle, other kinds),
// and the ends of two elements moved to their crossing nearest the joint.
#include "tests/commands/construct/cmd_fixture.h"

#include <cmath>
#include <numbers>

#include "commands/construct/input.h"
#include "commands/construct/join.h"
#include "session/macro.h"
#include "store/io.h"
#include "store/payload.h"
#include "tests/support/scoped_value.h"
#include "tests/support/temp_dir.h"

using namespace contest;
namespace pl = ms::payload;

namespace {

class Joins : public CommandTest {
protected:
    // A played-back recording left open would answer the next test's waits.
    void TearDown() override {
        SES_macro_Reset();
        CommandTest::TearDown();
    }
};

TEST_F(Joins, WhetherTwoElementsMeet) {
    const double above = 2 * kJoinParallelAngle, below = kJoinParallelAngle / 2;
    auto At = [](double a) {
        return StoreCommitted(2, LineThrough(0, 0, static_cast<float>(10 * std::cos(a)), static_cast<float>(10 * std::sin(a))));
    };
    const ElementHandle x = StoreCommitted(2, LineThrough(-10, 0, 0, 0));
    const ElementHandle c1 = StoreCommitted(3, {0, 0, 5, 0, kFullCircle});
    const ElementHandle c2 = StoreCommitted(3, {20, 0, 5, 0, kFullCircle});
    const ElementHandle c3 = StoreCommitted(3, {6, 0, 5, 0, kFullCircle});
    const ElementHandle far = StoreCommitted(2, LineThrough(-10, 9, 10, 9));
    const ElementHandle pt = StoreCommitted(1, {50, 50});
    struct Case {
        const char* what;
        ElementHandle a, b;
        Status in, out;
    };
    const Case cases[] = {
        {"a shallow angle above the threshold", x, At(above), 0, 0},
        {"below it: parallel", x, At(below), 0, 2},
        {"parallel, asked with 5550", x, At(below), kJoinApart, 1},
        {"crossing circles", c1, c3, 0, 0},
        {"circles apart", c1, c2, 0, 2},
        {"a line through a circle", x, c1, 0, 0},
        {"a circle and a line that misses it", c1, far, 0, 2},
        {"a point takes no part: no refusal", x, pt, 0, 0},
    };
    const float hint[2] = {0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Status out = 9;
        CON_join_MeetTest(c.a, c.b, c.in, hint, out);
        EXPECT_EQ(out, c.out);
    }
}

// Circles meet when the gap between them, side by side or one inside the
// other, is at most one distance tolerance, whatever their radii and the
// drawing unit.
TEST_F(Joins, CirclesMeetWithinOneDistanceToleranceOfTouching) {
    struct Case {
        const char* what;
        float r1, r2;
        bool inside;  // the second circle inside the first
        float gaps;   // the gap in distance tolerances
        Status out;
    };
    const Case cases[] = {
        {"equal circles 0.9 tolerances apart", 5, 5, false, 0.9f, 0},
        {"equal circles 1.1 tolerances apart", 5, 5, false, 1.1f, 2},
        {"a small circle beside a large one, 0.9 apart", 5, 1, false, 0.9f, 0},
        {"a small circle beside a large one, 1.1 apart", 5, 1, false, 1.1f, 2},
        {"the large beside the small, 1.1 apart", 1, 5, false, 1.1f, 2},
        {"inside, 0.9 short of touching", 5, 2, true, 0.9f, 0},
        {"inside, 1.1 short of touching", 5, 2, true, 1.1f, 2},
        {"touching", 5, 2, false, 0, 0},
    };
    for (const float u : {1.0f, 25.4f, 1000.0f}) {
        const ScopedDrawingUnit unit(u);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << " at unit " << u);
            const double gap = double{c.gaps} * DistanceTolerance;
            const double d = c.inside ? (c.r1 - c.r2) * u - gap : (c.r1 + c.r2) * u + gap;
            const ElementHandle a = StoreCommitted(3, {0, 0, c.r1 * u, 0, kFullCircle});
            const ElementHandle b = StoreCommitted(3, {static_cast<float>(d), 0, c.r2 * u, 0, kFullCircle});
            const float hint[2] = {0, c.r1 * u};
            Status out = 9;
            CON_join_MeetTest(a, b, 0, hint, out);
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST_F(Joins, EndsMovedToTheCrossingNearestTheJoint) {
    // A line ending at (3, 0), short of an arc of radius 5 about (10, 0):
    // extended to the near crossing (5, 0), not the far one (15, 0); the
    // arc's end given at the joint moves there too.
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 3, 0));
    float arc[5] = {10, 0, 5, 0.5f * kFullCircle / 2, kFullCircle / 2};
    const float joint[2] = {3, 0};
    const float arcStart[2] = {10, 5}, arcEnd[2] = {5, 0};
    ElementHandle made;
    // The joint is no end of the arc: 5550, with keep the arc stored unchanged.
    EXPECT_EQ(CON_join_ToIntersection(line, made, joint, arc, arcStart, arcEnd, 3, 4, 0), kJoinApart);
    EXPECT_EQ(made.number, 0);
    const float atJoint[2] = {3, 0};
    EXPECT_EQ(CON_join_ToIntersection(line, made, joint, arc, arcStart, atJoint, 3, 4, 0), 0);
    const auto l = pl::all(line);
    EXPECT_NEAR(l[4], 5, 1e-4) << "extended to the near crossing";
    EXPECT_NEAR(l[3], 0, 1e-4);
    ASSERT_NE(made.number, 0);
    const auto a = pl::all(made);
    EXPECT_NEAR(std::cos(a[4]), -1, 1e-4) << "the arc ends at (5, 0)";
    EXPECT_LT(a[3], a[4]);

    // With keep, a joint that is none of the other's ends stores the other
    // record unchanged and leaves the element as it was.
    const ElementHandle lone = StoreCommitted(2, LineThrough(0, 0, 4, 0));
    const auto before = pl::all(lone);
    const auto v = LineThrough(-2, -5, -2, 5);
    float cross[5];
    std::copy(v.begin(), v.end(), cross);
    const float cs[2] = {-2, -5}, ce[2] = {-2, 5}, joint2[2] = {4, 0};
    EXPECT_EQ(CON_join_ToIntersection(lone, made, joint2, cross, cs, ce, 2, 3, 1), 0);
    ASSERT_NE(made.number, 0);
    EXPECT_EQ(pl::all(made), v);
    EXPECT_EQ(pl::all(lone), before);
}

// Lines away from the origin and slanted, joined at either end: both end
// up at their crossing, every coordinate of both ends checked.
TEST_F(Joins, SlantedLinesJoinedAtTheirCrossing) {
    const auto ends = [](const std::vector<float>& v) {
        return std::vector<float>{v[2] * v[0] + v[3] * v[1], v[2] * v[1] - v[3] * v[0], v[2] * v[0] + v[4] * v[1],
                                  v[2] * v[1] - v[4] * v[0]};
    };
    const auto expectEnds = [&](const std::vector<float>& v, std::vector<float> want, const char* what) {
        const std::vector<float> e = ends(v);
        if (std::hypot(e[0] - want[0], e[1] - want[1]) > 1e-3f) std::swap(want[0], want[2]), std::swap(want[1], want[3]);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(e[i], want[i], 1e-4) << what << " " << i;
    };
    struct Case {
        const char* what;
        float a[4];      // the element from (a0, a1) to (a2, a3)
        float joint[2];  // one of its ends
        float b[4];      // the other record from its start to its end
        std::int16_t endCode;
        float want[4], wantOther[4];
    } cases[] = {
        // y = x + 2 meets y = 5 at (3, 5).
        {"the element's end, the other's end", {0, 2, 2, 4}, {2, 4}, {10, 5, 6, 5}, 4, {0, 2, 3, 5}, {10, 5, 3, 5}},
        {"the element's start, the other's start", {2, 4, 0, 2}, {2, 4}, {6, 5, 10, 5}, 3, {0, 2, 3, 5}, {3, 5, 10, 5}},
        // y = 7 - x meets x = 6 at (6, 1), cut back from (1, 6) - (5, 2).
        {"cut back past the crossing", {1, 6, 5, 2}, {5, 2}, {6, -4, 6, 2}, 4, {1, 6, 6, 1}, {6, -4, 6, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle line = StoreCommitted(2, LineThrough(c.a[0], c.a[1], c.a[2], c.a[3]));
        const std::vector<float> o = LineThrough(c.b[0], c.b[1], c.b[2], c.b[3]);
        float other[5];
        std::copy(o.begin(), o.end(), other);
        const float start[2] = {c.endCode == 3 ? c.joint[0] : c.b[0], c.endCode == 3 ? c.joint[1] : c.b[1]};
        const float end[2] = {c.endCode == 4 ? c.joint[0] : c.b[2], c.endCode == 4 ? c.joint[1] : c.b[3]};
        ElementHandle made;
        ASSERT_EQ(CON_join_ToIntersection(line, made, c.joint, other, start, end, 2, c.endCode, 0), 0);
        expectEnds(pl::all(line), {c.want[0], c.want[1], c.want[2], c.want[3]}, "the element");
        ASSERT_NE(made.number, 0);
        expectEnds(pl::all(made), {c.wantOther[0], c.wantOther[1], c.wantOther[2], c.wantOther[3]}, "the other");
    }
    // An arc about (10, 3) of radius 5 from (10, 8) round to its end at 225
    // degrees, joined there to the line y = 0 that ends at it: both meet at
    // (6, 0), the crossing nearer the joint (the other is (14, 0)).
    const double a1 = 1.25 * std::numbers::pi;
    const ElementHandle arc = StoreCommitted(3, {10, 3, 5, static_cast<float>(std::numbers::pi / 2), static_cast<float>(a1)});
    const float joint[2] = {static_cast<float>(10 + 5 * std::cos(a1)), static_cast<float>(3 + 5 * std::sin(a1))};
    const std::vector<float> o = LineThrough(20, 0, 16, 0);
    float other[5];
    std::copy(o.begin(), o.end(), other);
    const float start[2] = {20, 0};
    ElementHandle made;
    ASSERT_EQ(CON_join_ToIntersection(arc, made, joint, other, start, joint, 2, 4, 0), 0);
    const std::vector<float> a = pl::all(arc);
    ExpectReals({a[0], a[1], a[2]}, {10, 3, 5}, "the arc's circle");
    ExpectReals({a[0] + a[2] * std::cos(a[3]), a[1] + a[2] * std::sin(a[3]), a[0] + a[2] * std::cos(a[4]),
                 a[1] + a[2] * std::sin(a[4])},
                {10, 8, 6, 0}, "the arc's ends", 1e-3f);
    ASSERT_NE(made.number, 0);
    expectEnds(pl::all(made), {6, 0, 20, 0}, "the line");
}

// The side decisions recorded (one negated, one kept, then a text) are
// taken on playback whatever the comparison says; past them, at the text,
// the comparison decides and the text is left for the waits.
TEST_F(Joins, RecordedSignDecisionsArePlayedBack) {
    TempDir tmp;
    const std::string file = (tmp.path() / "signs.rec").string();
    Status st = 9;
    SES_macro_CreateFile(file, st);
    ASSERT_EQ(st, 0);
    SES_macro_Control(1);
    ASSERT_EQ(InputMode, 1);
    float negated = 5, kept = 5;
    CON_input_JournalSign(1, 2, negated);
    CON_input_JournalSign(2, 1, kept);
    EXPECT_EQ(negated, -5);
    EXPECT_EQ(kept, 5);
    const std::uint8_t text[2] = {'o', 'k'};
    SES_macro_RecordEvent(2, 13, 2, 0, text, 2, st);
    SES_macro_Control(3);

    SES_macro_SetFile(file, st);
    ASSERT_EQ(st, 0);
    SES_macro_Control(-3);
    ASSERT_LT(InputMode, 0);
    float first = 5, second = 5, third = 5;
    CON_input_JournalSign(2, 1, first);
    CON_input_JournalSign(1, 2, second);
    EXPECT_EQ(first, -5) << "recorded negated";
    EXPECT_EQ(second, 5) << "recorded kept";
    CON_input_JournalSign(1, 2, third);
    EXPECT_EQ(third, -5) << "no recorded decision: the comparison";
    std::int16_t kind = 0, code = 0, v1 = 0;
    ASSERT_TRUE(MS_io_PeekRecordedEvent(kind, code, v1));
    EXPECT_EQ(kind, 2);
}

}  // namespace
