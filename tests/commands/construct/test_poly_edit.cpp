// Command 3's editing options on queued events: a moved segment between its
// neighbours and at an end, chains of lines made one polyline and polylines
// split into lines, polylines joined end to end; and the join at the
// nearest ends with its refusals.
#include "tests/commands/construct/cmd_fixture.h"

#include "commands/construct/poly.h"
#include "store/attr.h"
#include "store/elem.h"
#include "store/elem_sec.h"

using namespace contest;

namespace {

class PolylineEdit : public CommandTest {
protected:
    void SetUp() override {
        CommandTest::SetUp();
        CON_poly_Reset();
        std::int16_t st = 0;
        SES_msg_SelectSection(3, st);
        CONPOLY.mode = 2;  // free: no snapping
        CON_poly_Prepare();
    }
    static ElementHandle Poly(const std::vector<float>& pts) {
        std::vector<float> reals = {static_cast<float>(pts.size() / 2)};
        reals.insert(reals.end(), pts.begin(), pts.end());
        std::int16_t spec[8] = {21, 0, 1, 0, 0, 0, 0, 0};
        std::vector<std::uint32_t> data(reals.size());
        std::memcpy(data.data(), reals.data(), reals.size() * sizeof(float));
        std::uint16_t serial = 0;
        Status st = 0;
        ElementHandle h;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(data.size()), data.data(), serial, h, st);
        EXPECT_EQ(st, 0);
        MS_cont_CommitOrRollback(1);
        return h;
    }
    static std::vector<float> PointsOf(const ElementHandle& h) {
        for (const auto& s : Elements({21}))
            if (s.number == h.number) return {s.reals.begin() + 1, s.reals.end()};
        return {};
    }
    static std::int16_t Run(void (*worker)(std::int16_t&), const std::vector<std::string>& events) {
        Queue(events);
        std::int16_t status = 0;
        worker(status);
        return status;
    }
    static std::string Loc(const ElementHandle& h, float x, float y) {
        return "!loc " + Num(h) + " " + std::to_string(x) + " " + std::to_string(y);
    }
};

// A polyline made from an element takes its line style, width and colour
// (words 3, 4 and 5) and keeps its own words 6 and 7; an explicit value
// (a style word of 201 or more) and an explicit size (width code 100) come
// over as values of the target's own.
TEST_F(PolylineEdit, CopiedAttributesStylesValuesAndSizes) {
    struct Case {
        const char* what;
        std::int16_t style, width, colour;
        float value, size;  // 0: none
    } cases[] = {
        {"style, width and colour", 4, 2, 9, 0, 0},
        {"an explicit value", 205, 3, 6, 7.5f, 0},
        {"an explicit size", 2, 100, 11, 0, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle source = StoreCommitted(2, LineThrough(0, 0, 4, 0));
        std::int16_t a[kAttributeWords] = {}, len = 0;
        MS_attr_GetAttributes(source, a, len);
        a[3] = c.value != 0 ? 0 : c.style, a[4] = c.size != 0 ? 0 : c.width, a[5] = c.colour;
        MS_attr_PackDirectoryEntry(source, a);
        if (c.value != 0) {
            ASSERT_EQ(MS_elem_SetSecondaryValue(source, c.style, c.value), 0);
        }
        if (c.size != 0) {
            ASSERT_EQ(MS_elem_SetSizeValue(source, 100, c.size, 0), 0);
        }
        const ElementHandle target = Poly({0, 0, 4, 0});
        MS_attr_GetAttributes(target, a, len);
        a[6] = 12, a[7] = 13;
        MS_attr_PackDirectoryEntry(target, a);
        CON_poly_CopyAttributes(source, target);
        std::int16_t t[kAttributeWords] = {};
        MS_attr_GetAttributes(target, t, len);
        EXPECT_EQ(t[0], 21);
        EXPECT_EQ(t[3], c.style) << "style";
        EXPECT_EQ(t[4], c.width) << "width";
        EXPECT_EQ(t[5], c.colour) << "colour";
        EXPECT_EQ(t[6], 12) << "its own word 6";
        EXPECT_EQ(t[7], 13) << "its own word 7";
        std::int16_t code = 0, index = 0, entry = 0;
        float value = 0;
        EXPECT_EQ(MS_attr_GetExplicitValue(target, code, value), 0);
        EXPECT_EQ(code, c.style);
        EXPECT_EQ(value, c.value) << "the explicit value (0 for a plain style)";
        if (c.size != 0) {
            ASSERT_EQ(MS_elem_GetSizeValue(target, code, index, entry, value), 0);
            EXPECT_EQ(code, 100);
            EXPECT_EQ(value, c.size);
        }
    }
}

// The mode menu (menu 3) answers while a worker waits: row 1 snaps, row 2
// is free, the row lit; the worker waits on.
TEST_F(PolylineEdit, TheModeMenuWhileAWorkerWaits) {
    const struct {
        std::vector<std::string> keys;
        std::int16_t mode;
    } cases[] = {{{"!fk 3 1"}, 1}, {{"!fk 3 1", "!fk 3 2"}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        CONPOLY.mode = 0;
        std::vector<std::string> events = c.keys;
        events.push_back("!cmd");
        EXPECT_EQ(Run(CON_poly_MoveSegment, events), EV_COMMAND);
        EXPECT_EQ(CONPOLY.mode, c.mode);
        EXPECT_EQ(CONPOLY.menu3Row, c.mode);
    }
}

TEST_F(PolylineEdit, JoinAtTheNearestEnds) {
    struct Case {
        const char* what;
        std::vector<float> b;
        std::vector<float> joined;
    };
    const Case cases[] = {
        {"end to start keeps both directions", {2, 0, 3, 1}, {0, 0, 1, 0, 2, 0, 3, 1}},
        {"start to start reverses the first", {0, 0, -1, 1}, {2, 0, 1, 0, 0, 0, -1, 1}},
        {"end to end reverses the second", {3, 1, 2, 0}, {0, 0, 1, 0, 2, 0, 3, 1}},
        {"start to end reverses both", {-1, 1, 0, 0}, {2, 0, 1, 0, 0, 0, -1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle a = Poly({0, 0, 1, 0, 2, 0}), b = Poly(c.b);
        Status st = 9;
        CON_poly_JoinEnds(1, a, b, st);
        EXPECT_EQ(st, 0);
        ExpectReals(PointsOf(a), c.joined, "joined, the joint once");
        EXPECT_TRUE(PointsOf(b).empty()) << "the second is gone";
    }
    // Apart in mode 1, not a polyline, too many points: both stay as they were.
    const ElementHandle a = Poly({0, 0, 1, 0}), far = Poly({5, 5, 6, 6});
    Status st = 9;
    CON_poly_JoinEnds(1, a, far, st);
    EXPECT_EQ(st, 2);
    const ElementHandle line = StoreCommitted(2, LineThrough(1, 0, 3, 0));
    CON_poly_JoinEnds(1, a, line, st);
    EXPECT_EQ(st, 3);
    std::vector<float> many;
    for (int i = 0; i < kPolyMaxPoints; ++i) many.insert(many.end(), {static_cast<float>(i), 1});
    const ElementHandle big = Poly(many);
    CON_poly_JoinEnds(2, a, big, st);
    EXPECT_EQ(st, 1);
    ExpectReals(PointsOf(a), {0, 0, 1, 0}, "the first unchanged");
    EXPECT_EQ(PointsOf(big).size(), many.size()) << "the second kept";
    EXPECT_FLOAT_EQ(PointsOf(big)[0], 0) << "in its own direction";
    CON_poly_JoinEnds(2, a, far, st);
    EXPECT_EQ(st, 0) << "mode 2 has no distance limit";
    ExpectReals(PointsOf(a), {0, 0, 1, 0, 5, 5, 6, 6}, "joined across the gap");
}

TEST_F(PolylineEdit, ChainedLinesBecomeOnePolylineAndPolylinesLines) {
    // Four lines end to end, each in its own direction; the second is picked.
    const ElementHandle l1 = StoreCommitted(2, LineThrough(1, 0, 0, 0));
    const ElementHandle l2 = StoreCommitted(2, LineThrough(1, 0, 2, 1));
    const ElementHandle l3 = StoreCommitted(2, LineThrough(3, 1, 2, 1));
    const ElementHandle l4 = StoreCommitted(2, LineThrough(3, 1, 3, 3));
    const ElementHandle apart = StoreCommitted(2, LineThrough(10, 10, 12, 10));
    (void)l1, (void)l3, (void)l4;
    EXPECT_EQ(Run(CON_poly_LinesWorker, {Loc(l2, 1.5f, 0.5f), "!nd", "!cmd"}), EV_COMMAND);
    const auto polys = Elements({21});
    ASSERT_EQ(polys.size(), 1u);
    const std::vector<float> pts(polys[0].reals.begin() + 1, polys[0].reals.end());
    EXPECT_FLOAT_EQ(polys[0].reals[0], 5);
    // The picked line's own direction is kept, the others follow it.
    ExpectReals(pts, {0, 0, 1, 0, 2, 1, 3, 1, 3, 3}, "in chain order", 1e-5f);
    const auto lines = Elements({2});
    ASSERT_EQ(lines.size(), 1u) << "the chain's lines are gone";
    EXPECT_EQ(lines[0].number, apart.number);

    // A lone line is a polyline of two points.
    EXPECT_EQ(Run(CON_poly_LinesWorker, {Loc(apart, 11, 10), "!cmd"}), EV_COMMAND);
    EXPECT_EQ(Elements({2}).size(), 0u);
    ASSERT_EQ(Elements({21}).size(), 2u);

    // An inner segment picked: a line, and the pieces on either side; no
    // data makes the pieces lines too.
    const ElementHandle p = ElementHandle{g_row, polys[0].number};
    EXPECT_EQ(Run(CON_poly_LinesWorker, {Loc(p, 2.5f, 1), "!cmd"}), EV_COMMAND);
    const auto after = Elements({21});
    ASSERT_EQ(after.size(), 3u);
    auto starting = [&](float x, float y) {
        for (const auto& s : after)
            if (s.reals[1] == x && s.reals[2] == y) return s;
        return Stored{};
    };
    const Stored first = starting(0, 0), second = starting(3, 1);
    ASSERT_FALSE(first.reals.empty());
    ASSERT_FALSE(second.reals.empty());
    ExpectReals({first.reals.begin() + 1, first.reals.end()}, {0, 0, 1, 0, 2, 1}, "points 1 to i", 1e-5f);
    ExpectReals({second.reals.begin() + 1, second.reals.end()}, {3, 1, 3, 3}, "points i + 1 to n", 1e-5f);
    EXPECT_EQ(Elements({2}).size(), 1u) << "the picked segment";
    const ElementHandle head{g_row, first.number};
    EXPECT_EQ(Run(CON_poly_LinesWorker, {Loc(head, 0.5f, 0), "!nd", "!cmd"}), EV_COMMAND);
    // The end segment is a line; the rest (one segment) with no data too.
    EXPECT_EQ(Elements({2}).size(), 3u);
    EXPECT_EQ(Elements({21}).size(), 2u);
}

TEST_F(PolylineEdit, AMovedSegmentKeepsItsNeighboursLines) {
    // A square's three sides; the middle one moved up by a keyed point
    // meets its neighbours' lines where they go.
    const ElementHandle p = Poly({0, 0, 0, 2, 4, 2, 4, 0});
    EXPECT_EQ(Run(CON_poly_MoveSegment, {Loc(p, 2, 2), "!pick 1 5", "!cmd"}), EV_COMMAND);
    ExpectReals(PointsOf(p), {0, 0, 0, 5, 4, 5, 4, 0}, "inner segment moved", 1e-4f);
    // An end segment by a typed distance (0 asks again), to the side shown;
    // its outer point moves freely.
    EXPECT_EQ(Run(CON_poly_MoveSegment, {Loc(p, 0, 1), "0", "1", "!pick -3 1", "!cmd"}), EV_COMMAND);
    ExpectReals(PointsOf(p), {-1, 0, -1, 5, 4, 5, 4, 0}, "end segment moved", 1e-4f);
    // No data moves it again by the same.
    EXPECT_EQ(Run(CON_poly_MoveSegment, {Loc(p, 4, 1), "!pick 6 1", "!nd", "!cmd"}), EV_COMMAND);
    ExpectReals(PointsOf(p), {-1, 0, -1, 5, 8, 5, 8, 0}, "moved twice", 1e-4f);
}

TEST_F(PolylineEdit, JoiningPolylinesEndToEnd) {
    const ElementHandle a = Poly({0, 0, 1, 0});
    const ElementHandle b = Poly({1, 0, 2, 1});
    const ElementHandle c = Poly({3, 3, 2, 1});
    const ElementHandle d = Poly({10, 0, 11, 0});
    // The chain at a's ends: b, then c; no data joins them all.
    EXPECT_EQ(Run(CON_poly_JoinWorker, {Loc(a, 0.5f, 0), "!nd", "!cmd"}), EV_COMMAND);
    ExpectReals(PointsOf(a), {0, 0, 1, 0, 2, 1, 3, 3}, "one polyline", 1e-5f);
    EXPECT_TRUE(PointsOf(b).empty());
    EXPECT_TRUE(PointsOf(c).empty());
    // Apart: a keyed point near a's start and d's end joins them there.
    EXPECT_EQ(Run(CON_poly_JoinWorker, {Loc(a, 0.5f, 0), Loc(d, 10.5f, 0), "!pick 1 -1", "!cmd"}), EV_COMMAND);
    // a's start is nearer the point (a reversed), d's start too (kept).
    ExpectReals(PointsOf(a), {3, 3, 2, 1, 1, 0, 0, 0, 10, 0, 11, 0}, "joined across", 1e-5f);
    EXPECT_TRUE(PointsOf(d).empty());
}

TEST_F(PolylineEdit, AStoreOfManyRealsKeepsThemAll) {
    // 21 reals: a polyline of ten points stored through the commands' store.
    std::vector<float> reals = {10};
    for (int i = 0; i < 10; ++i) reals.insert(reals.end(), {static_cast<float>(i), static_cast<float>(i * i)});
    const ElementHandle h = StoreCommitted(21, reals);
    const auto all = Elements({21});
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].number, h.number);
    EXPECT_EQ(all[0].reals, reals);
}

}  // namespace
