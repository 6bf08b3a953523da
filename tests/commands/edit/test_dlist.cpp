// The display list's workers of command 25: a new list holds the current
// drawing as its one, active entry; unusable names and the drawing's own
// identifier are refused, leaving no list; an entry that cannot be made
// active keeps the active one.
#include "tests/commands/edit/curve_fixture.h"

#include <cctype>
#include <cstring>
#include <vector>
#include <string>

#include "commands/edit/dlist.h"
#include "commands/edit/services.h"
#include "common/le.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/services.h"
#include "store/drawing.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/rec.h"
#include "files/head.h"
#include "session/dlist.h"
#include "toolkit/list.h"

namespace {

using namespace curvetest;

std::uint8_t g_entry[kDrawingEntryBytes] = {};
// The identifiers the current entry took, in order.
std::vector<std::string> g_entriesSet;

// Whether the choice-list window is open as each function key arrives.
std::vector<int> g_openAtKey;
std::int32_t RecordWindowAtKey(RawEvent* raw, std::int16_t*) {
    if (raw->kind == RAW_TEXT && raw->textLength >= 3 && std::memcmp(raw->text, "!fk", 3) == 0)
        g_openAtKey.push_back(DLISTWIN.open);
    return -1;
}

// The choice-list window's own input, as the toolkit gives it: "!row N"
// chooses row N through the window's select callback, "!close" takes the
// window away under the command (the command still has it in use), "!ask"
// is the window's request to be shown again (event word 7, no row chosen).
// Whether the window is open at each choice and each request is recorded.
std::vector<int> g_openAtRow, g_openAtAsk;
std::int32_t WindowInput(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    const std::string t(raw->text, static_cast<std::size_t>(raw->textLength));
    if (t.rfind("!row ", 0) == 0) {
        g_openAtRow.push_back(DLISTWIN.open);
        ListWindow* l = nullptr;
        if (DLISTWIN.open && UIT_list_Find(DLISTWIN.listId, l) == 0 && l->select)
            l->select(std::stoi(t.substr(5)), eventWord, DLISTWIN.listId);
        return 0;
    }
    if (t == "!close") {
        SES_dlist_Window(DLIST_CLOSE);
        return 0;
    }
    if (t == "!ask") {
        g_openAtAsk.push_back(DLISTWIN.open);
        *eventWord = EV_LOCATOR_AGAIN;
        return 0;
    }
    return -1;
}

std::string EntryIdOf(const std::uint8_t* entry) {
    return std::string(reinterpret_cast<const char*>(entry + kEntryIdentifierOffset), kEntryIdentifierChars);
}

std::string Padded(const char* id) {
    std::string s(id);
    s.resize(kEntryIdentifierChars, ' ');
    return s;
}

class DlistCmdTest : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        kept_ = EDT_services();
        DSP_dlist_Init();
        std::memset(g_entry, 0, sizeof g_entry);
        std::memcpy(g_entry + kEntryIdentifierOffset, Padded("PART-1").data(), kEntryIdentifierChars);
        EDT_services().getCurrentEntry = [](std::uint8_t* e) { std::memcpy(e, g_entry, kDrawingEntryBytes); };
        g_entriesSet.clear();
        EDT_services().setCurrentEntry = [](const std::uint8_t* e) -> std::int16_t {
            std::memcpy(g_entry, e, kDrawingEntryBytes);
            g_entriesSet.push_back(EntryIdOf(e));
            return 0;
        };
        // Typed text replaces the whole identifier (upper case, blank
        // padded); empty text keeps it; a '!' is not allowed.
        EDT_services().composeId = [](const char* prev, char* text) -> std::int16_t {
            if (std::strchr(text, '!')) return -131;
            std::string s = *text ? std::string(text) : std::string(prev, kEntryIdentifierChars);
            for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            s.resize(kEntryIdentifierChars, ' ');
            std::memcpy(text, s.data(), kEntryIdentifierChars);
            text[kEntryIdentifierChars] = '\0';
            return 0;
        };
    }
    void TearDown() override {
        MS_model_Delete(kListModelNumber);
        DSP_dlist_Init();
        EDT_services() = kept_;
        CurveTest::TearDown();
    }
    EditServices kept_{};
};

TEST_F(DlistCmdTest, NewListHoldsTheCurrentDrawingAsItsActiveEntry) {
    MS_model_Select(MS_model_GetWorkRow());
    MS_model_SetScale(25.4f);
    // The model root's units word: data-area word 9 (root word 6).
    MS_heap_WriteWord(9, 0x0203);
    ASSERT_EQ(EDT_dlist_CreateList("assy"), 0);
    EXPECT_NE(DSP_dlist_GetMode(), 0);
    EXPECT_EQ(std::string(DISPLIST.listId, 20), Padded("ASSY"));
    EXPECT_EQ(DISPLIST.used, 1);
    EXPECT_EQ(DISPLIST.active, 1);
    EXPECT_EQ(le::s16(DISPLIST.entries[0] + dlrow::state), 1);
    EXPECT_EQ(le::s16(DISPLIST.entries[0] + dlrow::number), static_cast<std::int16_t>(kWorkModelNumber));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(DISPLIST.entries[0] + dlrow::id), 20), Padded("PART-1"));
    // The list model carries the drawing's unit and units word; the current entry keeps
    // the drawing's own identifier.
    const int listRow = MS_model_FindRow(kListModelNumber);
    ASSERT_GT(listRow, 0);
    ASSERT_EQ(MS_model_Select(listRow), 0);
    float unit = 0.0f;
    MS_model_GetScale(unit);
    EXPECT_FLOAT_EQ(unit, 25.4f);
    EXPECT_EQ(MS_heap_ReadWord(9), 0x0203);
    EXPECT_EQ(EntryIdOf(g_entry), Padded("PART-1"));
    EXPECT_EQ(g_entriesSet, (std::vector<std::string>{Padded("ASSY"), Padded("PART-1")}))
        << "the list's name was the current entry while the list was made";
    // A second list while this one is on is refused, the list kept.
    EXPECT_EQ(EDT_dlist_CreateList("OTHER"), 1);
    EXPECT_EQ(std::string(DISPLIST.listId, 20), Padded("ASSY"));
}

TEST_F(DlistCmdTest, UnusableListNamesLeaveNoList) {
    const struct {
        const char* typed;
        std::int16_t want;
    } cases[] = {
        {"part-1", 2},   // the drawing's own identifier
        {"", 2},         // empty text keeps the identifier: the same
        {"BAD!", 2},     // composition error
        {"A-NAME-MUCH-LONGER-THAN-TWENTY", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(EDT_dlist_CreateList(c.typed), c.want);
        EXPECT_EQ(DSP_dlist_GetMode(), 0);
        EXPECT_EQ(EntryIdOf(g_entry), Padded("PART-1"));
        EXPECT_GT(MS_model_GetWorkRow(), 0);
        EXPECT_EQ(MS_model_FindRow(kListModelNumber), 0);
    }
}

TEST_F(DlistCmdTest, EntryThatCannotBeActivatedKeepsTheActiveOne) {
    ASSERT_EQ(EDT_dlist_CreateList("ASSY"), 0);
    EXPECT_NE(EDT_dlist_ActivateEntry(2), 0);    // a free row
    EXPECT_NE(EDT_dlist_ActivateEntry(0), 0);
    EXPECT_NE(EDT_dlist_ActivateEntry(201), 0);
    EXPECT_EQ(DISPLIST.active, 1);
    EXPECT_EQ(le::s16(DISPLIST.entries[0] + dlrow::state), 1);
    EXPECT_EQ(EDT_dlist_ActivateEntry(1), 0);
    EXPECT_EQ(DISPLIST.active, 1);
}

TEST_F(DlistCmdTest, TypedDrawingRefusedKeepsTheCurrentIdentifier) {
    ASSERT_EQ(EDT_dlist_CreateList("ASSY"), 0);
    EXPECT_EQ(EDT_dlist_AddTyped("BAD!"), 2);
    // No such drawing can be loaded here: the display list refuses it.
    g_entriesSet.clear();
    EXPECT_EQ(EDT_dlist_AddTyped("MISSING"), 1);
    EXPECT_EQ(EntryIdOf(g_entry), Padded("PART-1"));
    EXPECT_EQ(DISPLIST.used, 1);
    // The typed drawing was the current entry while it was tried.
    EXPECT_EQ(g_entriesSet, (std::vector<std::string>{Padded("MISSING"), Padded("PART-1")}));
}

// With overlay colour code O a change of the active entry recolours the old
// active model to its entry colour and the new one to the drawing colour;
// the third model keeps its colour.
TEST_F(DlistCmdTest, CodeORecoloursTheOldAndNewActiveModels) {
    DSP_dlist_Clear(1);
    DSP_dlist_SetListModel(kWorkModelNumber, static_cast<std::int16_t>(mainRow), "LIST");
    ElementHandle plains[3];
    for (int i = 0; i < 3; ++i) {
        const std::uint16_t number = static_cast<std::uint16_t>(1001 + i);
        const int row = addModel(number, [&] { plains[i] = storeReals(2, 0, lineXY(0, 5, 10, 5)); });
        ASSERT_NE(row, 0);
        setAttr(plains[i], 5, 0);  // no colour of its own: the overlay colour shows
        const std::string id = "DRAWING" + std::to_string(i + 1);
        ASSERT_EQ(DSP_dlist_Append(static_cast<std::int16_t>(number), static_cast<std::int16_t>(row), id.c_str()), 0);
    }
    ASSERT_EQ(EDT_dlist_ActivateEntry(1), 0);
    DISPLIST.colourByOverlay = 1;
    DISPLIST.ownColours = 0;
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    ASSERT_EQ(colourOf(plains[0]), pen(COLOURTABLE.drawing));
    ASSERT_EQ(colourOf(plains[1]), pen(1));  // entry 2's overlay colour 2
    ASSERT_EQ(EDT_dlist_ActivateEntry(2), 0);
    EXPECT_EQ(DISPLIST.active, 2);
    EXPECT_EQ(colourOf(plains[0]), pen(0));  // entry 1's overlay colour 1
    EXPECT_EQ(colourOf(plains[1]), pen(COLOURTABLE.drawing));
    EXPECT_EQ(colourOf(plains[2]), pen(2));
    for (int i = 0; i < 3; ++i) MS_model_Delete(static_cast<std::uint16_t>(1001 + i));
}

// The command without a list: a typed name makes one (the drawing's own
// identifier is refused with message 21 and asked again); the list drawing
// becomes the current drawing. While commands are recorded no list is made.
TEST_F(DlistCmdTest, CommandMakesANewListFromATypedName) {
    const struct {
        const char* name;
        std::vector<std::string> events;
        std::int16_t inputMode;
        bool made;
        bool refusedShown;
        bool recordingShown;
    } cases[] = {
        {"the drawing's own name, then a new one", {"part-1", "assy", "!cmd"}, 0, true, true, false},
        {"a command selection at once", {"!cmd"}, 0, false, false, false},
        {"while recording", {"assy", "!cmd"}, 1, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::memcpy(g_entry + kEntryIdentifierOffset, Padded("PART-1").data(), kEntryIdentifierChars);
        // Only what this case shows counts.
        const std::size_t from = Echoed().size();
        const auto shown = [&](const char* what) { return Echoed().find(what, from) != std::string::npos; };
        InputMode = c.inputMode;
        Queue(c.events);
        std::int16_t status = 0;
        EDT_cmd_F25DisplayList(status);
        InputMode = 0;
        EXPECT_EQ(status, 1);
        EXPECT_EQ(DSP_dlist_GetMode() != 0, c.made);
        EXPECT_EQ(shown("This name cannot be used"), c.refusedShown);
        EXPECT_EQ(shown("while commands are recorded"), c.recordingShown);
        if (c.made) {
            EXPECT_EQ(DISPLIST.used, 1);
            EXPECT_EQ(DISPLIST.active, 1);
            EXPECT_EQ(EntryIdOf(g_entry), Padded("ASSY"));
            EXPECT_TRUE(shown("List ASSY"));
            EXPECT_TRUE(shown("Active PART-1"));
        } else {
            EXPECT_EQ(EntryIdOf(g_entry), Padded("PART-1"));
        }
        MS_model_Delete(kListModelNumber);
        DSP_dlist_Init();
        MS_model_SelectWork();
    }
}

// A new list drawing gets a header of its own; the work drawing's header is
// kept in its row and comes back whole.
TEST_F(DlistCmdTest, NewListResetsTheHeaderAndKeepsTheWorkDrawings) {
    std::uint8_t* h = DWF_head_StateBlock();
    std::memcpy(h + hdr::kOwner, "OWNER-1 ", 8);
    std::memcpy(h + hdr::kDescription, "A GEAR BOX", 10);
    le::putf32(h + hdr::kPlotScale, 2.5f);
    le::putf32(h + 174, 40.0f);
    ASSERT_EQ(EDT_dlist_CreateList("ASSY"), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + hdr::kOwner), 8), std::string(8, ' '));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + hdr::kDescription), 10), std::string(10, ' '));
    EXPECT_FLOAT_EQ(le::f32(h + hdr::kPlotScale), 1.0f);
    EXPECT_FLOAT_EQ(le::f32(h + 174), 0.0f);
    EXPECT_EQ(le::u16(h + hdr::kKind), kStoreKind);
    ASSERT_EQ(MS_model_ViewStateSlots(2, MS_model_GetWorkRow()), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h + hdr::kOwner), 8), "OWNER-1 ");
    EXPECT_FLOAT_EQ(le::f32(h + hdr::kPlotScale), 2.5f);
}

// With a list the command goes straight to the active entry: a typed entry
// number makes it active, one that cannot be activated says so and keeps it.
TEST_F(DlistCmdTest, CommandWithAListPicksTheActiveEntry) {
    ASSERT_EQ(EDT_dlist_CreateList("ASSY"), 0);
    const std::uint16_t number = 1001;
    const int row = addModel(number, [&] { storeReals(2, 0, lineXY(0, 5, 10, 5)); });
    ASSERT_NE(row, 0);
    ASSERT_EQ(DSP_dlist_Append(static_cast<std::int16_t>(number), static_cast<std::int16_t>(row), "DRAWING2"), 0);
    Queue({"9", "2", "!cmd"});
    std::int16_t status = 0;
    EDT_cmd_F25DisplayList(status);
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(Shown("This cannot be done"));
    EXPECT_EQ(DISPLIST.active, 2);
    EXPECT_EQ(le::s16(DISPLIST.entries[1] + dlrow::state), 1);
    EXPECT_EQ(le::s16(DISPLIST.entries[0] + dlrow::state), 0);
    EXPECT_TRUE(Shown("Active DRAWING2"));
    DSP_dlist_Activate(1);
    MS_model_Delete(number);
}

// Drawings added (typed, or chosen from the catalogue on no data) and an
// entry's drawing replaced: the list holds them under their identifiers,
// the replaced drawing's model goes, the current entry keeps its identifier
// and a drawing that is not found is refused with message 17.
TEST_F(DlistCmdTest, DrawingsAddedAndReplaced) {
    const DisplayServices kept = DSP_services();
    DSP_services().getCurrentEntry = [](std::uint8_t* e) { std::memcpy(e, g_entry, kDrawingEntryBytes); };
    DSP_services().setCurrentEntry = [](const std::uint8_t* e) -> std::int16_t {
        std::memcpy(g_entry, e, kDrawingEntryBytes);
        return 0;
    };
    DSP_services().checkListedDrawing = [](std::uint8_t* e) -> int {
        return std::memcmp(e + kEntryIdentifierOffset, "MISSING", 7) == 0 ? 10 : 0;
    };
    DSP_services().entryHasOMark = [](const std::uint8_t*) { return false; };
    DSP_services().loadListedDrawing = [](std::uint16_t number, std::uint8_t*, std::uint16_t& row) -> int {
        if (MS_model_AddRow(number, 2, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return -1;
        MS_model_Select(row);
        MS_model_InitFixedElements(0, 0);
        return 0;
    };
    DSP_services().askDrawing = [](std::int16_t, std::uint8_t* e) -> std::int16_t {
        std::memcpy(e + kEntryIdentifierOffset, Padded("CHOSEN").data(), kEntryIdentifierChars);
        return 0;
    };
    ASSERT_EQ(EDT_dlist_CreateList("ASSY"), 0);
    Queue({"!fk 2 2", "extra", "missing", "!nd", "!fk 2 3", "2", "newer", "!cmd"});
    std::int16_t status = 0;
    EDT_cmd_F25DisplayList(status);
    EXPECT_TRUE(Shown("This cannot be done"));
    ASSERT_EQ(DISPLIST.used, 3);
    const auto id = [](int n) { return std::string(reinterpret_cast<const char*>(DISPLIST.entries[n - 1] + dlrow::id), 20); };
    EXPECT_EQ(id(1), Padded("PART-1"));
    EXPECT_EQ(id(2), Padded("NEWER"));
    EXPECT_EQ(id(3), Padded("CHOSEN"));
    // Entry 2 was first loaded as model 1001, then its new drawing as 1003:
    // the first one is gone.
    const std::int16_t replaced = le::s16(DISPLIST.entries[1] + dlrow::number);
    EXPECT_NE(replaced, 1001);
    EXPECT_NE(MS_model_FindRow(static_cast<std::uint16_t>(replaced)), 0);
    EXPECT_EQ(MS_model_FindRow(1001), 0);
    // The stored list holds the new identifier too.
    std::uint8_t stored[kDisplayListEntryBytes] = {};
    ASSERT_EQ(MS_model_Select(MS_model_FindRow(kListModelNumber)), 0);
    ASSERT_EQ(DSP_dlist_ReadStoredEntry(2, stored), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(stored + dlrow::id), 20), Padded("NEWER"));
    MS_model_SelectWork();
    EXPECT_EQ(EntryIdOf(g_entry), Padded("PART-1"));
    EXPECT_EQ(DISPLIST.active, 1);
    for (int n = 2; n <= 3; ++n) MS_model_Delete(static_cast<std::uint16_t>(le::s16(DISPLIST.entries[n - 1] + dlrow::number)));
    DSP_services() = kept;
}

// Menu 3's row 4 opens the choice-list window and closes it again; the
// scroll keys page it without toggling it, and go back to the worker they
// interrupted (a typed entry number after them still picks the active
// entry). The command's end leaves the window closed.
TEST_F(DlistCmdTest, ChoiceListWindowOpensPagesAndCloses) {
    ASSERT_EQ(EDT_dlist_CreateList("ASSY"), 0);
    const std::uint16_t number = 1001;
    const int row = addModel(number, [&] { storeReals(2, 0, lineXY(0, 5, 10, 5)); });
    ASSERT_NE(row, 0);
    ASSERT_EQ(DSP_dlist_Append(static_cast<std::int16_t>(number), static_cast<std::int16_t>(row), "DRAWING2"), 0);
    SES_input_Reset();
    SES_input_AddListener(RecordWindowAtKey);
    SES_input_AddListener(curvetest::Listener);
    g_openAtKey.clear();
    Queue({"!fk 3 4", "!fk 13 1", "!fk 3 4", "!fk 2 1", "!fk 13 2", "2", "!fk 3 4", "!cmd"});
    std::int16_t status = 0;
    EDT_cmd_F25DisplayList(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(g_openAtKey, (std::vector<int>{0, 1, 1, 0, 0, 0}));
    EXPECT_TRUE(Shown("prompt 3: /Next page/Previous page/"));
    EXPECT_EQ(DISPLIST.active, 2);
    EXPECT_EQ(DLISTWIN.open, 0);
    EXPECT_EQ(DISPLIST.promptList, 0);
    EXPECT_EQ(DLISTWIN.listId, -1);
    DSP_dlist_Activate(1);
    MS_model_Delete(number);
}

// A row chosen in the open choice-list window names its entry for the
// workers: the command's own (the active entry) and the display list's
// (removal). The window's request without a choice, after the window was
// taken away, opens it again and the worker asks again.
TEST_F(DlistCmdTest, ChoiceListRowNamesTheEntryAndItsRequestReopensTheWindow) {
    ASSERT_EQ(EDT_dlist_CreateList("ASSY"), 0);
    for (std::uint16_t number : {1001, 1002}) {
        const int row = addModel(number, [&] { storeReals(2, 0, lineXY(0, 5, 10, 5)); });
        ASSERT_NE(row, 0);
        const std::string id = "DRAWING" + std::to_string(number - 999);
        ASSERT_EQ(DSP_dlist_Append(static_cast<std::int16_t>(number), static_cast<std::int16_t>(row), id.c_str()), 0);
    }
    SES_input_Reset();
    SES_input_AddListener(WindowInput);
    SES_input_AddListener(curvetest::Listener);
    g_openAtRow.clear();
    g_openAtAsk.clear();
    Queue({"!fk 3 4", "!fk 2 1", "!row 2",            // entry 3 made active
           "!close", "!ask", "!row 1",                // reopened; entry 2 made active
           "!fk 2 8", "!close", "!ask", "!row 2", "!nd",  // entry 3 removed
           "!cmd"});
    std::int16_t status = 0;
    EDT_cmd_F25DisplayList(status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(g_openAtAsk, (std::vector<int>{0, 0}));
    EXPECT_EQ(g_openAtRow, (std::vector<int>{1, 1, 1}));
    EXPECT_TRUE(Shown("Active DRAWING3"));
    EXPECT_TRUE(Shown("Active DRAWING2"));
    EXPECT_EQ(DISPLIST.active, 2);
    EXPECT_EQ(le::s16(DISPLIST.entries[1] + dlrow::state), 1);
    EXPECT_EQ(MS_model_FindRow(1002), 0) << "entry 3's drawing is removed";
    EXPECT_NE(MS_model_FindRow(1001), 0);
    EXPECT_EQ(DLISTWIN.open, 0);
    EXPECT_EQ(DISPLIST.promptList, 0);
    DSP_dlist_Activate(1);
    MS_model_Delete(1001);
    MS_model_Delete(1002);
}

}  // namespace
