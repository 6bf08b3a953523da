// Dimension and symbol drawing: the cross, the triangle and its side, the
// circle symbol's smallest radius, the arrow leader's passes at a window
// scale, the domed symbol's tangents, and the outline and fill words.
//
// The fixture maps model (x, y) to device (4 (x - 50) + 200, 4 (37.5 - y) + 150).
#include <cmath>
#include <cstring>

#include "dispsvc/symbol.h"
#include "tests/dispsvc/fixture.h"

using SymbolTest = DispsvcTest;

namespace {

std::vector<double> model(double x, double y) { return {(x - 200) / 4 + 50, 37.5 - (y - 150) / 4}; }

}  // namespace

TEST_F(SymbolTest, ACrossHasArmsOfHalfItsSizeInMillimetres) {
    const double cross[5] = {50, 37.5, 1, 0, 10};   // 25.4 units per inch: arms of 5
    EXPECT_EQ(SSR_ssr_DrawCrossSymbol(cross), 1);
    EXPECT_EQ(segments(), (std::vector<std::vector<int>>{{180, 150, 220, 150}, {200, 130, 200, 170}}));
    const double tiny[5] = {50, 37.5, 1, 0, 0.000001};
    UI_dsp_ClearLog();
    EXPECT_EQ(SSR_ssr_DrawCrossSymbol(tiny), 0);
    EXPECT_TRUE(segments().empty());
}

TEST_F(SymbolTest, TheSideFlagPutsTheTrianglesTipOnTheRight) {
    const double t[5] = {50, 37.5, 1, 0, 10};   // A (60, 37.5), the third corner 8.66 off d
    EXPECT_EQ(SSR_ssr_DrawTriangleSymbol(t, 0), 1);
    EXPECT_EQ(segments(), (std::vector<std::vector<int>>{{240, 150, 220, 115}, {220, 115, 200, 150},
                                                         {200, 150, 240, 150}}));
    UI_dsp_ClearLog();
    EXPECT_EQ(SSR_ssr_DrawTriangleSymbol(t, 1), 1);
    EXPECT_EQ(segments(), (std::vector<std::vector<int>>{{240, 150, 220, 185}, {220, 185, 200, 150},
                                                         {200, 150, 240, 150}}));
}

TEST_F(SymbolTest, CircleSymbolsKeepAVisibleRadius) {
    const double zero[5] = {50, 37.5, 0, 0, 6.283185307179586};
    const double small[5] = {50, 37.5, 0.1, 0, 6.283185307179586};
    EXPECT_EQ(SSR_ssr_DrawCircleSymbol(zero), 1);    // 1.5 mm: 6 device units
    EXPECT_EQ(SSR_ssr_DrawCircleSymbol(small), 1);   // 0.4 device units: 1
    EXPECT_EQ(logged("arc"), (std::vector<std::string>{"arc 200 150 6 0.0000 6.2832", "arc 200 150 1 0.0000 6.2832"}));
    // In plot output a radius of 0 stays 0: too short an arc to write.
    plotMode();
    EXPECT_EQ(SSR_ssr_DrawCircleSymbol(zero), 0);
    EXPECT_TRUE(ofiCalls("DrawCircle").empty());
}

TEST_F(SymbolTest, TheLeadersFilledArrowheadIsDrawnOncePerTenthOfTheScale) {
    plotMode();
    DISPSET.sw[0] = 1;
    const double w[4] = {50, 37.5, 0, 0.5};
    SSR_sval_Window(w);
    SSR_sval_DisplayParam();
    double l[5] = {0, 1, 37.5, 40, 45};
    EXPECT_EQ(SSR_ssr_DrawShape(l), 1);
    EXPECT_DOUBLE_EQ(l[4], 40 + 25.4 * 0.375);
    const auto lines = ofiCalls("DrawLine");
    ASSERT_EQ(lines.size(), 21u * 3 + 1);   // 21 outlines and the leader
    // The last pass is scaled by 0: its three steps have no length.
    for (std::size_t i = 60; i < 63; ++i) {
        EXPECT_EQ(lines[i].points[0], lines[i].points[2]);
        EXPECT_EQ(lines[i].points[1], lines[i].points[3]);
    }
    // A window scale that is not a positive number draws one outline.
    for (const double scale : {0.0, std::nan(""), static_cast<double>(INFINITY)}) {
        SCOPED_TRACE(scale);
        OFI_rec_Clear();
        DISPCTX.vs.window[3] = scale;
        double m[5] = {0, 1, 37.5, 40, 45};
        SSR_ssr_DrawShape(m);
        EXPECT_EQ(ofiCalls("DrawLine").size(), 4u);
    }
}

TEST_F(SymbolTest, WithoutTheSwitchTheLeaderEndsInAnArrowhead) {
    double l[5] = {0, 1, 37.5, 40, 0};
    EXPECT_EQ(SSR_ssr_DrawShape(l), 1);
    EXPECT_DOUBLE_EQ(l[4], 40 + 25.4 * 0.675);
    const int E = static_cast<int>(std::lround(4 * (l[4] - 50) + 200));
    // The arrowhead at E opens back along the leader (3 by 1), then the leader.
    EXPECT_EQ(segments(), (std::vector<std::vector<int>>{{E, 150, E - 12, 154}, {E, 150, E - 12, 146}, {160, 150, E, 150}}));
}

TEST_F(SymbolTest, TheDomesTangentsTouchItsArcs) {
    plotMode();
    // Size 0.5: S = 5, b = 1.75; the end arcs of radius 0.5 round
    // (50 +- 1.786, 36.25), the dome of radius 1.75 round P.
    const double dome[5] = {50, 37.5, 1, 0, 0.5};
    EXPECT_EQ(SSR_ssr_DrawDomeSymbol(dome), 1);
    EXPECT_EQ(ofiCalls("DrawCircle").size(), 3u);
    const auto lines = ofiCalls("DrawLine");
    ASSERT_EQ(lines.size(), 3u);   // the base and two tangents
    const double a = 0.35719 * 5;
    const double ends[2][2] = {{50 + a, 36.25}, {50 - a, 36.25}};
    for (int t = 0; t < 2; ++t) {
        const auto p = model(lines[1 + t].points[0], lines[1 + t].points[1]);
        const auto q = model(lines[1 + t].points[2], lines[1 + t].points[3]);
        // One end on the small arc, the other on the dome.
        const double dp = std::hypot(p[0] - ends[t][0], p[1] - ends[t][1]);
        const double dq = std::hypot(q[0] - ends[t][0], q[1] - ends[t][1]);
        const double small = std::fabs(dp - 0.5) < 1e-9 ? dp : dq;
        const auto& other = std::fabs(dp - 0.5) < 1e-9 ? q : p;
        EXPECT_NEAR(small, 0.5, 1e-9);
        EXPECT_NEAR(std::hypot(other[0] - 50, other[1] - 37.5), 1.75, 1e-9);
    }
    // Inside an instance with switch 3 a size of 0 is not refused: the base
    // line is drawn with S = 0 and nothing after it.
    OFI_rec_Clear();
    DISPSET.sw[3] = 1;
    DISPCTX.instanceDepth = 1;
    const double none[5] = {50, 37.5, 1, 0, 0};
    EXPECT_EQ(SSR_ssr_DrawDomeSymbol(none), 0);
    EXPECT_EQ(ofiCalls("DrawLine").size(), 1u);
    EXPECT_TRUE(ofiCalls("DrawCircle").empty());
}

TEST_F(SymbolTest, TheFillWordDecidesTheOutlineInPlotOutput) {
    plotMode();
    KV_u02_Blocks().MDFIL.compositeFlag = 1;
    std::vector<std::int32_t> words;
    for (const double v : {50.0, 37.5, 1.0, 0.0, 10.0}) KV_u01_PutReal(words, v);
    words.push_back(0);   // the side flag
    struct Case { int fill; std::size_t edges; };
    const Case cases[] = {{0, 3}, {1, 0}, {2, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fill);
        OFI_rec_Clear();
        std::int32_t header[20] = {2002, 4, 1, c.fill};
        const std::int32_t h[2] = {1, 1};
        SSR_symbol_Draw(h, header, words.data(), static_cast<int>(words.size()), 0);
        EXPECT_EQ(ofiCalls("DrawLine").size(), c.edges);
    }
    // A triangle without its side flag word is not drawn.
    OFI_rec_Clear();
    std::int32_t header[20] = {2002, 4, 1, 0};
    const std::int32_t h[2] = {1, 1};
    EXPECT_EQ(SSR_symbol_Draw(h, header, words.data(), 10, 0), 0);
    EXPECT_TRUE(ofiCalls("DrawLine").empty());
}
