// display/hatch.h — area hatching: the model's hatch patterns prepared as
// line families, and a pattern's families laid over a set of loops as
// parallel lines clipped by a scanline crossing list (the even-odd rule
// decides inside, so holes are simply further loops). Area fills (2110) are
// hatched with the pattern their payload names; the faces of groups are
// shaded with two built-in single-line hatches.
//
// Input loops: a list of words, each loop n then |n| point indices (n may
// be negative); consecutive indices are the edges, and a loop whose last
// index is not its first is closed by the edge back to it. Points are in
// device units (DSP_win_DeviceFrame); only x and y are used.
#pragma once

#include <cstdint>
#include <vector>

#include "display/pbuf.h"
#include "display/win.h"

struct PrimitiveRecord;

// One dash of a dashed family: its length, the length scaled for the fill
// being drawn, and whether it is drawn (entries 0, 2, 4 ...) or a gap.
struct HatchDash {
    double length = 0;
    double scaled = 0;
    std::uint8_t drawn = 0;
};

// One line family of a prepared pattern. Lengths are the pattern's own
// (millimetres for the built-in patterns, device units for the shading
// hatches).
struct HatchFamily {
    float angle = 0;     // radians, the pattern angle included
    float spacing = 0;   // distance between lines (at least 0.001)
    float offset = 0;    // as the pattern element gives it; the lines stand at the origin plus whole spacings
    float shift = 0;     // shift of the dash phase from one line to the next
    float start = 0;     // dash phase of line 0
    float period = 0;    // sum of the dash lengths
    std::int32_t dashCount = 0;  // 0 for solid lines
    std::vector<HatchDash> dashes;
    std::int32_t index = 0;      // the family's position in its pattern (0, 1, ...)
    std::uint8_t usable = 1;     // 0: a value is not finite or the dashes sum to nothing
};

inline constexpr int kHatchSlots = 102;
inline constexpr int kHatchShadeFirst = 18, kHatchShadeSecond = 19;
inline constexpr int kHatchRebuiltFirst = 100, kHatchRebuiltSecond = 101;
inline constexpr int kHatchPatternFill = 17;   // the solid fill
inline constexpr int kHatchPatternSoil = 6;    // has a density minimum of its own
inline constexpr int kHatchPatternHerringbone = 8;

// A segment of a hatch line in device units, handed to the output instead
// of the target when a sink is set (tests and measurements).
using HatchSink = void (*)(double x0, double y0, double x1, double y1);

// The pattern table and the state of the fill being drawn.
struct HatchState {
    std::uint8_t started = 0;                 // the slots were emptied on first use
    std::vector<HatchFamily> slots[kHatchSlots];
    std::uint8_t held[kHatchSlots] = {};      // 1: the slot holds a prepared pattern
    std::int32_t modelRow = 0;                // the work model the slots were prepared from
    std::uint16_t tableElement = 0;           // and its pattern table element
    DeviceFrame frame;                        // the device frame of the fill being drawn
    HatchSink sink = nullptr;
    std::int64_t lines = 0;                   // hatch lines walked (read by measurements)
    std::int64_t segments = 0;                // segments handed on
    std::int64_t budget = 0;                  // segments the fill being drawn may still hand on
    std::int64_t steps = 0;                   // dash steps the fill being drawn may still walk
    std::vector<double> crossings;            // the crossing list, kept for its room
};
extern HatchState HATCHSTATE;
void DSP_hatch_Reset();
// The frame that points are in and that segments are mapped back through.
void DSP_hatch_SetFrame(const DeviceFrame& frame);

// Prepares slot p from the model's hatch patterns: 1 when the slot holds a
// pattern, 0 for p outside 0..101 or a pattern that cannot be found or read.
int DSP_hatch_BuildPattern(int p);
// Prepares a pattern from a pattern element's payload (HatchPatternDef) for
// pattern number p: its families, bounded by the payload; false when it
// holds none that can be drawn.
bool DSP_hatch_ReadPattern(int p, const std::vector<std::uint32_t>& payload, std::vector<HatchFamily>& families);
// Kind 2 or 3 becomes pattern 18 or 19 (prepared on first use, and again
// for a device of another size): 1; other kinds give 0.
int DSP_hatch_BuiltinPattern(int& kind);
// Hatches the loops with pattern p. follow: the pattern's lengths are
// millimetres of the drawing, scaled with the view; otherwise the scales
// are device units per pattern length. origin in device units, rotation in
// radians (added to every family angle), scales of the pattern's lengths.
// 1 when something was drawn, 0 not.
int DSP_hatch_Fill(const PrimitiveRecord& r, int p, int follow, double originX, double originY, double rotation,
                   double scaleX, double scaleY, std::int32_t count, const DspPoint* points, std::int32_t words,
                   const std::int32_t* loops);
// Shading with the built-in hatch of kind 2 or 3: no view following, origin
// (0, 0), rotation 0 and scales 1 (the hatch is prepared in device units).
int DSP_hatch_Shade(const PrimitiveRecord& r, int kind, std::int32_t count, const DspPoint* points,
                    std::int32_t words, const std::int32_t* loops);

// --- Helpers shared with the span fill ---------------------------------------------
// An edge of the loops, lower end first (y0 <= y1 along the scan axis).
struct HatchEdge {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};
// The loops as edges of whole device units: each loop clipped to a margin
// around the clip box (so that no coordinate overflows when zoomed far in)
// and rounded; points turned by (c, s) first when turn is set. Horizontal
// edges are dropped. false when the loops hold no edge.
bool DSP_hatch_Edges(std::int32_t count, const DspPoint* points, std::int32_t words, const std::int32_t* loops,
                     const double* clip, int turn, double c, double s, std::vector<HatchEdge>& edges);
// The crossings of the scan line y with the edges (lower end <= y < upper
// end), sorted; active holds the edges in order of their lower ends and
// next the first edge not yet reached.
void DSP_hatch_Crossings(const std::vector<HatchEdge>& edges, std::size_t& next, std::vector<std::size_t>& active,
                         double y, std::vector<double>& out);
