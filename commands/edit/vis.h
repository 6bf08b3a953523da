// commands/edit/vis.h — which part of an element the graphics window shows:
// the visible part of a line, an arc or a curve, a line clipper against the
// window rectangle, the overlap of two boxes, and the pick filter that keeps
// only elements of the current container of a shown model.
#pragma once

#include <cstdint>

#include "common/types.h"

// The end points {x0, y0, x1, y1} of the visible part found by the last line
// or circle test; kept when a test finds nothing.
extern float VISIBLEPART[4];
// The window rectangle {xmin, xmax, ymin, ymax}, recomputed by every call of
// the line clipper.
extern double WINDOWRECT[4];
void EDT_geom_ResetVisibility();

// The half-extent factor: the window's size pair times its scale is its full
// width and height in model units.
inline constexpr double kWindowHalfFactor = 0.5;
// The margin by which both boxes grow before the overlap test.
inline constexpr double kBoxOverlapMargin = 1.0e-4;

// Region code bits of a point against WINDOWRECT; 0 inside.
namespace outcode {
inline constexpr std::int16_t left = 1;
inline constexpr std::int16_t right = 2;
inline constexpr std::int16_t bottom = 4;
inline constexpr std::int16_t top = 8;
}  // namespace outcode

// Reads the graphics window of the current screen-menu button (centre, size
// pair and scale) into WINDOWRECT; false, WINDOWRECT unchanged, without one.
bool EDT_geom_ReadWindow();
std::int16_t EDT_geom_OutCode(double x, double y);

// The visible part of element h: status 0 when it has one (curves always),
// 1 otherwise; p0 and p1 receive the two points of VISIBLEPART either way.
void EDT_geom_ElementVisible(const ElementHandle& h, float* p0, float* p1, Status& status);
// Line payload {nx, ny, c, t0, t1}: status 1 with the part inside the window
// in VISIBLEPART, 0 when none of it is inside.
void EDT_geom_LineVisiblePart(const float* line, Status& status);
// Clips the segment to the window: status 0 wholly inside (unchanged), 1
// clipped onto the window's edges, 2 wholly outside.
void EDT_geom_LineVisible(float& x0, float& y0, float& x1, float& y1, Status& status);
// Boxes {x0, y0, x1, y1}: 1 when they overlap (touching included), else 0.
std::int16_t EDT_geom_BoxesOverlap(const float* a, const float* b);

// 1 when h is in the current container of a shown model: the toolkit's pick
// routine asks this when picks are restricted to the current container.
// The current container and an open sub-container are left as found.
std::int16_t EDT_view_InContainer(const ElementHandle& h);
// Runs fn over the shown models: its first non-zero result, else 0.
using ShownModelFn = std::int16_t (*)(const ElementHandle& h);
std::int16_t EDT_view_ForEachShownModel(ShownModelFn fn, const ElementHandle& data);
// 1 when h is in the current container of the current model (or is its grid
// element), else 0.
std::int16_t EDT_view_ElementInContainer(const ElementHandle& h);
