// commands/construct/trim.h — command 7, cut at intersections: elements cut
// back or extended to a cutting element or a position (option 1), divided in
// two, interrupted or shortened at a boundary (option 2), given back their
// full extent (option 3). The geometry is the cut workers'; the dialogues
// here pick the elements, call them and answer their statuses.
#pragma once

#include <cstdint>

#include "common/types.h"

// The command's words, kept while the session runs.
struct TrimBlock {
    std::int16_t selection = 0;       // the selection held an element when the command started
    std::int16_t clearSelection = 0;  // the options worked on the selection: cleared at the end
    float gap = 0;                    // the gap of option 2's second row
    float offset = 0;                 // the offset of its third row
    std::int16_t repeat = 0;          // option 1 cuts each element at the remembered cutting element
    ElementHandle cutting;            // option 1's remembered cutting element
    float cutPoint[2] = {};           // and point
    ElementHandle dimension;          // a dimension whose member line is cut
};
extern TrimBlock CONTRIM;
void CON_trim_Reset();

// What the cut workers keep of the element they changed last, so that the
// kept side can be swapped and the change taken back.
struct CutCommandState {
    float savedStart = 0, savedEnd = 0;  // line t0/t1, arc a0/a1, curve parameters before the change
    float flip = 0;                      // the parameter a swap of the kept side goes back to
    std::int16_t savedFirst = 0, savedLast = 0;  // curve segments before the change
    std::int16_t flipSegment = 0;
    std::int16_t single = 0;     // a single picked element is cut: the saved fields are written
    std::int16_t selection = 0;  // the cut goes through the selection list
    std::int16_t flipTaken = 0;  // the flip parameter is set for the current element
    std::int16_t collapse = 0;   // a curve cut to no length gets its full range back
    std::int16_t chain = 0;      // the element cut last is the next cut's boundary
    float cutPoint[2] = {};
    float savedPoint[2] = {};    // polyline: the end point the cut moved
    ElementHandle saved;         // the element the saved fields belong to
    ElementHandle label;         // the label (3018 subtype 4) cut through its temporary line, {0, 0} when none
};
extern CutCommandState CONCUT;

// The options; status: the class of each input event, 5 (a function key is
// waiting) or 6 (a command) when they return.
void CON_trim_Relimit(std::int16_t& status);
void CON_trim_DivideOrGap(std::int16_t& status);
void CON_trim_FullExtent(std::int16_t& status);

// The top of command 7; ends with status 1.
void CON_cmd_F7Trim(std::int16_t& status);

// The cut worker: mode 1 cuts element at the point of it nearest reference,
// 2 at its crossing with boundary nearest reference, 3 and 4 the same for
// every selected element, 5 keeps the other part, 6 and 10 put back the
// extent from before the last change; side (0 on the first call: chosen by
// the pick) says which end moves. Lines, arcs, curves and polylines are
// cut; status 0 done, 1 no cut point, 2 not for this element or mode.
void CON_trim_Worker(std::int16_t mode, ElementHandle& element, const ElementHandle& boundary, const float* reference,
                     std::int16_t& side, const float* pick, Status& status);

// The cut worker's label path: a label of type 3018 subtype 4 is cut
// through a temporary line between its two ends.
// The along-line parameter ny x - nx y of point on line {nx, ny, c, ...}.
float CON_trim_LineParameter(const float* point, const float* line);
// Erases (op 1) or draws (op 0) the label when one is set, else the
// temporary line when useTemporary is non-zero, else the element.
void CON_trim_DrawTarget(std::int16_t op, const ElementHandle& label, std::int16_t useTemporary,
                         const ElementHandle& temporary, const ElementHandle& element, Status& status);
// The line through label's two ends, written into temporary when there is
// one, else stored as a new auxiliary line there; type 2, subtype 0 and
// useTemporary 1. Status 0; 100 the store is full; the line's status (1)
// when the ends coincide, and 1 when the label has no ends.
void CON_trim_LabelAsLine(ElementHandle& temporary, const ElementHandle& label, std::int16_t& type,
                          std::int16_t& subtype, std::int16_t& useTemporary, Status& status);
// Rewrites label with the ends of its temporary line (its text where it
// was), redraws it and deletes the temporary line. Status 0, or 2 when the
// label could not be read or rewritten.
void CON_trim_UpdateLabel(ElementHandle& temporary, const ElementHandle& label, Status& status);

// --- Boundary crossings of a line ------------------------------------------------------------
// The triangle of a composite of subtype 4 {x, y, dx, dy, L, k}: its apex at
// kTrimTriangleApex of L along (dx, dy) and L times the wide (k = 1) or the
// narrow factor across it; the half length of an unbounded line.
inline constexpr double kTrimTriangleWide = 0.5;
inline constexpr double kTrimTriangleNarrow = 0.25;
inline constexpr double kTrimTriangleApex = 0.5;
inline constexpr float kTrimUnboundedHalf = 50000.0f;
// The outline of a label of subtype 3: three template circles {cx, cy, r,
// a0, a1} in the frame of the label's first member, whose payload holds the
// placement {tx, ty, cos, sin, scale}; the scale is multiplied by
// kTrimOutlineScale. The templates are the rounded corners of a triangle
// about the origin, circle 1 at the top, 2 lower right, 3 lower left; the
// straight sides join 1 at a0 to 2 at a1, 1 at a1 to 3 at a0, 3 at a1 to 2
// at a0 (each tangent to both of its circles).
inline constexpr double kTrimOutlineScale = 1.0;
inline constexpr double kTrimOutlineTemplates[3][5] = {
    {0.0, 1.0, 0.25, 0.52359877559829887, 2.6179938779914944},
    {0.86602540378443865, -0.5, 0.25, 4.7123889803846897, 6.8067840827778852},
    {-0.86602540378443865, -0.5, 0.25, 2.6179938779914944, 4.7123889803846897},
};
// A line along a straight side of the outline: normals parallel within
// this (|n . n_side| above 1 minus it) and carriers within DistanceTolerance.
inline constexpr double kTrimOutlineParallel = 1e-6;
// The crossings of line {nx, ny, c, t0, t1} (mode 1 within [t0, t1], mode 0
// along [-50000, 50000]) with a boundary drawn as a shape: the sides of a
// composite's triangle (subtype 4) or quadrilateral (subtype 6), the first
// crossing in p1, the last in p2 (p2 = p1 for one); the circle of a label of
// subtype 2 (the whole line); the outline of a label of subtype 3 (two
// crossings, or a side the line runs along: its two ends). Status 0, or 1
// for none, for fewer than two with an outline, and for other boundaries.
void CON_trim_ShapeCrossings(std::int16_t mode, const float* line, const ElementHandle& boundary, float* p1,
                             float* p2, Status& status);
// The outline of label (3018 subtype 3) as three arcs, then the three sides
// as line records; false (record untouched) for another element or a
// placement that is damaged or of no size.
bool CON_trim_LabelOutline(const ElementHandle& label, float record[6][5]);

// The crossing of line with curve (type 15) nearest reference, within the
// curve's range (a range whose last segment comes before its first runs
// across the seam of a closed curve); mode 1 keeps only crossings within the
// line's [t0, t1]. point, tangent (second), segment and parameter of the
// best; status 0, or 1 for none.
void CON_trim_LineCurveCrossing(std::int16_t mode, const float* line, const ElementHandle& curve,
                                const float* reference, float* point, float* second, std::int16_t& segment,
                                float& parameter, Status& status);

// Instances nest at most this deep (deeper ones are skipped), and a walk
// enters at most this many instances: a drawing whose group holds an
// instance of itself ends there.
inline constexpr int kTrimInstanceDepth = 9;
inline constexpr int kTrimInstanceLimit = 1000;
// The two outermost crossings along line element (a line) of the elements a
// boundary shows in its own frame: lines, arcs, curves, composites' triangles
// and quadrilaterals, labels' circles. Mode 1 takes the line between its
// ends, mode 0 its carrier over [-50000, 50000]. Status 0, or 1 for no
// crossing and for a boundary that cannot be opened; p1 and p2 in the
// world, ordered along the line.
// The detail a composite of subtype 0 or 1 refers to (table row in its word
// 11), between the given ends (world points, left unchanged):
void CON_trim_DetailCrossings(std::int16_t mode, const ElementHandle& line, const float* end1, const float* end2,
                              const ElementHandle& boundary, float* p1, float* p2, Status& status);
// The same between the line element's ends:
void CON_trim_DetailLineCrossings(std::int16_t mode, const ElementHandle& line, const ElementHandle& boundary,
                                  float* p1, float* p2, Status& status);
// A group or detail instance (2001) with the instances nested in it:
void CON_trim_InstanceCrossings(std::int16_t mode, const ElementHandle& line, const ElementHandle& instance,
                                float* p1, float* p2, Status& status);
