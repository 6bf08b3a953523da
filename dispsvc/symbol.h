// dispsvc/symbol.h — the composite symbols that carry their own geometry
// (type 2002, sub-types 2 to 7): a domed symbol, a cross, a triangle, a
// circle, a quadrilateral and an arrow leader. Each returns 1 when something
// was visible (pick mode: hit, at the first hit), else 0.
//
// Symbol record {x, y, dx, dy, size}: the anchor P, a unit direction d and a
// size; the right normal r = (dy, -dx), the left normal l = (-dy, dx).
#pragma once

#include <cstdint>

// Leaders of more passes than this get this many (see SSR_ssr_DrawShape).
inline constexpr int kMaxArrowPasses = 10000;

int SSR_ssr_DrawDomeSymbol(const double symbol[5]);
int SSR_ssr_DrawCrossSymbol(const double symbol[5]);
// side: the third corner on the right of d when set.
int SSR_ssr_DrawTriangleSymbol(const double symbol[5], int side);
int SSR_ssr_DrawCircleSymbol(const double circle[5]);
// Four corners {x, y} joined in a closed outline.
int SSR_ssr_DrawQuadSymbol(const double corners[8]);
// A leader of fixed length with an arrowhead at its end from a line payload
// {nx, ny, c, t0, t1}; t1 is set to the leader's end.
int SSR_ssr_DrawShape(double line[5]);
// The drawer of a symbol element by its sub-type, with the outline and the
// fill of sub-types 4 to 6 as their fill word asks; colour is the element's
// logical colour.
int SSR_symbol_Draw(const std::int32_t h[2], const std::int32_t header[20], const std::int32_t* words, int length,
                    int colour);
