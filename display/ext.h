// display/ext.h — element extents: the axis-parallel box of the outline
// points of the elements an iterator yields, recursing into group
// instances, composites and annotation members, each point through the
// placements it lies in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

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
// The same for an element whose attributes A and payload length len were read
// (and, for a line of at most kExtShortPayload words, its payload `words`
// when the caller read it whole: null reads it here).
inline constexpr std::int16_t kExtShortPayload = 8;
void DSP_ext_AddElementOf(ExtentWalker& w, const float* m, const ElementHandle& h, const std::int16_t* A,
                          std::int16_t len, ExtentBox& box, const std::uint32_t* words = nullptr);
void DSP_ext_AddPoint(const float* m, const float* p, ExtentBox& box);
void DSP_ext_AddArcPoints(const float* m, const float* arc, ExtentBox& box);

// The rules by element type, called by DSP_ext_AddElement with the payload
// as words and as reals; each adds nothing when the payload is too short.
void DSP_ext_AddPointElement(const float* m, const std::vector<float>& p, ExtentBox& box);
// Both ends inside the scale-dependent window, else the foot of the
// perpendicular from the origin or the box's centre.
void DSP_ext_AddLine(const float* m, const std::vector<float>& p, ExtentBox& box);
void DSP_ext_AddLine(const float* m, const float* p, std::size_t n, ExtentBox& box);
void DSP_ext_AddArc(const float* m, const std::vector<float>& p, ExtentBox& box);
// Types 12 and 15: control points of the segments (curves through points:
// the points themselves; an offset curve: its base curve's control legs moved
// by the offset along their left-hand normals).
void DSP_ext_AddCurve(const float* m, const ElementHandle& h, int subtype, const std::vector<float>& p,
                      ExtentBox& box);
// Type 21: the count in real 0, then that many points.
void DSP_ext_AddPolyline(const float* m, const std::vector<float>& p, ExtentBox& box);
void DSP_ext_AddNote(const float* m, const ElementHandle& h, ExtentBox& box);
// Type 2002 by subtype: the standard shapes under their placement, or the
// container its container-table row names.
void DSP_ext_AddComposite(ExtentWalker& w, const float* m, const ElementHandle& h, int subtype,
                          const std::vector<std::uint32_t>& words, const std::vector<float>& p, ExtentBox& box);
// Walks the member container with the placement {x, y, cos, sin, scale,
// mirror} applied, in the container's own scan state (group instances and
// composites); nothing for container 0.
void DSP_ext_AddInstance(ExtentWalker& w, const float* m, const float* placement, std::uint16_t container,
                         ExtentBox& box);
// Annotation members: half 0 the count, halves 1..n the member numbers.
void DSP_ext_AddMembers(ExtentWalker& w, const float* m, const ElementHandle& h, const std::vector<std::uint32_t>& p,
                        ExtentBox& box);
void DSP_ext_AddAreaFill(const float* m, const std::vector<std::uint32_t>& words, const std::vector<float>& p,
                         ExtentBox& box);
void DSP_ext_AddRaster(const float* m, const std::vector<std::uint32_t>& words, const std::vector<float>& p,
                       ExtentBox& box);
