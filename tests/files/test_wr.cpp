// Drawing images appended to library files, and the host trailer elements.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/le.h"
#include "files/dir.h"
#include "files/head.h"
#include "files/lib.h"
#include "files/verconv.h"
#include "files/verelem.h"
#include "files/wr.h"
#include "platform/file.h"
#include "tests/files/fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// The file is read in binary mode, so the sizes and offsets checked against it are exact. A file
// that cannot be opened gives an empty vector and no error.
Bytes slurpFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Each regular file directly in the directory adds 1; subdirectories and what they hold do not
// count. The failure test uses this to notice a temporary file left beside the library.
std::size_t filesIn(const fs::path& dir) {
    std::size_t n = 0;
    for (const auto& f : fs::directory_iterator(dir)) n += f.is_regular_file();
    return n;
}

class LibraryWriters : public DrawingFilesTest {
protected:
    // The writers read the member's names and marks from shared state, so every test starts with a
    // reset member entry and the same drawing header.
    void SetUp() override {
        DrawingFilesTest::SetUp();
        DWF_wr_ResetMemberEntry();
        DWF_ver_ResetBlocks();
        std::uint8_t* h = DWF_head_StateBlock();
        // Both texts are copied without a terminator: 8 bytes of name and 20 of identifier, with
        // blanks as filling.
        std::memcpy(h + hdr::kDirFileName, "parts00 ", 8);
        std::memcpy(h + hdr::kIdentifier, "BRACKET         A   ", 20);
        h[hdr::kFrameMark] = 'P';
        h[hdr::kLevel] = '3';
        h[hdr::kOMark] = 'O';
    }
    // The hook goes first, so that a test that ended early cannot leave file operations failing
    // during the clean-up or in the next test.
    void TearDown() override {
        PF_file_SetFailHook(nullptr);
        DWF_wr_ResetMemberEntry();
        DrawingFilesTest::TearDown();
    }
    fs::path lib(const char* name) const { return tmp_.path() / name; }
};

TEST_F(LibraryWriters, TheMemberEntryComesFromTheHeaderOrTheTemplate) {
    std::uint8_t e[kDrawingEntryBytes];
    DWF_wr_FillHeader(e);
    // These texts are read up to their zero byte, so the checks also need the entry to terminate
    // them. The identifier is read by its length of 20, because its trailing blanks belong to the
    // value.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryDriveOffset)), "C");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryDirectoryOffset)), kMemberDirectory);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryDirFileOffset)), "PARTS") << "cut at 00 and at a blank, upper case";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryIdentifierOffset), 20), "BRACKET         A   ");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryFileNameOffset)), kMemberWord);
    // The header characters 'P', '3' and 'O' have become the words 1, 3 and 1.
    EXPECT_EQ(dwent::word(e, kEntryFrameMarkOffset), 1);
    EXPECT_EQ(dwent::word(e, kEntryStateOffset), 3);
    EXPECT_EQ(dwent::word(e, kEntryOMarkOffset), 1);
    std::uint8_t t[kDrawingEntryBytes];
    dwent::clear(t);
    dwent::setText(t, kEntryDirectoryOffset, 4, "TMPL");
    dwent::setText(t, kEntryFileNameOffset, 6, "XYZ");
    // The template stays in force for later fills until it is reset, which TearDown does. Its
    // directory TMPL replaces the default one, but its file name XYZ does not survive the fill.
    DWF_wr_SetMemberEntry(t);
    DWF_head_StateBlock()[hdr::kLevel] = '7';
    DWF_wr_FillHeader(e);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryDirectoryOffset)), "TMPL");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryFileNameOffset)), kMemberWord);
    EXPECT_EQ(dwent::word(e, kEntryStateOffset), 1) << "another level is state 1";
}

// Three members are appended, and the middle one is longer by a sub-block. The third member's
// offset is therefore right only if the index steps over sub-blocks too.
TEST_F(LibraryWriters, MembersAppendToANewLibraryAndAreIndexed) {
    const fs::path path = lib("members.lib");
    const Bytes image(40, 0x5a);
    // An image with one sub-block of 3 bytes.
    Bytes withPart = image;
    // A sub-block is a 256-byte header, blank here except for the 4-byte little-endian length at
    // its start, and then the bytes themselves: 256 + 3 = 259.
    Bytes part(256, ' ');
    le::store<std::uint32_t>(part.data(), 3);
    withPart.insert(withPart.end(), part.begin(), part.end());
    withPart.insert(withPart.end(), {7, 8, 9});
    // The 40 is the length of the main image alone, and the last argument counts the sub-blocks.
    // The longer image holds 40 + 259 = 299 bytes, yet it is also passed with 40.
    ASSERT_EQ(DWF_wr_WriteDrawing(path.c_str(), image, 40, 0), 0);
    Bytes bytes = slurpFile(path);
    ASSERT_EQ(bytes.size(), 28u + 256 + 40) << "a member without sub-blocks is 256 plus its bytes";
    EXPECT_EQ(le::u16(bytes.data()), 1);
    EXPECT_NE(std::string(bytes.begin() + 2, bytes.begin() + 28).find(kLibraryMarker), std::string::npos);
    // The member header follows the 28-byte file header. It starts with the image length, and its
    // words at 6, 8 and 10 carry the same 1, 3 and 1 as the filled entry.
    const std::uint8_t* head = bytes.data() + 28;
    EXPECT_EQ(le::u32(head), 40u);
    EXPECT_EQ(le::u16(head + 4), 0);
    EXPECT_EQ(le::u16(head + 6), 1);
    EXPECT_EQ(le::u16(head + 8), 3);
    EXPECT_EQ(le::u16(head + 10), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head + 12)), "C");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head + 14)), kMemberDirectory);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head + 19)), "PARTS");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(head + 26)), "BRACKET         A   ");
    EXPECT_EQ(head[255], ' ');
    ASSERT_EQ(DWF_wr_WriteDrawing(path.c_str(), withPart, 40, 1), 0);
    ASSERT_EQ(DWF_wr_WriteDrawing(path.c_str(), image, 40, 0), 0);
    bytes = slurpFile(path);
    EXPECT_EQ(le::u16(bytes.data()), 3) << "two appends add 2";
    // In numbers: 28 + 3 x 296 + 259 = 1175 bytes.
    EXPECT_EQ(bytes.size(), 28u + 3 * (256 + 40) + 256 + 3);
    std::int16_t table = 0, version = 0;
    std::int32_t count = 0;
    std::vector<std::int64_t> offsets;
    // The index call fills a directory table and returns its number; the caller gives the table
    // back with DWF_dir_Free.
    ASSERT_EQ(DWF_lib_ReadIndex(path.c_str(), table, count, offsets, version), 0);
    EXPECT_EQ(version, -100);
    ASSERT_EQ(count, 3);
    std::uint8_t e[kDrawingEntryBytes];
    DWF_dir_GetEntry(table, 2, e);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryIdentifierOffset), 20), "BRACKET         A   ");
    // The offset counts from the start of the file to the third member's header: 28 + 296 for the
    // first member and 296 + 259 for the second make 879.
    EXPECT_EQ(offsets[2], 28 + 2 * (256 + 40) + 256 + 3);
    DWF_dir_Free(table);
    // A buffer that does not hold its sub-blocks is refused.
    EXPECT_EQ(DWF_wr_WriteDrawing(path.c_str(), image, 40, 1), 1);
    // The main image uses up all 40 bytes, so nothing is left for the announced sub-block. The
    // refusal must leave the file byte for byte as it was.
    EXPECT_EQ(slurpFile(path), bytes);
}

TEST_F(LibraryWriters, HostMembersHaveNoFileHeader) {
    const fs::path path = lib("host.lib");
    Bytes image(424, 0);
    // The identifier sits in the image itself, at byte 40. The index must show this one and not
    // the BRACKET of the drawing header.
    std::memcpy(image.data() + 40, "HOST DRAWING        ", 20);
    ASSERT_EQ(DWF_wr_WriteRaw(path.c_str(), image), 0);
    ASSERT_EQ(DWF_wr_WriteRaw(path.c_str(), image), 0);
    const Bytes bytes = slurpFile(path);
    // Each host member is a 128-byte header and its image, with nothing before the first: 2 x 552
    // = 1104 bytes.
    ASSERT_EQ(bytes.size(), 2u * (128 + 424));
    EXPECT_EQ(le::u32(bytes.data()), 424u) << "the first bytes are the first member's length";
    EXPECT_EQ(std::string(bytes.begin() + 16, bytes.begin() + 30), kHostMarker102);
    EXPECT_EQ(std::string(bytes.begin() + 32, bytes.begin() + 36), kMemberDirectory);
    EXPECT_EQ(std::string(bytes.begin() + 40, bytes.begin() + 45), "PARTS");
    EXPECT_EQ(bytes[45], 0);
    std::int16_t table = 0, version = 0;
    std::int32_t count = 0;
    std::vector<std::int64_t> offsets;
    ASSERT_EQ(DWF_lib_ReadIndex(path.c_str(), table, count, offsets, version), 0);
    EXPECT_EQ(version, -102);
    ASSERT_EQ(count, 2);
    std::uint8_t e[kDrawingEntryBytes];
    DWF_dir_GetEntry(table, 1, e);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryIdentifierOffset), 20), "HOST DRAWING        ");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryDirFileOffset)), "PARTS");
    DWF_dir_Free(table);
}

TEST_F(LibraryWriters, FilesThatAreNoLibraryOfTheVersionAreRefused) {
    const Bytes image(40, 1);
    const fs::path host = lib("host.lib"), other = lib("other.txt"), full = lib("full.lib");
    ASSERT_EQ(DWF_wr_WriteRaw(host.c_str(), Bytes(424, 0)), 0);
    const Bytes hostBytes = slurpFile(host);
    // The two writers do not mix: a host library reads back as version -102, while this one
    // appends to version -100. Comparing the bytes afterwards shows that nothing was written
    // before the refusal.
    EXPECT_EQ(DWF_wr_WriteDrawing(host.c_str(), image, 40, 0), 1);
    EXPECT_EQ(slurpFile(host), hostBytes);
    spit(other, {'t', 'e', 'x', 't'});
    EXPECT_EQ(DWF_wr_WriteDrawing(other.c_str(), image, 40, 0), 1);
    EXPECT_EQ(DWF_wr_WriteRaw(other.c_str(), Bytes(424, 0)), 1);
    EXPECT_EQ(slurpFile(other), (Bytes{'t', 'e', 'x', 't'})) << "no first word raised";
    // A library counting 10,000 members takes no more.
    ASSERT_EQ(DWF_wr_WriteDrawing(full.c_str(), image, 40, 0), 0);
    Bytes f = slurpFile(full);
    // Only the count in the first word is raised. The file still holds a single member, so the
    // refusal can come from the count alone.
    le::store<std::uint16_t>(f.data(), 10000);
    spit(full, f);
    EXPECT_EQ(DWF_wr_WriteDrawing(full.c_str(), image, 40, 0), 1);
    EXPECT_EQ(slurpFile(full), f);
    // Nowhere to make it: -111 and nothing made.
    EXPECT_EQ(DWF_wr_WriteDrawing((tmp_.path() / "none" / "x.lib").c_str(), image, 40, 0), -111);
    EXPECT_FALSE(fs::exists(tmp_.path() / "none"));
}

TEST_F(LibraryWriters, ALibraryThatCannotBeReadIsNeverMadeAnew) {
    // File modes do not stop root from reading, so the locked file would be readable and the
    // append would succeed.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const fs::path path = lib("locked.lib");
    ASSERT_EQ(DWF_wr_WriteDrawing(path.c_str(), Bytes(40, 1), 40, 0), 0);
    const Bytes bytes = slurpFile(path);
    ::chmod(path.c_str(), 0);
    // A file that exists but cannot be read must not be taken for a missing one. Otherwise the
    // append would put a new library of one member in its place.
    EXPECT_EQ(DWF_wr_WriteDrawing(path.c_str(), Bytes(40, 1), 40, 0), -111);
    ::chmod(path.c_str(), 0644);
    // This works only after the mode is restored; with mode 0 the helper would return an empty
    // vector.
    EXPECT_EQ(slurpFile(path), bytes);
}

long g_failAt = 0;
// The hook gets the number of a file step and makes that step fail by returning true. The test
// relies on the numbers starting at 1 again for each append under a newly set hook.
bool failAt(long step) { return step == g_failAt; }

// Every step of an append failing in turn: the library as it was, and no
// temporary file left, until the append gets through.
TEST_F(LibraryWriters, AnAppendFailingAtAnyStepLeavesTheLibraryAsItWas) {
    // Each kind of library has its own directory, so a file count of 1 means the library and
    // nothing else.
    for (const bool host : {false, true}) {
        SCOPED_TRACE(host ? "host library" : "library");
        const fs::path dir = tmp_.path() / (host ? "h" : "w");
        fs::create_directories(dir);
        const fs::path path = dir / "lib";
        const Bytes image(host ? 424 : 40, 3);
        auto append = [&] {
            return host ? DWF_wr_WriteRaw(path.c_str(), image) : DWF_wr_WriteDrawing(path.c_str(), image, 40, 0);
        };
        ASSERT_EQ(append(), 0);
        const Bytes before = slurpFile(path);
        std::int16_t s = 1;
        // Each pass lets one more step through. The break skips the increment, so g_failAt stays
        // at the first number that no step reached. The limit of 50 ends the loop if no append
        // gets through, and the check of s after it then fails.
        for (g_failAt = 1; g_failAt < 50 && s != 0; ++g_failAt) {
            PF_file_SetFailHook(failAt);
            s = append();
            // The hook is taken off before the library is read and the files are counted, so that
            // only the append runs under it.
            PF_file_SetFailHook(nullptr);
            if (s == 0) break;
            EXPECT_TRUE(s == 1 || s == -111) << "step " << g_failAt << ": " << s;
            EXPECT_EQ(slurpFile(path), before) << "step " << g_failAt;
            EXPECT_EQ(filesIn(dir), 1u) << "step " << g_failAt;
        }
        EXPECT_EQ(s, 0);
        EXPECT_GT(g_failAt, 3) << "the copy, the writes, the flush and the rename each failed once";
        // Exactly one member was added, 296 or 552 bytes; the failed tries left nothing behind.
        EXPECT_EQ(slurpFile(path).size(), before.size() + (host ? 128 : 256) + image.size());
        // A new library that fails is not made at all.
        const fs::path fresh = dir / "fresh";
        g_failAt = 1;
        PF_file_SetFailHook(failAt);
        EXPECT_NE(host ? DWF_wr_WriteRaw(fresh.c_str(), image) : DWF_wr_WriteDrawing(fresh.c_str(), image, 40, 0), 0);
        PF_file_SetFailHook(nullptr);
        EXPECT_FALSE(fs::exists(fresh));
        EXPECT_EQ(filesIn(dir), 1u);
    }
}

TEST_F(LibraryWriters, TheHostTrailerTakesFreeEntriesAndNamesItselfInTheRoot) {
    // A host image in machine order: the root (37 dwords) at 1, an empty
    // entry at 13 that is the free head, the limit 25.
    ConversionImage im;
    // Entries and data are numbered in dwords from 1, so number n lies at byte 4 x (n - 1). An
    // entry takes 12 dwords: entry 13 starts at byte 48, and the limit 25 is the number after two
    // entries.
    im.entryLimit = 25;
    im.freeHead = 13;
    im.dataLimit = 38;
    im.dir.assign(4 * 24, 0);
    im.data.assign(4 * 37, 0);
    // The element type is in the upper half of an entry's first dword, and the dword at byte 28
    // holds the number where its data starts.
    le::store<std::uint32_t>(im.dir.data(), 3001u << 16);
    le::store<std::uint32_t>(im.dir.data() + 28, 1);
    le::store<std::uint32_t>(im.dir.data() + 48, 25);  // entry 13: next free is the limit
    le::store<std::uint32_t>(im.data.data(), 37);
    le::store<std::uint32_t>(im.data.data() + 4, 1);
    VERCONV.moved = {1, 49};
    le::store<std::uint32_t>(HOSTSETTINGS, 1);
    le::store<std::int32_t>(HOSTSETTINGS + 4, -4);
    HOSTSETTINGS[8] = 0xab;
    HOSTSETTINGS[131] = 0xcd;
    // The first element takes the free entry 13. The link there is the limit 25, so no free entry
    // remains and the second element extends the directory: 25 + 12 = 37. The free head ends equal
    // to the limit.
    DWF_wr_AppendHostTrailer(im);
    EXPECT_EQ(im.entryLimit, 37u) << "the directory grew by one entry for the second element";
    EXPECT_EQ(im.freeHead, 37u);
    NeutralEntryRecord e;
    ASSERT_EQ(DWF_ver_UnpackEntry(-102, 13, im.dir, e), 3400);
    EXPECT_EQ(e.changed + e.protect, 2);
    EXPECT_EQ(e.record, 38u);
    ASSERT_EQ(DWF_ver_UnpackEntry(-102, 25, im.dir, e), 3300);
    // The list starts where the data ended, at 38, and takes 5 dwords, so the settings follow at
    // 43.
    EXPECT_EQ(e.record, 38u + 5);
    const std::uint8_t* d = im.data.data() + 4 * 37;
    // The list holds its length in dwords, its own entry, the number of moved members and then the
    // members 1 and 49.
    const std::uint32_t list[] = {5, 13, 2, 1, 49};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(le::u32(d + 4 * i), list[i]) << "3400 dword " << i;
    const std::uint8_t* s = d + 20;
    EXPECT_EQ(le::u32(s), 38u);
    EXPECT_EQ(le::u32(s + 4), 25u);
    EXPECT_EQ(le::u32(s + 8), 1u);
    EXPECT_EQ(le::u32(s + 12), 1u);
    // The setting is stored as a 32-bit integer and comes out as a double.
    EXPECT_EQ(std::bit_cast<double>(le::load<std::uint64_t>(s + 16)), -4.0);
    EXPECT_EQ(s[24], 0xab);
    // Settings bytes from 8 on land at byte 24 on, so byte 131 goes to 24 + 123 = 147, inside the
    // element's 38 x 4 = 152 bytes.
    EXPECT_EQ(s[24 + 123], 0xcd);
    EXPECT_EQ(im.dataLimit, 38u + 5 + 38);
    // Bytes 132 and 144 are the 34th and 37th dwords of the root, the latter being its last.
    EXPECT_EQ(le::u32(im.data.data() + 132), 25u) << "the settings element";
    EXPECT_EQ(le::u32(im.data.data() + 144), 13u) << "the moved-member list";
    // TearDown does not reset these blocks, so the test clears the moved list itself.
    DWF_ver_ResetBlocks();
}

}  // namespace
