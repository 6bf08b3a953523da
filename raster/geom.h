// raster/geom.h — geometry of imported pictures. Only the running bounding
// box is kept yet; the three derived values are 0 until the import is built.
#pragma once

#include <cstdint>

// Extends the running box over n points (x, y pairs); a, b and c receive the
// values derived from the box (0 for now).
void RAS_geom_ScaleImportPoints(float& a, float& b, float& c, const float* points, std::int32_t n);
// Starts a new box (a new fill element is begun).
void RAS_geom_ResetBox();
