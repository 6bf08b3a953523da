// The drawing entry as bytes, and the copying between entry and header.
#include "files/head.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/le.h"
#include "files/cur.h"

namespace {

// Checks the byte layout of the drawing entry, its copying into and out of the header block, and
// the splitting of version values. Entries are built in local arrays with the dwent helpers,
// passed to the DWF_head and DWF_cur calls, and compared byte by byte. The header block and
// CURDRAWING are shared by the tests, so those that read the header reset it first.
TEST(DrawingEntry, FieldsLieAtTheirOffsets) {
    // plot-frame mark 1, state 2, O mark 1, drive D, directory DEMO,
    // directory file PARTS, identifier, spare, file name 000001, spare.
    std::uint8_t e[kDrawingEntryBytes];
    dwent::clear(e);
    dwent::setWord(e, kEntryFrameMarkOffset, 1);
    dwent::setWord(e, kEntryStateOffset, 2);
    dwent::setWord(e, kEntryOMarkOffset, 1);
    dwent::setText(e, kEntryDriveOffset, 1, "D");
    dwent::setText(e, kEntryDirectoryOffset, 4, "DEMO");
    dwent::setText(e, kEntryDirFileOffset, 6, "PARTS");
    dwent::setText(e, kEntryIdentifierOffset, 20, "BRACKET         A   ");
    dwent::setText(e, kEntryFileNameOffset, 6, "000001");
    // Words take two bytes, low byte first, and each text is followed by a zero. PARTS fills five
    // of the six bytes from 13, so byte 18 is padding and 19 the terminator; the identifier then
    // starts at 20.
    const std::uint8_t expected[kDrawingEntryBytes] = {
        1, 0, 2, 0, 1, 0, 'D', 0, 'D', 'E', 'M', 'O', 0, 'P', 'A', 'R', 'T', 'S', 0, 0,
        'B', 'R', 'A', 'C', 'K', 'E', 'T', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', 'A', ' ', ' ', ' ',
        0, 0, '0', '0', '0', '0', '0', '1', 0, 0};
    EXPECT_EQ(std::memcmp(e, expected, sizeof e), 0);
}

TEST(DrawingEntry, HeaderRoundTripAndStates) {
    DWF_head_ResetState();
    DWF_cur_Reset();
    struct Case { std::int16_t state; char level; std::int16_t back; };
    // A state outside the known ones falls back to 1: state 5 gives level '1' and reads back as 1,
    // not 5.
    for (const Case& c : {Case{1, '1', 1}, Case{2, '2', 2}, Case{3, '3', 3}, Case{5, '1', 1}}) {
        std::uint8_t e[kDrawingEntryBytes];
        dwent::clear(e);
        dwent::setWord(e, kEntryStateOffset, c.state);
        dwent::setWord(e, kEntryOMarkOffset, 1);
        dwent::setText(e, kEntryDriveOffset, 1, "D");
        dwent::setText(e, kEntryDirectoryOffset, 4, "demo");
        dwent::setText(e, kEntryDirFileOffset, 6, "parts");
        dwent::setText(e, kEntryIdentifierOffset, 20, "bracket         a   ");
        DWF_head_SetFromEntry(e);
        const std::uint8_t* h = DWF_head_StateBlock();
        EXPECT_EQ(h[hdr::kLevel], c.level);
        EXPECT_EQ(h[hdr::kOMark], 'O');
        // The frame mark was left 0 by the clear, which the header shows as 'N'; a mark of 1 gives
        // 'P' in the store test below.
        EXPECT_EQ(h[hdr::kFrameMark], 'N');
        // Names go into the header in capitals, padded with blanks, and come back in small letters
        // with a terminator.
        EXPECT_EQ(std::memcmp(h + hdr::kDirFileName, "PARTS ", 6), 0);
        EXPECT_EQ(std::memcmp(h + hdr::kIdentifier, "BRACKET         A   ", 20), 0);
        std::uint8_t back[kDrawingEntryBytes];
        DWF_head_GetEntry(back);
        EXPECT_EQ(dwent::word(back, kEntryStateOffset), c.back);
        EXPECT_EQ(dwent::word(back, kEntryOMarkOffset), 1);
        EXPECT_STREQ(reinterpret_cast<char*>(back + kEntryDirFileOffset), "parts");
        EXPECT_STREQ(reinterpret_cast<char*>(back + kEntryDirectoryOffset), "demo");
    }
}

TEST(DrawingEntry, SetEntryTerminatesItsTexts) {
    std::uint8_t e[kDrawingEntryBytes];
    // Filled with a letter so that a terminator found below can only come from DWF_cur_SetEntry.
    // The spare byte must still hold 'x' afterwards.
    std::memset(e, 'x', sizeof e);
    DWF_cur_SetEntry(e);
    for (int at : {kEntryDriveOffset + 1, kEntryDirectoryOffset + 4, kEntryDirFileOffset + 6, kEntryIdentifierOffset + 20,
                   kEntryFileNameOffset + 6})
        EXPECT_EQ(CURDRAWING[at], 0) << at;
    EXPECT_EQ(CURDRAWING[kEntrySpare1Offset], 'x');
}

TEST(DrawingHeader, PrepareForStoreAndTheOwnerField) {
    DWF_head_ResetState();
    std::uint8_t e[kDrawingEntryBytes];
    dwent::clear(e);
    dwent::setWord(e, kEntryStateOffset, 2);
    dwent::setWord(e, kEntryFrameMarkOffset, 1);
    dwent::setText(e, kEntryDirFileOffset, 6, "parts");
    dwent::setText(e, kEntryFileNameOffset, 6, "000007");
    std::uint8_t* h = DWF_head_StateBlock();
    // Set by hand while the entry's own O mark stays 0, so a copy of that mark would show as a
    // change.
    h[hdr::kOMark] = 'O';
    char owner[9] = "SMITH   ";
    DWF_head_PrepareForStore(e, owner);
    // The owner text is moved, not copied: the caller's buffer comes back blank and must be filled
    // again before another use.
    EXPECT_STREQ(owner, "        ");
    EXPECT_EQ(std::memcmp(h + hdr::kOwner, "SMITH   ", 8), 0);
    EXPECT_EQ(le::u16(h + hdr::kLength), 256);
    EXPECT_EQ(h[hdr::kLevel], '2');
    EXPECT_EQ(h[hdr::kFrameMark], 'P');
    EXPECT_EQ(h[hdr::kOMark], 'O') << "the O mark is left alone";
    EXPECT_EQ(std::memcmp(h + hdr::kDirFileName, "PARTS   ", 8), 0);
    EXPECT_EQ(std::memcmp(h + hdr::kFileName, "000007", 6), 0);
    char back[8];
    DWF_head_OwnerField(1, back);
    EXPECT_EQ(std::memcmp(back, "SMITH   ", 8), 0);
}

}  // namespace

#include "files/ver.h"

namespace {

TEST(VersionBlock, ValuesAndTheirPairs) {
    struct Case { std::uint32_t value; std::uint16_t first, second; };
    // The low word comes first: 0x00020007 gives 7, then 2. With a high word of 0 the low word is
    // repeated, as 5 gives 5 and 5, except that 1 gives 32767 and 3.
    for (const Case& c : {Case{0x00030003u, 3, 3}, Case{1, 32767, 3}, Case{5, 5, 5}, Case{0x00020007u, 7, 2}}) {
        std::uint16_t pair[2] = {};
        DWF_ver_PairOf(c.value, pair);
        EXPECT_EQ(pair[0], c.first) << c.value;
        EXPECT_EQ(pair[1], c.second) << c.value;
    }
}

}  // namespace
