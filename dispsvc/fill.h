// dispsvc/fill.h — the one fill of the display service and the builders of
// fillable outlines. A shape is a FillPath: 32-bit words of operations 193
// (move to x, y: a new loop), 129 (line to x, y) and 134 (arc through xm, ym
// to xe, ye), in whole plot units in plot output and hundredths of a device
// unit otherwise; inside is decided by the even-odd rule over all loops. In
// plot output the path is clipped to the viewport (fclip) and written as one
// fill record; otherwise it is scan-converted row by row into spans.
#pragma once

#include <cstdint>

namespace fillop {
inline constexpr std::int32_t move = 193;
inline constexpr std::int32_t line = 129;
inline constexpr std::int32_t arc = 134;
}  // namespace fillop

// Results of SSR_ssr_FillPolygon.
namespace fillrc {
inline constexpr int spans = 0;      // the last row scanned drew a span
inline constexpr int tooLarge = 1;   // more than 9999 operations and arcs, or 5000 arcs
inline constexpr int noSpan = 2;     // the last row drew nothing
inline constexpr int malformed = 3;  // too short, an unknown operation, or one cut off
inline constexpr int clipEmpty = 4;  // plot output: the clipped path was empty or too long
}  // namespace fillrc

inline constexpr int kFillArcs = 5000;
inline constexpr int kFillRowWords = 10000;

int SSR_ssr_FillPolygon(int words, const std::int32_t* path);
// Device points as 193, 129, ... in hundredths (screen form).
int SSR_ssr_FillDevicePolygon(int count, const double* points);
// Append a move, or an arc (or a line) to a path of `capacity` words; -1
// without change when the words do not fit.
int SSR_ssr_AppendMove(const double p[2], int* count, std::int32_t* path, int capacity);
int SSR_ssr_AppendArcOrLine(const double end[2], const double middle[2], int* count, std::int32_t* path,
                            int capacity);
// Wide lines (device points and arcs {cx, cy, r, a0, a1}, widths in device units).
int SSR_ssr_WideSegment(const double p1[2], const double p2[2], int width);
void SSR_ssr_WideArc(const double arc[5], int width);
int SSR_ssr_RoundCap(int endFlag, const double p[2], const double half[2]);
// Flags: 1 the start, 2 the end; cap style 0 round, 1 square, others none.
int SSR_ssr_SegmentEndCaps(const double p1[2], const double p2[2], int flags, double width, int capStyle);
int SSR_ssr_ArcEndCaps(const double arc[5], int flags, double width, int capStyle);
// A path word of a device value in the current units: truncation of value
// (times 100 outside plot output) + 0.5, held inside the 32-bit range.
std::int32_t SSR_fill_Word(double deviceValue);
