// raster/geom.h — the running box of imported picture points: the bounding
// box that the boundary loops of an area fill being built extend, given as
// the circle round it.
#pragma once

#include <cstdint>

// Extends the running box over n points (x, y pairs): the first call after
// RAS_geom_ResetBox starts the box at the first point. cx, cy receive the
// box's centre (half the sum of its extremes) and r the distance from the
// centre to the corner of greatest x and greatest y.
void RAS_geom_ScaleImportPoints(float& cx, float& cy, float& r, const float* points, std::int32_t n);
// Starts a new box (a new fill element is begun).
void RAS_geom_ResetBox();
