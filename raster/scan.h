// raster/scan.h — scan conversion of a polygon of integer vertices by the
// even-odd rule: the spans inside it, line by line, handed to a callback.
// Lines are rows (spans run in x) when the polygon's clipped box is less
// high than wide, columns (spans run in y) otherwise. A line takes the edges
// whose lower end lies on or before it and whose upper end after it, and a
// span runs from the truncated first crossing to the truncated second. An
// edge list is kept from line to line: each edge's crossing moves by its
// inverse slope, edges end at their upper end and begin at the vertices that
// lie on the new line.
#pragma once

#include <cstdint>
#include <vector>

// One edge that the current line crosses.
struct ScanEdge {
    std::int32_t endLine = 0;  // the first line it no longer crosses
    double crossing = 0;       // where it crosses the current line
    double slope = 0;          // rise over run, along the lines
    double inverse = 0;        // run over rise: the crossing's step per line
};

// (context, along rows, first, last, line): the pixels first..last of line
// (a row when alongRows is set, else a column) lie inside.
using ScanSpanFn = void (*)(void* context, std::int32_t alongRows, std::int32_t first, std::int32_t last,
                            std::int32_t line);

// Fills the polygon of n vertices (x, y pairs) clipped to {x0, y0, x1, y1}
// (inclusive bounds): the callback gets every span inside it. Nothing when
// the polygon's box misses the clip rectangle or n is below 3.
void RAS_scan_FillPolygon(std::int32_t n, const std::int32_t* xy, const std::int32_t clip[4], ScanSpanFn span,
                          void* context);

// The steps of the fill, named for what they do (used by RAS_scan_FillPolygon).
// The edges of the polygon that `line` crosses (lower end <= line < upper end,
// not parallel to the lines), sorted by crossing.
void RAS_scan_EdgesAt(std::int32_t n, const std::int32_t* xy, bool alongRows, std::int32_t line,
                      std::vector<ScanEdge>& edges);
// Adds the edge from vertex a to vertex b when `line` lies in its range.
void RAS_scan_AddEdge(const std::int32_t* a, const std::int32_t* b, bool alongRows, std::int32_t line,
                      std::vector<ScanEdge>& edges);
// Orders the edges by crossing (an exchange sort: the list is short and
// nearly in order from one line to the next).
void RAS_scan_SortByX(std::vector<ScanEdge>& edges);
// Steps the edge list from line - 1 to line.
void RAS_scan_NextLine(std::int32_t n, const std::int32_t* xy, bool alongRows, std::int32_t line,
                       std::vector<ScanEdge>& edges);
