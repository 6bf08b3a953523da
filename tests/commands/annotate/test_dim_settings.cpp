// The settings option of the dimensioning command on queued events: the
// settings menu's rows, the dual precision typed, the cells of the sample
// ("@cell band side line column" indicates the sample note of that cell
// while the option runs), how the option ends, and that the sample leaves
// nothing in the model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "commands/annotate/dim.h"
#include "defaults/record.h"
#include "session/input.h"
#include "store/adim.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/note.h"
#include "store/tol.h"
#include "tests/commands/annotate/cmd15_fixture.h"
#include "tests/store/geom_elements.h"
#include "toolkit/loc.h"

namespace {

using dimcmd::DimCommand;
using dimtest::Member;

const SampleNote* FindSample(int band, int side, int line, int column) {
    for (int i = 0; i < DIMSAMPLE.count; ++i) {
        const SettingsCell& c = DIMSAMPLE.notes[i].cell;
        if (c.band == band && c.side == side && c.line == line && c.column == column) return &DIMSAMPLE.notes[i];
    }
    return nullptr;
}

// "@cell B S L C": the sample note of that cell indicated at its position.
std::int32_t CellListener(RawEvent* raw, std::int16_t* eventWord) {
    if (raw->kind != RAW_TEXT) return -1;
    int b = 0, s = 0, l = 0, c = 0;
    if (std::sscanf(raw->text, "@cell %d %d %d %d", &b, &s, &l, &c) != 4) return -1;
    const SampleNote* n = FindSample(b, s, l, c);
    if (n == nullptr) return -1;
    std::uint32_t w[2] = {};
    MS_elem_ReadData(n->note, 2, 2, w);
    float p[3] = {}, none[3] = {};
    std::memcpy(p, w, sizeof w);
    UIT_loc_SetEvent(0, n->note, p, none);
    *eventWord = EV_LOCATOR;
    return 0;
}

class DimSettings : public DimCommand {
protected:
    void SetUp() override {
        DimCommand::SetUp();
        saved_ = DEFAULTS;
        SES_input_Reset();
        SES_input_AddListener(CellListener);
        SES_input_AddListener(dimcmd::Listener);
        // Lengths in the defaults record are in half the drawing's unit.
        MS_tol_SetScale(2.0f);
        DEFAULTS.upi = 4.0f;
        DIMSAVED = DIMSETTINGS;
        DIMSAVED.textHeight = 1.25f;
        DIMSAVED.overshootLength = 0.5f;
        DIMSAVED.symbolSpacing = 3;
        DIMSAVED.gapCode = 6;
        DIMSAVED.dualPrecision = 3;
        DIMSAVED.dualFormat = 0;
        DIMSETTINGS.dualPrecision = 1;
        DIMSETTINGS.symbolIndex = 5;
        DIMSETTINGS.currentOption = 13;
        DIMSETTINGS.previousOption = 3;
    }
    void TearDown() override {
        ANN_dim_ResetSettingsSample();
        DEFAULTS = saved_;
        DimCommand::TearDown();
    }
    int ElementCount() const {
        int n = 0;
        for (std::uint16_t i = 1; i < CURMODEL.header.elementLimit; ++i) {
            std::int16_t t = 0, s = 0, f = 0, len = 0;
            MS_elem_GetType(ElementHandle{static_cast<std::uint16_t>(mainRow), i}, t, s, f, len);
            if (t != 0) ++n;
        }
        return n;
    }
    static std::int16_t Flag(const ElementHandle& h) {
        std::int16_t t = 0, s = 0, f = 0, len = 0;
        MS_elem_GetType(h, t, s, f, len);
        return f;
    }
    static std::string Field(const ElementHandle& note, int offset) {
        char text[16];
        std::uint32_t w[4] = {};
        MS_elem_ReadData(note, 4, kNoteHeaderDwords + offset / 4, w);
        std::memcpy(text, w, sizeof text);
        return std::string(text, sizeof text);
    }
    // A fresh model and settings within one test.
    void Fresh() {
        TearDown();
        SetUp();
    }
    static std::string Padded(const std::string& s) { return s + std::string(16 - s.size(), ' '); }
    DefaultsRecord saved_{};
};

TEST_F(DimSettings, MenuRowsChangeTheSettingsAndTheLengthsGoIntoTheDefaults) {
    struct Case {
        const char* what;
        std::vector<std::string> events;  // after them: "!fk 19 1" leaves the option, "!cmd" the command
        std::function<void()> check;
        bool inRow = true;  // the events end in a row's loop
    };
    const Case cases[] = {
        {"a text height typed, in the settings and in the defaults record's unit",
         {"!fk 16 1", "3.5"},
         [] {
             EXPECT_FLOAT_EQ(DIMSETTINGS.textHeight, 3.5f);
             EXPECT_FLOAT_EQ(DEFAULTS.dim_text_height, 7.0f);
         }},
        {"a text height of 0 or below is refused", {"!fk 16 1", "0", "-2"},
         [] { EXPECT_FLOAT_EQ(DIMSETTINGS.textHeight, 2.0f); }},
        {"no data restores the saved text height, in the defaults record too", {"!fk 16 1", "5", "!nd"},
         [] {
             EXPECT_FLOAT_EQ(DIMSETTINGS.textHeight, 1.25f);
             EXPECT_FLOAT_EQ(DEFAULTS.dim_text_height, 2.5f);
         }},
        {"the overshoot takes any value", {"!fk 16 3", "-0.25"},
         [] {
             EXPECT_FLOAT_EQ(DIMSETTINGS.overshootLength, -0.25f);
             EXPECT_FLOAT_EQ(DEFAULTS.dim_overshoot_length, -0.5f);
         }},
        {"end conditions by the rows of their menu", {"!fk 16 2", "!fk 22 3"},
         [] { EXPECT_EQ(DIMSETTINGS.endCondition, 14); }},
        {"the last end condition row", {"!fk 16 2", "!fk 22 1", "!fk 22 9"},
         [] { EXPECT_EQ(DIMSETTINGS.endCondition, 17); }},
        {"a symbol spacing of 0 to 9", {"!fk 16 4", "9"}, [] { EXPECT_EQ(DIMSETTINGS.symbolSpacing, 9); }},
        {"a symbol spacing outside 0-9 is refused", {"!fk 16 4", "10", "-1"},
         [] { EXPECT_EQ(DIMSETTINGS.symbolSpacing, 0); }},
        {"no data restores the saved spacing", {"!fk 16 4", "7", "!nd"},
         [] { EXPECT_EQ(DIMSETTINGS.symbolSpacing, 3); }},
        {"the diameter symbol", {"!fk 16 5", "!fk 18 2"}, [] { EXPECT_EQ(DIMSETTINGS.symbolIndex, 6); }},
        {"no data leaves no symbol", {"!fk 16 5", "!nd"}, [] { EXPECT_EQ(DIMSETTINGS.symbolIndex, 0); }},
        {"gap codes 4 to 6 by the rows 1 to 3", {"!fk 16 6", "!fk 17 1"}, [] { EXPECT_EQ(DIMSETTINGS.gapCode, 4); }},
        {"no data restores the saved gap code", {"!fk 16 6", "!fk 17 2", "!nd"},
         [] { EXPECT_EQ(DIMSETTINGS.gapCode, 6); }},
        {"a key of another row leaves one row's loop for that row", {"!fk 16 4", "!fk 16 6", "!fk 17 3"},
         [] { EXPECT_EQ(DIMSETTINGS.gapCode, 6); }},
        {"the dual precision typed at the main state", {"/16"},
         [] {
             EXPECT_EQ(DIMSETTINGS.dualPrecision, 16);
             EXPECT_EQ(DIMSETTINGS.dualFormat, 1);
         },
         false},
        {"a dual precision that is no setting changes nothing", {"99"},
         [] { EXPECT_EQ(DIMSETTINGS.dualPrecision, 1); }, false},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) Fresh();
        first = false;
        std::vector<std::string> events = c.events;
        // Back to the main state (a key of menu 19 in a row), then the option
        // ends with menu 19 and the menu returns to option 3.
        if (c.inRow) events.push_back("!fk 19 1");
        events.insert(events.end(), {"!fk 19 1", "!cmd"});
        EXPECT_EQ(Command(events), 1);
        c.check();
        EXPECT_EQ(DIMSETTINGS.currentOption, 3) << "leaving by menu 19 returns to the previous option";
    }
}

// A row of lengths shows the value it holds and then each value typed, with
// four decimals, its sign kept.
TEST_F(DimSettings, ALengthRowShowsItsValueAndEachValueTyped) {
    const struct {
        const char* what;
        std::vector<std::string> events;
        std::vector<std::string> shown;
    } cases[] = {
        {"the text height", {"!fk 16 1", "3.5"}, {"Now 2.0000 ", "Now 3.5000 "}},
        {"the overshoot", {"!fk 16 3", "-0.25"}, {"Now 1.0000 ", "Now -0.2500 "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        const std::size_t from = Echoed().size();
        std::vector<std::string> events = c.events;
        events.insert(events.end(), {"!fk 19 1", "!fk 19 1", "!cmd"});
        EXPECT_EQ(Command(events), 1);
        const std::string shown = Echoed().substr(from);
        std::size_t at = 0;
        for (const std::string& t : c.shown) {
            at = shown.find(t, at);
            EXPECT_NE(at, std::string::npos) << t << " in\n" << shown;
            if (at == std::string::npos) break;
        }
    }
}

TEST_F(DimSettings, RefusalsSayWhyAndTheOptionEnds) {
    Command({"!fk 16 1", "0", "!fk 19 1", "!fk 16 4", "12", "!fk 19 1", "99", "!fk 19 1", "!cmd"});
    const std::string all = Echoed();
    EXPECT_EQ(Count(all, "Not accepted"), 3) << all;
    EXPECT_NE(all.find("Text height: type it"), std::string::npos) << all;
    EXPECT_NE(all.find("Symbol spacing: type 0 to 9"), std::string::npos) << all;

    // No data at the main state restores the dual pair and ends the option;
    // a command selection ends the command at once.
    Fresh();
    Command({"/8", "!nd", "!cmd"});
    EXPECT_EQ(DIMSETTINGS.dualPrecision, 3);
    EXPECT_EQ(DIMSETTINGS.dualFormat, 0);
    EXPECT_EQ(DIMSETTINGS.currentOption, 3);
    Fresh();
    Command({"!cmd"});
    EXPECT_EQ(DIMSETTINGS.currentOption, 13);
}

TEST_F(DimSettings, SampleCellsSetUnitsModesValuesTextsAndPrecisions) {
    const ElementHandle line = storeReals(2, 0, {0, 1, 0, 0, 10});  // y = 0 from x 0 to 10
    MS_cont_CommitOrRollback(1);
    const int before = ElementCount();
    Command({"@cell 1 1 0 1",                   // the second unit: cm
             "@cell 2 0 0 2", "@cell 2 1 0 1",  // limits for the value, tolerance text for the dual one
             "@cell 3 0 0 0", "0.05", "!fk 19 1",
             "@cell 3 1 1 0", "-0.1", "!fk 19 1",
             "@cell 4 1 0 0", "mm", "12345678901234567", "!fk 19 1",
             "@cell 5 0 0 0", "/8", "!fk 19 1",
             "@cell 5 1 0 0", "x", "!fk 19 1",
             Loc(line, 5, 0),  // a line of the drawing is passed over
             "!fk 19 1", "!cmd"});
    EXPECT_EQ(DIMSETTINGS.dualUnit, 2);
    EXPECT_EQ(DIMSETTINGS.primaryTolMode, 2);
    EXPECT_EQ(DIMSETTINGS.dualTolMode, 1);
    EXPECT_FLOAT_EQ(DIMSETTINGS.primaryTolPlus, 0.05f);
    EXPECT_FLOAT_EQ(DIMSETTINGS.dualTolMinus, -0.1f);
    EXPECT_EQ(std::string(DIMSETTINGS.dualSuffix.data(), 16), Padded("mm")) << "a text longer than 16 is refused";
    EXPECT_EQ(DIMSETTINGS.lengthPrecision, 8);
    EXPECT_EQ(DIMSETTINGS.lengthFormat, 1);
    EXPECT_EQ(DIMSETTINGS.dualPrecision, 1) << "no precision in the typed text";
    EXPECT_EQ(DIMSETTINGS.currentOption, 3);
    // The sample is gone with the option.
    EXPECT_EQ(ElementCount(), before);
    EXPECT_FALSE(DIMSAMPLE.active);
    EXPECT_EQ(DIMSAMPLE.count, 0);

    // The ninth cell of the unit grid: no dual unit.
    Fresh();
    DIMSETTINGS.dualUnit = 4;
    Command({"@cell 1 1 2 2", "!fk 19 1", "!cmd"});
    EXPECT_EQ(DIMSETTINGS.dualUnit, 0);
}

TEST_F(DimSettings, SampleMarksTheCurrentValuesAndShowsTheLinesAModeUses) {
    DIMSETTINGS.dualUnit = 0;
    DIMSETTINGS.primaryTolMode = 0;
    DIMSETTINGS.dualTolMode = 1;
    DIMSETTINGS.primaryTolPlus = 1.5f;
    DIMSETTINGS.lengthPrecision = 3;
    DIMSETTINGS.lengthFormat = 0;
    Status st = 9;
    ANN_dim_SettingsSample(0, 1, st);
    ASSERT_EQ(st, 0);
    ASSERT_TRUE(DIMSAMPLE.active);
    // The title's measures {height 1.0, width 0.5, gap 0.25}; a cell's {0.6, 0.3, 0.15}.
    const Member title = member(DIMSAMPLE.notes[0].note);
    EXPECT_FLOAT_EQ(title.reals[0], 1.0f);
    EXPECT_FLOAT_EQ(title.reals[4], 0.5f);
    EXPECT_FLOAT_EQ(title.reals[6], 0.25f);
    const SampleNote* plus = FindSample(3, 0, 0, 0);
    ASSERT_NE(plus, nullptr);
    const Member cell = member(plus->note);
    EXPECT_FLOAT_EQ(cell.reals[0], 0.6f);
    EXPECT_FLOAT_EQ(cell.reals[4], 0.3f);
    EXPECT_FLOAT_EQ(cell.reals[6], 0.15f);

    // Marks: "none" of the unit grid and of the value's modes, "tol." of the dual one.
    EXPECT_EQ(Flag(FindSample(1, 1, 2, 2)->note), 2);
    EXPECT_EQ(Flag(FindSample(1, 1, 0, 0)->note), 1);
    EXPECT_EQ(Flag(FindSample(2, 0, 0, 0)->note), 2);
    EXPECT_EQ(Flag(FindSample(2, 1, 0, 1)->note), 2);
    // Mode 0 hides the value's tolerance lines; mode 1 shows values and texts.
    EXPECT_EQ(Flag(plus->note), 0);
    EXPECT_EQ(Flag(FindSample(4, 0, 1, 0)->note), 0);
    EXPECT_EQ(Flag(FindSample(4, 0, 0, 0)->note), 1) << "the suffix is always shown";
    EXPECT_EQ(Flag(FindSample(3, 1, 0, 0)->note), 1);
    EXPECT_EQ(Flag(FindSample(4, 1, 2, 0)->note), 1);
    // The fields show the current values.
    EXPECT_EQ(Field(plus->note, plus->cell.textOffset), Padded("1.5000"));
    const SampleNote* prec = FindSample(5, 0, 0, 0);
    EXPECT_EQ(Field(prec->note, prec->cell.textOffset), Padded("3"));

    // Limits (mode 2) for the value: its values shown, its texts not; the
    // marks move.
    SettingsCell c;
    EXPECT_EQ(ANN_dim_SettingsPick(1, FindSample(2, 0, 0, 2)->note, nullptr, 0, nullptr, c, st), 1);
    EXPECT_EQ(DIMSETTINGS.primaryTolMode, 2);
    EXPECT_EQ(Flag(FindSample(2, 0, 0, 0)->note), 1);
    EXPECT_EQ(Flag(FindSample(2, 0, 0, 2)->note), 2);
    EXPECT_EQ(Flag(plus->note), 1);
    EXPECT_EQ(Flag(FindSample(4, 0, 1, 0)->note), 0);

    // A value stored goes into its cell; a value that is no number is refused.
    EXPECT_EQ(ANN_dim_SettingsPick(1, plus->note, nullptr, 0, nullptr, c, st), 2);
    EXPECT_EQ(c.band, 3);
    ANN_dim_SettingsPick(2, plus->note, nullptr, -0.125f, nullptr, c, st);
    EXPECT_EQ(st, 0);
    EXPECT_FLOAT_EQ(DIMSETTINGS.primaryTolPlus, -0.125f);
    EXPECT_EQ(Field(plus->note, c.textOffset), Padded("-0.1250"));
    ANN_dim_SettingsPick(2, plus->note, nullptr, std::nanf(""), nullptr, c, st);
    EXPECT_EQ(st, 1);
    EXPECT_FLOAT_EQ(DIMSETTINGS.primaryTolPlus, -0.125f);
    // Notes that are no cell: the title, the label of the unit grid, a note
    // of the drawing.
    EXPECT_EQ(ANN_dim_SettingsPick(1, DIMSAMPLE.notes[0].note, nullptr, 0, nullptr, c, st), 0);
    EXPECT_EQ(ANN_dim_SettingsPick(1, DIMSAMPLE.notes[3].note, nullptr, 0, nullptr, c, st), 0);
    MS_cont_CommitOrRollback(0);
}

}  // namespace
