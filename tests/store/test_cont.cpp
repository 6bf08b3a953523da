// Container walks, commit and rollback, named containers and the container table.
#include <algorithm>
#include <cstring>
#include <vector>

#include "store/cont.h"
#include "store/dir.h"
#include "store/xfer.h"
#include "store/scan.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"

namespace {

using ContTest = StoreTest;

std::vector<int> walk() {
    std::vector<int> out;
    ElementHandle h, next;
    for (int guard = 0; guard < 100000; ++guard) {
        MS_cont_NextElement(h, next);
        if (next.number == 0) break;
        out.push_back(next.number);
        h = next;
    }
    return out;
}

TEST_F(ContTest, WalksFollowTheScanClasses) {
    MS_scan_Reset();
    EXPECT_EQ(walk(), (std::vector<int>{6, 7}));
    MS_scan_SetClasses(6, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(walk(), std::vector<int>{6});

    const int p = storeOf(etype::point).number;
    const int c1 = storeOf(etype::circle).number;
    const int c2 = storeOf(etype::circle).number;
    const int q = storeOf(-etype::point).number;  // class 8
    MS_scan_SetClasses(3, 1, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(walk(), (std::vector<int>{c1, c2, p}));
    MS_scan_SetClasses(8, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(walk(), std::vector<int>{q});
    MS_scan_Reset();
    EXPECT_EQ(walk(), (std::vector<int>{p, c1, c2, 6, 7}));
}

TEST_F(ContTest, RollbackDeletesWhatWasAddedSinceTheCommit) {
    MS_scan_Reset();
    const int kept = storeOf(etype::line).number;
    EXPECT_EQ(MS_cont_CommitOrRollback(1), 0);
    EXPECT_EQ(chainWordOf(5, 2, 2), kept);
    storeOf(etype::line);
    storeOf(etype::line);
    EXPECT_EQ(MS_cont_CommitOrRollback(0), 0);
    EXPECT_EQ(chainOf(5, 2), std::vector<int>{kept});
    EXPECT_EQ(chainWordOf(5, 2, 2), kept);
    EXPECT_EQ(MS_cont_CommitOrRollback(0), 0);  // nothing pending: nothing deleted
    EXPECT_EQ(chainOf(5, 2), std::vector<int>{kept});
    // The next store appends behind what remained.
    const int next = storeOf(etype::line).number;
    EXPECT_EQ(chainOf(5, 2), (std::vector<int>{kept, next}));
}

TEST_F(ContTest, RollbackKeepsEveryChainConsistent) {
    MS_scan_Reset();
    const int committed = storeOf(3011, 2, 1).number;
    MS_cont_CommitOrRollback(1);
    const int dim = storeOf(3014).number;
    const int a = storeOf(3011, 2, 1).number;
    const int survivor = storeOf(3011, 2, 0).number;
    const int b = storeOf(3012).number;
    const int line = storeOf(etype::line).number;
    ElementHandle h, next;
    std::vector<int> pending;
    MS_cont_NextPendingInContainer(h, next);
    for (; next.number != 0; MS_cont_NextPendingInContainer(h, next)) {
        pending.push_back(next.number);
        h = next;
    }
    EXPECT_EQ(pending, (std::vector<int>{dim, a, survivor, b, line}));

    EXPECT_EQ(MS_cont_CommitOrRollback(0), 0);
    EXPECT_EQ(chainOf(5, 7), (std::vector<int>{7, committed, survivor}));
    EXPECT_EQ(chainWordOf(5, 7, 1), survivor);
    EXPECT_EQ(chainWordOf(5, 7, 2), survivor);
    EXPECT_EQ(chainOf(5, 2), std::vector<int>{});
    // The annotations from 3012 on go in the second pass: the item and the
    // dimension were removed last, so they head the free chain.
    EXPECT_EQ(CURMODEL.header.nextFree, b);
    EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(b)), dim);

    const int later = storeOf(3011, 2, 1).number;
    EXPECT_EQ(chainOf(5, 7), (std::vector<int>{7, committed, survivor, later}));
    MS_cont_CommitOrRollback(0);
    EXPECT_EQ(chainOf(5, 7), (std::vector<int>{7, committed, survivor}));
}

TEST_F(ContTest, TheDirectoryIsWalkedRoundFromTheCurrentContainer) {
    const ElementHandle second = addContainer(nameWord("SB"));
    const ElementHandle third = addContainer(nameWord("SC"));
    MS_cont_CommitOrRollback(1);
    ElementHandle next;
    std::uint16_t name = 0;
    MS_root_NextContainer(third, next, name);
    EXPECT_EQ(next.number, 5);
    EXPECT_EQ(name, kFirstContainerName);
    MS_root_NextContainer({second.model, 7}, next, name);  // not listed
    EXPECT_EQ(next.number, 5);
    MS_root_NextContainer(second, next, name);
    EXPECT_EQ(next, third);
    EXPECT_EQ(name, nameWord("SC"));

    // A line in each container; the walk starts in the second one.
    MS_cont_SetCurrent(second);
    const int l2 = storeOf(etype::line).number;
    MS_cont_SetCurrent(third);
    const int l3 = storeOf(etype::line).number;
    MS_cont_SetCurrent({second.model, 5});
    const int l1 = storeOf(etype::line).number;
    MS_cont_SetCurrent(second);
    MS_scan_SetClasses(2, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(walk(), (std::vector<int>{l2, l3, l1}));
    EXPECT_EQ(CURMODEL.header.container, second.number);

    char two[2] = {'S', 'C'};
    ElementHandle found;
    Status st = 9;
    MS_cont_FindByName(1, two, found, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(found, third);
    two[0] = 'X';
    MS_cont_FindByName(1, two, found, st);
    EXPECT_EQ(st, 1);

    // The pending elements of every container, from the current one round.
    std::vector<int> pending;
    ElementHandle at;
    for (MS_cont_NextPendingElement({}, next); next.number != 0; MS_cont_NextPendingElement(at, next)) {
        pending.push_back(next.number);
        at = next;
    }
    EXPECT_EQ(pending, (std::vector<int>{l2, l3, l1}));
    EXPECT_EQ(CURMODEL.header.container, second.number);

    // A rollback of every container.
    EXPECT_EQ(MS_cont_CommitOrRollback(0), 0);
    EXPECT_EQ(CURMODEL.header.container, second.number);
    for (int c : {5, static_cast<int>(second.number), static_cast<int>(third.number)}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(chainOf(c, 2), std::vector<int>{});
    }

    // Commit with the flag clear touches only the current container.
    MS_cont_SetCurrent(third);
    storeOf(etype::line);
    MS_cont_SetCurrent(second);
    storeOf(etype::line);
    MS_scan_Reset();
    MS_cont_CommitOrRollback(1);
    EXPECT_NE(chainWordOf(second.number, 2, 2), second.number);
    EXPECT_EQ(chainWordOf(third.number, 2, 2), third.number);

    MS_cont_SetCurrent({second.model, 6});  // a view: refused, nothing changes
    EXPECT_EQ(CURMODEL.header.container, second.number);
}

TEST_F(ContTest, NamedContainersTakeFreeSlotsOrGrowTheList) {
    std::memcpy(MS_cont_PendingName, "PART-A  ", 8);
    ElementHandle a;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(a, slot, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(slot, 1);  // the new model's list has one free slot
    EXPECT_EQ(CURMODEL.header.subContainer, a.number);
    char name[8];
    MS_elem_GetContainerName(a, name, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(std::string(name, 8), "PART-A  ");

    // The same name again is not taken twice.
    ElementHandle b;
    MS_elem_CreateNamedContainer(b, slot, st);
    EXPECT_EQ(slot, 2);  // no free slot: the list grew
    MS_elem_GetContainerName(b, name, st);
    EXPECT_EQ(std::string(name, 8), "        ");

    ElementHandle found;
    std::int16_t at = 0;
    MS_elem_FindContainerByName("PART-A  ", found, at);
    EXPECT_EQ(found, a);
    EXPECT_EQ(at, 1);
    MS_elem_FindContainerByName("NONE    ", found, at);
    EXPECT_EQ(at, -1);

    // Elements go into the open sub-container; a rollback there stays there.
    const int inside = storeOf(etype::line).number;
    EXPECT_EQ(chainOf(b.number, 2), std::vector<int>{inside});
    MS_cont_CommitOrRollback(0);
    EXPECT_EQ(chainOf(b.number, 2), std::vector<int>{});

    // Removing a named container leaves its slot free for the next one.
    MS_cont_SetOpenSub(0, b);
    MS_elem_DeleteElement(a, st);
    EXPECT_EQ(st, 0);
    std::int16_t index = -1;
    MS_elem_GetListedContainer(index, found, st);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(found, b);
    index = 1;
    MS_elem_GetListedContainer(index, found, st);
    EXPECT_EQ(st, 1);
    ElementHandle c;
    MS_elem_CreateNamedContainer(c, slot, st);
    EXPECT_EQ(slot, 1);
    std::int16_t n = 0;
    MS_elem_GetRootContainer(n, index, found, st);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(index, 2);

    MS_elem_GetContainerName({a.model, 5}, name, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(std::string(name, 8), "        ");
    EXPECT_EQ(CURMODEL.header.heapTop <= static_cast<std::uint32_t>(CURMODEL.heapSize), true);
}

TEST_F(ContTest, ViewsAndPlacements) {
    const ElementHandle row{static_cast<std::uint16_t>(workRow), 0};
    ElementHandle v = row;
    MS_cont_ViewOp(1, v);
    EXPECT_EQ(v.number, 6);
    // A second view: op 2 steps to it, op 3 makes it current.
    const float second[5] = {10, 20, 0, 1, 2};
    std::uint32_t raw[5];
    for (int i = 0; i < 5; ++i) raw[i] = std::bit_cast<std::uint32_t>(second[i]);
    std::int16_t spec[8] = {2000, 0, 0, 0, 0, 0, 0, 0};  // not visible
    std::uint16_t serial = 0;
    ElementHandle view2;
    Status st = 0;
    MS_elem_StoreElement(spec, 5, raw, serial, view2, st);
    v = row;
    MS_cont_ViewOp(2, v);
    EXPECT_EQ(v, view2);
    MS_cont_ViewOp(3, v);
    EXPECT_EQ(CURMODEL.header.view, view2.number);
    float pl[5];
    std::int16_t isSub = 9;
    MS_cont_GetPlacement(isSub, pl);
    EXPECT_EQ(isSub, 0);
    EXPECT_FLOAT_EQ(pl[0], 10.0f);
    EXPECT_FLOAT_EQ(pl[4], 2.0f);
    MS_elem_GetViewPlacement(view2, pl, 0);  // the default view of its container
    EXPECT_FLOAT_EQ(pl[0], 0.0f);
    EXPECT_FLOAT_EQ(pl[2], 1.0f);
    v = row;
    MS_cont_ViewOp(4, v);
    EXPECT_EQ(v.number, 6);

    ElementHandle def, vis;
    std::int16_t found = 9;
    MS_cont_FindVisibleView(def, vis, found);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(vis.number, 6);  // the default view is visible, the second is not
    EXPECT_EQ(CURMODEL.header.view, 6);
}

TEST_F(ContTest, ContainerTableRows) {
    Status st = 9;
    MS_model_LoadContainerTable(1, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(CONTTABLE.element, 4);
    EXPECT_EQ(CONTTABLE.count, 1);
    EXPECT_EQ(CONTTABLE.valid, 0);  // detail 0 with sheet 0
    EXPECT_EQ(CONTTABLE.rows[1][1], -1);
    CONTTABLE.rows[0][1] = 12;
    CONTTABLE.rows[0][2] = 3;
    CONTTABLE.rows[0][3] = 2;
    MS_elem_StoreTableRecord(st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(CONTTABLE.valid, 1);
    EXPECT_EQ(CONTTABLE.firstUnused, 2);
    MS_cont_ResetTable();
    MS_model_LoadContainerTable(2, st);
    EXPECT_EQ(CONTTABLE.rows[0][1], 12);
    EXPECT_EQ(CONTTABLE.rows[0][3], 2);
    EXPECT_EQ(CONTTABLE.valid, 1);
}

std::vector<std::uint8_t> dirBytes(int n) {
    std::vector<std::uint8_t> b(32);
    MS_dir_ReadBytes(b.data(), dirent::firstByte(n), 32);
    return b;
}

std::vector<std::uint8_t> recordBytes(std::uint32_t r, int dwords) {
    std::vector<std::uint8_t> b(static_cast<std::size_t>(4 * dwords));
    MS_heap_ReadBytes(b.data(), 4 * static_cast<std::int32_t>(r) - 3, 4 * dwords);
    return b;
}

// A named container as bytes: its directory entry holds the type 3007 at +2
// and the 8-character name at +4..+11 in place of style, colour, owner and
// serial; its 15-dword record holds eight empty chains (24 words, each the
// container's own number) and four zero words.
TEST_F(ContTest, ANamedContainerAsItsBytes) {
    std::memcpy(MS_cont_PendingName, "PART-A  ", 8);
    const std::uint32_t top = CURMODEL.header.heapTop;
    ElementHandle h;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(h, slot, st);
    ASSERT_EQ(st, 0);
    const auto lo = static_cast<std::uint8_t>(h.number & 0xFF), hi = static_cast<std::uint8_t>(h.number >> 8);
    std::vector<std::uint8_t> entry = {
        0x00, 0x80, 0xBF, 0x0B,                  // size code 0; visible; type 3007
        'P', 'A', 'R', 'T', '-', 'A', ' ', ' ',  // the name
        static_cast<std::uint8_t>(top), static_cast<std::uint8_t>(top >> 8), 0, 0,  // record offset
    };
    entry.resize(32, 0);
    EXPECT_EQ(dirBytes(h.number), entry);

    std::vector<std::uint8_t> rec = {15, 0, lo, hi};  // length 15, owner number
    for (int i = 0; i < 24; ++i) {
        rec.push_back(lo);
        rec.push_back(hi);
    }
    rec.resize(60, 0);
    EXPECT_EQ(recordBytes(top, 15), rec);
}

// The container table as stored: one row of four words {container, detail,
// sheet, use count} per two payload dwords behind the record header {3, 4}.
TEST_F(ContTest, TheContainerTableRecordAsItsBytes) {
    Status st = 9;
    MS_model_LoadContainerTable(1, st);
    ASSERT_EQ(st, 0);
    CONTTABLE.rows[0][0] = 0;
    CONTTABLE.rows[0][1] = 12;
    CONTTABLE.rows[0][2] = 3;
    CONTTABLE.rows[0][3] = 2;
    MS_elem_StoreTableRecord(st);
    ASSERT_EQ(st, 0);
    const std::vector<std::uint8_t> expected = {3, 0, 4, 0, 0, 0, 12, 0, 3, 0, 2, 0};
    EXPECT_EQ(recordBytes(MS_elem_RecordOffset(4), 3), expected);
}

// A detail container: directory type 3099 (not visible, no owner) and a
// 15-dword record of eight empty chains; its table row {container, detail,
// sheet, 0} goes into the table record, which grows by 10 dwords (five rows)
// when the row lies past it.
TEST_F(ContTest, ADetailContainerAndItsTableRow) {
    Status st = 9;
    MS_model_LoadContainerTable(1, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(CONTTABLE.firstUnused, 2);
    ElementHandle h;
    std::int16_t row = 0;
    MS_xfer_AddDetailContainer(12, 3, h, row, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(row, 2);
    const auto lo = static_cast<std::uint8_t>(h.number & 0xFF), hi = static_cast<std::uint8_t>(h.number >> 8);
    const std::uint32_t r = MS_elem_RecordOffset(h.number);
    std::vector<std::uint8_t> entry = {0x00, 0x00, 0x1B, 0x0C};
    entry.resize(12, 0);
    entry.push_back(static_cast<std::uint8_t>(r));
    entry.push_back(static_cast<std::uint8_t>(r >> 8));
    entry.resize(32, 0);
    EXPECT_EQ(dirBytes(h.number), entry);
    std::vector<std::uint8_t> rec = {15, 0, lo, hi};
    for (int i = 0; i < 24; ++i) {
        rec.push_back(lo);
        rec.push_back(hi);
    }
    rec.resize(60, 0);
    EXPECT_EQ(recordBytes(r, 15), rec);

    std::vector<std::uint8_t> table = {13, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, lo, hi, 12, 0, 3, 0, 0, 0};
    table.resize(52, 0);
    EXPECT_EQ(recordBytes(MS_elem_RecordOffset(4), 13), table);

    // The same detail and sheet give the same container; another takes row 3
    // without growing the record.
    ElementHandle again;
    MS_xfer_AddDetailContainer(12, 3, again, row, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(again, h);
    EXPECT_EQ(row, 2);
    MS_xfer_AddDetailContainer(5, 1, again, row, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(MS_elem_RecordOffset(4)))), 13);
    std::int16_t found = 0, detail = 5, sheet = 1, uses = 0;
    std::uint16_t container = 0;
    MS_xfer_OpenDetail(3, found, container, detail, sheet, uses, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(container, again.number);

    CONTTABLE.firstUnused = kContainerTableRows + 1;
    MS_xfer_AddDetailContainer(6, 1, again, row, st);
    EXPECT_EQ(st, status::loadFailed);
}

TEST(ContClasses, AnnotationClasses) {
    struct Case { int type; int in1, in2, in3; };
    const Case cases[] = {
        {3011, 1, 0, 0}, {3012, 1, 0, 0}, {3014, 1, 1, 0}, {3018, 1, 1, 0}, {3015, 1, 1, 1},
        {3021, 1, 1, 1}, {3017, 0, 0, 0}, {3013, 0, 0, 0}, {2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(MS_elem_IsTypeInClass(1, c.type), c.in1);
        EXPECT_EQ(MS_elem_IsTypeInClass(2, c.type), c.in2);
        EXPECT_EQ(MS_elem_IsTypeInClass(3, c.type), c.in3);
        EXPECT_EQ(MS_elem_IsTypeInClass(4, c.type), 0);
    }
}

TEST_F(ContTest, ANamedContainerThatDoesNotFitChangesNothing) {
    // With its one slot taken the list must move to the heap top one dword
    // longer, besides the new 15-dword record. Room for the record alone is
    // not enough.
    ElementHandle h;
    std::int16_t slot = 0;
    Status st = 0;
    MS_elem_CreateNamedContainer(h, slot, st);
    ASSERT_EQ(slot, 1);
    MS_cont_SetOpenSub(0, h);
    DEFAULTS.mainframe_compat = 1;
    DEFAULTS.max_model_size = static_cast<std::uint16_t>(CURMODEL.header.dataCapacity);
    CURMODEL.header.heapTop = CURMODEL.header.dataCapacity - 17;
    const ModelHeader before = CURMODEL.header;
    const std::uint32_t listRecord = MS_elem_RecordOffset(3);
    MS_elem_CreateNamedContainer(h, slot, st);
    EXPECT_EQ(st, status::noRoom);
    EXPECT_EQ(h, ElementHandle{});
    EXPECT_EQ(CURMODEL.header.heapTop, before.heapTop);
    EXPECT_EQ(CURMODEL.header.nextFree, before.nextFree);
    EXPECT_EQ(CURMODEL.header.subContainer, 0);
    EXPECT_EQ(MS_elem_RecordOffset(3), listRecord);
    CURMODEL.header.heapTop -= 3;
    MS_elem_CreateNamedContainer(h, slot, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(slot, 2);
    EXPECT_LE(CURMODEL.header.heapTop, CURMODEL.header.dataCapacity);
    DEFAULTS.mainframe_compat = 0;
}

// A walk over all containers that starts in a container the directory does
// not list ends once it is back at the first container it moved to.
TEST_F(ContTest, AWalkFromAnUnlistedContainerEnds) {
    const ElementHandle listed = addContainer(nameWord("BB"));
    Status st = 0;
    const ElementHandle unlisted = storeOf(etype::container, -14, st);
    ASSERT_EQ(st, 0);
    std::uint16_t words[28] = {};
    for (int i = 0; i < 24; ++i) words[i] = unlisted.number;
    MS_elem_WriteDataWords(unlisted, 28, 0, words, 0, st);
    ASSERT_EQ(st, 0);
    MS_cont_SetCurrent(unlisted);
    const ElementHandle line = storeOf(etype::line);
    MS_scan_Reset();
    CURMODEL.scan.allContainers = 1;
    const std::vector<int> seen = walk();
    EXPECT_LT(seen.size(), 20u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), line.number), 1);
    EXPECT_NE(listed.number, 0);
}

}  // namespace

namespace {

// A copied detail reference names the target's row of its detail and
// sheet (counting one more use), a new row when there is none, and the
// table-full value for a source row outside the 100-row re-link table.
TEST_F(ContTest, DetailReferencesAreRelinked) {
    Status st = 9;
    MS_model_LoadContainerTable(1, st);
    ElementHandle detail;
    std::int16_t row = 0;
    MS_xfer_AddDetailContainer(12, 3, detail, row, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(row, 2);
    MS_xfer_ResetDetailRelink();
    DETAILRELINK.on = 1;
    DETAILRELINK.pairs[2][0] = 12, DETAILRELINK.pairs[2][1] = 3;  // source row 3
    DETAILRELINK.pairs[4][0] = 40, DETAILRELINK.pairs[4][1] = 1;  // source row 5
    struct Case {
        const char* what;
        std::uint16_t sourceRow, want;
    };
    const Case cases[] = {
        {"a row of the same detail", 3, 2},
        {"a detail the target lacks gets a new row", 5, 3},
        {"a row outside the re-link table", 150, kDetailRowTableFull},
    };
    const std::int16_t spec[8] = {etype::composite, 0, 1, 0, 0, 0, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Status s = 0;
        const ElementHandle ref = storeOf(etype::composite, 6, s, 0, 0);
        MS_elem_WriteDataWords0(ref, 1, 11, &c.sourceRow);
        MS_xfer_RelinkDetailReference(ref, spec);
        std::uint16_t w = 99;
        MS_elem_ReadWords(ref, 1, 11, &w);
        EXPECT_EQ(w, c.want);
    }
    EXPECT_EQ(CONTTABLE.rows[1][3], 1) << "one more use of row 2";
    EXPECT_EQ(CONTTABLE.rows[2][1], 40);
    EXPECT_EQ(CONTTABLE.rows[2][3], 1);
    std::uint16_t container = 9;
    std::int16_t words[3] = {};
    ASSERT_EQ(MS_cont_ReadTableEntry(3, container, words), 1);
    EXPECT_EQ(words[0], 40);
    EXPECT_EQ(words[1], 1);
    MS_xfer_ResetDetailRelink();
}

}  // namespace

namespace {

TEST_F(ContTest, ListedDetailContainersAreCleared) {
    Status st = 9;
    MS_model_LoadContainerTable(1, st);
    ElementHandle a, b;
    std::int16_t row = 0;
    MS_xfer_AddDetailContainer(12, 3, a, row, st);
    ASSERT_EQ(st, 0);
    MS_xfer_AddDetailContainer(13, 1, b, row, st);
    ASSERT_EQ(st, 0);
    CONTTABLE.rows[2][3] = 1;  // row 3 still in use
    const std::uint16_t freeHead = CURMODEL.header.nextFree;
    MS_elem_ClearListedContainers(1, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(a.number)), freeHead) << "a's number heads the free chain";
    EXPECT_EQ(CURMODEL.header.nextFree, a.number);
    EXPECT_EQ(CONTTABLE.rows[1][0], 0);
    EXPECT_EQ(CONTTABLE.rows[1][1], -1);
    EXPECT_EQ(CONTTABLE.rows[2][0], b.number) << "mode 1 leaves a row in use";
    EXPECT_EQ(CONTTABLE.firstUnused, 1) << "row 1 (detail 0, no uses) is freed too";

    MS_elem_ClearListedContainers(0, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(CONTTABLE.rows[2][0], 0);
    EXPECT_EQ(CONTTABLE.rows[2][1], 13) << "detail, sheet and uses stay";
    EXPECT_EQ(CONTTABLE.rows[2][3], 1);
    EXPECT_EQ(MS_elem_RecordOffset(b.number), 0u);

    CONTTABLE.element = 0;
    MS_elem_ClearListedContainers(0, st);
    EXPECT_EQ(st, 1) << "no table read";
}

TEST_F(ContTest, ScanPositionAfterAChainTail) {
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
    MS_scan_PositionAfterTail(5, 6);  // the view ends class 6
    EXPECT_EQ(CURMODEL.scan.position, 6);
    MS_scan_PositionAfterTail(5, 7);  // the matrix ends class 7
    EXPECT_EQ(CURMODEL.scan.position, 7);
    MS_scan_PositionAfterTail(5, 3);
    EXPECT_EQ(CURMODEL.scan.position, 8) << "no chain's tail";
    MS_scan_SetClasses(1, 2, 0, 0, 0, 0, 0, 0, 0);
    MS_scan_PositionAfterTail(5, 6);
    EXPECT_EQ(CURMODEL.scan.position, 8) << "class 6 is not listed";
}

}  // namespace

namespace {

// A detail reference names its table row in payload word 11 (bytes 22-23)
// and counts a use of the row, in the table and in its element (word 7 for
// row 2); a row outside the table or another subtype stores nothing.
TEST_F(ContTest, ADetailReferenceCountsItsRow) {
    Status st = 9;
    MS_model_LoadContainerTable(1, st);
    ElementHandle detail;
    std::int16_t row = 0;
    MS_xfer_AddDetailContainer(12, 3, detail, row, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(row, 2);
    const std::uint32_t payload[6] = {1, 2, 3, 4, 5, 0xAAAA0006u};
    const std::uint16_t before = CURMODEL.header.elementLimit;
    struct Bad {
        std::int16_t subtype, row;
    } const bad[] = {{0, 0}, {1, 3}, {2, 2}};
    for (const Bad& b : bad) {
        std::int16_t r = b.row;
        ElementHandle h;
        MS_elem_StoreDetailReference(b.subtype, r, payload, 0, h, st);
        EXPECT_EQ(st, 1) << b.subtype << " " << b.row;
        EXPECT_EQ(h.number, 0);
    }
    EXPECT_EQ(CURMODEL.header.elementLimit, before);
    ElementHandle ref;
    MS_elem_StoreDetailReference(1, row, payload, 0, ref, st);
    ASSERT_EQ(st, 0);
    const std::uint32_t r = MS_elem_RecordOffset(ref.number);
    const std::vector<std::uint8_t> want = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 2, 0};
    const std::vector<std::uint8_t> got = recordBytes(r, 7);
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin() + 4, got.end()), want);
    EXPECT_EQ(CONTTABLE.rows[1][3], 1);
    std::uint16_t uses = 0;
    MS_elem_ReadWords({ref.model, CONTTABLE.element}, 1, 7, &uses);
    EXPECT_EQ(uses, 1);
}

}  // namespace
