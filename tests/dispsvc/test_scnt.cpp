// Display settings, the starts and the line-style table.
#include "tests/dispsvc/fixture.h"

using ScntTest = DispsvcTest;

// Out-of-range input is handled in three ways here, and callers may depend on each: the spacing
// setters and the point size keep the last accepted value, the table of cases below stores a fixed
// fallback instead, and the return codes differ from setter to setter.
TEST_F(ScntTest, SettersKeepTheirRanges) {
    std::int32_t dot[4], dd[6];
    SSR_scnt_DotSpace(5, 3, 7);
    // This call must be refused as a whole. Had only its 1000 been dropped, the third value would
    // read 5 below instead of the 7 from the first call. The query gives four numbers for three
    // stored ones by repeating the gap: 5, 3, 7, 3.
    SSR_scnt_DotSpace(5, 1000, 5);
    SSR_qcnt_DotSpace(dot);
    EXPECT_EQ(std::vector<int>(dot, dot + 4), (std::vector<int>{5, 3, 7, 3}));
    SSR_scnt_DoubleDotSpace(1, 2, 3, 4);
    // A leading 0 leaves the accepted 1, 2, 3, 4 in place. The query unfolds these four into a
    // full period of six by adding the third and second again: 1, 2, 3, 4, 3, 2.
    SSR_scnt_DoubleDotSpace(0, 2, 3, 4);
    SSR_qcnt_DoubleDotSpace(dd);
    EXPECT_EQ(std::vector<int>(dd, dd + 6), (std::vector<int>{1, 2, 3, 4, 3, 2}));

    // A zero or negative spacing cannot step a hatch forward, so the 3.0 has to survive both calls
    // that follow.
    SSR_scnt_HatchSpace(3.0);
    SSR_scnt_HatchSpace(0.0);
    SSR_scnt_HatchSpace(-1.0);
    EXPECT_EQ(SSR_qcnt_HatchSpace(), 3.0);

    // In each row, in is the value handed to the setter and stored is what the getter must answer
    // afterwards. Where the two differ the setter has replaced the input: a cursor type of 7
    // becomes 1, while a note setting of 9 becomes 0, so the fallback belongs to the setting and
    // is not shared.
    const struct { int (*set)(int); int (*get)(void); int in, stored; } cases[] = {
        {SSR_scnt_CursorType, SSR_qcnt_CursorType, 7, 1},
        {SSR_scnt_CursorType, SSR_qcnt_CursorType, 3, 3},
        {SSR_scnt_ShowNote, SSR_qcnt_ShowNote, 9, 0},
        {SSR_scnt_ShowNote, SSR_qcnt_ShowNote, 4, 4},
        {SSR_scnt_ShowMode, SSR_qcnt_ShowMode, 3, 0},
        {SSR_scnt_ShowPoint, SSR_qcnt_ShowPoint, 17, 1},
        {SSR_scnt_BoxSize, SSR_qcnt_BoxSize, 2, 2},
    };
    for (const auto& c : cases) {
        c.set(c.in);
        EXPECT_EQ(c.get(), c.stored) << c.in;
    }
    SSR_scnt_PointSize(4);
    // Unlike the settings in the table, a point size of 7 does not fall back to a fixed value: the
    // 4 set just before stays.
    SSR_scnt_PointSize(7);
    EXPECT_EQ(SSR_qcnt_PointSize(), 4);
    EXPECT_EQ(SSR_scol_PointColor(121), 0);
    EXPECT_EQ(SSR_scol_GridColor(120), 120);
    EXPECT_EQ(SSR_scol_LineWeight(1, 2, 121), -3);
    EXPECT_EQ(SSR_scol_LineWeight(1, 2, 3), 0);
    std::int32_t a, b, c;
    SSR_qcol_LineWeight(&a, &b, &c);
    EXPECT_EQ(c, 3);
    // The setter hands back its argument even though the getter then reads 0, so the return value
    // does not tell what was stored.
    EXPECT_EQ(SSR_scnt_LineArc(17), 17);
    EXPECT_EQ(SSR_qcnt_LineArc(), 0);
}

// Each flag lives in its own field of the settings record: setting one with
// any non-zero value stores 1 there and leaves every other flag as it was.
TEST_F(ScntTest, EachFlagSetsItsOwnField) {
    // The address of the field is kept beside the setter and getter because a pair that agreed on
    // the wrong field would still pass a plain round trip; reading through the pointer ties both
    // to the record itself.
    const struct { const char* name; int (*set)(int); int (*get)(void); const std::int32_t* field; } flags[] = {
        {"LineWeight", SSR_scnt_LineWeight, SSR_qcnt_LineWeight, &DISPSET.lineWeight},
        {"PartsColor", SSR_scnt_PartsColor, SSR_qcnt_PartsColor, &DISPSET.partsColour},
        {"DittoColor", SSR_scnt_DittoColor, SSR_qcnt_DittoColor, &DISPSET.dittoColour},
        {"UserSymColor", SSR_scnt_UserSymColor, SSR_qcnt_UserSymColor, &DISPSET.userSymColour},
        {"ShowPoint", SSR_scnt_ShowPoint, SSR_qcnt_ShowPoint, &DISPSET.showPoint},
        {"ShowGrid", SSR_scnt_ShowGrid, SSR_qcnt_ShowGrid, &DISPSET.showGrid},
        {"ShowLine", SSR_scnt_ShowLine, SSR_qcnt_ShowLine, &DISPSET.showLine},
        {"ShowMultiLine", SSR_scnt_ShowMultiLine, SSR_qcnt_ShowMultiLine, &DISPSET.showMultiLine},
        {"ShowCircle", SSR_scnt_ShowCircle, SSR_qcnt_ShowCircle, &DISPSET.showCircle},
        {"ShowSpline", SSR_scnt_ShowSpline, SSR_qcnt_ShowSpline, &DISPSET.showSpline},
        {"ShowPattern", SSR_scnt_ShowPattern, SSR_qcnt_ShowPattern, &DISPSET.showPattern},
        {"ShowStruct", SSR_scnt_ShowStruct, SSR_qcnt_ShowStruct, &DISPSET.showStruct},
        {"ShowFill", SSR_scnt_ShowFill, SSR_qcnt_ShowFill, &DISPSET.showFill},
        {"ShowWidth", SSR_scnt_ShowWidth, SSR_qcnt_ShowWidth, &DISPSET.showWidth},
        {"ToleranceWeight", SSR_scnt_ToleranceWeight, SSR_qcnt_ToleranceWeight, &DISPSET.toleranceWeight},
        {"IgnoreControlCode", SSR_scnt_IgnoreControlCode, SSR_qcnt_IgnoreControlCode, &DISPSET.ignoreControlCode},
        {"ShowCRLF", SSR_scnt_ShowCRLF, SSR_qcnt_ShowCRLF, &DISPSET.showCRLF},
    };
    for (const auto& f : flags) {
        SCOPED_TRACE(f.name);
        // The settings outlive one pass of the loop, so each pass starts from a reset; the check
        // that the other getters answer 0 counts on it.
        SSR_scnt_Reset();
        EXPECT_EQ(f.set(-7), 0);
        EXPECT_EQ(*f.field, 1);
        EXPECT_EQ(f.get(), 1);
        for (const auto& other : flags) {
            // Rows are told apart by field address, not by name, so a flag is never compared with
            // itself.
            if (other.field != f.field) {
                EXPECT_EQ(other.get(), 0) << other.name;
            }
        }
        f.set(0);
        EXPECT_EQ(f.get(), 0);
    }
}

// Storing and answering have different limits: index 22 reaches the array, yet the query gives -3
// for it. Index 20 is still answered, and its 5 comes back as 1 because a switch holds only on or
// off.
TEST_F(ScntTest, SwitchesBeyondTwentyAreStoredButNotAnswered) {
    SSR_scnt_Rcssr(22, 1);
    EXPECT_EQ(DISPSET.sw[22], 1);
    EXPECT_EQ(SSR_qcnt_Rcssr(22), -3);
    SSR_scnt_Rcssr(20, 5);
    EXPECT_EQ(SSR_qcnt_Rcssr(20), 1);
    SSR_scnt_RcArw(1);
    EXPECT_EQ(SSR_qcnt_RcArw(), 1);
    SSR_scnt_Rcssr(24, 1);
    EXPECT_EQ(SSR_qcnt_Rcssr(24), -3);
}

TEST_F(ScntTest, StartsRefuseASecondStartAndExitsASecondExit) {
    // A value other than the default, so that reading 0.001 after the start proves the start has
    // written the settings.
    DISPSET.toler = 5.0;
    EXPECT_EQ(SSR_sinit_SystemInitialize(0), 0);
    EXPECT_EQ(SSR_qcnt_Toler(), 0.001);
    EXPECT_EQ(DISPCTX.keepBits, 1);
    EXPECT_DOUBLE_EQ(SSR_qval_MMPixel(), 4.0);   // 1024 pixels over 256 mm
    // Changed between the two starts on purpose: the refused start must return -6 before it resets
    // anything, or the 9.0 would be lost.
    SSR_scnt_Toler(9.0);
    EXPECT_EQ(SSR_sinit_SystemInitialize(0), -6);
    EXPECT_EQ(SSR_qcnt_Toler(), 9.0);
    // The batch start succeeds while the system start is still in force, so the two are tracked
    // separately, and each needs its own exit.
    EXPECT_EQ(SSR_sinit_BatchInitialize(), 0);
    EXPECT_EQ(SSR_sinit_BatchInitialize(), -6);
    EXPECT_EQ(SSR_sinit_SystemExit(), 0);
    EXPECT_EQ(SSR_sinit_SystemExit(), -4);
    EXPECT_EQ(SSR_sinit_BatchExit(), 0);
    EXPECT_EQ(SSR_sinit_BatchExit(), -4);
    // An exit clears the started state, which makes a new start legal again.
    EXPECT_EQ(SSR_sinit_SystemInitialize(0), 0);
}

TEST_F(ScntTest, StyleLengthsBecomeModelUnitsOfAtLeastThreeDeviceUnits) {
    // k = 2 device units per model unit, U = 1 unit per millimetre: a 1 mm
    // dash would be 2 device units, so it becomes 1.5 model units.
    SSR_sval_Upi(25.4);
    // The scale and the units must be in place before the style table is built, since the lengths
    // are worked out during that call. The floor of 3 device units is then 3 / 2 = 1.5 model
    // units.
    DISPCTX.vs.k = 2.0;
    SSR_sinit_StyleParameter();
    const LineStyleRow& r0 = DISPSET.styles[0];   // 1.0, 0.5 mm
    EXPECT_EQ(r0.count, 2);
    EXPECT_DOUBLE_EQ(r0.length[0], 1.5);
    EXPECT_DOUBLE_EQ(r0.length[1], 1.5);
    const LineStyleRow& r3 = DISPSET.styles[3];   // 10.0, 2.0 mm
    EXPECT_DOUBLE_EQ(r3.length[0], 10.0);
    // The phase is the middle of the first dash, 10 / 2. In row 9 below it is the middle of the
    // second dash: 14 + 1.5 + 1.5 = 17, counted with the raised gap and not the nominal 1 mm.
    EXPECT_DOUBLE_EQ(r3.phase, 5.0);
    const LineStyleRow& r9 = DISPSET.styles[9];   // 14, 1, 3, 1 mm; the 1 mm gap raised to 1.5
    EXPECT_DOUBLE_EQ(r9.phase, 14 + 1.5 + 3.0 / 2);
    EXPECT_EQ(DISPSET.styles[25].count, 0);
    // Setting-based styles on screen are device units.
    SSR_scnt_DashSpace(6, 4);
    // A new dash setting reaches the table only when it is built again. Lengths of 6 and 4 device
    // units divided by k = 2 give 3 and 2 model units.
    SSR_sinit_StyleParameter();
    EXPECT_DOUBLE_EQ(DISPSET.styles[21].length[0], 3.0);
    EXPECT_DOUBLE_EQ(DISPSET.styles[21].length[1], 2.0);
}
