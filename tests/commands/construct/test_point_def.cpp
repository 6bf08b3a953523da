// Command 1's points at the defining points of picked and selected
// elements, on queued events: the stored points by element type, the
// selection handled in one step, instances copying their detail's points,
// and the accept step.
#include "commands/construct/point_def.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "store/attr.h"
#include "store/cgeom.h"
#include "store/memb.h"
#include "store/sel.h"
#include "tests/commands/construct/cmd_fixture.h"
#include "tests/store/geom_elements.h"

using namespace contest;

namespace {


using Points = std::vector<std::vector<float>>;

// In order of the coordinates rounded to a thousandth, so that values a
// rounding apart sort alike.
Points Sorted(Points p) {
    const auto key = [](const std::vector<float>& v) {
        std::vector<long> k;
        for (float f : v) k.push_back(std::lround(f * 1000));
        return k;
    };
    // Keys compare element by element, so points go by x first and then by y: (0, 5) comes before
    // (10, 0), and 1.99999 and 2 both count as 2000.
    std::sort(p.begin(), p.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
    return p;
}

// Compares regardless of order but counts duplicates, so a point stored twice must be listed twice
// in want. The ASSERT lines leave this helper and not the calling test, so a loop over cases
// carries on after a mismatch.
void ExpectPoints(const std::vector<Stored>& got, const Points& want, const std::string& what) {
    Points g;
    for (const auto& s : got) g.push_back(s.reals);
    g = Sorted(g);
    const Points w = Sorted(want);
    std::string all;
    // The points found are written into the failure message, since a wrong count alone would not
    // show which one is extra. The size test keeps a payload of a single real from being read past
    // its end.
    for (const auto& p : g) all += " (" + std::to_string(p[0]) + "," + std::to_string(p.size() > 1 ? p[1] : 0) + ")";
    ASSERT_EQ(g.size(), w.size()) << what << all;
    for (std::size_t i = 0; i < w.size(); ++i) {
        ASSERT_EQ(g[i].size(), 2u) << what;
        EXPECT_NEAR(g[i][0], w[i][0], 1e-4) << what << " point " << i;
        EXPECT_NEAR(g[i][1], w[i][1], 1e-4) << what << " point " << i << all;
    }
}

class DefiningPoints : public CommandTest {
protected:
    // Runs command 1 with option 3 chosen by its key, then the events.
    Points Run(std::vector<std::string> events) {
        // The list is taken by value, so the caller's events stay as they were. The option key has
        // to come before them and the closing !cmd after them.
        events.insert(events.begin(), "!fk 7 3");
        events.push_back("!cmd");
        Queue(events);
        std::int16_t status = 0;
        CON_cmd_F1PointLine(status);
        // An EXPECT because this function returns a value; the ASSERT macros of GoogleTest compile
        // only in functions returning void.
        EXPECT_EQ(status, 1);
        Points out;
        // Collects the type 1 elements of the model and deletes them, so the next case starts
        // without points. Point elements a test stored itself would be returned and deleted too,
        // so tests that need such elements queue their events directly.
        for (const auto& s : Elements({1})) {
            out.push_back(s.reals);
            Status st = 0;
            MS_elem_DeleteElement({g_row, s.number}, st);
        }
        return out;
    }
};

TEST_F(DefiningPoints, EachTypeGivesItsPoints) {
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 10});
    // With 0, 1 in front, the third real is the line's y and the last two are the x of its ends:
    // (1, 3) to (1.00001, 3), a length of 0.00001, for which one point is expected and not two.
    const ElementHandle shortLine = storeReals(2, 0, {0, 1, 3, 1, 1.00001f});
    const ElementHandle circle = storeReals(3, 0, {5, 5, 2, 0, kFullCircle});
    // Centre, radius, start and end angle: radius 1 from angle 0 to a quarter turn puts the ends
    // at (1, 0) and (0, 1).
    const ElementHandle arc = storeReals(3, 0, {0, 0, 1, 0, kFullCircle / 4});
    const ElementHandle poly = storeReals(21, 0, polylinePayload({0, 0, 4, 0, 4, 3}));
    // Two joined straight spans (0,0)-(2,0)-(2,2).
    const ElementHandle curve =
        storeReals(15, 0, curvePayload({{0, 0, 2, 0, 2, 0, 2, 0}, {2, 0, 0, 2, 0, 2, 2, 2}}));
    // The corners follow the leading 0: (0, 0), (4, 0), (4, 2), (0, 2), whose centre is (2, 1).
    const ElementHandle corners = storeReals(2002, 6, {0, 0, 0, 4, 0, 4, 2, 0, 2});
    const ElementHandle view = storeReals(2000, 0, {7, 8, 1, 0, 1});
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        ElementHandle h;
        Points points;
    };
    const Case cases[] = {
        {"a line: its ends", line, {{0, 0}, {10, 0}}},
        {"a line shorter than the tolerance: one point", shortLine, {{1, 3}}},
        {"a full circle: its centre and one point", circle, {{5, 5}, {7, 5}}},
        {"an arc: centre, start and end", arc, {{0, 0}, {1, 0}, {0, 1}}},
        {"a polyline: every vertex", poly, {{0, 0}, {4, 0}, {4, 3}}},
        {"a curve: every span start and the end", curve, {{0, 0}, {2, 0}, {2, 2}}},
        {"a composite by corners: their centre", corners, {{2, 1}}},
        {"a view: its origin", view, {{7, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pick position is 0 0 for the whole table, also for elements that lie elsewhere, so
        // the expected points come from the element's geometry and not from where it was picked.
        const Points got = Run({"!loc " + std::to_string(c.h.number) + " 0 0"});
        // Wrapped as Stored so that ExpectPoints can be reused; it reads nothing but the reals, so
        // the other values do not matter.
        std::vector<Stored> asStored;
        for (const auto& p : got) asStored.push_back(Stored{0, 1, 1, p});
        ExpectPoints(asStored, c.points, c.what);
    }
}

// A member of an annotation: a line or an arc of the subtype, with the
// terminator words 6 and 7.
ElementHandle Member(int type, int subtype, const std::vector<float>& reals, int w6 = 0, int w7 = 0) {
    const ElementHandle h = storeReals(type, subtype, reals);
    std::int16_t a[kAttributeWords] = {};
    std::int16_t len = 0;
    // The words are read first and written back with just 6 and 7 changed, so the other attributes
    // of the stored element are kept.
    MS_attr_GetAttributes(h, a, len);
    a[6] = static_cast<std::int16_t>(w6);
    a[7] = static_cast<std::int16_t>(w7);
    MS_attr_PackDirectoryEntry(h, a);
    return h;
}

ElementHandle Owner(int type, int subtype, const std::vector<ElementHandle>& members) {
    std::uint16_t serial = 0;
    ElementHandle h;
    // Starts at a non-zero value, so the check for 0 passes only if the call has really set it.
    Status err = 9;
    MS_elem_StoreEmptyElement(static_cast<std::int16_t>(type), static_cast<std::int16_t>(subtype),
                              static_cast<std::int16_t>(2 * members.size()), serial, h, err);
    EXPECT_EQ(err, 0);
    MS_memb_SetMembers(h, static_cast<int>(members.size()), 0, members.data(), err);
    EXPECT_EQ(err, 0);
    return h;
}

// The annotations give the points of their members by kind; fills every
// outline point; an elliptic curve its ends and centre; the placed kinds
// their origin.
TEST_F(DefiningPoints, AnnotationsFillsAndPlacedElements) {
    const float pi = std::numbers::pi_v<float>;
    // A dimension: its line (first end marked), a leader piece (second end
    // marked), both extension lines (their starts), the note and an arc
    // member marked at its start; a line member of another subtype gives
    // nothing.
    const ElementHandle dim = Owner(
        3015, 1,
        {Member(2, 1, LineThrough(0, 5, 10, 5), 1, 0), Member(2, 4, LineThrough(10, 5, 12, 8), 0, 1),
         Member(2, 2, LineThrough(0, 0, 0, 6)), Member(2, 3, LineThrough(10, 0, 10, 6)),
         storeReals(1000, 3, {1, 0, 5, 6, 1, 0, 0, 0, 0, 0}), Member(3, 6, {5, 5, 2, 0, pi / 2}, 1, 0),
         Member(2, 12, LineThrough(30, 30, 40, 30), 1, 1)});
    // A dimension of style 5 takes its line's start without the terminator.
    const ElementHandle radius = Owner(3015, 5, {Member(2, 1, LineThrough(0, 0, 3, 4), 0, 0)});
    // Labels: a leader's note and its marked lines (both ends), an unmarked
    // line left out; a label of subtype 2 with a composite member's origin.
    const ElementHandle leader = Owner(3018, 1,
                                       {storeReals(1000, 0, {1, 0, 3, 4, 1, 0, 0, 0, 0, 0}),
                                        Member(2, 0, LineThrough(20, 0, 20, 5), 0, 1),
                                        Member(2, 0, LineThrough(25, 0, 25, 5), 0, 0)});
    const ElementHandle tagged = Owner(3018, 2, {storeReals(2002, 3, {8, 9, 0, 0, 0})});
    std::vector<float> fill = {wordBits(7, 2), 1, 2, 0.5f, 0, 0, 0, 0.25f, 0.75f};
    // The first word of an outline starts with its length in reals and the second with its number
    // of points: here 8 = 2 + 3 * 2, in the next outline 6 = 2 + 2 * 2. Adding a point means
    // changing both.
    for (float v : {wordBits(8, 1), wordBits(3, 1), 1.f, 5.f, 2.f, 6.f, 3.f, 8.f}) fill.push_back(v);
    for (float v : {wordBits(6, 1), wordBits(2, 1), -1.f, 4.f, 7.f, -2.f}) fill.push_back(v);
    const ElementHandle area = storeReals(2110, 0, fill);
    // Centre (1, 2), axes (10, 0) and (0, 10), angles 0 to 2 pi. Both ends fall on (1 + 10, 2) =
    // (11, 2), which is expected once, together with the centre.
    const float ellipse[8] = {1, 2, 10, 0, 0, 10, 0, 2 * pi};
    ElementHandle conic;
    Status st = 9;
    CON_geom_StoreCurve(ellipse, conic, st);
    ASSERT_EQ(st, 0);
    const ElementHandle note = storeReals(1000, 0, {1, 0, -3, 7, 1, 0, 0, 0, 0, 0});
    const ElementHandle image = storeReals(2005, 0, {6, -6, 1, 0, 1});
    const ElementHandle box = storeReals(2002, 4, {-7, 3, 0, 0, 0});
    const ElementHandle joined = storeReals(2002, 7, LineThrough(2, 9, 6, 9));
    MS_cont_CommitOrRollback(1);
    struct Case {
        const char* what;
        ElementHandle h;
        Points points;
    };
    // For the dimension, (0, 5) is the marked end of its line and (12, 8) that of the leader
    // piece, (0, 0) and (10, 0) start the extension lines, (5, 6) is the note and (7, 5) the arc's
    // start, 5 + 2 along x. The unmarked ends such as (10, 5) must not appear.
    const Case cases[] = {
        {"a dimension's members", dim, {{0, 5}, {12, 8}, {0, 0}, {10, 0}, {5, 6}, {7, 5}}},
        {"a radius dimension's line", radius, {{0, 0}}},
        {"a leader label", leader, {{3, 4}, {20, 0}, {20, 5}}},
        {"a label of a composite", tagged, {{8, 9}}},
        {"an area fill: every outline point", area, {{1, 5}, {2, 6}, {3, 8}, {-1, 4}, {7, -2}}},
        {"an elliptic curve: its closed end and its centre", conic, {{11, 2}, {1, 2}}},
        {"a note: its position", note, {{-3, 7}}},
        {"a raster image: its corner", image, {{6, -6}}},
        {"a composite of subtype 4: its first point", box, {{-7, 3}}},
        {"a composite line: its ends", joined, {{2, 9}, {6, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Points got = Run({"!loc " + std::to_string(c.h.number) + " 0 0"});
        std::vector<Stored> asStored;
        for (const auto& p : got) asStored.push_back(Stored{0, 1, 1, p});
        ExpectPoints(asStored, c.points, c.what);
    }
}

TEST_F(DefiningPoints, SelectionIsHandledInOneStepAndCleared) {
    const ElementHandle a = storeReals(2, 0, {0, 1, 0, 0, 10});
    const ElementHandle b = storeReals(1, 0, {3, 3});
    // The centre coincides with the start of line a, so (0, 0) is expected twice: points of
    // different elements at one place are not merged.
    const ElementHandle c = storeReals(3, 0, {0, 0, 1, 0, kFullCircle});
    MS_cont_CommitOrRollback(1);
    for (const auto& h : {a, b, c}) ASSERT_EQ(MS_sel_AddElement(h), 0);
    Queue({"!fk 7 3", "!nd", "!cmd"});
    std::int16_t status = 0;
    // Called directly and not through Run, which would also collect and delete the selected point
    // b.
    CON_cmd_F1PointLine(status);
    std::vector<Stored> made;
    // b is of type 1 as well, so it has to be told from the new points by its number.
    for (const auto& s : Elements({1}))
        if (s.number != b.number) made.push_back(s);
    // A point element has no defining points of its own here.
    ExpectPoints(made, {{0, 0}, {10, 0}, {0, 0}, {1, 0}}, "three selected");
    // A zero handle starts the walk at the beginning of the selection, and a zero number coming
    // back means that nothing is selected.
    ElementHandle from{}, next{};
    MS_sel_NextSelected(from, next);
    EXPECT_EQ(next.number, 0) << "the selection is cleared";
    EXPECT_TRUE(Shown("selected elements"));
}

TEST_F(DefiningPoints, AcceptStepHidesAndShows) {
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 10});
    MS_cont_CommitOrRollback(1);
    const std::string L = "!loc " + std::to_string(line.number) + " 1 0";
    struct Case {
        const char* what;
        std::vector<std::string> events;
        Points points;
    };
    // After a pick, no data switches the new points between hidden and shown, and points still
    // hidden when the command ends are gone. In the third case the two picks leave one pair of
    // points and not two.
    const Case cases[] = {
        {"hidden when the command comes", {L, "!nd"}, {}},
        {"shown again", {L, "!nd", "!nd"}, {{0, 0}, {10, 0}}},
        {"a new pick deletes the hidden ones and adds its own", {L, "!nd", L}, {{0, 0}, {10, 0}}},
        {"a function key keeps them", {L, "!fk 7 1"}, {{0, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<Stored> asStored;
        for (const auto& p : Run(c.events)) asStored.push_back(Stored{0, 1, 1, p});
        ExpectPoints(asStored, c.points, c.what);
    }
}

TEST_F(DefiningPoints, InstancesCopyTheirDetailsPoints) {
    ElementHandle group;
    std::int16_t slot = 0;
    Status st = 0;
    MS_elem_CreateNamedContainer(group, slot, st);
    ASSERT_EQ(st, 0);
    // Elements stored from the creation of the container up to the SetOpenSub call below make up
    // the detail that both instances refer to.
    storeReals(1, 0, {1, 2});
    std::int16_t hidden[8] = {1, 0, 0, 0, 0, 0, 0, 0};
    const float far[2] = {50, 50};
    ElementHandle invisible;
    // If this point were copied, the plain instance would show it at (-90, 100): turned (-50, 50),
    // scaled (-100, 100), moved by 10 in x.
    ASSERT_EQ(CON_cmd_StoreReals(hidden, 2, far, invisible), 0);
    // A line in the detail gives no points through the instance; its end (1, 0) would otherwise
    // turn up at (10, 2).
    storeReals(2, 0, {0, 1, 0, 0, 1});
    MS_cont_CommitOrRollback(1);
    MS_cont_SetOpenSub(0, group);
    // Placed at (10, 0), a quarter turn, scale 2; the second one mirrored.
    const ElementHandle plain = storeReals(2001, 0, {10, 0, 0, 1, 2, wordBits(0, group.number)});
    // Unlike the plain one this instance is not turned: its direction is 1, 0 and not 0, 1. The
    // mirroring is the 1 packed beside the group's number.
    const ElementHandle mirrored = storeReals(2001, 0, {10, 0, 1, 0, 2, wordBits(1, group.number)});
    MS_cont_CommitOrRollback(1);
    // Taken before the command runs, so that points already listed can be told from the copies.
    const Points before = [&] {
        Points p;
        for (const auto& s : Elements({1})) p.push_back(s.reals);
        return p;
    }();
    // Filters by exact coordinates and keeps repeats among the new points. A copy landing exactly
    // on an earlier point would be dropped, so the placements must avoid that.
    const auto onlyNew = [&](const Points& all) {
        Points out;
        for (const auto& p : all)
            if (std::find(before.begin(), before.end(), p) == before.end()) out.push_back(p);
        return out;
    };
    // (1, 2) turned a quarter turn is (-2, 1), scaled (-4, 2), moved (6, 2).
    Queue({"!fk 7 3", "!loc " + std::to_string(plain.number) + " 10 0", "!cmd"});
    std::int16_t status = 0;
    CON_cmd_F1PointLine(status);
    Points got;
    for (const auto& s : Elements({1})) got.push_back(s.reals);
    std::vector<Stored> made;
    for (const auto& p : onlyNew(got)) made.push_back(Stored{0, 1, 1, p});
    ExpectPoints(made, {{10, 0}, {6, 2}}, "plain instance");
    // Mirrored: (1, -2) scaled (2, -4), moved (12, -4).
    Queue({"!fk 7 3", "!loc " + std::to_string(mirrored.number) + " 10 0", "!cmd"});
    // The points of the first run are still in the model, so the list expected below holds both
    // runs: (10, 0) twice, once as the origin of either instance, with (6, 2) and (12, -4).
    CON_cmd_F1PointLine(status);
    got.clear();
    for (const auto& s : Elements({1})) got.push_back(s.reals);
    made.clear();
    for (const auto& p : onlyNew(got)) made.push_back(Stored{0, 1, 1, p});
    ExpectPoints(made, {{10, 0}, {6, 2}, {10, 0}, {12, -4}}, "mirrored instance");
}

}  // namespace
