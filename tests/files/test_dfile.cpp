// Directory files written whole from a table of drawings.
#include "files/dfile.h"
#include "files/rec.h"
#include "platform/path.h"
#include "tests/files/fixture.h"

namespace {

// Gives each test a freshly created directory file and keeps its native path, so a test can read
// the raw bytes beside the module's own calls.
class DirectoryTableFile : public DrawingFilesTest {
protected:
    void SetUp() override {
        DrawingFilesTest::SetUp();
        where_ = locatorOf("TBLS", "PARTS");
        std::string file, companion;
        DWF_path_DirectoryFiles(where_, file, companion);
        ASSERT_EQ(PF_path_ToNative(file, native_), 0);
        fs::create_directories(fs::path(native_).parent_path());
        ASSERT_EQ(DWF_dfile_Create(where_, 7), 0);
    }
    // Packs one entry per name, back to back. The identifiers are all the same, so only the file
    // names can decide the slots.
    static std::vector<std::uint8_t> tableOf(const std::vector<const char*>& names) {
        std::vector<std::uint8_t> t(names.size() * kDrawingEntryBytes);
        for (std::size_t i = 0; i < names.size(); ++i) {
            std::uint8_t* e = t.data() + i * kDrawingEntryBytes;
            entryOf(e, "TBLS", "PARTS", "DRAWING-FROM-TABLE-1");
            // Copies a fixed count without looking for an end, so each name must be at least
            // kEntryFileNameChars long.
            std::memcpy(e + kEntryFileNameOffset, names[i], kEntryFileNameChars);
        }
        return t;
    }
    DirectoryLocator where_;
    std::string native_;
};

// The used chain keeps the table's order, 3, 1, 5, not the numeric one. The next new slot is one
// past the highest, 6, which leaves 2 and 4 free.
TEST_F(DirectoryTableFile, SlotsComeFromTheNamesAndTheRestFormTheFreeChain) {
    const auto t = tableOf({"070003", "070001", "070005"});
    ASSERT_EQ(DWF_dfile_WriteTable(where_, t.data(), 3), 0);
    int fd = -1;
    DirectoryFileHeader h;
    ASSERT_EQ(DWF_dfile_Open(where_, fd, 4, h), 0);
    EXPECT_EQ(h.head, 3);
    EXPECT_EQ(h.tail, 5);
    EXPECT_EQ(h.count, 3);
    EXPECT_EQ(h.nextNew, 6);
    EXPECT_EQ(h.freeTail, 2);
    EXPECT_EQ(h.freeHead, 4);
    // The used chain (by A) and the free chain (from the tail by A) share
    // no slot and together hold 1 .. next-1.
    std::vector<int> seen(h.nextNew, 0), used, freed;
    std::uint16_t a = 0, b = 0;
    std::uint8_t record[kRecordBytes];
    // The limit of 10 ends the walk on a looping chain, so the test fails instead of hanging.
    for (int s = h.head; s != 0 && used.size() < 10; s = a) {
        ASSERT_TRUE(DWF_dfile_ReadSlot(fd, s, a, b, record));
        used.push_back(s);
        ++seen[s];
    }
    for (int s = h.freeTail; s != 0 && freed.size() < 10; s = a) {
        ASSERT_TRUE(DWF_dfile_ReadSlot(fd, s, a, b, record));
        freed.push_back(s);
        ++seen[s];
    }
    ::close(fd);
    EXPECT_EQ(used, (std::vector<int>{3, 1, 5}));
    EXPECT_EQ(freed, (std::vector<int>{2, 4}));
    for (int s = 1; s < h.nextNew; ++s) EXPECT_EQ(seen[s], 1) << "slot " << s;
}

TEST_F(DirectoryTableFile, BadNamesAreRefusedBeforeAnythingIsWritten) {
    const std::vector<std::vector<const char*>> bad = {
        {"070001", "070000"},   // slot 0 is the header
        {"07A001"},             // not digits
        {"070002", "070002"},   // a slot given twice
    };
    // The bytes are compared after every refusal, so a table rejected only after a partial write
    // would show.
    const auto before = slurp(native_);
    for (const auto& names : bad) {
        const auto t = tableOf(names);
        EXPECT_EQ(DWF_dfile_WriteTable(where_, t.data(), static_cast<int>(names.size())), 1) << names.back();
        EXPECT_EQ(slurp(native_), before) << names.back();
    }
}

}  // namespace
