// dispsvc/lgeom.h — line geometry of the instance fills: a line carried from
// one axis system to another, and the crossings of a line with a closed
// polygon and with the triangle of a composite shape. Lines {nx, ny, c, t0,
// t1}; axis systems {origin x, origin y, direction x, direction y, scale}.
#pragma once

void SSR_ssr_TransferLine(const double from[5], const double to[5], double line[5]);
// Polygon: its first real the point count n + 1 (the closing point repeated),
// then the points; `reals` the reals held. Crossings as points; their count.
int SSR_ssr_PolygonCrossings(const double line[5], const double* polygon, int reals, double* crossings);
// Triangle {x, y, dx, dy, size}; side 1 puts the apex on the other side.
int SSR_ssr_TriangleCrossings(const double line[5], const double triangle[5], int side, double* crossings);
