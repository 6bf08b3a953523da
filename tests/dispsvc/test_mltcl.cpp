// Colour state: accessors, the file's colours, model colours stored and loaded.
#include "dispsvc/mltcl.h"
#include "tests/dispsvc/fixture.h"

using MltclTest = DispsvcTest;

namespace {
// Only the first two characters of the code are kept, without a terminator, so a code must hold at
// least two.
ViewColourEntry entry(const char* code, int colour) { return {{code[0], code[1]}, static_cast<std::int16_t>(colour)}; }
}  // namespace

TEST_F(MltclTest, ViewColoursAreAddedReplacedAndFreed) {
    const ViewColourEntry a = entry("AA", 1), b = entry("BB", 2), c = entry("CC", 3);
    EXPECT_EQ(CLM_mltcl_AddViewColor(&a), 0);
    EXPECT_EQ(CLM_mltcl_AddViewColor(&b), 0);
    EXPECT_EQ(CLM_mltcl_AddViewColor(&c), 0);
    // The same code again: the new colour goes into BB's own entry, index 1, and the count stays
    // at 3.
    const ViewColourEntry b2 = entry("BB", 9);
    EXPECT_EQ(CLM_mltcl_AddViewColor(&b2), 0);
    EXPECT_EQ(CLM_mltcl_QueryViewMax(), 3);
    EXPECT_EQ(MLTCL.views[1].colour, 9);
    EXPECT_EQ(CLM_mltcl_DeleteViewColor("CC"), 0);   // the last: the count drops
    EXPECT_EQ(CLM_mltcl_QueryViewMax(), 2);
    EXPECT_EQ(CLM_mltcl_DeleteViewColor("AA"), 0);   // leaves a free entry
    EXPECT_EQ(CLM_mltcl_QueryViewMax(), 2);
    EXPECT_EQ(CLM_mltcl_DeleteViewColor("ZZ"), -1);
    // DD takes entry 0, which AA left free, rather than growing the table.
    const ViewColourEntry d = entry("DD", 4);
    EXPECT_EQ(CLM_mltcl_AddViewColor(&d), 0);
    EXPECT_EQ(std::string(MLTCL.views[0].code, 2), "DD");
    ViewColourEntry out{};
    // Indexes start at 0, so with a count of 2 the index 2 is already past the end.
    EXPECT_EQ(CLM_mltcl_QueryViewColor(2, &out), -1);
    EXPECT_EQ(CLM_mltcl_SetViewMax(1001), -1);
    // Every entry is taken by a code other than EE and the count stands at 1000, so there is
    // neither an entry to replace nor a free one.
    for (ViewColourEntry& v : MLTCL.views) v = entry("QQ", 1);
    MLTCL.viewCount = 1000;
    const ViewColourEntry e = entry("EE", 5);
    EXPECT_EQ(CLM_mltcl_AddViewColor(&e), -1);
}

TEST_F(MltclTest, RefusedValuesChangeNothing) {
    const std::int32_t bad[3] = {0, 256, 0}, good[3] = {255, 0, 0};
    // The map has 129 entries, 0 to 128, so 129 is the first index refused.
    EXPECT_EQ(CLM_mltcl_SetColorMap(129, good), -1);
    EXPECT_EQ(CLM_mltcl_SetColorMap(3, bad), -1);
    EXPECT_EQ(CLM_mltcl_SetClassColor(4, 1), -1);
    EXPECT_EQ(CLM_mltcl_SetPriority(2, 3, 5), -1);
    // The highlight colour lives in map entry 121, and setting it also moves the device layer's
    // logical colour of that number.
    EXPECT_EQ(CLM_mltcl_SetHiLight(good), 0);
    EXPECT_EQ(MLTCL.map[121][0], 255);
    EXPECT_EQ(DEVLAYER.logical[121], 224);
    // With the system-environment flag the device layer is not told.
    CLM_mltcl_SetSystemEnv(1);
    const std::int32_t blue[3] = {0, 0, 255};
    EXPECT_EQ(CLM_mltcl_SetColorMap(121, blue), 0);
    // The map took the blue, but the logical colour still holds the value set for red.
    EXPECT_EQ(DEVLAYER.logical[121], 224);
    EXPECT_EQ(CLM_mltcl_QueryOverlayColor(0), 9999);
}

TEST_F(MltclTest, PaletteColoursStoredIntoAModelComeBackTheSame) {
    KV_u01_AddModel(1);
    for (int i = 0; i < 129; ++i) {
        std::int32_t rgb[3];
        // 37 is odd, so the 129 indexes are all different modulo 256: 0 gives 11, 1 gives 48, 7
        // gives 270 - 256 = 14. A map entry that came back in the wrong place would show.
        SSR_lsr_PaletteRGB((i * 37 + 11) % 256, rgb);
        ASSERT_EQ(CLM_mltcl_SetColorMap(i, rgb), 0);
    }
    CLM_mltcl_SetClassColor(2, 17);
    CLM_mltcl_SetPriority(3, 4, 2);
    CLM_mltcl_SetClassColorMode(1);
    const ViewColourEntry v = entry("XY", 44);
    CLM_mltcl_AddViewColor(&v);
    // A copy by value, since the reset below wipes the live state it is compared with.
    const ColourState stored = MLTCL;
    ASSERT_EQ(CLM_mltcl_PutModelColor(1), 0);
    // Without the reset the comparisons would pass on values still in memory and prove nothing
    // about the model.
    CLM_mltcl_Reset();
    ASSERT_EQ(CLM_mltcl_GetModelColor(1), 0);
    for (int i = 0; i < 129; ++i)
        for (int c = 0; c < 3; ++c) ASSERT_EQ(MLTCL.map[i][c], stored.map[i][c]) << i << " " << c;
    EXPECT_EQ(MLTCL.classColour[2], 17);
    EXPECT_EQ(MLTCL.priority[0], 3);
    EXPECT_EQ(MLTCL.classMode, 1);
    EXPECT_EQ(MLTCL.viewCount, 1);
    EXPECT_EQ(MLTCL.views[0].colour, 44);
    EXPECT_EQ(MLTCL.currentModel, 1);
}

TEST_F(MltclTest, ModelColoursAreReadOnceUnlessForced) {
    KV_u01_AddModel(1);
    std::int32_t h[2];
    ASSERT_EQ(CLM_mltcl_GetModelColor(1), 0);
    // Without records: palette colours, the old table for 0..10, 120, 121, 124.
    std::int32_t rgb[3];
    SSR_lsr_PaletteRGB(50, rgb);
    EXPECT_EQ(MLTCL.map[50][0], rgb[0]);
    EXPECT_EQ(MLTCL.map[50][2], rgb[2]);
    // Code 18 = bits 1 and 4: green 5 + 2 = 7 -> entry 28, pure green.
    EXPECT_EQ(MLTCL.map[0][0], 0);
    EXPECT_EQ(MLTCL.map[0][1], 255);
    EXPECT_EQ(MLTCL.map[0][2], 0);
    EXPECT_NE(C_meqry_getmdlh(3100, h), 0);
    // A planted value that differs from the palette's red tells a kept map from a reread one: Get
    // leaves it alone because model 1 is already current, while Set loads again and brings the
    // palette colour back.
    MLTCL.map[50][0] = 1;
    EXPECT_EQ(CLM_mltcl_GetModelColor(1), 0);
    EXPECT_EQ(MLTCL.map[50][0], 1);
    EXPECT_EQ(CLM_mltcl_SetModelColor(1), 0);
    EXPECT_EQ(MLTCL.map[50][0], rgb[0]);
}

TEST_F(MltclTest, FileColoursBecomeCurrent) {
    KVCOLTBL.tableNumber = 3;
    for (auto& e : KVCOLTBL.table) e[0] = e[1] = e[2] = 36;
    // A first component of -1 marks a system colour as not given. System colour 4 is then filled
    // in and lands in map entry 120 + 4 = 124, while entry 121 keeps its built-in red.
    for (auto& s : KVCOLTBL.system) s[0] = -1;
    KVCOLTBL.system[4][0] = 0;
    KVCOLTBL.system[4][1] = 0;
    KVCOLTBL.system[4][2] = 84;
    KVCOLTBL.classColour[0] = -1;
    KVCOLTBL.classColour[1] = 8;
    for (auto& p : KVCOLTBL.priority) p = -1;
    KVCOLTBL.lineWeight[0] = 3;
    KVCOLTBL.lineWeight[1] = KVCOLTBL.lineWeight[2] = -1;
    KVCOLTBL.lineWeightFlag = 1;
    KVCOLTBL.pointColour = 6;
    // Set before the load, so that the -1 priorities in the file can be seen to leave the current
    // value standing.
    MLTCL.priority[0] = 2;
    EXPECT_EQ(CLM_mltcl_InitializeColor(0), 0);
    EXPECT_EQ(MLTCL.map[7][0], 36);
    EXPECT_EQ(MLTCL.map[124][2], 84);
    EXPECT_EQ(MLTCL.map[121][0], 255);   // built in
    EXPECT_EQ(MLTCL.classColour[0], 0);
    EXPECT_EQ(MLTCL.classColour[1], 8);
    EXPECT_EQ(MLTCL.priority[0], 2);
    EXPECT_EQ(DISPSET.lineWeight, 1);
    EXPECT_EQ(DISPSET.lineWeightColour[0], 3);
    EXPECT_EQ(SSR_qcol_PointColor(), 6);
}
