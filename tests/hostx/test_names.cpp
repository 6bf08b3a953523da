// Name-list lines and lookups, overlay names from a drawing file's index
// with damaged counts, and the drawing list expanded by those names.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/le.h"
#include "files/head.h"
#include "hostx/ctl.h"
#include "hostx/job.h"
#include "hostx/names.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(NameList, Lines) {
    struct Case { const char* line; int result; std::int32_t number; };
    const Case cases[] = {
        {"A4 FORMAT           /A4SHEET /1/", 1, 1},
        {"a4 format           /a4sheet /12/", 1, 12},
        {"A4 FORMAT           /A4SHEET /12", 1, 12},
        {"A4 FORMAT           /A4SHEET /0/", 2, 0},    // number 0 is no name line
        {"A4 FORMAT           /A4SHEET /99/", 2, 0},   // above 98
        {"A4 FORMAT           /A4SHEET /", 2, 0},      // 30 characters
        {"A4 FORMAT           -A4SHEET /1/", 2, 0},    // column 20 '-'
        {"A4 FORMAT           /A4SHEET / 7/", 1, 7},   // no digit at column 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string name, field;
        std::int32_t number = 0;
        EXPECT_EQ(HX_names_ParseLine(c.line, name, number, field), c.result);
        if (c.result == 1) {
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(name, "A4 FORMAT           ");
            EXPECT_EQ(field, "A4SHEET ");
        }
    }
}

TEST(NameList, Lookups) {
    const std::string text = "junk\nA4 FORMAT           /A4SHEET /1/\nA3 FORMAT           /A3SHEET /2/\n";
    std::string name = "a3 format", field;
    std::int32_t number = 0;
    std::int16_t status = -1;
    HX_names_LookupText(text, 2, name, number, field, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(field, "A3SHEET ");
    number = 1;
    HX_names_LookupText(text, 1, name, number, field, status);
    EXPECT_EQ(name, "A4 FORMAT           ");
    number = 5;
    HX_names_LookupText(text, 1, name, number, field, status);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(name, std::string(20, ' '));
}

// The name list file of the setting, read line by line and looked up; a
// list that cannot be opened reads as no list.
TEST(NameList, FileReadLineByLine) {
    TempDir tmp;
    ScopedEnv env;
    const std::string path = (tmp.path() / "names.lst").string();
    {
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs("title line\r\nA4 FORMAT           /A4SHEET /1/\r\nA3 FORMAT           /A3SHEET /2/", f);
        std::fclose(f);
    }
    env.set("KVDRAFT_NAMELIST", path.c_str());
    ASSERT_EQ(HX_names_Open(), 0);
    std::string name, field;
    std::int32_t number = 0;
    EXPECT_EQ(HX_names_ReadLine(name, number, field), 2);
    EXPECT_EQ(HX_names_ReadLine(name, number, field), 1);
    EXPECT_EQ(name, "A4 FORMAT           ");
    EXPECT_EQ(number, 1);
    EXPECT_EQ(HX_names_ReadLine(name, number, field), 1) << "a last line without its line end";
    EXPECT_EQ(field, "A3SHEET ");
    EXPECT_EQ(HX_names_ReadLine(name, number, field), 3);
    HX_names_Close();
    EXPECT_EQ(HX_names_ReadLine(name, number, field), 3) << "closed";

    std::int16_t status = -1;
    name = "A3 Format";
    HX_names_Lookup(2, name, number, field, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(number, 2);
    number = 1;
    HX_names_Lookup(1, name, number, field, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(name, "A4 FORMAT           ");
    EXPECT_EQ(HX_names_ReadLine(name, number, field), 3) << "a lookup closes the list";

    env.set("KVDRAFT_NAMELIST", (tmp.path() / "none.lst").string().c_str());
    EXPECT_EQ(HX_names_Open(), 1);
    number = 1;
    name = "kept";
    HX_names_Lookup(1, name, number, field, status);
    EXPECT_EQ(status, 3);
}

// A plain-form index: header at 256 with table length n, one 24-byte entry
// for type 3200 at record position 1, then the record of L words.
std::vector<std::uint8_t> indexImage(std::uint16_t n, std::uint16_t L, std::size_t recordBytes) {
    std::vector<std::uint8_t> img(256 + 8, 0);
    le::store<std::uint16_t>(&img[256], n);
    std::vector<std::uint8_t> table(n ? 4u * n - 4 : 0, 0);
    if (table.size() >= 24) {
        le::store<std::int16_t>(&table[2], 3200);
        le::store<std::uint16_t>(&table[14], 1);
    }
    img.insert(img.end(), table.begin(), table.end());
    std::vector<std::uint8_t> rec(recordBytes, ' ');
    if (rec.size() >= 2) le::store<std::uint16_t>(&rec[0], L);
    for (std::size_t i = 0; 16 + 32 * i + 20 <= rec.size(); ++i) std::memcpy(&rec[16 + 32 * i], "OVERLAY-NAME-ABCDEFG", 20);
    img.insert(img.end(), rec.begin(), rec.end());
    return img;
}

TEST(IndexNames, CountsAreBoundedByTheFile) {
    struct Case { const char* what; std::uint16_t n, L; std::size_t bytes; int result; std::size_t names; };
    const Case cases[] = {
        {"two names", 7, 17, 68, 0, 2},
        {"table length 0", 0, 17, 68, 1, 0},
        {"record past the file", 7, 1000, 68, 1, 0},
        {"more than 200 names", 7, 8 * 300 + 1, 4 * (8 * 300 + 1), 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        EXPECT_EQ(HX_idx_ReadNamesFromImage(indexImage(c.n, c.L, c.bytes), names), c.result);
        EXPECT_EQ(names.size(), c.names);
        if (!names.empty()) {  // first name
            EXPECT_EQ(names[0], "OVERLAY-NAME-ABCDEFG");
        }
    }
    // A table length that says more than the file holds.
    auto img = indexImage(7, 17, 68);
    le::store<std::uint16_t>(&img[256], 60000);
    std::vector<std::string> names;
    EXPECT_EQ(HX_idx_ReadNamesFromImage(img, names), 1);
    EXPECT_TRUE(names.empty());
}

// A drawing file as the drawing files write it: "ver " and the revision
// words, a header of 256 zeros, the counts (element limit 3), two 32-byte
// directory entries (type at byte 2, record dword at byte 12): 3001 at
// record 1, the stored display list 3200 at record 2; then the records: one
// word, and L = 17 words holding two 32-byte entries with their names at
// entry bytes 12.
std::vector<std::uint8_t> drawingFile() {
    std::vector<std::uint8_t> f(8 + 256 + 16 + 64 + 4 + 68, 0);
    std::memcpy(&f[0], "ver \x03\x00\x03\x00", 8);
    le::store<std::uint32_t>(&f[264], 3);
    le::store<std::uint32_t>(&f[268], 19);
    le::store<std::int16_t>(&f[280 + 2], 3001);
    le::store<std::uint32_t>(&f[280 + 12], 1);
    le::store<std::int16_t>(&f[312 + 2], 3200);
    le::store<std::uint32_t>(&f[312 + 12], 2);
    le::store<std::uint16_t>(&f[344], 1);
    le::store<std::uint16_t>(&f[348], 17);
    std::memcpy(&f[348 + 16], "PLATE           A   ", 20);
    std::memcpy(&f[348 + 48], "BOLT            B   ", 20);
    return f;
}

TEST(IndexNames, FromADrawingFileOfTheDrawingFiles) {
    std::vector<std::string> names;
    ASSERT_EQ(HX_idx_ReadNamesFromImage(drawingFile(), names), 0);
    EXPECT_EQ(names, (std::vector<std::string>{"PLATE           A   ", "BOLT            B   "}));
    auto cut = drawingFile();
    cut.resize(cut.size() - 1);  // the record ends past the file
    EXPECT_EQ(HX_idx_ReadNamesFromImage(cut, names), 1);
    auto noList = drawingFile();
    le::store<std::int16_t>(&noList[312 + 2], 3001);
    EXPECT_EQ(HX_idx_ReadNamesFromImage(noList, names), 1);
}

// The index read from a drawing file in its three steps: the header, the
// entry of a type, the names of its record.
TEST(IndexNames, OpenFindAndReadOnAFile) {
    TempDir tmp;
    struct Case { const char* what; std::vector<std::uint8_t> image; bool marker; std::uint32_t position; std::size_t names; };
    const Case cases[] = {
        {"marker form", drawingFile(), true, 2, 2},
        {"plain form", indexImage(7, 17, 68), false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = (tmp.path() / "dwg").string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(c.image.data(), 1, c.image.size(), f);
        std::fclose(f);
        std::ifstream file;
        DrawingIndex index;
        ASSERT_EQ(HX_idx_OpenIndex(path, file, index), 0);
        EXPECT_EQ(index.marker, c.marker);
        EXPECT_EQ(index.offset, c.marker ? 264u : 256u);
        std::uint32_t position = 0;
        ASSERT_EQ(HX_idx_FindEntry(3200, file, index, position), 0);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(HX_idx_FindEntry(2000, file, index, position), 1) << "a type the table lacks";
        std::vector<std::string> names;
        ASSERT_EQ(HX_idx_ReadNames(file, c.position, index, names), 0);
        EXPECT_EQ(names.size(), c.names);
        EXPECT_EQ(HX_idx_ReadNames(file, 1000, index, names), 1) << "a record past the file";
        EXPECT_TRUE(names.empty());
    }
    std::ifstream file;
    DrawingIndex index;
    EXPECT_EQ(HX_idx_OpenIndex((tmp.path() / "missing").string(), file, index), 1);
}

TEST(IndexNames, TheListGrowsByTheOverlaysOfAStoredDrawing) {
    TempDir tmp;
    ScopedEnv env;
    env.set("KVDRIVE_D", tmp.path().c_str());
    std::filesystem::create_directories(tmp.path() / "demo");
    std::uint8_t stored[kDrawingEntryBytes];
    dwent::clear(stored);
    stored[kEntryDriveOffset] = 'D';
    dwent::setText(stored, kEntryDirectoryOffset, kEntryDirectoryChars, "demo");
    dwent::setText(stored, kEntryDirFileOffset, kEntryDirFileChars, "parts");
    dwent::setText(stored, kEntryFileNameOffset, kEntryFileNameChars, "000001");
    std::vector<std::string> names;
    // No overlay flag: the file is not even looked for.
    EXPECT_EQ(HX_idx_FindNames(stored, names), 1);
    dwent::setWord(stored, kEntryOMarkOffset, 1);
    EXPECT_EQ(HX_idx_FindNames(stored, names), 1) << "no file yet";

    HX_job_Reset();
    HxListEntry e;
    e.drive = 'D';
    std::strcpy(e.directory, "DEMO");
    std::strcpy(e.field, "PARTS");
    std::strcpy(e.id, "ASSEMBLY        A");
    EXCHCTL.list = {e};
    std::int32_t count = 0;
    EXPECT_EQ(HX_ctl_ExpandEntry(e, stored, count), -3);  // message 33
    EXPECT_EQ(EXCHCTL.list.size(), 1u);

    const auto image = drawingFile();
    std::FILE* f = std::fopen((tmp.path() / "demo" / "000001").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(image.data(), 1, image.size(), f);
    std::fclose(f);
    ASSERT_EQ(HX_ctl_ExpandEntry(e, stored, count), 0);
    EXPECT_EQ(count, 2);
    ASSERT_EQ(EXCHCTL.list.size(), 3u);
    EXPECT_STREQ(EXCHCTL.list[1].id, "PLATE           A");
    EXPECT_STREQ(EXCHCTL.list[2].id, "BOLT            B");
    EXPECT_EQ(EXCHCTL.list[2].drive, 'D');
    EXPECT_STREQ(EXCHCTL.list[2].directory, "DEMO");
    EXPECT_STREQ(EXCHCTL.list[2].field, "PARTS");
    HX_job_Reset();
}

}  // namespace
