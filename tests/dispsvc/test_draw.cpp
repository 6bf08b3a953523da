// Points, lines and grids.
#include <algorithm>
#include <cmath>
#include <sstream>

#include "dispsvc/draw.h"
#include "tests/dispsvc/fixture.h"

using DrawTest = DispsvcTest;

// The drawers for points, lines and grids are called directly and their output is compared in
// device coordinates. A line is five reals: a, b and c of a x + b y = c, then the parameters of
// its two ends. One model unit is 4 device units, with model (50, 37.5) at device (200, 150) and y
// downwards. Line type, terminators and output mode are shared state in DISPCTX, and drawing a
// line can change the first two, so they are set again before a draw that depends on them.
TEST_F(DrawTest, AxisParallelLinesHaveExactEnds) {
    const double vertical[5] = {0, 1, 5, 2, 7};
    double a[2], b[2];
    SSR_ssr_LinePoint(vertical, vertical[3], a);
    SSR_ssr_LinePoint(vertical, vertical[4], b);
    EXPECT_EQ(a[0], 2.0);
    EXPECT_EQ(a[1], 5.0);
    EXPECT_EQ(b[0], 7.0);
    EXPECT_EQ(b[1], 5.0);
    // The point at t is c (a, b) + t (b, -a), so the sign of the normal also sets the direction of
    // t: {1, 0, 5} at 2 gives (5, -2), and {-1, 0, 5} gives (-5, 2). The comparison is exact,
    // without a tolerance.
    const struct { double l[3]; double t; double x, y; } cases[] = {
        {{0, -1, 5}, 2, -2, -5}, {{1, 0, 5}, 2, 5, -2}, {{-1, 0, 5}, 2, -5, 2},
    };
    for (const auto& c : cases) {
        const double l[5] = {c.l[0], c.l[1], c.l[2], 0, 0};
        double p[2];
        SSR_ssr_LinePoint(l, c.t, p);
        EXPECT_EQ(p[0], c.x);
        EXPECT_EQ(p[1], c.y);
    }
}

TEST_F(DrawTest, InvertedLinesAreTenMillimetreStubsOnScreenOnly) {
    DISPCTX.lineType = 19;
    // The end parameter 48 lies before the start 50. The stub begins at the start and runs 10
    // units forward, 40 in device units, from 200 to 240.
    double l[5] = {0, 1, 37.5, 50, 48};
    EXPECT_EQ(SSR_ssr_DrawLine(l), 1);
    EXPECT_EQ(segments(), (std::vector<std::vector<int>>{{200, 150, 240, 150}}));
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    // A fresh array keeps the plot case independent of anything the first call did to its
    // argument.
    double m[5] = {0, 1, 37.5, 50, 48};
    EXPECT_EQ(SSR_ssr_DrawLine(m), 0);
    EXPECT_TRUE(OFI_rec_Calls().empty());
}

TEST_F(DrawTest, TypeTwentyFiveLosesATenthOfAnInchAtEachEnd) {
    DISPCTX.lineType = 25;
    DISPCTX.terminator[0] = 1;
    // The line is 4 mm long, but two cuts of 2.54 mm need 5.08 mm, so no length is left and a
    // single degenerate segment is written.
    double l[5] = {0, 1, 37.5, 40, 44};
    EXPECT_EQ(SSR_ssr_DrawLine(l), 1);
    const auto s = segments();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0][0], s[0][2]);   // both ends collapse to t0 + g
    EXPECT_EQ(DISPCTX.terminator[0], 0);
}

TEST_F(DrawTest, GapLinesDrawOnlyTheTailsBeyondOutsideTerminators) {
    // A tail of 3 mm is 12 device units: from x 160 back to 148 and from 240 on to 252.
    DISPSET.dimTaillen = 3.0;
    DISPCTX.lineType = 28;
    DISPCTX.terminator[0] = DISPCTX.terminator[1] = 2;
    double l[5] = {0, 1, 37.5, 40, 60};
    SSR_ssr_DrawLine(l);
    // The open arrowheads outside both ends (3 mm by 1 mm), then the tails.
    EXPECT_EQ(segments(), (std::vector<std::vector<int>>{{160, 150, 148, 154},
                                                         {160, 150, 148, 146},
                                                         {240, 150, 252, 146},
                                                         {240, 150, 252, 154},
                                                         {148, 150, 160, 150},
                                                         {240, 150, 252, 150}}));
    // Drawing replaces type 28 by 19, which is why the type is set again before the second line.
    EXPECT_EQ(DISPCTX.lineType, 19);
    UI_dsp_ClearLog();
    DISPCTX.lineType = 28;
    DISPCTX.terminator[0] = DISPCTX.terminator[1] = 1;   // neither outside: the arrowheads alone
    double m[5] = {0, 1, 37.5, 40, 60};
    EXPECT_EQ(SSR_ssr_DrawLine(m), 1);
    // Inside heads open into the line, from 160 to 172 and from 240 to 228. The gap line has no
    // stroke between them, yet the call returns 1 for the heads.
    EXPECT_EQ(segments(), (std::vector<std::vector<int>>{{160, 150, 172, 146},
                                                         {160, 150, 172, 154},
                                                         {240, 150, 228, 154},
                                                         {240, 150, 228, 146}}));
}

TEST_F(DrawTest, PointsJustOutsideTheClipRectangleAreDrawn) {
    DISPSET.pointSize = 2;   // h = 1
    // The window ends at model x 100, device 400. The two points fall at device 401 and 401.6, so
    // the margin of h = 1 admits the first and not the second. A pick accepts the first as well.
    const double atEdge[2] = {100.25, 37.5}, beyond[2] = {100.4, 37.5};
    EXPECT_EQ(SSR_ssr_DrawPoint(atEdge), 1);
    EXPECT_EQ(SSR_ssr_DrawPoint(beyond), 0);
    SSR_ssr_SetDrawParm(0, omode::pick, 0);
    EXPECT_EQ(SSR_ssr_DrawPoint(atEdge), 1);
}

TEST_F(DrawTest, LinePickTestUsesTheWindowCentre) {
    const double through[5] = {0, 1, 37.5, 40, 60}, away[5] = {0, 1, 137.5, 40, 60};
    // The line through the centre (50, 37.5) passes it at parameter 50, which lies within 40 to 60
    // but not within 200 to 300: the extension of a line does not count.
    const double ab[2] = {40, 60}, far[2] = {200, 300};
    EXPECT_EQ(SSR_ssr_LinePickTest(through, ab), 1);
    EXPECT_EQ(SSR_ssr_LinePickTest(away, ab), 0);
    EXPECT_EQ(SSR_ssr_LinePickTest(through, far), 0);
}

TEST_F(DrawTest, GridsOfMoreThanTwoHundredColumnsAreNotDrawn) {
    // The y interval stays at 10, so only the number of columns decides: 125 / 0.625 is exactly
    // 200, the last count that is drawn.
    DISPSET.gridSize = 1;
    // The visible square spans 125 model units (half diagonal 62.5).
    const struct { double interval; bool drawn; } cases[] = {{125.0 / 200, true}, {125.0 / 201, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        // Each case starts with an empty model and display, otherwise the markers of the first
        // case would still be counted in the second.
        KV_u01_Reset();
        SSR_lsr_Reset();
        SSR_lsr_SystemInitialize();
        UI_dsp_Reset();
        const int g = element(2004, {1, 1, 1, 0, 0, 0, 0, 0, 0, c.interval, 10});
        const std::int32_t h[2] = {1, g};
        EXPECT_EQ(SSR_ssr_DrawGridElement(h, 5), c.drawn ? 1 : 0);
        // Grid points are collected before they are sent, so the marker count is complete only
        // after the flush.
        SSR_lsr_FlushPoint();
        EXPECT_EQ(UI_dsp_Counts().markers > 0, c.drawn);
    }
}

TEST_F(DrawTest, GridBrightPeriods) {
    DISPSET.gridSize = 1;
    for (int l = 0; l <= 130; ++l) DEVLAYER.logical[l] = l;
    const int g = element(2004, {1, 1, 1, 0, 0, 0, 0, 0, 0, 10, 10});
    const std::int32_t h[2] = {1, g};
    // The arguments are one less than the period: 3 means every 4th, and 0 means a period of 1,
    // which turns bright points off. Logical colour 121 is the bright one.
    SSR_scnt_GridBright(3, 3);   // every 4th row and column
    SSR_ssr_DrawGridElement(h, 5);
    EXPECT_FALSE(logged("color 121").empty());
    UI_dsp_ClearLog();
    SSR_lsr_InitialColor();
    SSR_scnt_GridBright(0, 0);   // periods 1 and 1: no bright points
    SSR_ssr_DrawGridElement(h, 5);
    EXPECT_TRUE(logged("color 121").empty());
    // The intervals repeat as a group. The x intervals 1 and 3 make a period of 4, so index -1
    // lies at -4 + 1 = -3; the single y interval 2 puts index 3 at 6.
    std::int32_t counts[2] = {2, 1}, ij[2] = {-1, 3};
    const double origin[2] = {0, 0};
    double xs[2] = {1, 3}, ys[1] = {2};
    double out[3][2];
    EXPECT_EQ(SSR_ssr_GridPoint(counts, ij, origin, xs, ys, out), 0);
    EXPECT_DOUBLE_EQ(out[0][0], -3.0);   // index -1: one period back, then the first interval
    EXPECT_DOUBLE_EQ(out[0][1], 6.0);
    EXPECT_DOUBLE_EQ(out[1][0], 1.0);
    double zero[1] = {0};
    // A period of 0 gives no grid to place a point on, and the call reports -1.
    EXPECT_EQ(SSR_ssr_GridPoint(counts, ij, origin, xs, zero, out), -1);
}

TEST_F(DrawTest, ABoundedGridDrawsEveryPointOfItsBoundsAndNoOther) {
    DISPSET.gridSize = 1;
    // Intervals 5 in x and 4 in y from (40, 30); columns 2..4 and rows 1..3 only:
    // x 50, 55, 60 and y 34, 38, 42, at 4 device units per model unit around
    // the window centre (50, 37.5) at device (200, 150), y downwards.
    const int g = element(2004, {1, 1, 2, 2, 4, 1, 3, 40, 30, 5, 4});
    const std::int32_t h[2] = {1, g};
    EXPECT_EQ(SSR_ssr_DrawGridElement(h, 5), 1);
    SSR_lsr_FlushPoint();
    std::vector<std::pair<int, int>> drawn;
    // The points may be spread over several log entries, each with its own count after "markers ",
    // so they are gathered into one list.
    for (const std::string& l : logged("markers")) {
        std::istringstream in(l.substr(8));
        int n = 0;
        in >> n;
        for (int i = 0; i < n; ++i) {
            int x = 0, y = 0;
            in >> x >> y;
            drawn.emplace_back(x, y);
        }
    }
    // Sorting makes the drawing order irrelevant but keeps duplicates, so a point drawn twice
    // would fail the comparison as surely as a missing one.
    std::sort(drawn.begin(), drawn.end());
    std::vector<std::pair<int, int>> expected;
    // For example (50, 34) becomes device (200, 164), since 150 - 4 (34 - 37.5) = 164. Three
    // columns by three rows give nine points.
    for (const double x : {50.0, 55.0, 60.0})
        for (const double y : {34.0, 38.0, 42.0})
            expected.emplace_back(static_cast<int>(std::lround(200 + 4 * (x - 50))),
                                  static_cast<int>(std::lround(150 - 4 * (y - 37.5))));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(drawn, expected);
    // The plot file gets the element's attributes but no grid point.
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    OFI_rec_Clear();
    std::int32_t header[20];
    std::int32_t len = 0;
    C_mgqry_rtrvhd(h, header, &len);
    // The return value 0 means that no geometry was drawn, even though attribute calls may have
    // been recorded.
    EXPECT_EQ(SSR_ssr_DispatchElement(h, header, len), 0);
    for (const auto& c : OFI_rec_Calls())
        EXPECT_TRUE(c.name == "SetDrawColor" || c.name == "SetLineStyle") << c.name << " written for a grid";
}
