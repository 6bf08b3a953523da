// apps/KV410C02/host/host.h — carries a drawing of the program's store into
// the outside store that KV410C02 reads: points, lines, circles and arcs, and
// the grid, with their colour, line-style and width codes; 32-bit reals are
// widened to 64 bits. A host program links this module and calls it before
// asking the library to draw.
#pragma once

// The outside view element each carried model gets (element number 1).
inline constexpr int kHostViewElement = 1;

struct HostCarryCounts {
    int points = 0, lines = 0, circles = 0, grids = 0, skipped = 0;
};

// Carries the current model of the store into outside model `model` (added
// when new; its elements are appended). 0, or 1 when no model is selected.
int KVH_host_CarryModel(int model, HostCarryCounts* counts);

// The extent box of the current model's points, lines and circles in model
// units (x min, y min, x max, y max), as a plot frames the drawing: lines
// drawn far on both sides (construction lines, whose ends lie 10,000 drawing
// units or more out) leave no extent, as they cross any sheet. False when
// nothing has an extent.
bool KVH_host_Extents(double box[4]);
