// Element dispatch: which elements are drawn, their colours and line styles.
#include "tests/dispsvc/fixture.h"

using DispatchTest = DispsvcTest;

namespace {

// The tests store small elements in model 1, send them through the dispatcher and judge them by
// the return value, the display log or the recorded plot calls. A return of 1 means something was
// drawn, 0 that nothing was. Draw mode, output mode, colour settings and the log are shared state,
// so a test that draws several times clears the log or sets the mode before the next draw. Some
// tests skip the drawing and ask the colour and line style functions directly.
const std::vector<double> kLine = {0, 1, 37.5, 40, 60};   // y = 37.5 from x = 40 to 60

// Log entries read "color N", so the number starts at character 6. The result is -1 when no colour
// was logged, which the cases below expect for elements that are not drawn.
int lastColour() {
    const auto c = DispsvcTest::logged("color");
    return c.empty() ? -1 : std::stoi(c.back().substr(6));
}

// The range reaches past 129, the highest logical colour expected in this file.
void paletteForLogical() {
    // Logical colour L draws in palette entry L, so the log names it.
    for (int l = 0; l <= 130; ++l) DEVLAYER.logical[l] = l;
}

}  // namespace

// Element colours count from 1 and logical colours from 0, so colour 5 is logged as 4, while
// colour 0 means the default, 120. The marked bit overrides the element's own colour with 122.
TEST_F(DispatchTest, WhichHeadersAreDrawnAndInWhichColour) {
    paletteForLogical();
    const struct { const char* what; int colour, flags, show; int drawn, logical; } cases[] = {
        {"plain", 5, 0, 1, 1, 4},
        {"default colour", 0, 0, 1, 1, 120},
        {"not shown", 5, 0, 0, 0, -1},
        {"hidden", 5, 1 << 1, 1, 0, -1},
        {"suppressed", 5, 1 << 15, 1, 0, -1},
        {"marked", 5, 1 << 11, 1, 1, 122},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, a case that draws nothing would report the colour of the case before it
        // instead of -1.
        UI_dsp_ClearLog();
        SSR_lsr_InitialColor();
        const int n = element(2, kLine, 1, c.colour, 0, c.flags, c.show);
        EXPECT_EQ(draw(n), c.drawn);
        EXPECT_EQ(lastColour(), c.logical);
        // The marked element is drawn in the colour of draw mode 1, but that mode must not stay
        // set for the elements after it.
        EXPECT_EQ(DISPCTX.drawMode, 0);
    }
}

TEST_F(DispatchTest, RedrawingDisplayedOnlyLooksAtTheDisplayBits) {
    const int shown = element(2, kLine), unshown = element(2, kLine);
    KV_u01_SetDisplayBit(1, shown, 1, 1);
    // The last argument limits drawing to elements whose display bit is set. The two lines are
    // otherwise alike, so the bit alone decides.
    SSR_ssr_SetDrawParm(0, omode::screen, 1);
    EXPECT_EQ(draw(shown), 1);
    EXPECT_EQ(draw(unshown), 0);
    DISPCTX.instanceDepth = 1;   // inside instances every element is drawn
    EXPECT_EQ(draw(unshown), 1);
}

TEST_F(DispatchTest, DrawModesChooseTheirColours) {
    paletteForLogical();
    const int n = element(2, kLine, 1, 5);
    const struct { int mode, logical; } cases[] = {{1, 122}, {2, 125}, {3, 126}, {4, 127}, {6, 128}, {7, 129}};
    for (const auto& c : cases) {
        SSR_sval_DrawMode(c.mode);
        EXPECT_EQ(draw(n), 1);
        EXPECT_EQ(lastColour(), c.logical) << c.mode;
    }
}

TEST_F(DispatchTest, ColourPrioritiesFallThroughToClassColours) {
    paletteForLogical();
    const int n = element(2, kLine, 1, 0);
    MLTCL.classMode = 1;
    MLTCL.classColour[0] = 9;
    MLTCL.priority[0] = 2;
    MLTCL.priority[1] = 3;
    MLTCL.priority[2] = 4;
    // Element colour 0 is final while switch 13 is off...
    DISPSET.sw[13] = 0;
    draw(n);
    EXPECT_EQ(lastColour(), 120);
    // ... and falls through to the class colour when it is on.
    DISPSET.sw[13] = 1;
    draw(n);
    // Class colour 9 is logged as 8, one less, as with element colours.
    EXPECT_EQ(lastColour(), 8);
    EXPECT_EQ(SSR_ssr_ColorByPriority(0, 1000, 0), 0);
    MLTCL.classColour[1] = 12;
    // The argument 1000 selects the second class colour, so the result changes from 0 to 12 once
    // that is set. In the next call the element colour 7 comes first in the priorities and ends
    // the search.
    EXPECT_EQ(SSR_ssr_ColorByPriority(0, 1000, 0), 12);
    EXPECT_EQ(SSR_ssr_ColorByPriority(7, 1000, 0), 7);
}

TEST_F(DispatchTest, LineWeightColoursByStyleCode) {
    DISPSET.lineWeight = 1;
    DISPSET.lineWeightColour[0] = 11;
    DISPSET.lineWeightColour[1] = 22;
    DISPSET.lineWeightColour[2] = 33;
    // Word 3 is the line style, word 4 the width code and word 5 the colour. Style 9 has no line
    // weight colour and falls back to that 5.
    std::int32_t header[20] = {2, 0, 1, 0, 0, 5};
    const struct { int style, colour; } cases[] = {{2, 11}, {1, 33}, {6, 33}, {0, 22}, {8, 22}, {9, 5}};
    for (const auto& c : cases) {
        header[3] = c.style;
        EXPECT_EQ(SSR_ssr_SelectColor(header, 0, 0), c.colour) << c.style;
    }
    header[4] = 3;   // a width code: the header colour
    header[3] = 2;
    EXPECT_EQ(SSR_ssr_SelectColor(header, 0, 0), 5);
}

TEST_F(DispatchTest, StoredLineStylesMapToInternalTypes) {
    // Codes 101 to 150 and 201 to 250 both map to types 0 to 49, so 150 - 101 and 250 - 201 give
    // 49. The low codes follow no such offset, and a negative code is treated like 0.
    const struct { int code, type; } cases[] = {{0, 19}, {10, 19}, {1, 20}, {2, 18}, {3, 21}, {7, 25}, {8, 26},
                                                {9, 28}, {101, 0}, {150, 49}, {201, 0}, {250, 49}, {-4, 19}};
    for (const auto& c : cases) EXPECT_EQ(SSR_ssr_MapLineStyle(c.code), c.type) << c.code;
}

TEST_F(DispatchTest, ElementsShorterThanTheirDrawerTakesAreNotDrawn) {
    const int shortLine = element(2, {0, 1, 37.5, 40});
    const int shortPoint = element(1, {50});
    const int point = element(1, {50, 37.5});
    // Points must be switched on and have a size, so that the 0 for the short point is due to its
    // length; the complete point proves it by being drawn.
    DISPSET.showPoint = 1;
    DISPSET.pointSize = 1;
    EXPECT_EQ(draw(shortLine), 0);
    EXPECT_EQ(draw(shortPoint), 0);
    EXPECT_EQ(draw(point), 1);
    // A header whose data position lies outside the data area.
    const std::int32_t h[2] = {1, point};
    std::int32_t header[20];
    std::int32_t len = 0;
    C_mgqry_rtrvhd(h, header, &len);
    // Only the local header copy is changed. The dispatcher must check the position before it
    // reads any data from there.
    header[14] = 1 << 30;
    EXPECT_EQ(SSR_ssr_DispatchElement(h, header, len), 0);
}

TEST_F(DispatchTest, PlotOutputSetsColourAndLineStyle) {
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    const int n = element(2, kLine, 1, 7, 3);
    const int grid = element(2004, {1, 1, 1, 0, 0, 0, 0, 0, 0, 10, 10});
    EXPECT_EQ(draw(n), 1);
    ASSERT_GE(OFI_rec_Calls().size(), 3u);
    // The attributes have to precede the geometry they apply to. The style goes out as the stored
    // code 3, not as the internal type 21 that it maps to.
    EXPECT_EQ(OFI_rec_Calls()[0].name, "SetDrawColor");
    EXPECT_EQ(OFI_rec_Calls()[0].args[0], 7);
    EXPECT_EQ(OFI_rec_Calls()[1].name, "SetNewLineStyle");
    EXPECT_EQ(OFI_rec_Calls()[1].args[0], 3);
    EXPECT_EQ(OFI_rec_Calls()[2].name, "DrawLine");
    OFI_rec_Clear();
    SSR_sval_DrawMode(0);
    // A grid may still write its attributes to the plot, so the loop rules out DrawLine alone
    // rather than expecting an empty record.
    EXPECT_EQ(draw(grid), 0);
    for (const OfiCall& c : OFI_rec_Calls()) EXPECT_NE(c.name, "DrawLine");
    EXPECT_EQ(SSR_qval_DrawMode(), 0);
}

TEST_F(DispatchTest, ListsAreDrawnEvenWhenNotShown) {
    const int member = element(2, kLine);
    // The member count is data word 0.
    std::int32_t head[20] = {3012, 0, 0};
    head[8] = 1;
    const std::int32_t count[1] = {1};
    const int list2 = KV_u01_AddElement(1, head, count, 1);
    KV_u01_AddMember(1, list2, 1, member);
    EXPECT_EQ(draw(list2), 1);
    const int composite = element(2002, {0, 0, 0, 0, 0}, 1);
    std::int32_t h[2] = {1, composite};
    std::int32_t hd[20];
    std::int32_t len;
    C_mgqry_rtrvhd(h, hd, &len);
    // The changed header goes straight to the dispatcher, because draw takes only an element
    // number and could not pass it on.
    hd[1] = 8;
    EXPECT_EQ(SSR_ssr_DispatchElement(h, hd, len), 0);
}
