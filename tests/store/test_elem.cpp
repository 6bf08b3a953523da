// Element handles and payload reads.
#include "store/atext.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/size.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/scan.h"
#include "store/tol.h"
#include "tests/store/elements.h"
#include "tests/store/fixture.h"
#include "tests/store/program.h"
#include "tests/support/scoped_value.h"

namespace {

using ElemTest = StandInTest;

// The fixture's work model starts with elements 1 to 8 live and an element limit of 9, so 8 is the
// last accepted number and 9 is already refused.
TEST_F(ElemTest, HandleValidity) {
    const auto row = static_cast<std::uint16_t>(workRow);
    struct Case { ElementHandle h; Status err; };
    const Case cases[] = {
        {{row, 1}, 0},
        {{row, 8}, 0},
        {{row, 0}, 1},
        {{row, 9}, 1},        // the element limit itself
        {{row, 40}, 1},
        {{static_cast<std::uint16_t>(row + 1), 1}, 1},  // a free row
        {{0, 1}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h.model << "/" << c.h.number);
        // 9 is neither of the expected results, so a call that left err alone would fail the
        // comparison.
        Status err = 9;
        MS_elem_CheckHandle(c.h, err);
        EXPECT_EQ(err, c.err);
    }
    // An element below the limit without a record.
    MS_dir_WriteDword(dirent::recordDword(3), 0);
    // Number 3 lies below the limit of 9, so the refusal has to come from the zeroed record dword.
    // err starts at 0 here so that the expected 1 can only be written by the call.
    Status err = 0;
    MS_elem_CheckHandle({row, 3}, err);
    EXPECT_EQ(err, 1);
}

TEST_F(ElemTest, CheckHandleSelectsTheModel) {
    const int other = addFreshModel(10, 2, 64, 128);
    // With the work model selected first, currentRow can equal the other row at the end only if
    // the handle check itself switched models.
    ASSERT_EQ(MS_model_Select(workRow), 0);
    Status err = 1;
    MS_elem_CheckHandle({static_cast<std::uint16_t>(other), 6}, err);
    EXPECT_EQ(err, 0);
    EXPECT_EQ(CURMODEL.currentRow, other);
}

TEST_F(ElemTest, PayloadReads) {
    const ElementHandle view{static_cast<std::uint16_t>(workRow), 6};
    std::uint32_t dw[5] = {};
    MS_elem_ReadData(view, 5, 0, dw);
    // 0x3F800000 is the bit pattern of the 32-bit real 1.0, the same payload dword that the read
    // as doubles below returns as d[2].
    EXPECT_EQ(dw[2], 0x3F800000u);
    std::uint16_t w[2] = {};
    // This read counts its offset in 16-bit words, not dwords: word 24 is the low half of payload
    // dword 12.
    MS_elem_ReadWords({static_cast<std::uint16_t>(workRow), 5}, 2, 24, w);
    EXPECT_EQ(w[0], 6);
    EXPECT_EQ(w[1], 7);
    float tmp[5];
    double d[5];
    MS_elem_ReadDataDoubles(view, 5, 0, tmp, d);
    EXPECT_DOUBLE_EQ(d[2], 1.0);
    EXPECT_DOUBLE_EQ(d[4], 1.0);

    std::uint32_t untouched[2] = {7, 7};
    // Neither an unknown model row nor a count of 0 may touch the buffer, so both calls share it
    // and the check after them covers both.
    MS_elem_ReadData({99, 6}, 2, 0, untouched);
    MS_elem_ReadData(view, 0, 0, untouched);
    EXPECT_EQ(untouched[0], 7u);

    // A successful read returns 0; the next test relies on this to tell it from the 1 returned
    // when there is no record.
    EXPECT_EQ(MS_elem_ReadData(view, 1, 0, dw), 0);
    EXPECT_EQ(MS_elem_ReadWords(view, 1, 0, w), 0);

    ElementHandle copy;
    MS_elem_CopyHandle(view, copy);
    EXPECT_EQ(copy, view);
    MS_elem_ClearHandle(copy);
    EXPECT_EQ(copy, ElementHandle{});
}

// A number without a data record (a deleted element, number 0) reads nothing
// and says so: its record offset 0 would otherwise read the root record.
TEST_F(ElemTest, ANumberWithoutARecordReadsNothing) {
    const ElementHandle line = storeOf(etype::line, 5);
    Status st = 9;
    MS_elem_DeleteElement(line, st);
    ASSERT_EQ(st, 0);
    // The deletion must have zeroed the record offset, otherwise the reads below would not
    // exercise the case of a number without a record.
    ASSERT_EQ(MS_elem_RecordOffset(line.number), 0u);
    const ElementHandle noRecord[] = {line, {line.model, 0}};
    for (const ElementHandle& h : noRecord) {
        SCOPED_TRACE(h.number);
        // The buffers are filled with 7 so that a refused read can be seen to leave the caller's
        // data as it was, not merely to return 1.
        std::uint32_t dw[5] = {7, 7, 7, 7, 7};
        std::uint16_t w[2] = {7, 7};
        EXPECT_EQ(MS_elem_ReadData(h, 5, 0, dw), 1);
        EXPECT_EQ(MS_elem_ReadWords(h, 2, 0, w), 1);
        for (std::uint32_t v : dw) EXPECT_EQ(v, 7u);
        EXPECT_EQ(w[0], 7);
        EXPECT_EQ(w[1], 7);
    }
}

// Doubles written through the caller's float buffer read back as the same
// 32-bit reals, at the dword offset given; the dwords around stay.
TEST_F(ElemTest, DoublesRoundTripAsThirtyTwoBitReals) {
    // The payload starts out as 0, 1, 2, 3, 4, 5, so a dword that still holds its own index has
    // not been written to.
    const ElementHandle h = storeOf(etype::line, 6, 0);
    const double in[3] = {1.5, -2.25, 1.0 / 3.0};
    float tmp[3];
    // Three values at dword offset 2 take dwords 2, 3 and 4. Dwords 1 and 5 are the neighbours
    // checked at the end.
    MS_elem_WriteDataDoubles(h, 3, 2, tmp, in);
    double out[3] = {};
    float back[3];
    MS_elem_ReadDataDoubles(h, 3, 2, back, out);
    EXPECT_EQ(out[0], 1.5);
    EXPECT_EQ(out[1], -2.25);
    // 1.0 / 3.0 has no exact 32-bit form, so the expected value has to pass through float as well;
    // comparing with the double in[2] would fail.
    EXPECT_EQ(out[2], static_cast<double>(1.0f / 3.0f)) << "kept as a 32-bit real";
    std::uint32_t raw[6];
    MS_elem_ReadData(h, 6, 0, raw);
    EXPECT_EQ(raw[1], 1u);
    EXPECT_EQ(raw[2], 0x3FC00000u);  // 1.5
    EXPECT_EQ(raw[3], 0xC0100000u);  // -2.25
    EXPECT_EQ(raw[5], 5u);
}

// --- Storing --------------------------------------------------------------------------

TEST_F(ElemTest, TypesGoToTheChainsOfTheirClass) {
    // cls is the chain of container 5 that the type belongs to. 0 marks types that are stored but
    // put on no chain, and -1 marks types that the store refuses.
    struct Case { int type; int cls; Status status; };
    const Case cases[] = {
        {1, 1, 0}, {991, 1, 0}, {2, 2, 0}, {992, 2, 0}, {3, 3, 0}, {993, 3, 0},
        {12, 4, 0}, {999, 4, 0}, {1000, 5, 0}, {1999, 5, 0}, {2000, 6, 0}, {2110, 6, 0},
        {3012, 7, 0}, {3999, 7, 0}, {9000, 7, 0}, {9999, 7, 0}, {-5, 8, 0}, {-3014, 8, 0},
        {2004, 0, 0}, {3017, 0, 0}, {3100, 0, 0}, {3110, 0, 0}, {3111, 0, 0}, {3120, 0, 0},
        {0, -1, 7}, {4000, -1, 7}, {8999, -1, 7}, {10000, -1, 7}, {-4000, -1, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The header is copied by value, because the store changes CURMODEL.header and the checks
        // need the numbers from before it.
        const ModelHeader before = CURMODEL.header;
        Status st = 9;
        const ElementHandle h = storeOf(c.type, 2, st);
        EXPECT_EQ(st, c.status);
        // A refused type must consume nothing: no element number, no directory entry and no heap
        // space, and the handle comes back empty.
        if (c.status != 0) {
            EXPECT_EQ(h, ElementHandle{});
            EXPECT_EQ(CURMODEL.header.nextFree, before.nextFree);
            EXPECT_EQ(CURMODEL.header.elementLimit, before.elementLimit);
            EXPECT_EQ(CURMODEL.header.heapTop, before.heapTop);
            continue;
        }
        EXPECT_EQ(h.number, before.nextFree);
        // The directory keeps the magnitude of a negative type: -3014 is stored as 3014, and it is
        // the chain that shows the element came in as negative.
        EXPECT_EQ(static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(h.number))), c.type < 0 ? -c.type : c.type);
        // A type without a chain has no owner and no neighbours, so the three link words must all
        // be 0.
        if (c.cls == 0) {
            EXPECT_EQ(MS_dir_ReadWord(dirent::ownerWord(h.number)), 0);
            EXPECT_EQ(MS_dir_ReadWord(dirent::prevWord(h.number)), 0);
            EXPECT_EQ(MS_dir_ReadWord(dirent::nextWord(h.number)), 0);
        } else {
            const auto chain = chainOf(5, c.cls);
            ASSERT_FALSE(chain.empty());
            // None of the types in the table is a raster image, the one kind that goes to the
            // front of its chain, so the new element is found at the end.
            EXPECT_EQ(chain.back(), h.number);
        }
        EXPECT_EQ(MS_elem_RecordOffset(h.number), before.heapTop);
        // The first dword of a record holds its length in the low half and the element number in
        // the high half. The length counts this dword too, so two payload dwords give 3; for
        // element 9 the value is 0x00090003.
        EXPECT_EQ(MS_heap_ReadDword(static_cast<std::int32_t>(before.heapTop)), 3u | (std::uint32_t{h.number} << 16));
        EXPECT_EQ(CURMODEL.header.heapTop, before.heapTop + 3);
    }
}

TEST_F(ElemTest, NumbersComeFromTheFreeChain) {
    const ElementHandle a = storeOf(etype::line);
    const ElementHandle b = storeOf(etype::line);
    EXPECT_EQ(a.number, 9);
    EXPECT_EQ(b.number, 10);
    Status st = 9;
    MS_elem_DeleteElement(a, st);
    EXPECT_EQ(st, 0);
    // Deleting an element makes its number the head of the free chain but leaves the limit at 11,
    // since numbers 9 and 10 still have directory entries.
    EXPECT_EQ(CURMODEL.header.nextFree, 9);
    EXPECT_EQ(CURMODEL.header.elementLimit, 11);
    MS_elem_DeleteElement(b, st);
    EXPECT_EQ(chainOf(5, 2), std::vector<int>{});
    // An empty chain is not marked by 0: its first word holds the number of the container itself,
    // here 5.
    EXPECT_EQ(chainWordOf(5, 2, 0), 5);
    // Last removed, first reused; then the limit moves on.
    EXPECT_EQ(storeOf(etype::point).number, 10);
    EXPECT_EQ(storeOf(etype::point).number, 9);
    EXPECT_EQ(storeOf(etype::point).number, 11);
    Status err = 0;
    MS_elem_CheckHandle(a, err);
    EXPECT_EQ(err, 0);  // the number lives again as the second point
    // Number 40 is past the limit, so there is nothing to delete and the call reports 1.
    MS_elem_DeleteElement({a.model, 40}, st);
    EXPECT_EQ(st, 1);
}

TEST_F(ElemTest, StoreRequestsShapeTheEntry) {
    // n <= 0 reserves the payload without copying.
    Status st = 0;
    const std::uint32_t top = CURMODEL.header.heapTop;
    const ElementHandle r = storeOf(21, -20, st);
    // Heap words are counted from 1, so dword k holds words 2k - 1 and 2k, and word 2k - 1 is the
    // record length. The 21 here is one header dword plus 20 reserved dwords; it matches the type
    // number by coincidence.
    EXPECT_EQ(MS_heap_ReadWord(2 * static_cast<std::int32_t>(top) - 1), 21);
    EXPECT_EQ(CURMODEL.header.heapTop, top + 21);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(r, type, subtype, flag, len);
    EXPECT_EQ(type, 21);
    // GetType reports the payload length without the header dword, hence 20 where the heap holds
    // 21.
    EXPECT_EQ(len, 20);
    EXPECT_EQ(flag, 1);

    // Two raster elements go to the front of their chain, two lines to the end.
    const int v1 = storeOf(etype::raster).number;
    const int v2 = storeOf(etype::raster).number;
    const int l1 = storeOf(etype::line).number;
    const int l2 = storeOf(etype::line).number;
    // View 6 is on this chain from the start, so the rasters end up in front of it with the newer
    // one first.
    EXPECT_EQ(chainOf(5, 6), (std::vector<int>{v2, v1, 6}));
    EXPECT_EQ(chainOf(5, 2), (std::vector<int>{l1, l2}));

    // Style 7 forces both attribute bytes to 5; a line takes the current style.
    std::int16_t spec[8] = {2, 0, 1, 7, 3, 9, 1, 2};
    std::uint16_t serial = 0;
    ElementHandle h;
    // With a count of 0 no payload is copied, which is why a null data pointer is acceptable here.
    MS_elem_StoreElement(spec, 0, nullptr, serial, h, st);
    std::uint8_t e[8];
    MS_dir_ReadBytes(e, dirent::firstByte(h.number), 8);
    // The request's slots do not map to the entry's bytes in order: slot 4 (3) lands in byte 0,
    // slot 3 (7) in byte 4 and slot 5 (9) in byte 5. Slots 6 and 7 ask for 1 and 2 but are
    // overridden by 5.
    EXPECT_EQ(e[0], 3);
    EXPECT_EQ(e[1], 0x80);
    EXPECT_EQ(e[4], 7);
    EXPECT_EQ(e[5], 9);
    EXPECT_EQ(e[6], 5);
    EXPECT_EQ(e[7], 5);
    EXPECT_EQ(MS_dir_ReadWord(dirent::serialWord(h.number)), serial);
    STOREDEFAULTS.style = 4;
    const ElementHandle styled = storeOf(etype::line);
    const ElementHandle note = storeOf(etype::note);
    EXPECT_EQ(MS_dir_ReadByte(dirent::styleByte(styled.number)), 4);
    // The default style is applied by element type: the line takes 4, while the note stored under
    // the same defaults keeps 0.
    EXPECT_EQ(MS_dir_ReadByte(dirent::styleByte(note.number)), 0);
    STOREDEFAULTS.style = -1;
    // A negative default style does not reach the byte as 255; the line gets style 0.
    EXPECT_EQ(MS_dir_ReadByte(dirent::styleByte(storeOf(etype::line).number)), 0);

    // Without a work model nothing is stored: status 1, no handle; the size
    // table cannot be read either.
    MS_model_ResetTable();
    std::int16_t again[8] = {2, 0, 1, 0, 0, 0, 0, 0};
    const std::uint32_t words[5] = {};
    // The handle is preset to a value that is not empty, so that the check shows the failing store
    // clearing it. n is set to 7 below for the same reason.
    ElementHandle none{1, 1};
    st = 9;
    MS_elem_StoreElement(again, 5, words, serial, none, st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(none.number, 0);
    std::int16_t n = 7;
    std::uint32_t table[2 * kSizeTableEntries] = {};
    EXPECT_EQ(MS_elem_ReadSizeTable(n, table), 1);
    EXPECT_EQ(n, 0);
}

TEST_F(ElemTest, ADefaultSizeThatCannotBeGivenFailsTheStore) {
    STOREDEFAULTS.sizeCode = 5;
    const ElementHandle sized = storeOf(etype::line);
    const ElementHandle point = storeOf(etype::point);
    EXPECT_EQ(MS_dir_ReadByte(dirent::firstByte(sized.number)), 5);
    EXPECT_EQ(MS_dir_ReadByte(dirent::firstByte(point.number)), 5);  // the default code, given without a size value

    // An explicit default size needs the size table: the store reports that
    // it failed and leaves nothing behind.
    STOREDEFAULTS.sizeCode = 100;
    // The next free number is noted before the failing store, because the later checks show both
    // that it was not consumed and that the following store receives it.
    const int next = CURMODEL.header.nextFree;
    Status st = 0;
    const ElementHandle h = storeLine(2.0f, st);
    EXPECT_EQ(st, status::noRoom);
    EXPECT_EQ(h, ElementHandle{});
    EXPECT_EQ(chainOf(5, 2), std::vector<int>{sized.number});
    EXPECT_EQ(CURMODEL.header.nextFree, next);
    STOREDEFAULTS.sizeCode = 0;
    // With the default code back at 0 the same kind of store succeeds, which ties the failure
    // above to the size code alone.
    EXPECT_EQ(storeLine(3.0f, st).number, next);
}

// --- Rewriting --------------------------------------------------------------------------

TEST_F(ElemTest, RewritesGrowInPlaceMoveOrShrink) {
    const ElementHandle a = storeOf(etype::point, 1);
    const std::uint32_t ra = MS_elem_RecordOffset(a.number);
    std::uint16_t words[10];
    for (int i = 0; i < 10; ++i) words[i] = static_cast<std::uint16_t>(100 + i);
    Status st = 9;
    // Ten words make five payload dwords, and with the header dword the record needs 6. It had 2,
    // so it has to grow.
    MS_elem_WriteDataWords(a, 10, 0, words, 0, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(MS_elem_RecordOffset(a.number), ra);  // last on the heap: grown in place
    EXPECT_EQ(MS_heap_ReadWord(2 * static_cast<std::int32_t>(ra) - 1), 6);
    EXPECT_EQ(CURMODEL.header.heapTop, ra + 6);

    const ElementHandle b = storeOf(etype::point, 1);
    // Words 10 to 13 extend the payload to 14 words, or 7 dwords, so the record needs 8. b now
    // lies directly behind a, so a has to move to the heap top, which is ra + 6 + 2.
    MS_elem_WriteDataWords(a, 4, 10, words, 0, st);  // a is no longer last
    const std::uint32_t moved = MS_elem_RecordOffset(a.number);
    EXPECT_EQ(moved, ra + 6 + 2);
    EXPECT_EQ(MS_heap_ReadDword(static_cast<std::int32_t>(ra)), 6u);  // free space of 6 dwords
    // The moved record carries its element number in the high half, unlike the free space left
    // behind at ra, whose high half is 0.
    EXPECT_EQ(MS_heap_ReadDword(static_cast<std::int32_t>(moved)), 8u | (std::uint32_t{a.number} << 16));
    std::uint16_t back[14];
    MS_elem_ReadWords(a, 14, 0, back);
    // The write covered only words 10 to 13, so finding words 0 to 9 here proves that the move
    // carried the old payload along.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(back[i], 100 + i);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(back[10 + i], 100 + i);

    // Shrinking: without the flag nothing changes; elsewhere the tail is freed.
    const std::uint32_t rb = MS_elem_RecordOffset(b.number);
    // The second last argument is the shrink flag. With 0, writing two words into a record of 8
    // dwords leaves its length at 8.
    MS_elem_WriteDataWords(a, 2, 0, words, 0, st);
    EXPECT_EQ(MS_heap_ReadWord(2 * static_cast<std::int32_t>(moved) - 1), 8);
    MS_elem_WriteDataWords(a, 2, 0, words, 1, st);  // a is last: the heap top comes back
    EXPECT_EQ(MS_heap_ReadWord(2 * static_cast<std::int32_t>(moved) - 1), 2);
    EXPECT_EQ(CURMODEL.header.heapTop, moved + 2);
    // Writing 0 words with the shrink flag cuts b down to its header dword. The payload dword it
    // gives up cannot return to the heap top, so it becomes a free space of length 1.
    MS_elem_WriteDataWords(b, 0, 0, words, 1, st);  // b is not last: {1 free dword} behind it
    EXPECT_EQ(MS_heap_ReadWord(2 * static_cast<std::int32_t>(rb) - 1), 1);
    EXPECT_EQ(MS_heap_ReadDword(static_cast<std::int32_t>(rb) + 1), 1u);

    // Number 99 has no record to rewrite, and that is reported with the same status as a lack of
    // space.
    MS_elem_WriteDataWords({a.model, 99}, 2, 0, words, 0, st);
    EXPECT_EQ(st, status::noRoom);

    // Dwords out of the middle: the payload closes up.
    const std::uint32_t five[5] = {1, 2, 3, 4, 5};
    const ElementHandle c = storeOf(25, 1);
    MS_elem_WriteData(c, 5, 0, five);
    // The arguments are a count of 2 and an offset of 1, so dwords 1 and 2 (values 2 and 3) go and
    // 1, 4, 5 remain.
    MS_elem_DeleteData(c, 2, 1);
    std::uint32_t rest[3] = {};
    MS_elem_ReadData(c, 3, 0, rest);
    EXPECT_EQ(rest[0], 1u);
    EXPECT_EQ(rest[1], 4u);
    EXPECT_EQ(rest[2], 5u);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(c, type, subtype, flag, len);
    EXPECT_EQ(len, 3);
}

// Each kind switches the store's defaults off once until it switches them
// on again; nested kinds put back the count they found. A reset forgets
// every kind held.
TEST_F(ElemTest, SuspendedDefaultsNestByKindAndAResetForgetsThem) {
    // The counter is global, and the counts expected below are absolute, so the test must start
    // from 0.
    ASSERT_EQ(STOREDEFAULTS.suspended, 0);
    MS_elem_SuspendStoreDefaults(1, 3);
    MS_elem_SuspendStoreDefaults(1, 3);
    EXPECT_EQ(STOREDEFAULTS.suspended, 1) << "a kind counts once";
    MS_elem_SuspendStoreDefaults(1, 4);
    EXPECT_EQ(STOREDEFAULTS.suspended, 2);
    MS_elem_SuspendStoreDefaults(0, 4);
    EXPECT_EQ(STOREDEFAULTS.suspended, 1);
    // Releasing a kind that is not held must not lower the count, or kind 3 would lose its
    // suspension here.
    MS_elem_SuspendStoreDefaults(0, 4);
    EXPECT_EQ(STOREDEFAULTS.suspended, 1) << "kind 4 is no longer held";
    MS_elem_ResetStoreDefaults();
    EXPECT_EQ(STOREDEFAULTS.suspended, 0);
    // If the reset cleared the count but still remembered kind 3 as held, this call would count
    // nothing and the result would stay 0.
    MS_elem_SuspendStoreDefaults(1, 3);
    EXPECT_EQ(STOREDEFAULTS.suspended, 1) << "kind 3 was forgotten by the reset";
    MS_elem_SuspendStoreDefaults(0, 3);
    EXPECT_EQ(STOREDEFAULTS.suspended, 0);
}

TEST_F(ElemTest, AWriteProtectedModelIsNotRewritten) {
    const int other = addFreshModel(10, 2, 1024, 2048);
    const ElementHandle v{static_cast<std::uint16_t>(other), 6};
    program->listMode = 1;  // only the work model and the list model may change
    const std::uint16_t w[2] = {7, 7};
    Status st = 0;
    MS_elem_WriteDataWords(v, 2, 0, w, 0, st);
    // A refused write also reports noRoom, although space is not the reason; the payload read
    // below confirms that nothing was written.
    EXPECT_EQ(st, status::noRoom);
    std::uint16_t back[2] = {};
    MS_elem_ReadWords(v, 2, 0, back);
    EXPECT_EQ(back[0], 0);
    // Naming this row as the list model is the one change between the refused write and the
    // accepted one.
    program->listModelRow = static_cast<std::int16_t>(other);
    MS_elem_WriteDataWords(v, 2, 0, w, 0, st);
    EXPECT_EQ(st, 0);
}

// --- Growth -----------------------------------------------------------------------------

TEST_F(ElemTest, GrowthKeepsEveryHandleAndPayload) {
    const int row = addFreshModel(20, 2, 80, 80);  // room for one element beyond the fixed ones
    ASSERT_NE(row, 0);
    // The lines are stored into the work model, so the small model has to take that role before
    // the loop.
    ASSERT_EQ(MS_model_SetRole(20, 1, 0), 0);
    std::vector<ElementHandle> lines;
    std::uint32_t dirCap = CURMODEL.header.dirCapacity, dataCap = CURMODEL.header.dataCapacity;
    int growths = 0;
    for (int i = 0; i < 3000; ++i) {
        Status st = 9;
        lines.push_back(storeLine(static_cast<float>(i), st));
        ASSERT_EQ(st, 0) << i;
        // The full reread below is done only after a capacity has changed. Repeating it after each
        // of the 3000 stores would make the test quadratic.
        if (CURMODEL.header.dirCapacity == dirCap && CURMODEL.header.dataCapacity == dataCap) continue;
        ++growths;
        EXPECT_GE(CURMODEL.header.dirCapacity, dirCap);
        EXPECT_GE(CURMODEL.header.dataCapacity, dataCap);
        dirCap = CURMODEL.header.dirCapacity;
        dataCap = CURMODEL.header.dataCapacity;
        for (std::size_t k = 0; k < lines.size(); ++k) {
            float tmp[5];
            double p[5];
            MS_elem_ReadDataDoubles(lines[k], 5, 0, tmp, p);
            // Line k was stored with the value k in payload dword 2, so a handle that led to
            // another record after a growth would give a wrong number. Whole numbers up to 3000
            // are exact in a 32-bit real.
            ASSERT_EQ(p[2], static_cast<double>(k)) << "after growth " << growths;
        }
        EXPECT_EQ(MS_heap_ReadWord(rootWord(6)), 1 + 512);  // the root survived the move of the data area
    }
    // At least two growths are required, so that storage which has already been moved once is
    // moved again.
    EXPECT_GE(growths, 2);
    EXPECT_EQ(chainOf(5, 2).size(), 3000u);
}

TEST_F(ElemTest, TheDirectoryStopsAt65535Entries) {
    const int row = addFreshModel(30, 2, 520000, 4096);
    ASSERT_NE(row, 0);
    Status st = 9;
    MS_heap_GrowModelStore(2, 1, 0, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(CURMODEL.header.dirCapacity, kMaxDirectoryDwords);
    EXPECT_EQ(CURMODEL.dirSize, static_cast<std::int32_t>(kMaxDirectoryDwords));
    EXPECT_EQ(MS_heap_ReadWord(rootWord(6)), 1 + 512);
    // The directory is already at its maximum, so a further growth request must fail instead of
    // being clipped to the same size.
    MS_heap_GrowModelStore(2, 1, 0, st);
    EXPECT_EQ(st, status::noRoom);

    // Filling it: the last number is 65534 and the next store has no room.
    ASSERT_EQ(MS_model_SetRole(30, 1, 0), 0);
    // Making the head of the free chain equal to the limit says that no freed number is waiting.
    // Numbering can then start just below the maximum without storing some 65000 elements first.
    CURMODEL.header.nextFree = CURMODEL.header.elementLimit = 65530;
    for (int n = 65530; n <= 65534; ++n) EXPECT_EQ(storeOf(etype::point, 1).number, n);
    // The store that finds no number must not leave a record on the heap either, so the header is
    // saved for comparison.
    const ModelHeader before = CURMODEL.header;
    storeOf(etype::point, 1, st);
    EXPECT_EQ(st, status::noRoom);
    EXPECT_EQ(CURMODEL.header.heapTop, before.heapTop);
    EXPECT_EQ(CURMODEL.header.elementLimit, before.elementLimit);
    // A freed number is still available.
    MS_elem_DeleteElement({static_cast<std::uint16_t>(row), 65532}, st);
    EXPECT_EQ(storeOf(etype::point, 1).number, 65532);
}

TEST_F(ElemTest, TheCompatibilityLimitCapsTheData) {
    DEFAULTS.mainframe_compat = 1;
    DEFAULTS.max_model_size = 20000;
    Status st = 0;
    MS_heap_ReserveSpace(0, 18000, st);
    EXPECT_EQ(st, 0);
    // The growth stops exactly at the configured maximum of 20000, which still has room for the
    // 18000 dwords asked for.
    EXPECT_EQ(CURMODEL.header.dataCapacity, 20000u);
    MS_heap_ReserveSpace(0, 20000, st);
    // The model already uses part of its 20000 dwords, so another 20000 cannot fit, and the
    // capacity must stay as it was.
    EXPECT_EQ(st, status::noRoom);
    EXPECT_EQ(CURMODEL.header.dataCapacity, 20000u);
    DEFAULTS.mainframe_compat = 0;
}

TEST_F(ElemTest, QuietStoresTakeNoDefaults) {
    STOREDEFAULTS.style = 4;
    STOREDEFAULTS.sizeCode = 100;  // would fail an ordinary store of a line
    std::int16_t spec[8] = {2, 0, 1, 0, 0, 3, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 9;
    MS_elem_StoreElementQuiet(spec, 0, nullptr, serial, h, st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(spec[0], 2);
    // The quiet line goes to chain 8, where negative types go, and not to the line chain 2. The
    // check on spec[0] before this shows that the caller's request still says 2 afterwards.
    EXPECT_EQ(chainOf(5, 8), std::vector<int>{h.number});
    EXPECT_EQ(MS_dir_ReadByte(dirent::firstByte(h.number)), 0);      // no size code
    EXPECT_EQ(MS_dir_ReadByte(dirent::styleByte(h.number)), 0);  // no style
    EXPECT_EQ(MS_dir_ReadByte(dirent::colourByte(h.number)), 3);
    // The quiet store must release its suspension when it returns; the failing ordinary store
    // below shows the effect.
    EXPECT_EQ(STOREDEFAULTS.suspended, 0);
    storeLine(1.0f, st);
    EXPECT_EQ(st, status::noRoom);  // the defaults apply again
}

TEST_F(ElemTest, SplinePiecesLeaveTheirPieceList) {
    // Two offset splines share piece element p, whose last dword names the
    // list q of the splines built on it.
    Status st = 0;
    const ElementHandle p = storeOf(12, 4, st);
    const ElementHandle q = storeOf(9000, 2, st);
    ElementHandle s[2];
    for (auto& e : s) {
        e = storeOf(etype::conic, 8, st, 2);
        // Payload word 10 of a spline names its piece element, and this is the link that deleting
        // the spline has to follow.
        MS_elem_WriteDataWords0(e, 1, 10, &p.number);
    }
    // The list starts with a count and the spline numbers follow it: two splines, then one unused
    // word to fill the second dword.
    const std::uint16_t list[4] = {2, s[0].number, s[1].number, 0};
    MS_elem_WriteDataWords0(q, 4, 0, list);
    const std::uint16_t last[2] = {2, q.number};
    // Words 6 and 7 are the last dword of p's four: the number of splines using it, then the
    // number of the list q.
    MS_elem_WriteDataWords0(p, 2, 6, last);

    MS_elem_DeleteElement(s[0], st);
    EXPECT_EQ(st, 0);
    std::uint16_t w[2] = {};
    MS_elem_ReadWords(q, 2, 0, w);
    // Deleting s[0] lowers the count to 1 and moves s[1] up into the first place, so the list has
    // no gap.
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[1], s[1].number);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(q, type, subtype, flag, len);
    EXPECT_EQ(len, 1);  // the list keeps the fewest dwords
    MS_elem_ReadWords(p, 2, 6, w);
    // The use count is kept twice, in the list and in the piece element, and both have to go down
    // together.
    EXPECT_EQ(w[0], 1);
    EXPECT_EQ(w[1], q.number);

    MS_elem_DeleteElement(s[1], st);
    EXPECT_EQ(st, 0);
    MS_elem_ReadWords(p, 2, 6, w);
    // With no spline left, the count and the link to q are both cleared, so p does not go on
    // naming a deleted element.
    EXPECT_EQ(w[0], 0);
    EXPECT_EQ(w[1], 0);
    Status err = 0;
    MS_elem_CheckHandle(q, err);
    EXPECT_EQ(err, 1);  // the list went with the last spline
    MS_elem_CheckHandle(s[1], err);
    EXPECT_EQ(err, 1);

    // A protected element stays.
    MS_dir_WriteByte(dirent::flagByte(p.number), 0xC0);
    MS_elem_DeleteElement(p, st);
    EXPECT_EQ(st, kRemoveRefused);
}

TEST_F(ElemTest, WorkCountersResetByGroup) {
    // Mode 0 clears all four values, mode 1 the style and size code, and mode 2 the size value.
    // Modes -1 and 3 change nothing, and the style in WORKCOUNTERS is cleared by mode 0 alone.
    struct Case { int mode; std::int16_t style; std::uint8_t code; float value; std::int16_t optionStyle; };
    const Case cases[] = {
        {0, 0, 0, 0.0f, 0}, {1, 0, 0, 2.5f, 4}, {2, 3, 5, 0.0f, 4}, {-1, 3, 5, 2.5f, 4}, {3, 3, 5, 2.5f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The values are filled in again for each case, because the previous mode may have zeroed
        // some of them.
        STOREDEFAULTS.style = 3;
        STOREDEFAULTS.sizeCode = 5;
        STOREDEFAULTS.sizeValue = 2.5f;
        WORKCOUNTERS.style = 4;
        MS_elem_ResetWorkCounters(c.mode);
        EXPECT_EQ(STOREDEFAULTS.style, c.style);
        EXPECT_EQ(STOREDEFAULTS.sizeCode, c.code);
        EXPECT_EQ(STOREDEFAULTS.sizeValue, c.value);
        EXPECT_EQ(WORKCOUNTERS.style, c.optionStyle);
    }
    STOREDEFAULTS.sizeCode = 100;
    MS_elem_ResetWorkCounters(1);
    EXPECT_EQ(STOREDEFAULTS.sizeCode, 100) << "an explicit width keeps its code";
    MS_elem_ResetStoreDefaults();
    WORKCOUNTERS = {};
}

TEST_F(ElemTest, TextDefaultsResetToTheBuiltIns) {
    ANN_text_ResetDefaults();
    DEFAULTS.upi = 25.4f;
    const ScopedDrawingUnit unit(50.8f);
    MS_elem_ResetTextDefaults(2);
    EXPECT_EQ(TEXTDEFAULTS.flag1, 0) << "only mode 1 resets";
    MS_elem_ResetTextDefaults(1);
    EXPECT_EQ(TEXTDEFAULTS.flag1, 1);
    EXPECT_EQ(TEXTDEFAULTS.flag2, 2);
    EXPECT_EQ(TEXTDEFAULTS.textSize, 60.0f);
    // The expected scale is the drawing unit divided by upi: 50.8 / 25.4 = 2.
    EXPECT_FLOAT_EQ(TEXTDEFAULTS.textScale, 2.0f);
    // The string is built with an explicit length, so the whole array is compared and no
    // terminator is needed.
    const std::string session(TEXTDEFAULTS.name, sizeof TEXTDEFAULTS.name);
    // This word is made dirty so that the reset in the exchange run has something visible to
    // clear.
    TEXTDEFAULTS.words[3] = 9;
    {
        const ScopedValue<std::int16_t> exchange(ExchangeMode, 1);
        MS_tol_SetScale(1.0f);
        MS_elem_ResetTextDefaults(1);
    }
    EXPECT_EQ(TEXTDEFAULTS.words[3], 0);
    EXPECT_NE(std::string(TEXTDEFAULTS.name, sizeof TEXTDEFAULTS.name), session) << "the exchange run's name";
    EXPECT_FLOAT_EQ(TEXTDEFAULTS.textScale, 2.0f) << "an exchange run keeps the text scale";
    // These defaults and the tolerance scale are global, so they are put back for the tests that
    // follow.
    ANN_text_ResetDefaults();
    MS_tol_Reset();
}

// A free chain read from a damaged file: a number it hands out that is not an
// unused entry below the limit is not taken, nor is anything it links to.
TEST_F(ElemTest, ADamagedFreeChainIsNotFollowed) {
    struct Case { const char* what; bool damageHead; std::uint16_t value; };
    const Case cases[] = {
        {"link 0", false, 0},
        {"link to a live element", false, 5},
        {"link past the limit", false, 400},
        {"head names a live element", true, 6},
        {"head names number 0", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new model, so that damage from one case cannot affect the numbers
        // expected in the next.
        MS_model_ResetTable();
        workRow = addFreshModel(kWorkModelNumber);
        ASSERT_NE(workRow, 0);
        // a gets number 9 and b gets 10, so the limit is 11. Deleting b makes 10 the head of the
        // free chain.
        const ElementHandle a = storeOf(etype::line), b = storeOf(etype::line);
        Status st = 9;
        MS_elem_DeleteElement(b, st);
        ASSERT_EQ(st, 0);
        // The damage goes either into the head itself or into the type word of b, where an unused
        // entry keeps the link to the next free number.
        if (c.damageHead) CURMODEL.header.nextFree = c.value;
        else MS_dir_WriteWord(dirent::typeWord(b.number), c.value);
        std::vector<int> taken;
        for (int i = 0; i < 3; ++i) {
            Status s2 = 9;
            const ElementHandle e = storeOf(etype::line, 2, s2);
            ASSERT_EQ(s2, 0);
            ASSERT_NE(e.number, 0);
            taken.push_back(e.number);
        }
        // A bad head makes the whole chain unusable, so numbers come from the limit: 11, 12, 13.
        // With a bad link the head 10 is still good and is used once, then numbering goes on at
        // 11.
        const std::vector<int> expected =
            c.damageHead ? std::vector<int>{11, 12, 13} : std::vector<int>{b.number, 11, 12};
        EXPECT_EQ(taken, expected);
        std::vector<int> chain{a.number};
        chain.insert(chain.end(), taken.begin(), taken.end());
        EXPECT_EQ(chainOf(5, 2), chain);
        // Taking live element 5 from the chain would have overwritten its type, so its entry is
        // checked as well.
        EXPECT_EQ(MS_dir_ReadWord(dirent::typeWord(5)), 3005) << "the container entry stays";
    }
}

// A record offset past the data area (a damaged file) names no record.
TEST_F(ElemTest, AHugeRecordOffsetIsNoRecord) {
    const ElementHandle l = storeOf(etype::line);
    MS_dir_WriteDword(dirent::recordDword(l.number), 0x50000000u);
    EXPECT_EQ(MS_elem_RecordOffset(l.number), 0u);
    std::int16_t t = 9, s = 9, f = 9, len = 9;
    MS_elem_GetType(l, t, s, f, len);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(len, 0);
    // Twice 0x50000000 does not fit into a signed 32-bit word number, so the result is held at
    // INT32_MAX. The next check shows that adding to that value does not wrap round either.
    EXPECT_EQ(record::lengthWord(0x50000000), INT32_MAX);
    EXPECT_EQ(record::payloadWord(INT32_MAX, 3), INT32_MAX);
}

TEST_F(ElemTest, RemovingTheContainerStoredIntoMovesTheHeaderOn) {
    // The open named container.
    ElementHandle nc;
    std::int16_t slot = 0;
    Status st = 9;
    MS_elem_CreateNamedContainer(nc, slot, st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(CURMODEL.header.subContainer, nc.number);
    MS_elem_DeleteElement(nc, st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(CURMODEL.header.subContainer, 0);
    Status s1 = 9, s2 = 9;
    // The payloads start at 1000 and 2000, so if the two records overlapped, the wrong value would
    // show which store had written it.
    const ElementHandle a = storeOf(etype::line, 5, s1, 0, 1000);
    const ElementHandle b = storeOf(etype::line, 5, s2, 0, 2000);
    ASSERT_EQ(s1, 0);
    ASSERT_EQ(s2, 0);
    std::uint32_t payload[5] = {};
    MS_elem_ReadData(a, 5, 0, payload);
    EXPECT_EQ(payload[0], 1000u) << "a later store wrote into a's payload";
    EXPECT_EQ(chainOf(5, 2), (std::vector<int>{a.number, b.number}));

    // The current container: the first listed one becomes current.
    const ElementHandle other = addContainer(nameWord("BB"));
    MS_cont_CommitOrRollback(1);
    MS_cont_SetCurrent(other);
    storeOf(etype::line);
    MS_cont_CommitOrRollback(1);
    MS_elem_DeleteElement(other, st);
    ASSERT_EQ(st, 0);
    // Deleting the current container must not leave the header naming it, or later stores would go
    // into a deleted entry.
    EXPECT_EQ(CURMODEL.header.container, 5);
    MS_scan_Reset();
    CURMODEL.scan.allContainers = 1;
    int steps = 0;
    ElementHandle at, next;
    // An empty handle starts the walk and each result is passed in to get the next. The limit of
    // 100 steps turns a chain that loops into a failed check instead of a test that hangs.
    for (MS_cont_NextElement({}, next); next.number != 0 && steps < 100; MS_cont_NextElement(at, next)) {
        at = next;
        ++steps;
    }
    EXPECT_LT(steps, 100) << "the walk did not end";
}

TEST_F(ElemTest, NoStoreIntoAContainerThatIsNotLive) {
    struct Case { const char* what; std::uint16_t container, sub; };
    const Case cases[] = {
        {"container 0", 0, 0},
        {"container is a view", 6, 0},
        {"container past the limit", 300, 0},
        {"sub-container is a line", 5, 0xFFFF},  // patched to a line below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // This line has to be stored while the header is still good, and its number then serves as
        // the false sub-container in the last case.
        const ElementHandle line = storeOf(etype::line);
        CURMODEL.header.container = c.container;
        CURMODEL.header.subContainer = c.sub == 0xFFFF ? line.number : c.sub;
        const std::uint16_t limit = CURMODEL.header.elementLimit, nextFree = CURMODEL.header.nextFree;
        Status st = 9;
        const ElementHandle h = storeOf(etype::line, 2, st);
        EXPECT_EQ(st, 1);
        EXPECT_EQ(h.number, 0);
        EXPECT_EQ(CURMODEL.header.elementLimit, limit);
        EXPECT_EQ(CURMODEL.header.nextFree, nextFree);
        // The good values are put back so that the next round can store its line.
        CURMODEL.header.container = 5;
        CURMODEL.header.subContainer = 0;
    }
}

// Payload word 11 of a composite names its container-table row 1-based.
TEST_F(ElemTest, RemovingADetailReferenceCountsDownItsOwnRow) {
    // The payload holds two table rows of four words, and the last word of each row is its use
    // count, here 1 and 1.
    const std::uint16_t words[8] = {0, 7, 1, 1, 0, 8, 1, 1};
    Status st = 9;
    MS_elem_WriteDataWords({static_cast<std::uint16_t>(workRow), 4}, 8, 0, words, 0, st);
    ASSERT_EQ(st, 0);
    MS_model_LoadContainerTable(1, st);
    ASSERT_EQ(CONTTABLE.count, 2);
    struct Case { std::uint16_t row; std::int16_t uses1, uses2; };
    // The cases build on each other: row 2 drops to 0, then row 1. Rows 0 and 3 lie outside the
    // two-row table, so deleting those references must change nothing.
    const Case cases[] = {{2, 1, 0}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        std::vector<std::uint32_t> p(6, 0);
        p[5] = std::uint32_t{c.row} << 16;  // word 11
        std::int16_t spec[8] = {2002, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        MS_elem_StoreElement(spec, 6, p.data(), serial, h, st);
        ASSERT_EQ(st, 0);
        MS_elem_DeleteElement(h, st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(CONTTABLE.rows[0][3], c.uses1);
        EXPECT_EQ(CONTTABLE.rows[1][3], c.uses2);
        std::uint16_t stored[8] = {};
        // The count has to go down in the stored payload of element 4 as well as in the loaded
        // table, so both are compared.
        MS_elem_ReadWords({static_cast<std::uint16_t>(workRow), 4}, 8, 0, stored);
        EXPECT_EQ(stored[3], static_cast<std::uint16_t>(c.uses1));
        EXPECT_EQ(stored[7], static_cast<std::uint16_t>(c.uses2));
    }
}

}  // namespace
