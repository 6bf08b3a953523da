// store/tol.h — the drawing scale, the tolerances derived from it, the
// process-wide geometric tolerance record and the fixed constants of the
// geometry routines (each says what it guards).
#pragma once

#include <cstdint>

// The drawing unit of the current drawing or model; 1.0 at start.
extern float DrawingScale;
// DrawingScale times kDistanceFactor: every coincidence and zero-length
// test (a length; parallelism is an angle, AngleTolerance).
extern float DistanceTolerance;
// DistanceTolerance squared: the duplicate-point tests of the curve queries.
extern float SquaredDistanceTolerance;
// Two directions within this angle (radians) of each other, or of opposite
// senses, are parallel: a fixed angle, the same at every drawing unit.
extern float AngleTolerance;
// Tolerance on curve span parameters.
extern float ParameterTolerance;
// The tangent-turning tolerance of the line-curve crossing and the tangent
// root search of the construction helpers: a sine, so the same at every
// drawing unit (a model setting beside DistanceTolerance).
extern float TurningTolerance;
// Non-zero: line-curve crossings iterate to the root (and retry past a
// turning point); 0: five steps and the foot of the last point.
extern std::int16_t PreciseIntersection;

inline constexpr float kDistanceFactor = 0.001f;
inline constexpr float kTurningStart = 0.001f;
inline constexpr float kAngleStart = 1e-6f;

// Sets DrawingScale and everything measured in its lengths together:
// DistanceTolerance, SquaredDistanceTolerance and the length tolerance of the
// geometric record (its L times the change of scale; its angle and third
// value stay). A scale that is not a positive finite number is taken as 1.
void MS_tol_SetScale(float scale);
// Start values: scale 1.0, distance 0.001, squared distance 1e-6, angle
// 1e-6, parameter 1e-4, turning 0.001, precise intersections on, and the
// geometric record from MS_tol_SetTolerances(1e-3, 1e-4, 1e-3).
void MS_tol_Reset();

// True when the directions a and b make an angle within AngleTolerance of
// 0 or pi: |a x b| <= sin(AngleTolerance) |a| |b|. A direction of length 0
// (or one that is not finite) is parallel to every other. The one test of
// parallelism of the store and of the construction kernel.
bool MS_tol_Parallel(double ax, double ay, double bx, double by);

// The rounding of a figure stored in 32-bit reals, relative to its largest
// magnitude (8 units in the last place): where it exceeds DistanceTolerance
// (far from the origin) a touching line or circle is recognised within it.
inline constexpr double kRoundingBand = 1.0 / (1 << 21);

// The rounding of one 32-bit coordinate relative to its magnitude (two
// units in the last place).
inline constexpr double kPointRounding = 1.0 / (1 << 23);

// The largest coordinate magnitude a drawing holds: its square is still a
// finite 32-bit real, so distances between its points can be formed.
inline constexpr double kDrawingRange = 1e18;

// --- The geometric tolerance record -------------------------------------------
struct GeometryToleranceRecord {
    double length = 0;        // L
    double lengthSq = 0;      // L squared
    double lengthF1 = 0;      // L x kTolF1
    double lengthSqF2 = 0;    // L squared x kTolF2
    double angle = 0;         // A, radians
    double cosAngle = 0;      // cos A
    double sinAngle = 0;      // sin A
    double third = 0;         // C
    double thirdSq = 0;       // C squared
    double point = 0;         // P = L x kTolF3
    double pointSq = 0;       // P squared: the only field the *Tol vector functions read
};
extern GeometryToleranceRecord GeometryTolerances;

inline constexpr double kTolF1 = 10.0;
inline constexpr double kTolF2 = 1e-10;   // also the least A and C accepted
inline constexpr double kTolF3 = 0.1;
inline constexpr double kTolMinLength = 1e-12;

// Fills GeometryTolerances from L, A and C; 1 when L > kTolMinLength and A
// and C are both above kTolF2, else 0 (the record is filled either way).
std::int16_t MS_tol_SetTolerances(double length, double angle, double third);

// --- Fixed constants of the geometry routines -----------------------------------
// Vectors: squared lengths below this give the fallback length 0 (no square
// root of a denormal); lengths below the unit thresholds are not divided by.
inline constexpr double kLengthThresholdSq = 1e-30;
inline constexpr double kLengthFallback = 0.0;
inline constexpr double kUnitThreshold2 = 1e-15;
inline constexpr double kUnitThreshold3 = 1e-15;
// The shortest usable line (shorter lines are still computed, with err 1).
inline constexpr double kShortestLine = 1e-5;
// A line between points closer than this is replaced by the vertical line
// through the first point.
inline constexpr double kLeastLineLength = 0.0;
// |x| below this in the quadrant angle counts as 0.
inline constexpr double kAngleTinyBound = 1e-30;
// Rational weights whose magnitude is below this are not divided by.
inline constexpr double kLeastWeight = 1e-12;
// Transformation: rotation differences within this angle (radians) are
// no rotation; an arc may exceed one turn by this much before losing it.
inline constexpr double kAngleTolerance = 1e-6;
inline constexpr double kArcTurnSlack = 1e-5;
// Nearest point on a segment: the working tolerance is DistanceTolerance
// times the first factor in an exchange run, the second otherwise; the
// perpendicularity threshold of |f|, the sign threshold of f0 f1, the
// Illinois factor, and the looser bounds that accept the last of 25 steps.
inline constexpr double kFootFactorExchange = 10.0;
inline constexpr double kFootFactorSession = 1.0;
inline constexpr double kFootPerpendicular = 1e-6;
inline constexpr double kFootSignThreshold = 0.0;
inline constexpr double kIllinoisFactor = 0.5;
inline constexpr double kFootLooseDistance = 10.0;   // x the working tolerance
inline constexpr double kFootLoosePerpendicular = 1e-3;
inline constexpr int kFootSteps = 25;
// Candidate lists of the curve queries; the pieces each span is cut into.
inline constexpr int kMaxCandidates = 10;
inline constexpr int kSpanPieces = 4;
// Line-curve crossing: steps a span, the sign threshold of the mode-1 range
// test (s - t1)(s - t0), the sign limit and reduction factor of the false
// position, its step limits, the factor on TurningTolerance for the end
// tests, and the length under which a tangent counts as vanishing.
inline constexpr int kLineCurveSteps = 8;
inline constexpr double kLineRangeSign = 0.0;
inline constexpr double kCrossSignLimit = 0.0;
inline constexpr double kReductionFactor = 0.5;
inline constexpr int kPreciseSteps = 50;
inline constexpr int kQuickSteps = 5;
inline constexpr int kTangentRootSteps = 20;
inline constexpr double kCrossEndFactor = 1.0;
inline constexpr double kVanishingTangent = 1e-12;
// Curve length: the sub-interval stack, the half-chord ratio above which a
// piece counts as straight and the band outside which it does too, and
// the flatness test: a piece is flat when (sqrt A + sqrt B)^2 is within
// kLengthFlatness of the squared chord times (1 + kLengthFlatness).
inline constexpr int kLengthStack = 20;
inline constexpr double kLengthRatioMax = 1500.0;
inline constexpr double kLengthRatioBandLow = 1.0 / 1500.0;
inline constexpr double kLengthFlatness = 1e-2;
// Grid snapping: a point more periods away than this gets line number 10000;
// a rest that times the rounding factor exceeds the next spacing counts one
// more line (the nearer line is taken).
inline constexpr double kGridPeriodLimit = 5000.0;
inline constexpr double kGridRoundingFactor = 2.0;
inline constexpr std::int16_t kGridOutOfRange = 10000;
// Angles in degree fields: rounding constant and the snap to whole degrees.
inline constexpr double kDegreeRounding = 0.5;
inline constexpr double kDegreeSnap = 1e-4;
// Decimal fields: the largest magnitude formatted, the rounding constant.
inline constexpr double kDecimalLimit = 1e13;  // x 10^5 stays within 64-bit integers
inline constexpr double kDecimalRounding = 0.5;
// Value text of dimensions: normals pointing apart have a dot product
// below this; an end within this many DistanceTolerance counts as reached;
// angles within this of 0 become 0.
inline constexpr double kApartDot = -0.5;
inline constexpr double kReachFactor = 10.0;
inline constexpr double kAngleSnap = 1e-6;
// Stored references (a curve's piece element, a label's members) are
// followed this deep; deeper or cyclic counts as damaged.
inline constexpr int kReferenceDepth = 4;

// --- The curve commands ------------------------------------------------------------
// Curve fitting: a sine or cosine below this counts as 0 (a given tangent
// at right angles to the chord, a seam on a straight stretch).
inline constexpr double kFitAngle = 1e-6;
// The shape value rho of a conic lies in [kRhoLow, kRhoHigh): inside (0, 1),
// so that neither end weight (1 - rho) / 2 nor the middle weight rho / 2 is 0.
inline constexpr double kRhoLow = 0.01;
inline constexpr double kRhoHigh = 0.99;
// A point lies inside the tangent triangle of a conic when it lies between
// a vertex and the opposite side: the squared-distance ratio below this.
inline constexpr double kConicInside = 1.0;
// A tangent line touches between the ends when each crossing with an end
// tangent lies on its segment within this factor of the segment's length.
inline constexpr double kConicTouch = 1.0 + 1e-6;
// The shoulder of a conic span: parameters within this of 1/2 are the
// middle already; an apex nearer the chord midpoint than this part of the
// chord is no apex.
inline constexpr double kShoulderMiddle = 1e-6;
inline constexpr double kShoulderApex = 1e-6;
// Matrix inversion: a pivot below this part of the largest entry is singular.
inline constexpr double kInvertSingular = 1e-12;
// Curvature of a sampled curve: a speed below this is not divided by (the
// divisor is kCurvatureDivisor); curvatures at or below kCurvatureTiny
// count as 0; an offset curve's radius below kCurvatureCapRadius is capped
// at +-kCurvatureCap (its reciprocal).
inline constexpr double kCurvatureSpeed = 1e-12;
inline constexpr double kCurvatureDivisor = 1e-15;
inline constexpr double kCurvatureTiny = 1e-12;
inline constexpr double kCurvatureCapRadius = 1e-4;
inline constexpr double kCurvatureCap = 10000.0;
// Axis rounding of the curvature graph: a range narrower than this is
// widened; the fractional decade from which the first multiplier is 5 and
// from which it is 2; the most rounds of step widening.
inline constexpr double kAxisDegenerate = 1e-12;
inline constexpr double kAxisFive = 0.69;
inline constexpr double kAxisTwo = 0.30;
inline constexpr int kAxisRounds = 64;
// Sampling a curve for conversion: samples per unit of span parameter; a
// span whose start weight is below the threshold has the derivatives of its
// first and last sample scaled by the factor.
inline constexpr double kConvertDensity = 10.0;
inline constexpr double kConvertWeight = 0.1;
inline constexpr double kConvertWeightFactor = 0.1;

// --- Views and view elements ---------------------------------------------------------
// A view's scale lies within these: a typed scale below the lowest becomes
// it, one above the highest becomes the highest.
inline constexpr float kViewScaleLowest = 0.001f;
inline constexpr float kViewScaleHighest = 1000.0f;
// A side point on the positive side of a direction: the sign test's limit.
inline constexpr double kViewSignLimit = 0.0;
// Rescaling a view: the new scale over the old one stays at or above this.
inline constexpr double kViewScaleRatioLowest = 1e-4;
// Moving a view: a turn whose cosine or sine is this close to 1 in size
// becomes an exact quarter turn; a graphics window turned further than
// this (radians) takes no typed turn of the view.
inline constexpr double kViewQuarterTurnSnap = 0.999999;
inline constexpr double kViewWindowTurnLimit = 1e-6;
// Projection lines: their half length is this many drawing units (10000
// for units up to 1).
inline constexpr double kProjectionLineUnits = 10000.0;
// A curve seen as a straight line: a chord shorter than this many distance
// tolerances gives it no direction.
inline constexpr double kStraightChordFactor = 10.0;
// Projection through a reference view: two views whose depth directions
// have an absolute dot product above this look along nearly one direction
// and do not fit; an image whose axes have an absolute cosine above the
// second limit is a circle seen edge-on (a line).
inline constexpr double kViewsFitLimit = 0.999;
inline constexpr double kEdgeOnCosine = 0.9999;
// The walk through an arc or curve reference stores a point each time the
// image's tangent has turned so far that its dot product with the tangent
// at the last point is no longer above kViewsFitLimit (about 2.6 degrees).
// Base steps of the walk in element parameter (lines and polylines, arcs
// and curves), the small increment as a fraction of the step, and the
// factors of a step forward after a failed mapping and of a step back
// after a reversal or a failed look-ahead.
inline constexpr double kWalkStepStraight = 0.075;
inline constexpr double kWalkStepCurved = 0.05;
inline constexpr double kWalkIncrementFactor = 0.05;
inline constexpr double kWalkForwardFactor = 1.0;
inline constexpr double kWalkBackFactor = 0.5;
// Every mapping of one piece counts against this total, failed mappings
// also against the second: the walk ends when either is spent.
inline constexpr int kWalkMappings = 20000;
inline constexpr int kWalkFailures = 5000;
// A mapped tangent shorter than this is no direction (the clean-up takes
// the chord); a line whose image has such a tangent is a point.
inline constexpr double kWalkShortTangent = 1e-5;
// The band of a reference piece is widened on each side by this many
// distance tolerances (a line reference's band is not used: it keeps the
// element whole).
inline constexpr double kBandWidenFactor = 10.0;
// Splitting a reference: an arc split within this angle (radians) of the
// arc's ends is none; a span within it of a full turn is a full circle;
// curve splits whose parameters differ by less than the tolerance (or by
// 1 at a joint) repeat one another; the parameter step of the piece check.
inline constexpr double kSplitAngleTolerance = 1e-4;
// A straight reference whose normal is this close to across the projection
// direction (absolute dot product below it) runs along the projection.
inline constexpr double kReferenceParallelTolerance = 1e-6;
inline constexpr double kSplitParameterTolerance = 1e-4;
inline constexpr double kPieceCheckStep = 1e-3;
// Crossings of a curve segment with a line, and turning points: the
// segment is sampled at this many intervals and each sign change refined.
inline constexpr int kCurveCrossingSamples = 16;
