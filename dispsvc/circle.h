// dispsvc/circle.h — circles and circular arcs (type 3) with their
// terminators and the special line types 25 (shortened ends) and 28 (gap
// line), and the point-list curve (type 21), in every output mode. Each
// returns 1 when something was visible (pick mode: hit), else 0.
#pragma once

#include <cstdint>
#include <vector>

// Circle payload {cx, cy, r, a0, a1}: radians, counter-clockwise a0 to a1.
int SSR_ssr_DrawCircle(const double circle[5]);
// A point list of n points {x, y}; sets the hit detail in pick mode.
int SSR_ssr_DrawType21(int n, const double* points);
// The point count and the points of a type-21 element's data words: false
// when the count is not a whole number from 1 up to what the data hold.
bool SSR_circle_ReadType21(const std::int32_t* words, int length, int& n, std::vector<double>& points);
