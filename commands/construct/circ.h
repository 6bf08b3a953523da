// commands/construct/circ.h — circles and arcs of command 4 from conditions:
// points they pass through, elements they touch, a radius, and the end
// angles of a new arc. Statuses: 0 built, 1 not built, 2 no room for a
// temporary element, 5 another menu entry (a function key), 6 the command
// ended, 9 impossible (the caller says so and lets the operator retry).
// Every temporary element a worker stores is deleted before it returns.
#pragma once

#include <cstdint>

#include "common/types.h"

// One condition: kind = the element type (0 a free position; 0, 1 and in
// the tangent iteration 21 count as points, others as elements touched),
// the element, and its point (the position picked or given).
struct CircleCondition {
    std::int16_t kind = 0;
    ElementHandle h;
    float point[2] = {};
};

struct CircleConditions {
    CircleCondition c[3];
    std::int16_t hint = 0;      // 1: the picked points are hints on their elements
    std::int16_t keyed = 0;     // 1: work holds a keyed hint for the crossings
    std::int16_t spare = 0;
    float work[2] = {};         // the temporary centre point; the keyed hint
};

// Statuses of the workers.
inline constexpr std::int16_t kCircBuilt = 0, kCircNone = 1, kCircNoRoom = 2, kCircKey = 5, kCircEnded = 6,
                              kCircImpossible = 9;

// The third condition after two (message 12 or 28), then the circle.
void CON_circ_ThirdCondition(CircleConditions& k, float* circle, Status& status);
// The first two conditions are lines: between parallels a keyed point, else
// as CON_circ_ThirdCondition.
void CON_circ_BetweenParallels(CircleConditions& k, float* circle, Status& status);
// The circle of radius r touching or through the first two conditions; r 0:
// centred on the first point, through (or touching) the second.
void CON_circ_WithRadius(std::int16_t arcMode, CircleConditions& k, float r, float* circle, std::int16_t& stored,
                         Status& status);
// The circle touching or through the three conditions, by iteration.
void CON_circ_Tangent(std::int16_t arcMode, CircleConditions& k, float* circle, std::int16_t& stored,
                      Status& status);
// The circle through three points, computed in doubles; status 1 when two
// of them lie within DistanceTolerance of each other or all three on a line
// (MS_tol_Parallel). Arc mode: from the first point to the second, the way
// round that passes through the third.
void CON_circ_ThreePoints(std::int16_t arcMode, const float* p1, const float* p2, const float* p3, float* circle,
                          Status& status);
// The operator sets the start and end angles of the stored arc h.
void CON_circ_ArcAngles(const ElementHandle& h, const float* centre, Status& status);

// The smallest radius: the drawing unit times this.
inline constexpr float kSmallestRadiusFactor = 0.001f;
// End angles closer than this (radians) make a full turn.
inline constexpr float kEqualAngle = 1e-5f;
// Rounds of the tangent iteration, and the first ones that measure from the centre.
inline constexpr int kTangentRounds = 100;
inline constexpr int kTangentCentreRounds = 50;

// --- Services of command 8 -----------------------------------------------------------
// The offset copy of element by distance towards hint, stored as a pending
// element (CON_geom_OffsetElement, side mode): first = the copy, second
// cleared; status that of the offset (1 or 2 impossible, 3 no store).
void CON_circ_StoreLike(ElementHandle& first, ElementHandle& second, const ElementHandle& element, const float* hint,
                        float distance, Status& status);
// The arc tangent to command 8's two elements (two lines, or two concentric
// circles) and through its third point or touching its third line
// (CONCORNER: elements, third, side position as the hint, trim row, arc
// word), stored (CONCORNER.arc) with the two payloads trimmed to its
// touching points as the trim row says, for the caller to write back.
// Status 0; else 1 after the failure dialogue: no arc on the hint's side
// asks for another hint and tries again; no arc (19), circles not concentric
// (22) or no room (17) wait for an option of the option menu or a command.
// The solution choice is recorded and played back (CON_input_JournalChoice).
void CON_circ_TangentArc(float* first, float* second, Status& status);
// The tolerance of the tangent arc (DistanceTolerance times this: concentric
// centres, the least radius), the factor on the radii between concentric
// circles, and the least determinant of the three-line system.
inline constexpr double kTangentArcToleranceFactor = 1.0;
inline constexpr double kTangentArcMidFactor = 1.0;
inline constexpr double kTangentArcDeterminant = 1e-9;
