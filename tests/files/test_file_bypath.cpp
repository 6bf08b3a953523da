// A drawing saved to a path as a one-entry library file with its image
// blocks, read back as bytes and loaded again; library indexes of damaged files.
#include <gtest/gtest.h>
#include <unistd.h>

#include "common/le.h"
#include "files/img.h"
#include "files/lib.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/file.h"
#include "tests/files/fixture.h"
#include "tests/store/elements.h"

namespace {

using ByPath = DrawingFilesTest;

// A raster element with image number n whose data is bytes.
ElementHandle rasterWith(int n, const std::vector<std::uint8_t>& bytes) {
    Status st = 0;
    const ElementHandle h = storeOf(2005, 14, st);
    EXPECT_EQ(st, 0);
    // The units digit goes into the low byte and the tens digit into the next one, so 7 becomes
    // 0x3037 and 3 becomes 0x3033. This holds for 0 to 99 only; from 100 on the tens part runs
    // past '9'.
    std::uint32_t digits = static_cast<std::uint32_t>('0' + n % 10) | (static_cast<std::uint32_t>('0' + n / 10) << 8);
    MS_elem_WriteData(h, 1, 10, &digits);
    const std::int16_t block = MS_blk_Allocate(static_cast<std::int32_t>(bytes.size()));
    MS_blk_WriteBytes(block, 0, bytes.data(), static_cast<std::int16_t>(bytes.size()));
    MS_file_AttachImageBlock(h, block, static_cast<std::int32_t>(bytes.size()));
    return h;
}

TEST_F(ByPath, SavedWithTwoImageBlocksAndLoadedBack) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    const std::vector<std::uint8_t> seven(300, 7), three(1500, 3);
    // The element with the higher image number is made first, so a save that wrote the blocks in
    // order of creation would put 7 before 3 and fail the checks below.
    const ElementHandle later = rasterWith(7, seven);
    const ElementHandle earlier = rasterWith(3, three);
    const std::string path = (drive_ / "saved.lib").string();
    ASSERT_EQ(DWF_file_SaveToPath(path.c_str(), 8), 0);
    const auto file = slurp(path);
    // Library head: one entry, a text with the marker. Entry head at 28:
    // length = size - 284 minus the two blocks, two blocks, the entry at 6.
    EXPECT_EQ(le::u16(file.data()), 1);
    EXPECT_NE(std::string(file.begin() + 2, file.begin() + 28).find("KVLIB-100"), std::string::npos);
    const std::uint32_t length = le::u32(file.data() + 28);
    EXPECT_EQ(length + 284 + 2 * 256 + seven.size() + three.size(), file.size());
    EXPECT_EQ(le::u16(file.data() + 32), 2);
    // The entry begins at file byte 28 + 6 = 34, so offsets 12, 14 and 26 from the entry head are
    // bytes 6, 8 and 20 of the entry.
    EXPECT_EQ(file[28 + 12], 'D');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 28 + 14), "demo");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.data()) + 28 + 26, 20), "BRACKET         A   ");
    EXPECT_EQ(std::string(file.begin() + 284, file.begin() + 287), "ver");
    // Blocks in image-number order: 3 before 7, each a 256-byte head {count, number}.
    const std::size_t first = 284 + length;
    EXPECT_EQ(le::u32(file.data() + first), three.size());
    EXPECT_EQ(le::u16(file.data() + first + 4), 3);
    EXPECT_EQ(file[first + 256], 3);
    const std::size_t second = first + 256 + three.size();
    EXPECT_EQ(le::u32(file.data() + second), seven.size());
    EXPECT_EQ(le::u16(file.data() + second + 4), 7);
    EXPECT_EQ(file[second + 256], 7);

    // Loaded into a fresh work model: the raster elements get new blocks with the same bytes.
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    ASSERT_EQ(DWF_file_LoadByPath(path.c_str(), 0, nullptr, 0, kWorkModelNumber, 1), 0);
    EXPECT_EQ(DWF_cmd_GetState(), 1);
    for (const auto& [h0, bytes] : {std::pair{earlier, three}, std::pair{later, seven}}) {
        // Loading keeps element numbers but may put the model in another table row, so the handle
        // pairs the old number with the row that is current after the load.
        const ElementHandle h{static_cast<std::uint16_t>(MS_model_GetWorkRow()), h0.number};
        std::uint32_t d[2] = {};
        ASSERT_EQ(MS_elem_ReadData(h, 2, 12, d), 0);
        // The read starts at dword 12, which is payload byte 48, so the upper half of d[0] is the
        // 16-bit block number and d[1], at byte 52, is the byte count.
        const auto block = static_cast<std::int16_t>(d[0] >> 16);  // payload byte 50
        ASSERT_EQ(d[1], bytes.size());
        std::vector<std::uint8_t> back(bytes.size());
        ASSERT_EQ(MS_blk_ReadBytesLong(block, 0, back.data(), static_cast<std::int32_t>(back.size())), 0);
        EXPECT_EQ(back, bytes);
    }
    EXPECT_EQ(std::memcmp(CURDRAWING + kEntryIdentifierOffset, "BRACKET         A   ", 20), 0);
    // An index past the entries, and a path that exists without both flags.
    EXPECT_EQ(DWF_file_LoadFile(path.c_str(), 1, kWorkModelNumber, 1), 1);
    EXPECT_EQ(DWF_file_SaveToPath(path.c_str(), 8), 13);
    EXPECT_EQ(slurp(path), file);
}

TEST_F(ByPath, DamagedLibrariesAreRefused) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    const std::string path = (drive_ / "saved.lib").string();
    ASSERT_EQ(DWF_file_SaveToPath(path.c_str(), 8), 0);
    const auto good = slurp(path);
    // The good file is overwritten with bytes from offset at on; cut, when not 0, is the size the
    // file is shortened to. A case that only shortens leaves bytes empty, so the copy does
    // nothing.
    struct Case { const char* what; std::size_t at; std::vector<std::uint8_t> bytes; std::size_t cut; };
    // The first row writes 0x7FFFFFFF as the length; adding the 284 bytes in front of the drawing
    // already overflows a signed 32-bit sum. The last row hits file byte 292, byte 8 of the
    // drawing itself: both heads and the file size stay intact, so the refusal has to come from
    // reading the drawing.
    const Case cases[] = {
        {"length past the file", 28, {0xFF, 0xFF, 0xFF, 0x7F}, 0},
        {"a block count past the file", 32, {9, 0}, 0},
        {"cut one byte short", 0, {}, good.size() - 1},
        {"no marker", 2, {'x', 'x', 'x'}, 0},
        {"a damaged drawing inside", 28 + 256 + 8, {7, 0}, 0},
    };
    const int work = MS_model_GetWorkRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<std::ptrdiff_t>(c.at));
        if (c.cut) bad.resize(c.cut);
        spit(path, bad);
        EXPECT_EQ(DWF_file_LoadByPath(path.c_str(), 0, nullptr, 0, kWorkModelNumber, 1), 1);
        EXPECT_EQ(MS_model_GetWorkRow(), work) << "the work model stays";
        EXPECT_EQ(slurp(path), bad);
    }
}

TEST_F(ByPath, SavingReplacesOnlyWithBothFlagsAndFailsWhole) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    const std::string path = (drive_ / "saved.lib").string();
    spit(path, {1, 2, 3});
    EXPECT_EQ(DWF_file_SaveToPath(path.c_str(), 4), 13);
    EXPECT_EQ(DWF_file_SaveToPath(path.c_str(), 12), 0) << "4 and 8: the file is made anew";
    // The old bytes 1, 2 would read as 0x0201 = 513, so a count of 1 shows that the head was
    // rewritten.
    EXPECT_EQ(le::u16(slurp(path).data()), 1);
}

TEST_F(ByPath, ANotWritablePathIsRefused) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    const std::string path = (drive_ / "saved.lib").string();
    spit(path, {1, 2, 3});
    if (::geteuid() == 0) GTEST_SKIP() << "root writes read-only files";
    fs::permissions(path, fs::perms::owner_read);
    // Both flags are given, so the missing write permission is what is left to refuse the save,
    // and it has a status of its own, 57 instead of 13.
    EXPECT_EQ(DWF_file_SaveToPath(path.c_str(), 12), 57);
    EXPECT_EQ(slurp(path), (std::vector<std::uint8_t>{1, 2, 3}));
}

}  // namespace

namespace {

TEST_F(ByPath, AnIndexStopsAtItsTablesCapacity) {
    // 10,001 empty drawings behind a head that counts them.
    std::vector<std::uint8_t> file(kLibraryHeadBytes + 10001u * kLibraryEntryHeadBytes, 0);
    // The entry heads stay all zero, so each states a length of 0 and no image blocks, and the
    // next head follows directly after it. The count still fits the unsigned 16-bit word.
    le::store<std::uint16_t>(file.data(), 10001);
    std::memcpy(file.data() + 2, kLibraryMarker, std::strlen(kLibraryMarker));
    const std::string path = (drive_ / "many.lib").string();
    spit(path, file);
    std::int16_t table = 0, version = 0;
    std::int32_t count = 0;
    std::vector<std::int64_t> offsets;
    // A full table gives a partial result: -130 comes back, yet version, count, offsets and table
    // are filled in up to the capacity.
    EXPECT_EQ(DWF_lib_ReadIndex(path.c_str(), table, count, offsets, version), -130);
    EXPECT_EQ(version, -100);
    EXPECT_EQ(count, kDirectoryLookupEntries);
    EXPECT_EQ(offsets.back(), kLibraryHeadBytes + static_cast<std::int64_t>(kDirectoryLookupEntries - 1) * 256);
    // The table is the caller's to free after -130 too; kept open, it would still hold its number
    // when the allocation below expects 1.
    DWF_dir_Free(table);
    spit(path, {0x9D, 0xFF});  // a version word of -99: not a library
    EXPECT_EQ(DWF_lib_ReadIndex(path.c_str(), table, count, offsets, version), 1);
    EXPECT_EQ(DWF_dir_Alloc(table, 5), 0) << "no table was left open";
    EXPECT_EQ(table, 1);
}

}  // namespace

namespace {

TEST_F(ByPath, HostLibrariesAreListedNotLoaded) {
    // Two -102 members: a 128-byte head {u32 bytes after it, the marker at 16,
    // directory at 32, directory file at 40}, then 400 bytes whose identifier
    // lies at member byte 168 and the marks at 212 ('P', state '7', 'O').
    std::vector<std::uint8_t> member(kHostHeadBytes + 400, 0);
    // 400 counts just the bytes after the 128-byte head, so a member takes 528 bytes and the next
    // one starts there. The identifier and the marks are at bytes 40 and 84 of the part behind the
    // head.
    le::store<std::uint32_t>(member.data(), 400);
    std::memcpy(member.data() + 16, kHostMarker102, 14);
    std::memcpy(member.data() + 32, "HDIR", 4);
    std::memcpy(member.data() + 40, "FOLDER", 6);
    std::memcpy(member.data() + 168, "HOSTPART        B   ", 20);
    std::memcpy(member.data() + 212, "P7O", 3);
    std::vector<std::uint8_t> file = member;
    file.insert(file.end(), member.begin(), member.end());
    const std::string path = (drive_ / "host.lib").string();
    spit(path, file);
    std::int16_t table = 0, version = 0;
    std::int32_t count = 0;
    std::vector<std::int64_t> offsets;
    ASSERT_EQ(DWF_lib_ReadIndex(path.c_str(), table, count, offsets, version), 0);
    EXPECT_EQ(version, -102);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(offsets[1], 528);
    std::uint8_t e[kDrawingEntryBytes];
    ASSERT_EQ(DWF_dir_GetEntry(table, 1, e), 0);
    // No drive is written into the member above; the listing supplies the C itself.
    EXPECT_EQ(e[kEntryDriveOffset], 'C');
    EXPECT_STREQ(reinterpret_cast<char*>(e + kEntryDirectoryOffset), "HDIR");
    EXPECT_STREQ(reinterpret_cast<char*>(e + kEntryDirFileOffset), "FOLDER");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryIdentifierOffset), 20), "HOSTPART        B   ");
    EXPECT_EQ(dwent::word(e, kEntryFrameMarkOffset), 1);
    EXPECT_EQ(dwent::word(e, kEntryStateOffset), 1) << "a state character '7' lists as state 1";
    EXPECT_EQ(dwent::word(e, kEntryOMarkOffset), 1);
    DWF_dir_Free(table);
    // Index 0 does exist in this file, so the refusal is due to the kind of library and not to the
    // index.
    EXPECT_EQ(DWF_file_LoadFile(path.c_str(), 0, kWorkModelNumber, 1), 1) << "a host library is not loaded";
    // The two members need 1056 bytes; with 1055 left, the second one's count of 400 reaches one
    // byte past the end.
    file.pop_back();
    spit(path, file);
    EXPECT_EQ(DWF_lib_ReadIndex(path.c_str(), table, count, offsets, version), 1) << "the chain misses the end";
}

}  // namespace
