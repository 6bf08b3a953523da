// commands/construct/geom.h — the plane-geometry helpers of the
// construction commands (and of the model store, annotation, inquiry and
// editing code): crossings of lines, segments, arcs, circles and curves,
// nearest points, distances between picked elements, mirrors, the ellipse
// of a curve and the store of an elliptic arc as a curve. Lines are
// {nx, ny, c, t0, t1}, circles {cx, cy, r, a0, a1}, cubic segments 12
// coefficients (rows a, b, c, d of columns x, y, w). Status 0 found, 1 none;
// outputs are untouched unless found. The crossings and the curve store that
// the model store uses too live in store/cgeom.h.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "store/cgeom.h"

// --- Fixed constants --------------------------------------------------------------
// Points within DistanceTolerance times this (each coordinate) coincide.
inline constexpr double kCoincideFactor = 2.0;
// A later tangent point replaces the best one when its squared distance to
// the hint is below the best plus this.
inline constexpr double kNormalMargin = 1e-9;

// --- Lines, segments and arcs ------------------------------------------------------
// The crossing of two lines; mode > 0 keeps it only within both parameter
// ranges widened by DistanceTolerance. Parallel (MS_tol_Parallel): segments (mode > 0) that
// touch end to end give the touching end of the first; coinciding lines
// (mode <= 0) the end of the first nearer the second's start.
void CON_geom_LineLineParams(std::int16_t mode, const float* l1, const float* l2, float* point, Status& status);
// The crossings of segments with arcs and with segments are store/cgeom.h's.
// Segment k (from 1) of a polyline (type 21): its ends and its direction
// (both directions the same). 0 done; 1 element 0, k not a segment of the
// points its payload holds, or the segment's line not readable.
std::int16_t CON_geom_PolylineSegmentEnds(const ElementHandle& h, std::int16_t k, float* start, float* end,
                                          float* startDirection, float* endDirection);

// --- Curves -------------------------------------------------------------------------
// The point of curve h (type 15) whose tangent is parallel to direction,
// nearest the hint; segment from 1. 1 when none.
void CON_geom_CurveNormalAt(const float* direction, const ElementHandle& h, const float* hint, float* point,
                            std::int16_t& segment, float& parameter, Status& status);
// The full ellipse {centre, first and second semi-diameters, 0, 2 pi} of a
// type-15 subtype-1 curve from the end tangents of its first segment.
void CON_geom_CurveEndLines(const ElementHandle& h, float* ellipse, Status& status);

// --- Picked elements ---------------------------------------------------------------
// The shortest distance between two picked elements (points, lines,
// circles, curves, polyline segments) and its end points: status 0; 1 for
// crossing lines (value = their angle, both points the crossing); 3 a pair
// or type not handled, or a failing step.
void CON_geom_ElementDistance(const ElementHandle& e1, const ElementHandle& e2, const float* pick1,
                              const float* pick2, float& value, float* p1, float* p2, Status& status);
// The segment (from 1; 0 none) of a curve or point chain (type 21) nearest
// ref, the parameter on it (clamped to 0..1) and the nearest point (on the
// segment's line, not clamped).
void CON_geom_PickDistance(const ElementHandle& h, const float* ref, std::int16_t& segment, float& parameter,
                           float* nearest);
// CON_geom_PickDistance on the element under the current locator event at
// its position (a callback of the pick tables).
void CON_geom_PickDistanceAtLocator(std::int16_t& segment);
// 1 when both coordinate differences are within DistanceTolerance times
// kCoincideFactor, else 0.
void CON_geom_PointsCoincide(const float* p, const float* q, std::int16_t& result);

// --- Mirrors -------------------------------------------------------------------------
// The mirror image about the placement's x axis: mode 1 a point, other
// modes a direction (no translation or scale).
void CON_geom_MirrorPoint(std::int16_t mode, const float* placement, const float* in, float* out);
// Mirrors element h about the placement's x axis: mode 0 in place, 1 a
// copy (result = the copy, with h's link list); a negative mode is mode + 2
// with notes in their special form. status 0, or the failing step's.
void CON_geom_MirrorElement(std::int16_t mode, const float* placement, const ElementHandle& h,
                            ElementHandle& result, Status& status);

// --- Offset copies (geom_offset.cpp) -------------------------------------------------
// Modes of CON_geom_OffsetElement.
inline constexpr std::int16_t kOffsetSide = 0;     // the given distance, its sign by the side of P
inline constexpr std::int16_t kOffsetThrough = 1;  // through P: the distance is computed and given back
inline constexpr std::int16_t kOffsetGiven = 3;    // the distance as given (any mode not named here)
inline constexpr std::int16_t kOffsetSideQuiet = 6;  // lines and circles: as 0, the choice not recorded

// The offset copy of an element, stored as a new pending element of the
// current container with the source's attributes, property records,
// explicit value and size value. A positive distance moves the copy to the
// left of the element's direction (a line along its normal, a circle
// outwards, a note along (-sin a, cos a), a curve and a chain of points to
// the left of their tangent). points[0..1] is P (the through or side point),
// points[2..3] Q (where the element was picked: the segment of a polyline or
// point-list curve). The distance used is given back. Lines, circles, notes,
// curves (15: point lists offset point by point, elliptic arcs as a new arc
// with trueCopy, others as offset curves of subtype 2), polylines and
// labelled lines (3018 subtype 4). Status 0 done; 1 the element cannot be
// offset (type, damaged payload, no segment, a carried value failed: the
// copy then stays); 2 the offset is impossible (a radius or semi-axis would
// not stay above DistanceTolerance, no foot on the curve, the concave-side
// limit, a chain doubling back); 3 a store failed. Nothing is left stored
// unless the status is 0 or 1.
void CON_geom_OffsetElement(std::int16_t trueCopy, std::int16_t mode, const ElementHandle& source,
                            const ElementHandle& target, const float* points, float& distance, ElementHandle& copy,
                            Status& status);
// What a copy takes over from its source: the property records, the
// explicit attribute value and the explicit size. 1 when a value could not
// be read or set (the copy stays as it is), else 0.
Status CON_geom_CarryValues(const ElementHandle& source, const ElementHandle& copy);
// The segment (from 1) of a chain of count points {x1, y1, ...} nearest q and
// its line: the distance from the segment's line, or from its nearer end
// beyond the segment when that is larger; ties keep the first. Repeated
// points make no segment. status 1 when there is none.
void CON_geom_NearestListSegment(const float* points, const float* q, float* line, int count, std::int16_t& segment,
                                 Status& status);
// Offsets a chain of count points by distance to the left of each segment:
// the ends move along their segment's normal, inner points to the crossing
// of the two offset segments (going straight on: the point moved along the
// normal); a repeated point takes its twin's vertex. in and out may be the
// same array. 0 done; 1 fewer than two distinct points; 2 the chain doubles
// back on itself or a vertex lies outside the drawing range.
Status CON_geom_OffsetPointList(const float* in, float* out, double distance, int count);
// One inner vertex: the segment p -> q offset by distance, crossed with the
// previous offset line {nx, ny, c}, which then becomes this segment's line.
// status 0; 2 the two segments double back (parallel, opposite senses).
void CON_geom_OffsetVertex(double* previous, double distance, const double* p, const double* q, double* vertex,
                           Status& status);

// The local copy of a curve of another model that offset curves refer to,
// remembered for the session: the source it was made for, the copy and the
// copy's creation serial (a number that was freed and reused names another
// element: its serial differs).
struct OffsetBaseCache {
    ElementHandle source;
    ElementHandle copy;
    std::uint16_t serial = 0;
};
extern OffsetBaseCache OFFSETBASE;
void CON_geom_ResetOffsetBase();

// An offset towards the concave side of a curve of subtype 4 is refused when
// it exceeds this times the distance between the curve's ends.
inline constexpr double kConcaveOffsetFactor = 0.5;

// --- Scaling a conic to touch an element -------------------------------------------------------
// The conic record: centre O, axes A1 and A2 (its point at angle t is
// O + cos t A1 + sin t A2), then five further words kept as they are.
inline constexpr int kConicRecordReals = 11;
// Lengths at or below this are not divided by (a point on the centre, a line
// through it); the halvings of the touching parameter of a circle.
inline constexpr double kConicScaleThreshold = 1e-9;
inline constexpr int kConicScaleRounds = 60;

// Scales the conic of conic (a circle or arc, or an elliptic arc) about its
// centre until it passes through other (a point, an instance's point, the
// middle or first point of a composite) or touches it (a line, a circle
// nearest hint, a polyline's segment nearest hint, a curve's tangent at its
// point nearest hint, a composite's line); a labelled element stands for its
// first member. definition = the scaled conic record; 0, or 1 when the
// conic has no parameters, the kind is not handled or no scale was found.
std::int16_t CON_geom_ScaleConicToTouch(const ElementHandle& conic, const ElementHandle& other, const float* hint,
                                        float* definition);
// |Q - O| / |P - O|; 0 when |P - O| is not above the threshold.
double CON_geom_DistanceRatio(const double* o, const double* p, const double* q);
// The scale that takes the conic O + cos t A1 + sin t A2 (axes perpendicular
// or not) through point; 0 for a point on the centre or axes along one line.
double CON_geom_ScaleThroughPoint(const float* conic, const float* point);
// The scale at which the conic touches the line {nx, ny, c} (any length of
// n); 0 for a line through the centre.
double CON_geom_ScaleToLine(const float* conic, const float* line);
// The scale at which the conic touches the circle {cx, cy, r}, the touching
// point nearest hint; 0 when it never does.
double CON_geom_ScaleToCircle(const float* conic, const float* circle, const float* hint);

// --- Visible part of an arc ----------------------------------------------------------
// The chords of a visible-arc walk: n = s / (TurningTolerance x this) + 1/2,
// held within [kArcChordsLeast, kArcChordsMost].
inline constexpr double kArcChordFactor = 100.0;
inline constexpr int kArcChordsLeast = 10;
inline constexpr int kArcChordsMost = 100;
// Spans and chord angles below this count as none; a chord angle below it
// becomes kArcLeastChordAngle.
inline constexpr double kArcSmallAngle = 1e-5;
inline constexpr double kArcLeastChordAngle = 0.00002;
// Walks arc {cx, cy, r, a0, a1} in chords and tests each against the
// graphics window (EDT_geom_LineVisible); mode -1 counts every chord as
// visible. visible = 1 when a chord is visible, with the start of the first
// and the end of the last visible chord in VISIBLEPART (commands/edit/vis.h);
// visible and VISIBLEPART are untouched when none is.
void CON_geom_VisibleArcChords(const float* arc, Status& visible, int mode);
