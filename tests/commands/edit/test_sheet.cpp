// The appearance command's words of the session state: every word saved from
// its owner in its place, put back into its owner, and colour words outside
// their range taking their start values.
#include "commands/edit/sheet.h"

#include <gtest/gtest.h>

#include <bit>

#include "commands/edit/lstyle.h"
#include "commands/edit/ltype.h"
#include "commands/edit/width.h"
#include "display/colour.h"
#include "session/spnl.h"

namespace {

// Checks that the appearance command's state survives a trip through an AppearanceWords record and
// that bad colour words are corrected on the way back. The state lives in globals that outlast a
// test, so the fixture resets them before and after each one. The first test sets the owners,
// saves them, resets them and restores, so that what it reads back can only come from the record.
// The second fills records by hand and restores them over a reset state.
class SheetWords : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        COLOURWORDS = ColourWords{};
        DSP_colour_ResetOverride();
        EDT_lstyle_Reset();
        EDT_sheet_ResetPalette();
        EDT_width_Reset();
    }
    // Every word the command keeps, each of its own value.
    static void SetAll() {
        COLOURWORDS.current = 17;
        COLOURWORDS.panelShown = 1;
        COLOURWORDS.mode = 3;
        COLOURWORDS.commandState = 2;
        COLOUROVERRIDE.mode = 1;
        COLOUROVERRIDE.colour = 42;
        STYLEPAL.shown = 1;
        STYLEPAL.styleCode = 107;
        STYLEPAL.widthCode = 5;
        SHEETPALETTE.step = 4;
        SHEETPALETTE.selectedType = 3;
        // Index 2 is the entry of selected type 3, since entries are indexed by type less one. It
        // is the one pattern entry the record carries, in palette[5].
        SHEETPALETTE.currentPattern[2] = 2;
        STYLEPAL.newStyleCode = 113;
        STYLEPAL.newWidthCode = 9;
        WIDTHSET.paletteShown = 1;
        WIDTHSET.kind = 2;
        WIDTHSET.newSet = 100;
        WIDTHSET.newKind = 1;
        WIDTHSET.newIndex = 7;
        EDT_width_Current() = 0.35f;
        WIDTHSET.newValue = 0.7f;
    }
};

TEST_F(SheetWords, EveryWordInItsPlaceAndBack) {
    SetAll();
    AppearanceWords w;
    EDT_sheet_SaveWords(w);
    const std::int16_t colour[6] = {17, 1, 3, 2, 1, 42};
    const std::int16_t palette[8] = {1, 107, 5, 4, 3, 2, 113, 9};
    const std::int16_t pages[5] = {1, 2, 100, 1, 7};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.colour[i], colour[i]) << "colour word " << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(w.palette[i], palette[i]) << "palette word " << i;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(w.pages[i], pages[i]) << "page word " << i;
    // The widths travel as the bit patterns of their floats, not as rounded numbers, which is why
    // exact comparison also holds after the restore.
    EXPECT_EQ(w.values[0], std::bit_cast<std::int32_t>(0.35f));
    EXPECT_EQ(w.values[1], std::bit_cast<std::int32_t>(0.7f));

    Reset();
    EDT_sheet_RestoreWords(w);
    EXPECT_EQ(COLOURWORDS.current, 17);
    EXPECT_EQ(COLOURWORDS.panelShown, 1);
    EXPECT_EQ(COLOURWORDS.mode, 3);
    EXPECT_EQ(COLOURWORDS.commandState, 2);
    EXPECT_EQ(COLOUROVERRIDE.mode, 1);
    EXPECT_EQ(COLOUROVERRIDE.colour, 42);
    // Neither this switch nor altColour is in the record: the restore derives both from the
    // override words, here 42 - 1 = 41.
    EXPECT_EQ(COLOURWORDS.altSwitch, 1) << "the panel's mark of the colour for new elements";
    EXPECT_EQ(COLOURWORDS.altColour, 41) << "as a colour number";
    EXPECT_EQ(STYLEPAL.shown, 1);
    EXPECT_EQ(STYLEPAL.styleCode, 107);
    EXPECT_EQ(STYLEPAL.widthCode, 5);
    // SetAll leaves this word alone. The restore takes it from the width code, 5, as that is not
    // the by-value code 100.
    EXPECT_EQ(STYLEPAL.keptWidthCode, 5);
    EXPECT_EQ(SHEETPALETTE.step, 4);
    EXPECT_EQ(SHEETPALETTE.selectedType, 3);
    EXPECT_EQ(SHEETPALETTE.currentPattern[2], 2);
    EXPECT_EQ(SHEETPALETTE.currentPattern[0], 1) << "other groups' entries stay";
    EXPECT_EQ(STYLEPAL.newStyleCode, 113);
    EXPECT_EQ(STYLEPAL.newWidthCode, 9);
    EXPECT_EQ(WIDTHSET.paletteShown, 1);
    EXPECT_EQ(WIDTHSET.kind, 2);
    EXPECT_EQ(WIDTHSET.newSet, 100);
    EXPECT_EQ(WIDTHSET.newKind, 1);
    EXPECT_EQ(WIDTHSET.newIndex, 7);
    EXPECT_EQ(EDT_width_Current(), 0.35f);
    EXPECT_EQ(WIDTHSET.newValue, 0.7f);
}

TEST_F(SheetWords, ColourWordsOutsideTheirRangeAndTheKeptWidthRow) {
    struct Case {
        const char* what;
        std::int16_t colour[6];
        // The values expected after the restore, in the same order as the six input words.
        std::int16_t current, shown, mode, state, overrideMode, overrideColour;
    };
    // Accepted are current colours 1 to 120, modes 0 to 5 and states 0 to 2. An override needs the
    // word 1 and a colour from 1 to 120.
    const Case cases[] = {
        {"colour 0 and 121 past both ends", {0, 2, 6, 3, 0, 121}, 1, 0, 0, 0, 0, 0},
        {"the last colour, panel shown, top mode and state", {120, 1, 5, 2, 0, 120}, 120, 1, 5, 2, 0, 120},
        {"an override on a colour past the last: off, no colour", {5, 0, 0, 0, 1, 121}, 5, 0, 0, 0, 0, 0},
        {"an override on colour 0: off", {5, 0, 0, 0, 1, 0}, 5, 0, 0, 0, 0, 0},
        {"an override word other than 1: off, the colour kept", {5, 0, 0, 0, 2, 9}, 5, 0, 0, 0, 0, 9},
        {"negative words", {-1, -1, -1, -1, 1, -1}, 1, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        AppearanceWords w;
        std::copy(c.colour, c.colour + 6, w.colour);
        EDT_sheet_RestoreWords(w);
        EXPECT_EQ(COLOURWORDS.current, c.current);
        EXPECT_EQ(COLOURWORDS.panelShown, c.shown);
        EXPECT_EQ(COLOURWORDS.mode, c.mode);
        EXPECT_EQ(COLOURWORDS.commandState, c.state);
        EXPECT_EQ(COLOUROVERRIDE.mode, c.overrideMode);
        EXPECT_EQ(COLOUROVERRIDE.colour, c.overrideColour);
        EXPECT_EQ(COLOURWORDS.altSwitch, c.overrideMode);
        // The offset of one also holds with no override colour: 0 gives -1, and 120 gives 119.
        EXPECT_EQ(COLOURWORDS.altColour, c.overrideColour - 1);
    }
    // Widths by value used last (code 100): the kept code is the palette's
    // width row less one. A group outside 1..6 saves entry 0 and changes no
    // group's entry when put back.
    Reset();
    AppearanceWords w;
    w.palette[2] = 100;
    // This word supplies the kept width code: 8 - 1 = 7.
    w.palette[3] = 8;
    w.palette[4] = 7;
    // Differs from the start value 1, so a write to a group's entry would show in the loop below.
    w.palette[5] = 4;
    EDT_sheet_RestoreWords(w);
    EXPECT_EQ(STYLEPAL.keptWidthCode, 7);
    for (int i = 0; i < kLineTypes; ++i) EXPECT_EQ(SHEETPALETTE.currentPattern[i], 1) << i;
    AppearanceWords back;
    EDT_sheet_SaveWords(back);
    // The type word itself is not corrected: 7 is restored and saved again, while its pattern word
    // 4 comes back as 0.
    EXPECT_EQ(back.palette[4], 7);
    EXPECT_EQ(back.palette[5], 0);
}

}  // namespace
