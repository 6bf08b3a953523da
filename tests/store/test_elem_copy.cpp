// Copies of single elements, of raster images with their blocks, of
// labels with their members, and the bulk copy's remembered container.
#include "store/elem_copy.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "store/blk.h"
#include "store/cont.h"
#include "store/file.h"
#include "store/item.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/ref.h"
#include "store/xfer.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"

namespace {

// Clears the state that the copy, transfer and note functions keep between calls, both before and
// after each test. The base fixture is set up first and taken down last, so the resets run while
// it is in place.
class CopyTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        MS_model_ResetCopy();
        MS_xfer_Reset();
        MS_note_Reset();
    }
    void TearDown() override {
        MS_model_ResetCopy();
        MS_xfer_Reset();
        MS_note_Reset();
        StoreTest::TearDown();
    }
    // Stores three lines with the values 0, 1 and 2 in the work model and commits them, so that a
    // bulk copy has something to take.
    static void sourceLinesHere() {
        Status st = 0;
        for (int i = 0; i < 3; ++i) storeLine(static_cast<float>(i), st);
        MS_cont_CommitOrRollback(1);
    }
    // Asks for the stored length first and then reads exactly that many dwords, so comparing two
    // results compares lengths as well as contents. An element of length 0 gives an empty vector.
    static std::vector<std::uint32_t> payload(const ElementHandle& h) {
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(h, t, s, f, len);
        std::vector<std::uint32_t> d(static_cast<std::size_t>(len));
        MS_elem_ReadData(h, len, 0, d.data());
        return d;
    }
};

TEST_F(CopyTest, SingleElements) {
    struct Case {
        const char* what;
        int type, subtype, n;
        int wantSubtype;
        bool lastCleared;
    };
    const Case cases[] = {
        {"a line", etype::line, 7, 5, 7, false},
        {"a point becomes subtype 0", etype::point, 3, 2, 0, false},
        {"a curve loses its defining-point link", etype::conic, 1, 12, 1, true},
        {"a fill whose pattern 5 is missing", etype::areaFill, 0, 11, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Status st = 9;
        // The last argument is the first payload value. The fill therefore starts with 5, the
        // pattern number its case names.
        const ElementHandle h = storeOf(c.type, c.n, st, c.subtype, 5);
        ASSERT_EQ(st, 0);
        std::uint16_t serial = 0;
        ElementHandle copy;
        MS_elem_DuplicateElement(h, serial, copy, st);
        ASSERT_EQ(st, 0);
        // If the call returned the original handle, comparing the payloads would prove nothing.
        ASSERT_NE(copy.number, h.number);
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(copy, t, s, f, len);
        EXPECT_EQ(t, c.type);
        EXPECT_EQ(s, c.wantSubtype);
        std::vector<std::uint32_t> want = payload(h);
        // The expected payload is that of the original, with the last dword zeroed where a link is
        // dropped; for the curve of 12 dwords that is dword 11.
        if (c.lastCleared) want.back() = 0;
        EXPECT_EQ(payload(copy), want);
    }
}

TEST_F(CopyTest, AnInstanceOfAnotherModelIsNotCopied) {
    const int other = addFreshModel(20, 2);
    ASSERT_NE(other, 0);
    ASSERT_EQ(MS_model_SetRole(20, 1, 0), 0);
    const ElementHandle g = storeOf(etype::instance, 6);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    const std::uint16_t limit = CURMODEL.header.elementLimit;
    std::uint16_t serial = 0;
    ElementHandle copy;
    Status st = 0;
    MS_elem_DuplicateElement(g, serial, copy, st);
    EXPECT_EQ(st, 1);
    // CURMODEL shows whichever model is selected, and the copy may have switched it, so the work
    // model is selected before its limit is compared.
    MS_model_SelectWork();
    EXPECT_EQ(CURMODEL.header.elementLimit, limit);
}

// A raster copy gets a block of its own holding the same image, and the
// next image number of the work model.
TEST_F(CopyTest, ARasterCopyHasItsOwnBlockAndImageNumber) {
    // Restarting the image numbers makes the expected values fixed: 1 for the original and 2 for
    // the copy.
    MS_file_ResetImageNumbers();
    Status st = 9;
    // The checks below read payload dwords 10, 12 and 13, so the raster needs 14 dwords.
    const ElementHandle r = storeOf(etype::raster, 14, st, 0, 0);
    ASSERT_EQ(st, 0);
    const std::int16_t block = MS_blk_Allocate(64);
    ASSERT_GE(block, 0);
    const std::uint8_t image[4] = {1, 2, 3, 4};
    MS_blk_WriteBytesLong(block, 10, image, 4);
    MS_file_AttachImageBlock(r, block, 64);
    char first[2];
    ASSERT_EQ(MS_file_AllocateImageNumber(workRow, first), 0);  // "01" is the original's
    std::uint16_t serial = 0;
    ElementHandle copy;
    MS_elem_DuplicateElement(r, serial, copy, st);
    ASSERT_EQ(st, 0);
    const std::vector<std::uint32_t> p = payload(copy);
    // The block number is a 16-bit value in the high half of dword 12, and 12 * 4 + 2 gives byte
    // 50.
    const auto copied = static_cast<std::int16_t>(p[12] >> 16);  // payload byte 50
    EXPECT_EQ(p[13], 64u) << "the data length";
    EXPECT_NE(copied, block);
    EXPECT_EQ(MS_blk_Size(copied), 64);
    std::uint8_t got[4] = {};
    MS_blk_ReadBytesLong(copied, 10, got, 4);
    // Four bytes written at offset 10 of the original block must be found at the same offset of
    // the copy's block, so the contents were copied and not just the size.
    EXPECT_EQ(std::vector<std::uint8_t>(got, got + 4), std::vector<std::uint8_t>(image, image + 4));
    EXPECT_EQ(MS_file_StoredImageNumber(p[10]), 2);
}

TEST_F(CopyTest, ALabelIsCopiedWithItsMembers) {
    std::uint32_t style[kNoteStyleValues] = {};
    // The style table holds raw dwords, so real values go in as bit patterns rather than as
    // converted integers.
    style[1] = std::bit_cast<std::uint32_t>(1.0f);
    style[4] = std::bit_cast<std::uint32_t>(1.0f);
    std::int16_t typesub[2] = {kLabelType, 4};
    const float points[6] = {0, 0, 100, 0, 50, 0};
    ElementHandle label;
    Status err = 9;
    MS_note_StoreLabel(0, typesub, points, style, 2, reinterpret_cast<const std::uint8_t*>("AB"), label, err);
    ASSERT_EQ(err, 0);
    // The two mappings are equal, so the copy stays in place and its members' payloads can be
    // compared with the originals bit for bit.
    const double from[5] = {0, 0, 1, 0, 1}, to[5] = {0, 0, 1, 0, 1};
    ElementHandle copy;
    MS_item_CopyItem(from, to, label, copy, err);
    ASSERT_EQ(err, 0);
    ASSERT_NE(copy.number, 0);
    std::int16_t n = 0, ts[2] = {}, m = 0;
    ElementHandle others[2], note, cothers[2], cnote;
    MS_note_GetLabelParts(label, ts, n, others, note, err);
    MS_note_GetLabelParts(copy, ts, m, cothers, cnote, err);
    EXPECT_EQ(ts[0], kLabelType);
    EXPECT_EQ(ts[1], 4);
    EXPECT_EQ(m, n);
    ASSERT_NE(cnote.number, 0);
    EXPECT_NE(cnote.number, note.number);
    EXPECT_NE(cothers[0].number, others[0].number);
    EXPECT_EQ(payload(cnote), payload(note));
    EXPECT_EQ(payload(cothers[1]), payload(others[1]));

    // An element owned by the label is not copied on its own.
    ElementHandle none;
    // Being passed over is not an error: the status is 0, and only the empty handle tells the
    // caller that nothing was copied.
    MS_item_CopyItem(from, to, note, none, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(none.number, 0);
}

TEST_F(CopyTest, BulkCopyRunsOnlyWhenAsked) {
    EXPECT_EQ(MS_model_CopyElements(2, 0, {}), 0);
    EXPECT_FALSE(MS_xfer_IsSetUp()) << "mode 2 without a remembered handle does nothing";
    sourceLinesHere();
    COPYLIST.count = 1;
    COPYLIST.numbers[0] = 5;
    // Mode 1 only remembers the handle; the copying happens in the mode 2 call that follows.
    EXPECT_EQ(MS_model_CopyElements(1, 1, {static_cast<std::uint16_t>(workRow), 5}), 0);
    EXPECT_EQ(MS_model_CopyElements(2, 0, {}), 0);
    EXPECT_TRUE(MS_xfer_IsSetUp());
    EXPECT_EQ(MS_xfer_Collections(), 1);
    // The remembered container is used up by one run, so a further mode 2 call finds nothing to do
    // and still returns 0.
    EXPECT_EQ(MS_model_CopyElements(2, 0, {}), 0) << "the handle was cleared";
}

}  // namespace

namespace {

// Two copies of source item 7 give one item of the work model, numbered
// one above the highest there.
TEST_F(CopyTest, ANumberedItemIsRenumberedOnce) {
    const int other = addFreshModel(20, 2);
    ASSERT_NE(other, 0);
    ASSERT_EQ(MS_model_SetRole(20, 1, 0), 0);
    const ElementHandle seven = storeOf(etype::numberedItem, 2);
    ASSERT_EQ(MS_item_SetNumber(seven, 7), 0);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    // Item 12 is the highest number in the work model, so the copy of item 7 is expected to become
    // 12 + 1 = 13.
    const ElementHandle twelve = storeOf(etype::numberedItem, 2);
    ASSERT_EQ(MS_item_SetNumber(twelve, 12), 0);
    std::int16_t k = 0;
    ElementHandle none;
    Status err = 0;
    // Both copies are made between this call with 1 and the last one with 0. Within that span, the
    // second copy of item 7 finds the item made by the first.
    MS_xfer_RenumberTable(1, none, k, err);
    const double same[5] = {0, 0, 1, 0, 1};
    ElementHandle first, second;
    MS_item_CopyItem(same, same, seven, first, err);
    ASSERT_EQ(err, 0);
    MS_item_CopyItem(same, same, seven, second, err);
    ASSERT_EQ(err, 0);
    // The handles must be equal, not just the numbers: the second copy returns the existing item
    // and does not store another.
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.model, workRow);
    EXPECT_EQ(MS_item_GetNumber(first), 13);
    MS_xfer_RenumberTable(0, none, k, err);
}

// A line that is a member of item 7 is copied into a model whose highest
// item is 12: the copy is a member of the new item 13, which names it back.
TEST_F(CopyTest, ItemsReferringToTheSourceTakeTheCopy) {
    const int other = addFreshModel(20, 2);
    ASSERT_NE(other, 0);
    ASSERT_EQ(MS_model_SetRole(20, 1, 0), 0);
    Status err = 0;
    const ElementHandle line = storeLine(3.0f, err);
    const ElementHandle seven = storeOf(etype::numberedItem, 2);
    ASSERT_EQ(MS_item_SetNumber(seven, 7), 0);
    // One member is set, and the second handle stays empty.
    ElementHandle m[2] = {line, {}};
    MS_memb_SetMembers(seven, 1, 0, m, err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);
    const ElementHandle twelve = storeOf(etype::numberedItem, 2);
    ASSERT_EQ(MS_item_SetNumber(twelve, 12), 0);
    std::int16_t k = 0;
    ElementHandle none;
    MS_xfer_RenumberTable(1, none, k, err);
    const double same[5] = {0, 0, 1, 0, 1};
    ElementHandle copy;
    MS_item_CopyItem(same, same, line, copy, err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(copy.model, workRow);
    ElementHandle back[1];
    // The copied line must refer to one item only, the new one. A reference still naming source
    // item 7 would raise the count.
    ASSERT_EQ(MS_ref_CountBackReferences(copy), 1);
    MS_ref_ReadBackReferences(copy, 1, 0, back);
    EXPECT_EQ(MS_item_GetNumber(back[0]), 13);
    ElementHandle members[4];
    MS_memb_ReadMemberHandles(back[0], 4, 0, members);
    // The link has to hold in both directions, and a count of exactly 1 also rules out the copy
    // being entered twice.
    EXPECT_EQ(std::count(members, members + 4, copy), 1);
    MS_model_Select(other);
    EXPECT_EQ(MS_ref_CountBackReferences(line), 1) << "the source keeps only its own item";
    MS_xfer_RenumberTable(0, none, k, err);
}

}  // namespace

namespace {

// An instance comes with a copy of its definition; a second instance of the
// same definition, with the same map, reuses that copy.
TEST_F(CopyTest, AnInstanceBringsItsDefinitionOnce) {
    const int other = addFreshModel(20, 2);
    ASSERT_NE(other, 0);
    ASSERT_EQ(MS_model_SetRole(20, 1, 0), 0);
    // The name is exactly eight characters, padded with blanks; copying 8 bytes leaves out the
    // literal's terminator.
    std::memcpy(MS_cont_PendingName, "BOLT    ", 8);
    ElementHandle q;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(q, slot, st);
    ASSERT_EQ(st, 0);
    storeLine(1.0f, st);
    storeLine(2.0f, st);
    MS_cont_CommitOrRollback(1);
    // While subContainer names the definition, new elements go into it. It is cleared so that the
    // instance is not stored inside the definition it refers to.
    CURMODEL.header.subContainer = 0;
    const ElementHandle inst = storeOf(etype::instance, 6);
    // Payload word 11 of an instance holds the number of the container that defines it.
    MS_elem_WriteDataWords0(inst, 1, 11, &q.number);
    MS_cont_CommitOrRollback(1);
    ASSERT_EQ(MS_model_SetRole(kWorkModelNumber, 1, 0), 0);

    ContainerMapRow map[4];
    std::int16_t count = 0;
    const double same[5] = {0, 0, 1, 0, 1};
    ElementHandle first, second;
    MS_xfer_InsertDetail(inst, same, same, first, map, 4, count, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(count, 1);
    // The map row links the source container to its copy, and the second insertion uses this row
    // to find the copy.
    EXPECT_EQ(map[0].sourceContainer, q.number);
    const std::uint16_t t = map[0].targetContainer;
    ASSERT_NE(t, 0);
    std::uint16_t w11 = 0;
    MS_elem_ReadWords(first, 1, 11, &w11);
    // Word 11 of the copied instance must be changed to the new container; the source number would
    // name an unrelated element in the work model.
    EXPECT_EQ(w11, t);
    MS_model_SelectWork();
    EXPECT_EQ(chainOf(t, 2).size(), 2u) << "the definition's two lines";
    char name[8];
    Status ne = 0;
    MS_elem_GetContainerName({static_cast<std::uint16_t>(workRow), t}, name, ne);
    EXPECT_EQ(std::string(name, 8), "BOLT    ");

    // The same map and count are passed in again, so the definition is found there: count stays 1
    // and no second container is made, though the instance itself is new.
    MS_xfer_InsertDetail(inst, same, same, second, map, 4, count, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(count, 1);
    MS_elem_ReadWords(second, 1, 11, &w11);
    EXPECT_EQ(w11, t);
    EXPECT_NE(second, first);

    // Storing the line also writes st, but arguments are evaluated before the call starts, so the
    // 1 checked below comes from InsertDetail.
    MS_xfer_InsertDetail(storeLine(3.0f, st), same, same, second, map, 4, count, st);
    EXPECT_EQ(st, 1) << "not an instance";
}

}  // namespace
