// Segment output, line styles and dash walks.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <sstream>

#include "dispsvc/dash.h"
#include "tests/dispsvc/fixture.h"

using SegTest = DispsvcTest;

namespace {

// Screen segments drawn, as {x1, y1, x2, y2} lists.
std::vector<std::vector<int>> segmentsDrawn() {
    // Segments are gathered before they reach the log, so without this flush the last ones drawn
    // would be missing from the result.
    SSR_lsr_FlushLine();
    std::vector<std::vector<int>> out;
    for (const std::string& l : UI_dsp_Log()) {
        if (l.rfind("segments ", 0) != 0) continue;
        // The text after the nine characters of the prefix is a count followed by four integers
        // for each segment, so one log line can yield several entries.
        std::istringstream in(l.substr(9));
        int n = 0;
        in >> n;
        for (int i = 0; i < n; ++i) {
            std::vector<int> s(4);
            in >> s[0] >> s[1] >> s[2] >> s[3];
            out.push_back(s);
        }
    }
    return out;
}

// The state is zeroed first, so the count starts at 0 and the walk begins at the start of the
// pattern. An empty list leaves a count of 0, which one of the tests below needs. The list must
// fit the length array.
DashState pattern(std::initializer_list<double> lengths) {
    DashState s{};
    for (double v : lengths) s.length[s.count++] = v;
    return s;
}

}  // namespace

TEST_F(SegTest, DashPatternCarriesOverFromSegmentToSegment) {
    // {4, 2} over 5 + 5: [0, 4] of the first; the second starts with the 1
    // unit left of the gap, then [1, 5].
    DashState s = pattern({4, 2});
    const double pts[6] = {0, 0, 5, 0, 10, 0};
    EXPECT_EQ(SSR_ssr_WalkDashPolyline(&s, 3, pts), 1);
    EXPECT_EQ(segmentsDrawn(), (std::vector<std::vector<int>>{{0, 0, 4, 0}, {6, 0, 10, 0}}));
}

TEST_F(SegTest, PatternsThatCannotAdvanceDrawSolidAndEnd) {
    // Neither pattern has any length to walk, so a loop that steps by dash lengths would never
    // reach the end of the line. The loop variable is a copy because the walk takes the state by
    // pointer.
    for (DashState s : {pattern({}), pattern({0.0, 0.0})}) {
        UI_dsp_ClearLog();
        const double pts[4] = {0, 0, 10, 0};
        EXPECT_EQ(SSR_ssr_WalkDashPolyline(&s, 2, pts), 1);
        EXPECT_EQ(segmentsDrawn(), (std::vector<std::vector<int>>{{0, 0, 10, 0}}));
        const double arc[5] = {100, 100, 20, 0, 1};
        EXPECT_EQ(SSR_ssr_DashArc(&s, arc), 1);
    }
}

TEST_F(SegTest, CollinearPiecesDashLikeOneSegment) {
    DISPCTX.lineType = 3;   // 10 mm dash, 2 mm gap
    const double a[2] = {0, 37.5}, m[2] = {13, 37.5}, b[2] = {40, 37.5};
    // No dash state is passed in, so the position in the pattern has to come from the line itself.
    // If it restarted at each segment's own first point, the cut at x = 13 would shift every later
    // dash.
    SSR_ssr_OutputStyledSegment(a, b);
    const auto whole = segmentsDrawn();
    UI_dsp_ClearLog();
    SSR_ssr_OutputStyledSegment(a, m);
    SSR_ssr_OutputStyledSegment(m, b);
    auto pieces = segmentsDrawn();
    // Joined where a dash runs across the cut.
    std::vector<std::vector<int>> joined;
    for (const auto& p : pieces) {
        // Rounding to pixels can shrink a piece at the cut to a single point; such pieces are
        // dropped from both lists before they are compared.
        if (p[0] == p[2] && p[1] == p[3]) continue;
        // Only the x of the end is carried over, which is enough because the whole line lies at
        // one y.
        if (!joined.empty() && joined.back()[2] == p[0] && joined.back()[3] == p[1]) joined.back()[2] = p[2];
        else joined.push_back(p);
    }
    std::vector<std::vector<int>> w;
    for (const auto& p : whole)
        if (!(p[0] == p[2] && p[1] == p[3])) w.push_back(p);
    EXPECT_EQ(joined, w);
    // Guards against a trivial match: two solid lines would also compare equal.
    EXPECT_GE(w.size(), 3u);
}

TEST_F(SegTest, StylesPastTheTableWalkTheSolidRow) {
    DashState s{};
    // A count that the solid row does not have, so the 1 read below shows that the reset replaced
    // the state.
    s.count = 7;
    EXPECT_EQ(SSR_ssr_ResetDashState(49, &s), 0);
    EXPECT_EQ(s.count, 1);
    const double p1[2] = {0, 0}, p2[2] = {100, 0};
    EXPECT_EQ(SSR_ssr_SetSegmentDashState(1000, p1, p2, &s), 0);
    EXPECT_EQ(s.count, 1);
    DISPCTX.lineType = 49;
    const double a[2] = {0, 37.5}, b[2] = {40, 37.5};
    EXPECT_EQ(SSR_ssr_OutputStyledSegment(a, b), 1);
    // In device units x = 0 becomes 4 (0 - 50) + 200 = 0 and x = 40 becomes 160: one unbroken
    // segment over the full length.
    EXPECT_EQ(segmentsDrawn(), (std::vector<std::vector<int>>{{0, 150, 160, 150}}));
}

TEST_F(SegTest, RefusedRowLeavesTheStateAsItWas) {
    // A row with 11 lengths is refused with 1, and the check has to come before the copy, because
    // the caller's pattern of 4 and 2 must remain usable.
    DISPSET.styles[5].count = 11;
    DashState s = pattern({4, 2});
    const double p1[2] = {0, 0}, p2[2] = {100, 0};
    EXPECT_EQ(SSR_ssr_SetSegmentDashState(5, p1, p2, &s), 1);
    EXPECT_EQ(s.count, 2);
    EXPECT_EQ(s.length[0], 4.0);
}

TEST_F(SegTest, PlotRecordsBySyleClassAndWidth) {
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    const double a[2] = {10, 30}, b[2] = {20, 30};
    // The record depends on style and width together: style 19 is a plain line at width 0 but a
    // dashed one at width 0.5. A null record stands for a style that writes nothing and still
    // reports 1.
    const struct { int style; double width; const char* record; } cases[] = {
        {19, 0.0, "DrawLine"}, {19, 0.5, "DrawDashLine"}, {21, 0.0, "DrawLine"},
        {3, 0.0, "DrawDashLine"}, {25, 0.0, nullptr},
    };
    for (const auto& c : cases) {
        // Each case counts only its own records, so those of the case before are removed.
        OFI_rec_Clear();
        DISPCTX.lineType = c.style;
        DISPCTX.lineWidth = c.width;
        EXPECT_EQ(SSR_ssr_OutputStyledSegment(a, b), 1) << c.style;
        if (c.record) {
            ASSERT_EQ(OFI_rec_Calls().size(), 1u) << c.style;
            EXPECT_EQ(OFI_rec_Calls()[0].name, c.record) << c.style;
        } else {
            EXPECT_TRUE(OFI_rec_Calls().empty());
        }
    }
}

TEST_F(SegTest, ZigzagMarksByLength) {
    const double p1[2] = {0, 100};
    const double shortEnd[2] = {19, 100}, longEnd[2] = {500, 100};
    SSR_ssr_OutputZigzagSegment(p1, shortEnd);
    EXPECT_EQ(segmentsDrawn().size(), 1u);
    UI_dsp_ClearLog();
    SSR_ssr_OutputZigzagSegment(p1, longEnd);
    EXPECT_EQ(segmentsDrawn().size(), 4u * 4 + 1);   // n = 5: four marks of four pieces, then the rest
}

TEST_F(SegTest, BuiltinPatternsAndTheLastStyle) {
    int n = 0;
    double len[10];
    EXPECT_EQ(SSR_sinit_BuiltinStylePattern(14, &n, len), 0);
    EXPECT_EQ(n, 8);
    EXPECT_EQ(len[0], 45.0);
    // The switch is read when the pattern is asked for, so the same style number yields other
    // lengths from the next call on, with no new start.
    DISPSET.sw[20] = 1;
    SSR_sinit_BuiltinStylePattern(14, &n, len);
    EXPECT_EQ(len[7], 2.286);
    // A style without a built-in pattern must also set the count to 0; otherwise the 8 from the
    // calls above would remain and the caller would use old lengths.
    EXPECT_EQ(SSR_sinit_BuiltinStylePattern(25, &n, len), -1);
    EXPECT_EQ(n, 0);
}

// A screen segment with an end of no number (a tessellation that divided by
// zero) draws nothing; far ends are held to the pixel range, the rest rounds.
TEST_F(SegTest, ScreenSegmentsOfNoNumberDrawNothing) {
    const double nan = std::nan("");
    // An infinite end counts as no number, just like NaN, whereas a huge but finite one is drawn.
    // The bad point is passed as first and as second end because either alone must stop the
    // segment.
    const double a[2] = {nan, 3}, b[2] = {10, 20}, c[2] = {HUGE_VAL, 1};
    SSR_ssr_DrawScreenSegment(a, b, 0);
    SSR_ssr_DrawScreenSegment(b, c, 0);
    SSR_ssr_OutputThinSegment(b, a);
    EXPECT_TRUE(segmentsDrawn().empty());
    // 1.4 and 2.6 round to 1 and 3. The far end is held in x and y separately, to 2^30 and -2^30,
    // so the drawn direction can differ from the true one.
    const double d[2] = {1.4, 2.6}, e[2] = {3e12, -4e12};
    SSR_ssr_DrawScreenSegment(d, b, 0);
    SSR_ssr_DrawScreenSegment(b, e, 0);
    EXPECT_EQ(segmentsDrawn(), (std::vector<std::vector<int>>{{1, 3, 10, 20}, {10, 20, 1 << 30, -(1 << 30)}}));
}
