// apps/KV410C02/host/host.h — carries a drawing of the program's store into
// the outside store that KV410C02 reads: points, lines, circles and arcs,
// conic curves (all but offset curves), point lists and the grid, with their
// colour, line-style and width codes and their line-end kinds; 32-bit reals
// are widened to 64 bits. A host program links this module and calls it
// before asking the library to draw.
#pragma once

// The outside view element each carried model gets (element number 1).
inline constexpr int kHostViewElement = 1;

struct HostCarryCounts {
    int points = 0, lines = 0, circles = 0, curves = 0, polylines = 0, grids = 0, skipped = 0;
    int notes = 0, fills = 0, images = 0;
    // The box {xmin, ymin, xmax, ymax} of what was carried (the grid aside);
    // xmin > xmax while nothing was.
    double box[4] = {1e300, 1e300, -1e300, -1e300};
};

// Carries the current model of the store into outside model `model` (added
// when new; its elements are appended). 0, or 1 when no model is selected.
int KVH_host_CarryModel(int model, HostCarryCounts* counts);
