// Member lists, back-references, element removal and the reference cascade.
#include <random>

#include "common/le.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/curve.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/heap.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/prop.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/root.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/model_check.h"
#include "tests/store/program.h"

namespace {

// Works on the member lists and on the back-references that mirror them: for each member an
// annotation lists, the member's own list names the annotation. Most tests finish with checkModel,
// which looks at the model as a whole after the change.
class MembTest : public StandInTest {
protected:
    void SetUp() override {
        StandInTest::SetUp();
        // The table of image numbers is global and not part of a model, so it is cleared
        // separately.
        MS_file_ResetImageNumbers();
    }
    ElementHandle line() { return storeOf(etype::line, 5); }
    static int container() { return CURMODEL.header.container; }
    // Selects the handle's model as a side effect, which stays current afterwards. A handle whose
    // model cannot be selected counts as not live.
    static bool live(const ElementHandle& h) { return MS_model_Select(h.model) == 0 && isLiveElement(h.number); }
    static void remove(const ElementHandle& h, Status expect = 0) {
        Status st = 9;
        MS_elem_DeleteElement(h, st);
        EXPECT_EQ(st, expect);
    }
    // Takes just the number from the handle, so the handle's model must be the selected one. The
    // offset is good until the record moves, which an insertion can cause.
    static std::int32_t recordOf(const ElementHandle& h) { return static_cast<std::int32_t>(MS_elem_RecordOffset(h.number)); }
    // Puts a value record, type 3009, in front of the given members, so membersOf(item)[0] is the
    // value record and the ordinary members start at index 1.
    static ElementHandle numberedItem(int number, const std::vector<ElementHandle>& members) {
        ElementHandle value = storeOf(3009, 5);
        std::vector<ElementHandle> all{value};
        all.insert(all.end(), members.begin(), members.end());
        ElementHandle item = annotate(etype::numberedItem, all);
        EXPECT_EQ(MS_item_SetNumber(item, number), 0);
        return item;
    }
};

// --- Member insertion as bytes ------------------------------------------------------------

TEST_F(MembTest, TwoMembersIntoOneFreeWordMoveTheRecord) {
    const ElementHandle p = line(), q = line(), r = line();
    // Payload of 2 dwords: count 2, two members, one free word.
    ElementHandle a = storeOf(3014, 2);
    const std::uint16_t words[3] = {2, p.number, q.number};
    Status st = 9;
    // The words are written straight into the payload, past the member functions, so the
    // back-references that belong to them have to be given by hand in the next two calls.
    MS_elem_WriteDataWords(a, 3, 0, words, 0, st);
    giveBackReferences(p.number, {a.number});
    giveBackReferences(q.number, {a.number});
    const std::int32_t old = recordOf(a);
    // p is added although it is already a member; duplicates are allowed and each one gets a
    // back-reference of its own. The empty handle closes the list.
    const ElementHandle add[3] = {r, p, {}};
    MS_memb_SetMembers(a, 2, 3000, add, st);
    ASSERT_EQ(st, 0);
    const std::int32_t now = recordOf(a);
    EXPECT_NE(now, old) << "the grown record lives at the heap top";
    EXPECT_EQ(MS_heap_ReadWord(record::numberWord(old)), 0) << "the old place is free space";
    EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(now)), 4) << "3 dwords + 1 for the two words past the free one";
    // Count and four members take 5 words, and the 3 payload dwords hold 6, so one zero word is
    // left at the end. Position 3000 lies past the count, so the new members were appended in the
    // given order.
    EXPECT_EQ(wordsOf(now, 0, 6), (std::vector<int>{4, p.number, q.number, r.number, p.number, 0}));
    // p had a full 2-dword list {1, a}: it moves one dword longer.
    EXPECT_EQ(backRefsOf(p.number), (std::vector<int>{a.number, a.number}));
    // The new list is {2, a, a}: 3 words need 2 payload dwords, and with the header dword the
    // length is 3.
    const auto pl = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(p.number)));
    EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(pl)), 3);
    EXPECT_EQ(backRefsOf(r.number), (std::vector<int>{a.number}));
    checkModel("after the insertion");
}

TEST_F(MembTest, InsertionPositionsAndCuts) {
    const ElementHandle a = line(), b = line(), c = line(), d = line();
    struct Case {
        const char* what;
        int type;
        bool value;
        int pos;
        std::vector<ElementHandle> given;
        std::vector<int> expect;  // members after the value record
    };
    // The number is that of a live line in the work model; the model row alone makes the handle
    // foreign.
    ElementHandle other{static_cast<std::uint16_t>(workRow + 1), a.number};
    const Case cases[] = {
        {"front of a plain list", 3014, false, 0, {c}, {c.number, a.number, b.number}},
        {"front of a numbered item: behind its value record", etype::numberedItem, true, 0, {c},
         {c.number, a.number, b.number}},
        {"middle", 3014, false, 1, {c, d}, {a.number, c.number, d.number, b.number}},
        {"past the count appends", 3014, false, 3000, {c}, {a.number, b.number, c.number}},
        {"a third handle of number 0 cuts the list", 3014, false, 3000, {c, d, {}, a},
         {a.number, b.number, c.number, d.number}},
        {"a handle of another model is neither counted nor written", 3014, false, 3000, {other, c},
         {a.number, b.number, c.number}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<ElementHandle> base{a, b};
        ElementHandle value;
        if (k.value) {
            value = storeOf(3009, 5);
            base.insert(base.begin(), value);
        }
        const ElementHandle owner = annotate(k.type, base);
        std::vector<ElementHandle> given = k.given;
        // An empty handle is put behind the given ones in every case. The count passed below is
        // that of the case alone, so where the case has its own empty handle, the count reaches
        // past it and the cut must come from the handle.
        given.push_back({});
        Status st = 9;
        MS_memb_SetMembers(owner, static_cast<int>(k.given.size()), k.pos, given.data(), st);
        EXPECT_EQ(st, 0);
        std::vector<int> expect = k.expect;
        // The value record must still be the first member, even when the insertion asked for
        // position 0.
        if (k.value) expect.insert(expect.begin(), value.number);
        EXPECT_EQ(membersOf(owner.number), expect);
    }
    checkModel("after the insertions");

    Status st = 9;
    const ElementHandle plain[2] = {a, {}};
    MS_memb_SetMembers(a, 1, 0, plain, st);
    EXPECT_EQ(st, 2) << "a line has no member list";
    MS_memb_SetMembers({static_cast<std::uint16_t>(workRow), 9999}, 1, 0, plain, st);
    EXPECT_EQ(st, 2) << "no such element";
}

// The count word says 3, but the middle entry is 0, so 2 members are reported. The back-reference
// list {0, five} gives 1 in the same way, so a reported count may be smaller than the number of
// slots to walk.
TEST_F(MembTest, CountsLeaveZeroEntriesOut) {
    const ElementHandle five = line(), seven = line();
    ElementHandle a = storeOf(3014, 2);
    const std::uint16_t words[4] = {3, five.number, 0, seven.number};
    Status st = 9;
    MS_elem_WriteDataWords(a, 4, 0, words, 0, st);
    giveBackReferences(a.number, {0, five.number});
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(a, type, count, refs, firstlen);
    EXPECT_EQ(type, 3014);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(refs, 1);
    EXPECT_EQ(firstlen, 5);
}

// --- Removal -----------------------------------------------------------------------------

TEST_F(MembTest, RemovalKeepsChainsAndListsSound) {
    const int c = container();
    // A chain's only element: head and tail hold the container again.
    const ElementHandle only = storeOf(etype::circle, 5);
    remove(only);
    // An empty chain holds its container's number in both head and tail, not 0, so a walk ends
    // when it is back at the container.
    EXPECT_EQ(chainWordOf(c, 3, 0), c);
    EXPECT_EQ(chainWordOf(c, 3, 1), c);

    // The committed tail goes back to its predecessor; a rollback then
    // removes only what came after it.
    const ElementHandle l1 = line(), l2 = line();
    // Argument 1 commits and makes l2 the committed tail. If its removal left that word pointing
    // at l2, the rollback below would start from an element that is gone; it has to fall back to
    // l1.
    MS_cont_CommitOrRollback(1);
    remove(l2);
    EXPECT_EQ(chainWordOf(c, 2, 2), l1.number);
    const ElementHandle l3 = line();
    // Argument 0 rolls back: l3 came after the commit and goes, while l1 was committed and stays.
    MS_cont_CommitOrRollback(0);
    EXPECT_TRUE(live(l1));
    EXPECT_FALSE(live(l3));
    checkModel("after the rollback");

    // A named container leaves a 0 slot; the slot count stays.
    ElementHandle named;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(named, slot, st);
    ASSERT_EQ(st, 0);
    MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
    // The second payload word of record 1 names the element that lists the named containers. In
    // that list word 0 is the slot count, and the slot number returned at creation is the word
    // index of the entry.
    const std::uint16_t list = MS_heap_ReadWord(record::payloadWord(1, 1));
    const auto lr = static_cast<std::int32_t>(MS_elem_RecordOffset(list));
    const int slots = MS_heap_ReadWord(record::payloadWord(lr, 0));
    remove(named);
    // The slot is emptied and not closed up, so the numbers of the other slots stay the same.
    EXPECT_EQ(MS_heap_ReadWord(record::payloadWord(lr, slot)), 0);
    EXPECT_EQ(MS_heap_ReadWord(record::payloadWord(lr, 0)), slots);

    // Elements that must stay.
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    const ElementHandle guarded = line();
    MS_attr_GetAttributes(guarded, rec, len);
    // With attribute word 10 set to 1 the removal is refused and the element stays as it was.
    rec[10] = 1;
    MS_attr_PackDirectoryEntry(guarded, rec);
    remove(guarded, kRemoveRefused);
    EXPECT_TRUE(live(guarded));
    checkModel("after the removals");
}

// One call takes every occurrence of p out of {p, q, p}, which leaves {q}. The status tells three
// outcomes apart: a member was removed, there was none to remove, or the list has become empty.
TEST_F(MembTest, AMemberListedTwiceIsRemovedTwice) {
    const ElementHandle p = line(), q = line();
    const ElementHandle a = annotate(3014, {p, q, p});
    EXPECT_EQ(backRefsOf(p.number), (std::vector<int>{a.number, a.number}));
    Status st = 9;
    MS_memb_RemoveMember(a, p, st);
    EXPECT_EQ(st, kMemberRemoved);
    EXPECT_EQ(membersOf(a.number), (std::vector<int>{q.number}));
    // A list without entries is given up altogether, and the directory dword goes to 0.
    EXPECT_EQ(MS_dir_ReadDword(dirent::backRefDword(p.number)), 0u) << "both back-references went with the list";
    MS_memb_RemoveMember(a, p, st);
    EXPECT_EQ(st, kMemberNotRemoved);
    MS_memb_RemoveMember(a, q, st);
    EXPECT_EQ(st, kMemberListEmpty);
    checkModel("after the member removals");
}

TEST_F(MembTest, EveryReferringAnnotationLetsGo) {
    // Three annotations refer to p; deleting p releases all three (each
    // release takes its entry out of p's list while the walk goes on).
    const ElementHandle p = line(), q = line();
    // p stands first, last and alone in the three lists, so each position is covered. a1 and a2
    // keep q, while a3 has nothing left and is deleted.
    const ElementHandle a1 = annotate(3014, {p, q}), a2 = annotate(3014, {q, p}), a3 = annotate(3014, {p});
    remove(p);
    EXPECT_EQ(membersOf(a1.number), (std::vector<int>{q.number}));
    EXPECT_EQ(membersOf(a2.number), (std::vector<int>{q.number}));
    EXPECT_FALSE(live(a3)) << "it lost its only member";
    EXPECT_EQ(backRefsOf(q.number), (std::vector<int>{a1.number, a2.number}));
    checkModel("after the deletion");
}

TEST_F(MembTest, ANumberedItemGoesWithItsLastOrdinaryMember) {
    const ElementHandle m1 = line(), m2 = line(), m3 = line();
    const ElementHandle i1 = numberedItem(1, {m1}), i2 = numberedItem(2, {m2}), i3 = numberedItem(3, {m3});
    // Read before the removal, since the item's member list cannot be read once the item is gone.
    const int value2 = membersOf(i2.number)[0];
    // Item 2 is left with nothing but its value record, which does not keep it alive. Item 3 then
    // moves down to number 2.
    remove(m2);
    EXPECT_FALSE(live(i2));
    EXPECT_FALSE(isLiveElement(value2)) << "its value record went too";
    EXPECT_EQ(MS_item_GetNumber(i1), 1);
    EXPECT_EQ(MS_item_GetNumber(i3), 2) << "the items above are renumbered down";
    checkModel("after the item went");
}

// Each annotation has the one before it as its only member, so deleting p empties them one after
// another. chain[0] is level 1 and chain[10] is level 11, the last one deleted. chain[11] loses
// its member too but stays behind empty, so an annotation without members is a state other code
// can meet.
TEST_F(MembTest, TheCascadeStopsAtElevenLevels) {
    const ElementHandle p = line();
    std::vector<ElementHandle> chain;
    ElementHandle below = p;
    for (int i = 0; i < 12; ++i) {
        below = annotate(3014, {below});
        chain.push_back(below);
    }
    remove(p);
    for (int i = 0; i < 11; ++i) EXPECT_FALSE(live(chain[static_cast<std::size_t>(i)])) << "level " << i + 1;
    ASSERT_TRUE(live(chain[11])) << "an annotation that empties below level 11 stays";
    EXPECT_TRUE(membersOf(chain[11].number).empty());
    checkModel("after the cascade");
}

TEST_F(MembTest, ProtectionModesDecideRemoval) {
    const ElementHandle here = line();
    std::uint16_t other = 0;
    // The second model gets number 7, the number the list entries below use for it.
    ASSERT_EQ(MS_model_AddRow(7, 2, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, other), 0);
    MS_model_Select(other);
    MS_model_InitFixedElements(0, 0);
    Status st = 9;
    ElementHandle there = storeOf(etype::line, 5);  // into the work model
    MS_model_Select(other);
    there = ElementHandle{other, 4};  // a fixed element of the other model
    // Fills one row of the program's model list: number, model row and state. State 1 leaves the
    // model open to changes and state 2 protects it.
    auto entry = [&](int i, std::int16_t number, std::uint16_t row, std::int16_t state) {
        program->list[static_cast<std::size_t>(i)] = {number, row, state, 0};
    };
    program->listMode = 1;
    EXPECT_EQ(MS_model_IsWriteProtected(workRow), 0);
    EXPECT_EQ(MS_model_IsWriteProtected(other), 1);
    MS_elem_RemoveElement(there, st);
    EXPECT_EQ(st, 1) << "mode 1: only the work and list models change";

    // In mode 2 the list decides. With the states 1, 2 the other model may change, and with 2, 1
    // it may not, because the search stops at the first matching row. The work model has no row
    // here, so it is protected as well, and removing one of its lines gives status 1.
    program->listMode = 2;
    entry(0, 7, other, 1);
    entry(1, 7, other, 2);  // the same model shown again, protected there
    EXPECT_EQ(MS_model_IsWriteProtected(other), 0) << "its first row decides";
    entry(0, 7, other, 2);
    entry(1, 7, other, 1);
    EXPECT_EQ(MS_model_IsWriteProtected(other), 1);
    EXPECT_EQ(MS_model_IsWriteProtected(workRow), 1) << "not shown and not the list model";
    MS_elem_RemoveElement(here, st);
    EXPECT_EQ(st, 1);
    EXPECT_TRUE(live(here));
}

TEST_F(MembTest, RemovingARasterElementFreesItsImageNumber) {
    struct Case {
        std::uint8_t units, tens;
        int number;  // 0: nothing is released
    };
    // The image number is stored as two digit characters, units first: '7', '1' is 17. The slash
    // is the character just before '0', and 0xFF is no digit either, so both of these cases must
    // release nothing.
    const Case cases[] = {{'7', '0', 7}, {'7', '1', 17}, {'/', '1', 0}, {'9', 0xFF, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.number);
        // Every number of this model is marked as used, so a wrong release shows as a cleared
        // entry. The table is laid out by number, with kImageModelRows entries for each, and the
        // model row is the offset inside such a group.
        for (int n = 1; n < kImageNumbers; ++n) IMAGENUMBERS.used[workRow + kImageModelRows * n] = 1;
        std::uint32_t data[14] = {};
        // The units digit is the lowest byte of payload dword 10, and the tens digit is the byte
        // above it.
        data[10] = k.units | (static_cast<std::uint32_t>(k.tens) << 8);
        std::int16_t spec[8] = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 9;
        MS_elem_StoreElement(spec, 14, data, serial, h, st);
        ASSERT_EQ(st, 0);
        remove(h);
        for (int n = 1; n < kImageNumbers; ++n) {
            EXPECT_EQ(IMAGENUMBERS.used[workRow + kImageModelRows * n], n == k.number ? 0 : 1) << n;
        }
    }
}

TEST_F(MembTest, ACurveWithDependentsStays) {
    Status st = 9;
    const ElementHandle curve = storeOf(etype::conic, 6, st, 0, 0);  // last dword {0, 0}: no dependents yet
    // All six dwords are cleared, so the curve starts without a dependents list in its last dword.
    for (int k = 0; k < 6; ++k) {
        const std::uint32_t zero = 0;
        MS_elem_WriteData(curve, 1, k, &zero);
    }
    std::uint32_t words[11] = {};
    // Storage is little-endian, so the low half of dword 5 is payload word 10.
    words[5] = curve.number;  // payload word 10 names the curve
    std::int16_t spec[8] = {etype::point, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle dep;
    MS_elem_StoreElement(spec, 11, words, serial, dep, st);
    MS_curve_AddDependent(dep, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(MS_elem_GetCurveDependents(curve), 1);
    std::uint16_t last[2] = {};
    // Words 10 and 11 are the curve's last dword. The second of them names the element that holds
    // the dependents, and that element is laid out like a member list.
    MS_elem_ReadWords(curve, 2, 10, last);
    const std::vector<int> list = membersOf(last[1]);
    EXPECT_EQ(list, (std::vector<int>{dep.number}));
    Status verdict = 9;
    MS_elem_CheckModifiable(curve, verdict);
    // A verdict of 2 reports the dependents, and the removal that follows is refused for them.
    // Without that, the point would go on naming a curve that no longer exists.
    EXPECT_EQ(verdict, 2);
    MS_elem_RemoveElement(curve, st);
    EXPECT_EQ(st, kRemoveRefused);
    const ElementHandle piece = storeOf(etype::conic, 6, 2);
    MS_elem_CheckModifiable(piece, verdict);
    EXPECT_EQ(verdict, 0) << "a spline piece never reports dependents";
}

TEST_F(MembTest, ARandomRunKeepsTheModelSound) {
    // The seed is fixed, and the standard defines the generator's sequence, so a failing run can
    // be repeated.
    std::mt19937 rng(20261227);
    std::vector<ElementHandle> plain, notes;
    for (int i = 0; i < 30; ++i) plain.push_back(line());
    for (int step = 0; step < 400; ++step) {
        // The live elements are collected anew in every step, because one deletion can take
        // annotations with it that the vectors still name.
        std::vector<ElementHandle> alive;
        for (const auto& h : plain)
            if (live(h)) alive.push_back(h);
        for (const auto& h : notes)
            if (live(h)) alive.push_back(h);
        if (alive.empty()) break;
        auto pick = [&]() { return alive[rng() % alive.size()]; };
        switch (rng() % 4) {
        case 0: plain.push_back(line()); break;
        case 1: {
            std::vector<ElementHandle> m;
            // The limit is drawn again on each pass. The first pass is certain, since 0 is below 1
            // whatever is drawn, so a note gets from one to four members, and the same element may
            // be picked twice.
            for (unsigned k = 0; k < 1 + rng() % 4; ++k) m.push_back(pick());
            notes.push_back(annotate(rng() % 2 ? 3014 : 3013, m));
            break;
        }
        case 2: {
            const ElementHandle owner = pick();
            const ElementHandle add[2] = {pick(), {}};
            Status st = 0;
            // The owner can be a plain line, for which the call is refused, or the element that is
            // being added. The status is left unchecked: what counts is that the model is still
            // sound afterwards.
            MS_memb_SetMembers(owner, 1, static_cast<int>(rng() % 4), add, st);
            break;
        }
        default: {
            Status st = 0;
            MS_elem_DeleteElement(pick(), st);
            break;
        }
        }
    }
    checkModel("after the random run");
}

}  // namespace

namespace {

// Counts that reach past their records, as a damaged drawing holds them: the
// walks stay inside the records and the neighbours keep their bytes.
TEST_F(MembTest, DamagedCountsStayInsideTheirRecords) {
    // The same oversized count is tried in each of three lists. For each, the record is moved to
    // the end of the heap, its count is raised to 500, a line is stored right behind it, and the
    // line's dwords are compared after the lists were walked.
    struct Case {
        const char* what;
        int dirDword;  // 0: the member list itself
    };
    const Case cases[] = {{"member list", 0}, {"back-reference list", 3}, {"link list", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle p = line();
        const ElementHandle a = annotate(3014, {p});
        std::int32_t r = 0;
        if (c.dirDword == 0) {
            r = recordOf(a);
        } else {
            giveBackReferences(p.number, {a.number});
            r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(p.number)));
            if (c.dirDword == 4) {
                // For the link list, the back-reference record is hung under the link dword and
                // its old field is cleared, so a single field owns the record.
                MS_dir_WriteDword(dirent::linkDword(p.number), static_cast<std::uint32_t>(r));
                MS_dir_WriteDword(dirent::backRefDword(p.number), 0);
            }
        }
        // The damaged record moves to the heap top, a neighbour right behind it.
        const int length = MS_heap_ReadWord(record::lengthWord(r));
        const auto top = static_cast<std::int32_t>(CURMODEL.header.heapTop);
        Status room = 9;
        MS_heap_ReserveSpace(0, length, room);
        ASSERT_EQ(room, 0);
        MS_heap_MoveDwords(top, r, length);
        // The old place is freed after the copy; the directory field is pointed at the new place
        // below, before anything looks the record up again.
        MS_heap_FreeRecord(r);
        const int owner = c.dirDword == 0 ? a.number : p.number;
        const std::int32_t field = c.dirDword == 0 ? dirent::recordDword(owner)
                                   : c.dirDword == 3 ? dirent::backRefDword(owner)
                                                     : dirent::linkDword(owner);
        MS_dir_WriteDword(field, static_cast<std::uint32_t>(top));
        // The top moves past the copied record, so the next element stored starts directly behind
        // it. The assertion below makes sure of that, since otherwise the comparison would prove
        // nothing.
        CURMODEL.header.heapTop += static_cast<std::uint32_t>(length);
        r = top;
        // The record has room for a few words, so a walk that trusted this 500 would run into the
        // line behind.
        MS_heap_WriteWord(record::payloadWord(r, 0), 500);
        const ElementHandle after = line();
        ASSERT_EQ(recordOf(after), r + MS_heap_ReadWord(record::lengthWord(r)));
        // Six dwords are the neighbour's whole record: one header dword and its 5 payload dwords.
        const std::vector<std::uint32_t> behind = [&] {
            std::vector<std::uint32_t> d(6);
            MS_heap_ReadDwords(d.data(), recordOf(after), 6);
            return d;
        }();
        std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
        MS_memb_GetMemberCount(a, type, count, refs, firstlen);
        // The record length includes the header dword, and one payload word is the count itself. A
        // record of 3 dwords therefore holds at most 2 * (3 - 1) - 1 = 3 members.
        EXPECT_LE(count, 2 * (MS_heap_ReadWord(record::lengthWord(recordOf(a))) - 1) - 1);
        ElementHandle links[4];
        MS_ref_ReadLinkList(p, 4, 0, links);
        Status st = 9;
        // Deleting p and then a makes the removal walk the damaged lists as well, and it writes
        // where the calls above just read.
        MS_elem_DeleteElement(p, st);
        MS_elem_DeleteElement(a, st);
        ASSERT_TRUE(live(after));
        std::vector<std::uint32_t> now(6);
        MS_heap_ReadDwords(now.data(), recordOf(after), 6);
        EXPECT_EQ(now, behind) << "the record behind is untouched";
    }
}

}  // namespace

namespace {

TEST_F(MembTest, ElementListHelpers) {
    const ElementHandle l1 = line();
    ElementHandle empty;
    std::uint16_t serial = 0;
    Status err = 9;
    MS_elem_StoreEmptyElement(3013, 1, 5, serial, empty, err);
    ASSERT_EQ(err, 0);
    const auto r = recordOf(empty);
    // Room for 5 entries takes (5 + 4) / 2 = 4 payload dwords, which are 8 words, all of them zero
    // at first. The header dword brings the length to 5.
    EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(r)), 1 + (5 + 4) / 2);
    EXPECT_EQ(wordsOf(r, 0, 8), std::vector<int>(8, 0));
    const ElementHandle l2 = line();

    std::vector<int> lines;
    ElementHandle at, next;
    // The walk starts from an empty handle and ends when the next number is 0. Moving at forward
    // in the body is what makes it progress.
    for (MS_elem_NextOfType(etype::line, at, next); next.number != 0; MS_elem_NextOfType(etype::line, at, next)) {
        lines.push_back(next.number);
        at = next;
    }
    EXPECT_EQ(lines, (std::vector<int>{l1.number, l2.number}));

    // A label: its note and the other members.
    const ElementHandle note = storeOf(etype::note, 12), arrow = line();
    // The note is the second member, so it has to be found by its type and not by its position;
    // the arrow is what is left for the other members.
    const ElementHandle label = annotate(3018, {arrow, note});
    std::int16_t typesub[2] = {};
    std::int16_t n = 0;
    ElementHandle others[2], found;
    MS_note_GetLabelParts(label, typesub, n, others, found, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(typesub[0], 3018);
    EXPECT_EQ(found, note);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(others[0], arrow);
    const ElementHandle bare = annotate(3018, {l1, l2});
    MS_note_GetLabelParts(bare, typesub, n, others, found, err);
    EXPECT_EQ(err, 1) << "two other members and no note";
    // A plain line is no label and gives the same status as a label without a note.
    MS_note_GetLabelParts(l1, typesub, n, others, found, err);
    EXPECT_EQ(err, 1);

    // Unchained, an element leaves its chain whole.
    MS_elem_UnchainElement(l2);
    // l2 stood between l1 and the arrow, so both neighbours had to be joined. The arrow is in this
    // list because it was stored as a line too.
    EXPECT_EQ(chainOf(container(), 2), (std::vector<int>{l1.number, arrow.number}));
}

}  // namespace
