// Folder list files and directory files that do not agree with the disk: a
// table of damaged states, each followed by the store of a second drawing
// and the opening of both. No drawing file is ever replaced by another
// drawing's, and each state says what it found.
#include "files/clist.h"

#include <gtest/gtest.h>

#include <functional>

#include "common/le.h"
#include "defaults/status.h"
#include "files/dfile.h"
#include "tests/files/fixture.h"

namespace {

class DamagedDirectory : public DrawingFilesTest {
public:  // the damage of each case reaches them
    fs::path Dir() const { return drive_ / "demo"; }
    static void resize(const fs::path& p, std::size_t n) {
        auto bytes = slurp(p);
        bytes.resize(n, 0);
        spit(p, bytes);
    }
    // Opens the drawing of the entry; the identifier the current drawing then has.
    static std::string openedId(const std::uint8_t* e) {
        std::uint8_t probe[kDrawingEntryBytes];
        std::memcpy(probe, e, sizeof probe);
        char owner[8];
        std::memset(owner, ' ', 8);
        if (DWF_file_OpenDrawing(probe, owner, kWorkModelNumber, 1, 3) != 0) return "(not opened)";
        std::uint8_t now[kDrawingEntryBytes];
        DWF_cur_GetEntry(now);
        return std::string(reinterpret_cast<const char*>(now + kEntryIdentifierOffset), 20);
    }
    static std::string id(const char* text) {
        std::string s(text);
        s.resize(20, ' ');
        return s;
    }
    // The directory file's header words, as a drawing directory keeps them.
    void setHeader(const char* dirFile, std::uint16_t head, std::uint16_t tail, std::uint16_t nextNew,
                   std::uint16_t count) const {
        auto bytes = slurp(Dir() / (std::string(dirFile) + ".dir"));
        le::put16(bytes.data(), head);
        le::put16(bytes.data() + 2, tail);
        le::put16(bytes.data() + 4, 0);
        le::put16(bytes.data() + 6, 0);
        le::put16(bytes.data() + 8, nextNew);
        le::put16(bytes.data() + 10, count);
        spit(Dir() / (std::string(dirFile) + ".dir"), bytes);
    }
};

TEST_F(DamagedDirectory, NoDrawingIsReplacedAndEachStateSaysWhatItFound) {
    struct Case {
        const char* what;
        std::function<void(DamagedDirectory&)> damage;
        const char* secondFolder;  // the directory file the second drawing goes into
        std::int16_t status;       // of its store
        const char* said;          // on the status window
        const char* secondFile;    // the file it is given ("" none)
    };
    const Case cases[] = {
        {"list cut to 13 bytes", [](DamagedDirectory& t) { resize(t.Dir() / "kvdirs.lst", 13); }, "other", 0,
         "was damaged (it is shorter than its head)", "010001"},
        {"list cut to 32 bytes", [](DamagedDirectory& t) { resize(t.Dir() / "kvdirs.lst", 32); }, "other", 0,
         "was damaged (it holds fewer than 100 records)", "010001"},
        {"list cut to 36 bytes", [](DamagedDirectory& t) { resize(t.Dir() / "kvdirs.lst", 36); }, "other", 0,
         "was damaged (it ends inside a record)", "010001"},
        {"the folder's record zeroed",
         [](DamagedDirectory& t) {
             auto list = slurp(t.Dir() / "kvdirs.lst");
             std::fill(list.begin() + 32, list.begin() + 40, std::uint8_t{0});
             spit(t.Dir() / "kvdirs.lst", list);
         },
         "other", 0, "was damaged (record 0 is neither a folder, a free number nor a filler)", "010001"},
        {"list missing", [](DamagedDirectory& t) { fs::remove(t.Dir() / "kvdirs.lst"); }, "other", 0,
         "was damaged (it is missing)", "010001"},
        {"two directory files of one folder number",
         [](DamagedDirectory& t) {
             fs::copy_file(t.Dir() / "parts.dir", t.Dir() / "spare.dir");
             resize(t.Dir() / "kvdirs.lst", 36);
         },
         "other", kStatusListDamaged, "the directory files do not tell its folders apart", ""},
        {"directory-file header behind its files",
         [](DamagedDirectory& t) { t.setHeader("parts", 0, 0, 1, 0); }, "parts", 0,
         "offers slot 1, but the file d:\\demo\\000001 of that name exists", "000002"},
        {"a file of the next slot present", [](DamagedDirectory& t) { spit(t.Dir() / "000002", {'s', 't', 'r', 'a', 'y'}); },
         "parts", 0, "offers slot 2, but the file d:\\demo\\000002 of that name exists", "000003"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(Dir(), ec);
        std::uint8_t a[kDrawingEntryBytes], b[kDrawingEntryBytes];
        entryOf(a, "demo", "parts", "FIRST");
        ASSERT_EQ(newAndStore(a), 0);
        ASSERT_TRUE(fs::exists(Dir() / "000001"));
        c.damage(*this);
        const auto before = snapshot();
        const auto firstBytes = slurp(Dir() / "000001");

        kvdtrdv_status_reset();
        entryOf(b, "demo", c.secondFolder, "SECOND");
        EXPECT_EQ(newAndStore(b), c.status);
        const std::string said = kvdtrdv_status_view().text;
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        EXPECT_EQ(slurp(Dir() / "000001"), firstBytes) << "the first drawing's file is its own";
        for (const auto& [path, bytes] : before) {
            const bool kept = path.ends_with(".lst") || path.ends_with(".dir") || slurp(path) == bytes;
            EXPECT_TRUE(kept) << path << " was written over";
        }
        if (*c.secondFile == '\0') {
            EXPECT_EQ(snapshot(), before) << "a refused store writes nothing";
            EXPECT_EQ(DWF_cmd_MessageForStatus(c.status), 54);
            continue;
        }
        EXPECT_TRUE(fs::exists(Dir() / c.secondFile));
        EXPECT_EQ(openedId(b), id("SECOND"));
        // The first drawing opens as itself wherever its record survived.
        if (std::string(c.secondFolder) == "other") {
            EXPECT_EQ(openedId(a), id("FIRST"));
        }
    }
}

// A directory-file name outside ASCII that reaches the store without the
// prompt (a transfer's target field) makes no folder: the store is refused
// with a line that names the allowed characters, the list and the directory
// keep their bytes, and the next store into the directory works.
TEST_F(DamagedDirectory, ANameOutsideAsciiMakesNoFolder) {
    std::uint8_t a[kDrawingEntryBytes], b[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "FIRST");
    ASSERT_EQ(newAndStore(a), 0);
    const auto before = snapshot();
    kvdtrdv_status_reset();
    entryOf(b, "demo", "\xC3\x84\xC3\x96", "SECOND");
    EXPECT_EQ(newAndStore(b), 27);
    EXPECT_NE(kvdtrdv_status_view().text.find("The directory file name \"\\xC3\\x84\\xC3\\x96\" is refused: a name is "
                                              "made of ASCII letters, digits and marks other than / \\ :."),
              std::string::npos)
        << kvdtrdv_status_view().text;
    EXPECT_EQ(snapshot(), before) << "nothing is written for the refused name";
    entryOf(b, "demo", "parts", "THIRD");
    EXPECT_EQ(newAndStore(b), 0);
    EXPECT_TRUE(fs::exists(Dir() / "000002"));
    EXPECT_EQ(DWF_clist_Check(locatorOf("demo", "parts")), 0) << "the list agrees with the disk";
}

// A directory file cut inside its slots (5 slots, 192 bytes, cut to 100) is
// named on the status window and made again from the drawing files of its
// folder: every drawing is found again as it was listed, and the next store
// takes the slot after the last file.
TEST_F(DamagedDirectory, ACutDirectoryFileIsMadeAgainFromItsDrawingFiles) {
    const char* ids[] = {"ONE", "TWO", "THREE", "FOUR", "FIVE"};
    std::vector<std::vector<std::uint8_t>> listed;
    for (const char* name : ids) {
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", "parts", name);
        ASSERT_EQ(newAndStore(e), 0);
    }
    for (const char* name : ids) {
        std::uint8_t e[kDrawingEntryBytes] = {};
        ASSERT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), id(name).c_str(), e), 0) << name;
        listed.emplace_back(e, e + kDrawingEntryBytes);
    }
    ASSERT_EQ(fs::file_size(Dir() / "parts.dir"), 192u);
    resize(Dir() / "parts.dir", 100);

    kvdtrdv_status_reset();
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        SCOPED_TRACE(ids[i]);
        std::uint8_t e[kDrawingEntryBytes] = {};
        ASSERT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), id(ids[i]).c_str(), e), 0);
        EXPECT_EQ(std::vector<std::uint8_t>(e, e + kDrawingEntryBytes), listed[i]);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(e + kEntryFileNameOffset), 6), "00000" + std::to_string(i + 1));
    }
    EXPECT_EQ(kvdtrdv_status_view().text,
              "The directory file d:\\demo\\parts.dir was damaged (it is cut short: 100 of the 192 bytes its 5 slots "
              "take); it is made again from the 5 drawing file(s) of folder 00.\r\n")
        << "said once: the file made again is whole";

    std::uint8_t b[kDrawingEntryBytes];
    entryOf(b, "demo", "parts", "BRACKET         A");
    ASSERT_EQ(newAndStore(b), 0);
    EXPECT_TRUE(fs::exists(Dir() / "000006"));
    EXPECT_EQ(openedId(listed[4].data()), id("FIVE"));
    const auto dir = slurp(Dir() / "parts.dir");
    ASSERT_EQ(dir.size(), 32u * 7);
    // The head words: used chain 1 .. 6, no free slot, next slot 7, 6 drawings, folder 0.
    const std::uint16_t head[7] = {1, 6, 0, 0, 7, 6, 0};
    for (int w = 0; w < 7; ++w) EXPECT_EQ(le::u16(dir.data() + 2 * w), head[w]) << "word " << w;
    for (int slot = 1; slot <= 6; ++slot) {
        EXPECT_EQ(le::u16(dir.data() + 32 * slot), slot < 6 ? slot + 1 : 0) << "next of slot " << slot;
        EXPECT_EQ(le::u16(dir.data() + 32 * slot + 2), slot - 1) << "previous of slot " << slot;
    }
}

// A new folder's number: the lowest one that neither the list nor any file on
// disk carries (a directory file's header, a drawing file's name).
TEST_F(DamagedDirectory, AFolderNumberThatAFileCarriesIsNeverGiven) {
    std::uint8_t a[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "FIRST");
    ASSERT_EQ(newAndStore(a), 0);
    spit(Dir() / "010007", {1});  // a drawing file of folder 01 without its folder
    std::uint8_t b[kDrawingEntryBytes];
    entryOf(b, "demo", "other", "SECOND");
    ASSERT_EQ(newAndStore(b), 0);
    EXPECT_TRUE(fs::exists(Dir() / "020001"));
    EXPECT_EQ(slurp(Dir() / "010007"), std::vector<std::uint8_t>{1});
    EXPECT_EQ(DWF_clist_Check(locatorOf("demo", "other")), 0) << "the list agrees with the disk";
}

// The list and the directory files are replaced whole, never written in
// place: a changed one is a new file, and no temporary file is left.
TEST_F(DamagedDirectory, ListAndDirectoryFilesAreReplacedWhole) {
    std::uint8_t a[kDrawingEntryBytes];
    entryOf(a, "demo", "parts", "FIRST");
    ASSERT_EQ(newAndStore(a), 0);
    struct stat list {}, dir {};
    ASSERT_EQ(::stat((Dir() / "kvdirs.lst").c_str(), &list), 0);
    ASSERT_EQ(::stat((Dir() / "parts.dir").c_str(), &dir), 0);
    std::uint8_t b[kDrawingEntryBytes];
    entryOf(b, "demo", "parts", "SECOND");
    ASSERT_EQ(newAndStore(b), 0);
    entryOf(b, "demo", "other", "THIRD");
    ASSERT_EQ(newAndStore(b), 0);
    struct stat list2 {}, dir2 {};
    ASSERT_EQ(::stat((Dir() / "kvdirs.lst").c_str(), &list2), 0);
    ASSERT_EQ(::stat((Dir() / "parts.dir").c_str(), &dir2), 0);
    EXPECT_NE(list.st_ino, list2.st_ino);
    EXPECT_NE(dir.st_ino, dir2.st_ino);
    for (const auto& e : fs::directory_iterator(Dir()))
        EXPECT_NE(e.path().filename().string().rfind(".kvstore-", 0), 0u) << e.path();
}

}  // namespace
