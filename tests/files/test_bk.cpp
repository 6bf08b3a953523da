// The catalogue queries through the recording back end, and through the
// shipped back end on a catalogue tree of the test's own.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "defaults/record.h"
#include "files/dir.h"
#include "tests/files/catmod_fixture.h"

namespace {

// Returns exactly n characters, cutting a longer string and filling a shorter one with blanks, as
// the fixed-width fields here have no terminator. Pad("OLD", 20) is OLD and 17 blanks.
std::string Pad(const std::string& s, std::size_t n) {
    std::string t = s.substr(0, n);
    t.resize(n, ' ');
    return t;
}

// Clearing the whole entry first is what terminates the two names, since only their strlen bytes
// are copied. The lengths are not checked, so dir and folder must fit their fields.
void EntryOf(std::uint8_t e[kDrawingEntryBytes], const char* dir, const char* folder) {
    std::memset(e, 0, kDrawingEntryBytes);
    e[kEntryDriveOffset] = 'D';
    std::memcpy(e + kEntryDirectoryOffset, dir, std::strlen(dir));
    std::memcpy(e + kEntryDirFileOffset, folder, std::strlen(folder));
    // The state and both marks are nonzero, so the zeros the pattern test expects in its result
    // rows cannot have been copied from this entry.
    e[kEntryStateOffset] = 2;
    e[kEntryOMarkOffset] = 1;
    e[kEntryFrameMarkOffset] = 1;
}

// Takes all 20 positions with their trailing blanks, so the result compares equal only to a string
// padded to 20.
std::string IdOf(const std::uint8_t* e) {
    return std::string(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
}

// Runs each query against the recording module as back end 1, with user, password, parameters and
// level already set, so a test's log holds just its own calls.
class Queries : public CatModules {
protected:
    void SetUp() override {
        CatModules::SetUp();
        // DEFAULTS outlives the test, so TearDown puts the old value back. The 10000 set here
        // fixes the result buffer size that several tests count on.
        savedRows_ = DEFAULTS.max_external_model_count;
        DEFAULTS.max_external_model_count = 10000;
        Use(1, "rec");
        ASSERT_EQ(DWF_bk_Select(1), 1);
        std::strcpy(s_.work[kXsUser], "ALICE");
        std::strcpy(s_.work[kXsPassword], "SECRET");
        // The parameters fill work[2] to work[7] as P1 to P6; the bound of 21 leaves room for 20
        // characters and the terminator.
        for (int i = 0; i < 6; ++i) std::snprintf(s_.work[2 + i], 21, "P%d", i + 1);
        // With the level known to be 2, a query goes straight to its own connection and does not
        // ask for the level first.
        s_.reserved_word = 2;
        Clear();
    }
    void TearDown() override {
        DEFAULTS.max_external_model_count = savedRows_;
        // A negative handle means that the test allocated no table.
        if (table_ >= 0) DWF_dir_Free(table_);
        CatModules::TearDown();
    }
    // Call this once in a test, because TearDown frees only the handle held in table_. The check
    // is an EXPECT since gtest's ASSERT macros cannot be used in a function that returns a value.
    std::int16_t Table(std::int32_t rows) {
        EXPECT_EQ(DWF_dir_Alloc(table_, rows), 0);
        return table_;
    }

    ExchangeSettings s_;
    std::int16_t table_ = -1;
    std::int32_t savedRows_ = 0;
};

// The connection: the level asked first while unknown, then reset,
// connect with the level's flag, the six parameters, the call, and the
// disconnect; below level 3 the names go upper-cased.
TEST_F(Queries, EachOperationConnectsCallsAndDisconnects) {
    // A level of -1 counts as unknown, so the first query opens one connection to ask for it and a
    // second for the folders.
    s_.reserved_word = -1;
    Set("level", 1);
    char names[10][7];
    std::int32_t count = -1;
    std::uint8_t e[kDrawingEntryBytes];
    EntryOf(e, "demo", "parts");
    EXPECT_EQ(DWF_bk_QueryFolders(s_, e, &names[0][0], 10, count), 0);
    EXPECT_EQ(s_.reserved_word, 2) << "levels up to 2 count as 2";
    // The byte count offered is the whole result buffer, 10000 rows of 28 bytes, which makes
    // 280000; the caller's capacity of 10 plays no part in it.
    EXPECT_EQ(Log(),
              "reset 0\nconnect 'ALICE' password 6 flag 0\ninfo 7\ndisconnect 7\n"
              "reset 0\nconnect 'ALICE' password 6 flag 0\nparameters 7 'P1' 'P2' 'P3' 'P4' 'P5' 'P6'\n"
              "folders 7 'DEMO' 280000\ndisconnect 7\n");

    Clear();
    // Level 5 is known and above 2, so the connect flag becomes 1 and the directory name keeps its
    // lower case.
    s_.reserved_word = 5;
    EXPECT_EQ(DWF_bk_QueryFolders(s_, e, &names[0][0], 10, count), 0);
    EXPECT_NE(Log().find("connect 'ALICE' password 6 flag 1\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("folders 7 'demo' "), std::string::npos) << "level 3 and above take names as they are";
}

TEST_F(Queries, FailuresBecomeStatusCodesAndStillDisconnect) {
    struct Case {
        int error;
        std::int16_t code;
        std::int32_t detail;
    };
    // The three negative errors have codes of their own and pass on the module's detail, 77. A
    // positive error takes code and detail from the status table: 4 is found in row 3, and 12345,
    // past the table, falls to the unknown row.
    const Case cases[] = {
        {-1, kBackEndGone, 77}, {-1000, kBackEndGone, 77}, {-1005, kBackEndNoFile, 77},
        {4, kBackEndStatusTable[3].code, kBackEndStatusTable[3].detail},
        {12345, kBackEndStatusTable[kBackEndUnknownRow].code, kBackEndStatusTable[kBackEndUnknownRow].detail},
    };
    std::uint8_t e[kDrawingEntryBytes];
    EntryOf(e, "demo", "parts");
    const std::int16_t t = Table(10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Clear();
        Set("ok", 0);
        Set("error", c.error);
        Set("detail", 77);
        // Starting from -1 shows that a failed query still sets the count to 0.
        std::int32_t count = -1;
        EXPECT_EQ(DWF_bk_QueryByPattern(s_, e, nullptr, t, 10, count), c.code);
        EXPECT_EQ(count, 0);
        // The detail is asked for with the connection number, so it has to come before the
        // disconnect.
        EXPECT_NE(Log().find("detail 7\ndisconnect 7\n"), std::string::npos) << Log();
        std::int16_t code = 0;
        std::int32_t detail = 0;
        DWF_bk_LastStatus(&code, &detail);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(detail, c.detail);
    }
    // A refused connection, and no back end at all.
    Clear();
    // When the connection is refused the query itself must not reach the module, hence the search
    // for its name in the log.
    Set("connect", -1);
    std::int32_t count = 0;
    EXPECT_EQ(DWF_bk_QueryByPattern(s_, e, nullptr, t, 10, count), kBackEndNone);
    EXPECT_EQ(Log().find("drawings"), std::string::npos);
    // After the reset no back end is current, and the caller gets the same status as for a refused
    // connection.
    DWF_bk_ResetLoader();
    EXPECT_EQ(DWF_bk_QueryByPattern(s_, e, nullptr, t, 10, count), kBackEndNone);
}

TEST_F(Queries, TheResultRowsComeFromTheSettingClamped) {
    struct Case {
        const char* value;
        std::int32_t rows;
    };
    DEFAULTS.max_external_model_count = 20000;
    // A missing value takes the default of 20000, and so does 12x, which is not wholly a number.
    // 9999 is raised to the lower limit of 10000, 40000 is cut to the upper limit of 32000, and
    // 15000 stays as it is.
    const Case cases[] = {{nullptr, 20000}, {"9999", 10000}, {"40000", 32000}, {"12x", 20000}, {"15000", 15000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value ? c.value : "missing");
        env_.set(kBackEndRowsKey, c.value);
        // Each case resets the queries before allocating, so that the row count comes from the
        // value just set and not from the case before.
        DWF_bk_ResetQueries();
        DWF_bk_AllocResults();
        EXPECT_EQ(DWF_bk_ResultRows(), c.rows);
    }
    DWF_bk_FreeResults();
    EXPECT_EQ(DWF_bk_ResultRows(), 0);
    Clear();
    char names[4][5];
    std::int32_t count = -1;
    EXPECT_EQ(DWF_bk_QueryDirectories(s_, &names[0][0], 4, count), 0);
    EXPECT_NE(Log().find("directories 7 0\n"), std::string::npos) << "no buffer, a byte count of 0: " << Log();
    EXPECT_EQ(count, 0);
}

// Names come back sorted, without the excluded one; names that are not
// bare names, and a byte count past the buffer, are not taken; the caller's
// capacity bounds the list.
TEST_F(Queries, NameListsAreSortedBoundedAndBare) {
    // Directory names are cut out four characters at a time: PUMP, SYS$, ARCH, ../, A/B, BASE and
    // a blank one. SYS$ is the excluded name, two hold a slash and one is empty, which leaves
    // three. The claimed count of 1 << 30 bytes is far beyond the buffer.
    Answer(std::string("PUMPSYS$ARCH../ A/B BASE") + std::string(4, ' '), 1 << 30);
    char names[8][5];
    // The filler makes the string comparisons fail unless the query writes the terminators itself.
    std::memset(names, 'x', sizeof names);
    std::int32_t count = -1;
    ASSERT_EQ(DWF_bk_QueryDirectories(s_, &names[0][0], 8, count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(names[0], "ARCH");
    EXPECT_STREQ(names[1], "BASE");
    EXPECT_STREQ(names[2], "PUMP");

    // Folder names are six characters wide. The list is sorted before it is cut to the capacity:
    // cutting first would keep ZZZZZZ and YYYYYY and lose XXXXXX.
    Answer("ZZZZZZYYYYYYXXXXXX");
    char folders[2][7];
    std::uint8_t e[kDrawingEntryBytes];
    EntryOf(e, "demo", "");
    ASSERT_EQ(DWF_bk_QueryFolders(s_, e, &folders[0][0], 2, count), 0);
    ASSERT_EQ(count, 2) << "the capacity given";
    EXPECT_STREQ(folders[0], "XXXXXX");
    EXPECT_STREQ(folders[1], "YYYYYY");

    Answer("ABCD", -5);
    ASSERT_EQ(DWF_bk_QueryDirectories(s_, &names[0][0], 8, count), 0);
    EXPECT_EQ(count, 0) << "a negative byte count fills nothing";
}

TEST_F(Queries, PatternQueriesTakeValidIdentifiersUpToTheirLimits) {
    std::string answer;
    // Each answer record is 28 characters wide. The commas do not become part of the identifier,
    // so this one is expected in the table as PLATEA.
    answer += Pad("PLATE,,A", 28);
    answer += std::string(28, 'Q');             // no commas: 28 characters, no identifier
    answer += Pad("", 28);                      // blank
    answer += Pad("PLATE,,B", 28);
    answer += Pad("BRACKET", 28);
    answer += Pad("PL\x01TE", 28);              // a control character
    Answer(answer);
    std::uint8_t e[kDrawingEntryBytes];
    EntryOf(e, "demo", "parts");
    const std::int16_t t = Table(10);
    std::int32_t count = -1;
    ASSERT_EQ(DWF_bk_QueryByPattern(s_, e, "PLATE", t, 10, count), 1 - 1);
    EXPECT_EQ(count, 0) << "the pattern is 20 positions: PLATE and blanks";
    // The question marks fill the remaining positions and match blanks as well as letters, so
    // PLATEA and PLATEB both fit although they are shorter than 20.
    ASSERT_EQ(DWF_bk_QueryByPattern(s_, e, "PLATE???????????????", t, 10, count), 0);
    ASSERT_EQ(count, 2);
    std::uint8_t row[kDrawingEntryBytes];
    DWF_dir_GetEntry(t, 0, row);
    EXPECT_EQ(IdOf(row), Pad("PLATEA", 20));
    // State and marks are zero in a result row whatever the entry passed in holds, while the
    // directory name is taken from that entry in its own lower case.
    EXPECT_EQ(row[kEntryStateOffset], 0);
    EXPECT_EQ(row[kEntryOMarkOffset], 0);
    EXPECT_EQ(row[kEntryFrameMarkOffset], 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(row + kEntryDirectoryOffset), "demo");
    DWF_dir_GetEntry(t, 1, row);
    EXPECT_EQ(IdOf(row), Pad("PLATEB", 20));
    // The limit that applies here is the 2 passed in, as the table itself was allocated with 10
    // rows.
    ASSERT_EQ(DWF_bk_QueryByPattern(s_, e, "", t, 2, count), 0);
    EXPECT_EQ(count, 2) << "the table's capacity";
}

TEST_F(Queries, APatternQueryStopsOneShortOfTheResultRows) {
    std::string answer;
    // 10001 records of 28 bytes make 280028, one record more than the 10000 rows of the buffer.
    // The query stops at 9999, one row short of the buffer.
    for (int i = 0; i < 10001; ++i) answer += Pad("D" + std::to_string(i), 28);
    Answer(answer);
    std::uint8_t e[kDrawingEntryBytes];
    EntryOf(e, "demo", "parts");
    // The table gets its largest size so that the result rows, and not the table, set the limit.
    const std::int16_t t = Table(kDirectoryTableMaxRows);
    std::int32_t count = -1;
    ASSERT_EQ(DWF_bk_QueryByPattern(s_, e, nullptr, t, kDirectoryTableMaxRows, count), 0);
    EXPECT_EQ(count, 9999);
}

TEST_F(Queries, CopyDeleteExportAndImportHandTheirBlocks) {
    std::uint8_t e[kDrawingEntryBytes], a[kDrawingEntryBytes], b[kDrawingEntryBytes];
    EntryOf(e, "demo", "parts");
    EntryOf(a, "demo", "parts");
    EntryOf(b, "demo", "parts");
    // The identifier field is written in full, 20 bytes with blanks and no terminator.
    std::memcpy(a + kEntryIdentifierOffset, Pad("OLD", 20).data(), 20);
    std::memcpy(b + kEntryIdentifierOffset, Pad("NEW", 20).data(), 20);
    const std::int16_t t = Table(2);
    DWF_dir_PutEntry(t, 0, a);
    DWF_dir_PutEntry(t, 1, b);

    // A copy needs two rows, the source in row 0 and the new identifier in row 1. A single row is
    // answered with 1 and never reaches the module.
    EXPECT_EQ(DWF_bk_CopyEntries(s_, e, 1, t), 1);
    EXPECT_EQ(Log().find("copy"), std::string::npos);
    EXPECT_NE(Log().find("disconnect 7\n"), std::string::npos) << "no connection is left open";
    Clear();
    EXPECT_EQ(DWF_bk_CopyEntries(s_, e, 2, t), 0);
    // Each 20-character identifier is widened with blanks to a 28-character block, and the names
    // are upper-cased because the level is 2.
    EXPECT_NE(Log().find("copy 7 'DEMO' 'PARTS' 2 [" + Pad("OLD", 28) + Pad("NEW", 28) + "]"), std::string::npos)
        << Log();
    Clear();
    // A delete takes exactly one row; two are refused with 1.
    EXPECT_EQ(DWF_bk_DeleteEntries(s_, e, 2, t), 1);
    EXPECT_EQ(DWF_bk_DeleteEntries(s_, e, 1, t), 0);
    EXPECT_NE(Log().find("delete 7 'DEMO' 'PARTS' 1 [" + Pad("OLD", 28) + "]"), std::string::npos) << Log();

    Clear();
    std::int32_t count = 2;
    const std::string path = dir_.file("out.xfr");
    EXPECT_EQ(DWF_bk_ExportDrawings(s_, e, t, count, path.c_str()), 0);
    EXPECT_NE(Log().find("export 7 'DEMO' 'PARTS' 2 [" + Pad("OLD", 28) + "][" + Pad("NEW", 28) + "] '" + path + "'"),
              std::string::npos)
        << Log();
    // A failed export leaves no file behind.
    std::ofstream(path) << "partial";
    // The file at the path already has content when the export fails, and it is still removed, so
    // a caller must not name a file it wants to keep.
    Set("ok", 0);
    EXPECT_NE(DWF_bk_ExportDrawings(s_, e, t, count, path.c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(path));

    Set("ok", 1);
    Clear();
    // The file is gone by now, so these calls show only that the path and the last argument reach
    // the module unchanged.
    EXPECT_EQ(DWF_bk_ImportFile(s_, e, path.c_str(), 0), 0);
    EXPECT_EQ(DWF_bk_ImportFile(s_, e, path.c_str(), 1), 0);
    EXPECT_NE(Log().find("import 7 'DEMO' 'PARTS' '" + path + "' 1\n"), std::string::npos) << Log();
    EXPECT_NE(Log().find("import 7 'DEMO' 'PARTS' '" + path + "' 0\n"), std::string::npos) << Log();
    Clear();
    EXPECT_EQ(DWF_bk_SwitchOption(s_, 1), 0);
    EXPECT_NE(Log().find("option 7 1\ndisconnect 7\n"), std::string::npos) << Log();
}

// The shipped back end: a drawing's transfer file stored, listed, fetched
// back, copied and deleted, in a tree closed to others.
class ShippedBackEnd : public CatModules {
protected:
    // Both modules are put in place but only the first is selected, so a test that wants the
    // second has to select it.
    void SetUp() override {
        CatModules::SetUp();
        Use(1, "kvcat1");
        Use(2, "kvcat2");
        ASSERT_EQ(DWF_bk_Select(1), 1);
    }
    // A binary transfer file whose first member is the identifier (host code).
    std::string TransferFile(const std::string& id) {
        // The file is 20 zero bytes, a 108-byte header and a 4-byte body, so the identifier stands
        // in bytes 20 to 39.
        std::string data(20, '\0');
        std::string header(108, '\0');
        for (std::size_t i = 0; i < 20; ++i) {
            const char c = i < id.size() ? id[i] : ' ';
            // The letters lie in three separate runs, as in EBCDIC, so one offset cannot serve
            // them all: P is 6 past J and becomes 0xD7. Anything but capitals and digits stays
            // 0x40, the blank, so other characters in an identifier are lost.
            unsigned char h = 0x40;
            if (c >= 'A' && c <= 'I') h = static_cast<unsigned char>(0xC1 + (c - 'A'));
            else if (c >= 'J' && c <= 'R') h = static_cast<unsigned char>(0xD1 + (c - 'J'));
            else if (c >= 'S' && c <= 'Z') h = static_cast<unsigned char>(0xE2 + (c - 'S'));
            else if (c >= '0' && c <= '9') h = static_cast<unsigned char>(0xF0 + (c - '0'));
            header[i] = static_cast<char>(h);
        }
        const std::string path = dir_.file(id + ".xfr");
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before its path is returned.
        std::ofstream(path, std::ios::binary) << data << header << "body";
        return path;
    }
    ExchangeSettings s_;
};

TEST_F(ShippedBackEnd, StoresListsFetchesCopiesAndDeletes) {
    std::uint8_t e[kDrawingEntryBytes];
    EntryOf(e, "demo", "parts");
    const std::string file = TransferFile("PLATE A");
    // A last argument of 1 refuses to replace a stored drawing and 0 allows it, as the next two
    // calls show.
    ASSERT_EQ(DWF_bk_ImportFile(s_, e, file.c_str(), 1), 0);
    EXPECT_NE(DWF_bk_ImportFile(s_, e, file.c_str(), 1), 0) << "a stored drawing is not replaced unasked";
    ASSERT_EQ(DWF_bk_ImportFile(s_, e, file.c_str(), 0), 0);
    struct stat st {};
    // The first import has created the tree, and it must be open to its owner only.
    ASSERT_EQ(::stat((dir_.path() / "tree").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    char dirs[4][5];
    std::int32_t count = 0;
    ASSERT_EQ(DWF_bk_QueryDirectories(s_, &dirs[0][0], 4, count), 0);
    ASSERT_EQ(count, 1);
    // The entry says demo, but the directory is stored and listed in upper case.
    EXPECT_STREQ(dirs[0], "DEMO");
    std::int16_t t = -1;
    ASSERT_EQ(DWF_dir_Alloc(t, 4), 0);
    ASSERT_EQ(DWF_bk_QueryByPattern(s_, e, nullptr, t, 4, count), 0);
    ASSERT_EQ(count, 1);
    std::uint8_t row[kDrawingEntryBytes];
    DWF_dir_GetEntry(t, 0, row);
    EXPECT_EQ(IdOf(row), Pad("PLATE A", 20));

    std::int32_t n = 1;
    const std::string back = dir_.file("back.xfr");
    ASSERT_EQ(DWF_bk_ExportDrawings(s_, e, t, n, back.c_str()), 0);
    std::ifstream a(file, std::ios::binary), b(back, std::ios::binary);
    // The fetched file must equal the imported one byte for byte, header and body alike.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}), std::string(std::istreambuf_iterator<char>(b), {}));
    ASSERT_EQ(::stat(back.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The fetched row serves again as the copy's target: row 0 still names PLATE A, and row 1 now
    // names PLATE B.
    std::memcpy(row + kEntryIdentifierOffset, Pad("PLATE B", 20).data(), 20);
    DWF_dir_PutEntry(t, 1, row);
    ASSERT_EQ(DWF_bk_CopyEntries(s_, e, 2, t), 0);
    ASSERT_EQ(DWF_bk_QueryByPattern(s_, e, nullptr, t, 4, count), 0);
    EXPECT_EQ(count, 2);
    // The query has refilled the table, and this deletes whatever row 0 names. The steps below
    // rely on that being PLATE A.
    ASSERT_EQ(DWF_bk_DeleteEntries(s_, e, 1, t), 0);
    ASSERT_EQ(DWF_bk_QueryByPattern(s_, e, nullptr, t, 4, count), 0);
    EXPECT_EQ(count, 1);
    // The last query listed only the remaining drawing, so the deleted identifier has to be put
    // back into row 0 by hand.
    std::memcpy(row + kEntryIdentifierOffset, Pad("PLATE A", 20).data(), 20);
    DWF_dir_PutEntry(t, 0, row);
    std::int16_t code = 0;
    EXPECT_NE(DWF_bk_DeleteEntries(s_, e, 1, t), 0) << "deleted already";
    DWF_bk_LastStatus(&code, nullptr);
    EXPECT_EQ(code, kBackEndStatusTable[4].code);
    DWF_dir_Free(t);

    // Back end 2 reads the same tree; its level is above 2.
    ASSERT_EQ(DWF_bk_Select(2), 1);
    // Fresh settings are needed because s_ may still carry the level learnt from back end 1.
    ExchangeSettings s2;
    ASSERT_EQ(DWF_bk_GetLevel(s2, nullptr), 0);
    EXPECT_EQ(s2.reserved_word, 3);
}

TEST_F(ShippedBackEnd, ATreeOpenToOthersOrALinkIsRefused) {
    const auto tree = dir_.path() / "tree";
    // The tree is made before the first query, and its mode is then set with chmod because the
    // umask can narrow the mode a new directory gets.
    std::filesystem::create_directory(tree);
    ::chmod(tree.c_str(), 0755);
    std::uint8_t e[kDrawingEntryBytes];
    EntryOf(e, "demo", "parts");
    char dirs[4][5];
    std::int32_t count = 0;
    EXPECT_EQ(DWF_bk_QueryDirectories(s_, &dirs[0][0], 4, count), kBackEndNone);
    // This removes only an empty directory and throws otherwise, so the refused query must have
    // left nothing in the tree.
    std::filesystem::remove(tree);
    std::filesystem::create_directory(dir_.path() / "real", dir_.path());
    ::chmod((dir_.path() / "real").c_str(), 0700);
    // The link's target has mode 0700, which would be accepted for a real tree, so the link alone
    // accounts for the refusal.
    std::filesystem::create_directory_symlink(dir_.path() / "real", tree);
    EXPECT_EQ(DWF_bk_QueryDirectories(s_, &dirs[0][0], 4, count), kBackEndNone);
}

}  // namespace
