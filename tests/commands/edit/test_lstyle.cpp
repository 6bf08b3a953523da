// The line-style option of command 6: typed names, the palette groups of
// the codes, applying a pair with its take-back, taking a pair from an
// element, the pattern's start, and the width and style new elements take.
#include "tests/commands/edit/appear_fixture.h"

#include "commands/edit/lstyle.h"
#include "store/dir.h"
#include "store/elem_sec.h"
#include "store/size.h"
#include "session/spnl.h"

using namespace appeartest;

namespace {

class LineStyleTest : public AppearTest {
protected:
    void SetUp() override {
        AppearTest::SetUp();
        EDT_sheet_ResetPalette();
        EDT_lstyle_InitPalette();
        std::int16_t old = 0;
        SES_msg_SelectSection(26, old);
    }
    static std::int16_t RunStyles(const std::vector<std::string>& events) { return Run(EDT_cmd_F26Fields, events); }
    static float Offset(const ElementHandle& h) {
        std::int16_t code = 0;
        float value = 0;
        MS_attr_GetExplicitValue(h, code, value);
        return value;
    }
};

TEST_F(LineStyleTest, CodesSitInTheirPaletteGroups) {
    struct Case {
        std::int16_t code, group, entry;
    };
    const Case cases[] = {{101, 1, 1}, {106, 1, 6}, {107, 3, 1}, {109, 3, 3}, {110, 2, 1},
                          {114, 2, 5}, {115, 4, 1}, {118, 5, 2}, {0, 6, 1},   {119, 6, 1}};
    for (const Case& c : cases) {
        std::int16_t group = 0, entry = 0;
        EDT_lstyle_GroupOf(c.code, group, entry);
        EXPECT_EQ(group, c.group) << c.code;
        EXPECT_EQ(entry, c.entry) << c.code;
        if (c.code != 119) {
            EXPECT_EQ(EDT_lstyle_CodeOf(c.group, c.entry), c.code);
        }
    }
}

TEST_F(LineStyleTest, TypedNamesSetTheStyleTheWidthOrBoth) {
    struct Case {
        const char* text;
        std::int16_t style, width;  // the current pair after it
        const char* message;        // shown on a refusal
    };
    const Case cases[] = {
        {"d12,5", 104, 5, nullptr},   // both
        {",7", 104, 7, nullptr},      // a comma first: the width only
        {"cc9,123", 109, 7, nullptr}, // three characters after the comma: the style only
        {"c12", 110, 7, nullptr},     // no comma: the style
        {"c1234", 110, 7, "style name is not known"},
        {"abcdefgh", 110, 7, "a comma and a width name"},
        {",99", 110, 7, "width name is not known"},
    };
    for (const Case& c : cases) {
        RunStyles({c.text, "!cmd"});
        EXPECT_EQ(STYLEPAL.styleCode, c.style) << c.text;
        EXPECT_EQ(STYLEPAL.widthCode, c.width) << c.text;
        if (c.message) {
            EXPECT_TRUE(Shown(c.message)) << c.text;
        }
    }
}

TEST_F(LineStyleTest, ApplyingAPairIsTakenBackAndGivenAgainByNoData) {
    const ElementHandle line = Line(1, 3, 2);
    RunStyles({"d6,4", Loc(line, 0, 1), "!nd", "!cmd"});
    EXPECT_EQ(Style(line), 3);
    EXPECT_EQ(Width(line), 2);
    RunStyles({Loc(line, 0, 1), "!nd", "!nd", "!cmd"});
    EXPECT_EQ(Style(line), 102);
    EXPECT_EQ(Width(line), 4);
    // The selection takes the pair on no data; a point is left alone.
    const ElementHandle arc = Arc();
    const ElementHandle point = Point();
    MS_sel_AddElement(arc);
    MS_sel_AddElement(point);
    RunStyles({"!nd", "!cmd"});
    EXPECT_EQ(Style(arc), 102);
    EXPECT_EQ(Style(point), 0);
}

TEST_F(LineStyleTest, TakingThePairOfAnArcWithAnOffsetKeepsTheArc) {
    const ElementHandle arc = Arc();
    ASSERT_EQ(MS_elem_SetSecondaryValue(arc, 205, 1.5f), 0);
    ASSERT_EQ(MS_elem_SetSizeValue(arc, 6, 0, 0), 0);
    RunStyles({"!fk 1 3", Loc(arc, 2, 0), "!cmd"});
    EXPECT_EQ(STYLEPAL.styleCode, 105);
    EXPECT_EQ(STYLEPAL.widthCode, 6);
    EXPECT_EQ(Style(arc), 205);
    EXPECT_FLOAT_EQ(Offset(arc), 1.5f);
}

TEST_F(LineStyleTest, PatternStartOfHorizontalLinesInBothDirections) {
    const ElementHandle up = StoreWith(2, 0, {0, 1, 2, -5, 5}, 101);
    const ElementHandle down = StoreWith(2, 0, {0, -1, -2, -5, 5}, 101);
    EXPECT_EQ(EDT_lstyle_SetPatternStartAt(up, 3, 2), 0);
    EXPECT_EQ(EDT_lstyle_SetPatternStartAt(down, 3, 2), 0);
    EXPECT_EQ(Style(up), 201);
    EXPECT_FLOAT_EQ(Offset(up), 3);
    EXPECT_FLOAT_EQ(Offset(down), 3);
    // A plain line has no pattern to start.
    EXPECT_EQ(EDT_lstyle_SetPatternStartAt(Line(4), 3, 4), 1);
    // Through the worker: the line, then the typed point.
    const ElementHandle arc = StoreWith(3, 0, {0, 0, 2, 0, 3.14159f}, 103);
    RunStyles({"!fk 1 2", Loc(arc, 2, 0), "0,2", "!nd", "!cmd"});
    EXPECT_EQ(Style(arc), 203);
    EXPECT_NEAR(Offset(arc), 3.14159 / 2 * 2, 1e-4);
}

// The worker's start points for one picked patterned line y = 2 (its
// parameter is x): a keyed point, x and y typed in two steps, a point
// element and the crossing with another element; each is the line's new
// pattern start. Picking the line again ends the worker.
TEST_F(LineStyleTest, PatternStartsFromPointsTypedValuesPointElementsAndCrossings) {
    const ElementHandle upright = StoreWith(2, 0, {1, 0, 2.5f, -10, 10}, 0);  // x = 2.5
    const ElementHandle point = Point();                                     // (1, 1)
    struct Case {
        const char* what;
        std::vector<std::string> events;
        float offset;
    };
    const Case cases[] = {
        {"a keyed point", {"!pick 4 2"}, 4},
        {"x typed, then y", {"1.5", "2"}, 1.5f},
        {"x and y typed together", {"-2,2"}, -2},
        {"a point element", {Loc(point, 1, 1)}, 1},
        {"the crossing with a picked line", {Loc(upright, 2.5f, 0)}, 2.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ElementHandle line = StoreWith(2, 0, {0, 1, 2, -5, 5}, 102);
        std::vector<std::string> events = {"!fk 1 2", Loc(line, 0, 2)};
        events.insert(events.end(), c.events.begin(), c.events.end());
        events.insert(events.end(), {Loc(line, 0, 2), "!cmd"});
        RunStyles(events);
        EXPECT_EQ(Style(line), 202);
        EXPECT_NEAR(Offset(line), c.offset, 1e-5);
        EXPECT_EQ(MS_dir_ReadByte(dirent::firstByte(line.number)) & 0x80, 0) << "unmarked again";
    }
    // A plain line is no target: it keeps its style.
    const ElementHandle plain = Line(3);
    RunStyles({"!fk 1 2", Loc(plain, 0, 3), "!pick 1 3", "!cmd"});
    EXPECT_EQ(Style(plain), 0);
}

// With a selection: no data takes every selected patterned element; an
// element picked then gives each of them its own crossing with it.
TEST_F(LineStyleTest, PatternStartsOfTheSelectionAtTheirCrossingsWithAPickedElement) {
    const ElementHandle a = StoreWith(2, 0, {0, 1, 1, -5, 5}, 101);  // y = 1
    const ElementHandle b = StoreWith(2, 0, {0, 1, 3, -5, 5}, 104);  // y = 3
    const ElementHandle plain = Line(4);
    const ElementHandle upright = StoreWith(2, 0, {1, 0, -1.5f, -10, 10}, 0);  // x = -1.5
    for (const ElementHandle& h : {a, b, plain}) MS_sel_AddElement(h);
    Queue({"!nd", Loc(upright, -1.5f, 0), "!cmd"});
    bool selection = true;
    EXPECT_EQ(EDT_lstyle_PatternStart(selection), EV_COMMAND);
    EXPECT_FALSE(selection);
    EXPECT_EQ(Style(a), 201);
    EXPECT_EQ(Style(b), 204);
    EXPECT_EQ(Style(plain), 0);
    EXPECT_FLOAT_EQ(Offset(a), -1.5f);
    EXPECT_FLOAT_EQ(Offset(b), -1.5f);
    ElementHandle restart, h;
    MS_sel_NextSelected(restart, h);
    EXPECT_EQ(h.number, 0) << "the selection is cleared";
    // A selection without a patterned element: message and no targets.
    MS_sel_AddElement(plain);
    Queue({"!nd", "!cmd"});
    selection = true;
    EXPECT_EQ(EDT_lstyle_PatternStart(selection), EV_COMMAND);
    EXPECT_TRUE(Shown("patterned")) << Echoed();
}

TEST_F(LineStyleTest, NewElementsTakeThePairAndDropIt) {
    RunStyles({"!fk 1 4", "d9,3", "!nd", "!cmd"});
    EXPECT_EQ(STYLEPAL.newStyleCode, 103);
    EXPECT_EQ(STYLEPAL.newWidthCode, 3);
    const ElementHandle made = Line(2);
    EXPECT_EQ(Style(made), 103);
    EXPECT_EQ(Width(made), 3);
    EXPECT_TRUE(Shown("New elements: style D9"));
    RunStyles({"!fk 1 4", "!nd", "!cmd"});
    EXPECT_EQ(STYLEPAL.newStyleCode, 0);
    EXPECT_EQ(Style(Line(3)), 0);
    EXPECT_TRUE(Shown("New elements: no own style or width"));
}

// While on, a picked element's pair becomes the pair for new elements; a
// typed pair too; a plain point picked changes nothing.
TEST_F(LineStyleTest, ThePairForNewElementsFromAPickedElementOrTyped) {
    const ElementHandle styled = StoreWith(3, 0, {0, 0, 2, 0, 3.14159f}, 105, 4);
    const ElementHandle point = Point();
    RunStyles({"!fk 1 4", "!nd", Loc(styled, 2, 0), Loc(point, 1, 1), "!cmd"});
    EXPECT_EQ(STYLEPAL.newStyleCode, 105);
    EXPECT_EQ(STYLEPAL.newWidthCode, 4);
    EXPECT_EQ(STYLEPAL.styleCode, 105) << "the current pair is the picked one";
    EXPECT_EQ(STYLEPAL.widthCode, 4);
    const ElementHandle made = Line(2);
    EXPECT_EQ(Style(made), 105);
    EXPECT_EQ(Width(made), 4);
    RunStyles({"!fk 1 4", "d9,3", "!cmd"});
    EXPECT_EQ(STYLEPAL.newStyleCode, 103);
    EXPECT_EQ(STYLEPAL.newWidthCode, 3);
    EXPECT_EQ(Style(Line(3)), 103);
    RunStyles({"!fk 1 4", "!nd", "!cmd"});
    EXPECT_EQ(STYLEPAL.newStyleCode, 0);
    EXPECT_EQ(STYLEPAL.newWidthCode, 0);
}

TEST_F(LineStyleTest, AWidthByValueMustBeInTheTable) {
    // No table yet: the value is refused (2), nothing is stored.
    STOREDEFAULTS.sizeCode = 4;
    EXPECT_EQ(EDT_sheet_CheckValue(100, 1, 0.35f), 2);
    EXPECT_EQ(STOREDEFAULTS.sizeCode, 4);
    EXPECT_EQ(EDT_sheet_CheckValue(100, 1, 0.0f), 1);
    std::int16_t index = 0, uses = 0;
    ASSERT_EQ(MS_elem_LookupSizeCode(0.5, index, uses), 0);
    ASSERT_EQ(MS_elem_LookupSizeCode(0.35, index, uses), 0);
    EXPECT_EQ(EDT_sheet_CheckValue(100, 1, 0.35f), 0);
    EXPECT_EQ(STOREDEFAULTS.sizeCode, 100);
    EXPECT_FLOAT_EQ(STOREDEFAULTS.sizeValue, 0.35f);
    EXPECT_EQ(NEWWIDTH.index, index);
    EXPECT_EQ(EDT_sheet_CheckValue(100, 1, 0.7f), 2);
    EXPECT_EQ(EDT_sheet_CheckValue(5, 0, 0), 0);
    EXPECT_EQ(STOREDEFAULTS.sizeCode, 5);
}

TEST_F(LineStyleTest, StyleCodesForNewElements) {
    struct Case {
        std::int16_t code, result, stored;
    };
    const Case cases[] = {{0, 0, 0}, {-1, 0, -1}, {101, 0, 101}, {118, 0, 118}, {205, 0, 105}, {119, 1, 105}, {7, 1, 105}};
    for (const Case& c : cases) {
        EXPECT_EQ(EDT_lstyle_SetNewStyleCode(c.code), c.result) << c.code;
        EXPECT_EQ(STOREDEFAULTS.style, c.stored) << c.code;
    }
}

}  // namespace

namespace {

// Words restored from a state file that index no table entry start afresh
// when the options start.
TEST_F(LineStyleTest, WordsOutsideTheirTablesTakeTheirStartValues) {
    SHEETPALETTE.selectedType = 9;
    SHEETPALETTE.currentPattern[1] = 40;
    SHEETPALETTE.step = -3;
    STYLEPAL.widthCode = 77;
    STYLEPAL.newStyleCode = 150;
    EDT_lstyle_CheckWords();
    EXPECT_EQ(SHEETPALETTE.selectedType, 1);
    EXPECT_EQ(SHEETPALETTE.currentPattern[1], 1);
    EXPECT_EQ(SHEETPALETTE.step, 1);
    EXPECT_EQ(STYLEPAL.widthCode, 0);
    EXPECT_EQ(STYLEPAL.newStyleCode, 0);
    // The line-type menu and the colour words the same way.
    LTYPEMENU = LineTypeMenu{3, 1, 5};
    STOREDEFAULTS.defaultStyle = 200;
    Run(EDT_ltype_Option, {"!cmd"});
    EXPECT_EQ(LTYPEMENU.kind, 2);
    EXPECT_EQ(LTYPEMENU.chosen, 3);
    EXPECT_EQ(STOREDEFAULTS.defaultStyle, 0);
    COLOURWORDS.current = 500;
    COLOUROVERRIDE.mode = 1;
    COLOUROVERRIDE.colour = 300;
    Run(EDT_cmd_F6Panels, {"!cmd"});
    EXPECT_EQ(COLOURWORDS.current, 1);
    EXPECT_EQ(COLOUROVERRIDE.mode, 0);
    COLOURWORDS = ColourWords{};
    DSP_colour_ResetOverride();
}

}  // namespace
