// The display list's rows and its stored form in element 8 of the list model.
#include "tests/display/fixture.h"

#include <cstring>
#include <utility>
#include <vector>

#include "common/le.h"
#include "display/services.h"
#include "files/cmd.h"
#include "files/cur.h"
#include "files/file.h"
#include "files/head.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/elem.h"

namespace {

// Starts each test with an empty list whose stored copy is kept in the main model. stored()
// fetches that copy as bytes and entry() builds the expected bytes by hand, so a layout mistake in
// the list code cannot hide by being made in both writing and reading.
class DlistTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        DSP_dlist_Clear(1);
        // From here on each append or change of an entry is also written to element 8 of this
        // model; stored() depends on that.
        DSP_dlist_SetListModel(kWorkModelNumber, static_cast<std::int16_t>(mainRow), "LIST");
    }
    // The stored list: the payload of element 8 of the main model.
    std::vector<std::uint8_t> stored() {
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes({static_cast<std::uint16_t>(mainRow), 8}, A, len);
        std::vector<std::uint32_t> w(static_cast<std::size_t>(len));
        // The attributes give the length in words, and an empty element is not read at all, so
        // stored() then returns no bytes. Two entries give 16 words, or 64 bytes.
        if (len > 0) MS_elem_ReadData({static_cast<std::uint16_t>(mainRow), 8}, len, 0, w.data());
        std::vector<std::uint8_t> b(w.size() * 4);
        // Words are laid out lowest byte first whatever the host's byte order, to match the bytes
        // that entry() writes.
        for (std::size_t i = 0; i < w.size(); ++i) le::put32(b.data() + 4 * i, w[i]);
        return b;
    }
    // One stored entry as written by hand: halves state, order, colour,
    // shown, plotted, 0, then the identifier's 20 characters.
    static std::vector<std::uint8_t> entry(int state, int order, int colour, int shown, int plotted, const char* id) {
        // Each half gets its value in the low byte and 0 in the high one, so the numbers must lie
        // in 0 to 255. With the identifier an entry is 12 + 20 = 32 bytes, or 8 words.
        std::vector<std::uint8_t> b = {static_cast<std::uint8_t>(state), 0, static_cast<std::uint8_t>(order), 0,
                                       static_cast<std::uint8_t>(colour), 0, static_cast<std::uint8_t>(shown), 0,
                                       static_cast<std::uint8_t>(plotted), 0, 0, 0};
        std::uint8_t text[20] = {};
        // The identifier may have at most 20 characters, the size of text. A shorter one is padded
        // with zeros, and one of exactly 20 has no terminator.
        std::memcpy(text, id, std::strlen(id));
        b.insert(b.end(), text, text + 20);
        return b;
    }
};

// A pick names the entry of the picked element's model; while the prompt
// choice list is in use the row chosen in it names the entry instead, once,
// and no choice gives 0 (the list's request to be shown again).
std::int32_t g_choice = -1;
TEST_F(DlistTest, PickNamesTheModelsEntryOrTheChoiceListsRow) {
    ASSERT_EQ(DSP_dlist_Append(1001, 7, "FIRST"), 0);
    ASSERT_EQ(DSP_dlist_Append(1002, 9, "SECOND"), 0);
    // DSP_services() hands out shared state, so the whole set is copied here and put back at the
    // end of the test.
    const DisplayServices kept = DSP_services();
    DSP_services().takeListChoice = [] {
        const std::int32_t row = g_choice;
        // Taking the choice clears it, which is why the second pick below finds none.
        g_choice = -1;
        return row;
    };
    // Model row 9 belongs to the second entry. Row 3 is not listed and gives 201, one more than
    // the 200 rows of the list.
    EXPECT_EQ(DSP_dlist_EntryOfPick({9, 4}), 2);
    EXPECT_EQ(DSP_dlist_EntryOfPick({3, 4}), 201);
    DISPLIST.promptList = 1;
    g_choice = 0;
    // The same pick named entry 2 above; now row 0 of the choice list wins and gives entry 1.
    EXPECT_EQ(DSP_dlist_EntryOfPick({9, 4}), 1);
    EXPECT_EQ(DSP_dlist_EntryOfPick({9, 4}), 0) << "a choice is taken once";
    g_choice = 1;
    // An empty handle is enough here, because the choice alone decides while the prompt list is in
    // use.
    EXPECT_EQ(DSP_dlist_EntryOfPick({}), 2);
    DISPLIST.promptList = 0;
    DSP_services() = kept;
}

TEST_F(DlistTest, StoredEntriesFollowEveryChange) {
    ASSERT_EQ(DSP_dlist_Append(1001, 0, "FIRST"), 0);
    ASSERT_EQ(DSP_dlist_Append(1002, 0, "SECOND"), 0);
    EXPECT_EQ(stored().size(), 64u);
    ASSERT_EQ(DSP_dlist_SetColour(2, 9), 0);
    ASSERT_EQ(DSP_dlist_SetShown(2, 0), 0);
    ASSERT_EQ(DSP_dlist_SetPlotted(1, 0), 0);
    // Untouched fields show what an append fills in: state 0, order and colour from the entry's
    // position, shown and plotted 1.
    std::vector<std::uint8_t> want = entry(0, 1, 1, 1, 0, "FIRST");
    const std::vector<std::uint8_t> second = entry(0, 2, 9, 0, 1, "SECOND");
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(stored(), want);
    EXPECT_EQ(le::s16(DISPLIST.entries[1] + dlrow::colour), 9);
}

TEST_F(DlistTest, EachStoredEntryReadsBackWithEveryField) {
    // Two entries with every field their own: state (protected), order,
    // colour, shown, plotted and the identifier.
    ASSERT_EQ(DSP_dlist_Append(1001, 7, "FIRST DRAWING"), 0);
    ASSERT_EQ(DSP_dlist_Append(1002, 9, "SECOND"), 0);
    ASSERT_EQ(DSP_dlist_SetColour(1, 17), 0);
    ASSERT_EQ(DSP_dlist_SetShown(1, 0), 0);
    ASSERT_EQ(DSP_dlist_SetPlotted(2, 0), 0);
    ASSERT_EQ(DSP_dlist_ToggleProtect(2), 0);
    // Moving changes only the order fields: the entry stays second in storage but gets order 1,
    // and the first entry goes to order 2.
    ASSERT_EQ(DSP_dlist_MoveToPosition(2, 1), 0);
    // The calls that read the stored list take no model, so the main model, which holds element 8,
    // is made current first.
    MS_model_Select(mainRow);
    EXPECT_EQ(DSP_dlist_StoredCount(), 2);
    struct Want {
        int state, order, colour, shown, plotted;
        const char* id;
    };
    // The state 2 comes from the protection toggle. The colour 2 was never set and is the one
    // given on appending.
    const Want want[2] = {{0, 2, 17, 0, 1, "FIRST DRAWING"}, {2, 1, 2, 1, 0, "SECOND"}};
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        std::uint8_t e[kDisplayListEntryBytes];
        // A filler that no field here uses, so that fields the reader leaves alone can be told
        // from fields it sets.
        std::memset(e, 0xAB, sizeof e);
        ASSERT_EQ(DSP_dlist_ReadStoredEntry(n, e), 0);
        const Want& w = want[n - 1];
        EXPECT_EQ(le::s16(e + dlrow::state), w.state);
        EXPECT_EQ(le::s16(e + dlrow::order), w.order);
        EXPECT_EQ(le::s16(e + dlrow::colour), w.colour);
        EXPECT_EQ(le::s16(e + dlrow::shown), w.shown);
        EXPECT_EQ(le::s16(e + dlrow::plotted), w.plotted);
        // One byte more than the identifier, so that it is terminated even if all 20 characters
        // are used.
        char id[21] = {};
        std::memcpy(id, e + dlrow::id, 20);
        EXPECT_STREQ(id, w.id);
        EXPECT_EQ(le::u16(e + dlrow::number), 0xABABu) << "the model number is not read";
        EXPECT_EQ(le::u16(e + dlrow::row), 0xABABu);
        // The list in memory says the same.
        EXPECT_EQ(le::s16(DISPLIST.entries[n - 1] + dlrow::state), w.state);
        EXPECT_EQ(le::s16(DISPLIST.entries[n - 1] + dlrow::order), w.order);
    }
    std::uint8_t e[kDisplayListEntryBytes];
    // Entries are counted from 1, so 0 and 3 are the nearest bad numbers for a list of two.
    EXPECT_EQ(DSP_dlist_ReadStoredEntry(0, e), 1);
    EXPECT_EQ(DSP_dlist_ReadStoredEntry(3, e), 1);
    // Protection toggles between 0 and 2; the active entry cannot take it.
    ASSERT_EQ(DSP_dlist_ToggleProtect(2), 0);
    EXPECT_EQ(le::s16(DISPLIST.entries[1] + dlrow::state), 0);
    // Byte 32 starts the second entry and is the low byte of its state: the toggle reached the
    // stored copy as well.
    EXPECT_EQ(stored()[32 + 0], 0);
    // State 1 is put straight into the memory row, so the test needs no loaded model to activate.
    le::put16(DISPLIST.entries[0] + dlrow::state, 1);  // the active entry
    EXPECT_EQ(DSP_dlist_ToggleProtect(1), 1);
    EXPECT_EQ(le::s16(DISPLIST.entries[0] + dlrow::state), 1);
}

// Both services write to this one list, showOnLine with the message number and setHighlight with
// its negative, so the order of the two calls is checked along with their arguments.
std::vector<std::pair<int, int>> g_line;
TEST_F(DlistTest, TheStateLineNamesThePlottedValueAndTheWindow) {
    const DisplayServices kept = DSP_services();
    // Static, so that the lambda can read it without a capture while the loop changes it.
    static std::int16_t windowOpen = 0;
    DSP_services().listWindowOpen = []() -> std::int16_t { return windowOpen; };
    DSP_services().showOnLine = [](std::int16_t n, std::int16_t piece) { g_line.emplace_back(n, piece); };
    DSP_services().setHighlight = [](std::int16_t n, std::int16_t piece) { g_line.emplace_back(-n, piece); };
    struct Case {
        std::int16_t open, plotted, message;
    };
    // The message depends on both flags, so all four combinations are listed.
    for (const Case c : {Case{0, 1, kDlistStatePlotted}, Case{0, 0, kDlistStateNotPlotted},
                         Case{1, 1, kDlistStateListPlotted}, Case{1, 0, kDlistStateListNotPlotted}}) {
        g_line.clear();
        windowOpen = c.open;
        DISPLIST.plotted = c.plotted;
        DSP_dlist_ShowState(5);
        EXPECT_EQ(g_line, (std::vector<std::pair<int, int>>{{c.message, 5}, {-c.message, 5}}));
    }
    // The flag belongs to the shared list and was left at 0 by the last case.
    DISPLIST.plotted = 1;
    DSP_services() = kept;
}

TEST_F(DlistTest, AnOverlayIsDrawnInItsModelsSegmentAndTakenAwayAgain) {
    // A second model with a point, listed in overlay colour 9.
    const int row = addModel(1005, [] { storeReals(1, 0, {3, 4}); });
    // Row 0 stands for no model, so going on with it would make the overlay calls below
    // meaningless.
    ASSERT_NE(row, 0);
    ASSERT_EQ(DSP_dlist_Append(1005, static_cast<std::int16_t>(row), "OVERLAY"), 0);
    ASSERT_EQ(DSP_dlist_SetColour(1, 9), 0);
    DISPLIST.colourByOverlay = 1;
    const std::int32_t key = DSP_seg_Key(kSegModel, 0, row);
    DSP_dlist_ShowHideOverlay(row, 1);
    ASSERT_EQ(GW_seg_Exists(key), GW_OK);
    // All segments are searched, since the point may be drawn in a segment other than the one
    // found by key. The kind is tested first, so that points[0] is read only for markers.
    bool point = false;
    for (const std::int32_t k : Headless().SegmentOrder())
        for (const auto& p : Headless().FindSegment(k)->primitives)
            point = point || (p.kind == HeadlessLayer::PrimitiveKind::marker && p.points[0].x == 3 && p.points[0].y == 4);
    EXPECT_TRUE(point) << "the model's point drawn";
    DSP_dlist_ShowHideOverlay(row, 0);
    EXPECT_NE(GW_seg_Exists(key), GW_OK);
    DISPLIST.colourByOverlay = 0;
}

TEST_F(DlistTest, BadEntryNumbersAndValuesAreRefused) {
    ASSERT_EQ(DSP_dlist_Append(1001, 0, "FIRST"), 0);
    // With one entry listed these are zero, a negative number, the first unused entry and one past
    // the 200 rows.
    for (int n : {0, -1, 2, 201}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(DSP_dlist_SetColour(n, 5), 1);
        EXPECT_EQ(DSP_dlist_SetShown(n, 1), 1);
        EXPECT_EQ(DSP_dlist_SetPlotted(n, 1), 1);
        EXPECT_EQ(DSP_dlist_ToggleProtect(n), 1);
        EXPECT_EQ(DSP_dlist_MoveToPosition(n, 1), 1);
        // Callers must note that the refusal codes differ: 10 for a bad number here, 1 from the
        // other calls, and 2 from DSP_dlist_SetEntry.
        EXPECT_EQ(DSP_dlist_Remove(n), 10);
        EXPECT_EQ(DSP_dlist_Activate(n), 1);
    }
    EXPECT_EQ(DSP_dlist_SetEntry(0, 1001, 0, 0, 1, 1, 1, 1, "X"), 2);
    // Overlay colours run from 1 to 120; these are the nearest values outside.
    for (int c : {0, 121}) EXPECT_EQ(DSP_dlist_SetColour(1, c), 1);
    EXPECT_EQ(DSP_dlist_SetShown(1, 2), 1);
    // After all the refusals the stored entry still has the values it was appended with.
    EXPECT_EQ(stored(), entry(0, 1, 1, 1, 1, "FIRST"));
}

TEST_F(DlistTest, RemovingTheMiddleEntryMovesTheLastDown) {
    ASSERT_EQ(DSP_dlist_Append(1001, 0, "ONE"), 0);
    ASSERT_EQ(DSP_dlist_Append(1002, 0, "TWO"), 0);
    ASSERT_EQ(DSP_dlist_Append(1003, 0, "THREE"), 0);
    ASSERT_EQ(DSP_dlist_Remove(2), 0);
    EXPECT_EQ(DISPLIST.used, 2);
    std::vector<std::uint8_t> want = entry(0, 1, 1, 1, 1, "ONE");
    // THREE keeps its colour 3 but its order drops from 3 to 2, so the orders stay without a gap.
    const std::vector<std::uint8_t> second = entry(0, 2, 3, 1, 1, "THREE");
    want.insert(want.end(), second.begin(), second.end());
    EXPECT_EQ(stored(), want);  // 16 words
    EXPECT_EQ(le::s16(DISPLIST.entries[1] + dlrow::number), 1003);
    // The row that was given up is marked as unused by the model number -1.
    EXPECT_EQ(le::s16(DISPLIST.entries[2] + dlrow::number), -1);
    // The order array holds rows counted from 0, in contrast to the entries' own order fields,
    // which count from 1.
    EXPECT_EQ(DISPLIST.order[0], 0);
    EXPECT_EQ(DISPLIST.order[1], 1);
    // The active entry stays.
    le::put16(DISPLIST.entries[0] + dlrow::state, 1);
    // An active entry cannot be removed; the count below stays at 2.
    EXPECT_EQ(DSP_dlist_Remove(1), 1);
    EXPECT_EQ(DISPLIST.used, 2);
}

TEST_F(DlistTest, LoadRenumbersBadOrdersAndKeepsMissingDrawingsUnloaded) {
    // No listed drawing is in any drawing directory.
    DWF_file_SetListedDrawingLoader([](const std::uint8_t*) { return 10; }, nullptr);
    struct Case {
        int badOrder;
        int expect[3];
    };
    // 9 is beyond the three entries and 0 is below the first position, so either makes the load
    // number all entries 1, 2, 3. Orders 3, 1, 2 use each position once and are kept.
    for (const Case& c : {Case{9, {1, 2, 3}}, Case{0, {1, 2, 3}}, Case{3, {3, 1, 2}}}) {
        SCOPED_TRACE(c.badOrder);
        DSP_dlist_Clear(1);
        DSP_dlist_SetListModel(kWorkModelNumber, static_cast<std::int16_t>(mainRow), "LIST");
        ASSERT_EQ(DSP_dlist_Append(1001, 0, "ONE"), 0);
        ASSERT_EQ(DSP_dlist_Append(1002, 0, "TWO"), 0);
        ASSERT_EQ(DSP_dlist_Append(1003, 0, "THREE"), 0);
        // Changes the stored order of the first entry; here rows and fields count from 0, and
        // field 1 is the order.
        DSP_dlist_StoreField(0, 1, static_cast<std::int16_t>(c.badOrder));
        if (c.badOrder == 3) {
            DSP_dlist_StoreField(1, 1, 1);
            DSP_dlist_StoreField(2, 1, 2);
        }
        MS_model_Select(mainRow);
        // Starts at a value that is not expected, so that the 0 must come from the load.
        std::int16_t status = 9;
        DSP_dlist_Load("LIST", status);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(DISPLIST.used, 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(le::s16(DISPLIST.entries[i] + dlrow::order), c.expect[i]) << i;
            EXPECT_EQ(le::s16(DISPLIST.entries[i] + dlrow::row), 0) << i;  // no drawing could be found
            EXPECT_EQ(le::s16(DISPLIST.entries[i] + dlrow::state), 0) << i;
        }
        EXPECT_EQ(DSP_dlist_ActiveModelRow(), 0);
    }
    // The checker and loader are shared by the whole program, so they must be cleared before
    // another test runs.
    DWF_file_SetListedDrawingLoader(nullptr, nullptr);
}

TEST_F(DlistTest, ColoursCycleAndTheModeToggles) {
    // Colours are given out in turn, 1 to 120 and then 1 again, so the 121st entry has the colour
    // of the first. The repeated identifier and the missing model row do not stop an append.
    for (int i = 0; i < 121; ++i) ASSERT_EQ(DSP_dlist_Append(static_cast<std::int16_t>(1001 + i), 0, "D"), 0);
    EXPECT_EQ(le::s16(DISPLIST.entries[0] + dlrow::colour), 1);
    EXPECT_EQ(le::s16(DISPLIST.entries[120] + dlrow::colour), 1);
    EXPECT_EQ(DSP_dlist_ToggleMode(), 1);
    EXPECT_EQ(DISPLIST.mode, 2);
    DSP_dlist_Init();
    EXPECT_EQ(DSP_dlist_ToggleMode(), 0);
    EXPECT_EQ(DISPLIST.mode, 0);
    // The default mode: 1 with overlay_mode set, else 2; a list in mode 0
    // (none) keeps it.
    const char overlay = DEFAULTS.overlay_mode;
    struct Case {
        std::int16_t mode;
        char overlay;
        std::int16_t after;
    };
    for (const Case& c : {Case{2, 1, 1}, Case{1, 0, 2}, Case{1, 1, 1}, Case{0, 1, 0}, Case{0, 0, 0}}) {
        // Shows both inputs in one number: 21 is mode 2 with overlay_mode 1.
        SCOPED_TRACE(c.mode * 10 + c.overlay);
        DISPLIST.mode = c.mode;
        DEFAULTS.overlay_mode = c.overlay;
        EXPECT_EQ(DSP_dlist_DefaultMode(), c.overlay ? 1 : 2);
        // The two calls part ways for mode 0: the default with overlay_mode set is 1, but applying
        // it leaves the list at 0.
        EXPECT_EQ(DSP_dlist_ApplyDefaultMode(), c.after);
        EXPECT_EQ(DISPLIST.mode, c.after);
    }
    DEFAULTS.overlay_mode = overlay;
}

}  // namespace

namespace {

// The typed text reaches the waiting worker as a text event.
std::int32_t TakeText(RawEvent* raw, std::int16_t* eventWord) {
    // -1 declines an event that is not text; 0 below accepts it under the event word just set.
    if (raw->kind != RAW_TEXT) return -1;
    *eventWord = EV_TEXT;
    return 0;
}

class DlistCmdTest : public DlistTest {
protected:
    void SetUp() override {
        DlistTest::SetUp();
        SES_input_AddHandler(1, 0, TakeText);
    }
    void TearDown() override {
        // Taken out before the base class is torn down, so that no later test finds this handler
        // still installed.
        SES_input_RemoveHandler(TakeText);
        DlistTest::TearDown();
    }
    // Only queues the text. A worker runs to its end within the call, so everything it is to read
    // must be queued beforehand; it stops when the queue is empty.
    static void typed(const char* text) {
        GwEvent e;
        e.eventClass = GW_CLASS_STRING;
        e.text = text;
        Headless().QueueEvent(e);
    }
};

TEST_F(DlistCmdTest, WorkersTakeTypedEntriesAndEndWithTheInput) {
    for (const char* id : {"ONE", "TWO", "THREE"}) ASSERT_EQ(DSP_dlist_Append(1001, 0, id), 0);
    // One entry has to be active for the refused removal below.
    le::put16(DISPLIST.entries[0] + dlrow::state, 1);
    DSP_dlist_CmdReset(1);
    typed("2");
    typed("0");  // refused
    DSP_dlist_CmdShowHide(0);
    // The worker turned the second entry from shown to hidden and carried on past the refused 0
    // without changing the first.
    EXPECT_EQ(le::s16(DISPLIST.entries[1] + dlrow::shown), 0);
    EXPECT_EQ(le::s16(DISPLIST.entries[0] + dlrow::shown), 1);
    typed("1");  // the active entry is not removed
    DSP_dlist_CmdRemove();
    EXPECT_EQ(DISPLIST.used, 3);
    // First the entry, then its new position: the third entry goes to position 1 and the first
    // moves on to 2.
    typed("3");
    typed("1");
    DSP_dlist_CmdReorder();
    EXPECT_EQ(le::s16(DISPLIST.entries[2] + dlrow::order), 1);
    EXPECT_EQ(le::s16(DISPLIST.entries[0] + dlrow::order), 2);
    typed("2");
    typed("121");  // refused, asks for the entry again
    DSP_dlist_CmdColour();
    // 121 is past the last colour, so the entry keeps the 2 it was given on appending.
    EXPECT_EQ(le::s16(DISPLIST.entries[1] + dlrow::colour), 2);
}

}  // namespace

namespace {

int findable(const std::uint8_t*) { return 0; }
int notFound(const std::uint8_t*) { return 10; }
// Makes a model with small sizes of 256. The test with 201 entries loads one of these for each
// drawing, where loads would take the default sizes every time.
int smallModel(std::uint16_t number, const std::uint8_t*, std::uint16_t& row) {
    return MS_model_AddRow(number, 2, 0, 0, 256, 256, 0, row) == 0 ? 0 : -1;
}
int loads(std::uint16_t number, const std::uint8_t*, std::uint16_t& row) {
    return MS_model_AddRow(number, 2, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) == 0 ? 0 : -1;
}

// A drawing holding a raster element whose image data file cannot be found.
int withRaster(std::uint16_t number, const std::uint8_t*, std::uint16_t& row) {
    if (MS_model_AddRow(number, 2, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return -1;
    // The calls that fill the model name no row, so the new one must be made current first.
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 0);
    MS_model_SetRole(number, 1, 0);
    std::uint32_t data[14] = {};
    data[10] = '1' | '0' << 8;  // image number "01"
    data[12] = 0xFFFF0000u;     // no block yet
    std::int16_t spec[8] = {2005, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 14, data, serial, h, st);
    // The load itself reports success; attaching fails only afterwards, when the image data is
    // looked for.
    return st == 0 ? 0 : -1;
}

class AttachTest : public DlistTest {
protected:
    // Clears the checker and loader here, so it is done even if a failed ASSERT leaves a test
    // early.
    void TearDown() override {
        DWF_file_SetListedDrawingLoader(nullptr, nullptr);
        DlistTest::TearDown();
    }
};

TEST_F(AttachTest, TheCurrentEntryKeepsItsIdentifierOnEveryReturn) {
    std::uint8_t own[kDrawingEntryBytes] = {};
    std::memcpy(own + kEntryIdentifierOffset, "MY DRAWING", 10);
    // The current drawing's entry is shared state, which attaching another drawing must leave as
    // it was.
    DWF_cur_SetEntry(own);
    for (DrawingChecker check : {notFound, findable}) {
        DWF_file_SetListedDrawingLoader(check, loads);
        std::int16_t number = 0;
        std::uint16_t row = 0;
        const std::int16_t r = DSP_dlist_AttachDrawing("OTHER", number, row);
        EXPECT_EQ(r, check == notFound ? 1 : 0);
        // The number is also given out when the drawing is not found. That failed attempt leaves
        // no model behind, so the second pass gets 1001 again.
        EXPECT_EQ(number, 1001);
        std::uint8_t now[kDrawingEntryBytes] = {};
        DWF_cur_GetEntry(now);
        EXPECT_EQ(std::memcmp(now, own, sizeof own), 0);
    }
}

TEST_F(AttachTest, ADrawingWhoseImagesCannotBeReadIsNotAttached) {
    DWF_file_SetListedDrawingLoader(findable, withRaster);
    std::int16_t number = 0;
    // Starts at a value other than 0, so that the check below sees the row being cleared on
    // failure.
    std::uint16_t row = 9;
    EXPECT_EQ(DSP_dlist_AttachDrawing("PICTURE", number, row), -1);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(MS_model_FindRow(static_cast<std::uint16_t>(number)), 0) << "its model is deleted";
    // withRaster made its own model current, so the attach has to go back to the main model after
    // deleting it.
    EXPECT_EQ(MS_model_GetWorkRow(), mainRow);
}

TEST_F(AttachTest, ALoadedListKeepsEveryFieldAndActivatesItsActiveEntryElseTheLast) {
    // Three stored entries written by hand (halves state, order, colour,
    // shown, plotted, 0, then the identifier), every drawing found.
    struct Case {
        int states[3];
        int active;  // the entry made active
    };
    // The second entry is stored as active, then none is and the last is taken, then the first is
    // active beside a protected third.
    for (const Case& c : {Case{{0, 1, 0}, 2}, Case{{0, 0, 0}, 3}, Case{{1, 0, 2}, 1}}) {
        SCOPED_TRACE(c.active);
        DSP_dlist_Clear(1);
        DSP_dlist_SetListModel(kWorkModelNumber, static_cast<std::int16_t>(mainRow), "LIST");
        std::vector<std::uint32_t> words;
        const char* ids[3] = {"FIRST", "SECOND", "THIRD"};
        for (int e = 0; e < 3; ++e) {
            // The values differ between entries: orders 3, 2, 1, colours 10, 11, 12, shown 0, 1, 0
            // and plotted 1, 0, 1.
            const std::vector<std::uint8_t> b = entry(c.states[e], 3 - e, 10 + e, e % 2, (e + 1) % 2, ids[e]);
            for (std::size_t k = 0; k < b.size(); k += 4) words.push_back(le::u32(b.data() + k));
        }
        // Written straight to the element, so the list in memory knows nothing of these entries
        // until the load.
        MS_elem_WriteData({static_cast<std::uint16_t>(mainRow), 8}, static_cast<int>(words.size()), 0, words.data());
        DWF_file_SetListedDrawingLoader(findable, loads);
        MS_model_Select(mainRow);
        std::int16_t status = 9;
        DSP_dlist_Load("LIST", status);
        ASSERT_EQ(status, 0);
        ASSERT_EQ(DISPLIST.used, 3);
        for (int e = 0; e < 3; ++e) {
            SCOPED_TRACE(e);
            const std::uint8_t* row = DISPLIST.entries[e];
            EXPECT_NE(le::s16(row + dlrow::row), 0) << "loaded";
            EXPECT_EQ(le::s16(row + dlrow::order), 3 - e);
            EXPECT_EQ(le::s16(row + dlrow::colour), 10 + e);
            EXPECT_EQ(le::s16(row + dlrow::shown), e % 2);
            EXPECT_EQ(le::s16(row + dlrow::plotted), (e + 1) % 2);
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(row + dlrow::id), std::strlen(ids[e])), ids[e]);
            // The entry made active ends with state 1 whatever was stored: with no active entry
            // stored, the third goes from 0 to 1. A protected entry keeps its 2.
            const int want = e + 1 == c.active ? 1 : c.states[e] == 1 ? 0 : c.states[e];
            EXPECT_EQ(le::s16(row + dlrow::state), want);
        }
        // Two ways of naming the active drawing: the first gives its model row, DISPLIST.active
        // the entry number counted from 1.
        EXPECT_EQ(DSP_dlist_ActiveModelRow(), le::s16(DISPLIST.entries[c.active - 1] + dlrow::row));
        EXPECT_EQ(DISPLIST.active, c.active);
    }
}

TEST_F(AttachTest, AModelLoadedButNotListedIsDeleted) {
    // A stored list of 201 entries, one more than the rows: the 201st drawing
    // loads into a model that no row can hold.
    std::vector<std::uint32_t> words(201 * 8, 0);
    for (int e = 0; e < 201; ++e) {
        words[8 * e] = 1u << 16 | 0;       // state 0, order 1
        words[8 * e + 1] = 1u << 16 | 1;   // colour 1, shown 1
        // Word 3 starts the identifier, after the 12 bytes of halves. Entry 137 becomes D137, one
        // character per byte from the low end.
        words[8 * e + 3] = 'D' | ('0' + e / 100) << 8 | ('0' + e / 10 % 10) << 16 | static_cast<std::uint32_t>('0' + e % 10) << 24;
    }
    MS_elem_WriteData({static_cast<std::uint16_t>(mainRow), 8}, static_cast<int>(words.size()), 0, words.data());
    DWF_file_SetListedDrawingLoader(findable, smallModel);
    MS_model_Select(mainRow);
    std::int16_t status = 0;
    DSP_dlist_Load("LIST", status);
    EXPECT_EQ(status, 1);
    // The load does not keep the first 200 entries: the whole list is given up.
    EXPECT_EQ(DISPLIST.used, 0);
    // Model numbers are handed out from 1001, so 201 drawings reach 1201, and none of them may be
    // left over.
    for (int number = 1001; number <= 1201; ++number) EXPECT_EQ(MS_model_FindRow(static_cast<std::uint16_t>(number)), 0) << number;
}

}  // namespace

namespace {

TEST_F(DlistCmdTest, PickNameRunsInTheRememberedModeAndPutsTheModeBack) {
    // The remembered mode is made different from the prompt mode, so that a mode not put back
    // would show in the checks below.
    DISPLIST.catalogueMode = 1;
    DWF_cmd_SetPromptMode(0);
    char out[kEntryIdentifierChars + 1] = "KEPT";
    // No catalogue list is shown yet, so nothing is chosen and out is kept.
    EXPECT_EQ(DSP_dlist_PickName(0, out), 1);
    EXPECT_STREQ(out, "KEPT");
    EXPECT_EQ(DWF_cmd_GetPromptMode(), 0);
    EXPECT_EQ(DISPLIST.catalogueMode, 1);
}

TEST_F(DlistCmdTest, WithThePromptListOpenTheWorkersDoNotRedraw) {
    for (const char* id : {"ONE", "TWO"}) ASSERT_EQ(DSP_dlist_Append(1001, 0, id), 0);
    le::put16(DISPLIST.entries[0] + dlrow::state, 1);
    DSP_dlist_CmdReset(1);
    DISPLIST.promptList = 1;
    MS_model_Select(mainRow);
    // This line serves as a witness: clearing the display would take away its segment.
    const ElementHandle line = storeReals(2, 0, lineXY(0, 0, 1, 1));
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, line, drawn);
    ASSERT_NE(Headless().FindSegment(elementKey(line)), nullptr);
    typed("2");
    DSP_dlist_CmdShowHide(0);
    // The change itself is still made with the prompt list open; only the redrawing is left out.
    EXPECT_EQ(le::s16(DISPLIST.entries[1] + dlrow::shown), 0);
    EXPECT_NE(Headless().FindSegment(elementKey(line)), nullptr);  // the display was not cleared
}

}  // namespace

namespace {

// The checker's answer for a drawing that has an owner; it makes the attach ask for a name before
// loading.
int owned(const std::uint8_t*) { return 18; }
int loaderCalls = 0;
int countingLoader(std::uint16_t number, const std::uint8_t* e, std::uint16_t& row) {
    // Counts the call and then really loads, so a name accepted by mistake would show both in the
    // count and as model 1001.
    ++loaderCalls;
    return loads(number, e, row);
}

// A drawing with an owner whose name cannot be read: no typed name opens it,
// and the prompt is left when the input ends; nothing is loaded.
TEST_F(DlistCmdTest, AnOwnedDrawingWaitsForItsOwnersName) {
    DWF_file_SetListedDrawingLoader(owned, countingLoader);
    loaderCalls = 0;
    typed("SOMEONE");
    typed("");
    std::int16_t number = 0;
    std::uint16_t row = 7;
    // 101 is the return when the prompt is left without an accepted name.
    EXPECT_EQ(DSP_dlist_AttachDrawing("OWNED", number, row), 101);
    EXPECT_EQ(loaderCalls, 0);
    EXPECT_EQ(MSGCAT.shownNumber, 53);  // asked again after each refusal
    EXPECT_EQ(MS_model_FindRow(1001), 0);
    // DlistCmdTest does not clear the checker and loader on teardown as AttachTest does, so the
    // test does it itself.
    DWF_file_SetListedDrawingLoader(nullptr, nullptr);
}

}  // namespace
