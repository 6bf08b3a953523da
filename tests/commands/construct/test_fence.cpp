// The fence selection list: the order of its rows, removal and packing, the
// point-in-fence test and the inversion of the selection.
#include "commands/construct/fence.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "commands/annotate/fence.h"
#include "session/pick.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/rec.h"
#include "store/sel.h"
#include "tests/support/scoped_value.h"
#include "tests/store/fixture.h"

namespace {

// Checks the fence selection list, the point-in-outline test and the selection inversion against a
// real element store. The fixture empties the global list and the selection set before each test,
// since both outlive a test. Points stored by the fixture supply live handles, and Rows turns the
// list into number and qualifier pairs so that a whole order can be compared at once. The
// inversion tests read the result back one element at a time and also set the globals that make
// the inversion pass over an element.
class Fence : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        FENCESELECTION = FenceSelection{};
        MS_sel_ClearSelection();
    }
    ElementHandle Point(float x, float y) {
        std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};
        const float xy[2] = {x, y};
        // The store takes raw 32-bit words, so the two floats are copied bit for bit; a numeric
        // conversion would lose the coordinates.
        std::uint32_t data[2];
        std::memcpy(data, xy, sizeof data);
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, 2, data, serial, h, st);
        EXPECT_EQ(st, 0);
        return h;
    }
    // The rows in use as {element number, qualifier}.
    static std::vector<std::pair<int, int>> Rows() {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < FENCESELECTION.count; ++i)
            out.emplace_back(FENCESELECTION.entries[i].h.number, FENCESELECTION.entries[i].flag);
        return out;
    }
};

using RowList = std::vector<std::pair<int, int>>;

TEST_F(Fence, RowsOfOneElementStayTogetherNewestFirst) {
    const ElementHandle a = Point(0, 0), b = Point(1, 1);
    CON_fence_AddSelected(a, 1);
    CON_fence_AddSelected(a, 1);
    // The second call repeats both handle and qualifier, so it adds no row.
    EXPECT_EQ(Rows(), (RowList{{a.number, 1}}));
    CON_fence_AddSelected(b, 1);
    CON_fence_AddSelected(a, 2);
    EXPECT_EQ(Rows(), (RowList{{a.number, 2}, {a.number, 1}, {b.number, 1}}));
    CON_fence_AddSelected(ElementHandle{a.model, 999}, 1);  // not live
    // Neither a number without an element nor an empty handle makes a row, so the count stays at
    // the 3 rows above.
    CON_fence_AddSelected(ElementHandle{}, 1);
    EXPECT_EQ(FENCESELECTION.count, 3);
}

TEST_F(Fence, RemovalClosesTheGapsInOrder) {
    const ElementHandle a = Point(0, 0), b = Point(1, 1), c = Point(2, 2);
    CON_fence_AddSelected(b, 1);
    CON_fence_AddSelected(a, 3);
    CON_fence_AddSelected(c, 1);
    CON_fence_AddSelected(a, 4);
    CON_fence_AddSelected(a, 5);
    // Each new row of a goes just before a's last row.
    ASSERT_EQ(Rows(), (RowList{{b.number, 1}, {a.number, 4}, {a.number, 5}, {a.number, 3}, {c.number, 1}}));
    CON_fence_RemoveSelected(a);
    EXPECT_EQ(Rows(), (RowList{{b.number, 1}, {c.number, 1}}));
    // Two rows remain, so slots 2 and up must be back to an empty handle and flag 0, with nothing
    // left from the rows that moved up.
    for (int i = 2; i < kFenceEntries; ++i) {
        EXPECT_EQ(FENCESELECTION.entries[i].h, ElementHandle{}) << i;
        EXPECT_EQ(FENCESELECTION.entries[i].flag, 0) << i;
    }
}

TEST_F(Fence, AFullListTakesNoMore) {
    const ElementHandle a = Point(0, 0);
    // Every qualifier differs, because a repeated pair would be dropped as a duplicate and never
    // fill the list. The last 5 calls meet a full list and must leave the count at its capacity.
    for (int q = 1; q <= kFenceEntries + 5; ++q) CON_fence_AddSelected(a, static_cast<std::int16_t>(q));
    EXPECT_EQ(FENCESELECTION.count, kFenceEntries);
}

TEST_F(Fence, PointsInsideTheOutline) {
    // A diamond with vertices (0, -2), (2, 0), (0, 2), (-2, 0), closed, then
    // empty slots; and a square with two vertical edges.
    float diamond[kFenceVertices][2];
    float square[kFenceVertices][2];
    // Only x marks a slot as empty; the y of the unused slots stays unset, so the test must not
    // depend on it.
    for (int i = 0; i < kFenceVertices; ++i) diamond[i][0] = square[i][0] = kFenceEmptyX;
    const float d[5][2] = {{0, -2}, {2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    const float s[5][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        diamond[i][0] = d[i][0], diamond[i][1] = d[i][1];
        square[i][0] = s[i][0], square[i][1] = s[i][1];
    }
    struct Case { const char* what; const float (*v)[2]; double x, y; int inside; };
    // The line x = 0 runs through the diamond's vertices (0, -2) and (0, 2), each shared by two
    // edges. (0, -1) lies between them and is inside; (0, -3) lies below both and is outside.
    const Case cases[] = {
        {"centre", diamond, 0, 0, 1},
        {"beyond a side", diamond, 1.5, 1.5, 0},
        {"below the bottom vertex, level in x with it", diamond, 0, -3, 0},
        {"above the bottom vertex: counted once", diamond, 0, -1, 1},
        {"square centre", square, 2, 2, 1},
        {"on a vertical edge's line", square, 0, 2, 0},
        {"right of the square", square, 5, 2, 0},
    };
    for (const Case& c : cases) {
        std::int16_t inside = -1;
        CON_fence_PointInside(c.v, c.x, c.y, inside);
        EXPECT_EQ(inside, c.inside) << c.what;
    }
    float none[kFenceVertices][2];
    for (auto& p : none) p[0] = kFenceEmptyX, p[1] = 0;
    // One used vertex makes no edge, so even the query point that equals it is outside.
    none[0][0] = 0;
    std::int16_t inside = -1;
    CON_fence_PointInside(none, 0, 0, inside);
    EXPECT_EQ(inside, 0) << "no edges";
    // Values count only as zero or not zero: 3 and 1 agree, 0 and 2 do not.
    EXPECT_EQ(CON_fence_SameSense(3, 1), 1);
    EXPECT_EQ(CON_fence_SameSense(0, 0), 1);
    EXPECT_EQ(CON_fence_SameSense(0, 2), 0);
}

TEST_F(Fence, InvertingTwiceRestoresTheSelection) {
    const ElementHandle a = Point(0, 0), b = Point(1, 1);
    MS_cont_CommitOrRollback(1);
    MS_sel_AddElement(a);
    CON_sel_InvertSelection();
    std::int16_t sa = -1, sb = -1;
    MS_sel_IsSelected(a, sa);
    MS_sel_IsSelected(b, sb);
    EXPECT_EQ(sa, 0);
    EXPECT_EQ(sb, 1);
    CON_sel_InvertSelection();
    MS_sel_IsSelected(a, sa);
    MS_sel_IsSelected(b, sb);
    EXPECT_EQ(sa, 1);
    EXPECT_EQ(sb, 0);
}

// The inversion passes over the fence option's outline element and, while
// the command recorder records, the elements made before it started.
TEST_F(Fence, TheOutlineAndElementsBeforeARecordingAreNotInverted) {
    const ElementHandle before = Point(0, 0), outline = Point(5, 5);
    MS_cont_CommitOrRollback(1);
    const ScopedValue<ElementHandle> fence(FENCE.element, outline);
    auto selected = [](const ElementHandle& h) {
        std::int16_t s = -1;
        MS_sel_IsSelected(h, s);
        return s;
    };
    CON_sel_InvertSelection();
    EXPECT_EQ(selected(before), 1);
    EXPECT_EQ(selected(outline), 0) << "the fence outline";
    // Without this, the earlier inversion would leave the first point selected, and the next one
    // would deselect it whether or not the recording rule worked.
    MS_sel_ClearSelection();

    const ScopedValue<std::int16_t> recording(InputMode, std::int16_t{1});
    SES_pick_ClearCreated();
    const ElementHandle made = Point(2, 2);
    MS_cont_CommitOrRollback(1);
    // While recording, only elements on the created list are inverted, so the new point has to be
    // entered there by number.
    ASSERT_EQ(SES_pick_AddCreated(made.number, 1), 0);
    CON_sel_InvertSelection();
    EXPECT_EQ(selected(made), 1) << "made while recording";
    EXPECT_EQ(selected(before), 0) << "made before the recording";
    // The created list is global and is emptied so that later tests don't find this point on it.
    SES_pick_ClearCreated();
}

}  // namespace
