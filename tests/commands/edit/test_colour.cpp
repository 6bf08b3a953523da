// The colour option of command 6 on queued events: typed colours, assigning
// and resetting colours with their take-back and counts, the colour for new
// elements, the panel rows, the status line, and copying the colour table
// of another drawing (loaded and failing).
#include "tests/commands/edit/appear_fixture.h"

#include "commands/edit/colour.h"
#include "commands/edit/services.h"
#include "commands/edit/sheet.h"
#include "session/msg.h"
#include "session/spnl.h"
#include "store/model.h"

using namespace appeartest;

namespace {

// Feeds queued event texts to the command-6 panels and checks the shared colour state, the stored
// elements and the shown messages afterwards. Each test sets COLOURWORDS, COLOUROVERRIDE or the
// user colours, calls RunColours with its events, then reads the same globals back. Two tests
// replace entries of the global service table, so the fixture copies that table before a test and
// puts it back afterwards. A run needs a last event that ends the command, mostly "!cmd".
class ColourTest : public AppearTest {
protected:
    void SetUp() override {
        AppearTest::SetUp();
        EDT_colour_Reset();
        COLOURWORDS = ColourWords{};
        DSP_colour_ResetOverride();
        COLOUROVERRIDE.deviceColours = 16;
        g_loads = 0;
        // Copied before the test body runs, so that TearDown can undo any service a test replaces;
        // otherwise the stubs would stay in the global table for later tests.
        kept_ = EDT_services();
    }
    void TearDown() override {
        EDT_services() = kept_;
        DSP_colour_ResetOverride();
        AppearTest::TearDown();
    }
    static std::int16_t RunColours(const std::vector<std::string>& events) { return Run(EDT_cmd_F6Panels, events); }
    static std::string LineMessage(int line) { return std::to_string(MSGLINE.shownNumber[line - 1]); }

    // Static because the service stubs are lambdas without captures and cannot reach the fixture
    // object. It outlives each test, hence the zeroing in SetUp.
    static inline int g_loads = 0;
    EditServices kept_{};
};

TEST_F(ColourTest, TypedColoursAndTheEmptyTextStepRound) {
    // 120 is the highest colour accepted here, so the empty text has to wrap round to 1 instead of
    // stepping to 121.
    COLOURWORDS.current = 120;
    RunColours({"", "!cmd"});
    EXPECT_EQ(COLOURWORDS.current, 1);
    RunColours({"37", "!cmd"});
    EXPECT_EQ(COLOURWORDS.current, 37);
    // Out of range or too long: ignored.
    RunColours({"121", "1234", "abc", "!cmd"});
    EXPECT_EQ(COLOURWORDS.current, 37);
}

TEST_F(ColourTest, AssignGivesTheCurrentColourAndNoDataTakesItBack) {
    const ElementHandle a = Line(1);
    const ElementHandle b = Line(2, 0, 0, 7);
    COLOURWORDS.current = 12;
    // Picking b finishes the change to a, so the no data event undoes only the latest one: a stays
    // 12 and b returns to 7.
    EXPECT_EQ(RunColours({Loc(a, 0, 1), Loc(b, 0, 2), "!nd", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(Colour(a), 12);  // the next pick kept a's change
    EXPECT_EQ(Colour(b), 7);   // taken back
}

TEST_F(ColourTest, OwnColourCountsElementsThatHadItAlready) {
    const ElementHandle a = Line(1, 0, 0, 5);
    const ElementHandle b = Line(2);
    const ElementHandle single = Line(3, 0, 0, 6);
    MS_sel_AddElement(a);
    MS_sel_AddElement(b);
    // A single pick first: it is not counted with the selection.
    RunColours({"!fk 10 2", Loc(single, 0, 3), "!fk 10 2", "!nd", "!cmd"});
    EXPECT_EQ(Colour(single), 0);
    EXPECT_EQ(Colour(a), 0);
    EXPECT_EQ(Colour(b), 0);
    // Element b already had colour 0 and still counts, giving 2; the single pick would have made
    // it 3.
    EXPECT_TRUE(Shown("2 elements got their own colour"));
    // Starts at 1 so that the 0 expected below must have been written by the call.
    std::int16_t state = 1;
    MS_sel_IsSelected(a, state);
    EXPECT_EQ(state, 0);
}

TEST_F(ColourTest, NoDataTurnsTheColourForNewElementsOnAndOff) {
    COLOURWORDS.current = 9;
    RunColours({"!fk 10 5", "!nd", "!cmd"});
    EXPECT_EQ(COLOUROVERRIDE.mode, 1);
    EXPECT_EQ(COLOUROVERRIDE.colour, 9);
    // The line is created while the override is on; the one made after the second run gets 0
    // again.
    EXPECT_EQ(Colour(Line(3)), 9);  // a new element takes it
    EXPECT_TRUE(Shown("New elements: colour 9"));
    RunColours({"!fk 10 5", "!nd", "!cmd"});
    EXPECT_EQ(COLOUROVERRIDE.mode, 0);
    EXPECT_EQ(Colour(Line(4)), 0);
    const std::string all = Echoed();
    const auto on = all.find("New elements get the colour");
    // The search starts where the first message was found, which also proves the order. If that
    // one is missing, this search fails too.
    const auto off = all.find("New elements keep their own colours", on);
    EXPECT_NE(on, std::string::npos);
    EXPECT_NE(off, std::string::npos);
    EXPECT_TRUE(Shown("No colour for new elements"));
}

TEST_F(ColourTest, TakeMakesAnElementsColourCurrentAndSelectsItsElements) {
    const ElementHandle a = Line(1, 0, 0, 44);
    const ElementHandle b = Arc();
    const ElementHandle c = Line(3, 0, 0, 44);
    // The later pick decides the current colour, 44 from a. No data then selects a and c, which
    // share it, but not the arc, hence the count of 2.
    RunColours({"!fk 10 3", Loc(b, 2, 0), Loc(a, 0, 1), "!nd", "!cmd"});
    EXPECT_EQ(COLOURWORDS.current, 44);
    std::int16_t sa = 0, sc = 0;
    MS_sel_IsSelected(a, sa);
    MS_sel_IsSelected(c, sc);
    EXPECT_EQ(sa, 1);
    EXPECT_EQ(sc, 1);
    EXPECT_TRUE(Shown("2 elements of the current colour selected"));
}

TEST_F(ColourTest, PanelRowsSwapTheirMenus) {
    RunColours({"!fk 11 1", "!cmd"});
    EXPECT_EQ(LineMessage(3), "12");
    EXPECT_EQ(COLOURWORDS.panelShown, 0);  // the command's end closes the panel
    // Set by hand because the run before left it at 0. The next run has no "!cmd": the group 11
    // row 4 key ends it, so EV_FKEY comes back.
    COLOURWORDS.panelShown = 1;
    EXPECT_EQ(RunColours({"!fk 12 1", "!fk 11 4"}), EV_FKEY);
    EXPECT_EQ(LineMessage(3), "11");
    EXPECT_EQ(COLOURWORDS.panelShown, 0);
}

TEST_F(ColourTest, TheLetterDResetsTheRolesWithoutLoading) {
    EDT_services().loadIntoModel = [](std::uint16_t, std::uint16_t, std::uint8_t*, std::uint16_t&) -> std::int16_t {
        ++g_loads;
        return 1;
    };
    // Gives colour 5 a red value that the reset has to change, so the check at the end can tell
    // that it happened.
    DSP_colour_SetUser(5, 10, 20, 30);
    RunColours({"!fk 10 4", "D", "!cmd"});
    EXPECT_EQ(g_loads, 0);
    std::int16_t r = 0, g = 0, b = 0;
    DSP_colour_GetUser(5, r, g, b);
    EXPECT_NE(r, 10);  // mode 1 resets the colours
}

TEST_F(ColourTest, AnotherDrawingsTableIsCopiedAndAFailedLoadChangesNothing) {
    EDT_services().composeIdentifier = [](const char*, char* text) -> std::int16_t {
        // Pads the name with blanks to 20 characters; with the closing zero that fills exactly 21
        // bytes.
        std::snprintf(text, 21, "%-20s", "OTHER");
        return 0;
    };
    EDT_services().checkDrawing = [](std::uint8_t*) -> std::int16_t { return 0; };
    // A failing load: message 20, the table as it was, no model 5050 left.
    EDT_services().loadIntoModel = [](std::uint16_t, std::uint16_t, std::uint8_t*, std::uint16_t&) -> std::int16_t {
        ++g_loads;
        return 1;
    };
    DSP_colour_SetUser(5, 10, 20, 30);
    DSP_colour_SaveDrawingColours();
    // Remembers the work model by its number, to show that both the failed and the successful load
    // leave the same one in place.
    const std::uint16_t work = MS_model_RowNumber(MS_model_GetWorkRow());
    RunColours({"!fk 10 4", "OTHER", "!cmd"});
    EXPECT_EQ(g_loads, 1);
    EXPECT_TRUE(Shown("That drawing cannot be used"));
    std::int16_t r = 0, g = 0, b = 0;
    DSP_colour_GetUser(5, r, g, b);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(MS_model_FindRow(5050), 0);
    EXPECT_EQ(MS_model_RowNumber(MS_model_GetWorkRow()), work);

    // A drawing whose colour 5 is (70, 60, 50): its table becomes the
    // current drawing's.
    EDT_services().loadIntoModel = [](std::uint16_t number, std::uint16_t role, std::uint8_t*,
                                      std::uint16_t& row) -> std::int16_t {
        ++g_loads;
        if (MS_model_AddRow(number, role, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 1;
        MS_model_Select(row);
        MS_model_InitFixedElements(0, 0);
        // Read before role 1 moves to the loaded model, because the number is needed to hand the
        // role back at the end.
        const std::uint16_t keep = MS_model_RowNumber(MS_model_GetWorkRow());
        MS_model_SetRole(number, 1, 0);
        std::int16_t r0 = 0, g0 = 0, b0 = 0;
        DSP_colour_GetUser(5, r0, g0, b0);
        DSP_colour_SetUser(5, 70, 60, 50);
        DSP_colour_SaveDrawingColours();
        // Puts the user colours back after saving 70, 60, 50 for the loaded model. Without this
        // the checks after the run would pass even if no table had been copied.
        DSP_colour_SetUser(5, r0, g0, b0);
        MS_model_SetRole(keep, 1, 0);
        return 0;
    };
    RunColours({"!fk 10 4", "OTHER", "!cmd"});
    DSP_colour_GetUser(5, r, g, b);
    EXPECT_EQ(r, 70);
    EXPECT_EQ(g, 60);
    // The temporary model must be gone after a successful copy as well, not only after a failed
    // load.
    EXPECT_EQ(MS_model_FindRow(5050), 0);
    EXPECT_EQ(MS_model_RowNumber(MS_model_GetWorkRow()), work);
}

TEST_F(ColourTest, RedrawAllDrawsOnlyTheCurrentColour) {
    const ElementHandle a = Line(1, 0, 0, 3);
    const ElementHandle b = Line(2, 0, 0, 4);
    COLOURWORDS.current = 3;
    // With current colour 3, a segment exists for a (colour 3) and none for b (colour 4).
    EDT_sheet_RedrawAll();
    EXPECT_NE(Headless().FindSegment(elementKey(a)), nullptr);
    EXPECT_EQ(Headless().FindSegment(elementKey(b)), nullptr);
}

}  // namespace
