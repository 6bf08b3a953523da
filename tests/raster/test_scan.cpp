// The even-odd scan of a polygon, compared line by line with the crossings
// of every edge with that line worked out directly (the scan carries them from
// line to line). The slopes are chosen so that every crossing is exact.
#include "raster/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

namespace {

using Span = std::tuple<int, int, int, int>;  // along rows, line, first, last

void collect(void* context, std::int32_t alongRows, std::int32_t first, std::int32_t last, std::int32_t line) {
    static_cast<std::vector<Span>*>(context)->emplace_back(alongRows, line, first, last);
}

// Lines cross the edges whose lower end lies on or before them and whose upper
// end after them; spans run between pairs of crossings, truncated and held to the clip.
std::vector<Span> direct(const std::vector<std::int32_t>& xy, const std::int32_t clip[4]) {
    const int n = static_cast<int>(xy.size() / 2);
    int x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, xy[2 * i]);
        x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]);
        y1 = std::max(y1, xy[2 * i + 1]);
    }
    x0 = std::max(x0, clip[0]);
    x1 = std::min(x1, clip[2]);
    y0 = std::max(y0, clip[1]);
    y1 = std::min(y1, clip[3]);
    const bool rows = y1 - y0 < x1 - x0;
    const int a = rows ? 1 : 0, b = 1 - a;  // the coordinate across the lines, the one along them
    const int first = rows ? y0 : x0, last = rows ? y1 : x1, lo = rows ? x0 : y0, hi = rows ? x1 : y1;
    std::vector<Span> out;
    for (int line = first; line <= last; ++line) {
        std::vector<double> cross;
        for (int i = 0; i < n; ++i) {
            const std::int32_t* p = &xy[2 * i];
            const std::int32_t* q = &xy[2 * ((i + 1) % n)];
            const int pl = std::min(p[a], q[a]), pu = std::max(p[a], q[a]);
            if (!(pl <= line && line < pu)) continue;
            cross.push_back(p[b] + static_cast<double>(line - p[a]) * (q[b] - p[b]) / (q[a] - p[a]));
        }
        std::sort(cross.begin(), cross.end());
        for (std::size_t k = 0; k + 1 < cross.size(); k += 2) {
            if (cross[k + 1] < lo || cross[k] > hi + 1) continue;
            const int s = std::max(static_cast<int>(std::trunc(cross[k])), lo);
            const int e = std::min(static_cast<int>(std::trunc(cross[k + 1])), hi);
            if (s <= e) out.emplace_back(rows ? 1 : 0, line, s, e);
        }
    }
    return out;
}

TEST(PolygonScan, SpansAreThoseOfTheCrossingsOfEachLine) {
    const std::int32_t open[4] = {-1000, -1000, 1000, 1000};
    struct Case {
        const char* what;
        std::vector<std::int32_t> xy;
        std::int32_t clip[4];
    };
    const Case cases[] = {
        {"a wide triangle: rows", {0, 0, 16, 0, 8, 4}, {-1000, -1000, 1000, 1000}},
        {"a notch whose vertex starts two edges mid-way", {0, 0, 20, 0, 20, 8, 10, 4, 0, 8}, {-1000, -1000, 1000, 1000}},
        {"the notch upright: columns", {0, 0, 0, 20, 8, 20, 4, 10, 8, 0}, {-1000, -1000, 1000, 1000}},
        {"the notch clipped", {0, 0, 20, 0, 20, 8, 10, 4, 0, 8}, {2, 1, 15, 6}},
        {"a diamond", {8, 0, 16, 4, 8, 8, 0, 4}, {-1000, -1000, 1000, 1000}},
        {"a box wholly outside", {0, 0, 4, 0, 4, 4}, {10, 10, 20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Span> got;
        RAS_scan_FillPolygon(static_cast<std::int32_t>(c.xy.size() / 2), c.xy.data(), c.clip, collect, &got);
        const bool outside = c.clip[0] == 10;
        const std::vector<Span> want = outside ? std::vector<Span>{} : direct(c.xy, c.clip);
        EXPECT_EQ(got, want);
        EXPECT_EQ(got.empty(), outside);
    }
    // Fewer than three vertices fill nothing.
    std::vector<Span> got;
    const std::int32_t two[4] = {0, 0, 9, 9};
    RAS_scan_FillPolygon(2, two, open, collect, &got);
    EXPECT_TRUE(got.empty());
}

}  // namespace
