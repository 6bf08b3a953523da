// The model check, compaction and renumbering.
#include <map>
#include <tuple>
#include <vector>

#include "files/pack.h"
#include "files/temp.h"
#include "common/le.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/model.h"
#include "store/xfer.h"
#include "tests/files/pack_fixture.h"

namespace {

// Builds small models in CURMODEL and runs the model check and the compaction on them. Each
// element has a 32-byte directory entry, which holds the heap position of its record; the tests
// read and damage both directly. The compaction tests take graphOf before and after
// EDT_pack_CompactModel, so moved numbers don't count as differences but a lost or misdirected
// reference does. The check tests compare the status of EDT_pack_CheckModel and look at which
// elements it deleted. SetUp also resets the scratch element table, which is shared state outside
// the model.
class ModelPack : public PackTest {
protected:
    void SetUp() override {
        PackTest::SetUp();
        EDT_temp_Reset();
    }
};

// The model's references told by creation serials instead of numbers, so
// that a renumbered model compares equal to the model it came from.
using Graph = std::map<int, std::vector<int>>;
// Two passes are needed: the first maps each live number to its serial, the second translates
// references, which may point forward to higher numbers. Elements 1 to 8 get -1 to -8 in place of
// a serial. Serials must be distinct, since two equal ones would share a key in the graph.
Graph graphOf() {
    const int limit = CURMODEL.header.elementLimit;
    std::map<int, int> serialOf;
    for (int k = 1; k < limit; ++k) {
        const std::uint8_t* e = CURMODEL.dirBase + 32 * (k - 1);
        // A zero record position marks a number without a live element, so free numbers stay out
        // of the graph.
        if (le::u32(e + 12) != 0) serialOf[k] = k <= 8 ? -k : le::u16(e + 10);
    }
    // A reference to a number without a record becomes 100000 plus that number, so it can't pass
    // for a live element or for no reference.
    auto id = [&](int n) { return n == 0 ? 0 : serialOf.count(n) ? serialOf[n] : 100000 + n; };
    Graph g;
    for (const auto& [k, s] : serialOf) {
        const std::uint8_t* e = CURMODEL.dirBase + 32 * (k - 1);
        // The type is the low 14 bits of its half-word; the two high bits are masked off.
        std::vector<int> v = {le::u16(e + 2) & 0x3fff, id(le::u16(e + 8)), id(le::u16(e + 20)), id(le::u16(e + 22))};
        // In entry 1 the words at 24 and 28 hold element numbers. In the other entries they are
        // heap positions, followed further down.
        if (k == 1) {
            v.push_back(id(static_cast<int>(le::u32(e + 24))));
            v.push_back(id(static_cast<int>(le::u32(e + 28))));
        }
        const std::uint32_t at = le::u32(e + 12);
        // Heap positions count 4-byte words from 1, so position 1 is the first word of the heap.
        const std::uint8_t* r = CURMODEL.heapBase + 4 * (at - 1);
        const int length = le::u16(r), type = le::u16(e + 2) & 0x3fff;
        // These records carry a count in the half-word at byte 4 and the numbers right after it: w
        // = 1 reads byte 6, w = 2 byte 8.
        if (type == 3014 || type == 3015 || type == 3003)
            for (int w = 1; w <= le::u16(r + 4); ++w) v.push_back(id(le::u16(r + 4 + 2 * w)));
        // No count here: six numbers in a row, at bytes 4 to 14.
        if (type == 3001)
            for (int w = 0; w < 6; ++w) v.push_back(id(le::u16(r + 4 + 2 * w)));
        // Only the high half of each word after the header is a reference; with a length of 3
        // these are bytes 6 and 10.
        if (type == 3002)
            for (int d = 1; d < length; ++d) v.push_back(id(le::u16(r + 4 * d + 2)));
        const std::uint32_t back = le::u32(e + 24);
        // Back-references are negated, and the link list below gets offsets of 200000 and 300000,
        // so an entry that moves from one kind of list to another changes the graph.
        if (k != 1 && back != 0) {
            const std::uint8_t* b = CURMODEL.heapBase + 4 * (back - 1);
            for (int w = 1; w <= le::u16(b + 4); ++w) v.push_back(-id(le::u16(b + 4 + 2 * w)));
        }
        // A link list: half-words {length, owner, count, linked numbers...}.
        const std::uint32_t link = le::u32(e + 28);
        if (k != 1 && link != 0) {
            const std::uint8_t* l = CURMODEL.heapBase + 4 * (link - 1);
            v.push_back(300000 + id(le::u16(l + 2)));
            for (int w = 0; w < le::u16(l + 4); ++w) v.push_back(200000 + id(le::u16(l + 6 + 2 * w)));
        }
        g[s] = v;
    }
    const ModelHeader& h = CURMODEL.header;
    // The header's own references are compared too, under a key that neither a serial nor -1 to -8
    // can take.
    g[-1000] = {id(h.container), id(h.subContainer), id(h.view)};
    return g;
}

TEST_F(ModelPack, AFreshModelIsSound) {
    std::int16_t status = -1;
    EXPECT_EQ(EDT_pack_CheckModel(&status), 0);
    EXPECT_EQ(status, 0);
}

TEST_F(ModelPack, CompactionKeepsTheReferenceGraphAndLeavesNoFreeNumber) {
    std::vector<ElementHandle> lines;
    // The twelve lines take numbers before the lists do, so removing some of them leaves gaps
    // below elements that must then move.
    for (int i = 0; i < 12; ++i) lines.push_back(store(2, {0, 0, 0, static_cast<std::uint32_t>(i), 0, 0}));
    // A member list (3014) and a 3015 list naming lines near the top.
    const ElementHandle list14 = store(3014, {3u | (std::uint32_t{lines[10].number} << 16),
                                              std::uint32_t{lines[11].number} | (std::uint32_t{lines[9].number} << 16)});
    const ElementHandle list15 = store(3015, {2u | (std::uint32_t{lines[11].number} << 16), lines[8].number});
    // A member list made as the commands make it: its members name it in
    // their back-reference lists; and a property record linked to two lines.
    const ElementHandle members = store(3011, {0, 0});
    // The count passed below is 2, so the third handle is only a filler.
    const ElementHandle named[3] = {lines[10], lines[11], ElementHandle{}};
    Status st = 9;
    MS_memb_SetMembers(members, 2, 32767, named, st);
    ASSERT_EQ(st, 0);
    std::uint16_t serial = 0;
    ElementHandle prop;
    MS_elem_StoreTextElement(3008, 7, "P", 1, 2, serial, prop, st);
    ASSERT_EQ(st, 0);
    const ElementHandle linked[2] = {lines[9], lines[11]};
    MS_ref_AddLinks(prop, 2, 0, linked, st);
    ASSERT_EQ(st, 0);
    remove(lines[1]);
    remove(lines[3]);
    remove(lines[4]);
    remove(lines[7]);
    const std::uint16_t oldLimit = CURMODEL.header.elementLimit;
    const std::uint32_t oldTop = CURMODEL.header.heapTop;
    const Graph before = graphOf();
    const std::int16_t check = EDT_pack_CheckModel();
    // Status 20 is accepted as well as 0, and the compacted model has to give the same one again
    // at the end.
    ASSERT_TRUE(check == 0 || check == 20) << check;
    EDT_pack_CompactModel(1);
    EXPECT_EQ(CURMODEL.header.elementLimit, oldLimit - 4);
    // The free chain starts at nextFree; when that equals the limit, there is no free number below
    // it.
    EXPECT_EQ(CURMODEL.header.nextFree, CURMODEL.header.elementLimit);
    EXPECT_LT(CURMODEL.header.heapTop, oldTop);
    EXPECT_EQ(graphOf(), before);
    EXPECT_EQ(EDT_pack_CheckModel(), check) << "a compacted model checks as before";
    (void)list14;
    (void)list15;
}

TEST_F(ModelPack, CompactionEmptiesTheListedContainersNoCompositeUses) {
    Status st = 9;
    MS_model_LoadContainerTable(1, st);
    ASSERT_EQ(st, 0);
    ElementHandle unused, used;
    std::int16_t row = 0, usedRow = 0;
    MS_xfer_AddDetailContainer(12, 3, unused, row, st);
    ASSERT_EQ(st, 0);
    MS_xfer_AddDetailContainer(13, 1, used, usedRow, st);
    ASSERT_EQ(st, 0);
    // Rows count from 1, hence the index less one. Without this count both containers would look
    // unused and both rows would be emptied.
    CONTTABLE.rows[usedRow - 1][3] = 1;  // one composite still refers to it
    EDT_pack_CompactModel(1);
    EXPECT_EQ(CONTTABLE.rows[row - 1][0], 0) << "the unused container's row is emptied";
    EXPECT_NE(CONTTABLE.rows[usedRow - 1][0], 0) << "a container in use stays";
}

// One free number: the highest element moves into it, payload and all.
TEST_F(ModelPack, ASingleFreeNumberIsFilledFromTheTop) {
    std::vector<ElementHandle> lines;
    for (int i = 0; i < 5; ++i) lines.push_back(store(2, {0, 0, 0, static_cast<std::uint32_t>(i), 0, 0}));
    remove(lines[1]);
    const std::uint16_t oldLimit = CURMODEL.header.elementLimit;
    // The last line must be the top element, as the payload test at the end expects this very line
    // to move.
    ASSERT_EQ(lines[4].number, oldLimit - 1) << "the last line is the highest element";
    const Graph before = graphOf();
    EDT_pack_CompactModel(1);
    EXPECT_EQ(CURMODEL.header.elementLimit, oldLimit - 1);
    EXPECT_EQ(CURMODEL.header.nextFree, CURMODEL.header.elementLimit);
    EXPECT_EQ(graphOf(), before);
    std::uint32_t d[6] = {};
    // The handle of the removed line is used on purpose: its number now belongs to the moved
    // element, whose fourth word is 4 from the loop above.
    MS_elem_ReadData(lines[1], 6, 0, d);
    EXPECT_EQ(d[3], 4u) << "the fifth line now holds the second one's number";
}

TEST_F(ModelPack, AModelWithoutFreeNumbersIsOnlyPacked) {
    // Nothing is removed, so the limit and the graph both have to stay as they are.
    store(2, {0, 0, 0, 1, 0, 0});
    const std::uint16_t limit = CURMODEL.header.elementLimit;
    const Graph before = graphOf();
    EDT_pack_CompactModel(1);
    EXPECT_EQ(CURMODEL.header.elementLimit, limit);
    EXPECT_EQ(graphOf(), before);
}

TEST_F(ModelPack, BrokenModelsGiveTheirStage) {
    // The lambdas capture nothing, so they convert to plain function pointers; they reach the
    // model through the globals and the fixture's static helpers.
    struct Case {
        const char* what;
        void (*breakIt)();
        std::int16_t status;
    };
    const Case cases[] = {
        {"a free entry with a record", [] {
             CURMODEL.header.nextFree = 6;
         }, 10},
        {"a next-free word above the limit", [] {
             const std::uint16_t k = CURMODEL.header.elementLimit;
             CURMODEL.header.nextFree = k - 1;
             std::memset(ent(k - 1), 0, 32);
             // The half-word at 2 of a free entry is the next free number. With limit k it names k
             // + 5, which is outside the directory.
             le::store<std::uint16_t>(ent(k - 1) + 2, static_cast<std::uint16_t>(k + 5));
         }, 10},
        {"element 2's record numbered otherwise", [] { le::store<std::uint16_t>(data(le::u32(ent(2) + 12)) + 2, 7); }, 15},
        {"element 3 without a record", [] { le::store<std::uint32_t>(ent(3) + 12, 0); }, 16},
        {"a named container above the limit", [] {
             const std::uint32_t at = le::u32(ent(3) + 12);
             le::store<std::uint16_t>(data(at + 1) + 2, 900);
         }, 16},
        {"element 4's record numbered otherwise", [] { le::store<std::uint16_t>(data(le::u32(ent(4) + 12)) + 2, 9); }, 17},
        {"a root record of another length", [] { le::store<std::uint16_t>(data(1), 23); }, 30},
        {"a record past the heap top", [] {
             const std::uint32_t top = CURMODEL.header.heapTop;
             // The low half of a record's first word is its length, the high half its element
             // number. Forty words from top - 1 would end at top + 39.
             le::store<std::uint32_t>(data(top - 1), 40u | (8u << 16));
         }, 30},
        {"a live entry without its record", [] {
             // The display-list element's record becomes free space.
             le::store<std::uint16_t>(data(le::u32(ent(8) + 12)) + 2, 0);
         }, 30},
        {"a live element on no chain", [] {
             const std::uint16_t k = CURMODEL.header.elementLimit;
             const std::uint32_t at = CURMODEL.header.heapTop;
             std::memset(ent(k), 0, 32);
             le::store<std::uint16_t>(ent(k) + 2, 2);
             le::store<std::uint32_t>(ent(k) + 12, at);
             le::store<std::uint32_t>(data(at), 2u | (std::uint32_t{k} << 16));
             CURMODEL.header.heapTop = at + 2;
             // Entry, record, heap top and limit all agree by now, so the only thing wrong is that
             // the entry's link half-words are zero and no chain leads to it.
             CURMODEL.header.elementLimit = CURMODEL.header.nextFree = k + 1;
         }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh model, so the damage of one can't decide the status of the
        // next.
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        c.breakIt();
        EXPECT_EQ(EDT_pack_CheckModel(), c.status);
    }
}

TEST_F(ModelPack, AnUnreferencedBlankNoteGoesAndAReferredOneStays) {
    std::vector<std::uint32_t> payload(9 + 4, 0);
    // Words 9 to 12 are the note's text, here sixteen ASCII blanks.
    for (int i = 9; i < 13; ++i) payload[i] = 0x20202020u;
    const ElementHandle blank = store(1000, payload);
    // Stored low byte first, this gives the bytes 81 40 81 40. The text is still blank, so only
    // the reference can keep this note.
    payload[9] = 0x40814081u;  // double-byte blanks
    const ElementHandle kept = store(1000, payload);
    const ElementHandle list = store(3015, {1u | (std::uint32_t{kept.number} << 16)});
    // The list refers to the second note through its back-reference list.
    const std::uint32_t at = CURMODEL.header.heapTop;
    le::store<std::uint32_t>(data(at), 2u | (std::uint32_t{kept.number} << 16));
    le::store<std::uint32_t>(data(at + 1), 1u | (std::uint32_t{list.number} << 16));
    // The heap top moves past the two words written by hand; otherwise the list would lie outside
    // the used heap.
    CURMODEL.header.heapTop = at + 2;
    le::store<std::uint32_t>(ent(kept.number) + 24, at);
    EXPECT_EQ(EDT_pack_CheckModel(), 0);
    EXPECT_EQ(le::u32(ent(blank.number) + 12), 0u) << "the blank note is deleted";
    EXPECT_NE(le::u32(ent(kept.number) + 12), 0u);
}

// The check walks every chain of the container whole: every element it
// passes has its mark cleared, blank notes go wherever they stand on their
// chain (first, between others, two together, last) and the walk goes on
// after them; without a deletion the elements it counts are all there are.
TEST_F(ModelPack, TheCheckWalksEveryChainWholeAroundDeletedNotes) {
    std::vector<std::uint32_t> blankText(9 + 4, 0), text(9 + 4, 0);
    for (int i = 9; i < 13; ++i) blankText[i] = text[i] = 0x20202020u;
    text[9] = 0x20204241u;  // "AB"
    const std::vector<std::uint32_t> line = {0, 0, 0, 1, 0, 0};
    // The run without blanks shows that the walk reaches every element; the run with them shows
    // that deleting during the walk doesn't cut it short.
    for (const bool withBlanks : {false, true}) {
        SCOPED_TRACE(withBlanks);
        MS_model_ResetTable();
        ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
        // Lines, arcs and notes on their three chains, stored interleaved.
        const char* plan = withBlanks ? "bLnbbAnLbAnLb" : "LnAnLAnLnA";
        std::vector<ElementHandle> kept, blanks;
        for (const char* c = plan; *c; ++c) {
            switch (*c) {
            case 'L': kept.push_back(store(2, line)); break;
            case 'A': kept.push_back(store(3, line)); break;
            case 'n': kept.push_back(store(1000, text)); break;
            default: blanks.push_back(store(1000, blankText)); break;
            }
        }
        // The mark is set by hand on every element, so finding it cleared afterwards proves that
        // the check came past.
        for (const ElementHandle& h : kept) ent(h.number)[0] |= 0x80;
        for (const ElementHandle& h : blanks) ent(h.number)[0] |= 0x80;
        EXPECT_EQ(EDT_pack_CheckModel(), 0);
        for (const ElementHandle& h : kept) {
            EXPECT_NE(le::u32(ent(h.number) + 12), 0u) << h.number << " stays";
            EXPECT_EQ(ent(h.number)[0] & 0x80, 0) << h.number << " was passed";
        }
        for (const ElementHandle& h : blanks) EXPECT_EQ(le::u32(ent(h.number) + 12), 0u) << h.number << " is deleted";
    }
}

TEST_F(ModelPack, ScratchElementsAreDeletedBeforeTheCheck) {
    const ElementHandle h = store(2, {0, 0, 0, 1, 0, 0});
    // The element has to be recorded first, since clearing works from the table. Afterwards both
    // the element's record and its table row must be gone.
    EXPECT_EQ(EDT_temp_RecordScratchElement(h), 0);
    EDT_temp_ClearScratchElements();
    EXPECT_EQ(le::u32(ent(h.number) + 12), 0u);
    EXPECT_EQ(SCRATCHELEMS.count, 0);
    EXPECT_EQ(SCRATCHELEMS.rows[0].number, 0);
}

}  // namespace
