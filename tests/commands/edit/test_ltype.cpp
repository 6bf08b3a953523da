// Command 6's top and its line-type option on queued events: the kind and
// weight menus, which elements take which codes, what happens to their
// width, the take-back, the code for new elements, the option kept across
// runs, and the recorder's exclusion test.
#include "tests/commands/edit/appear_fixture.h"

#include "commands/edit/sheet.h"
#include "display/defer.h"
#include "store/dir.h"

using namespace appeartest;

namespace {

using LineTypeTest = AppearTest;

TEST_F(LineTypeTest, KindAndWeightPairsGiveTheTableCodes) {
    struct Pair {
        std::int16_t kind, weight, code;
    };
    // Every pair of the two menus; -1 where the pair does not exist.
    const Pair table[] = {{1, 1, 2},  {1, 2, 0},  {1, 3, 1},  {2, 1, -1}, {2, 2, 3},  {2, 3, 4},
                          {3, 1, -1}, {3, 2, -1}, {3, 3, 5},  {4, 1, -1}, {4, 2, -1}, {4, 3, 6},
                          {5, 1, -1}, {5, 2, 7},  {5, 3, -1}, {6, 1, -1}, {6, 2, 8},  {6, 3, -1}};
    for (const Pair& p : table) EXPECT_EQ(EDT_ltype_CodeOf(p.kind, p.weight), p.code) << p.kind << "," << p.weight;
}

TEST_F(LineTypeTest, KindMovesTheWeightAndAMissingPairIsIgnored) {
    // Kind 1, weight 1: code 2. Kind 3 moves the weight to 3 (code 5);
    // weight 1 afterwards changes nothing.
    EXPECT_EQ(Run(EDT_ltype_Option, {"!fk 2 1", "!fk 3 1", "!fk 2 3", "!fk 3 1", "!cmd"}), EV_COMMAND);
    EXPECT_EQ(LTYPEMENU.kind, 3);
    EXPECT_EQ(LTYPEMENU.weight, 3);
    EXPECT_EQ(LTYPEMENU.chosen, 5);
    // Kinds 5 and 6 take weight 2; kind 2 at weight 1 would not exist.
    Run(EDT_ltype_Option, {"!fk 2 6", "!cmd"});
    EXPECT_EQ(LTYPEMENU.weight, 2);
    EXPECT_EQ(LTYPEMENU.chosen, 8);
    Run(EDT_ltype_Option, {"!fk 2 1", "!fk 3 1", "!fk 2 2", "!cmd"});
    EXPECT_EQ(LTYPEMENU.weight, 2);
    EXPECT_EQ(LTYPEMENU.chosen, 3);
}

TEST_F(LineTypeTest, ElementsTakeOnlyTheCodesThatSuitThem) {
    const ElementHandle point = Point();
    const ElementHandle arc = Arc();
    const ElementHandle line = Line();
    // Code 3 (the start-up pair): the point refuses it, the arc takes it.
    Run(EDT_ltype_Option, {Loc(point, 1, 1), Loc(arc, 2, 0), "!cmd"});
    EXPECT_EQ(Style(point), 0);
    EXPECT_EQ(Style(arc), 3);
    // Code 7 (kind 5): the point takes it.
    Run(EDT_ltype_Option, {"!fk 2 5", Loc(point, 1, 1), "!cmd"});
    EXPECT_EQ(Style(point), 7);
    // Code 8 (kind 6) is for lines: the arc gets message 8 and keeps 3.
    Run(EDT_ltype_Option, {"!fk 2 6", Loc(arc, 2, 0), Loc(line, 0, 1), "!cmd"});
    EXPECT_EQ(Style(arc), 3);
    EXPECT_EQ(Style(line), 8);
    EXPECT_TRUE(Shown("does not suit"));
    // An area fill takes codes 0 to 2 only: 3 is refused, 1 (kind 1, weight 3) taken.
    const ElementHandle fill = StoreWith(2110, 0, std::vector<float>(12, 0.0f), 0);
    Run(EDT_ltype_Option, {"!fk 2 2", Loc(fill, 0, 0), "!cmd"});
    EXPECT_EQ(Style(fill), 0);
    Run(EDT_ltype_Option, {"!fk 2 1", "!fk 3 3", Loc(fill, 0, 0), "!cmd"});
    EXPECT_EQ(Style(fill), 1);
}

TEST_F(LineTypeTest, AStandardWidthGoesAndAWidthByValueStays) {
    const ElementHandle coded = Line(1, 0, 5);
    const ElementHandle valued = Line(2);
    ASSERT_EQ(MS_elem_SetSizeValue(valued, 100, 0.5f, 0), 0);
    Run(EDT_ltype_Option, {Loc(coded, 0, 1), Loc(valued, 0, 2), "!cmd"});
    EXPECT_EQ(Style(coded), 3);
    EXPECT_EQ(Width(coded), 0);
    EXPECT_EQ(Style(valued), 3);
    EXPECT_EQ(Width(valued), 100);
}

TEST_F(LineTypeTest, NoDataAfterOneChangeTakesItBackAndOtherInputGoesOn) {
    const ElementHandle a = Line(1, 1, 5);
    const ElementHandle b = Line(2, 1, 4);
    // a is taken back; the pick of b right after a's change is the next pick.
    Run(EDT_ltype_Option, {Loc(a, 0, 1), "!nd", Loc(b, 0, 2), Loc(a, 0, 1), "!cmd"});
    EXPECT_EQ(Style(a), 3);
    EXPECT_EQ(Width(a), 0);
    EXPECT_EQ(Style(b), 3);
    EXPECT_EQ(Width(b), 0);
    Run(EDT_ltype_Option, {Loc(b, 0, 2), "!cmd"});  // already code 3 with width 0: left alone
    const ElementHandle c = Line(3, 1, 5);
    Run(EDT_ltype_Option, {Loc(c, 0, 3), "!nd", "!cmd"});
    EXPECT_EQ(Style(c), 1);
    EXPECT_EQ(Width(c), 5);
}

TEST_F(LineTypeTest, NoDataChangesTheSelectionAndEndsIt) {
    const ElementHandle a = Line(1);
    const ElementHandle b = Arc();
    MS_sel_AddElement(a);
    MS_sel_AddElement(b);
    Run(EDT_ltype_Option, {"!fk 2 1", "!fk 3 3", "!nd", "!cmd"});
    EXPECT_EQ(Style(a), 1);
    EXPECT_EQ(Style(b), 1);
    std::int16_t state = 1;
    MS_sel_IsSelected(a, state);
    EXPECT_EQ(state, 0);
}

TEST_F(LineTypeTest, MakeCurrentSetsTheCodeForNewElementsExceptForLinesOnly) {
    STYLEPAL.newStyleCode = 105;
    STOREDEFAULTS.style = 105;
    Run(EDT_ltype_Option, {"!fk 2 3", "!fk 4 2", "!cmd"});
    EXPECT_EQ(STOREDEFAULTS.defaultStyle, 5);
    EXPECT_EQ(STOREDEFAULTS.style, 0);  // the patterned style for new elements gave way
    Run(EDT_ltype_Option, {"!fk 2 6", "!fk 4 2", "!cmd"});
    EXPECT_EQ(STOREDEFAULTS.defaultStyle, 5);
    EXPECT_TRUE(Shown("for lines only"));
    // A new line takes the current code.
    EXPECT_EQ(Style(Line(4)), 5);
}

TEST_F(LineTypeTest, AKeyOfAnotherMenuEndsTheOptionWithStatus5) {
    EXPECT_EQ(Run(EDT_ltype_Option, {"!fk 5 1"}), EV_FKEY);
}

TEST_F(LineTypeTest, AnOptionLeftByACommandIsEnteredDirectlyNextTime) {
    // Option 3 is left by a command: the next start enters it without a key;
    // a key of another menu then ends it and the option is forgotten.
    Run(EDT_cmd_F6Appearance, {"!fk 1 3", "!cmd"});
    EXPECT_EQ(F6STATE.resume, 3);
    for (std::int16_t line = 1; line <= 3; ++line) SES_msg_ClearLine(line);
    const int before = CountShown("give it the current width");
    Run(EDT_cmd_F6Appearance, {"!fk 12 1", "!cmd"});
    EXPECT_GT(CountShown("give it the current width"), before);
    EXPECT_EQ(F6STATE.resume, 0);
    // So is option 2.
    Run(EDT_cmd_F6Appearance, {"!fk 1 2", "!cmd"});
    EXPECT_EQ(F6STATE.resume, 2);
    Run(EDT_cmd_F6Appearance, {"!fk 9 9", "!cmd"});
    EXPECT_EQ(F6STATE.resume, 0);
    // Area fills open their menu, and are never resumed.
    Run(EDT_cmd_F6Appearance, {"!fk 1 5", "!cmd"});
    EXPECT_TRUE(Shown("Area fills: new fill"));
    EXPECT_EQ(F6STATE.resume, 0);
    // Option 1 left by another menu's key goes back to the menu.
    const ElementHandle line = Line();
    Run(EDT_cmd_F6Appearance, {"!fk 1 1", Loc(line, 0, 1), "!fk 5 1", "!cmd"});
    EXPECT_EQ(Style(line), 3);
    EXPECT_EQ(F6STATE.resume, 0);
}

TEST_F(LineTypeTest, TheColourOptionNeedsSixteenColours) {
    COLOUROVERRIDE.deviceColours = 8;
    Run(EDT_cmd_F6Appearance, {"!fk 1 4", "!cmd"});
    EXPECT_TRUE(Shown("Not offered"));
    EXPECT_EQ(F6STATE.resume, 0);
    COLOUROVERRIDE.deviceColours = 16;
}

TEST_F(LineTypeTest, OnlyElementsMadeDuringARecordingCountInScans) {
    const ElementHandle before = Line(1);
    // Idle: nothing is excluded.
    EXPECT_EQ(EDT_sheet_IsExcluded(before.number), 0);
    InputMode = -3;
    const ElementHandle made = Line(2);
    EXPECT_EQ(EDT_sheet_IsExcluded(before.number), 1);
    EXPECT_EQ(EDT_sheet_IsExcluded(made.number), 0);
    const ExclusionScan scan;
    EXPECT_TRUE(scan.Excluded(before.number));
    EXPECT_FALSE(scan.Excluded(made.number));
    InputMode = 0;
    EXPECT_FALSE(ExclusionScan().Excluded(before.number));
}

}  // namespace

namespace {

TEST_F(LineTypeTest, MakingALineTypeCurrentDropsThePatternedPairForNewElements) {
    STYLEPAL.newStyleCode = 104;
    STYLEPAL.newWidthCode = 3;
    STOREDEFAULTS.style = 104;
    STOREDEFAULTS.sizeCode = 3;
    Run(EDT_ltype_Option, {"!fk 4 2", "!cmd"});
    EXPECT_EQ(STYLEPAL.newStyleCode, 0);
    EXPECT_EQ(STYLEPAL.newWidthCode, 0);
    EXPECT_EQ(STOREDEFAULTS.style, 0);
    EXPECT_EQ(STOREDEFAULTS.sizeCode, 0);
    EXPECT_EQ(STOREDEFAULTS.defaultStyle, 3);
}

}  // namespace

namespace {

// Where an element's picture starts and ends.
std::vector<float> PictureEnds(const ElementHandle& h) {
    std::int32_t key = 0;
    const auto* s = Headless().FindSegment(DSP_seg_ElementKey(h, key));
    if (!s || s->primitives.empty() || s->primitives.front().points.empty() || s->primitives.back().points.empty())
        return {};
    const GwPoint a = s->primitives.front().points.front(), b = s->primitives.back().points.back();
    return {a.x, a.y, b.x, b.y};
}

TEST_F(LineTypeTest, ShowOnlyTakesEachElementOnceWhenTheChainLeadsBack) {
    // Six lines y = 1..6, the even ones of line type 3; the chain of the last
    // leads back to the first (a damaged drawing).
    MS_elem_ResetStoreDefaults();
    std::vector<ElementHandle> lines;
    for (int i = 1; i <= 6; ++i) lines.push_back(Line(static_cast<float>(i), i % 2 == 1 ? 0 : 3));
    MS_dir_WriteWord(dirent::nextWord(lines.back().number), lines.front().number);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 1, ElementHandle{}, drawn);
    DSP_defer_Reset();

    EDT_ltype_ShowOnly(0);
    // The solid lines are drawn, from (-5, y) to (5, y); the others are
    // deferred, each once, in chain order.
    for (int i = 1; i <= 6; i += 2)
        EXPECT_EQ(PictureEnds(lines[static_cast<std::size_t>(i - 1)]),
                  (std::vector<float>{-5, static_cast<float>(i), 5, static_cast<float>(i)}))
            << "line " << i;
    for (int i = 2; i <= 6; i += 2) EXPECT_TRUE(PictureEnds(lines[static_cast<std::size_t>(i - 1)]).empty()) << i;
    EXPECT_EQ(DEFERREDELEMENTS.entries, (std::vector<ElementHandle>{lines[1], lines[3], lines[5]}));
}

}  // namespace
