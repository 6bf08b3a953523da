// Directory tables, directory files and folder lists (their chains as bytes
// and damaged ones), and directory locks.
#include "files/dir.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/le.h"
#include "files/clist.h"
#include "files/dfile.h"
#include "files/fs.h"
#include "platform/file.h"
#include "tests/files/fixture.h"

namespace {

// Table numbers count from 1, and -130 answers every refusal here: no table left, a bad entry
// index, a table that is not open, or a size out of range.
TEST(DirectoryTables, FiveAtOnceFreedInReverseOrder) {
    // The numbers expected below start at 1 only when no table is still open from before.
    DWF_dir_Reset();
    std::int16_t t[kDirectoryTables] = {};
    for (int i = 0; i < kDirectoryTables; ++i) {
        ASSERT_EQ(DWF_dir_Alloc(t[i], kDirectoryLookupEntries), 0);
        EXPECT_EQ(t[i], i + 1);
    }
    std::int16_t sixth = 0;
    EXPECT_EQ(DWF_dir_Alloc(sixth, 10), -130);
    // Starts with a nonzero byte so that the blanking done by the failed read further down can be
    // seen.
    std::uint8_t entry[kDrawingEntryBytes] = {1};
    EXPECT_EQ(DWF_dir_PutEntry(t[4], 0, entry), 0);
    EXPECT_EQ(DWF_dir_GetEntry(t[4], 1, entry), -130);
    EXPECT_EQ(entry[0], 0) << "an entry outside the table is blank";
    for (int i = 0; i < kDirectoryTables; ++i) EXPECT_EQ(DWF_dir_Free(t[kDirectoryTables - 1 - i]), 0);
    EXPECT_EQ(DWF_dir_Free(1), -130) << "none open";
    EXPECT_EQ(DWF_dir_Alloc(sixth, 0), -130) << "no entries";
    EXPECT_EQ(DWF_dir_Alloc(sixth, kDirectoryTableMaxRows + 1), -130);
}

using DirectoryFiles = DrawingFilesTest;

TEST_F(DirectoryFiles, NewDirectoryAndChainsAsBytes) {
    const DirectoryLocator where = locatorOf("demo", "parts");
    EXPECT_EQ(DWF_dir_CheckDirectory(where), 5);
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    EXPECT_EQ(DWF_dir_CheckDirectory(where), 0);
    // The folder list: count 1, record 0 in use with the name, 99 free numbered 1..99.
    const auto list = slurp(drive_ / "demo" / "kvdirs.lst");
    // A 32-byte header is followed by 100 records of 8 bytes, 832 bytes in all; record n starts at
    // 32 + 8 * n.
    ASSERT_EQ(list.size(), 32u + 8u * 100u);
    EXPECT_EQ(le::u16(list.data()), 1);
    // A record in use starts with two mark bytes. The name follows in upper case, padded with
    // blanks to six characters, although it was given as "parts".
    const std::uint8_t used[8] = {0xAA, 0xAA, 'P', 'A', 'R', 'T', 'S', ' '};
    EXPECT_EQ(std::memcmp(list.data() + 32, used, 8), 0);
    EXPECT_EQ(list[32 + 8 + 0], 0xFF);
    EXPECT_EQ(list[32 + 8 + 2], 1);

    std::uint8_t a[kDrawingEntryBytes], b[kDrawingEntryBytes], c[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "A");
    entryOf(b, "demo", "parts", "B");
    entryOf(c, "demo", "parts", "C");
    std::int16_t count = 0;
    // Operation 1 stores a record. It also writes the file name it assigned back into the caller's
    // entry, which is why b can be checked for "000002" afterwards.
    for (auto* e : {a, b, c}) ASSERT_EQ(DWF_dir_UpdateRecord(e, 1, count), 0);
    EXPECT_EQ(count, 3);
    EXPECT_STREQ(reinterpret_cast<char*>(b + kEntryFileNameOffset), "000002");
    // Operation 2 removes the record. Slot 2 leaves the used chain and, as the only free slot,
    // becomes both ends of the free chain.
    ASSERT_EQ(DWF_dir_UpdateRecord(b, 2, count), 0);
    auto file = slurp(drive_ / "demo" / "parts.dir");
    // Header: head 1, tail 3, free tail 2, free head 2, next new 4, count 2, folder 0.
    const std::uint16_t words[7] = {1, 3, 2, 2, 4, 2, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(le::u16(file.data() + 2 * i), words[i]) << i;
    // Slot 1 links to 3; slot 3 back to 1; the freed slot keeps its file name.
    EXPECT_EQ(le::u16(file.data() + 32), 3);
    // Slot n starts at byte 32 * n with its forward link, then its backward link, then the record
    // at offset 4. Slot 3 is therefore at 96 and its backward link at 98.
    EXPECT_EQ(le::u16(file.data() + 96 + 2), 1);
    // Slot 2 starts at 64; past 4 bytes of links and the 20-character identifier, its file name is
    // at byte 88.
    EXPECT_EQ(std::memcmp(file.data() + 64 + 4 + 20, "000002", 6), 0);
    EXPECT_EQ(file[32 + 4 + 26], 'N');
    EXPECT_EQ(file[32 + 4 + 27], '1');
    // The next drawing reuses the freed slot and its name.
    std::uint8_t d[kDrawingEntryBytes];
    entryOf(d, "demo", "parts", "D");
    ASSERT_EQ(DWF_dir_UpdateRecord(d, 1, count), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(d + kEntryFileNameOffset), "000002");
    std::uint8_t found[kDrawingEntryBytes];
    EXPECT_EQ(DWF_dir_FindDrawing(where, "D                   ", found), 0);
    // The result 2 means no such drawing. The identifier is passed as its full 20 characters,
    // padded with blanks.
    EXPECT_EQ(DWF_dir_FindDrawing(where, "B                   ", found), 2);
}

// Counts the calls of the step hook. The hook's lambda captures nothing, so the counter cannot be
// an ordinary local of the test.
long g_replaceSteps = 0;

// A drawing stored over itself keeps its record as it was: the directory
// file is left in place (the same file, no copy of it made, nothing left
// beside it); a record that changes is written through a new file.
TEST_F(DirectoryFiles, ARecordThatStaysAsItWasLeavesTheDirectoryFileAlone) {
    ASSERT_EQ(DWF_dir_CreateDirectory(locatorOf("demo", "parts")), 0);
    std::uint8_t a[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "A");
    std::int16_t count = 0;
    ASSERT_EQ(DWF_dir_UpdateRecord(a, 1, count), 0);
    const fs::path path = drive_ / "demo" / "parts.dir";
    // Gives 0 when the file cannot be read. A new file written while the old one still exists has
    // to get another inode number, so a changed number reveals a replacement even when the bytes
    // are equal.
    auto inode = [&] {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    };
    const auto bytes = slurp(path);
    const auto first = inode();
    ASSERT_NE(first, 0u);
    count = 0;
    // Clears the file name, terminator included, so that the "000001" expected below can only come
    // from the record already in the file.
    std::memset(a + kEntryFileNameOffset, 0, kEntryFileNameChars + 1);
    g_replaceSteps = 0;
    PF_file_SetStepHook([](long) { ++g_replaceSteps; });
    EXPECT_EQ(DWF_dir_UpdateRecord(a, 1, count), 0);
    // The hook is taken out before the second update, which does replace the file and is not meant
    // to be counted.
    PF_file_SetStepHook(nullptr);
    EXPECT_EQ(g_replaceSteps, 0) << "no replacement of the directory file was begun";
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(a + kEntryFileNameOffset), "000001");
    EXPECT_EQ(inode(), first);
    EXPECT_EQ(slurp(path), bytes);
    for (const auto& f : fs::directory_iterator(drive_ / "demo"))
        EXPECT_NE(f.path().filename().string().rfind(PF_TEMP_PREFIX, 0), 0u) << f.path();
    // The frame mark: the record's byte 26 becomes 'P', nothing else moves.
    dwent::setWord(a, kEntryFrameMarkOffset, 1);
    ASSERT_EQ(DWF_dir_UpdateRecord(a, 1, count), 0);
    EXPECT_NE(inode(), first);
    auto want = bytes;
    // Slot 1 starts at 32 and its record at 36, so this is byte 62 of the file.
    want[32 + 4 + 26] = 'P';
    EXPECT_EQ(slurp(path), want);
}

// Damage to a link or a count shortens the result but is no error: the read still returns 0 with
// the entries reached. Only a file too short for its header is refused.
TEST_F(DirectoryFiles, DamagedDirectoryFilesEndTheirChains) {
    const DirectoryLocator where = locatorOf("demo", "parts");
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    std::uint8_t e[kDrawingEntryBytes];
    std::int16_t count = 0;
    for (const char* id : {"A", "B"}) {
        entryOf(e, "demo", "parts", id);
        ASSERT_EQ(DWF_dir_UpdateRecord(e, 1, count), 0);
    }
    const fs::path path = drive_ / "demo" / "parts.dir";
    const auto good = slurp(path);
    struct Case { const char* what; int at; std::uint16_t value; std::int32_t count; std::int16_t status; };
    // Each case overwrites one 16-bit word at the byte offset "at": 0 is the head, 10 the count,
    // 64 the forward link of slot 2. With that link set to 1 the chain runs 1, 2, 1, and reading
    // stops after two entries. The count of 65535 changes nothing because the links decide how far
    // the read goes.
    const Case cases[] = {
        {"a cycle: slot 2 links back to 1", 32 * 2, 1, 2, 0},
        {"a count past the chain", 10, 65535, 2, 0},
        {"a head past the file", 0, 900, 0, 0},
        {"a head past any slot", 0, 65535, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the good bytes again, so the damages do not add up.
        auto bad = good;
        le::store<std::uint16_t>(bad.data() + c.at, c.value);
        spit(path, bad);
        std::int16_t table = 0;
        ASSERT_EQ(DWF_dir_Alloc(table, kDirectoryLookupEntries), 0);
        std::int32_t n = -1;
        EXPECT_EQ(DWF_dir_ReadFile(where, table, n), c.status);
        EXPECT_EQ(n, c.count);
        // Only kDirectoryTables tables can be open at once, so each pass gives its own back.
        DWF_dir_Free(table);
        EXPECT_EQ(slurp(path), bad) << "reading changes nothing";
    }
    // Truncated to its header only: it cannot be opened as a directory file.
    spit(path, std::vector<std::uint8_t>(good.begin(), good.begin() + 10));
    std::int16_t table = 0;
    ASSERT_EQ(DWF_dir_Alloc(table, 10), 0);
    std::int32_t n = -1;
    EXPECT_EQ(DWF_dir_ReadFile(where, table, n), -105);
    DWF_dir_Free(table);
}

TEST_F(DirectoryFiles, MoreDrawingsThanTheTableHolds) {
    const DirectoryLocator where = locatorOf("demo", "parts");
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    // 10,001 slots chained 1 -> 2 -> ... written straight into the file.
    std::vector<std::uint8_t> file(32 * (kMaxSlots + 1), ' ');
    const std::uint16_t words[7] = {1, 9999, 0, 0, 10000, 10001, 0};
    for (int i = 0; i < 7; ++i) le::store<std::uint16_t>(file.data() + 2 * i, words[i]);
    for (int s = 1; s < kMaxSlots; ++s) {
        // Slot kMaxSlots - 1 gets the forward link 0, which ends the chain; the other slots point
        // to the next one.
        le::store<std::uint16_t>(file.data() + 32 * s, static_cast<std::uint16_t>(s + 1 < kMaxSlots ? s + 1 : 0));
        le::store<std::uint16_t>(file.data() + 32 * s + 2, static_cast<std::uint16_t>(s - 1));
    }
    spit(drive_ / "demo" / "parts.dir", file);
    std::int16_t table = 0;
    ASSERT_EQ(DWF_dir_Alloc(table, 100), 0);
    std::int32_t n = 0;
    // A full table is reported as -130, yet the entries read until then stay counted, so a caller
    // can have 100 usable rows together with an error.
    EXPECT_EQ(DWF_dir_ReadFile(where, table, n), -130);
    EXPECT_EQ(n, 100);
    DWF_dir_Free(table);
}

TEST_F(DirectoryFiles, FolderListsKeepMarkedBareNames) {
    const DirectoryLocator where = locatorOf("demo", "parts");
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    auto list = slurp(drive_ / "demo" / "kvdirs.lst");
    // Record 1: marked, but the name would leave the directory; record 2: another mark.
    const std::uint8_t dots[8] = {0xAA, 0xAA, '.', '.', ' ', ' ', ' ', ' '};
    const std::uint8_t other[8] = {0xAB, 0xAA, 'X', ' ', ' ', ' ', ' ', ' '};
    std::memcpy(list.data() + 40, dots, 8);
    std::memcpy(list.data() + 48, other, 8);
    // The count is raised to 3 so that it covers both planted records; they are then dropped for
    // their content and not for lying past the count.
    le::store<std::uint16_t>(list.data(), 3);
    spit(drive_ / "demo" / "kvdirs.lst", list);
    // One row for each of the 100 records, with six characters of name and a terminator.
    char names[100][7];
    std::int16_t count = 0;
    EXPECT_EQ(DWF_dir_ReadNames(where, names, count), 0);
    ASSERT_EQ(count, 1);
    EXPECT_STREQ(names[0], "PARTS");
    // Here 0 means listed and 1 means not listed.
    EXPECT_EQ(DWF_clist_HasName(locatorOf("demo", "parts")), 0);
    EXPECT_EQ(DWF_clist_HasName(locatorOf("demo", "other")), 1);
    EXPECT_EQ(DWF_dir_CreateDirectoryFile(where), 1) << "listed already";
}

TEST_F(DirectoryFiles, LocksHeldStaleAndNotNeeded) {
    const DirectoryLocator where = locatorOf("demo", "parts");
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    std::int16_t first = -1, second = -1;
    ASSERT_EQ(DWF_fs_LockDirectoryAt(where, first, 0), 0);
    EXPECT_GE(first, 0);
    EXPECT_TRUE(fs::exists(drive_ / "demo" / "kvdraft.lck"));
    EXPECT_EQ(DWF_fs_LockDirectoryAt(where, second, 0), 1) << "held by another open: every try fails";
    EXPECT_EQ(second, -1);
    // A refused lock costs three waits, so the counter tells a retried lock from one taken at
    // once.
    EXPECT_EQ(g_lockWaits, 3);
    // The result 1 does not mean that the lock was kept: the handle is set to -1 all the same, and
    // the stale-lock steps below take the lock again.
    EXPECT_EQ(DWF_fs_UnlockDirectoryAt(where, first), 1) << "the directory is not empty";
    EXPECT_EQ(first, -1);
    EXPECT_EQ(DWF_fs_UnlockDirectoryAt(where, first), 1) << "no lock held";
    // A lock file that no one holds is stale and taken at once.
    const int stale = ::open((drive_ / "demo" / "kvdraft.lck").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(stale, 0);
    ::close(stale);
    // Cleared because the refused try above left 3 in it.
    g_lockWaits = 0;
    ASSERT_EQ(DWF_fs_LockDirectoryAt(where, second, 0), 0);
    EXPECT_EQ(g_lockWaits, 0);
    DWF_fs_UnlockDirectoryAt(where, second);
    std::int16_t handle = 7;
    EXPECT_EQ(DWF_fs_LockDirectoryAt(locatorOf("none", "x"), handle, 1), -102);
}

TEST_F(DirectoryFiles, AReadOnlyDirectoryNeedsNoLock) {
    const DirectoryLocator where = locatorOf("demo", "parts");
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    // Permission bits do not stop root from writing, so the read-only case cannot be set up for
    // that user.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
    fs::permissions(drive_ / "demo", fs::perms::owner_read | fs::perms::owner_exec);
    std::int16_t handle = 7;
    // Success with the handle at -1 means that no lock was taken, so callers must not read -1 as a
    // failure by itself.
    EXPECT_EQ(DWF_fs_LockDirectoryAt(where, handle, 1), 0);
    EXPECT_EQ(handle, -1);
    EXPECT_EQ(DWF_dir_CheckDirectory(where), 22);
    // Write permission is given back because files in a folder without it cannot be deleted.
    fs::permissions(drive_ / "demo", fs::perms::owner_all);
}

TEST_F(DirectoryFiles, DiskFreeAndAccess) {
    const std::string d = "D:";
    EXPECT_GT(DWF_fs_DiskFree("D:\\"), 0);
    EXPECT_EQ(DWF_fs_CheckAccess("Q:\\x", 0), -120) << "a drive without a directory is not ready";
    // For a missing path the access mode picks the error: 0 gives -102, 2 gives -103, 4 gives
    // -104, and 6 gives 1.
    EXPECT_EQ(DWF_fs_CheckAccess("D:\\missing", 0), -102);
    EXPECT_EQ(DWF_fs_CheckAccess("D:\\missing", 2), -103);
    EXPECT_EQ(DWF_fs_CheckAccess("D:\\missing", 4), -104);
    EXPECT_EQ(DWF_fs_CheckAccess("D:\\missing", 6), 1);
    EXPECT_EQ(DWF_fs_DriveKind('D'), 0);
    EXPECT_EQ(DWF_fs_DriveKind('Q'), -1);
}

}  // namespace

namespace {

TEST_F(DirectoryFiles, FilteringAndSelectingEntries) {
    std::uint8_t a[kDrawingEntryBytes], b[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "BRACKET         A   ");
    entryOf(b, "demo", "parts", "PLATE           B   ");
    ASSERT_EQ(newAndStore(a), 0);
    char description[kDescriptionRecordBytes];
    std::memset(description, ' ', sizeof description);
    std::memcpy(description, "STEEL PLATE", 11);
    // This drawing is made and stored in separate steps so that its description can be set in
    // between and reach the stored file.
    ASSERT_EQ(DWF_file_NewDrawing(b, kWorkModelNumber, 1), 0);
    DWF_head_SetDescription(description);
    char owner[8];
    std::memset(owner, ' ', 8);
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, b), 0);
    std::int16_t source = 0, target = 0;
    ASSERT_EQ(DWF_dir_Alloc(source, 10), 0);
    ASSERT_EQ(DWF_dir_Alloc(target, 10), 0);
    std::int32_t n = 0;
    ASSERT_EQ(DWF_dir_ReadFile(locatorOf("demo", "parts"), source, n), 0);
    ASSERT_EQ(n, 2);
    struct Case { int mode; const char* text; std::int32_t count; };
    // Mode 0 compares all 20 characters, with ? standing for any one, so the BR pattern keeps
    // BRACKET alone. Mode 1 finds text inside the identifier, as ATE in PLATE, mode 2 inside the
    // description, and mode 3 in either. STEEL is only in a description, so mode 1 finds nothing.
    for (const Case& c : {Case{0, "BR??????????????A   ", 1}, Case{0, "????????????????????", 2}, Case{1, "ATE", 1},
                          Case{2, "STEEL", 1}, Case{3, "BRACKET", 1}, Case{3, "STEEL", 1}, Case{1, "STEEL", 0}}) {
        // The count starts at -1 so that a filter that never sets it cannot pass, not even where 0
        // is expected.
        FilterRecord f{source, n, c.text, c.mode, target, -1};
        DWF_dir_FilterTable(f);
        EXPECT_EQ(f.count, c.count) << c.mode << " " << c.text;
    }
    SelectionCriteria all;
    // Criteria left at their defaults accept the entry; 0 means selected and 1 means passed over.
    EXPECT_EQ(DWF_dir_SelectEntry(a, all), 0);
    SelectionCriteria framed;
    framed.mode = 1;
    EXPECT_EQ(DWF_dir_SelectEntry(a, framed), 1) << "no plot frame";
    SelectionCriteria dated;
    dated.fromFlag = dated.toFlag = true;
    dated.fromDate = 1926073;  // the stamp's two-digit year 26, day 73, counted from 1900
    // Both ends are the stamp's own day, which shows that the range includes its limits. Moving
    // the start one day on, to 1926074, shuts the drawing out.
    dated.toDate = 1926073;
    EXPECT_EQ(DWF_dir_SelectEntry(a, dated), 0);
    dated.fromDate = 1926074;
    EXPECT_EQ(DWF_dir_SelectEntry(a, dated), 1);
    SelectionCriteria patterned;
    patterned.patternFlag = true;
    std::strcpy(patterned.pattern, "PL*");
    EXPECT_EQ(DWF_dir_SelectEntry(a, patterned), 1);
    EXPECT_EQ(DWF_dir_SelectEntry(b, patterned), 0);
}

}  // namespace

namespace {

TEST_F(DirectoryFiles, RemovingADirectoryClosesItsHeldLock) {
    const DirectoryLocator where = locatorOf("demo", "parts");
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    std::int16_t lock = -1;
    ASSERT_EQ(DWF_fs_LockDirectoryAt(where, lock, 0), 0);
    ASSERT_GE(lock, 0);
    // Keeps the descriptor number, because the unlock call further down sets the handle to -1.
    const int held = lock;
    EXPECT_EQ(DWF_dir_RemoveDirectory(where), 0);
    EXPECT_FALSE(fs::exists(drive_ / "demo"));
    EXPECT_EQ(::fcntl(held, F_GETFD), -1) << "the lock's descriptor is closed";
    // The handle is no longer held: unlocking it touches nothing, even when
    // its number has been given to another file since.
    const int other = ::open((drive_ / "other").c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(other, 0);
    EXPECT_EQ(DWF_fs_UnlockDirectoryAt(where, lock), 1);
    EXPECT_EQ(lock, -1);
    EXPECT_NE(::fcntl(other, F_GETFD), -1);
    ::close(other);
    // The directory made again is locked afresh at once.
    ASSERT_EQ(DWF_dir_CreateDirectory(where), 0);
    g_lockWaits = 0;
    ASSERT_EQ(DWF_fs_LockDirectoryAt(where, lock, 0), 0);
    // No waits means that the removed directory's lock left nothing behind to hold up the new one.
    EXPECT_EQ(g_lockWaits, 0);
    DWF_fs_UnlockDirectoryAt(where, lock);
}

}  // namespace
