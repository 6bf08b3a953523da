#include <numbers>
#include <limits>
// Polygon fill and fill path clipping: spans on screen (even-odd rule over
// all loops, the implicit closing edge, arcs), the results of bad paths, the
// clipped word lists of plot output, and the wide-line outlines.
#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "dispsvc/fclip.h"
#include "dispsvc/fill.h"
#include "dispsvc/services.h"
#include "tests/dispsvc/fixture.h"

using FillTest = DispsvcTest;

namespace {

using Span = std::tuple<int, int, int>;   // row, left, right

// Device units to path words (hundredths).
std::vector<std::int32_t> hundredths(std::vector<std::int32_t> w) {
    for (std::size_t i = 0; i < w.size();) {
        const std::size_t n = w[i] == 134 ? 5 : 3;
        for (std::size_t k = 1; k < n; ++k) w[i + k] *= 100;
        i += n;
    }
    return w;
}

std::set<Span> spans() {
    std::set<Span> out;
    for (const auto& s : DispsvcTest::segments()) {
        EXPECT_EQ(s[1], s[3]) << "spans are horizontal";
        out.insert({s[1], std::min(s[0], s[2]), std::max(s[0], s[2])});
    }
    return out;
}

std::set<Span> rows(int from, int to, int l, int r) {
    std::set<Span> s;
    for (int y = from; y <= to; ++y) s.insert({y, l, r});
    return s;
}

int fill(const std::vector<std::int32_t>& w) { return SSR_ssr_FillPolygon(static_cast<int>(w.size()), w.data()); }

}  // namespace

TEST_F(FillTest, ScreenSpansFollowTheEvenOddRule) {
    std::set<Span> frame = rows(10, 12, 10, 20);
    for (const Span& s : rows(17, 19, 10, 20)) frame.insert(s);
    for (int y = 13; y <= 16; ++y) {
        frame.insert({y, 10, 13});
        frame.insert({y, 17, 20});
    }
    std::set<Span> bowtie;
    for (int y = 10; y <= 29; ++y) {
        const int a = y, b = 40 - y;
        bowtie.insert({y, 10, std::min(a, b)});
        bowtie.insert({y, std::max(a, b), 30});
    }
    std::set<Span> open;
    for (int y = 10; y <= 19; ++y) open.insert({y, y, 20});
    // Every edge twice: each pair of crossings is one column wide.
    std::set<Span> doubled = rows(10, 19, 10, 10);
    for (const Span& s : rows(10, 19, 20, 20)) doubled.insert(s);
    struct Case { const char* name; std::vector<std::int32_t> path; std::set<Span> spans; int rc; };
    const std::vector<Case> cases = {
        {"square with a square hole",
         {193, 10, 10, 129, 20, 10, 129, 20, 20, 129, 10, 20, 129, 10, 10, 193, 13, 13, 129, 17, 13, 129, 17, 17, 129, 13,
          17, 129, 13, 13},
         frame, fillrc::noSpan},
        {"bow-tie", {193, 10, 10, 129, 30, 30, 129, 30, 10, 129, 10, 30, 129, 10, 10}, bowtie, fillrc::noSpan},
        {"open loop closed by the implicit edge", {193, 10, 10, 129, 20, 10, 129, 20, 20}, open, fillrc::noSpan},
        {"repeated points and zero-length edges",
         {193, 10, 10, 129, 10, 10, 129, 20, 10, 129, 20, 10, 129, 20, 20, 129, 10, 20, 129, 10, 20, 129, 10, 10},
         rows(10, 19, 10, 20), fillrc::noSpan},
        {"zero area", {193, 10, 10, 129, 20, 10, 129, 10, 10}, {}, fillrc::noSpan},
        {"a loop doubling back on itself",
         {193, 10, 10, 129, 20, 10, 129, 20, 20, 129, 10, 20, 129, 10, 10, 129, 20, 10, 129, 20, 20, 129, 10, 20, 129, 10,
          10},
         doubled, fillrc::noSpan},
        {"wholly outside the clip", {193, -50, -50, 129, -10, -50, 129, -10, -10, 129, -50, -10}, {}, fillrc::noSpan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI_dsp_ClearLog();
        EXPECT_EQ(fill(hundredths(c.path)), c.rc);
        EXPECT_EQ(spans(), c.spans);
    }
}

TEST_F(FillTest, ASecondLoopLeavesTheFirstOpenAndItsOddCrossingIsDropped) {
    // The first loop does not return to its start; with a second loop after
    // it nothing closes it, so rows through its missing edge have one
    // crossing too many, and the last is dropped.
    const std::vector<std::int32_t> w = hundredths({193, 10, 10, 129, 20, 10, 129, 20, 20, 129, 10, 20,
                                                    193, 40, 10, 129, 50, 10, 129, 50, 20, 129, 40, 20, 129, 40, 10});
    fill(w);
    const std::set<Span> s = spans();
    for (int y = 10; y <= 19; ++y) {
        SCOPED_TRACE(y);
        // Crossings 20, 40, 50 on each row: one span 20..40, the 50 dropped.
        EXPECT_TRUE(s.count({y, 20, 40}));
        EXPECT_FALSE(s.count({y, 10, 20}));
    }
}

TEST_F(FillTest, ACircleOfTwoArcsFillsAsADisc) {
    // Centre (100, 100), radius 40; the second arc is given with its middle
    // point on the far side, which makes it the long way round.
    const std::vector<std::int32_t> w = hundredths({193, 140, 100, 134, 100, 140, 60, 100, 134, 100, 60, 140, 100});
    fill(w);
    const std::set<Span> s = spans();
    for (const int y : {64, 80, 100, 120, 136}) {
        SCOPED_TRACE(y);
        const double v = std::sqrt(1600.0 - (y - 100.0) * (y - 100.0));
        const int l = static_cast<int>(std::trunc(100 - v + 0.5)), r = static_cast<int>(std::trunc(100 + v + 0.5));
        EXPECT_TRUE(s.count({y, l, r}));
    }
    EXPECT_FALSE(std::any_of(s.begin(), s.end(), [](const Span& x) { return std::get<0>(x) < 60 || std::get<0>(x) > 140; }));
}

TEST_F(FillTest, CollinearArcsAreLinesAndFarCentresStayInTheRow) {
    // Exactly collinear: a line. Nearly collinear: a centre far beyond any
    // integer, whose crossings are held at the clip's columns.
    const std::vector<std::int32_t> straight = {193, 1000, 1000, 134, 2000, 1000, 3000, 1000, 129, 3000, 3000,
                                                129, 1000, 3000, 129, 1000, 1000};
    fill(straight);
    EXPECT_EQ(spans(), rows(10, 29, 10, 30));
    UI_dsp_ClearLog();
    const std::vector<std::int32_t> nearly = {193, 0, 10000, 134, 20000000, 10001, 40000000, 10000, 129, 40000000, 20000,
                                              129, 0, 20000, 129, 0, 10000};
    EXPECT_EQ(fill(nearly), fillrc::noSpan);
    for (const Span& s : spans()) {
        EXPECT_GE(std::get<1>(s), 0);
        EXPECT_LE(std::get<2>(s), 400);
    }
}

TEST_F(FillTest, BadPathsAndTooManyArcs) {
    struct Case { std::vector<std::int32_t> path; int rc; };
    const Case cases[] = {
        {{193, 1, 2}, fillrc::noSpan},
        {{193, 1}, fillrc::malformed},
        {{193, 1, 2, 55, 3, 4}, fillrc::malformed},
        {{193, 1, 2, 134, 3, 4, 5}, fillrc::malformed},   // an arc cut off by the count
    };
    for (const Case& c : cases) EXPECT_EQ(fill(c.path), c.rc);
    std::vector<std::int32_t> many = {193, 0, 0};
    for (int i = 0; i <= kFillArcs; ++i) many.insert(many.end(), {134, 100 * (i % 7), 200, 300, 100 * (i % 5)});
    EXPECT_EQ(fill(many), fillrc::tooLarge);
    std::vector<std::int32_t> ops = {193, 0, 0};
    for (int i = 0; i < 10000; ++i) ops.insert(ops.end(), {129, i, i % 3});
    EXPECT_EQ(fill(ops), fillrc::tooLarge);
}

TEST(FillClip, WordListsOfTheClippedPath) {
    const std::int32_t R[4] = {0, 100, 100, 0};
    struct Case { const char* name; std::vector<std::int32_t> in, out; };
    const Case cases[] = {
        {"a square inside",
         {193, 10, 10, 129, 90, 10, 129, 90, 90, 129, 10, 90, 129, 10, 10},
         {193, 10, 10, 129, 90, 10, 129, 90, 90, 129, 10, 90, 129, 10, 10}},
        {"a square half outside on the right",
         {193, 50, 10, 129, 150, 10, 129, 150, 90, 129, 50, 90, 129, 50, 10},
         {193, 50, 10, 129, 100, 10, 129, 100, 90, 129, 50, 90, 129, 50, 10}},
        {"a cap over the top edge is flattened on it",
         {193, 20, 50, 129, 40, 150, 129, 60, 150, 129, 80, 50, 129, 20, 50},
         {193, 20, 50, 129, 30, 100, 129, 70, 100, 129, 80, 50, 129, 20, 50}},
        {"an arc wholly inside stays one arc",
         {193, 60, 50, 134, 50, 60, 40, 50, 129, 60, 50},
         {193, 60, 50, 134, 50, 60, 40, 50, 129, 60, 50}},
        {"a line beyond a corner collapses onto it",
         {193, 150, 150, 129, 200, 150, 129, 200, 200},
         {193, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::int32_t> out(kClipOutputWords);
        int n = -1;
        SSR_ssr_ClipFillPath(static_cast<int>(c.in.size()), c.in.data(), &n, out.data(), R);
        out.resize(static_cast<std::size_t>(std::max(n, 0)));
        EXPECT_EQ(out, c.out);
    }
}

// The points of an arc held around a rectangle at the end of the plot
// units' range stay within that range: the margin never takes them past it.
TEST(FillClip, ArcPointsNearTheEndsOfTheRangeStayInIt) {
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
    struct Case { const char* name; std::int32_t R[4]; ArcRecord rec; std::int32_t c[2], b[2]; };
    const Case cases[] = {
        {"below the lowest", {lo, lo + 100, lo + 100, lo}, {-3e9, -3e9, 1e3, 0, std::numbers::pi, 1}, {lo, lo}, {lo, lo}},
        {"above the highest", {hi - 100, hi, hi, hi - 100}, {3e9, 3e9, 1e3, 0, std::numbers::pi, 1}, {hi, hi}, {hi, hi}},
        {"an x of no number", {0, 100, 100, 0}, {std::nan(""), 50, 10, 0, 1, 1}, {0, 58}, {0, 54}},
        {"inside", {0, 100, 100, 0}, {50, 50, 10, 0, std::numbers::pi, 1}, {40, 50}, {50, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t a[2] = {1, 1};
        std::int32_t b[2] = {0, 0}, e[2] = {0, 0};
        ArcRecord rec = c.rec;
        int status = -1;
        SSR_ssr_ArcFromPoints(2, a, b, e, &rec, c.R, &status);
        EXPECT_EQ(e[0], c.c[0]);
        EXPECT_EQ(e[1], c.c[1]);
        EXPECT_EQ(b[0], c.b[0]);
        EXPECT_EQ(b[1], c.b[1]);
    }
}

TEST(FillClip, RunsBackAlongTheSameEdgeBecomeMoves) {
    // An inverted U whose bar lies above the top edge: the outer bar and the
    // inner side come back along y = 100 in opposite directions; between
    // x = 40 and 60 both runs are moves, so no edge is drawn there twice.
    const std::int32_t R[4] = {0, 100, 100, 0};
    const std::vector<std::int32_t> in = {193, 20, 50,  129, 20, 150, 129, 80, 150, 129, 80, 50, 129, 60, 50,
                                          129, 60, 120, 129, 40, 120, 129, 40, 50, 129, 20, 50};
    std::vector<std::int32_t> out(kClipOutputWords);
    int n = 0;
    SSR_ssr_ClipFillPath(static_cast<int>(in.size()), in.data(), &n, out.data(), R);
    ASSERT_GT(n, 0);
    int px = 0, py = 0, moves = 0;
    for (int i = 0; i < n;) {
        const int op = out[i], len = op == 134 ? 5 : 3;
        const int x = out[i + len - 2], y = out[i + len - 1];
        if (op == 129 && y == 100 && py == 100) {
            const int lo = std::min(px, x), hi = std::max(px, x);
            EXPECT_TRUE(hi <= 40 || lo >= 60) << "an edge along the top over " << lo << ".." << hi;
        }
        if (op == 193 && y == 100) ++moves;
        px = x;
        py = y;
        i += len;
    }
    EXPECT_GE(moves, 2);
}

TEST(FillClip, SplitEdgeRunsAndCompaction) {
    struct Case { std::int32_t A, B, C, D; std::vector<std::int32_t> words; };
    // Runs along y = 100 (coordinate 1 = x): A->B split by C-D.
    const Case cases[] = {
        {12, 4, 2, 10, {129, 10, 100, 193, 4, 100}},
        {2, 10, 12, 4, {129, 4, 100, 193, 10, 100}},
        {0, 30, 10, 20, {129, 10, 100, 193, 20, 100, 129, 30, 100}},
        {15, 18, 10, 20, {193, 18, 100}},
        {0, 5, 10, 20, {}},
        {5, 5, 10, 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.A);
        const std::int32_t A[2] = {c.A, 100}, B[2] = {c.B, 100}, C[2] = {c.C, 100}, D[2] = {c.D, 100};
        std::int32_t w[12];
        int n = -1;
        SSR_ssr_SplitEdgeRun(1, A, B, C, D, &n, w);
        EXPECT_EQ(std::vector<std::int32_t>(w, w + n), c.words);
    }
    std::vector<std::int32_t> p = {193, 0, 0, 193, 5, 5, 129, 10, 5, 129, 20, 5, 129, 20, 5, 129, 20, 9, 134, 1, 2, 3, 4};
    int n = 0;
    SSR_ssr_CompactFillPath(static_cast<int>(p.size()), p.data(), &n);
    p.resize(static_cast<std::size_t>(n));
    EXPECT_EQ(p, (std::vector<std::int32_t>{193, 5, 5, 129, 20, 5, 129, 20, 9, 134, 1, 2, 3, 4}));
}

TEST_F(FillTest, PlotOutputWritesTheClippedPathAsOneFill) {
    plotMode();
    SSR_services().drawFill = [](int n, const std::int32_t* w) {
        OFI_rec_Add("DrawFill", std::vector<int>(w, w + n));
        return 0;
    };
    const std::vector<std::int32_t> in = {193, 300, 100, 129, 500, 100, 129, 500, 200, 129, 300, 200, 129, 300, 100};
    EXPECT_EQ(fill(in), 0);
    const auto calls = ofiCalls("DrawFill");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].args, (std::vector<int>{193, 300, 100, 129, 400, 100, 129, 400, 200, 129, 300, 200, 129, 300, 100}));
    OFI_ofi_AttachRenderer();
}

TEST_F(FillTest, WideOutlines) {
    // A horizontal segment of width 4: a rectangle two units either side.
    const double a[2] = {10, 20}, b[2] = {30, 20};
    EXPECT_EQ(SSR_ssr_WideSegment(a, b, 4), fillrc::noSpan);
    EXPECT_EQ(spans(), rows(18, 21, 10, 30));
    // Width 3: half width 1.5 for segments, 1 for arcs and their caps.
    UI_dsp_ClearLog();
    SSR_ssr_WideSegment(a, b, 3);
    EXPECT_EQ(spans(), rows(19, 21, 10, 30));
    // A full wide arc is a ring: rows through the hole have two spans.
    UI_dsp_ClearLog();
    const double ring[5] = {100, 100, 20, 0, 2 * std::numbers::pi};
    SSR_ssr_WideArc(ring, 6);
    const std::set<Span> s = spans();
    EXPECT_TRUE(s.count({100, 77, 83}));
    EXPECT_TRUE(s.count({100, 117, 123}));
    // Caps: none for a closed arc, both for an open one.
    EXPECT_EQ(SSR_ssr_ArcEndCaps(ring, 3, 6, 0), 0);
    const double open[5] = {100, 100, 20, 0, 6.0};
    EXPECT_EQ(SSR_ssr_ArcEndCaps(open, 3, 6, 0), 1);
    UI_dsp_ClearLog();
    const double c1[2] = {50, 50}, c2[2] = {80, 50};
    EXPECT_EQ(SSR_ssr_SegmentEndCaps(c1, c2, 3, 10, 0), 1);
    const std::set<Span> caps = spans();
    // A round cap of radius 5 at each end: the tip rows reach 45 and 85.
    EXPECT_TRUE(std::any_of(caps.begin(), caps.end(), [](const Span& x) { return std::get<1>(x) <= 46; }));
    EXPECT_TRUE(std::any_of(caps.begin(), caps.end(), [](const Span& x) { return std::get<2>(x) >= 84; }));
    EXPECT_FALSE(std::any_of(caps.begin(), caps.end(), [](const Span& x) { return std::get<1>(x) > 50 && std::get<2>(x) < 80; }));
}
