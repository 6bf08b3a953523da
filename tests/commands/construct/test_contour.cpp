// Command 9: chains offset with their corners closed, the worker's copies on
// queued events (distance and count, both sides, the placement scale, refused
// values), and the chain built by picks and by following free ends.
#include "tests/commands/construct/cmd_fixture.h"

#include <cmath>
#include <numbers>

#include "commands/construct/chain.h"
#include "commands/construct/contour.h"
#include "commands/construct/geom.h"
#include "session/macro.h"
#include "store/attr.h"
#include "store/model.h"
#include "store/elem_sec.h"
#include "store/payload.h"
#include "store/scan.h"
#include "store/tol.h"
#include "tests/support/temp_dir.h"

using namespace contest;
namespace pl = ms::payload;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

class Contours : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_contour_Reset();
        CON_chain_ResetOffset();
    }
    void TearDown() override {
        SES_macro_Reset();
        MS_tol_Reset();
        CommandTest::TearDown();
    }
    static std::int16_t Run(const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F9OffsetContours(status);
        return status;
    }
    static void SetPlacement(std::vector<float> p) { MS_elem_WriteData({g_row, CURMODEL.header.view}, 5, 0, p.data()); }
    static std::vector<float> Reals(std::uint16_t n) { return pl::all({g_row, n}); }
    // The two end points of a line or arc.
    static std::vector<float> Ends(std::uint16_t n) {
        const std::vector<float> v = Reals(n);
        std::int16_t type = 0, sub = 0, flag = 0, len = 0;
        MS_elem_GetType({g_row, n}, type, sub, flag, len);
        if (type == 2)
            return {v[2] * v[0] + v[3] * v[1], v[2] * v[1] - v[3] * v[0], v[2] * v[0] + v[4] * v[1],
                    v[2] * v[1] - v[4] * v[0]};
        return {v[0] + v[2] * std::cos(v[3]), v[1] + v[2] * std::sin(v[3]), v[0] + v[2] * std::cos(v[4]),
                v[1] + v[2] * std::sin(v[4])};
    }
    static Status Offset(const std::vector<ElementHandle>& chain, std::int16_t mode, float& d,
                         std::vector<std::uint16_t>& copies, std::vector<float> p = {0, 0}) {
        std::vector<std::uint16_t> numbers;
        for (const ElementHandle& h : chain) numbers.push_back(h.number);
        copies.assign(chain.size(), 0);
        const float pts[4] = {p[0], p[1], p[0], p[1]};
        Status st = 9;
        CON_contour_OffsetChain(0, mode, numbers.data(), static_cast<int>(numbers.size()), ElementHandle{}, pts, d,
                                copies.data(), st);
        return st;
    }
    // Whether each corner point is an end of the copies on both sides of it.
    static void ExpectCorners(const std::vector<std::uint16_t>& copies, const std::vector<std::vector<float>>& corners) {
        ASSERT_EQ(copies.size(), corners.size());
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const std::vector<float>& c = corners[i];
            for (std::size_t k : {i, (i + copies.size() - 1) % copies.size()}) {
                const std::vector<float> e = Ends(copies[k]);
                const bool atStart = std::hypot(e[0] - c[0], e[1] - c[1]) < 1e-3f;
                const bool atEnd = std::hypot(e[2] - c[0], e[3] - c[1]) < 1e-3f;
                EXPECT_TRUE(atStart || atEnd) << "copy " << k << " at corner " << i << " (" << c[0] << ", " << c[1]
                                              << ")";
            }
        }
    }
};

TEST_F(Contours, AClosedContourOfFourLinesMeetsAtFourCorners) {
    struct Case {
        const char* what;
        bool reversed;  // the right and top edges drawn the other way round
        float d;
        std::vector<std::vector<float>> corners;
    };
    const Case cases[] = {
        {"inwards, all drawn round", false, 2, {{2, 2}, {18, 2}, {18, 8}, {2, 8}}},
        {"outwards by 5", false, -5, {{-5, -5}, {25, -5}, {25, 15}, {-5, 15}}},
        {"edges drawn either way", true, 2, {{2, 2}, {18, 2}, {18, 8}, {2, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle bottom = StoreCommitted(2, LineThrough(0, 0, 20, 0));
        const ElementHandle right = StoreCommitted(2, c.reversed ? LineThrough(20, 10, 20, 0) : LineThrough(20, 0, 20, 10));
        const ElementHandle top = StoreCommitted(2, c.reversed ? LineThrough(0, 10, 20, 10) : LineThrough(20, 10, 0, 10));
        const ElementHandle left = StoreCommitted(2, LineThrough(0, 10, 0, 0));
        float d = c.d;
        std::vector<std::uint16_t> copies;
        ASSERT_EQ(Offset({bottom, right, top, left}, kOffsetGiven, d, copies), 0);
        // Corner i is where copy i - 1 ends and copy i starts.
        ExpectCorners(copies, {c.corners[0], c.corners[1], c.corners[2], c.corners[3]});
        for (std::uint16_t n : copies) {
            const std::vector<float> v = Reals(n);
            EXPECT_LT(v[3], v[4]) << "ranges ascend";
        }
        MS_cont_CommitOrRollback(0);
        for (const ElementHandle& h : {bottom, right, top, left}) {
            Status st = 0;
            MS_elem_DeleteElement(h, st);
        }
    }
}

TEST_F(Contours, ALineAndATangentArc) {
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle arc = StoreCommitted(3, {10, 5, 5, -kPi / 2, 0});
    float d = 1;
    std::vector<std::uint16_t> copies;
    ASSERT_EQ(Offset({line, arc}, kOffsetGiven, d, copies), 0);
    ExpectReals(Reals(copies[0]), {0, 1, 1, 0, 10}, "the line moved up");
    const std::vector<float> a = Reals(copies[1]);
    ExpectReals({a[0], a[1], a[2]}, {10, 5, 4}, "the arc on the same side: inwards");
    ExpectReals(Ends(copies[1]), {10, 1, 14, 5}, "from where the line's copy ends");
    // Through a point: the distance is given back.
    float through = 0;
    ASSERT_EQ(Offset({line, arc}, kOffsetThrough, through, copies, {5, -2}), 0);
    EXPECT_NEAR(through, -2, 1e-5);
    ExpectReals(Reals(copies[1]), {10, 5, 7, 1.5f * kPi, 2 * kPi}, "the arc outwards, its angles normalised");
    // An arc whose copy would have no radius is refused with nothing stored.
    float far = 6;
    const auto before = Elements({2, 3}).size();
    EXPECT_EQ(Offset({line, arc}, kOffsetGiven, far, copies), 2);
    EXPECT_EQ(Elements({2, 3}).size(), before);
}

TEST_F(Contours, BrokenChainsAndParallelLines) {
    // Two lines going straight on: the copies take the joint's parameter.
    const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 5, 0));
    const ElementHandle b = StoreCommitted(2, LineThrough(5, 0, 12, 0));
    float d = 3;
    std::vector<std::uint16_t> copies;
    ASSERT_EQ(Offset({a, b}, kOffsetGiven, d, copies), 0);
    ExpectReals(Reals(copies[0]), {0, 1, 3, 0, 5}, "first");
    ExpectReals(Reals(copies[1]), {0, 1, 3, 5, 12}, "second");
    // A gap: each piece takes its side from P.
    const ElementHandle c = StoreCommitted(2, LineThrough(20, 0, 30, 0));
    float side = 3;
    ASSERT_EQ(Offset({a, c}, kOffsetSide, side, copies, {25, -1}), 0);
    ExpectReals(Reals(copies[0]), {0, 1, -3, 0, 5}, "below, as P");
    ExpectReals(Reals(copies[1]), {0, 1, -3, 20, 30}, "and the next piece too");
    // Two arcs on one circle: their copies keep the joint's angle (a
    // positive distance grows the first arc, as an arc's own offset does).
    const ElementHandle q1 = StoreCommitted(3, {0, 0, 10, 0, kPi / 2});
    const ElementHandle q2 = StoreCommitted(3, {0, 0, 10, kPi / 2, kPi});
    float in = 2;
    ASSERT_EQ(Offset({q1, q2}, kOffsetGiven, in, copies), 0);
    ExpectReals(Reals(copies[0]), {0, 0, 12, 0, kPi / 2}, "first quarter");
    ExpectReals(Reals(copies[1]), {0, 0, 12, kPi / 2, kPi}, "second quarter");
}

TEST_F(Contours, EndsWithinTheToleranceJoinAtEveryDrawingUnit) {
    for (const float unit : {1.0f, 25.4f, 1000.0f}) {
        SCOPED_TRACE(unit);
        MS_tol_SetScale(unit);
        const float tol = DistanceTolerance;
        struct Case {
            const char* what;
            float gap;
            bool joined;
        };
        const Case cases[] = {
            {"half the tolerance apart: one joint", tol / 2, true},
            // Apart, but their carriers cross: the join closes the corner there.
            {"twice the tolerance apart: joined where the carriers cross", 2 * tol, true},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Along x, then up from just past its end.
            const float x = 10 * unit + c.gap;
            const ElementHandle a = StoreCommitted(2, LineThrough(0, 0, 10 * unit, 0));
            const ElementHandle b = StoreCommitted(2, LineThrough(x, 0, x, 10 * unit));
            float d = unit;
            std::vector<std::uint16_t> copies;
            ASSERT_EQ(Offset({a, b}, kOffsetGiven, d, copies, {5 * unit, 5 * unit}), 0);
            const std::vector<float> first = Reals(copies[0]);
            EXPECT_NEAR(first[2], unit, 1e-4 * unit) << "the first copy above the line";
            // Joined, the copy ends at the inner corner; apart, where its line ends.
            EXPECT_NEAR(first[4], c.joined ? x - unit : 10 * unit, 1e-4 * unit);
            MS_cont_CommitOrRollback(0);
            for (const ElementHandle& h : {a, b}) {
                Status st = 0;
                MS_elem_DeleteElement(h, st);
            }
            MS_cont_CommitOrRollback(1);
        }
    }
}

TEST_F(Contours, CopiesAtMultiplesOfTheDistanceOnOneOrBothSides) {
    SetPlacement({0, 0, 1, 0, 2});
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    struct Case {
        const char* what;
        std::vector<std::string> events;
        std::vector<float> cs;
    };
    const Case cases[] = {
        {"one side, N = 3, D = 2 at scale 2", {"!loc " + Num(line) + " 5 0", "!pick 5 3", "2,3", "!cmd"}, {4, 8, 12}},
        {"the side below", {"!loc " + Num(line) + " 5 0", "!pick 5 -3", "2,3", "!cmd"}, {-4, -8, -12}},
        {"both sides", {"!fk 3 2", "!loc " + Num(line) + " 5 0", "2,3", "!cmd"}, {4, -4, 8, -8, 12, -12}},
        {"no data repeats the last values", {"!loc " + Num(line) + " 5 0", "!pick 5 3", "!nd", "!cmd"}, {4, 8, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(c.events);
        const auto lines = Elements({2});
        ASSERT_EQ(lines.size(), c.cs.size() + 1);
        // Freed numbers are taken again: the copies are compared as a set.
        std::vector<float> got, want = c.cs;
        for (const auto& l : lines)
            if (l.number != line.number) got.push_back(l.reals[2]);
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        ExpectReals(got, want, "the copies' offsets");
        for (const auto& l : lines) {
            if (l.number == line.number) continue;
            Status st = 0;
            MS_elem_DeleteElement({g_row, l.number}, st);
        }
    }
    EXPECT_FLOAT_EQ(CONCONTOUR.distance, 2);
    EXPECT_EQ(CONCONTOUR.count, 3);
}

// A copy keeps its source's subtype, style, attribute word 4, colour, end
// words and explicit value.
TEST_F(Contours, CopiesTakeTheSourcesAttributesAndValue) {
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle up = StoreCommitted(2, LineThrough(10, 0, 10, 10));
    std::int16_t a[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(line, a, len);
    a[1] = 3;
    a[3] = 4;
    a[4] = 2;
    a[5] = 9;
    a[6] = 1;
    a[7] = 2;
    MS_attr_PackDirectoryEntry(line, a);
    ASSERT_EQ(MS_elem_SetSecondaryValue(line, 205, 7.5f), 0);
    float d = 2;
    std::vector<std::uint16_t> copies;
    // The chain's corner at (10, 0): the copies two inside it meet at (8, 2).
    ASSERT_EQ(Offset({line, up}, kOffsetSide, d, copies, {5, 3}), 0);
    ASSERT_NE(copies[0], 0);
    const ElementHandle copy{g_row, copies[0]};
    ExpectReals(Reals(copies[0]), {0, 1, 2, 0, 8}, "two above, up to the corner");
    std::int16_t got[kAttributeWords] = {};
    MS_attr_GetAttributes(copy, got, len);
    EXPECT_EQ(got[0], 2);
    EXPECT_EQ(got[1], 3) << "subtype";
    EXPECT_EQ(got[3], 205) << "the code of the explicit value";
    EXPECT_EQ(got[4], 2);
    EXPECT_EQ(got[5], 9) << "colour";
    EXPECT_EQ(got[6], 1);
    EXPECT_EQ(got[7], 2);
    std::int16_t code = 0;
    float value = 0;
    EXPECT_EQ(MS_attr_GetExplicitValue(copy, code, value), 0);
    EXPECT_EQ(code, 205);
    EXPECT_EQ(value, 7.5f);
}

// A chain with an element that is no line or arc, or one whose reals are
// damaged, is refused with status 1 and nothing stored.
TEST_F(Contours, AChainWithAnElementOfAnotherKindIsRefused) {
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    const ElementHandle point = StoreCommitted(1, {10, 0});
    const ElementHandle damaged = StoreCommitted(2, LineThrough(10, 0, 10, 10));
    const float nan = std::nanf("");
    MS_elem_WriteData(damaged, 1, 2, &nan);
    for (const ElementHandle& other : {point, damaged}) {
        SCOPED_TRACE(other.number);
        const auto before = Elements({1, 2, 3}).size();
        float d = 1;
        std::vector<std::uint16_t> copies;
        EXPECT_EQ(Offset({line, other}, kOffsetGiven, d, copies), 1);
        EXPECT_EQ(Elements({1, 2, 3}).size(), before);
        EXPECT_EQ(copies, (std::vector<std::uint16_t>{0, 0}));
    }
}

TEST_F(Contours, RefusedCountsAndTheAcceptStep) {
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    Run({"!loc " + Num(line) + " 5 0", "!pick 5 3", "2,0", "2,100", "-1", "!cmd"});
    EXPECT_TRUE(Shown("a count below 1"));
    EXPECT_TRUE(Shown("at most 99"));
    EXPECT_EQ(Elements({2}).size(), 1u) << "no copy";
    // No data in the accept step hides the copies, a second shows them; a
    // command then keeps what is shown; hidden copies are rolled back.
    Run({"!loc " + Num(line) + " 5 0", "!pick 5 3", "1,1", "!nd", "!nd", "!cmd"});
    EXPECT_EQ(Elements({2}).size(), 2u);
    Run({"!loc " + Num(line) + " 5 0", "!pick 5 3", "1,1", "!nd", "!cmd"});
    EXPECT_EQ(Elements({2}).size(), 2u) << "the hidden copy went";
}

TEST_F(Contours, ATypedDistanceThatIsNotFiniteIsRefusedAndAskedAgain) {
    const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
    for (const char* bad : {"1/0", "1e19,2", "2,1/0"}) {
        SCOPED_TRACE(bad);
        CON_contour_Reset();
        Run({"!loc " + Num(line) + " 5 0", "!pick 5 3", bad, "2,1", "!cmd"});
        const auto lines = Elements({2});
        ASSERT_EQ(lines.size(), 2u) << "one copy, at the distance typed next";
        ExpectReals(lines[1].reals, {0, 1, 2, 0, 10}, "2 above");
        Status st = 0;
        MS_elem_DeleteElement({g_row, lines[1].number}, st);
        MS_cont_CommitOrRollback(1);
    }
}

TEST_F(Contours, ACopyPastTheCentreRollsBackTheRun) {
    const ElementHandle circle = StoreCommitted(3, {0, 0, 10, 0, 2 * kPi});
    // Inwards at 6 twice: the second copy would need radius -2.
    Run({"!loc " + Num(circle) + " 10 0", "!pick 1 0", "6,2", "!cmd"});
    EXPECT_TRUE(Shown("no copy there"));
    EXPECT_EQ(Elements({3}).size(), 1u) << "the first copy rolled back too";
    Run({"!loc " + Num(circle) + " 10 0", "!pick 1 0", "4,2", "!cmd"});
    const auto circles = Elements({3});
    ASSERT_EQ(circles.size(), 3u);
    EXPECT_FLOAT_EQ(circles[1].reals[2], 6);
    EXPECT_FLOAT_EQ(circles[2].reals[2], 2);
}

TEST_F(Contours, FollowingTheChainFromItsFreeEnd) {
    // A staircase of 120 joined lines, then one beyond a gap.
    std::vector<ElementHandle> steps;
    float x = 0, y = 0;
    for (int i = 0; i < 120; ++i) {
        const float nx = i % 2 == 0 ? x + 1 : x, ny = i % 2 == 0 ? y : y + 1;
        steps.push_back(StoreCommitted(2, LineThrough(x, y, nx, ny)));
        x = nx;
        y = ny;
    }
    MS_scan_SetClasses(2, 3, 5, 7, 0, 0, 0, 0, 0);
    OffsetChain& c = CONOFFSETCHAIN;
    c.count = 0;
    c.firstFlag = 1;
    c.numbers[c.count++] = steps[0].number;
    MS_elem_SetMarkFlag(2, steps[0]);
    const float freeEnd[2] = {1, 0};
    EXPECT_EQ(CON_chain_FollowFrom(freeEnd), 99);
    EXPECT_EQ(c.count, kOffsetChainLimit) << "following stops at 100";
    for (int i = 0; i < 100; ++i) EXPECT_EQ(c.numbers[i], steps[static_cast<std::size_t>(i)].number);
    CON_chain_MarkAll(1, c.numbers, c.count);
    // The chain dialogue: the first line picked, a position near its start
    // follows from its end, up to the gap.
    for (int i = 10; i < 120; ++i) {
        Status st = 0;
        MS_elem_DeleteElement(steps[static_cast<std::size_t>(i)], st);
    }
    const ElementHandle beyond = StoreCommitted(2, LineThrough(5.5f, 5, 9, 5));
    (void)beyond;
    Run({"!fk 2 2", "!loc " + Num(steps[0]) + " 0.5 0", "!pick 0 0", "!cmd"});
    EXPECT_EQ(c.count, 10) << "up to the gap";
    EXPECT_TRUE(Shown("No further element"));
    // An element of another drawing is not taken into the chain.
    ElementHandle other;
    const int row = addModel(7, [&] { other = storeReals(2, 0, LineThrough(1, 0, 1, 1)); });
    MS_model_Select(mainRow);
    Run({"!fk 2 2", "!loc " + Num(steps[0]) + " 0.5 0",
         "!locm " + std::to_string(row) + " " + Num(other) + " 1 0.5", "!cmd"});
    EXPECT_EQ(c.count, 1) << "only the first line";
}

// A press released in the drawing area as the layer sends it, and as a
// playback sends a recorded pick: taken as a pick of that position.
std::int32_t Released(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_DEVICE || raw->subKind != SUB_SELECT_RELEASE) return -1;
    const float p[3] = {raw->x, raw->y, 0}, none[3] = {};
    UIT_loc_SetEvent(0, ElementHandle{}, p, none);
    *eventWord = EV_PICK;
    return 0;
}

GwEvent Release(float x, float y) {
    GwEvent e;
    e.eventClass = GW_CLASS_SELECT;
    e.button = 'v';
    e.value = 2;
    e.x = x;
    e.y = y;
    e.data = {0, 0, 0, 1};
    return e;
}

TEST_F(Contours, ARecordedRunWithASideChoicePlaysBackTheSame) {
    SES_input_AddListener(Released);
    TempDir dir;
    const std::string file = (dir.path() / "kvrec.rec").string();
    // One run: the line is made after the first event, so that the recorded
    // pick of it names it again on playback; the events are queued only
    // while recording (a playback gives them back).
    const auto run = [](bool record) {
        if (record) Queue({"go"});
        std::int16_t word = 0;
        SES_input_Wait(0x1000, word);
        const ElementHandle line = StoreCommitted(2, LineThrough(0, 0, 10, 0));
        if (record) {
            Queue({"!loc " + Num(line) + " 5 0"});
            Headless().QueueEvent(Release(5, -3));
            Queue({"3", "!cmd"});
        }
        std::int16_t status = 0;
        CON_cmd_F9OffsetContours(status);
        std::vector<float> copy;
        for (const auto& s : Elements({2})) {
            Status st = 0;
            if (s.number != line.number) copy = s.reals;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        MS_cont_CommitOrRollback(1);
        return copy;
    };
    Status st = 9;
    SES_macro_CreateFile(file, st);
    ASSERT_EQ(st, 0);
    SES_macro_Control(1);
    ASSERT_EQ(InputMode, 1);
    const std::vector<float> recorded = run(true);
    SES_macro_Control(3);
    ExpectReals(recorded, {0, 1, -3, 0, 10}, "the copy below the line, on the side picked");
    CON_contour_Reset();
    SES_macro_SetFile(file, st);
    ASSERT_EQ(st, 0);
    SES_macro_Control(-3);
    ASSERT_LT(InputMode, 0);
    EXPECT_EQ(run(false), recorded) << "the same copy from the recording";
}

}  // namespace
