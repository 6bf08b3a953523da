// The selection: bitmaps, the word list grouped by model, its walk, saving,
// and the member-wide operations with delete-selected.
#include <vector>

#include "store/attr.h"
#include "store/sel.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/model_check.h"
#include "tests/store/program.h"

namespace {

// The selection is global state, so it is reset on both sides of each test; a marked element left
// behind would change the word lists of the next one. The reset after a test comes before the base
// class teardown.
class SelTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        MS_sel_Reset();
    }
    void TearDown() override {
        MS_sel_Reset();
        StandInTest::TearDown();
    }
    // The word list is indexed from 1, and total counts its closing 0 as well. An empty selection
    // therefore has a total of 1, not 0.
    static std::vector<int> words() {
        std::vector<int> out;
        for (std::int32_t i = 1; i <= MS_sel_State().total; ++i) out.push_back(MS_sel_Word(i));
        return out;
    }
    // A null handle as the first argument starts the walk again from the front, and a null result
    // ends it. The bound of 70000 is more than the list can hold, so it only stops a walk that
    // never reaches its end.
    static std::vector<ElementHandle> walk() {
        std::vector<ElementHandle> out;
        ElementHandle restart, h;
        MS_sel_NextSelected(restart, h);
        while (h.number != 0 && out.size() < 70000) {
            out.push_back(h);
            ElementHandle previous = h;
            MS_sel_NextSelected(previous, h);
        }
        return out;
    }
    static int selected(const ElementHandle& h) {
        std::int16_t state = 0;
        MS_sel_IsSelected(h, state);
        return state;
    }
};

// Ops 0, 1 and 2 clear, set and query a bit. A query returns the bit. Clear and set return the old
// value when they change it, and -1 when the bit was already as asked; an unknown op also gives
// -1. So setting twice gives 0, then -1.
TEST_F(SelTest, BitmapOperations) {
    const ElementHandle h{3, 17};
    struct Step {
        int op;
        int was;
    };
    const Step steps[] = {{1, 0}, {1, -1}, {2, 1}, {0, 1}, {0, -1}, {2, 0}, {3, -1}};
    for (const Step& s : steps) {
        std::int16_t was = 9;
        MS_sel_BitmapOp(s.op, h, was);
        EXPECT_EQ(was, s.was) << "op " << s.op;
    }
    // Row 5 while only page 1 exists: the block grows; rows 2..4 read clear.
    std::int16_t was = 9;
    MS_sel_BitmapOp(1, {5, 65535}, was);
    EXPECT_EQ(was, 0);
    for (std::uint16_t row = 2; row <= 4; ++row) {
        MS_sel_BitmapOp(2, {row, 65535}, was);
        EXPECT_EQ(was, 0) << row;
    }
    MS_sel_BitmapOp(2, {5, 65535}, was);
    EXPECT_EQ(was, 1);
    MS_sel_BitmapOp(2, {5, 65534}, was);
    EXPECT_EQ(was, 0) << "one bit per element";
}

// Each model has one segment: a 0, the model number, then its element numbers in the order added.
// One more 0 closes the whole list. start[m] is the index of the 0 that opens the segment, or 0
// when the model has none, and count[m] is the number of its elements.
TEST_F(SelTest, SegmentsPerModel) {
    const ElementHandle a{3, 11}, b{5, 22}, c{3, 33};
    for (const ElementHandle& h : {a, b, c}) EXPECT_EQ(MS_sel_AddElement(h), 0);
    EXPECT_EQ(words(), (std::vector<int>{0, 3, 11, 33, 0, 5, 22, 0}));
    EXPECT_EQ(MS_sel_State().start[3], 1);
    // Model 5's segment began at word 4 until 33 was inserted into model 3's segment in front of
    // it. The start of each later segment has to move along with its words.
    EXPECT_EQ(MS_sel_State().start[5], 5) << "moved up by one";
    // The walk goes segment by segment, so c comes before b although it was added later.
    EXPECT_EQ(walk(), (std::vector<ElementHandle>{a, c, b}));
    EXPECT_EQ(MS_sel_AddElement(c), 0);
    EXPECT_EQ(MS_sel_State().total, 8) << "the same element twice changes nothing";
    EXPECT_EQ(MS_sel_State().count[3], 2);

    MS_sel_RemoveElement(b);
    EXPECT_EQ(words(), (std::vector<int>{0, 3, 11, 33, 0})) << "model 5's segment closed";
    EXPECT_EQ(MS_sel_State().start[5], 0);
    EXPECT_EQ(selected(b), 0);
    MS_sel_RemoveElement(a);
    EXPECT_EQ(words(), (std::vector<int>{0, 3, 33, 0}));
    MS_sel_RemoveElement(a);
    EXPECT_EQ(words(), (std::vector<int>{0, 3, 33, 0})) << "not selected: nothing";
    MS_sel_AddElement({4, 9});
    // Removing the last element of model 3 drops its whole segment of three words, so model 4's
    // start falls from 4 to 1.
    MS_sel_RemoveElement(c);
    EXPECT_EQ(words(), (std::vector<int>{0, 4, 9, 0}));
    EXPECT_EQ(MS_sel_State().start[4], 1);
    std::int16_t first = 9;
    MS_sel_ClearSelection();
    // The check must not leave another model current, so the row is compared before and after.
    const int row = CURMODEL.currentRow;
    MS_sel_CheckFirstInContainer(first);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(CURMODEL.currentRow, row);
}

// The first selected element lies in the current container (1) or not (2);
// nothing selected gives 0.
TEST_F(SelTest, TheFirstSelectedIsInTheCurrentContainerOrNot) {
    const ElementHandle here = storeOf(etype::line, 5);
    const ElementHandle other = addContainer(nameWord("XB"));
    const std::uint16_t current = CURMODEL.header.container;
    MS_cont_SetCurrent(other);
    const ElementHandle there = storeOf(etype::line, 5);
    // The container that was current at the start is made current again; the expected values below
    // are relative to it.
    MS_cont_SetCurrent({static_cast<std::uint16_t>(workRow), current});
    struct Case { const char* what; std::vector<ElementHandle> picks; std::int16_t first; };
    // The second and third cases hold the same two elements and differ only in order, which shows
    // that only the first one picked decides the answer.
    const Case cases[] = {
        {"one here", {here}, 1},
        {"here first, then there", {here, there}, 1},
        {"there first", {there, here}, 2},
        {"nothing", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MS_sel_ClearSelection();
        for (const ElementHandle& h : c.picks) MS_sel_AddElement(h);
        std::int16_t first = 9;
        MS_sel_CheckFirstInContainer(first);
        EXPECT_EQ(first, c.first);
    }
    MS_sel_ClearSelection();
}

// The walk keeps a place in the list and does not search for the handle it is given. Bringing 18
// forward puts it where 17 was just returned from. Removing it moves 17 back into that place, and
// the walk has to step back too, or 17 would be skipped and 9 returned.
TEST_F(SelTest, TheWalkFollowsRemovalsAndBringForward) {
    for (std::uint16_t n : {17, 18}) MS_sel_AddElement({3, n});
    MS_sel_AddElement({4, 9});
    ElementHandle restart, h;
    MS_sel_NextSelected(restart, h);
    EXPECT_EQ(h, (ElementHandle{3, 17}));
    EXPECT_EQ(MS_sel_BringForward({3, 18}), 1);
    EXPECT_EQ(words(), (std::vector<int>{0, 3, 18, 17, 0, 4, 9, 0}));
    EXPECT_EQ(MS_sel_BringForward({4, 77}), 0) << "not selected";
    MS_sel_RemoveElement({3, 18});  // the entry just returned: the walk goes on with 17
    ElementHandle previous = h;
    MS_sel_NextSelected(previous, h);
    EXPECT_EQ(h, (ElementHandle{3, 17}));
    previous = h;
    MS_sel_NextSelected(previous, h);
    EXPECT_EQ(h, (ElementHandle{4, 9}));
    previous = h;
    MS_sel_NextSelected(previous, h);
    EXPECT_EQ(h, ElementHandle{});
}

// Op 1 saves the selection and leaves it empty; op 2 brings it back. There is room for one saved
// selection, so a second save is refused with 1, as is a restore with nothing saved.
TEST_F(SelTest, SaveAndRestore) {
    MS_sel_AddElement({3, 5});
    EXPECT_EQ(MS_sel_SaveSelection(2), 1) << "nothing saved";
    ASSERT_EQ(MS_sel_SaveSelection(1), 0);
    EXPECT_EQ(MS_sel_SaveSelection(1), 1) << "already saved";
    EXPECT_EQ(MS_sel_State().total, 1);
    EXPECT_EQ(selected({3, 5}), 0);
    MS_sel_AddElement({3, 6});
    MS_sel_AddElement({8, 1});
    ASSERT_EQ(MS_sel_SaveSelection(2), 0);
    // A restore replaces the current selection and does not merge with it: 6 and model 8, picked
    // in the meantime, are gone from the list.
    EXPECT_EQ(words(), (std::vector<int>{0, 3, 5, 0}));
    EXPECT_EQ(selected({3, 5}), 1) << "its bit is back";
    std::int16_t was = 9;
    MS_sel_BitmapOp(2, {3, 6}, was);
    EXPECT_EQ(was, 0) << "the bit set meanwhile in the cached row is gone";
    // Model 8 is not in the saved selection at all, yet its bit must be cleared too.
    MS_sel_BitmapOp(2, {8, 1}, was);
    EXPECT_EQ(was, 0);
}

// One segment needs three words besides its numbers (the opening 0, the model and the closing 0),
// so 65531 + 3 = 65534 words are in use when the next element is refused.
TEST_F(SelTest, AFullListRefusesAndSaysSo) {
    int added = 0;
    for (int n = 1; n <= 65535 && MS_sel_AddElement({7, static_cast<std::uint16_t>(n)}) == 0; ++n) ++added;
    EXPECT_EQ(added, 65531) << "a number is refused once T + 1 would reach 65535";
    EXPECT_EQ(MS_sel_State().total, 65534);
    // An element of a new model needs three more words (model, number and a 0), so it cannot fit
    // either.
    EXPECT_EQ(MS_sel_AddElement({8, 1}), 1);
    EXPECT_EQ(selected({7, 65533}), 0) << "a refused element is not marked either";
}

// A member's bit can be set although the element is not in the word list, so the bitmap and the
// list do not always agree. Clearing the selection must therefore reach the members through the
// dimension; clearing only the listed elements would leave p and q marked.
TEST_F(SelTest, MembersOfADimensionAreMarkedWithoutBeingListed) {
    const ElementHandle p = storeOf(etype::line, 5), q = storeOf(etype::line, 5);
    const ElementHandle dim = annotate(3014, {p, q});
    MS_sel_AddElement(dim);
    EXPECT_EQ(words(), (std::vector<int>{0, workRow, dim.number, 0}));
    std::int16_t was = 9;
    MS_sel_BitmapOp(2, p, was);
    EXPECT_EQ(was, 1);
    MS_sel_ClearSelection();
    MS_sel_BitmapOp(2, p, was);
    EXPECT_EQ(was, 0);
    MS_sel_BitmapOp(2, q, was);
    EXPECT_EQ(was, 0);
    EXPECT_EQ(MS_sel_State().total, 1);
}

TEST_F(SelTest, FlagMembersReadsTenAtATime) {
    std::vector<ElementHandle> members;
    for (int i = 0; i < 10; ++i) members.push_back(storeOf(etype::line, 5));
    const ElementHandle outside = storeOf(etype::line, 5);
    // The mark is the top bit of the first byte in an element's directory entry, separate from the
    // selection bitmap.
    auto marked = [](const ElementHandle& h) { return (MS_dir_ReadByte(dirent::firstByte(h.number)) & 0x80) != 0; };
    // Every list type from the first (3011) marks its members quietly; ops 1
    // and 2 mark the composite itself with a redraw (on, then off), 4 and 5
    // without one. Other ops change nothing.
    for (const int type : {3011, 3013}) {
        SCOPED_TRACE(type);
        const ElementHandle comp = annotate(type, members);
        struct Case { int op; bool mark; bool redraw; };
        // The cases depend on their order, as each starts from the marks the one before left. Ops
        // 5 and 2 set the mark, 4 and 1 clear it, and 3 and 6 then find everything unmarked and
        // must leave it so.
        for (const Case c : {Case{5, true, false}, Case{4, false, false}, Case{2, true, true}, Case{1, false, true},
                             Case{3, false, false}, Case{6, false, false}}) {
            SCOPED_TRACE(c.op);
            // The recorded draws pile up across calls, so they are emptied to count those of this
            // op alone.
            program->draws.clear();
            MS_memb_FlagMembers(c.op, comp);
            for (const ElementHandle& m : members) EXPECT_EQ(marked(m), c.mark);
            EXPECT_EQ(marked(comp), c.mark);
            EXPECT_FALSE(marked(outside));
            if (c.redraw) {
                ASSERT_EQ(program->draws.size(), 2u);
                EXPECT_EQ(program->draws[0].a, 5);
                EXPECT_EQ(program->draws[0].b, 1);
                EXPECT_EQ(program->draws[1].b, 0);
            } else {
                EXPECT_TRUE(program->draws.empty());
            }
        }
    }
    const ElementHandle comp = annotate(3013, members);
    MS_memb_ApplyToComposite(comp, 11);
    for (const ElementHandle& m : members) EXPECT_EQ(MS_dir_ReadByte(dirent::firstByte(m.number) + 1) & 0x80, 0);
    // Op 6 has the display show each member (11), then the composite (1).
    MS_memb_ApplyToComposite(comp, 6);
    ASSERT_EQ(program->shownOrHidden.size(), members.size() + 1);
    for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(program->shownOrHidden[i].first, 11);
        EXPECT_EQ(program->shownOrHidden[i].second, members[i]);
    }
    EXPECT_EQ(program->shownOrHidden.back().first, 1);
    EXPECT_EQ(program->shownOrHidden.back().second, comp);
}

TEST_F(SelTest, DeleteSelected) {
    // The whole attribute record is read first and only word 10 is changed before it is packed
    // again, so the other attributes keep their values.
    auto protect = [](const ElementHandle& h) {
        std::int16_t rec[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, rec, len);
        rec[10] = 1;
        MS_attr_PackDirectoryEntry(h, rec);
    };
    // Only protected elements: nothing deleted, the selection is empty.
    const ElementHandle g1 = storeOf(etype::line, 5), g2 = storeOf(etype::line, 5);
    protect(g1);
    protect(g2);
    MS_sel_AddElement(g1);
    MS_sel_AddElement(g2);
    Status st = 9;
    MS_sel_DeleteSelected(1, st);
    // Status 4 reports that nothing was deleted. The selection is emptied all the same, which
    // leaves just the closing 0 and a total of 1.
    EXPECT_EQ(st, 4);
    EXPECT_EQ(MS_sel_State().total, 1);
    EXPECT_TRUE(isLiveElement(g1.number) && isLiveElement(g2.number));

    // A 3011 of subtype 2 stays; the scan still ends and the rest goes.
    const ElementHandle p = storeOf(etype::line, 5), l = storeOf(etype::line, 5);
    const ElementHandle keep = annotate(3011, {p}, 2);
    const ElementHandle dim = annotate(3014, {storeOf(etype::line, 5)});
    // Elements that must stay are mixed with ones that go, and the first in the list is one that
    // stays. A scan that always took the first selected element again would never get past it. One
    // deletion is enough for status 0.
    for (const ElementHandle& h : {keep, l, dim, g1}) MS_sel_AddElement(h);
    MS_sel_DeleteSelected(1, st);
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(isLiveElement(keep.number));
    EXPECT_FALSE(isLiveElement(l.number));
    EXPECT_FALSE(isLiveElement(dim.number)) << "its members went, and it with them";
    EXPECT_TRUE(isLiveElement(g1.number));
    EXPECT_EQ(MS_sel_State().total, 1);
    checkModel("after delete-selected");

    // Any other mode only clears.
    MS_sel_AddElement(p);
    MS_sel_DeleteSelected(0, st);
    EXPECT_EQ(st, 4);
    EXPECT_TRUE(isLiveElement(p.number));
    EXPECT_EQ(selected(p), 0);
}

// Entry 199 lies far beyond the count of 3, so this shows that the entries themselves are cleared,
// not only the count or the part in use.
TEST_F(SelTest, TheCandidateListEmpties) {
    FENCESELECTION.count = 3;
    FENCESELECTION.position = 2;
    FENCESELECTION.entries[199] = {{1, 2}, 1};
    MS_sel_ClearCandidateList();
    EXPECT_EQ(FENCESELECTION.count, 0);
    EXPECT_EQ(FENCESELECTION.position, 0);
    EXPECT_EQ(FENCESELECTION.entries[199].h, ElementHandle{});
}

}  // namespace
