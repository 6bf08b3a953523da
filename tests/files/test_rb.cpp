// The folder rebuild in scratch drawing directories.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "files/file.h"
#include "files/log.h"
#include "files/rb.h"
#include "tests/files/fixture.h"

namespace {

// Fills a demo directory on a scratch drive with drawings, damages their headers or adds stray
// files, runs the rebuild and checks the folder lists and files it leaves. Store must come before
// Rewrite, which finds a drawing by its place in the order of storing. Folders reads the result
// back through the folder lists, so a test can compare whole states before and after. The rebuild
// log is open from SetUp on, and its text is attached to many of the checks.
class Rebuild : public DrawingFilesTest {
protected:
    void SetUp() override {
        DrawingFilesTest::SetUp();
        log_ = (tmp_.path() / "rebuild.log").string();
        ASSERT_EQ(DWF_log_Open(log_.c_str(), 151), 0);
    }
    void TearDown() override {
        DWF_log_Close();
        DrawingFilesTest::TearDown();
    }
    // Keeps the entry as newAndStore left it, so that Rewrite can later form the path of the same
    // drawing. A failed assertion returns from this helper alone: the test goes on and entries_
    // gets no element for that drawing.
    void Store(const char* folder, const char* id) {
        std::uint8_t e[kDrawingEntryBytes];
        entryOf(e, "demo", folder, id);
        ASSERT_EQ(newAndStore(e), 0) << folder << " " << id;
        entries_.push_back(std::vector<std::uint8_t>(e, e + kDrawingEntryBytes));
    }
    // Rewrites the header of stored drawing i with another identifier or
    // folder name, as a damaged or copied directory would hold it.
    void Rewrite(std::size_t i, const char* id, const char* folder = nullptr) {
        std::uint8_t e[kDrawingEntryBytes];
        // Works on a copy: a second Rewrite of the same drawing starts from the entry as stored,
        // not from the earlier change.
        std::memcpy(e, entries_[i].data(), sizeof e);
        if (id) {
            // The field is 20 bytes padded with blanks, so "" leaves it wholly blank and "SAME"
            // gives four letters and 16 blanks. The copy has no bound of its own; id must not
            // exceed 20 characters.
            std::memset(e + kEntryIdentifierOffset, ' ', 20);
            std::memcpy(e + kEntryIdentifierOffset, id, std::strlen(id));
        }
        if (folder) dwent::setText(e, kEntryDirFileOffset, kEntryDirFileChars, folder);
        std::string path;
        DWF_path_FormatDrawingPath(e, path);
        ASSERT_EQ(DWF_file_WriteHeaderFields(path.c_str(), e), 0);
    }
    // The folders of demo (as the folder list names them) and the
    // identifiers of each.
    std::map<std::string, std::vector<std::string>> Folders() {
        std::map<std::string, std::vector<std::string>> out;
        char names[100][7];
        std::int16_t n = 0;
        if (DWF_dir_ReadNames(locatorOf("demo", ""), names, n) != 0) return out;
        for (int i = 0; i < n; ++i) {
            std::int16_t t = -1;
            EXPECT_EQ(DWF_dir_Alloc(t, 100), 0);
            std::int32_t count = 0;
            EXPECT_EQ(DWF_dir_ReadFile(locatorOf("demo", names[i]), t, count), 0) << names[i];
            // Indexing creates the key even when the folder lists no drawing, so an empty folder
            // still counts in size() and in comparisons.
            auto& ids = out[names[i]];
            for (std::int32_t r = 0; r < count; ++r) {
                std::uint8_t e[kDrawingEntryBytes];
                DWF_dir_GetEntry(t, r, e);
                std::string id(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
                // For an all-blank identifier find_last_not_of gives npos, and npos + 1 wraps to
                // 0, which yields an empty string.
                ids.push_back(id.substr(0, id.find_last_not_of(' ') + 1));
            }
            DWF_dir_Free(t);
        }
        return out;
    }
    // Runs only when a check fails, as GoogleTest evaluates the streamed message only then. The
    // log stays closed afterwards, and TearDown closes it once more.
    std::string Log() {
        DWF_log_Close();
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string log_;
    std::vector<std::vector<std::uint8_t>> entries_;
};

TEST_F(Rebuild, AFullDirectoryLosesNoDrawingAndStrayFilesGo) {
    Store("parts", "PLATE           A");
    Store("parts", "BRACKET         A");
    Store("gears", "GEAR            A");
    const fs::path demo = drive_ / "demo";
    std::ofstream(demo / "notes.txt") << "stray";
    const auto before = Folders();
    ASSERT_EQ(DWF_rb_ConvertDirectory(locatorOf("demo", "")), 0) << Log();
    // The identifiers are held in vectors, so their order within each folder must survive too.
    EXPECT_EQ(Folders(), before) << Log();
    EXPECT_FALSE(fs::exists(demo / "notes.txt"));
    EXPECT_TRUE(fs::exists(demo / "kvdirs.lst"));
    EXPECT_FALSE(fs::exists(demo / "kvdraft.lck")) << "the lock is released";
}

TEST_F(Rebuild, BlankAndRepeatedIdentifiersEndDistinct) {
    for (const char* id : {"A1", "A2", "A3", "A4", "A5"}) Store("parts", id);
    Rewrite(0, "");
    Rewrite(1, "");
    Rewrite(2, "SAME");
    Rewrite(3, "SAME");
    Rewrite(4, "SAME");
    ASSERT_EQ(DWF_rb_ConvertDirectory(locatorOf("demo", "")), 0);
    const auto folders = Folders();
    ASSERT_EQ(folders.count("PARTS"), 1u) << Log();
    const auto& ids = folders.at("PARTS");
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), 5u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), "SAME"), 1) << "the first keeps its identifier";
    // The headers were rewritten to match: a second rebuild changes nothing.
    ASSERT_EQ(DWF_rb_ConvertDirectory(locatorOf("demo", "")), 0);
    EXPECT_EQ(Folders(), folders);
}

TEST_F(Rebuild, AGroupTakesItsMostFrequentFolderName) {
    for (const char* id : {"A1", "A2", "A3", "A4"}) Store("parts", id);
    // The folder names now stand at parts 1, gears 2, axles 1, so GEARS wins although the group
    // was stored as parts.
    Rewrite(1, nullptr, "gears");
    Rewrite(2, nullptr, "gears");
    Rewrite(3, nullptr, "axles");
    ASSERT_EQ(DWF_rb_ConvertDirectory(locatorOf("demo", "")), 0);
    const auto folders = Folders();
    ASSERT_EQ(folders.size(), 1u) << Log();
    ASSERT_EQ(folders.count("GEARS"), 1u) << Log();
    EXPECT_EQ(folders.at("GEARS").size(), 4u);
}

// Two groups whose drawings name one folder: the second takes the folder
// name made from its digits.
TEST_F(Rebuild, AWinningNameListedAlreadyGivesTheGroupsOwnName) {
    Store("parts", "A1");
    Store("gears", "B1");
    Rewrite(1, nullptr, "parts");
    ASSERT_EQ(DWF_rb_ConvertDirectory(locatorOf("demo", "")), 0);
    const auto folders = Folders();
    EXPECT_EQ(folders.count("PARTS"), 1u) << Log();
    EXPECT_EQ(folders.count("FLDR01"), 1u) << Log();
}

TEST_F(Rebuild, SmallDrawingFilesGoAndAnEmptyDirectoryIsRemoved) {
    const fs::path demo = drive_ / "demo";
    fs::create_directories(demo);
    // The two sizes sit on either side of the limit: 255 bytes is removed, 256 stays.
    std::ofstream(demo / "000007") << std::string(255, 'x');
    std::ofstream(demo / "000008") << std::string(256, 'x');
    ASSERT_EQ(DWF_rb_RemoveSmallFiles(locatorOf("demo", "")), 0);
    EXPECT_FALSE(fs::exists(demo / "000007"));
    EXPECT_TRUE(fs::exists(demo / "000008"));
    fs::remove(demo / "000008");
    // With a stray file present, the directory can go only if the rebuild clears that file first.
    std::ofstream(demo / "stray.bin") << "x";
    DWF_rb_ConvertDirectory(locatorOf("demo", ""));
    EXPECT_FALSE(fs::exists(demo)) << "no drawings: the directory goes";
}

TEST_F(Rebuild, ADirectoryLockedElsewhereIsLeftAlone) {
    Store("parts", "A1");
    const fs::path demo = drive_ / "demo";
    std::ofstream(demo / "notes.txt") << "stray";
    LockHolder other(locatorOf("demo", ""));
    ASSERT_TRUE(other.held());
    EXPECT_EQ(DWF_rb_ConvertDirectory(locatorOf("demo", "")), 1);
    // The stray file shows that the refused rebuild stopped before any clearing, and the lock file
    // must survive because it belongs to the other holder.
    EXPECT_TRUE(fs::exists(demo / "notes.txt"));
    EXPECT_TRUE(fs::exists(demo / "kvdraft.lck"));
    other.Release();
}

}  // namespace
