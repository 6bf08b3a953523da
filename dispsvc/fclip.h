// dispsvc/fclip.h — clipping a FillPath to a rectangle in integer plot units
// before it becomes a fill record: lines and arcs are cut at the edges, what
// lies outside becomes runs along the border, and border runs that a shape
// leaving and re-entering would draw twice in opposite directions become
// moves (193) where they overlap.
#pragma once

#include <cstdint>

// Rectangle R: left x, right x, top y, bottom y (R[0] <= R[1], R[3] <= R[2]).
inline constexpr int kClipPieceWords = 200;
inline constexpr int kClipOutputWords = 10000;

// An arc {centre x, centre y, radius, start, end, direction}: start < end;
// direction +1 when the arc as given runs from start to end, -1 the other way.
struct ArcRecord {
    double cx, cy, r, start, end, direction;
};

// Output count 0 on failure (a piece beyond 200 words, an output beyond
// 10000, an edge run that keeps splitting).
void SSR_ssr_ClipFillPath(int words, const std::int32_t* path, int* outCount, std::int32_t* out,
                          const std::int32_t R[4]);
void SSR_ssr_ClampToRect(const std::int32_t p[2], const std::int32_t R[4], std::int32_t out[2]);
int SSR_ssr_StrictlyBetween(std::int64_t a, std::int64_t b, std::int64_t c);
int SSR_ssr_SamePoint(const std::int32_t a[2], const std::int32_t b[2]);
void SSR_ssr_ClipLinePiece(const std::int32_t p[2], const std::int32_t q[2], const std::int32_t R[4], int* count,
                           std::int32_t* piece);
void SSR_ssr_ClipArcPiece(const std::int32_t p[2], const std::int32_t m[2], const std::int32_t e[2],
                          const std::int32_t R[4], int* count, std::int32_t* piece);
// Mode 1: the record of the arc P0 (a), P1 (b), P2 (c). Mode 2: from the
// current point a, the end point (into c) and middle point (into b) of the
// record, held inside a margin around R. Status 0 good, 1 degenerate, 2 end
// equals start, 3 another mode.
void SSR_ssr_ArcFromPoints(int mode, const std::int32_t a[2], std::int32_t b[2], std::int32_t c[2],
                           ArcRecord* rec, const std::int32_t R[4], int* status);
// The sorted list of {angle, edge code} pairs (at most 10).
void SSR_ssr_ArcEdgeAngles(const ArcRecord& rec, const std::int32_t R[4], int* count, double* list);
void SSR_ssr_AngleInRange(double* angle, double start, double end, int* flag);
void SSR_ssr_SplitEdgeRun(int c, const std::int32_t A[2], const std::int32_t B[2], const std::int32_t C[2],
                          const std::int32_t D[2], int* count, std::int32_t* words);
void SSR_ssr_CompactFillPath(int words, std::int32_t* path, int* newCount);
void SSR_ssr_SortRecords(int width, int count, std::int32_t* records);
void SSR_ssr_SortRealRecords(int width, int count, double* records);
