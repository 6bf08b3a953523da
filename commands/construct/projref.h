// commands/construct/projref.h — option 6 of command 21: elements of a
// source view carried into the current view through a reference element of
// a third view (the reference and the source show the same space curve), or
// at a typed depth of the source view.
//
// A straight reference and a typed depth map affinely: points, lines, arcs,
// curves and polylines are built from the images of their defining points
// (an arc becomes an elliptic arc, or a line when it is seen edge-on). An
// arc or curve reference is cut into pieces across which it is monotonic
// (REFPIECES); the source is cut into the bands those pieces cover in the
// source view, and each band piece is walked point by point (proj_walk.cpp)
// and stored as a point, a line or a curve through the points.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

// The split points of the reference element of option 6, refilled for each
// element projected: count pieces between count + 1 split points (room for
// kReferenceSplits of them), in the reference view's sheet coordinates; for
// an arc the split parameters are fractions of its angular span, for a
// curve parameters within segment[i].
inline constexpr int kReferenceSplits = 10;
struct ReferencePieceTable {
    std::int16_t count = 0;
    std::int16_t segment[16] = {};
    float point[kReferenceSplits][2] = {};
    float param[kReferenceSplits] = {};
};
extern ReferencePieceTable REFPIECES;
void CON_proj_ResetPieces();

// One point mapped from view S through piece `piece` of reference element
// `reference` of view F into view T (placements and matrices of the three
// views), with its tangent in T from the source direction (a direction in
// S's sheet). With reference number 0 the point is placed at `depth` of S
// and carried over. 0 done; 1 no crossing (parallel lines or views, a
// result that is no number); 2 the projection line misses the arc piece.
std::int16_t CON_proj_MapThroughReference(int piece, float depth, const float source[2], const float direction[2],
                                          const ElementHandle& reference, const float sPl[5], const float sM[12],
                                          const float fPl[5], const float fM[12], const float tPl[5],
                                          const float tM[12], float out[2], float tangent[2]);

// The point and unit direction of a source element at parameter u of
// segment `segment` (from 1; lines, arcs and points have segment 1, u from
// 0 to 1 over the whole element): points, lines, arcs, curves (type 15) and
// polylines (type 21). 0 done; 1 an element or segment that cannot be read.
std::int16_t CON_proj_PointOnElement(const ElementHandle& e, double u, int segment, float point[2],
                                     float direction[2]);
// Its members by type, each with the same answers: a line, start + u (end -
// start) along it; an arc, the angle a0 + (a1 - a0) u; a point-chain curve
// (type 15 subtype 3), linear between the vertices of segment `segment`;
// another curve, segment `segment` evaluated at u; a polyline, along its
// segment `segment`. The curve members read segment -1 as the segment they
// read last for the same element.
std::int16_t CON_proj_PointOnLine(const ElementHandle& e, double u, float point[2], float direction[2]);
std::int16_t CON_proj_PointOnArc(const ElementHandle& e, double u, float point[2], float direction[2]);
std::int16_t CON_proj_PointOnPolyCurve(const ElementHandle& e, double u, int segment, float point[2],
                                       float direction[2]);
std::int16_t CON_proj_PointOnCurveSegment(const ElementHandle& e, double u, int segment, float point[2],
                                          float direction[2]);
std::int16_t CON_proj_PointOnPolyline(const ElementHandle& e, double u, int segment, float point[2],
                                      float direction[2]);
// The range {t0, t1} (line[3], line[4]) of line {nx, ny, c, t0, t1} widened
// to every point of curve (type 15) along it: each segment of the curve's
// range sampled at 20 parameters, its first and last at the segment's ends,
// each point taken as ny x - nx y. Start it from t0 = 1e8, t1 = -1e8 for the
// curve's extent alone.
void CON_proj_CurveExtentAlongLine(float line[5], const ElementHandle& curve);

// The arc {cx, cy, r, a0, a1} split where its tangent is parallel to the
// projection direction v (a unit vector in the arc's view): REFPIECES.
void CON_proj_SplitArcReference(const float arc[5], const float v[2]);
// Curve r (type 15) split where its tangent runs along v, at the sign
// changes of the tangent's cross product with v within segments and at
// joints. 0 done; 1 more split points than the table holds; 2 a curve that
// cannot be read.
std::int16_t CON_proj_SplitCurveReference(const ElementHandle& r, const float v[2]);
// 0 when consecutive inner split points of curve r turn opposite ways
// across v (each piece monotonic); 1 when two turn the same way.
std::int16_t CON_proj_CheckCurvePieces(const ElementHandle& r, const float v[2]);

// A piece of a source element inside a band: from parameter start of
// startSegment to end of endSegment.
struct BandPiece {
    std::int16_t startSegment = 1;
    std::int16_t endSegment = 1;
    float start = 0;
    float end = 1;
};
// The pieces of element e between the parallel band lines a and b
// (LinePayloads of one normal); keepWhole: every segment (every element,
// for lines, arcs and curves) is one piece. Polyline segments that neither
// cross the band nor have an end inside it give no piece; the others keep
// theirs.
void CON_proj_CutByBand(bool keepWhole, const ElementHandle& e, const float a[5], const float b[5],
                        std::vector<BandPiece>& pieces);
// The cut's workers. An arc {cx, cy, r, a0, a1}: the pieces between its
// sorted crossings with the band lines (its ends added) whose middle lies
// strictly between them. A curve: its crossings with the band lines as keys
// segment + parameter, appended to keys; a point-chain curve (subtype 3)
// crossed segment by segment as straight lines, other curves sampled and
// refined on each segment. The keys are sorted by CON_proj_SortCrossings.
void CON_proj_ArcBandCrossings(const float arc[5], const float a[5], const float b[5], std::vector<BandPiece>& pieces);
void CON_proj_PolyBandCrossings(const ElementHandle& e, const float a[5], const float b[5], std::vector<double>& keys);
void CON_proj_CurveBandCrossings(const ElementHandle& e, const float a[5], const float b[5], std::vector<double>& keys);
void CON_proj_SortCrossings(std::vector<double>& keys);

// The mapping a walk follows: the three views and the reference.
struct ProjectionViews {
    float sPl[5], sM[12], fPl[5], fM[12], tPl[5], tM[12];
    ElementHandle reference;
    float depth = 0;
};
// The image of one band piece: up to kWalkMaxPoints points with unit
// tangents and the chord lengths to the next point; straight: the piece is
// the line from the first point to the last.
inline constexpr int kWalkMaxPoints = 200;
struct ProjectedPiece {
    int count = 0;
    double points[2 * kWalkMaxPoints] = {};
    double tangents[2 * kWalkMaxPoints] = {};
    double chords[kWalkMaxPoints] = {};
    bool straight = false;
    bool truncated = false;  // more points were needed than the array holds
};
// Walks band piece `piece` of element e through reference piece `refPiece`
// and cleans the points up: the result in out (count 0 when no point maps).
void CON_proj_WalkPiece(const ProjectionViews& v, int refPiece, const ElementHandle& e, const BandPiece& piece,
                        ProjectedPiece& out);

// Option 6; status = the class of the event that ended it.
void CON_proj_ThroughReference(std::int16_t& status);
