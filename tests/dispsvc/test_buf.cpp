// Polyline and curve buffers: runs cut by clipping, full buffers, plot records.
#include <algorithm>
#include <map>

#include "tests/dispsvc/fixture.h"

using BufTest = DispsvcTest;

namespace {

// Gives pointers into the recorder's own list, not copies as the fixture's ofiCalls does. Call it
// once the drawing is done, and do not use the result after the recorder is cleared or has
// recorded more.
std::vector<const OfiCall*> records(const char* name) {
    std::vector<const OfiCall*> out;
    for (const OfiCall& c : OFI_rec_Calls())
        if (c.name == name) out.push_back(&c);
    return out;
}

}  // namespace

TEST_F(BufTest, ExitAndReentryGiveTwoRuns) {
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    DISPCTX.lineType = 19;
    // Device coordinates against a clip edge at x = 400. The second segment leaves at (400, 100);
    // the third runs from (500, 100) to (300, 200) and comes back in halfway, at (400, 150). The
    // gap between those two points must split the polyline into two records.
    const double pts[4][2] = {{100, 100}, {300, 100}, {500, 100}, {300, 200}};
    EXPECT_EQ(SSR_ssr_BufferPolylinePoint(bufkind::begin, pts[0]), 1);
    EXPECT_EQ(SSR_ssr_BufferPolylinePoint(bufkind::next, pts[1]), 1);
    EXPECT_EQ(SSR_ssr_BufferPolylinePoint(bufkind::next, pts[2]), 1);
    EXPECT_EQ(SSR_ssr_BufferPolylinePoint(bufkind::last, pts[3]), 1);
    const auto runs = records("DrawLine");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->points, (std::vector<double>{100, 100, 300, 100, 400, 100}));
    EXPECT_EQ(runs[1]->points, (std::vector<double>{400, 150, 300, 200}));
}

TEST_F(BufTest, APolylineWhollyOutsideOutputsNothing) {
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    DISPCTX.lineType = 19;
    const double p[2] = {-10, -10}, q[2] = {-20, -5}, r[2] = {-30, -10};
    // The first point only opens the polyline; there is no segment to judge until the second, so
    // its result is not checked.
    SSR_ssr_BufferPolylinePoint(bufkind::begin, p);
    EXPECT_EQ(SSR_ssr_BufferPolylinePoint(bufkind::next, q), 0);
    EXPECT_EQ(SSR_ssr_BufferPolylinePoint(bufkind::last, r), 0);
    EXPECT_TRUE(OFI_rec_Calls().empty());
}

TEST_F(BufTest, SixHundredPointPolylineGoesOnAfterAFullBuffer) {
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    DISPCTX.lineType = 19;
    for (int i = 0; i < 600; ++i) {
        // x runs from 10 to 309.5, inside the clip rectangle, so only the full buffer can break
        // the run. The alternating y keeps successive segments out of line with each other.
        const double p[2] = {10.0 + i * 0.5, 100.0 + (i % 2)};
        SSR_ssr_BufferPolylinePoint(i == 0 ? bufkind::begin : i == 599 ? bufkind::last : bufkind::next, p);
    }
    const auto runs = records("DrawLine");
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0]->args[0], 500);
    // 500 + 101 is one more than the 600 points, because the joint is written in both records.
    EXPECT_EQ(runs[1]->args[0], 101);
    // The second run starts where the first ended.
    EXPECT_EQ(runs[1]->points[0], runs[0]->points[998]);
    EXPECT_EQ(runs[1]->points[1], runs[0]->points[999]);
    EXPECT_EQ(runs[1]->points.back(), 100.0 + 599 % 2);
}

TEST_F(BufTest, LongCurvesReachThePlotFileInRecordsOfAtMost500) {
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    DISPCTX.lineType = 19;
    DashState s{};
    const int n = 16001;
    for (int i = 0; i < n; ++i) {
        const double p[2] = {10.0 + i * 0.02, 100.0 + (i % 3)};
        SSR_ssr_OutputCurve(i == 0 ? bufkind::begin : i == n - 1 ? bufkind::last : bufkind::next, p, &s);
    }
    const auto runs = records("DrawLine");
    ASSERT_FALSE(runs.empty());
    long points = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_LE(runs[i]->args[0], 500);
        EXPECT_GE(runs[i]->args[0], 2);
        if (i > 0) {
            // A record's points are flat x, y pairs, so size() - 2 is the x of its last point.
            EXPECT_EQ(runs[i]->points[0], runs[i - 1]->points[runs[i - 1]->points.size() - 2]);
            EXPECT_EQ(runs[i]->points[1], runs[i - 1]->points.back());
        }
        // A record of n points holds n - 1 segments; the sum must be 16000, with none lost or
        // doubled at the joints.
        points += runs[i]->args[0] - 1;
    }
    // Every segment once: the runs share their joints.
    EXPECT_EQ(points, n - 1);
    EXPECT_EQ(runs.back()->points.back(), 100.0 + (n - 1) % 3);
}

TEST_F(BufTest, WidePolylineStyleRecordsCarryTheWidth) {
    SSR_ssr_SetDrawParm(0, omode::plot, 0);
    DISPCTX.lineType = 21;
    // The width picks the kind of record for this line type: 0 gives a plain DrawLine, 3 a
    // DrawDashLine, one record either way.
    for (double w : {0.0, 3.0}) {
        OFI_rec_Clear();
        DISPCTX.lineWidth = w;
        const double p[2] = {100, 100}, q[2] = {200, 120};
        SSR_ssr_BufferPolylinePoint(bufkind::begin, p);
        SSR_ssr_BufferPolylinePoint(bufkind::last, q);
        ASSERT_EQ(OFI_rec_Calls().size(), 1u);
        EXPECT_EQ(OFI_rec_Calls()[0].name, w == 0.0 ? "DrawLine" : "DrawDashLine");
    }
}

TEST_F(BufTest, WideOutlinesBeyondTheBufferFillInJoinedPieces) {
    // 1000 quadrilaterals: far beyond one outline and the 5000-word buffer.
    for (int i = 0; i < 1000; ++i) {
        // Each quadrilateral is 0.3 long and starts where the one before ended, so together they
        // run from x = 10 to 310.
        const double a[2] = {10.0 + i * 0.3, 100}, b[2] = {10.3 + i * 0.3, 100};
        SSR_ssr_AddWideQuad(a, b, 4.0, 0);
    }
    SSR_ssr_FlushWideOutline();
    // The pieces together cover the whole run, two units either side of it.
    std::map<int, std::vector<std::pair<int, int>>> rows;
    // The fill arrives as horizontal segments; they are grouped by their y, each stored with its
    // smaller x first.
    for (const auto& s : segments()) rows[s[1]].push_back({std::min(s[0], s[2]), std::max(s[0], s[2])});
    for (int y = 98; y <= 101; ++y) {
        SCOPED_TRACE(y);
        auto& r = rows[y];
        std::sort(r.begin(), r.end());
        ASSERT_FALSE(r.empty());
        int reach = r.front().first;
        EXPECT_LE(reach, 10);
        // With the spans sorted by left end, reach is the furthest x covered so far. A span
        // starting more than one pixel past it would mean a gap between two pieces; overlaps are
        // allowed.
        for (const auto& [l, h] : r) {
            EXPECT_LE(l, reach + 1);
            reach = std::max(reach, h);
        }
        EXPECT_GE(reach, 309);
    }
    // Width 4 about y = 100 spans 98 to 102, but the row at 102 stays empty: the fill takes four
    // rows, 98 to 101.
    EXPECT_TRUE(rows[97].empty() && rows[102].empty());
}

TEST_F(BufTest, QuadListChecks) {
    // Four corners of three words each, a leading word and then x and y. The first corner leads
    // with 193 and the other three with 129.
    const std::int32_t good[12] = {193, 0, 0, 129, 0, 4, 129, 9, 4, 129, 9, 0};
    std::int32_t corners[8];
    EXPECT_EQ(SSR_ssr_CheckQuadList(12, good), 1);
    EXPECT_EQ(SSR_ssr_GetQuad(1, good, 12, corners), 0);
    // corners holds x, y pairs without the leading words, so index 4 is the x of the third corner,
    // (9, 4).
    EXPECT_EQ(corners[4], 9);
    EXPECT_EQ(SSR_ssr_GetQuad(-1, good, 12, corners), 1);
    EXPECT_EQ(SSR_ssr_GetQuad(2, good, 12, corners), 2);
    std::int32_t bad[12];
    std::copy(good, good + 12, bad);
    // Puts the first corner's leading word on the third corner, which makes the list malformed;
    // the fill answers 1 for that and 2 for an empty list.
    bad[6] = 193;
    EXPECT_EQ(SSR_ssr_FillWideOutline(12, bad), 1);
    EXPECT_EQ(SSR_ssr_FillWideOutline(0, good), 2);
}
