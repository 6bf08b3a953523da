// Directory tables are opened and freed as a stack of five; a directory
// reads as empty until the catalogue exists. Directory locks.
#include "files/dir.h"
#include "files/fs.h"

#include <gtest/gtest.h>

namespace {

TEST(DirectoryTables, FiveAtOnceFreedInReverseOrder) {
    DWF_dir_Reset();
    std::int16_t t[kDirectoryTables] = {};
    for (int i = 0; i < kDirectoryTables; ++i) {
        ASSERT_EQ(DWF_dir_Alloc(t[i], kDirectoryLookupEntries), 0);
        EXPECT_EQ(t[i], i + 1);
    }
    std::int16_t sixth = 0;
    EXPECT_EQ(DWF_dir_Alloc(sixth, 10), -130);
    std::int32_t count = 7;
    EXPECT_EQ(DWF_dir_ReadFile("D\0DW01", t[4], count), 0);
    EXPECT_EQ(count, 0);
    std::uint8_t entry[kDrawingEntryBytes] = {};
    EXPECT_EQ(DWF_dir_GetEntry(t[4], 0, entry), -130);
    EXPECT_EQ(entry[0], ' ') << "an entry outside the table is blank";
    EXPECT_EQ(DWF_dir_ReadFile("D", 6, count), -130);
    for (int i = 0; i < kDirectoryTables; ++i) EXPECT_EQ(DWF_dir_Free(t[kDirectoryTables - 1 - i]), 0);
    EXPECT_EQ(DWF_dir_Free(1), -130);
    EXPECT_EQ(DWF_dir_Alloc(sixth, 0), -130) << "no entries";
    EXPECT_EQ(DWF_dir_Alloc(sixth, kDirectoryLookupEntries + 1), -130);
}

TEST(DirectoryLocks, TakenOnceReleasedOnce) {
    std::int16_t lock = 0;
    EXPECT_EQ(DWF_fs_LockDirectoryAt("D", lock, 1), 0);
    EXPECT_EQ(lock, 1);
    EXPECT_EQ(DWF_fs_LockDirectoryAt("D", lock, 1), 1);
    EXPECT_EQ(DWF_fs_UnlockDirectoryAt("D", lock), 0);
    EXPECT_EQ(lock, 0);
    EXPECT_EQ(DWF_fs_UnlockDirectoryAt("D", lock), 1);
    EXPECT_EQ(DWF_fs_LockDirectoryAt(nullptr, lock, 1), 1);
}

}  // namespace
