// commands/construct/point.h — command 1, points and lines: its data block
// and its option workers. Points are stored as type 1 with {x, y}.
#pragma once

#include <cstdint>

#include "common/types.h"

struct PointLineBlock {
    std::int16_t option = 1;  // row of the option menu: 1 points, 2 along a chain, 3 defining points, 4 grid
    std::int16_t spec[8] = {1, 0, 1, 0, 0, 0, 0, 0};  // element header (type, subtype, flags) of every store
    float placement[5] = {0, 0, 1, 0, 1};             // current container {tx, ty, cos, sin, scale}
    float p[2] = {};      // work point
    float xy[2] = {};     // typed values X, Y
    float q[2] = {};      // second point
    float line[5] = {};   // temporary line
    ElementHandle created, first, second;
    std::int16_t firstType[2] = {}, secondType[2] = {}, locatedType[2] = {};
    float located[2] = {};
};
extern PointLineBlock CONPOINTLINE;
void CON_point_Reset();

// Option 1: points from positions, typed coordinates, picked elements and
// intersections. Status 0 after a function key, 1 after a command selection.
void CON_point_ByInput(std::int16_t& status);
// Option 2, points along a chain (chain.cpp); option 3, points at the
// defining points of elements (point_def.cpp); option 4, the grid (grid.cpp).
void CON_point_AlongChain(std::int16_t& status);
void CON_point_AtDefiningPoints(std::int16_t& status);
void CON_grid_Define(std::int16_t& status);

// The reference point of a point, group instance, composite or label
// (CON_pts_ElementPoint; a label's line gives its start); status 1 when
// the element gives none.
void CON_point_ReferencePoint(const ElementHandle& h, float* point, Status& status);
// The temporary line x = value (axis 1) or y = value (axis 2) of the frame of
// placement, as an invisible line element.
Status CON_point_StoreFrameLine(std::int16_t axis, float value, const float* placement, ElementHandle& h);
