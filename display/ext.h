// display/ext.h — element extents: the axis-parallel box of the outline
// points of the elements an iterator yields, recursing into group
// instances, composites and annotation members, each point through the
// placements it lies in.
#pragma once

#include <cstdint>

#include "common/types.h"

struct ExtentBox {
    float xmin = 9999999.0f, ymin = 9999999.0f, xmax = -9999999.0f, ymax = -9999999.0f;
};

using ElementIterator = void (*)(const ElementHandle& current, ElementHandle& next);

struct ExtentWalker {
    std::int16_t modelRow = 0;
    std::int16_t spare = 0;
    std::int32_t visibility = 1;     // 0 hidden only, 1 visible only, other both
    std::int32_t noDimensions = 0;   // 1: types 3015, 3016, 3019, 3020, 3021 skipped
    std::int32_t noItems = 0;        // 1: types 3012 and 3018 skipped
    ElementIterator iterator = nullptr;  // null: the current container's elements
    std::int32_t depth = 0;          // nesting of members and instances being walked
};

void DSP_ext_ElementExtents(ExtentWalker& w, ExtentBox& box);
void DSP_ext_WalkExtents(ExtentWalker& w, const float* m, ExtentBox& box);
void DSP_ext_AddElement(ExtentWalker& w, const float* m, const ElementHandle& h, ExtentBox& box);
void DSP_ext_AddPoint(const float* m, const float* p, ExtentBox& box);
void DSP_ext_AddArcPoints(const float* m, const float* arc, ExtentBox& box);
