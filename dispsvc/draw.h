// dispsvc/draw.h — the drawers of points, lines and grids, in every output
// mode; each returns 1 when something was visible (in pick mode: hit).
// Line payload: {nx, ny, c, t0, t1}; the point of parameter t is
// (c·nx + t·ny, c·ny − t·nx), exact for lines parallel to an axis.
#pragma once

#include <cstdint>

int SSR_ssr_DrawPoint(const double p[2]);
int SSR_ssr_DrawLine(double line[5]);
int SSR_ssr_DrawLinePayload(const double line[5]);
int SSR_ssr_LinePickTest(const double line[5], const double ab[2]);
int SSR_ssr_DrawGridElement(const std::int32_t h[2], int colour);
// Grid points of (i, j), one x period further and one y period further.
int SSR_ssr_GridPoint(const std::int32_t counts[2], const std::int32_t ij[2], const double origin[2], double* xs,
                      double* ys, double out[3][2]);
// The point of parameter t on a line.
void SSR_ssr_LinePoint(const double line[5], double t, double out[2]);
