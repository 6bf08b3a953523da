// raster/scan.cpp — scan conversion of a polygon by the even-odd rule into
// spans.
#include "raster/scan.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A vertex's coordinate along the lines (u) and across them (v).
std::int32_t across(const std::int32_t* p, bool alongRows) { return alongRows ? p[1] : p[0]; }
std::int32_t along(const std::int32_t* p, bool alongRows) { return alongRows ? p[0] : p[1]; }

}  // namespace

void RAS_scan_AddEdge(const std::int32_t* a, const std::int32_t* b, bool alongRows, std::int32_t line,
                      std::vector<ScanEdge>& edges) {
    const std::int32_t va = across(a, alongRows), vb = across(b, alongRows);
    if (va == vb) return;  // parallel to the lines
    const std::int32_t* lo = va < vb ? a : b;
    const std::int32_t* hi = va < vb ? b : a;
    const std::int32_t lower = across(lo, alongRows), upper = across(hi, alongRows);
    // The upper end is left out so that a vertex where the outline passes through a line counts
    // for one of its two edges, not both. This keeps the crossings on a line even in number, as
    // the pairing in the fill requires.
    if (line < lower || line >= upper) return;
    ScanEdge e;
    const double rise = static_cast<double>(upper) - lower;
    const double run = static_cast<double>(along(hi, alongRows)) - along(lo, alongRows);
    e.endLine = upper;
    e.inverse = run / rise;
    e.slope = run != 0 ? rise / run : 0;
    e.crossing = along(lo, alongRows) + (static_cast<double>(line) - lower) * e.inverse;
    edges.push_back(e);
}

void RAS_scan_SortByX(std::vector<ScanEdge>& edges) {
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        for (std::size_t j = i + 1; j < edges.size(); ++j)
            if (edges[j].crossing < edges[i].crossing) std::swap(edges[i], edges[j]);
}

void RAS_scan_EdgesAt(std::int32_t n, const std::int32_t* xy, bool alongRows, std::int32_t line,
                      std::vector<ScanEdge>& edges) {
    edges.clear();
    // The modulo closes the polygon. If the last point repeats the first, that closing edge has no
    // length and RAS_scan_AddEdge drops it.
    for (std::int32_t i = 0; i < n; ++i) RAS_scan_AddEdge(xy + 2 * i, xy + 2 * ((i + 1) % n), alongRows, line, edges);
    RAS_scan_SortByX(edges);
}

void RAS_scan_NextLine(std::int32_t n, const std::int32_t* xy, bool alongRows, std::int32_t line,
                       std::vector<ScanEdge>& edges) {
    std::erase_if(edges, [line](const ScanEdge& e) { return e.endLine <= line; });
    // Only edges already in the list are stepped, before new ones join, as those arrive with their
    // crossing on this line. The step is for exactly one line, so no line may be skipped.
    for (ScanEdge& e : edges) e.crossing += e.inverse;
    // The edges that start on the new line: those of each vertex on it that
    // run on beyond it.
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t* p = xy + 2 * i;
        if (across(p, alongRows) != line) continue;
        const std::int32_t* prev = xy + 2 * ((i + n - 1) % n);
        const std::int32_t* next = xy + 2 * ((i + 1) % n);
        // An edge is added from its lower vertex only, so it enters the list once.
        if (across(prev, alongRows) > line) RAS_scan_AddEdge(p, prev, alongRows, line, edges);
        if (across(next, alongRows) > line) RAS_scan_AddEdge(p, next, alongRows, line, edges);
    }
    RAS_scan_SortByX(edges);
}

void RAS_scan_FillPolygon(std::int32_t n, const std::int32_t* xy, const std::int32_t clip[4], ScanSpanFn span,
                          void* context) {
    if (n < 3 || !xy || !span) return;
    std::int32_t x0 = xy[0], x1 = xy[0], y0 = xy[1], y1 = xy[1];
    for (std::int32_t i = 1; i < n; ++i) {
        x0 = std::min(x0, xy[2 * i]);
        x1 = std::max(x1, xy[2 * i]);
        y0 = std::min(y0, xy[2 * i + 1]);
        y1 = std::max(y1, xy[2 * i + 1]);
    }
    if (x1 < clip[0] || x0 > clip[2] || y1 < clip[1] || y0 > clip[3]) return;
    // Only the box is clipped, not the vertices, so the edges keep their true slopes.
    x0 = std::max(x0, clip[0]);
    x1 = std::min(x1, clip[2]);
    y0 = std::max(y0, clip[1]);
    y1 = std::min(y1, clip[3]);
    const bool alongRows = y1 - y0 < x1 - x0;  // less high than wide
    const std::int32_t first = alongRows ? y0 : x0, last = alongRows ? y1 : x1;
    const std::int32_t lo = alongRows ? x0 : y0, hi = alongRows ? x1 : y1;
    std::vector<ScanEdge> edges;
    RAS_scan_EdgesAt(n, xy, alongRows, first, edges);
    for (std::int32_t line = first;; ++line) {
        for (std::size_t k = 0; k + 1 < edges.size(); k += 2) {
            const double a = edges[k].crossing, b = edges[k + 1].crossing;
            // The test comes before truncation, which rounds towards zero: with lo 0, a span
            // ending at -0.5 would otherwise mark pixel 0.
            if (b < lo || a > hi + 1) continue;
            const auto s = std::max(static_cast<std::int32_t>(std::trunc(a)), lo);
            const auto e = std::min(static_cast<std::int32_t>(std::trunc(b)), hi);
            // Both ends are inclusive, so spans 2 to 5.3 and 5.6 to 9 both report pixel 5; the
            // callback must bear repeats.
            if (s <= e) span(context, alongRows ? 1 : 0, s, e, line);
        }
        if (line >= last) break;
        RAS_scan_NextLine(n, xy, alongRows, line + 1, edges);
    }
}
