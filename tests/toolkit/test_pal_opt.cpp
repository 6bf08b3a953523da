// The option palettes: item names read from item-list blocks (lengths, the
// empty-name marker, pages, an inconsistent file), a picked name; the line
// types' pattern and step wrap-around through the panel's buttons, an entry
// picked; the size pages as sizes are appended and removed, a size picked.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "store/size.h"
#include "tests/store/fixture.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/pal.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"
#include "toolkit/widg.h"

namespace {

// Scripted answers and recorded calls for the palettes' services. The lambdas that stand in for
// the services capture nothing, so what they read or record has to live in one global object. A
// test sets the inputs (blocks, endCode, listOpen, sheet) before the call that uses them and
// compares the recorded calls afterwards.
struct Fake {
    std::vector<ItemListBlock> blocks;
    // Index of the block handed out next. Replacing blocks without setting this back to 0 would
    // continue from the old position, so a second script starts from a fresh Fake.
    std::size_t next = 0;
    std::int32_t endCode = 1;  // what the reader answers after the blocks
    std::int16_t listOpen = 0;
    std::vector<std::int32_t> pagesHanded;
    int panelRuns = 0, cursorModes = 0, inputCursors = 0;
    std::vector<std::int16_t> lineMessages;
    SheetPaletteState sheet;
    std::vector<std::int32_t> fieldValues;
    std::vector<std::int32_t> pagesShown;
    int menuRows = 0;
};
Fake g_fake;

// Two lengths per pattern, so the six values make three patterns: (3, 1), (6, 2) and (9, 3). A
// type with one pattern uses only the first pair.
constexpr float kDashes[] = {3, 1, 6, 2, 9, 3};
constexpr char kNames[3][5] = {"P1", "P2", "P3"};

// Packs an entry's key: the row in the low 4 bits, the page from bit 4, the palette from bit 20.
// Key(1, 2, 3) is the tag with 0x100023. A row must stay below 16 or it would spill into the page.
// Row 0 gives the key of the page itself, as used in the select paths below.
std::int32_t Key(int palette, std::int32_t page, std::int32_t row) {
    return kPaletteTag | (palette << 20) | (page << 4) | row;
}

// A block of lines: each text with its length (the text's own unless given).
ItemListBlock Block(std::vector<std::pair<std::string, int>> lines) {
    ItemListBlock b;
    for (std::size_t i = 0; i < lines.size() && i < kPaletteRows; ++i) {
        // The copy is cut at the line's width and adds no terminator. The length stored next is
        // the caller's number and may differ from the text's: "BOLT" style names rely on lengths
        // one above the characters wanted.
        std::memcpy(b.lines[i], lines[i].first.data(), std::min<std::size_t>(lines[i].first.size(), kItemLineChars));
        b.lengths[i] = static_cast<std::int16_t>(lines[i].second);
    }
    return b;
}

// Each test starts with empty layer, object, description, widget and palette state and with g_fake
// cleared, because all of these are global and would otherwise carry over from the test before.
class PaletteTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        UIT_widg_Reset();
        UIT_pal_Reset();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        saved_ = UIT_services();
        g_fake = Fake{};
        // Filled from index 1 to match steps that run from 1 to 13; index 0 is left alone. The
        // second row holds ten times the step, so the two rows can't be mistaken for each other.
        for (int i = 1; i <= 13; ++i) {
            g_fake.sheet.stepNumbers[0][i] = static_cast<std::int16_t>(i);
            g_fake.sheet.stepNumbers[1][i] = static_cast<std::int16_t>(10 * i);
        }
        ToolkitServices& t = UIT_services();
        // Hands out the blocks in order and then answers endCode on every further call, leaving
        // the caller's block untouched.
        t.readItemListBlock = [](ItemListBlock& b) -> std::int32_t {
            if (g_fake.next >= g_fake.blocks.size()) return g_fake.endCode;
            b = g_fake.blocks[g_fake.next++];
            return 0;
        };
        t.itemListFlag = [] { return g_fake.listOpen; };
        t.itemListPage = [](std::int32_t n, const ItemNamePage&) { g_fake.pagesHanded.push_back(n); };
        t.runItemListPanel = [] { ++g_fake.panelRuns; };
        t.setCursorMode = [] { ++g_fake.cursorModes; };
        t.setInputCursor = [] { ++g_fake.inputCursors; };
        t.showMessageOnLine = [](std::int16_t n, std::int16_t) { g_fake.lineMessages.push_back(n); };
        // The address stays valid when a test assigns a new Fake to g_fake, since the assignment
        // replaces the contents and not the object.
        t.sheetState = [] { return &g_fake.sheet; };
        t.sheetFieldHandler = [](std::int32_t, std::int32_t v) { g_fake.fieldValues.push_back(v); };
        t.sheetShowPage = [](std::int32_t page) { g_fake.pagesShown.push_back(page); };
        t.sheetShowMenuRow = [] { ++g_fake.menuRows; };
        // Type 2 has three patterns, the others one.
        t.lineType = [](int type, LineTypeRecord& r) -> std::int32_t {
            if (type < 1 || type > 6) return -1;
            r = LineTypeRecord{};
            r.lengths = kDashes;
            r.perPattern = 2;
            r.patterns = type == 2 ? 3 : 1;
            r.names = kNames;
            return 0;
        };
    }
    // The palettes are destroyed while the fake services and the object tables still exist. The
    // services go back next, then the tables are reset, and the base fixture ends last, the
    // reverse of SetUp.
    void TearDown() override {
        UIT_pal_DestroyOptions1();
        UIT_pal_DestroyOptions2();
        UIT_pal_Reset();
        UIT_services() = saved_;
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
        StoreTest::TearDown();
    }
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    static bool Drawn(std::int32_t key) { return Layer().FindSegment(key) != nullptr; }
    // The result code is dropped: an id without a handle shows up as 0 if the call leaves h alone.
    static std::int32_t HandleOf(std::int32_t id) {
        std::int32_t h = 0;
        UIT_obj_GetHandle(id, h);
        return h;
    }
    // A device event of the sub-kind whose select path is the words given.
    static RawEvent Pick(std::int32_t subKind, std::vector<std::int32_t> words) {
        RawEvent raw;
        raw.kind = RAW_DEVICE;
        raw.subKind = subKind;
        // Words are stored little-endian, 4 bytes apart, and selectLength counts bytes: three
        // words give 12. The caller must pass no more words than the select buffer holds.
        for (std::size_t i = 0; i < words.size(); ++i)
            le::put32(raw.select + 4 * i, static_cast<std::uint32_t>(words[i]));
        raw.selectLength = static_cast<std::int32_t>(4 * words.size());
        return raw;
    }
    // Finds the panel item, lets the press helper fill in the event and passes it to the listener,
    // which must answer 0. A failed ASSERT returns from this helper only, so the calling test
    // carries on.
    static void Click(int palette, std::int32_t item, InputHandler listener) {
        Panel* panel = UIT_pal_Panel(palette);
        ASSERT_NE(panel, nullptr);
        RawEvent raw;
        ASSERT_TRUE(PressPanelItem(*panel, kPaletteItemKey + item, raw)) << item;
        EXPECT_EQ(listener(&raw, nullptr), 0);
    }
    // The table takes two words per size: the float's bit pattern, not its rounded value, and then
    // 1. The count passed is the number of sizes, half the number of words.
    void WriteSizes(const std::vector<float>& sizes) {
        std::vector<std::uint32_t> entries;
        for (float v : sizes) {
            entries.push_back(std::bit_cast<std::uint32_t>(v));
            entries.push_back(1);
        }
        ASSERT_EQ(MS_elem_WriteSizeTable(static_cast<int>(sizes.size()), entries.data()), 0);
    }
    // Initialised here as well as in SetUp, so that TearDown restores the real services even when
    // the root assertion ends SetUp early.
    ToolkitServices saved_ = UIT_services();
    ScopedEnv env_;
};

TEST_F(PaletteTest, ItemNamesComeFromTheLinesTenAPage) {
    const std::string blank(kItemLineChars, ' ');
    // One block becomes one page. The lengths cover each case of the name rule, which comes out as
    // length minus one, at most 8: 12 gives 8 characters, 5 gives 4, 4 gives 3. A line of nothing
    // but spaces becomes the marker.
    g_fake.blocks = {
        Block({{"BRACKET-LEFT", 12}, {"BOLTS", 5}, {"", 0}, {"NUT", 4}, {blank, kItemLineChars}, {"AFTER", 6}}),
        Block({{"WASHER", 7}, {"PIN", 4}}),
        Block({{"SCREWDRIVER", 12}}),
    };
    ASSERT_EQ(UIT_pal_CreateOptions1(), 0);
    ASSERT_EQ(ITEMPALETTE.pages.size(), 3u);
    const ItemNamePage& first = ITEMPALETTE.pages[0];
    EXPECT_STREQ(first.names[0], "BRACKET-") << "12 characters: the first 8";
    EXPECT_STREQ(first.names[1], "BOLT") << "5 characters: one less";
    EXPECT_STREQ(first.names[2], "") << "an empty line: an empty name";
    EXPECT_STREQ(first.names[3], "NUT");
    EXPECT_STREQ(first.names[4], kEmptyItemName);
    EXPECT_STREQ(ITEMPALETTE.pages[2].names[0], "SCREWDRI");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ITEMPALETTE.pages[static_cast<std::size_t>(i)].number, i + 1);
    // Creating the palette already takes the first name as current; page and index both count from
    // 1.
    EXPECT_STREQ(ITEMPALETTE.name, "BRACKET-");
    EXPECT_EQ(ITEMPALETTE.namePage, 1);
    EXPECT_EQ(ITEMPALETTE.nameIndex, 1);

    ASSERT_EQ(UIT_pal_ShowOptions1(), 0);
    ASSERT_NE(UIT_pal_Panel(1), nullptr);
    // Page 1 shows its names up to the marker, the first framed; three tabs.
    for (int row = 1; row <= 4; ++row) EXPECT_TRUE(Drawn(Key(1, 1, row))) << row;
    EXPECT_FALSE(Drawn(Key(1, 1, 5))) << "the marker ends the page";
    EXPECT_FALSE(Drawn(Key(1, 1, 6)));
    EXPECT_EQ(ITEMPALETTE.selected, Key(1, 1, 1));
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(Drawn(Key(1, n, kPaletteTabRow)));

    // The buttons page on and back, and stop at either end; the open list gets each page.
    g_fake.listOpen = 1;
    Click(1, 0, UIT_pal_Options1Input);
    Click(1, 0, UIT_pal_Options1Input);
    Click(1, 0, UIT_pal_Options1Input);
    EXPECT_EQ(ITEMPALETTE.currentPage, 3);
    EXPECT_TRUE(Drawn(Key(1, 3, 1)));
    EXPECT_FALSE(Drawn(Key(1, 1, 1))) << "one page shown at a time";
    Click(1, 1, UIT_pal_Options1Input);
    EXPECT_EQ(ITEMPALETTE.currentPage, 2);
    EXPECT_EQ(g_fake.pagesHanded, (std::vector<std::int32_t>{2, 3, 3, 2}));

    // A name picked on the page shown becomes the current name.
    const std::int32_t handle = HandleOf(ITEMPALETTE.id);
    // A path runs from the entry through its page to the palette's handle, and needs all three
    // words.
    RawEvent pick = Pick(SUB_SELECT_OTHER, {Key(1, 2, 2), Key(1, 2, 0), handle});
    EXPECT_EQ(UIT_pal_Options1Input(&pick, nullptr), 0);
    EXPECT_STREQ(ITEMPALETTE.name, "PIN");
    EXPECT_EQ(ITEMPALETTE.namePage, 2);
    EXPECT_EQ(ITEMPALETTE.nameIndex, 2);
    EXPECT_EQ(ITEMPALETTE.selected, Key(1, 2, 2));
    // Sub-kind 4 runs the item-list panel between the two cursor calls.
    RawEvent run = Pick(SUB_KEY, {Key(1, 2, 1), Key(1, 2, 0), handle});
    EXPECT_EQ(UIT_pal_Options1Input(&run, nullptr), 0);
    EXPECT_EQ(g_fake.panelRuns, 1);
    // The counters prove one call each; they don't record the order of the calls.
    EXPECT_EQ(g_fake.cursorModes, 1);
    EXPECT_EQ(g_fake.inputCursors, 1);
    // Elsewhere: not the palette's.
    RawEvent other = Pick(SUB_SELECT_OTHER, {0x123, 0x456, GW_WINDOW_BASE + 999});
    EXPECT_EQ(UIT_pal_Options1Input(&other, nullptr), -1);
    RawEvent shortPath = Pick(SUB_SELECT_OTHER, {Key(1, 2, 2), handle});
    EXPECT_EQ(UIT_pal_Options1Input(&shortPath, nullptr), -1) << "two values are not enough";

    // Hiding shows the command's prompt again only while the list is closed.
    ITEMPALETTE.pending = 1;
    UIT_pal_HideOptions1();
    EXPECT_TRUE(g_fake.lineMessages.empty());
    EXPECT_EQ(ITEMPALETTE.pending, 0);
    g_fake.listOpen = 0;
    ITEMPALETTE.pending = 1;
    UIT_pal_HideOptions1();
    EXPECT_EQ(g_fake.lineMessages, (std::vector<std::int16_t>{14, 20}));
}

TEST_F(PaletteTest, AnInconsistentItemListMakesNoPalette) {
    // The reader gives one good block before the bad end code, so this also checks that pages
    // already read are dropped when creation fails.
    g_fake.blocks = {Block({{"A-NAME", 7}})};
    g_fake.endCode = 2;
    EXPECT_EQ(UIT_pal_CreateOptions1(), -6);
    EXPECT_EQ(ITEMPALETTE.id, -1);
    EXPECT_TRUE(ITEMPALETTE.pages.empty());
    // No block at all: an empty palette.
    g_fake = Fake{};
    EXPECT_EQ(UIT_pal_CreateOptions1(), 0);
    EXPECT_NE(ITEMPALETTE.id, -1);
    EXPECT_TRUE(ITEMPALETTE.pages.empty());
    EXPECT_EQ(UIT_pal_SelectPage(), 0);
}

TEST_F(PaletteTest, LineTypePatternsAndStepsWrapAround) {
    ASSERT_EQ(UIT_pal_CreateOptions2(), 0);
    ASSERT_EQ(UIT_pal_ShowOptions2(), 0);
    ASSERT_NE(UIT_pal_Panel(2), nullptr);
    for (int i = 1; i <= 7; ++i) EXPECT_TRUE(Drawn(Key(2, 1, i))) << i;
    // Patterns are stored by type minus one, so type 2 is read back from index 1.
    g_fake.sheet.selectedType = 2;
    std::vector<std::int16_t> seen;
    for (int k = 0; k < 3; ++k) {
        Click(2, 0, UIT_pal_Options2Input);
        seen.push_back(g_fake.sheet.currentPattern[1]);
    }
    EXPECT_EQ(seen, (std::vector<std::int16_t>{2, 3, 1})) << "forward: 1, 2, 3, 1";
    seen.clear();
    // The forward loop left pattern 1, so the first step back is the one that wraps, from 1 to 3.
    for (int k = 0; k < 3; ++k) {
        Click(2, 1, UIT_pal_Options2Input);
        seen.push_back(g_fake.sheet.currentPattern[1]);
    }
    EXPECT_EQ(seen, (std::vector<std::int16_t>{3, 2, 1})) << "backward: 1, 3, 2, 1";
    EXPECT_EQ(g_fake.fieldValues.size(), 6u) << "the field handler hears each step";
    EXPECT_EQ(LINETYPEPALETTE.patterns[1], 1);

    // Starting at 13 makes the first click wrap at once. Item 2 steps forward and item 3 back,
    // within 1 to 13.
    g_fake.sheet.step = 13;
    Click(2, 2, UIT_pal_Options2Input);
    EXPECT_EQ(g_fake.sheet.step, 1) << "13 then 1";
    EXPECT_EQ(LINETYPEPALETTE.shownStep, 1);
    Click(2, 3, UIT_pal_Options2Input);
    EXPECT_EQ(g_fake.sheet.step, 13) << "1 back to 13";
    Click(2, 3, UIT_pal_Options2Input);
    EXPECT_EQ(g_fake.sheet.step, 12);

    // An entry picked (sub-kind 4) becomes the selected type.
    const std::int32_t handle = HandleOf(LINETYPEPALETTE.id);
    // The middle word is the palette's handle, where the item and size palettes get the key of a
    // page.
    RawEvent pick = Pick(SUB_KEY, {Key(2, 1, 5), handle, handle});
    EXPECT_EQ(UIT_pal_Options2Input(&pick, nullptr), 0);
    EXPECT_EQ(g_fake.sheet.selectedType, 5);
    EXPECT_EQ(LINETYPEPALETTE.selected, Key(2, 1, 5));
    // The same sub-kind picks a name in the item palette, but here it changes only the lit entry.
    RawEvent hover = Pick(SUB_SELECT_OTHER, {Key(2, 1, 3), handle, handle});
    EXPECT_EQ(UIT_pal_Options2Input(&hover, nullptr), 0);
    EXPECT_EQ(LINETYPEPALETTE.lit, Key(2, 1, 3));
    EXPECT_EQ(g_fake.sheet.selectedType, 5) << "the pointer over an entry only lights it";
    // Hiding with the flag set shows message 2 once.
    LINETYPEPALETTE.pending = 1;
    UIT_pal_HideOptions2();
    // The first call cleared the flag, so this one adds no message.
    UIT_pal_HideOptions2();
    EXPECT_EQ(g_fake.lineMessages, (std::vector<std::int16_t>{2}));
}

TEST_F(PaletteTest, SizePagesGrowAndShrinkTenAPage) {
    std::vector<float> sizes;
    for (int i = 1; i <= 21; ++i) sizes.push_back(static_cast<float>(i) * 0.5f);
    WriteSizes(sizes);
    g_fake.sheet.currentSize = 0;  // none: the first is taken
    ASSERT_EQ(UIT_pal_CreateOptions3(), 0);
    EXPECT_EQ(SIZEPALETTE.values.size(), 21u);
    EXPECT_EQ(SIZEPALETTE.pageCount, 3) << "21 sizes: three pages";
    EXPECT_FLOAT_EQ(g_fake.sheet.currentSize, 0.5f);
    EXPECT_EQ(SIZEPALETTE.currentPage, 1);

    struct Step {
        const char* what;
        bool append;      // else remove the last
        float size;       // the current size appended
        std::int32_t pages;
        std::int32_t row;
    };
    // In the states checked here, row equals the number of sizes modulo ten: 22 sizes give 2, 30
    // give 0 and 29 give 9. A row of 0 therefore goes with a full last page or with no sizes at
    // all.
    const Step steps[] = {
        {"the 22nd: row 1 of page 3", true, 22, 3, 2},
        {"a size shown already adds nothing", true, 0.5f, 3, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        g_fake.sheet.currentSize = s.size;
        if (s.append) UIT_pal_AppendEntry();
        else UIT_pal_RemoveLastEntry();
        EXPECT_EQ(SIZEPALETTE.pageCount, s.pages);
        EXPECT_EQ(SIZEPALETTE.row, s.row);
    }
    EXPECT_EQ(SIZEPALETTE.values.size(), 22u);
    // The values 23 to 30 are not in the list yet, so each one adds an entry: 22 + 8 = 30. A value
    // already present would leave the count short.
    for (int v = 23; v <= 30; ++v) {
        g_fake.sheet.currentSize = static_cast<float>(v);
        UIT_pal_AppendEntry();
    }
    EXPECT_EQ(SIZEPALETTE.pageCount, 3) << "30 sizes fill three pages";
    g_fake.sheet.currentSize = 31;
    UIT_pal_AppendEntry();
    EXPECT_EQ(SIZEPALETTE.pageCount, 4) << "the 31st makes page 4";
    EXPECT_EQ(SIZEPALETTE.currentPage, 4);
    EXPECT_TRUE(Drawn(Key(3, 4, 1)));
    EXPECT_EQ(SIZEPALETTE.selected, Key(3, 4, 1)) << "the new size framed";
    UIT_pal_RemoveLastEntry();
    EXPECT_EQ(SIZEPALETTE.pageCount, 3) << "removing the only entry of the last page deletes it";
    EXPECT_EQ(SIZEPALETTE.row, 0);
    UIT_pal_RemoveLastEntry();
    EXPECT_EQ(SIZEPALETTE.pageCount, 3);
    EXPECT_EQ(SIZEPALETTE.row, 9);

    // A size picked from its entry becomes current; in reference mode also the reference.
    UIT_pal_FreeEntries();
    EXPECT_EQ(SIZEPALETTE.pageCount, 0);
    EXPECT_TRUE(SIZEPALETTE.values.empty());
    g_fake.sheet.currentSize = 0.5f;
    ASSERT_EQ(UIT_pal_Refresh(), 0);
    const std::int32_t handle = HandleOf(SIZEPALETTE.id);
    // The flag and mode 100 together set up reference mode, so the pick writes both sizes. Row 3
    // of page 1 is 3 * 0.5 = 1.5.
    g_fake.sheet.referenceFlag = 1;
    g_fake.sheet.mode = 100;
    RawEvent pick = Pick(SUB_KEY, {Key(3, 1, 3), Key(3, 1, 0), handle});
    EXPECT_EQ(UIT_pal_Options3Input(&pick, nullptr), 0);
    EXPECT_FLOAT_EQ(g_fake.sheet.currentSize, 1.5f);
    EXPECT_FLOAT_EQ(g_fake.sheet.referenceSize, 1.5f);
    EXPECT_EQ(g_fake.pagesShown, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(SIZEPALETTE.marks[0], Key(3, 1, 3));
}

TEST_F(PaletteTest, RemovingTheOnlySizeLeavesNoPageAndNoMark) {
    // Current and reference size are both the only entry, so its removal has to clear the frame
    // and the mark together. In both fields 0 means no entry.
    WriteSizes({2.5f});
    g_fake.sheet.currentSize = 2.5f;
    g_fake.sheet.referenceSize = 2.5f;
    ASSERT_EQ(UIT_pal_CreateOptions3(), 0);
    EXPECT_EQ(SIZEPALETTE.pageCount, 1);
    EXPECT_EQ(SIZEPALETTE.marks[0], Key(3, 1, 1));
    UIT_pal_RemoveLastEntry();
    EXPECT_EQ(SIZEPALETTE.pageCount, 0);
    EXPECT_EQ(SIZEPALETTE.currentPage, 0);
    EXPECT_EQ(SIZEPALETTE.marks[0], 0);
    EXPECT_EQ(SIZEPALETTE.selected, 0);
    EXPECT_FALSE(Drawn(Key(3, 1, 1)));
    UIT_pal_RemoveLastEntry();  // nothing left: nothing happens
    // The count must not run below zero: row stays 0 after a removal from the empty palette.
    EXPECT_EQ(SIZEPALETTE.row, 0);
}

}  // namespace
