// dispsvc/pending.h — operations of the display service that later work
// completes. Each has the least behaviour its callers need: it draws nothing
// and reports nothing drawn, except that a circle or arc is output as such and
// a wide piece is drawn as its thin centre line (see README).
#pragma once

#include <cstdint>

// Fills and wide lines.
int SSR_ssr_FillPolygon(int words, const std::int32_t* path);
void SSR_ssr_WideSegment(const double p1[2], const double p2[2], int width);
void SSR_ssr_WideArc(const double arc[5], int width);
void SSR_ssr_SegmentEndCaps(const double p1[2], const double p2[2], int flags, double width, int capStyle);
void SSR_ssr_ArcEndCaps(const double arc[5], int flags, double width, int capStyle);
// The centre segments of wide quadrilaterals, drawn thin (x1, y1, x2, y2 each).
void SSR_ssr_DrawCentreLines(int count, const double* segments);
// Circles, arcs, type-21 point lists, conics, splines, rasters, shapes, notes.
int SSR_ssr_DrawCircle(double data[5]);
int SSR_ssr_DrawType(int kind, const double* data, int words);
int SSR_ssr_DrawConicBySubtype(int subtype, const std::int32_t conic[8], const std::int32_t* points, int bytes);
int SSR_ssr_DrawSpline(const std::int32_t h[2]);
int SSR_ssr_DrawRaster(const std::int32_t* data, int words, int colour);
int SSR_ssr_DrawShape(int subtype, const std::int32_t* data, int words);
int SSR_ssr_DrawTextNote(const std::int32_t* data, int words, int show);
int SSR_ssr_DrawTerminator(int kind, const double origin[2], const double direction[2], double radius);
int SSR_ssr_DrawSymbolTag(const std::int32_t h[2], int word2, int word3);
int SSR_ssr_DrawInstanceFill(const std::int32_t h[2], int fillStyle, int colour);
// Pick tests of a line and of a view.
int SSR_pick_Traverse(const std::int32_t view[2]);
