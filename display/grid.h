// display/grid.h — the model's grid element (type 2004): the lattice
// points that fall inside the shown window drawn as markers, and a pick
// snapped to the nearest lattice point.
//
// Grid payload as read here (dwords and words counted from 0): word 0 grid
// word A (0: the grid is off), word 1 the record dword at which the y
// spacings start (x count + 7), word 3 grid word C (1: unbounded), dwords 2
// and 3 the origin (container coordinates), words 8-11 the first and last x
// and y line indexes of a bounded lattice, dword 6 on the x spacings, then
// the y spacings up to the end mark 0.0 or payload dword 45.
//
// Lattice line k of a list s0..s(n-1) lies at (k div n) P plus the sum of
// the first (k mod n) spacings, all times the placement's scale; the
// division truncates toward zero and a negative remainder steps backwards
// through the list from its end. Points are the crossings of x and y lines
// in the grid's frame, turned with the current container's placement.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

struct PrimitiveRecord;

inline constexpr int kGridListDwordLast = 45;  // the last payload dword a spacing list may use
inline constexpr std::int32_t kGridUnboundedIndex = 5000000;

// The lattice of a grid record, in the model's frame.
struct GridLattice {
    double origin[2] = {0, 0};  // the origin mapped through the placement
    double cosr = 1, sinr = 0;  // the placement's turn
    double scale = 1;
    std::int32_t nx = 0, ny = 0;
    float xs[40] = {}, ys[40] = {};
    double px = 0, py = 0;      // the periods, times the scale
    double largest = 0;         // the largest spacing, times the scale
    std::int32_t first[2] = {-kGridUnboundedIndex, -kGridUnboundedIndex};  // line indexes, x and y
    std::int32_t last[2] = {kGridUnboundedIndex, kGridUnboundedIndex};
};

// What the walker hands its callback: in the grid's turned frame measured
// from the model origin, the first and last line of each direction, their
// phases (indexes into the lists), and the lattice.
struct GridRange {
    double start[2] = {0, 0}, end[2] = {0, 0};
    std::int32_t startPhase[2] = {0, 0}, endPhase[2] = {0, 0};
};
using GridCallback = int (*)(const GridLattice& lattice, const GridRange& range, void* user);

// The last snapped lattice point and the grid element it belongs to.
struct GridSnap {
    float point[2] = {0, 0};
    ElementHandle element{};
    std::int32_t markerKind = 0;  // the marker kind grid_type chose for the last drawing
};
extern GridSnap GRIDSNAP;
void DSP_grid_Reset();

// Reads the grid payload: false when the grid is off, its y list starts
// outside the payload, or a spacing is not finite and positive.
bool DSP_grid_ReadLattice(const std::vector<std::uint32_t>& payload, GridLattice& lattice);
// The position of line index in a list of n spacings (period and scale as
// read) and its phase, the list index of the spacing that follows it.
void DSP_grid_LinePosition(std::int32_t n, const float* list, double period, double scale, std::int64_t index,
                           double& position, std::int32_t& phase);
// Cuts one direction to [wmin, wmax]: 0 when the lattice misses it.
int DSP_grid_ClipRange(std::int32_t n, const float* list, double period, double scale, double wmin, double wmax,
                       double& start, double& end, std::int32_t& startPhase, std::int32_t& endPhase);
// The lattice walker: the callback's result, or 0 (no callback, the grid off,
// a period of 0, the lattice missing the window). window: x min, y min, x
// max, y max of the model region (used when hasWindow is set).
int DSP_grid_WalkLattice(const std::vector<std::uint32_t>& payload, int hasWindow, const double* window,
                         GridCallback callback, void* user);
// The marker kind a grid_type character selects; current when it selects none.
int DSP_grid_MarkerKind(char type, int current);
// The walker's callbacks: markers at the lattice points inside the
// viewport; the snap of a pick (user data GridPick).
int DSP_grid_DrawMarkers(const GridLattice& lattice, const GridRange& range, void* user);
struct GridPick {
    double x = 0, y = 0;        // the pick, model coordinates
    ElementHandle element{};    // the grid element picked
    double tolerance = 0;       // model units
    double unitLength = 1;      // device units per drawing unit
};
int DSP_grid_SnapCallback(const GridLattice& lattice, const GridRange& range, void* user);
// True when the lattice is too dense to show (and to snap to).
bool DSP_grid_TooDense(const GridLattice& lattice, double unitLength);

// Type 2004 into the open element segment: 1 when markers were drawn.
int DSP_grid_Draw(int top, const ElementHandle& h, const std::int16_t* A, const std::vector<std::uint32_t>& payload);
// The pick test of the grid element at a model point: 1 on a hit, with the
// snapped point kept.
int DSP_grid_PickTest(const ElementHandle& h, double x, double y, double tolerance);
void DSP_grid_GetSnapPoint(float out[2]);
void DSP_grid_GetSnapElement(ElementHandle& h);
