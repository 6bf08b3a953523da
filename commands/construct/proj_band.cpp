// Option 6's pieces: the reference element split where it turns across the
// projection direction (REFPIECES), the source element cut into the bands
// of those pieces, points and directions along source elements, and the
// mapping of one point through a reference piece.
#include <algorithm>
#include <cmath>

#include "commands/construct/proj.h"
#include "commands/construct/projref.h"
#include "store/cgeom.h"
#include "store/geom.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

// Table shared by the reference functions below. It holds count pieces bounded by count + 1 split
// points, so piece i runs from entry i to entry i + 1. CON_proj_SplitArcReference and
// CON_proj_SplitCurveReference overwrite it; CON_proj_CheckCurvePieces and
// CON_proj_MapThroughReference read it. The reference handed to those readers must be the one
// split last, since the table does not record which element it describes.
ReferencePieceTable REFPIECES;

void CON_proj_ResetPieces() { REFPIECES = ReferencePieceTable{}; }

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTurn = 2.0 * kPi;
// The half length of a projection line about its own point, in drawing units.
constexpr double kRayUnits = 10000.0;
// Samples of each segment when a curve's extent along a line is taken: the
// first and the last at the segment's ends.
constexpr int kExtentSamples = 20;

// How far angle a lies after a0, in [0, 2 pi): by one division, not by steps
// of a turn, which an angle of 1e30 in a damaged record would take for ever.
double Along(double a, double a0) {
    // fmod keeps the sign of its first operand, so a negative remainder needs one turn added to
    // land in range.
    double d = std::fmod(a - a0, kTurn);
    if (d < 0) d += kTurn;
    // A tiny negative remainder plus a turn can round to exactly 2 pi; that, and a result that is
    // no number, is returned as 0 to keep the half-open range.
    return d < kTurn ? d : 0.0;
}

// A cubic segment of a curve in the form the evaluator takes.
struct Cubic {
    float coef[12] = {};
    // Loads segment i, counted from 1, and converts it; false when it cannot be read or holds a
    // value that is not finite, in which case coef keeps its former contents.
    bool read(const ElementHandle& h, int i) {
        float seg[12];
        if (!ms::geom::segment(h, i, seg) || !pl::finite(seg, 12)) return false;
        MS_geom_CurveToCubic(seg, coef);
        return true;
    }
    bool at(double t, double p[2], double d[2]) const { return ms::geom::evalCubic(t, coef, 0.0, p, d); }
};

// Segments first to last, both included and counted from 1. t0 applies to the first segment alone
// and t1 to the last alone; the segments between run over the full 0 to 1. The defaults describe
// an element of one whole segment.
struct Span {
    int first = 1, last = 1;
    double t0 = 0, t1 = 1;
};
// The segments a source element is walked over.
bool SpanOf(const ElementHandle& e, Span& s) {
    // Point, line and circle leave s as the caller passed it, so callers hand in a fresh Span with
    // its defaults. False means the type is not handled or its record gives no usable range.
    const pl::Info info = pl::info(e);
    if (info.type == etype::point || info.type == etype::line || info.type == etype::circle) return true;
    if (info.type == etype::conic) {
        std::int16_t n = 0, first = 0, last = 0;
        float t0 = 0, t1 = 0, closure = 0;
        MS_geom_GetSplineInfo(e, n, first, t0, last, t1, closure);
        // Later loops index segments by these numbers, so a range outside 1 to n, or an end that
        // is not finite, is refused before anything is walked.
        if (n < 1 || first < 1 || last > n || first > last || !std::isfinite(t0) || !std::isfinite(t1)) return false;
        s = {first, last, std::clamp(double{t0}, 0.0, 1.0), std::clamp(double{t1}, 0.0, 1.0)};
        // Within one segment the end may not come before the start; equal parameters are accepted.
        return !(first == last && s.t1 < s.t0);
    }
    if (info.type == etype::polyline) {
        // Real 0 is the number of points and x, y pairs follow, so a record of len reals has room
        // for (len - 1) / 2 points: len 9 holds 4 points, which make 3 segments.
        const int points = info.len < 1 ? 0 : pl::count(pl::realAt(e, 0), (info.len - 1) / 2);
        if (points < 2) return false;
        s = {1, points - 1, 0, 1};
        return true;
    }
    return false;
}

// Vertex i counts from 0 and its pair starts at real 1 + 2i, after the point count.
bool PolylineVertex(const ElementHandle& e, int i, double p[2]) {
    float v[2];
    if (!pl::readFinite(e, 1 + 2 * i, 2, v)) return false;
    p[0] = v[0];
    p[1] = v[1];
    return true;
}

// The straight segment of a line, or segment k of a polyline, from a to b.
bool StraightSegment(const ElementHandle& e, int k, double a[2], double b[2]) {
    // A line is stored as {nx, ny, c, t0, t1}: the point at t is c (nx, ny) + t (ny, -nx). For {0,
    // 1, 2, 3, 7} this gives a = (3, 2) and b = (7, 2). For a line k is ignored.
    const pl::Info info = pl::info(e);
    if (info.type == etype::line) {
        float l[5];
        if (!pl::readFinite(e, 0, 5, l)) return false;
        a[0] = double{l[2]} * l[0] + double{l[3]} * l[1];
        a[1] = double{l[2]} * l[1] - double{l[3]} * l[0];
        b[0] = double{l[2]} * l[0] + double{l[4]} * l[1];
        b[1] = double{l[2]} * l[1] - double{l[4]} * l[0];
        return true;
    }
    const int points = info.len < 1 ? 0 : pl::count(pl::realAt(e, 0), (info.len - 1) / 2);
    // Segment k joins vertices k - 1 and k, so k runs from 1 to points - 1.
    if (info.type != etype::polyline || k < 1 || k >= points) return false;
    return PolylineVertex(e, k - 1, a) && PolylineVertex(e, k, b);
}

// Signed distance of p from the infinite line when (nx, ny) is a unit normal; the line's extents
// play no part.
double Side(const float line[5], const double p[2]) { return double{line[0]} * p[0] + double{line[1]} * p[1] - line[2]; }

bool Between(const double p[2], const float a[5], const float b[5]) {
    const float q[2] = {static_cast<float>(p[0]), static_cast<float>(p[1])};
    return CON_proj_StrictlyBetween(q, a, b) == 1;
}

// The parameters in [ta, tb] where f changes sign (a sampled scan, each
// change refined by bisection), in increasing order.
template <class F>
void SignChanges(F f, double ta, double tb, std::vector<double>& roots) {
    // Zero counts as non-negative: a function that starts at 0 and then rises gives no root, while
    // one that comes from below and reaches 0 does. Roots are appended, so a caller may gather
    // those of several functions in one vector, sorted only within each call.
    const int n = kCurveCrossingSamples;
    double x0 = ta, f0 = f(ta);
    for (int i = 1; i <= n; ++i) {
        const double x1 = ta + (tb - ta) * i / n, f1 = f(x1);
        // A sample that is no number, which is how LineValue and CrossValue report a failed
        // evaluation, only disables the two steps that touch it.
        if (std::isfinite(f0) && std::isfinite(f1) && ((f0 < 0) != (f1 < 0))) {
            double lo = x0, hi = x1, flo = f0;
            // The bracket halves on each pass, so the loop ends on the width test or after 60
            // passes, even where the parameters are too large for a width of 1e-12 to be reached.
            for (int k = 0; k < 60 && hi - lo > 1e-12; ++k) {
                const double mid = 0.5 * (lo + hi), fm = f(mid);
                if (!std::isfinite(fm)) break;
                if ((fm < 0) == (flo < 0)) lo = mid, flo = fm;
                else hi = mid;
            }
            roots.push_back(0.5 * (lo + hi));
        }
        x0 = x1;
        f0 = f1;
    }
}

double LineValue(const Cubic& c, const float line[3], double t) {
    double p[2], d[2];
    if (!c.at(t, p, d)) return NAN;
    return double{line[0]} * p[0] + double{line[1]} * p[1] - line[2];
}

// Sine of the angle from the curve's unit tangent to v, for a unit v; it is 0 where the tangent
// runs along v. A tangent (0, 2) with v = (1, 0) gives -1. Dividing by the length makes values of
// neighbouring segments comparable; a zero tangent has no direction and gives NAN.
double CrossValue(const Cubic& c, const float v[2], double t) {
    double p[2], d[2];
    if (!c.at(t, p, d)) return NAN;
    const double l = std::hypot(d[0], d[1]);
    return l > 0 ? (d[0] * v[1] - d[1] * v[0]) / l : NAN;
}

// The arguments come as segment and parameter pairs, but BandPiece takes both segments first and
// then both parameters; the initialiser is positional, so this order must follow the struct.
void AddPiece(std::vector<BandPiece>& pieces, int s0, double u0, int s1, double u1) {
    pieces.push_back({static_cast<std::int16_t>(s0), static_cast<std::int16_t>(s1), static_cast<float>(u0),
                      static_cast<float>(u1)});
}

// Straight segment a-b against the band: the pieces inside it, as
// fractions of the segment. A segment wholly outside gives none.
void CutStraight(int k, const double a[2], const double b[2], const float lo[5], const float hi[5],
                 std::vector<BandPiece>& pieces) {
    // Each band line is met at u = -sa / dn. With a = (0, 0), b = (10, 0) and band lines x = 2 and
    // x = 5, sa is -2 and -5 and dn is 10, so the cuts are 0.2 and 0.5 and the piece between them
    // is kept.
    const double ab[2] = {b[0] - a[0], b[1] - a[1]};
    const double len = std::hypot(ab[0], ab[1]);
    // The distance tolerance as a fraction of the segment: an end that stops just short of a band
    // line still counts as meeting it, and the cut is then clamped onto that end.
    const double widen = len > 0 ? DistanceTolerance / len : 0.0;
    std::vector<double> cuts;
    for (const float* line : {lo, hi}) {
        const double sa = Side(line, a), dn = double{line[0]} * ab[0] + double{line[1]} * ab[1];
        // A segment parallel to the line, or of zero length, has dn 0 and gives no cut.
        if (std::fabs(dn) <= 0 || !std::isfinite(sa / dn)) continue;
        const double u = -sa / dn;
        if (u >= -widen && u <= 1 + widen) cuts.push_back(std::clamp(u, 0.0, 1.0));
    }
    std::sort(cuts.begin(), cuts.end());
    // With two cuts the part between them is the part between the lines, whichever line was met
    // first. Two cuts clamped onto the same end enclose nothing and give no piece.
    if (cuts.size() == 2) {
        if (cuts[1] > cuts[0]) AddPiece(pieces, k, cuts[0], k, cuts[1]);
        return;
    }
    if (cuts.size() == 1) {
        if (Between(a, lo, hi)) {
            if (cuts[0] > 0) AddPiece(pieces, k, 0, k, cuts[0]);
        } else if (cuts[0] < 1) {
            AddPiece(pieces, k, cuts[0], k, 1);
        }
        return;
    }
    // Without a cut the segment does not change sides, so it is kept whole or not at all.
    if (Between(a, lo, hi) || Between(b, lo, hi)) AddPiece(pieces, k, 0, k, 1);
}

// A piece of a curve between two crossing keys (segment + parameter):
// a piece starting at parameter 1 of a segment starts at 0 of the next, one
// ending at 0 ends at 1 of the one before.
void AddCurvePiece(std::vector<BandPiece>& pieces, const Span& span, double from, double to) {
    // The integer part of a key is the segment, the rest the parameter. The clamp matters at the
    // curve's end: with last segment 3 the key 4.0 becomes segment 3 at parameter 1, not a segment
    // 4 that does not exist.
    auto split = [&](double key, int& seg, double& t) {
        seg = std::clamp(static_cast<int>(std::floor(key)), span.first, span.last);
        t = std::clamp(key - seg, 0.0, 1.0);
    };
    int s0 = 0, s1 = 0;
    double t0 = 0, t1 = 0;
    split(from, s0, t0);
    split(to, s1, t1);
    if (t0 == 1.0 && s0 < s1) ++s0, t0 = 0.0;
    // Keys 2.4 to 4.0 on a longer curve first split into segment 2 at 0.4 and segment 4 at 0; the
    // end is moved back to segment 3 at 1, so the piece does not name a segment it only touches.
    if (t1 == 0.0 && s1 > s0) --s1, t1 = 1.0;
    AddPiece(pieces, s0, t0, s1, t1);
}

// The pieces of a curve between its sorted crossing keys (its ends among
// them) whose middle lies strictly between the band lines.
void CurvePieces(const ElementHandle& e, const Span& span, std::vector<double>& keys, const float lo[5],
                 const float hi[5], std::vector<BandPiece>& pieces) {
    // Neighbouring keys bound stretches that cross neither band line, so one test at the middle
    // decides for the whole stretch. Equal keys, such as a crossing at a joint found from both
    // segments, bound nothing and are skipped.
    CON_proj_SortCrossings(keys);
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        if (!(keys[i + 1] > keys[i])) continue;
        const double mid = 0.5 * (keys[i] + keys[i + 1]);
        const int ms = std::clamp(static_cast<int>(std::floor(mid)), span.first, span.last);
        float p[2], d[2];
        // A middle that cannot be evaluated drops its stretch and leaves the others in place.
        if (CON_proj_PointOnElement(e, std::clamp(mid - ms, 0.0, 1.0), ms, p, d) != 0) continue;
        const double m[2] = {p[0], p[1]};
        if (Between(m, lo, hi)) AddCurvePiece(pieces, span, keys[i], keys[i + 1]);
    }
}

// The vertices of straight segment k of a point-chain curve (type 15
// subtype 3).
bool PolyCurveVertices(const ElementHandle& e, int k, double a[2], double b[2]) {
    // A segment is six x, y pairs; for a point chain the first and the last are the vertices, and
    // the pairs between are not used.
    float seg[12];
    if (!ms::geom::segment(e, k, seg) || !pl::finite(seg, 12)) return false;
    a[0] = seg[0], a[1] = seg[1], b[0] = seg[10], b[1] = seg[11];
    return true;
}

// The last curve segment read by the point members: a segment of -1 reads
// it again.
struct LastSegment {
    ElementHandle e;
    int segment = 0;
};
// Shared by CON_proj_PointOnPolyCurve and CON_proj_PointOnCurveSegment. Each call with an explicit
// segment replaces it, so -1 depends on the order of calls.
LastSegment g_last;
int SegmentFor(const ElementHandle& e, int segment) {
    if (segment != -1) {
        g_last = {e, segment};
        return segment;
    }
    // When the last element was another one, 0 is returned; callers refuse it because segments
    // count from 1.
    return g_last.e == e ? g_last.segment : 0;
}

// Rounds to float and normalises the direction; a zero direction is passed on as it is. Both
// outputs are written before the finite test, so on failure they may hold values that must not be
// used.
bool Answer(const double p[2], const double d[2], float point[2], float direction[2]) {
    const double l = std::hypot(d[0], d[1]);
    point[0] = static_cast<float>(p[0]);
    point[1] = static_cast<float>(p[1]);
    direction[0] = static_cast<float>(l > 0 ? d[0] / l : d[0]);
    direction[1] = static_cast<float>(l > 0 ? d[1] / l : d[1]);
    return pl::finite(point, 2) && pl::finite(direction, 2);
}

}  // namespace

// Keeps the parts of the arc between the band lines, as fractions of its sweep. For a unit circle
// from 0 to 2 pi and a band from x = -0.5 to x = 0.5 the cuts fall at 60, 120, 240 and 300
// degrees, and the pieces are 1/6 to 1/3 and 2/3 to 5/6. An arc without positive radius or sweep
// adds nothing.
void CON_proj_ArcBandCrossings(const float arc[5], const float lo[5], const float hi[5], std::vector<BandPiece>& pieces) {
    const double cx = arc[0], cy = arc[1], r = arc[2], a0 = arc[3], span = double{arc[4]} - arc[3];
    if (!(span > 0) || !(r > 0)) return;
    std::vector<double> cuts = {0.0, 1.0};
    for (const float* line : {lo, hi}) {
        const double d = double{line[0]} * cx + double{line[1]} * cy - line[2];
        if (std::fabs(d) > r) continue;
        const double h = std::sqrt(std::max(0.0, r * r - d * d));
        // The foot of the perpendicular from the centre; the crossings lie h to either side of it
        // along the line's direction (ny, -nx). A tangent line has h = 0 and gives the same cut
        // twice, which the loop below skips.
        const double fx = cx - d * line[0], fy = cy - d * line[1];
        for (double s : {-1.0, 1.0}) {
            const double ang = std::atan2(fy + s * h * -line[0] - cy, fx + s * h * line[1] - cx);
            const double u = Along(ang, a0) / span;
            // The test excludes crossings of the full circle that lie beyond the arc's end, and
            // the two ends, which are in cuts already.
            if (u > 0 && u < 1) cuts.push_back(u);
        }
    }
    CON_proj_SortCrossings(cuts);
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        if (!(cuts[i + 1] > cuts[i])) continue;
        const double mid = a0 + span * 0.5 * (cuts[i] + cuts[i + 1]);
        const double m[2] = {cx + r * std::cos(mid), cy + r * std::sin(mid)};
        if (Between(m, lo, hi)) AddPiece(pieces, 1, cuts[i], 1, cuts[i + 1]);
    }
}

// Appends to keys without clearing or sorting, as the caller has already put the curve's ends
// there. A crossing at parameter u of segment k becomes the key k + u, so 0.5 on segment 2 is 2.5.
void CON_proj_PolyBandCrossings(const ElementHandle& e, const float lo[5], const float hi[5],
                                std::vector<double>& keys) {
    Span span;
    if (pl::info(e).type != etype::conic || pl::info(e).subtype != 3 || !SpanOf(e, span)) return;
    for (int k = span.first; k <= span.last; ++k) {
        double a[2], b[2];
        if (!PolyCurveVertices(e, k, a, b)) return;
        const double ta = k == span.first ? span.t0 : 0.0, tb = k == span.last ? span.t1 : 1.0;
        const double ab[2] = {b[0] - a[0], b[1] - a[1]};
        for (const float* line : {lo, hi}) {
            const double dn = double{line[0]} * ab[0] + double{line[1]} * ab[1];
            const double u = -Side(line, a) / dn;
            // A segment parallel to the line divides by zero; the infinite or undefined quotient
            // is dropped by isfinite, not by a test beforehand.
            if (std::isfinite(u) && u >= ta && u <= tb) keys.push_back(k + u);
        }
    }
}

// The counterpart of CON_proj_PolyBandCrossings for cubic segments, with the same keys, but the
// crossings are found by scanning the distance from each line. Roots of the two lines come one
// line after the other, so keys need sorting before use.
void CON_proj_CurveBandCrossings(const ElementHandle& e, const float lo[5], const float hi[5],
                                 std::vector<double>& keys) {
    Span span;
    if (pl::info(e).type != etype::conic || !SpanOf(e, span)) return;
    for (int k = span.first; k <= span.last; ++k) {
        Cubic c;
        if (!c.read(e, k)) return;
        const double ta = k == span.first ? span.t0 : 0.0, tb = k == span.last ? span.t1 : 1.0;
        std::vector<double> roots;
        for (const float* line : {lo, hi}) SignChanges([&](double t) { return LineValue(c, line, t); }, ta, tb, roots);
        for (double t : roots) keys.push_back(k + t);
    }
}

// Sorts without removing duplicates; code that walks the keys must skip equal neighbours.
void CON_proj_SortCrossings(std::vector<double>& keys) { std::sort(keys.begin(), keys.end()); }

// u is the fraction from the line's first extent to its second and is not clamped, so values
// outside 0 to 1 give points on its extension. The direction runs from first to second.
std::int16_t CON_proj_PointOnLine(const ElementHandle& e, double u, float point[2], float direction[2]) {
    double a[2], b[2];
    if (pl::info(e).type != etype::line || !StraightSegment(e, 1, a, b)) return 1;
    const double p[2] = {a[0] + u * (b[0] - a[0]), a[1] + u * (b[1] - a[1])}, d[2] = {b[0] - a[0], b[1] - a[1]};
    return Answer(p, d, point, direction) ? 0 : 1;
}

// u is the fraction of the sweep and the direction is the tangent of growing angle: for an arc
// from 0 to pi, u = 0.5 gives the point straight above the centre and the direction (-1, 0).
std::int16_t CON_proj_PointOnArc(const ElementHandle& e, double u, float point[2], float direction[2]) {
    float arc[5];
    if (pl::info(e).type != etype::circle || !pl::readShape(e, 5, arc)) return 1;
    const double a = arc[3] + (double{arc[4]} - arc[3]) * u;
    const double p[2] = {arc[0] + double{arc[2]} * std::cos(a), arc[1] + double{arc[2]} * std::sin(a)};
    const double d[2] = {-std::sin(a), std::cos(a)};
    return Answer(p, d, point, direction) ? 0 : 1;
}

std::int16_t CON_proj_PointOnPolyCurve(const ElementHandle& e, double u, int segment, float point[2],
                                       float direction[2]) {
    double a[2], b[2];
    const int k = SegmentFor(e, segment);
    if (k < 1 || !PolyCurveVertices(e, k, a, b)) return 1;
    const double p[2] = {a[0] + u * (b[0] - a[0]), a[1] + u * (b[1] - a[1])}, d[2] = {b[0] - a[0], b[1] - a[1]};
    return Answer(p, d, point, direction) ? 0 : 1;
}

std::int16_t CON_proj_PointOnCurveSegment(const ElementHandle& e, double u, int segment, float point[2],
                                          float direction[2]) {
    Cubic c;
    double p[2], d[2];
    const int k = SegmentFor(e, segment);
    if (k < 1 || !c.read(e, k) || !c.at(u, p, d)) return 1;
    return Answer(p, d, point, direction) ? 0 : 1;
}

// Takes only an explicit segment: -1 is refused here, and the segment remembered for curves is
// neither read nor changed.
std::int16_t CON_proj_PointOnPolyline(const ElementHandle& e, double u, int segment, float point[2],
                                      float direction[2]) {
    double a[2], b[2];
    if (pl::info(e).type != etype::polyline || !StraightSegment(e, segment, a, b)) return 1;
    const double p[2] = {a[0] + u * (b[0] - a[0]), a[1] + u * (b[1] - a[1])}, d[2] = {b[0] - a[0], b[1] - a[1]};
    return Answer(p, d, point, direction) ? 0 : 1;
}

// One entry for all the element types that SpanOf accepts, with 0 for success and 1 for failure. A
// point answers with itself and the fixed direction (1, 0), whatever u and segment are.
std::int16_t CON_proj_PointOnElement(const ElementHandle& e, double u, int segment, float point[2],
                                     float direction[2]) {
    const pl::Info info = pl::info(e);
    switch (info.type) {
    case etype::point: {
        float v[2];
        if (!pl::readFinite(e, 0, 2, v)) return 1;
        const double p[2] = {v[0], v[1]}, d[2] = {1, 0};
        return Answer(p, d, point, direction) ? 0 : 1;
    }
    case etype::line: return CON_proj_PointOnLine(e, u, point, direction);
    case etype::circle: return CON_proj_PointOnArc(e, u, point, direction);
    case etype::conic:
        return info.subtype == 3 ? CON_proj_PointOnPolyCurve(e, u, segment, point, direction)
                                 : CON_proj_PointOnCurveSegment(e, u, segment, point, direction);
    case etype::polyline: return CON_proj_PointOnPolyline(e, u, segment, point, direction);
    default: return 1;
    }
}

// Only widens the extents already in line, so they must hold a valid range on entry, and calls for
// several curves add up. An element that is no curve, or has no usable span, leaves line
// unchanged.
void CON_proj_CurveExtentAlongLine(float line[5], const ElementHandle& curve) {
    Span span;
    if (pl::info(curve).type != etype::conic || !SpanOf(curve, span)) return;
    double lo = line[3], hi = line[4];
    for (int k = span.first; k <= span.last; ++k) {
        const double u0 = k == span.first ? span.t0 : 0.0, u1 = k == span.last ? span.t1 : 1.0;
        for (int i = 0; i < kExtentSamples; ++i) {
            float p[2], d[2];
            if (CON_proj_PointOnElement(curve, u0 + (u1 - u0) * i / (kExtentSamples - 1), k, p, d) != 0) continue;
            // The line's own parameter for the point's foot, the inverse of c (nx, ny) + t (ny,
            // -nx); for line {0, 1, 2, ...} the point (5, 9) gives 5.
            const double t = double{line[1]} * p[0] - double{line[0]} * p[1];
            lo = std::min(lo, t);
            hi = std::max(hi, t);
        }
    }
    line[3] = static_cast<float>(lo);
    line[4] = static_cast<float>(hi);
}

void CON_proj_SplitArcReference(const float arc[5], const float v[2]) {
    ReferencePieceTable& t = REFPIECES;
    t = ReferencePieceTable{};
    double a0 = arc[3], a1 = arc[4];
    // Brings the start to 0 or above and the end to the start or beyond. From -pi/2 to pi/2
    // becomes 3 pi/2 to 5 pi/2, a sweep of pi. CrossReference repeats these steps, because the
    // stored parameters are fractions of this sweep; the two must stay alike.
    if (a0 < 0) a0 += kTurn * std::ceil(-a0 / kTurn);
    if (a1 < a0) a1 += kTurn * std::ceil((a0 - a1) / kTurn);
    const double span = a1 - a0;
    auto add = [&](double u) {
        const int i = t.count;
        const double a = a0 + span * u;
        t.param[i] = static_cast<float>(u);
        t.point[i][0] = static_cast<float>(arc[0] + double{arc[2]} * std::cos(a));
        t.point[i][1] = static_cast<float>(arc[1] + double{arc[2]} * std::sin(a));
        t.segment[i] = 1;
        ++t.count;
    };
    add(0.0);
    if (span > 0) {
        // The radius whose tangent runs along v, and the opposite one.
        // Angles as offsets from a0: a0 may be far from 0 in a damaged record.
        double s = Along(std::atan2(-double{v[0]}, double{v[1]}), a0);
        // The two turning radii are half a turn apart; taking the smaller offset first keeps the
        // split parameters in increasing order.
        if (s > kPi) s -= kPi;
        // Turning points within the angle tolerance of either end are left out, so that no sliver
        // piece arises there.
        if (s > kSplitAngleTolerance && s < span - kSplitAngleTolerance) add(s / span);
        if (s + kPi < span - kSplitAngleTolerance && s + kPi > kSplitAngleTolerance) add((s + kPi) / span);
    }
    add(1.0);
    // count holds the split points; the pieces are one fewer.
    t.count = static_cast<std::int16_t>(t.count - 1);
    if (std::fabs(span - kTurn) <= kSplitAngleTolerance && t.count >= 3) {
        // A full circle starts at its last inner split, so that every piece
        // runs between two turning points.
        const int last = t.count - 1;
        // A circle from 0 with v = (1, 0) splits at 0, 0.25, 0.75 and 1. The start is moved back
        // to 0.75 - 1 = -0.25, leaving the pieces -0.25 to 0.25 and 0.25 to 0.75. A parameter
        // below 0 is therefore legal in the table.
        t.param[0] = t.param[last] - 1.0f;
        t.point[0][0] = t.point[last][0];
        t.point[0][1] = t.point[last][1];
        t.count = static_cast<std::int16_t>(t.count - 1);
    }
}

// Collects the splits in a vector first, then checks their number and fills the table. Returns 0
// when done, 1 when there are more splits than the table holds, 2 when the curve cannot be read.
// The old table is gone in every case, so after a non-zero result its contents must not be used.
std::int16_t CON_proj_SplitCurveReference(const ElementHandle& r, const float v[2]) {
    ReferencePieceTable& t = REFPIECES;
    t = ReferencePieceTable{};
    Span span;
    if (pl::info(r).type != etype::conic || !SpanOf(r, span)) return 2;
    struct Split {
        int seg;
        double u;
    };
    std::vector<Split> splits = {{span.first, span.t0}};
    double lastCross = NAN;
    for (int k = span.first; k <= span.last; ++k) {
        Cubic c;
        if (!c.read(r, k)) return 2;
        const double ta = k == span.first ? span.t0 : 0.0, tb = k == span.last ? span.t1 : 1.0;
        // A joint where the tangent swings across v is a turning point too.
        const double startCross = CrossValue(c, v, ta);
        if (k > span.first && std::isfinite(lastCross) && std::isfinite(startCross) &&
            (lastCross < 0) != (startCross < 0))
            splits.push_back({k, 0.0});
        std::vector<double> roots;
        SignChanges([&](double u) { return CrossValue(c, v, u); }, ta, tb, roots);
        for (double u : roots) {
            const Split& b = splits.back();
            // The same turning point can be found at a joint from both sides, as parameter 1 of
            // segment k - 1 and 0 of segment k; the second test recognises that pair. Roots next
            // to the curve's start are dropped too, as the start is already the first split.
            const bool repeat = (b.seg == k && std::fabs(b.u - u) < kSplitParameterTolerance) ||
                                (b.seg == k - 1 && std::fabs(b.u - 1.0 - u) < kSplitParameterTolerance);
            if (!repeat) splits.push_back({k, u});
        }
        lastCross = CrossValue(c, v, tb);
    }
    const Split& b = splits.back();
    // The curve's exact end must close the last piece, so a turning point within tolerance of it
    // is replaced by the end. The size test keeps the start from being removed on a very short
    // curve.
    const bool endRepeats = splits.size() > 1 &&
                            ((b.seg == span.last && std::fabs(b.u - span.t1) < kSplitParameterTolerance) ||
                             (b.seg == span.last - 1 && span.t1 < kSplitParameterTolerance && b.u > 1 - kSplitParameterTolerance));
    if (endRepeats) splits.pop_back();
    splits.push_back({span.last, span.t1});
    // Tested before the table is filled, since the loop below writes one entry per split with no
    // bound of its own.
    if (splits.size() > static_cast<std::size_t>(kReferenceSplits)) return 1;
    for (const Split& s : splits) {
        Cubic c;
        double p[2], d[2];
        if (!c.read(r, s.seg) || !c.at(s.u, p, d)) return 2;
        const int i = t.count++;
        t.segment[i] = static_cast<std::int16_t>(s.seg);
        t.param[i] = static_cast<float>(s.u);
        t.point[i][0] = static_cast<float>(p[0]);
        t.point[i][1] = static_cast<float>(p[1]);
    }
    t.count = static_cast<std::int16_t>(t.count - 1);
    return 0;
}

// Looks at each inner split a small step further on and tells which way the curve bends away from
// v there. Returns 0 when neighbouring splits bend opposite ways, like the crest and trough of a
// wave, and 1 when two in a row bend alike or a tangent or rate cannot be formed. Fewer than two
// inner splits leave nothing to compare.
std::int16_t CON_proj_CheckCurvePieces(const ElementHandle& r, const float v[2]) {
    const ReferencePieceTable& t = REFPIECES;
    double previous = 0;
    for (int i = 1; i < t.count; ++i) {
        Cubic c;
        double q0[2], g0[2], q1[2], g1[2];
        const double u = t.param[i];
        if (!c.read(r, t.segment[i]) || !c.at(u, q0, g0) || !c.at(u + kPieceCheckStep, q1, g1)) return 1;
        const double l0 = std::hypot(g0[0], g0[1]), l1 = std::hypot(g1[0], g1[1]);
        if (!(l0 > 0) || !(l1 > 0)) return 1;
        const double cross = (g1[0] * v[1] - g1[1] * v[0]) / l1 - (g0[0] * v[1] - g0[1] * v[0]) / l0;
        const double along = (q1[0] - q0[0]) * v[0] + (q1[1] - q0[1]) * v[1];
        // Dividing by the advance along v makes the sign independent of the direction in which the
        // curve is travelled.
        const double rate = cross / along;
        if (!std::isfinite(rate)) return 1;
        if (i > 1 && previous * rate > kViewSignLimit) return 1;
        previous = rate;
    }
    return 0;
}

// Replaces pieces with the parts of e between lines a and b, or with all of e when keepWhole is
// set. Lines and polylines give pieces segment by segment; a curve's piece may run over several
// segments. A point yields one piece without being tested against the band.
void CON_proj_CutByBand(bool keepWhole, const ElementHandle& e, const float a[5], const float b[5],
                        std::vector<BandPiece>& pieces) {
    pieces.clear();
    const pl::Info info = pl::info(e);
    Span span;
    if (!SpanOf(e, span)) return;
    if (info.type == etype::point) return AddPiece(pieces, 1, 0, 1, 1);
    if (info.type == etype::line || info.type == etype::polyline) {
        for (int k = span.first; k <= span.last; ++k) {
            if (keepWhole) {
                AddPiece(pieces, k, 0, k, 1);
                continue;
            }
            double p[2], q[2];
            // One unreadable segment discards the pieces found so far, so a straight element is
            // not returned in part.
            if (!StraightSegment(e, k, p, q)) return pieces.clear();
            CutStraight(k, p, q, a, b, pieces);
        }
        return;
    }
    if (keepWhole) return AddPiece(pieces, span.first, span.t0, span.last, span.t1);
    if (info.type == etype::circle) {
        float arc[5];
        if (pl::readShape(e, 5, arc)) CON_proj_ArcBandCrossings(arc, a, b, pieces);
        return;
    }
    // Crossings as keys segment + parameter, the ends of the curve included.
    std::vector<double> keys = {span.first + span.t0, span.last + span.t1};
    if (info.subtype == 3) CON_proj_PolyBandCrossings(e, a, b, keys);
    else CON_proj_CurveBandCrossings(e, a, b, keys);
    CurvePieces(e, span, keys, a, b, pieces);
}

namespace {

// From a sheet to the model: first the placement is undone, then the depth z is set in the view's
// own coordinates, then the view's frame is applied. Into runs the same steps backwards and drops
// the depth.
void Lift(const float pl5[5], const float m[12], const float sheet[2], float z, float model[3]) {
    float local[3] = {0, 0, 0};
    MS_geom_TransformPoint(2, pl5, sheet, local);
    local[2] = z;
    MS_geom_Transform3DPoint(3, m, local, model);
}
void Into(const float pl5[5], const float m[12], const float model[3], float sheet[2]) {
    float local[3];
    MS_geom_Transform3DPoint(2, m, model, local);
    MS_geom_TransformPoint(1, pl5, local, sheet);
}
// A sheet direction of a view lifted into the model, and back.
void LiftDirection(const float pl5[5], const float m[12], const float d[2], float model[3]) {
    // Uses the rotating and vector calls where Lift uses the point calls, since a direction has no
    // position for an offset to act on.
    float local[3] = {0, 0, 0};
    MS_geom_RotatePoint(2, pl5, d, local);
    local[2] = 0;
    MS_geom_Transform3DVector(3, m, local, model);
}
void IntoDirection(const float pl5[5], const float m[12], const float model[3], float d[2]) {
    float local[3];
    MS_geom_Transform3DVector(2, m, model, local);
    MS_geom_RotatePoint(1, pl5, local, d);
}

// The crossing X of the projection line with piece `piece` of reference r
// and r's tangent G there. 0, 1 none, 2 none on the arc piece.
std::int16_t CrossReference(int piece, const ElementHandle& r, const float ray[5], float x[2], float g[2]) {
    // A line reference ignores piece and the table. For arcs and curves the table must hold this
    // reference's split, and a piece outside 0 to count - 1 gives 1.
    const pl::Info info = pl::info(r);
    Status st = 0;
    if (info.type == etype::line) {
        float line[5];
        if (!pl::readFinite(r, 0, 5, line)) return 1;
        MS_geom_IntersectLines(ray, line, x, st);
        g[0] = line[1];
        g[1] = -line[0];
        return st == 0 ? 0 : 1;
    }
    const ReferencePieceTable& t = REFPIECES;
    if (piece < 0 || piece >= t.count) return 1;
    if (info.type == etype::circle) {
        float arc[5];
        if (!pl::readShape(r, 5, arc)) return 1;
        double a0 = arc[3], a1 = arc[4];
        if (a0 < 0) a0 += kTurn * std::ceil(-a0 / kTurn);
        if (a1 < a0) a1 += kTurn * std::ceil((a0 - a1) / kTurn);
        // Only the arc of this piece is offered for crossing, so a hit on the other side of the
        // circle is not mistaken for it.
        const float part[5] = {arc[0], arc[1], arc[2], static_cast<float>(a0 + (a1 - a0) * t.param[piece]),
                               static_cast<float>(a0 + (a1 - a0) * t.param[piece + 1])};
        float p1[2], p2[2];
        CON_geom_SegmentArcIntersect(ray, part, p1, p2, st);
        if (st == 2 || (st != 0 && st != -1 && st != -2)) return 2;
        const float* p = st == -1 ? p1 : p2;
        x[0] = p[0];
        x[1] = p[1];
        // The radius turned by a quarter, without unit length; its sense does not matter, as the
        // caller orients the normal it derives from it.
        g[0] = x[1] - arc[1];
        g[1] = arc[0] - x[0];
        return 0;
    }
    if (info.type != etype::conic) return 1;
    const int s0 = t.segment[piece], s1 = t.segment[piece + 1];
    // Walks the piece's segments in order and returns the first crossing. Since a piece runs
    // between points where the curve turns across the projection direction, a ray in that
    // direction is expected to meet it once.
    for (int k = s0; k <= s1; ++k) {
        Cubic c;
        if (!c.read(r, k)) return 1;
        const double ta = k == s0 ? t.param[piece] : 0.0, tb = k == s1 ? t.param[piece + 1] : 1.0;
        std::vector<double> roots;
        SignChanges([&](double u) { return LineValue(c, ray, u); }, ta, tb, roots);
        double p[2], d[2];
        // An end of the piece on the projection line is its crossing too.
        if (roots.empty()) {
            for (double u : {ta, tb}) {
                const double f = LineValue(c, ray, u);
                if (std::isfinite(f) && std::fabs(f) <= DistanceTolerance) {
                    roots.push_back(u);
                    break;
                }
            }
        }
        if (roots.empty() || !c.at(roots.front(), p, d)) continue;
        x[0] = static_cast<float>(p[0]);
        x[1] = static_cast<float>(p[1]);
        g[0] = static_cast<float>(d[0]);
        g[1] = static_cast<float>(d[1]);
        return pl::finite(x, 2) ? 0 : 1;
    }
    return 1;
}

}  // namespace

// With no reference (number 0) the source point is lifted at the given depth and projected into
// the target view. Otherwise depth is ignored and the position comes from where the point's
// projection line crosses the reference piece. Returns 0 when done, 1 on failure, 2 when the arc
// piece is not crossed; out and tangent are written only on 0. The tangent is not brought to unit
// length.
std::int16_t CON_proj_MapThroughReference(int piece, float depth, const float source[2], const float direction[2],
                                          const ElementHandle& reference, const float sPl[5], const float sM[12],
                                          const float fPl[5], const float fM[12], const float tPl[5],
                                          const float tM[12], float out[2], float tangent[2]) {
    float model[3], dm[3], res[2], tg[2] = {0, 0};
    if (reference.number == 0) {
        Lift(sPl, sM, source, depth, model);
        Into(tPl, tM, model, res);
        LiftDirection(sPl, sM, direction, dm);
        IntoDirection(tPl, tM, dm, tg);
    } else {
        float pf[2];
        // Depth 0 is enough here: another depth would only shift the image along the projection
        // line built next.
        if (CON_view_MapPoint(1, source, sPl, sM, fPl, fM, nullptr, pf) != 0) return 1;
        // S's depth direction seen on F's sheet: the projection line through P'.
        float inF[3], v[2];
        MS_geom_Transform3DVector(2, fM, sM + 6, inF);
        MS_geom_RotatePoint(1, fPl, inF, v);
        const double lv = std::hypot(double{v[0]}, double{v[1]});
        // When S's depth axis is seen end-on in F, the two views look along the same direction and
        // F gives no projection line.
        if (!(lv > DistanceTolerance)) return 1;
        v[0] = static_cast<float>(v[0] / lv);
        v[1] = static_cast<float>(v[1] / lv);
        const double e = double{v[0]} * pf[0] + double{v[1]} * pf[1];
        const double half = kRayUnits * std::max(1.0, double{DrawingScale});
        // For P' = (3, 4), v = (1, 0) and a drawing scale of 1 this is the line y = 4 with extents
        // -9997 to 10003.
        const float ray[5] = {-v[1], v[0], static_cast<float>(double{-v[1]} * pf[0] + double{v[0]} * pf[1]),
                              static_cast<float>(e - half), static_cast<float>(e + half)};
        // The ray's own parameter is v . p: its direction (ny, -nx) is v.
        float x[2], g[2];
        const std::int16_t cs = CrossReference(piece, reference, ray, x, g);
        if (cs != 0) return cs;
        float xm[3], pm[3];
        // Both points may be lifted at depth 0, as each only fixes a line along its own view's
        // depth axis. The model point is where those lines meet; when rounding keeps them apart,
        // it is the nearest point on the line through the reference crossing.
        Lift(fPl, fM, x, 0.0f, xm);
        Lift(sPl, sM, source, 0.0f, pm);
        std::int16_t ns = 0;
        CON_geom_NearestPoint3D(xm, pm, fM + 6, sM + 6, model, ns);
        if (ns != 0) return 1;
        Into(tPl, tM, model, res);
        // The space tangent runs across the normals of both extruded curves.
        float nr[2] = {g[1], -g[0]};
        // Turns the reference normal so that it does not point along v; the sense of the resulting
        // tangent then follows the source direction, not the way the reference happens to be
        // drawn.
        if (double{nr[0]} * v[0] + double{nr[1]} * v[1] > kViewSignLimit) nr[0] = -nr[0], nr[1] = -nr[1];
        const float ns2[2] = {direction[1], -direction[0]};
        float mr[3], msv[3];
        LiftDirection(fPl, fM, nr, mr);
        LiftDirection(sPl, sM, ns2, msv);
        // Each normal, lifted into the model, is perpendicular to the surface its curve sweeps
        // along its view's depth; the cross product therefore lies in both surfaces and runs along
        // their intersection.
        const float cross[3] = {msv[1] * mr[2] - msv[2] * mr[1], msv[2] * mr[0] - msv[0] * mr[2],
                                msv[0] * mr[1] - msv[1] * mr[0]};
        IntoDirection(tPl, tM, cross, tg);
    }
    if (!pl::finite(res, 2) || !pl::finite(tg, 2)) return 1;
    out[0] = res[0];
    out[1] = res[1];
    tangent[0] = tg[0];
    tangent[1] = tg[1];
    return 0;
}
