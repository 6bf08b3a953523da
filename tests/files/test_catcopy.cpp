// Copying, moving and renaming drawings between directory files: what lands
// where, and that a failure at any write or rename leaves the source and an
// old target as they were.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "files/cat.h"
#include "files/path.h"
#include "platform/file.h"
#include "platform/path.h"
#include "tests/files/fixture.h"

namespace {

long g_failAt = 0;
bool failNth(long step) { return step == g_failAt; }

class CopyDrawings : public DrawingFilesTest {
protected:
    void TearDown() override {
        PF_file_SetFailHook(nullptr);
        DWF_cat_UnlockPair();
        DWF_cat_ResetList();
        DrawingFilesTest::TearDown();
    }
    // A stored drawing with n elements' worth of difference: each drawing's
    // description differs, so its file differs too.
    void store(std::uint8_t* e, const char* dir, const char* dfile, const char* id) {
        entryOf(e, dir, dfile, id);
        ASSERT_EQ(newAndStore(e), 0);
    }
    // The identifiers recorded in a directory file.
    static std::set<std::string> ids(const char* dir, const char* dfile) {
        std::set<std::string> out;
        std::int16_t table = -1;
        if (DWF_dir_Alloc(table, 100) != 0) return out;
        std::int32_t n = 0;
        DWF_dir_ReadFile(locatorOf(dir, dfile), table, n);
        for (std::int32_t i = 0; i < n; ++i) {
            std::uint8_t e[kDrawingEntryBytes];
            DWF_dir_GetEntry(table, i, e);
            std::string id(reinterpret_cast<const char*>(e + kEntryIdentifierOffset), 20);
            out.insert(id.substr(0, id.find_last_not_of(' ') + 1));
        }
        DWF_dir_Free(table);
        return out;
    }
    // Every file but the directory files (whose free chains may be
    // reordered by a record put in and taken out again) and the lock file.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> drawingFiles() const {
        auto all = snapshot();
        std::erase_if(all, [](const auto& f) {
            return f.first.ends_with(".dir") || f.first.ends_with(".dix") || f.first.ends_with(".lck") ||
                   f.first.ends_with(".lst");
        });
        return all;
    }
    bool anyTemporary() const {
        for (const auto& f : snapshot())
            if (f.first.find(PF_TEMP_PREFIX) != std::string::npos) return true;
        return false;
    }
};

TEST_F(CopyDrawings, ACopyLandsUnderItsIdentifierAndAMoveDeletesItsSource) {
    std::uint8_t src[kDrawingEntryBytes], other[kDrawingEntryBytes];
    store(src, "demo", "parts", "BRACKET");
    store(other, "demo", "spare", "KEEP");
    std::uint8_t tgt[kDrawingEntryBytes];
    entryOf(tgt, "demo", "spare", "BRACKET2");
    ASSERT_EQ(DWF_cat_CopyDrawing(src, tgt), 0);
    EXPECT_EQ(ids("demo", "spare"), (std::set<std::string>{"BRACKET2", "KEEP"}));
    EXPECT_EQ(DWF_file_CheckDrawingOk(tgt), 0) << "the copy opens under its own entry";
    EXPECT_EQ(ids("demo", "parts"), (std::set<std::string>{"BRACKET"}));

    // A move into a directory that does not exist yet makes it.
    entryOf(tgt, "arch", "old", "BRACKET");
    const char owner[9] = "        ";
    EXPECT_EQ(DWF_cat_MoveDrawing(src, tgt, owner), kStatusMoved);
    EXPECT_EQ(ids("arch", "old"), (std::set<std::string>{"BRACKET"}));
    EXPECT_TRUE(ids("demo", "parts").empty());
}

// Two drive letters for one directory: the same drawing, refused, and the
// directories are one for the locks too.
TEST_F(CopyDrawings, AMoveOntoItselfThroughASecondLetterIsRefused) {
    env_.set("KVDRIVE_E", drive_.c_str());
    std::uint8_t src[kDrawingEntryBytes];
    store(src, "demo", "parts", "BRACKET");
    std::uint8_t tgt[kDrawingEntryBytes];
    entryOf(tgt, "demo", "parts", "BRACKET");
    tgt[kEntryDriveOffset] = 'E';
    const auto before = snapshot();
    const char owner[9] = "        ";
    EXPECT_EQ(DWF_cat_MoveDrawing(src, tgt, owner), kStatusSameDrawing);
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(DWF_cat_SameDirectory(src, tgt));
    ASSERT_EQ(DWF_cat_LockPair(src, tgt), 0);
    EXPECT_EQ(CATLOCKS.target, -1) << "one directory takes one lock";
    DWF_cat_UnlockPair();
}

// The n-th step of every replacement fails, for every n until the copy goes
// through: each failure leaves the files of the source and of the old target
// byte for byte, the records as they were, and no temporary file.
TEST_F(CopyDrawings, AFailureAtAnyStepLeavesSourceAndOldTargetAsTheyWere) {
    struct Case { const char* name; bool existing; bool move; bool parts; };
    const Case cases[] = {{"copy to absent", false, false, false},
                          {"copy over existing", true, false, false},
                          {"move over existing", true, true, false},
                          {"parts over parts", true, false, true},
                          {"parts moved over parts", true, true, true}};
    // Image files beside a drawing's file: its parts, copied with it.
    const auto addPart = [](const std::uint8_t* e, const char* suffix, const char* bytes) {
        std::string path, native;
        DWF_path_FormatDrawingPath(e, path);
        ASSERT_EQ(PF_path_ToNative(path, native), 0);
        std::ofstream(native + suffix, std::ios::binary) << bytes;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(drive_);
        fs::create_directories(drive_);
        std::uint8_t src[kDrawingEntryBytes], old[kDrawingEntryBytes], keep[kDrawingEntryBytes];
        store(src, "demo", "parts", "BRACKET");
        store(keep, "demo", "spare", "KEEP");
        if (c.existing) store(old, "demo", "spare", "BRACKET");
        if (c.parts) {
            addPart(src, "r01", "the source's first image");
            addPart(src, "r02", "the source's second image");
            addPart(old, "r01", "the old target's first image");
            addPart(old, "r03", "the old target's third image");
        }
        int failures = 0;
        for (g_failAt = 1; g_failAt < 200; ++g_failAt) {
            const auto files = drawingFiles();
            const auto sourceIds = ids("demo", "parts"), targetIds = ids("demo", "spare");
            std::uint8_t tgt[kDrawingEntryBytes], from[kDrawingEntryBytes];
            entryOf(tgt, "demo", "spare", "BRACKET");
            std::memcpy(from, src, sizeof from);
            PF_file_SetFailHook(failNth);
            const char owner[9] = "        ";
            const std::int16_t s = c.move ? DWF_cat_MoveDrawing(from, tgt, owner) : DWF_cat_CopyDrawing(from, tgt);
            PF_file_SetFailHook(nullptr);
            if (s == 0 || s == kStatusMoved || s == kStatusMovedNotDeleted) break;
            ++failures;
            SCOPED_TRACE(testing::Message() << "failing step " << g_failAt << " status " << s);
            EXPECT_EQ(drawingFiles(), files);
            EXPECT_EQ(ids("demo", "parts"), sourceIds);
            EXPECT_EQ(ids("demo", "spare"), targetIds);
            EXPECT_FALSE(anyTemporary());
        }
        EXPECT_GT(failures, 0) << "the hook reached the copy";
        EXPECT_LT(g_failAt, 200);
        EXPECT_EQ(ids("demo", "spare"), (std::set<std::string>{"BRACKET", "KEEP"}));
        if (c.parts) {
            // The copy's parts replaced the old target's, whose third is gone.
            std::string path, native;
            DWF_path_FormatDrawingPath(old, path);
            ASSERT_EQ(PF_path_ToNative(path, native), 0);
            std::ifstream first(native + "r01", std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(first)), std::istreambuf_iterator<char>());
            EXPECT_EQ(text, "the source's first image");
            EXPECT_TRUE(fs::exists(native + "r02"));
            EXPECT_FALSE(fs::exists(native + "r03"));
            EXPECT_FALSE(anyTemporary());
        }
    }
}

// A drawing with parts: every step of the copy fails in turn, each from the
// same start, also the renames after one file is already in place (the step
// after a rename cannot fail, so the first success is not the last step):
// a failure leaves the old target's files as they were.
TEST_F(CopyDrawings, AFailedRenameBetweenTwoFilesPutsTheOldFilesBack) {
    const auto addPart = [](const std::uint8_t* e, const char* suffix, const char* bytes) {
        std::string path, native;
        DWF_path_FormatDrawingPath(e, path);
        ASSERT_EQ(PF_path_ToNative(path, native), 0);
        std::ofstream(native + suffix, std::ios::binary) << bytes;
    };
    int laterFailures = 0;
    bool succeeded = false;
    for (g_failAt = 1; g_failAt < 40; ++g_failAt) {
        fs::remove_all(drive_);
        fs::create_directories(drive_);
        std::uint8_t src[kDrawingEntryBytes], old[kDrawingEntryBytes];
        store(src, "demo", "parts", "BRACKET");
        store(old, "demo", "spare", "BRACKET");
        addPart(src, "r01", "the source's first image");
        addPart(src, "r02", "the source's second image");
        addPart(old, "r01", "the old target's first image");
        addPart(old, "r02", "the old target's second image");
        const auto files = drawingFiles();
        std::uint8_t tgt[kDrawingEntryBytes];
        entryOf(tgt, "demo", "spare", "BRACKET");
        PF_file_SetFailHook(failNth);
        const std::int16_t s = DWF_cat_CopyDrawing(src, tgt);
        PF_file_SetFailHook(nullptr);
        SCOPED_TRACE(testing::Message() << "failing step " << g_failAt << " status " << s);
        if (s == 0) {
            succeeded = true;
            continue;
        }
        if (succeeded) ++laterFailures;
        EXPECT_EQ(drawingFiles(), files);
        EXPECT_FALSE(anyTemporary());
    }
    EXPECT_TRUE(succeeded);
    EXPECT_GT(laterFailures, 0) << "a rename after the first file in place failed";
}

TEST_F(CopyDrawings, ASetRenameIsWholeOrNotAtAll) {
    std::uint8_t e[kDrawingEntryBytes];
    store(e, "demo", "parts", "SET A1");
    store(e, "demo", "parts", "SET A2");
    store(e, "demo", "parts", "SET B1");
    std::uint8_t where[kDrawingEntryBytes];
    entryOf(where, "demo", "parts", "SET A???????????????");
    ASSERT_EQ(DWF_cat_SelectDrawing(catmode::kListFiltered, nullptr, where), 0);
    ASSERT_EQ(DWF_cat_ShownCount(), 2);
    char templ[21];
    // A template that fixes the last character too gives both rows "SET C1".
    std::memcpy(templ, "????C1??????????????", 20);
    EXPECT_EQ(DWF_cat_RenameShown(templ), -136);
    EXPECT_EQ(ids("demo", "parts"), (std::set<std::string>{"SET A1", "SET A2", "SET B1"}));
    // An identifier that another drawing of the directory has: none renamed.
    std::memcpy(templ, "????B???????????????", 20);
    EXPECT_EQ(DWF_cat_RenameShown(templ), -136);
    EXPECT_EQ(ids("demo", "parts"), (std::set<std::string>{"SET A1", "SET A2", "SET B1"}));
    std::memcpy(templ, "????C???????????????", 20);
    EXPECT_EQ(DWF_cat_RenameShown(templ), 0);
    EXPECT_EQ(ids("demo", "parts"), (std::set<std::string>{"SET C1", "SET C2", "SET B1"}));
}

}  // namespace
