// The dimension settings: what the defaults record gives them, what the text
// defaults' reset resets and saves, and the quiet flag of rebuilds.
#include "store/adim.h"

#include <gtest/gtest.h>

#include "defaults/record.h"
#include "store/elem.h"
#include "store/model.h"
#include "tests/store/fixture.h"
#include "tests/support/scoped_value.h"

namespace {

// The six lengths all differ, so a length copied into the wrong setting fails its own check. The
// values given here are nonzero, while d{} leaves the other fields zero, so a skipped field does
// not pass by chance.
DefaultsRecord record() {
    DefaultsRecord d{};
    d.dim_standard = 5;
    d.dim_text_height = 0.125f;
    d.dim_overshoot_length = 0.0625f;
    d.dim_tail_length = 0.25f;
    d.flip_tolerance = 0.5f;
    d.gap_size = 0.1f;
    d.dim_dot_radius = 0.05f;
    d.gap_code = 6;
    d.dim_end_cond = 17;
    d.dim_length_precision = 16;
    d.dim_length_format = 1;
    d.dim_angle_precision = 2;
    d.dim_angle_format = 3;
    d.dim_leading_zero = 1;
    d.dim_trailing_zero = 1;
    return d;
}

class DimensionSettingsTest : public ::testing::Test {
protected:
    // DIMSETTINGS is global and outlives a test, so it is reset on both sides: changes left by an
    // earlier test cannot reach this one, nor this one's a later test. The expected standard word
    // of 2 below rests on this reset.
    void SetUp() override { ANN_dim_ResetState(); }
    void TearDown() override { ANN_dim_ResetState(); }
};

TEST_F(DimensionSettingsTest, TheDefaultsRecordFillsTheKeyedFields) {
    const DefaultsRecord d = record();
    // Lengths are multiplied by the last argument, so 0.125 becomes 3.175 at 25.4. Codes,
    // precisions and formats are taken over unscaled.
    ANN_dim_LoadSettings(kDimLoadStartup, d, 25.4f);
    // A reference, not a copy, so the checks after the later loads see the new values.
    const DimensionSettings& s = DIMSETTINGS;
    EXPECT_EQ(s.kind, 5) << "the start-up sets the kind";
    EXPECT_EQ(s.standard, 2) << "and leaves the standard word";
    EXPECT_FLOAT_EQ(s.textHeight, 0.125f * 25.4f);
    EXPECT_FLOAT_EQ(s.overshootLength, 0.0625f * 25.4f);
    EXPECT_FLOAT_EQ(s.tailLength, 0.25f * 25.4f);
    EXPECT_FLOAT_EQ(s.flipTolerance, 0.5f * 25.4f);
    EXPECT_FLOAT_EQ(s.gapSize, 0.1f * 25.4f);
    EXPECT_FLOAT_EQ(s.dotRadius, 0.05f * 25.4f);
    EXPECT_EQ(s.gapCode, 6);
    EXPECT_EQ(s.endCondition, 17);
    EXPECT_EQ(s.lengthPrecision, 16);
    EXPECT_EQ(s.startLengthPrecision, 16);
    EXPECT_EQ(s.lengthFormat, 1);
    EXPECT_EQ(s.startLengthFormat, 1);
    EXPECT_EQ(s.anglePrecision, 2);
    EXPECT_EQ(s.startAngleFormat, 3);
    EXPECT_EQ(s.leadingZero, 1);
    EXPECT_EQ(s.trailingZero, 1);

    // Neither load would give 3 here: the record's standard is 5 and the fallback is 2. A kind
    // still at 3 therefore proves that the recorder load left it alone.
    DIMSETTINGS.kind = 3;
    ANN_dim_LoadSettings(kDimLoadRecorder, d, 1.0f);
    EXPECT_EQ(s.standard, 5) << "the recorder's reset sets the standard word";
    EXPECT_EQ(s.kind, 3) << "and leaves the kind";
    EXPECT_FLOAT_EQ(s.textHeight, 0.125f);

    DefaultsRecord bad = d;
    bad.dim_standard = 9;
    ANN_dim_LoadSettings(kDimLoadStartup, bad, 1.0f);
    EXPECT_EQ(s.kind, 2) << "a standard outside 1-6";

    // The text height stands at 0.125 after the load at scale 1, so scaling by 2 gives 0.25.
    DIMSETTINGS.symbolIndex = 5;
    ANN_dim_ScaleLengths(d, 2.0f);
    EXPECT_FLOAT_EQ(s.textHeight, 0.25f);
    EXPECT_EQ(s.symbolIndex, 5) << "only the lengths";
}

TEST_F(DimensionSettingsTest, TheTextDefaultsResetAndSaveThem) {
    DimensionSettings& s = DIMSETTINGS;
    // Each field that the reset covers first gets a value other than its reset value, so a field
    // the reset misses keeps its old value and fails.
    s.primaryTolMode = 2;
    s.symbolSpacing = 4;
    s.dualPrecision = 5;
    s.dualFormat = 1;
    s.symbolIndex = 6;
    s.currentOption = s.previousOption = 7;
    s.dualUnit = 3;
    s.firstLeaderAngle = 10;
    s.secondLeaderAngle = 20;
    s.primaryTolPlus = s.primaryTolMinus = s.dualTolPlus = s.dualTolMinus = s.furtherReal = 1;
    s.primarySuffix[0] = 'X';
    s.dualTolText1[3] = 'Y';
    s.symbols = DimBlankField();
    s.textHeight = 3;      // no reset value: kept
    s.lengthPrecision = 4; // kept
    MS_elem_ResetTextDefaults(2);
    EXPECT_EQ(s.primaryTolMode, 2) << "only mode 1 resets";
    MS_elem_ResetTextDefaults(1);
    EXPECT_EQ(s.primaryTolMode, 0);
    EXPECT_EQ(s.symbolSpacing, 1);
    EXPECT_EQ(s.dualPrecision, 2);
    EXPECT_EQ(s.dualFormat, 0);
    EXPECT_EQ(s.symbolIndex, 0);
    EXPECT_EQ(s.currentOption, 1);
    EXPECT_EQ(s.previousOption, 1);
    EXPECT_EQ(s.dualUnit, 0);
    EXPECT_EQ(s.firstLeaderAngle, 60.0f);
    EXPECT_EQ(s.secondLeaderAngle, 0.0f);
    EXPECT_EQ(s.primaryTolPlus + s.primaryTolMinus + s.dualTolPlus + s.dualTolMinus + s.furtherReal, 0.0f);
    EXPECT_EQ(s.primarySuffix, DimBlankField());
    EXPECT_EQ(s.dualTolText1, DimBlankField());
    EXPECT_EQ(s.symbols, kSessionSymbols);
    EXPECT_EQ(s.textHeight, 3.0f);
    EXPECT_EQ(s.lengthPrecision, 4);
    // The text height has no reset value, so finding 3 in DIMSAVED shows that the save also takes
    // the fields the reset keeps.
    EXPECT_EQ(DIMSAVED.textHeight, 3.0f) << "the whole record is saved";
    EXPECT_EQ(DIMSAVED.symbolSpacing, 1);
    {
        // The reset just before gave kSessionSymbols under the other mode, so a change of table
        // here can only come from ExchangeMode.
        const ScopedValue<std::int16_t> exchange(ExchangeMode, 1);
        MS_elem_ResetTextDefaults(1);
    }
    EXPECT_EQ(s.symbols, kBatchSymbols) << "a non-interactive run's symbol table";
}

using QuietTest = StoreTest;

TEST_F(QuietTest, AScratchRunEndsARebuildsQuiet) {
    DimensionQuiet = 1;
    // The callback is empty, so the cleared flag is the work of the run itself and not of anything
    // done inside it.
    MS_model_RunInScratchModels([] {});
    EXPECT_EQ(DimensionQuiet, 0);
}

}  // namespace
