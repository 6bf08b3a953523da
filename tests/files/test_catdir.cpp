// The directory list (drives, drawing directories, directory files) and the
// browser: what each listing answers, picked rows going into an entry, and
// walks driven by queued input.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files/cat.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/input.h"
#include "session/msg.h"
#include "tests/files/operator_fixture.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

namespace {

// Checks the directory list and the browser that walks it, against drawings stored in the
// fixture's temporary drive. Listing calls fill the global DIRLIST, whose rows the tests read back
// as text or pick into a drawing entry. Because that state outlives a test, it is reset on both
// sides of each one. The browser tests queue their keys and typed text first and then run the list
// command, which consumes them in that order.
class DirectoryBrowser : public ListedInputTest {
protected:
    void SetUp() override {
        ListedInputTest::SetUp();
        DWF_cat_ResetDirectories();
    }
    // The list is reset before the base fixture is torn down, the reverse of the order in SetUp.
    void TearDown() override {
        DWF_cat_ResetDirectories();
        ListedInputTest::TearDown();
    }
    static void Pick(int group, int row) { PickRow(group, row); }
    void store(const char* dir, const char* dfile, const char* id) {
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, dir, dfile, id);
        ASSERT_EQ(newAndStore(e), 0);
    }
    static std::string row(int i) {
        const char* text = nullptr;
        ListRowAttributes a;
        if (DWF_cat_DirectoryRowText(i, text, a, 0) != 0) return "<none>";
        return text;
    }
};

TEST_F(DirectoryBrowser, ListingsAndWhatTheyAnswer) {
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "");
    EXPECT_EQ(DWF_cat_Directories(dirmode::kFolders, e), 38) << "a drive with no drawing directory";
    // Two directory files in demo and one in misc: the drive then lists two directories, and demo
    // lists two files.
    store("demo", "parts", "A");
    store("demo", "bolts", "B");
    store("misc", "plates", "C");
    ASSERT_EQ(DWF_cat_Directories(dirmode::kFolders, e), 0);
    EXPECT_EQ(DIRLIST.directoryCount, 2);
    EXPECT_EQ(row(0), "DEMO");
    EXPECT_EQ(row(1), "MISC");
    EXPECT_EQ(row(2), "<none>");
    EXPECT_GE(DWF_cat_DirectoryListId(), 0);
    ASSERT_EQ(DWF_cat_Directories(dirmode::kDirFiles, e), 0);
    EXPECT_EQ(DIRLIST.nameCount, 2);
    EXPECT_EQ(DIRLIST.directoryCount, 0) << "one kind of row at a time";
    // PARTS was stored first but BOLTS is listed first, so rows come in name order. File names are
    // blank-padded to six characters.
    EXPECT_EQ(row(0), "BOLTS ");
    EXPECT_EQ(row(1), "PARTS ");

    entryOf(e, "none", "parts", "");
    EXPECT_EQ(DWF_cat_Directories(dirmode::kDirFiles, e), 5) << "no such directory";
    // The failed listing must also drop the two rows left by the earlier successful one.
    EXPECT_EQ(DWF_cat_DirectoryListId(), -1) << "nothing listed: the window closes";
    EXPECT_EQ(DWF_cat_Directories(dirmode::kBackEndFolders, e), 1) << "no back end";
    ASSERT_EQ(DWF_cat_Directories(dirmode::kDrives, e), 0);
    EXPECT_GE(DIRLIST.driveCount, 1);
    EXPECT_EQ(DWF_cat_Directories(dirmode::kClose, e), 0);
    EXPECT_EQ(DIRLIST.driveCount, 0);
}

// A picked row goes into its field, trailing blanks made terminators and
// lower-cased; a row that is not a bare name (crafted, from outside) is
// refused and the entry stays as it was.
TEST_F(DirectoryBrowser, PickedRowsAreBareNamesOrRefused) {
    // kind is the size of one row in the buffer and also selects the counter to set: 7 for
    // directory files, 5 for directories, 1 for drives.
    struct Case { int kind; const char* name; int result; int offset; const char* field; };
    const Case cases[] = {
        {7, "AB    ", 0, kEntryDirFileOffset, "ab"},  {5, "DE  ", 0, kEntryDirectoryOffset, "de"},
        {1, "e", 0, kEntryDriveOffset, "E"},          {7, "..    ", -1, 0, nullptr},
        {7, "a/b   ", -1, 0, nullptr},                {5, "x\\y ", -1, 0, nullptr},
        {5, "c:  ", -1, 0, nullptr},                  {7, "a\x01    ", -1, 0, nullptr},
        {1, "1", -1, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DWF_cat_ResetDirectories();
        DIRLIST.buffer.assign(static_cast<std::size_t>(c.kind), '\0');
        // "AB    " fills six of its seven bytes and leaves a terminator, whereas the drive "e"
        // fills its single byte and has none.
        std::memcpy(DIRLIST.buffer.data(), c.name, std::min<std::size_t>(std::strlen(c.name), static_cast<std::size_t>(c.kind)));
        (c.kind == 7 ? DIRLIST.nameCount : c.kind == 5 ? DIRLIST.directoryCount : DIRLIST.driveCount) = 1;
        std::uint8_t e[kDrawingEntryBytes], before[kDrawingEntryBytes];
        entryOf(e, "demo", "parts", "X");
        std::memcpy(before, e, sizeof e);
        EXPECT_EQ(DWF_cat_TakeDirectoryRow(0, e), -1) << "no row picked yet";
        DWF_cat_DirectoryRowPicked(0, nullptr, 0);
        EXPECT_EQ(DWF_cat_TakeDirectoryRow(0, e), c.result);
        // The comparison stops at the first zero byte, so "ab" matches only if the padding blanks
        // became terminators. A drive letter is upper-cased instead.
        if (c.field) EXPECT_EQ(std::string(reinterpret_cast<char*>(e + c.offset)), c.field);
        else EXPECT_EQ(std::memcmp(e, before, sizeof e), 0);
    }
}

TEST_F(DirectoryBrowser, ABlankDirectoryStartsOnTheDrivesDirectoriesAndATypedFileEndsIt) {
    store("demo", "parts", "A");
    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "", "", "");
    Pick(kBrowseKeys, 3);         // the drives
    Type("xyz");          // only its first letter: drive X, nothing there
    Pick(kBrowseKeys, 3);
    Type("d");            // back on drive D: its drawing directories
    Type("d:demo,parts"); // the directory file chosen
    EXPECT_EQ(DWF_cat_ListCommand(18, e), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(e + kEntryDirectoryOffset)), "demo");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(CURDRAWING + kEntryDirFileOffset)), "parts")
        << "the chosen directory file is made current";
    EXPECT_EQ(DIRLIST.state, -1);
    EXPECT_EQ(DWF_cat_DirectoryListId(), -1) << "the list is closed at the end";
}

TEST_F(DirectoryBrowser, AnyOtherKeyEndsTheBrowserAndKeepsTheCurrentEntry) {
    store("demo", "parts", "A");
    std::uint8_t e[kDrawingEntryBytes], before[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "");
    // Taken before the walk, since ending without a choice must leave the current entry byte for
    // byte as it was.
    DWF_cur_GetEntry(before);
    Pick(kBrowseKeys, 4);  // down from the directory files: the end
    EXPECT_EQ(DWF_cat_ListCommand(18, e), 0);
    EXPECT_EQ(std::memcmp(before, CURDRAWING, kDrawingEntryBytes), 0);
    Pick(30, 1);
    // Runs again with no reset in between, so the first ending must leave the list fit for another
    // walk.
    EXPECT_EQ(DWF_cat_ListCommand(18, e), 0);
    EXPECT_EQ(DIRLIST.state, -1);
}

}  // namespace
