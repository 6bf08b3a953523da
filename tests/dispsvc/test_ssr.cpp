// Redraw entry and the element stack.
#include "tests/dispsvc/fixture.h"

using SsrTest = DispsvcTest;

namespace {
const std::vector<double> kLine = {0, 1, 37.5, 40, 60};
}

// The stack holds 1000 elements. One more makes it draw those it has and then keep the newcomer as
// its only entry, so nothing is lost and the order stays. The display bits show which elements
// have really been drawn.
TEST_F(SsrTest, TheThousandAndFirstDeferredElementFlushesTheThousandFirst) {
    std::vector<int> n;
    for (int i = 0; i < 1001; ++i) n.push_back(element(2, kLine));
    SSR_ssr_SetStackMode(1);
    for (int i = 0; i < 1000; ++i) {
        const std::int32_t h[2] = {1, n[static_cast<std::size_t>(i)]};
        EXPECT_EQ(SSR_ssr_StackElement(h), 0);
    }
    EXPECT_EQ(ELEMSTACK.count, 1000);
    // Deferring must not touch the screen: no canvas has been opened so far.
    EXPECT_TRUE(logged("open_canvas").empty());
    const std::int32_t last[2] = {1, n.back()};
    EXPECT_EQ(SSR_ssr_StackElement(last), 1);
    EXPECT_EQ(ELEMSTACK.count, 1);
    EXPECT_EQ(ELEMSTACK.handles[0][1], n.back());
    EXPECT_EQ(KV_u01_DisplayBit(1, n[0], 1), 1);
    EXPECT_EQ(KV_u01_DisplayBit(1, n.back(), 1), 0);
    // Leaving stack mode draws what is still waiting, here the single last element.
    EXPECT_EQ(SSR_ssr_SetStackMode(0), 1);
    EXPECT_EQ(ELEMSTACK.count, 0);
    EXPECT_EQ(KV_u01_DisplayBit(1, n.back(), 1), 1);
}

TEST_F(SsrTest, StackStatuses) {
    // An unknown status leaves the 0 in place, although the call reports 0 as it may for a good
    // one.
    EXPECT_EQ(SSR_ssr_SetStackStatus(7), 0);
    EXPECT_EQ(ELEMSTACK.status, 0);
    SSR_ssr_SetStackStatus(4);
    EXPECT_EQ(ELEMSTACK.status, 4);
    SSR_ssr_SetStackStatus(2);
    EXPECT_EQ(ELEMSTACK.status, 2);
    // Erasing clears the display bit.
    const int e = element(2, kLine);
    // The bit is set by hand because this element was never drawn; without it the 0 expected after
    // erasing would prove nothing. Status 2 from above is still in force, and with stacking off
    // the call acts at once.
    KV_u01_SetDisplayBit(1, e, 1, 1);
    const std::int32_t h[2] = {1, e};
    EXPECT_EQ(SSR_ssr_StackElement(h), 1);
    EXPECT_EQ(KV_u01_DisplayBit(1, e, 1), 0);
}

TEST_F(SsrTest, OperationsThatDrawNothing) {
    // Starts at 9 so that the 0 read afterwards must have been written by the call; it is set
    // again before the second operation for the same reason.
    std::int32_t status = 9;
    const std::int32_t none[2] = {1, 0};
    SSR_ssr_ssr(2, 0, none, &status);
    EXPECT_EQ(status, 0);
    status = 9;
    SSR_ssr_ssr(5, 0, none, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ELEMSTACK.count, 0);
    EXPECT_TRUE(logged("open_canvas").empty());
    const int e = element(1000, {0, 0});
    const std::int32_t h[2] = {1, e};
    // A reversed range, one that starts at 0 and one that reaches 257. Each has to be turned down
    // before a canvas is opened.
    const struct { int first, last; } bad[] = {{3, 2}, {0, 5}, {1, 257}};
    for (const auto& r : bad) {
        const std::int32_t range[2] = {r.first, r.last};
        EXPECT_EQ(SSR_ssr_DrawNote(0, h, range), 0);
    }
    EXPECT_TRUE(logged("open_canvas").empty());
}

TEST_F(SsrTest, PendingExposeRefusesSingleElements) {
    const int e = element(2, kLine);
    const std::int32_t h[2] = {1, e};
    const double parms[4] = {0, 0, 0, 1};
    KV_c01_SetWindow(0, 501, 11, 400, 300, parms);
    // While the window still waits for a full redraw, a single element is refused with 0. The same
    // call succeeds once the mark is cleared, so nothing else about the window or the element was
    // in the way.
    KV_c01_SetExpose(501, true);
    EXPECT_EQ(SSR_ssr_DrawElement(0, h), 0);
    KV_c01_SetExpose(501, false);
    EXPECT_EQ(SSR_ssr_DrawElement(0, h), 1);
}

TEST_F(SsrTest, GeometryOfALineAndAnArcWithoutDrawing) {
    std::int32_t header[20] = {2};
    std::vector<std::int32_t> data;
    for (double v : kLine) KV_u01_PutReal(data, v);
    double out[8] = {};
    EXPECT_EQ(SSR_ssr_GetDisplayInfo(header, data.data(), out), 1);
    EXPECT_DOUBLE_EQ(out[0], 40.0);
    EXPECT_DOUBLE_EQ(out[1], 37.5);
    EXPECT_DOUBLE_EQ(out[2], 60.0);
    // Asking for geometry must leave the output mode on screen, or the next drawing call would go
    // elsewhere.
    EXPECT_EQ(DISPCTX.outputMode, omode::screen);
    header[0] = 3;
    // The reals are appended, so the line's values must go before the arc's are added.
    data.clear();
    // The end angle lies 0.000001 short of a full turn. Taken as it is, the end point would miss y
    // = 37.5 by 10 x 0.000001 = 0.00001, far more than the tolerance of 1e-9 below.
    for (double v : {50.0, 37.5, 10.0, 0.0, 2 * 3.141592653589793 - 0.000001}) KV_u01_PutReal(data, v);
    EXPECT_EQ(SSR_ssr_GetDisplayInfo(header, data.data(), out), 1);
    EXPECT_NEAR(out[2], 60.0, 1e-9);   // the end angle counts as 0
    EXPECT_NEAR(out[3], 37.5, 1e-9);
    EXPECT_TRUE(UI_dsp_Log().empty());
}

TEST_F(SsrTest, AGroupIsDrawnInOnePass) {
    const int a = element(2, kLine), b = element(2, kLine), c = element(2, kLine);
    KV_u01_SetGroup({{1, a}, {1, b}, {1, c}});
    EXPECT_EQ(SSR_ssr_DrawGroup(0), 1);
    EXPECT_EQ(logged("open_canvas").size(), 1u);
    // The group leaves stack mode off and the stack empty, so later single elements are drawn at
    // once.
    EXPECT_EQ(SSR_ssr_QueryStackMode(), 0);
    EXPECT_EQ(ELEMSTACK.count, 0);
    // The count covers only segments already sent, so the pending ones are flushed first.
    SSR_lsr_FlushLine();
    EXPECT_EQ(UI_dsp_Counts().segments, 3);
}

TEST_F(SsrTest, ThePlotWalkWritesTheViewWithoutTheGrid) {
    KV_u01_AddModel(1);
    const std::int32_t viewHead[20] = {3005, 0, 1};
    const int view = KV_u01_AddElement(1, viewHead, nullptr, 0);
    KV_u01_SetView(1, view, 1);
    element(2, kLine, view, 4);
    element(2, {1, 0, 50, -30, -20}, view, 4);
    element(2004, {1, 1, 1, 0, 0, 0, 0, 0, 0, 10, 10}, view);
    // Set to a known value because the walk must hand this setting back unchanged, which is
    // checked at the end.
    DISPCTX.keepBits = 1;
    EXPECT_EQ(SSR_ssr_WriteOfiElement(), 1);
    int lines = 0, colours = 0;
    for (const OfiCall& c : OFI_rec_Calls()) {
        // The comparison adds 1 for a match and 0 otherwise. Two lines in all means that the
        // element of type 2004 added no line of its own.
        lines += c.name == "DrawLine";
        colours += c.name == "SetDrawColor";
    }
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(colours, 3);   // one per element; the writer drops repeats of the current colour
    EXPECT_EQ(DISPCTX.keepBits, 1);
    // Plotting is not displaying: the walk must neither set this display bit nor open a canvas.
    EXPECT_EQ(KV_u01_DisplayBit(1, 2, 0), 0);
    EXPECT_TRUE(logged("open_canvas").empty());
}
