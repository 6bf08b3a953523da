// The item list's library runs and file options on queued events: the copy
// of a model is byte for byte and puts a drawing back exactly, its raster
// images with image blocks of their own; a library is
// run only for a bare key of an installed library, and never without its
// safety copy; the keep decisions; model 6999 follows the item list's drive;
// browsing starts anew after a change of directory; the units of the item
// display.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/annotate/ilist.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/model.h"
#include "tests/commands/annotate/rec_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// Each test starts from a work model with two lines. The test library leaves its mark in a file
// named by an environment variable, and called() reads that file to tell whether the library ran.
class LibraryRun : public rectest::RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        Status st = 0;
        SES_msg_SelectSection(27, st);
        env.set("KV_TESTLIB_OUT", out.c_str());
        line(1);
        line(2);
    }
    void TearDown() override {
        // The helper models are deleted before the base fixture takes down its own state; row 0
        // means that the model doesn't exist.
        for (std::uint16_t m : {kSafetyCopyModel, kBrowseModel, kDirectoryModel})
            if (MS_model_FindRow(m) != 0) MS_model_Delete(m);
        RecordTest::TearDown();
    }
    // The key field has a fixed width, is filled with blanks and has no terminator. A longer key
    // is cut to the width.
    static void setKey(const std::string& key) {
        std::memset(ITEMSTATE.listKey, ' ', kListKeyChars);
        std::memcpy(ITEMSTATE.listKey, key.data(), std::min<std::size_t>(key.size(), kListKeyChars));
    }
    // The store block of the model: its directory and data areas.
    static std::vector<std::uint8_t> areas(std::uint16_t number) {
        const int row = MS_model_FindRow(number);
        // A missing model gives an empty vector, so comparing it with a real model fails instead
        // of reading a wrong block.
        if (row == 0) return {};
        // For the current model the header is swapped first, because the fields of its row are
        // read next.
        if (row == MS_model_GetCurrentRow()) MS_model_SwapHeader(1, row);
        const ModelTableRow* r = MS_model_Row(row);
        const std::uint8_t* p = MS_blk_Address(r->block);
        // Capacities count dwords: 1024 and 2048 of them make 12288 bytes. The whole capacity is
        // compared, not just the part in use, and the sum is widened first so that it can't wrap
        // in a narrower type.
        const std::size_t n = 4 * (std::size_t{r->dirCapacity} + r->dataCapacity);
        std::vector<std::uint8_t> bytes(p, p + n);
        // The header words kept in the row belong to the copy as well.
        for (std::uint32_t w : {r->heapTop, std::uint32_t{r->nextFree}, std::uint32_t{r->elementLimit},
                                std::uint32_t{r->container}, std::uint32_t{r->view}})
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
        return bytes;
    }
    // If the file doesn't exist the result is an empty string, which the tests read as a library
    // that was not called.
    std::string called() const {
        std::ifstream f(out);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    TempDir dir;
    // This must stay below dir, since members are built in the order of their declaration and the
    // path comes from dir.
    std::string out = dir.file("lib.out");
    ScopedEnv env;
};

TEST_F(LibraryRun, ACopyPutsTheDrawingBackByteForByte) {
    const std::vector<std::uint8_t> before = areas(kWorkModelNumber);
    // The target comes first and the source second; with the two exchanged, the drawing would be
    // the one overwritten.
    ASSERT_EQ(ANN_ilist_SwitchModel(kSafetyCopyModel, kWorkModelNumber), 0);
    EXPECT_EQ(areas(kSafetyCopyModel), before);
    EXPECT_EQ(MS_model_GetWorkRow(), mainRow) << "the work model stays current";
    // The drawing changes; the copy brings it back.
    line(3);
    line(4);
    // Without a real change here, the comparison after the restore would hold even if nothing had
    // been copied back.
    ASSERT_NE(areas(kWorkModelNumber), before);
    ASSERT_EQ(ANN_ilist_SwitchModel(kWorkModelNumber, kSafetyCopyModel), 0);
    EXPECT_EQ(areas(kWorkModelNumber), before);
    EXPECT_EQ(MS_model_FindRow(kWorkModelNumber), mainRow) << "the drawing keeps its row";
    // A stored element of the restored drawing reads as before.
    line(5);
    EXPECT_EQ(MS_model_GetWorkRow(), mainRow);
}

TEST_F(LibraryRun, ACopiedRasterImageGetsAnImageBlockOfItsOwn) {
    const std::uint8_t pixels[4] = {1, 2, 3, 4};
    // The pixels live in a store block outside the model's own areas, so copying those areas alone
    // would leave two images that refer to one block.
    const std::int16_t block = MS_blk_Allocate(sizeof pixels);
    ASSERT_GE(block, 0);
    MS_blk_WriteBytesLong(block, 0, pixels, sizeof pixels);
    std::vector<std::uint32_t> payload(16, 0);
    ElementSpec spec = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle image;
    // Status starts at 9, so a 0 afterwards must have been written by the call.
    Status st = 9;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(payload.size()), payload.data(), serial, image, st);
    ASSERT_EQ(st, 0);
    MS_file_AttachImageBlock(image, block, sizeof pixels);
    ASSERT_EQ(ANN_ilist_SwitchModel(kSafetyCopyModel, kWorkModelNumber), 0);
    // The copy keeps element numbers, so the copied image is found under the same number in the
    // row of the other model.
    const ElementHandle copy{static_cast<std::uint16_t>(MS_model_FindRow(kSafetyCopyModel)), image.number};
    std::uint32_t d[2] = {};
    // Two dwords are read: the first holds the block reference, the second the length in bytes,
    // here 4.
    ASSERT_EQ(MS_elem_ReadData(copy, 2, kRasterBlockDword, d), 0);
    const std::int16_t copied = MS_file_ImageBlockOf(d[0]);
    ASSERT_GE(copied, 0);
    EXPECT_NE(copied, block);
    EXPECT_EQ(d[1], sizeof pixels);
    std::uint8_t bytes[4] = {};
    MS_blk_ReadBytesLong(copied, 0, bytes, sizeof bytes);
    EXPECT_EQ(std::memcmp(bytes, pixels, sizeof pixels), 0);
    // The owner table has to name the new row for the new block, as it ties a block to the model
    // it belongs to.
    EXPECT_EQ(IMAGEBLOCKS.owner[copied].row, copy.model);
    EXPECT_EQ(IMAGEBLOCKS.owner[block].row, image.model) << "the drawing keeps its own block";
    // Deleting the copy leaves the drawing's image as it was.
    ASSERT_EQ(MS_model_Delete(kSafetyCopyModel), 0);
    MS_blk_ReadBytesLong(block, 0, bytes, sizeof bytes);
    EXPECT_EQ(std::memcmp(bytes, pixels, sizeof pixels), 0);
}

TEST_F(LibraryRun, ACopyOfAnotherSizeReplacesTheTargetAndAMissingSourceChangesNothing) {
    std::uint16_t row = 0;
    // The target already exists with a size of its own, so its areas can't simply be overwritten
    // in place.
    ASSERT_EQ(MS_model_AddRow(kSafetyCopyModel, 2, 0, 0, 1024, 2048, 0, row), 0);
    const std::vector<std::uint8_t> before = areas(kWorkModelNumber);
    ASSERT_EQ(ANN_ilist_SwitchModel(kSafetyCopyModel, kWorkModelNumber), 0);
    EXPECT_EQ(MS_model_FindRow(kSafetyCopyModel), row) << "made anew in its own row";
    EXPECT_EQ(areas(kSafetyCopyModel), before);
    const std::vector<std::uint8_t> copy = areas(kSafetyCopyModel);
    // Model 4999 is not in the table. The call answers 1 and the earlier copy stays whole, which
    // means that the source has to be looked up before the target is touched.
    EXPECT_EQ(ANN_ilist_SwitchModel(kSafetyCopyModel, 4999), 1);
    EXPECT_EQ(areas(kSafetyCopyModel), copy);
}

TEST_F(LibraryRun, OnlyABareKeyOfAnInstalledLibraryRuns) {
    // A path, a dot or a blank inside the key is refused with the same message as an unknown name.
    // The last key gets past that test and fails later, when the library is to be run.
    const struct {
        const char* key;
        const char* message;  // what the run shows
        bool runs;
    } cases[] = {
        {"kvtlib", "The library has returned", true},
        {"nosuch", "No such library", false},
        {"../kvt", "No such library", false},
        {"kvt.so", "No such library", false},
        {"kvt lib", "No such library", false},
        {"kvtnone", "The library could not be run", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The mark of an earlier case is removed, or it would pass for a call made by this one.
        std::remove(out.c_str());
        setKey(c.key);
        ITEMSTATE.panelFlag = 1;
        // Reading the echo also empties it, so this call drops older text and the next one returns
        // just what the run shows.
        Echoed();
        ANN_ilist_RunPanel();
        const std::string shown = Echoed();
        EXPECT_NE(shown.find(c.message), std::string::npos) << shown;
        EXPECT_EQ(called(), c.runs ? "kvtlib" : "");
        EXPECT_EQ(MS_model_FindRow(kSafetyCopyModel), 0) << "the safety copy goes";
        EXPECT_EQ(MS_model_GetWorkRow(), mainRow);
    }
    std::string name;
    // A key that fills all 8 characters is refused, while trailing blanks are cut off: five
    // characters and three blanks give a name of five. Underscore, hyphen and digits are allowed.
    EXPECT_FALSE(ANN_ilist_LibraryKey("kvtestli", name)) << "8 characters";
    EXPECT_TRUE(ANN_ilist_LibraryKey("a_b-9   ", name));
    EXPECT_EQ(name, "a_b-9");
}

TEST_F(LibraryRun, WithoutItsSafetyCopyNoLibraryRuns) {
    setKey("kvtlib");
    ITEMSTATE.panelFlag = 0;
    // The key is that of a library that does run in the other tests, so the missing drawing is the
    // sole reason for the refusal.
    ITEMSTATE.rememberedModel = 0;  // no drawing to copy
    Echoed();
    ANN_ilist_RunPanel();
    EXPECT_EQ(called(), "");
    EXPECT_NE(Echoed().find("The library could not be run"), std::string::npos);
    EXPECT_EQ(MS_model_FindRow(kSafetyCopyModel), 0);
}

TEST_F(LibraryRun, TheKeepDecisions) {
    struct Case {
        std::int16_t mode;
        bool translation, remembered;
        std::vector<std::string> events;
        std::int16_t k;
    };
    // Mode 1 takes its answer from the queued menu event, while the other modes need none. Keeping
    // gives 0 with a remembered drawing and 4 without one, as modes 1 and 3 both show; a
    // translation gives 3.
    const Case cases[] = {
        {0, false, true, {}, 0},
        {2, false, true, {}, 1},
        {3, false, true, {}, 0},
        {3, false, false, {}, 4},
        {0, true, true, {}, 3},
        {1, false, true, {"!fk 17 2"}, 1},
        {1, false, true, {"!fk 17 1"}, 0},
        {1, false, false, {"!fk 17 1"}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " translation " << c.translation << " remembered "
                                        << c.remembered);
        Queue(c.events);
        EXPECT_EQ(ANN_ilist_KeepDecision(c.mode, c.translation, c.remembered), c.k);
    }
}

TEST_F(LibraryRun, ARunOfATranslationPutsTheDrawingBack) {
    setKey("kvtlib");
    ITEMSTATE.panelFlag = 1;
    Echoed();
    ExchangeMode = 1;
    ANN_ilist_RunPanel();
    // The mode is global and is set back before the checks, so that later tests don't run as
    // translations.
    ExchangeMode = 0;
    EXPECT_EQ(called(), "kvtlib");
    EXPECT_NE(Echoed().find("Translation run: the drawing is back"), std::string::npos);
    EXPECT_EQ(MS_model_FindRow(kSafetyCopyModel), 0);
    EXPECT_EQ(MS_model_GetWorkRow(), mainRow);
}

TEST_F(LibraryRun, AnotherDriveClosesTheDirectoryModel) {
    // The library doesn't exist, which shows that the directory model is looked after even when no
    // library runs.
    setKey("nosuch");
    ITEMSTATE.drive = 'C';
    std::memcpy(ITEMSTATE.directory, "PART", 5);
    // This first run takes note of drive C and directory PART, so the second run finds nothing
    // changed and leaves the new model alone.
    ANN_ilist_RunPanel();
    std::uint16_t row = 0;
    ASSERT_EQ(MS_model_AddRow(kDirectoryModel, 2, 0, 0, 1024, 1024, 0, row), 0);
    ANN_ilist_RunPanel();
    EXPECT_NE(MS_model_FindRow(kDirectoryModel), 0) << "the same drive and directory keep it";
    ITEMSTATE.drive = 'D';
    ANN_ilist_RunPanel();
    EXPECT_EQ(MS_model_FindRow(kDirectoryModel), 0);
}

TEST_F(LibraryRun, BrowsingAfterAChangeOfDirectoryStartsAtItemOne) {
    ITEMSTATE.drive = 'C';
    std::memcpy(ITEMSTATE.directory, "PART", 5);
    // Item 7 and its saved part stand for a place in the former directory. Neither may survive the
    // change: the part would be a handle that belongs to another drawing's item.
    ITEMSTATE.currentItem = 7;
    ITEMSTATE.savedPart = ElementHandle{static_cast<std::uint16_t>(mainRow), 3};
    ITEMSTATE.savedPartItem = 7;
    // Next item, a position on the row of item 4, then leave.
    Queue({"!fk 16 1", "!pick 1 -1.6", "!cmd"});
    std::int16_t event = 0;
    EXPECT_EQ(ANN_item_Browse(event), 0);
    EXPECT_EQ(event, EV_COMMAND);
    EXPECT_EQ(ITEMSTATE.currentItem, 4);
    EXPECT_EQ(ITEMSTATE.currentPart.number, 0);
    EXPECT_EQ(MS_model_FindRow(kBrowseModel), 0) << "the browse model goes";
    EXPECT_EQ(MS_model_GetWorkRow(), mainRow);
    // The same directory again keeps the item number.
    Queue({"!cmd"});
    EXPECT_EQ(ANN_item_Browse(event), 0);
    EXPECT_EQ(ITEMSTATE.currentItem, 4);
}

// The file options on their lines while they wait: the file menu on line 1
// with its item list row lit, the way back on line 4; Browse puts the item
// steps on line 2, none of them lit, with the palette off.
TEST_F(LibraryRun, TheFileOptionsMenusWhileTheyWait) {
    ITEMSTATE.drive = 'C';
    std::memcpy(ITEMSTATE.directory, "PART", 5);
    ITEMSTATE.currentItem = 7;
    ITEMSTATE.listPath = dir.file("items.lst");
    std::ofstream(ITEMSTATE.listPath, std::ios::binary) << "ITEM LIST OF LIBRARIES\nBOLT Bolts\nNUT Nuts\n";
    // Trailing blanks are cut. On a line of blanks the search gives npos, which becomes 0 when 1
    // is added, so the whole text is erased and the result is empty.
    const auto lineText = [](int row) {
        std::string s(MSGLINE.lineText[row]);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    };
    struct Seen {
        std::string lines[4];
        std::int16_t lit[4] = {};
        std::int16_t panel = 0;
    };
    std::vector<Seen> seen;
    // The probe takes its picture while the options wait for an event, because the menu lines and
    // the panel flag may be different once the call has returned.
    rectest::g_probe = [&] {
        Seen s;
        for (int row = 0; row < 4; ++row) s.lines[row] = lineText(row), s.lit[row] = MSGLINE.highlighted[row];
        s.panel = ITEMSTATE.panelFlag;
        seen.push_back(s);
    };
    Queue({"!probe !fk 14 1", "!probe !cmd"});
    // The first probe sees the file menu, and the key event after it opens Browse. The second sees
    // the item steps, and the command then leaves both levels in one go.
    std::int16_t event = 0;
    ANN_item_FileOptions(event);
    EXPECT_EQ(event, EV_COMMAND);
    // This has to stop the test, since both pictures are indexed below.
    ASSERT_EQ(seen.size(), 2u);
    const std::string file = "/Browse/Item list/Access path/";
    EXPECT_EQ(seen[0].lines[0], file);
    EXPECT_EQ(seen[0].lit[0], 2) << "the item list";
    EXPECT_EQ(seen[0].lines[3], "/Back/");
    EXPECT_EQ(seen[0].panel, 1);
    EXPECT_EQ(seen[1].lines[1], "/Next item/Previous item/");
    EXPECT_EQ(seen[1].lit[1], 0);
    EXPECT_EQ(seen[1].lines[3], "/Back/");
    EXPECT_EQ(seen[1].panel, 0);
}

TEST(ItemDisplay, UnitsPerInch) {
    // Each limit belongs to the band below it: 25.0001 gives 25.4, but 25 itself gives 2.54. The
    // further limits are 2, 0.1 and 0.03, and everything from 0.03 down to 0 gives 0.0254.
    const struct {
        double unit, factor;
    } cases[] = {{25.0001, 25.4}, {25, 2.54}, {2.0001, 2.54}, {2, 1}, {0.1001, 1},
                 {0.1, 1.0 / 12}, {0.0301, 1.0 / 12}, {0.03, 0.0254}, {0, 0.0254}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ANN_item_UnitsPerInch(c.unit), c.factor) << c.unit;
}

}  // namespace
