// Maintenance of stored drawings in a drawing directory of the test's own.
#include <gtest/gtest.h>

#include "common/le.h"
#include "files/rec.h"
#include "tests/files/fixture.h"

namespace {

using Maintenance = DrawingFilesTest;

TEST_F(Maintenance, ReserveAndReleaseKeepHeaderAndRecordInStep) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(newAndStore(e), 0);
    ASSERT_EQ(DWF_file_ReserveChecked(e, "        ", "smith"), 0);
    EXPECT_EQ(dwent::word(e, kEntryStateOffset), 2);
    auto file = slurp(drive_ / "demo" / "000001");
    EXPECT_EQ(std::string(file.begin() + 8 + 10, file.begin() + 8 + 18), "SMITH   ");
    EXPECT_EQ(file[8 + 51], '2');
    std::uint8_t found[kDrawingEntryBytes];
    ASSERT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), "BRACKET         A   ", found), 0);
    EXPECT_EQ(dwent::word(found, kEntryStateOffset), 2);
    char owner[8];
    ASSERT_EQ(DWF_head_ReadOwner(found, owner), 0);
    EXPECT_EQ(std::string(owner, 8), "SMITH   ");
    // Opening it needs the owner text; a store over it too.
    char wrong[9] = "JONES   ";
    EXPECT_EQ(DWF_file_OpenDrawing(found, wrong, kWorkModelNumber, 1, 3), 18);
    char right[9] = "SMITH   ";
    EXPECT_EQ(DWF_file_OpenDrawing(found, right, kWorkModelNumber, 1, 3), 0);
    std::memcpy(right, "SMITH   ", 8);
    EXPECT_EQ(DWF_file_OpenStore(1, 2, right, found), 0) << "the owner stores over a reserved drawing";
    EXPECT_EQ(slurp(drive_ / "demo" / "000001")[8 + 51], '2');
    // Released with the owner text in another case.
    EXPECT_EQ(DWF_file_Release(found, "jones   "), 1);
    EXPECT_EQ(DWF_file_Release(found, "smith   "), 0);
    file = slurp(drive_ / "demo" / "000001");
    EXPECT_EQ(file[8 + 51], '1');
    ASSERT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), "BRACKET         A   ", found), 0);
    EXPECT_EQ(dwent::word(found, kEntryStateOffset), 1);
}

TEST_F(Maintenance, RenamingOntoAnExistingIdentifierChangesNothing) {
    std::uint8_t a[kDrawingEntryBytes], b[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "FIRST");
    entryOf(b, "demo", "parts", "SECOND");
    ASSERT_EQ(newAndStore(a), 0);
    ASSERT_EQ(newAndStore(b), 0);
    const auto before = snapshot();
    char second[20];
    std::memcpy(second, b + kEntryIdentifierOffset, 20);
    EXPECT_EQ(DWF_file_ChangeIdentifier(a, second), -136);
    EXPECT_EQ(DWF_file_ChangeIdentifierChecked(a, second, "        "), 13);
    EXPECT_EQ(snapshot(), before);
    char third[21] = "THIRD               ";
    ASSERT_EQ(DWF_file_ChangeIdentifier(a, third), 0);
    std::uint8_t found[kDrawingEntryBytes];
    EXPECT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), third, found), 0);
    const auto file = slurp(drive_ / "demo" / "000001");
    EXPECT_EQ(std::string(file.begin() + 8 + 24, file.begin() + 8 + 44), third) << "the header follows";
}

TEST_F(Maintenance, DeletingTheLastDrawingRemovesItsDirectoryButNotTheDrive) {
    std::uint8_t a[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "ONLY");
    ASSERT_EQ(newAndStore(a), 0);
    std::int32_t count = 0;
    EXPECT_EQ(DWF_fs_CountDrawingFiles(a, count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(DWF_file_DeleteChecked(a, "        ", 1), 0);
    EXPECT_FALSE(fs::exists(drive_ / "demo"));
    EXPECT_TRUE(fs::exists(drive_));
    // A drawing directory holding a file of its own stays, with that file.
    entryOf(a, "demo", "parts", "ONLY");
    ASSERT_EQ(newAndStore(a), 0);
    spit(drive_ / "demo" / "notes.txt", {'x'});
    EXPECT_EQ(DWF_file_DeleteChecked(a, "        ", 1), 0);
    EXPECT_TRUE(fs::exists(drive_ / "demo" / "notes.txt"));
    EXPECT_FALSE(fs::exists(drive_ / "demo" / "000001"));
}

TEST_F(Maintenance, StateThreeRefusesChangesAndStoresOver) {
    std::uint8_t a[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "FROZEN");
    ASSERT_EQ(newAndStore(a), 0);
    std::uint8_t marks[kDrawingEntryBytes];
    std::memcpy(marks, a, sizeof marks);
    dwent::setWord(marks, kEntryStateOffset, 3);
    ASSERT_EQ(DWF_file_SetMarks(a, marks), 0);
    EXPECT_EQ(slurp(drive_ / "demo" / "000001")[8 + 51], '3');
    char owner[8];
    std::memset(owner, ' ', 8);
    std::uint8_t again[kDrawingEntryBytes];
    entryOf(again, "demo", "parts", "FROZEN");
    const auto before = snapshot();
    EXPECT_EQ(DWF_file_OpenStore(1, 2, owner, again), 17);
    EXPECT_EQ(DWF_file_ChangeIdentifierChecked(a, "OTHER               ", owner), 17);
    EXPECT_EQ(DWF_rec_CheckState(a, 2), -133);
    EXPECT_EQ(snapshot(), before);
}

}  // namespace

#include "files/log.h"

namespace {

TEST_F(Maintenance, TheLogWritesOnlyInItsModes) {
    const std::string path = (drive_ / "maint.log").string();
    std::uint8_t a[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "BRACKET         A   ");
    ASSERT_EQ(DWF_log_Open(path.c_str(), 150), 0);
    DWF_log_Line("not written", 1);
    EXPECT_FALSE(fs::exists(path));
    ASSERT_EQ(DWF_log_Open(path.c_str(), 151), 0);
    DWF_log_Line(std::string(150, 'x').c_str(), 1);
    DWF_log_Entry(a, 1, 6, 1);
    DWF_log_Close();
    const auto bytes = slurp(path);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_EQ(text.substr(0, 100), std::string(99, 'x') + "\n");
    // Items: marks, drive, directory, directory file, identifier fields, file name (empty), each with a blank.
    EXPECT_EQ(text.substr(100), "N 1 D: DEMO PARTS ID BRACKET         ,A     \n");
}

}  // namespace

namespace {

TEST_F(Maintenance, CopyingADrawingsFilesAndCopyingOverAFile) {
    std::uint8_t a[kDrawingEntryBytes], b[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "SOURCE");
    ASSERT_EQ(newAndStore(a), 0);
    spit(drive_ / "demo" / "000001r01", {9, 9});
    entryOf(b, "demo", "parts", "TARGET");
    dwent::setText(b, kEntryFileNameOffset, 6, "000007");
    spit(drive_ / "demo" / "000007", {1});
    ASSERT_EQ(DWF_file_CopyParts(a, b), 0);
    EXPECT_EQ(slurp(drive_ / "demo" / "000007"), slurp(drive_ / "demo" / "000001"));
    EXPECT_EQ(slurp(drive_ / "demo" / "000007r01"), (std::vector<std::uint8_t>{9, 9}));
    EXPECT_EQ(DWF_fs_CopyFile("D:\\demo\\000001", "D:\\demo\\000007", 1), -111) << "keep an existing target";
    EXPECT_EQ(DWF_fs_CopyFile("D:\\demo\\missing", "D:\\demo\\x", 0), -110);
    EXPECT_EQ(DWF_fs_CopyFile("D:\\demo\\000001", "Q:\\x", 0), -120);
    std::int64_t sum = 0;
    DWF_file_DrawingSize(a, sum);
    EXPECT_EQ(sum, static_cast<std::int64_t>(slurp(drive_ / "demo" / "000001").size() + 2));
    EXPECT_EQ(DWF_file_RemoveParts(a), 0);
    EXPECT_FALSE(fs::exists(drive_ / "demo" / "000001r01"));
    EXPECT_TRUE(fs::exists(drive_ / "demo" / "000001")) << "the drawing file is not a part";
}

}  // namespace
