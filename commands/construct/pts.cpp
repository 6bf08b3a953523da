// commands/construct/pts.cpp — points along and from elements: stretches between picks, points
// at a spacing, points at a length.
#include "commands/construct/pts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "commands/construct/cmd.h"
#include "commands/construct/point.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/grid.h"
#include "store/input.h"
#include "store/msg.h"
#include "store/tol.h"
#include "toolkit/loc.h"

namespace {

// Two angles closer than this (radians) are the same.
constexpr double kAngleTolerance = 1e-5;
// A stretch of more than this many turns of an arc is cut to one.
constexpr double kArcTurns = 1.0;
// A symbol whose placement vector is shorter than this (and not of no
// length) is scaled so that the vector spans the spacing.
constexpr double kVectorLimit = 1e6;
// A placement vector no longer than this counts as absent, which also keeps the division spacing /
// v in FindSymbol away from zero.
constexpr double kNoLength = 1e-12;
// The cap on refinement in CON_pts_PositionAtLength. When it is reached, the last parameter
// estimate is still returned with status 0.
constexpr int kFalsePositionRounds = 30;
// Retries after the first attempt, so a position on a closed curve is looked for at most four
// times.
constexpr int kCurveRetries = 3;
constexpr Status kStoreFull = 100;

// The payload of an element as floats. The words are copied bit for bit, not converted by value.
// An element with no payload gives an empty vector, so callers check the size before they index.
std::vector<float> Reals(const ElementHandle& h) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    std::vector<float> out(static_cast<std::size_t>(std::max<int>(len, 0)));
    if (out.empty()) return out;
    std::vector<std::uint32_t> w(out.size());
    MS_elem_ReadData(h, len, 0, w.data());
    std::memcpy(out.data(), w.data(), w.size() * sizeof(float));
    return out;
}

// The cubic segments of a curve element.
struct Curve {
    // Segment numbers k run from 1 in the methods below and the vector counts from 0, hence the k
    // - 1. The methods do not check k, so callers keep it within 1 to n().
    std::vector<std::array<float, 12>> coef;
    int n() const { return static_cast<int>(coef.size()); }
    std::int16_t Rational(int k) const { return coef[static_cast<std::size_t>(k - 1)][5] != 0.0f ? 1 : 0; }
    // A backward walk passes ta above tb, and the callers compare the result with a remaining
    // distance, so they count on a positive length in either order.
    float Length(int k, double ta, double tb) const {
        return MS_geom_SegmentLength(coef[static_cast<std::size_t>(k - 1)].data(), 0.0, ta, tb, Rational(k));
    }
    float Whole() const {
        float sum = 0;
        for (int k = 1; k <= n(); ++k) sum += Length(k, 0, 1);
        return sum;
    }
    void At(int k, double t, float* point, float* tangent) const {
        MS_geom_EvalCubic(t, coef[static_cast<std::size_t>(k - 1)].data(), 0.0, point, tangent);
    }
};

// The segments are found by reading until one fails, as no count is taken from the payload. An
// element without a readable segment gives n() == 0, which callers must test before they use At or
// Length.
Curve ReadCurve(const ElementHandle& h) {
    Curve c;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    // No more segments than the payload can hold.
    const int max = std::max(len / 5, 0);
    for (int k = 1; k <= max; ++k) {
        float seg[12];
        // NaN marks the values that MS_geom_GetSegment leaves unwritten. Without it, a read past
        // the last segment could pass for a real one, because no status is returned here.
        std::fill(std::begin(seg), std::end(seg), std::nanf(""));
        MS_geom_GetSegment(h, static_cast<std::int16_t>(k), seg);
        if (!std::all_of(std::begin(seg), std::end(seg), [](float f) { return std::isfinite(f); })) break;
        std::array<float, 12> coef{};
        MS_geom_CurveToCubic(seg, coef.data());
        c.coef.push_back(coef);
    }
    return c;
}

// The points of a polyline as the payload holds them.
std::vector<std::array<float, 2>> PolylinePoints(const ElementHandle& h) {
    const std::vector<float> r = Reals(h);
    std::vector<std::array<float, 2>> out;
    // The payload is a count followed by x, y pairs. The count is tested for a finite value of at
    // least 1 before the cast, since converting NaN or a negative float to an unsigned integer is
    // undefined.
    if (r.empty() || !std::isfinite(r[0]) || r[0] < 1) return out;
    // The stored count is limited to the pairs present: a count of 5 in a payload of 7 reals gives
    // (7 - 1) / 2 = 3 points.
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(r[0]), (r.size() - 1) / 2);
    for (std::size_t i = 0; i < n; ++i) out.push_back({r[1 + 2 * i], r[2 + 2 * i]});
    return out;
}

double Dist(const std::array<float, 2>& a, const std::array<float, 2>& b) {
    return std::hypot(static_cast<double>(b[0]) - a[0], static_cast<double>(b[1]) - a[1]);
}

// The angle is brought from atan2's range of -pi to pi into 0 to a full turn, so that ThroughThird
// can compare angles as plain numbers. A point straight below the centre gives -pi/2, which
// becomes 3 pi/2.
double AngleOf(const float* p, const float* centre) {
    double a = std::atan2(static_cast<double>(p[1]) - centre[1], static_cast<double>(p[0]) - centre[0]);
    if (a < 0) a += kTwoPi;
    return a;
}

bool Between(double x, double a, double b) { return x >= std::min(a, b) && x <= std::max(a, b); }

// The direction and the span that run from a1 to a2 through a3 on a loop of
// length whole, the direct span being |a2 - a1|.
void ThroughThird(double a1, double a2, double a3, double whole, double& span, std::int16_t& direction) {
    // The direct way from a1 to a2 is kept when a3 lies on it; otherwise the stretch runs the
    // other way round. With a1 = 1, a2 = 2, a3 = 5 and whole = 6.283, the direct span 1 misses a3,
    // so direction is -1 and span is 5.283.
    span = std::fabs(a2 - a1);
    const bool inside = Between(a3, a1, a2);
    if (a2 >= a1) direction = inside ? 1 : -1;
    else direction = inside ? -1 : 1;
    if (!inside) span = whole - span;
}

// A pick put on a polyline: its segment (1..n - 1) and the distance from
// the segment's start.
void OnPolyline(const ElementHandle& h, const std::vector<std::array<float, 2>>& pts, const float* p,
                std::int16_t& segment, double& t) {
    std::int16_t k = 0;
    Status st = 0;
    MS_geom_NearestPolylineSegment(h, p, k, st);
    const int segments = static_cast<int>(pts.size()) - 1;
    // A segment number outside the range is brought to the nearest valid one, so the two vertex
    // reads below stay in bounds. This needs at least two points in pts, which IntervalPolyline
    // checks first.
    segment = static_cast<std::int16_t>(std::clamp<int>(k, 1, std::max(segments, 1)));
    const auto& a = pts[static_cast<std::size_t>(segment - 1)];
    const auto& b = pts[static_cast<std::size_t>(segment)];
    const double len = Dist(a, b);
    t = 0;
    if (len > 0) {
        // The pick is projected onto the segment and the foot held between its ends. For a segment
        // from (0,0) to (4,0) and a pick at (3,1), the dot product 12 over the length 4 gives t =
        // 3. A segment of no length keeps t = 0.
        t = ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / len;
        t = std::clamp(t, 0.0, len);
    }
}

// Positions on a line are t = ny x - nx y, so the distance of a pick from the line drops out. With
// normal (0,1), picks (2,5) and (7,5) give t1 = 2 and t2 = 7: length 5, direction 1, start 2. A
// payload that is too short returns early and leaves the caller's status 1.
void IntervalLine(const ElementHandle& h, const float* p1, const float* p2, PtsStretch& s, Status& status) {
    const std::vector<float> l = Reals(h);
    if (l.size() < 5) return;
    const double t1 = l[1] * p1[0] - l[0] * p1[1];
    const double t2 = l[1] * p2[0] - l[0] * p2[1];
    s.length = static_cast<float>(std::fabs(t2 - t1));
    s.direction = t2 > t1 ? 1 : -1;
    s.start = static_cast<float>(t1);
    s.closed = 0;
    status = 0;
}

// The third pick decides which way round the stretch runs. Angles are taken on the full circle,
// without regard to the arc's own end angles. Picks at 0 and pi/2 with the third at pi run
// backwards over 3 pi/2; with radius 2 the length is 9.42 and closed is 1.
void IntervalArc(const ElementHandle& h, const float* p1, const float* p2, const float* p3, PtsStretch& s,
                 Status& status) {
    const std::vector<float> c = Reals(h);
    if (c.size() < 5) return;
    const double a1 = AngleOf(p1, c.data()), a2 = AngleOf(p2, c.data()), a3 = AngleOf(p3, c.data());
    double span = 0;
    ThroughThird(a1, a2, a3, kTwoPi, span, s.direction);
    // Two picks at the same angle mean the whole circle and not an empty stretch.
    if (span < kAngleTolerance) span = kTwoPi;
    s.length = static_cast<float>(c[2] * span);
    // closed is 1 for a part of the loop and 2 for all of it. CON_pts_PlaceAlongFrom relies on the
    // 2 to avoid a second point at the start.
    s.closed = kTwoPi - span > kAngleTolerance ? 1 : 2;
    s.start = static_cast<float>(a1);
    status = 0;
}

// The picks are moved to their nearest points on the curve and measured in two ways: L as length
// from the curve's start, g as segment plus parameter. L gives the size of the stretch and g gives
// its order and direction.
void IntervalCurve(const ElementHandle& h, const float* p1, const float* p2, const float* p3, PtsStretch& s,
                   Status& status) {
    const Curve c = ReadCurve(h);
    if (c.n() == 0) return;
    double L[3] = {}, g[3] = {};
    std::int16_t seg[3] = {};
    float par[3] = {};
    const float* picks[3] = {p1, p2, p3};
    for (int i = 0; i < 3; ++i) {
        float foot[2] = {}, tangent[2] = {};
        Status st = 0;
        MS_geom_NearestPointOnCurve(picks[i], h, picks[i], foot, tangent, seg[i], par[i], st);
        // A failure at any of the three picks ends the work with status 1. The third pick counts
        // here even on an open curve, where it has no say in the direction.
        if (st != 0 || seg[i] < 1 || seg[i] > c.n()) return;
        L[i] = CON_pts_CurveLengthTo(h, seg[i], par[i]);
        if (L[i] < DistanceTolerance) L[i] = 0;
        // Segment 2 at parameter 0.25 gives 2.25, so positions compare in curve order without
        // measuring lengths.
        g[i] = seg[i] + par[i];
    }
    double length = std::fabs(L[1] - L[0]);
    float first[2] = {}, last[2] = {}, tangent[2] = {};
    c.At(1, 0, first, tangent);
    c.At(c.n(), 1, last, tangent);
    // Whether the curve is closed is judged by the distance between its two ends and not by a flag
    // of the element.
    if (MS_geom_Distance(first, last) > DistanceTolerance) {
        s.direction = g[1] >= g[0] ? 1 : -1;
        s.closed = 0;
    } else {
        const double whole = c.Whole();
        // Just the direction is used from this call. The loop length is passed as 0 because the
        // span it returns is replaced at once.
        ThroughThird(g[0], g[1], g[2], 0, length, s.direction);
        // ThroughThird measured positions; the way round is in lengths.
        length = std::fabs(L[1] - L[0]);
        if (!Between(g[2], g[0], g[1])) length = whole - length;
        s.closed = 1;
        // Both picks in one place leave a length of either zero or the whole curve, depending on
        // rounding and the third pick. Both results are taken as one full round.
        if (length < DistanceTolerance || std::fabs(length - whole) <= DistanceTolerance) {
            length = whole;
            s.closed = 2;
        }
    }
    s.length = static_cast<float>(length);
    s.start = par[0];
    // The start is a segment number with a parameter inside it, the form CON_pts_PositionAtLength
    // takes. A polyline stretch also has a start segment, but its start is a distance.
    s.startSegment = seg[0];
    status = 0;
}

void IntervalPolyline(const ElementHandle& h, const float* p1, const float* p2, const float* p3, PtsStretch& s,
                      Status& status) {
    const auto pts = PolylinePoints(h);
    if (pts.size() < 2) return;
    std::vector<double> at(pts.size(), 0.0);  // distance of each vertex from the first
    for (std::size_t i = 1; i < pts.size(); ++i) at[i] = at[i - 1] + Dist(pts[i - 1], pts[i]);
    const double whole = at.back();
    std::int16_t k1 = 0, k2 = 0, k3 = 0;
    double t1 = 0, t2 = 0, t3 = 0;
    OnPolyline(h, pts, p1, k1, t1);
    OnPolyline(h, pts, p2, k2, t2);
    OnPolyline(h, pts, p3, k3, t3);
    const double u1 = at[static_cast<std::size_t>(k1 - 1)] + t1;
    const double u2 = at[static_cast<std::size_t>(k2 - 1)] + t2;
    const double u3 = at[static_cast<std::size_t>(k3 - 1)] + t3;
    // A polyline is closed when its first and last vertices coincide within the tolerance, so the
    // last segment already leads back to the start and no closing segment is added.
    const bool closed = Dist(pts.front(), pts.back()) <= DistanceTolerance;
    double length = std::fabs(u2 - u1);
    s.direction = u2 >= u1 ? 1 : -1;
    s.closed = 0;
    if (closed) {
        // Two picks in the same place on a closed polyline mean one full round, forwards. This is
        // settled before ThroughThird, whose direction would otherwise depend on tiny differences
        // between the picks.
        if (length <= DistanceTolerance) {
            length = whole;
            s.direction = 1;
            s.closed = 2;
        } else {
            ThroughThird(u1, u2, u3, whole, length, s.direction);
            s.closed = std::fabs(length - whole) > DistanceTolerance ? 1 : 2;
        }
    }
    s.length = static_cast<float>(length);
    // Stored as a distance within segment k1 and not from the first vertex; PolylineAt expects
    // this pair.
    s.start = static_cast<float>(t1);
    s.startSegment = k1;
    status = 0;
}

// The point and unit direction at distance d along a polyline from
// (segment, t), walking in direction dir; false past an open end.
bool PolylineAt(const std::vector<std::array<float, 2>>& pts, bool closed, int segment, double t, int dir,
                double d, float* point, float* direction) {
    const int segments = static_cast<int>(pts.size()) - 1;
    // The segment at whose far end an open polyline stops in the walking direction.
    const int lastSegment = dir > 0 ? segments : 1;
    int k = segment;
    double rest = d;
    double pos = t;  // distance from the start of segment k
    // A walk does not go round a closed polyline more than twice.
    for (int steps = 0; steps <= 2 * segments + 1; ++steps) {
        const auto& a = pts[static_cast<std::size_t>(k - 1)];
        const auto& b = pts[static_cast<std::size_t>(k)];
        const double len = Dist(a, b);
        // What is left of segment k in the walking direction. With segments of 2 and 3, a start at
        // t = 1.5 in the first and d = 2, the room is 0.5; the remaining 1.5 then falls halfway
        // along the second segment.
        const double room = std::max(dir > 0 ? len - pos : pos, 0.0);
        // The tolerance applies just at the end of an open polyline, where rounding could push the
        // last point slightly past the end. Elsewhere an excess is carried into the next segment.
        const bool fits = rest <= room || (!closed && k == lastSegment && rest <= room + DistanceTolerance);
        // A segment of no length is passed over, since it has no direction and would divide by
        // zero. It uses up no distance.
        if (fits && len > 0) {
            const double u = std::clamp(pos + dir * rest, 0.0, len) / len;
            point[0] = static_cast<float>(a[0] + u * (b[0] - a[0]));
            point[1] = static_cast<float>(a[1] + u * (b[1] - a[1]));
            direction[0] = static_cast<float>(dir * (b[0] - a[0]) / len);
            direction[1] = static_cast<float>(dir * (b[1] - a[1]) / len);
            return true;
        }
        rest -= room;
        k += dir;
        if (k < 1 || k > segments) {
            if (!closed) return false;
            k = k < 1 ? segments : 1;
        }
        // Walking backwards, a new segment is entered at its far end, so the position starts at
        // its full length.
        pos = dir > 0 ? 0 : Dist(pts[static_cast<std::size_t>(k - 1)], pts[static_cast<std::size_t>(k)]);
    }
    return false;
}

// The symbol of the placement: its container and the angle and scale of
// its instances.
struct Symbol {
    std::uint16_t container = 0;
    double base = 0;   // angle of the container's placement vector
    float scale = 1;
};

// False means no usable container was found, and the caller then places bare points. On success
// sym holds the container number, the angle that instances are turned back by, and their scale.
bool FindSymbol(std::int16_t index, float scale, float spacing, Symbol& sym) {
    if (index <= 0) return false;
    std::int16_t slot = index;
    ElementHandle c;
    Status err = 0;
    MS_elem_GetListedContainer(slot, c, err);
    if (err != 0 || c.number == 0) return false;
    sym.container = c.number;
    std::uint16_t words[26] = {};
    MS_elem_ReadWords(c, 26, 0, words);
    // Word 25 of the container holds the number of its marker element, looked up in the
    // container's own model. The marker's first two reals are the placement vector.
    const ElementHandle marker{c.model, words[25]};
    double v = 0;  // 0: no placement vector
    if (marker.number != 0) {
        const std::vector<float> r = Reals(marker);
        if (r.size() >= 2) {
            sym.base = std::atan2(r[1], r[0]);
            v = std::hypot(r[0], r[1]);
        }
    } else {
        // Without a marker the base angle comes from the current placement. v stays 0, so the
        // spacing cannot set the scale.
        float pl[5] = {0, 0, 1, 0, 1};
        CON_cmd_ReadPlacement(pl);
        sym.base = std::atan2(pl[3], pl[2]);
    }
    sym.scale = 1.0f;
    // A given scale comes before one derived from the vector. With no scale given, a vector (3,4)
    // of length 5 and a spacing of 10 give a scale of 2.
    if (scale > 0) sym.scale = scale;
    else if (v > kNoLength && v < kVectorLimit) sym.scale = static_cast<float>(spacing / v);
    return true;
}

// Stores one point and, with a symbol, its instance; false when the store is full.
bool StoreAt(const float* p, const float* direction, const Symbol* sym) {
    auto& b = CONPOINTLINE;
    // The header array belongs to the shared CONPOINTLINE, so these two entries are set before
    // each store and not relied on from an earlier one.
    b.spec[0] = 1;
    b.spec[2] = 1;
    ElementHandle h;
    if (CON_cmd_StoreReals(b.spec, 2, p, h) == kStoreFull) return false;
    if (!sym) return true;
    // The instance is turned by the tangent's angle less the symbol's own base angle, so that its
    // placement vector lies along the element. A tangent at 90 degrees and a base of 30 give a
    // turn of 60.
    const double a = std::atan2(direction[1], direction[0]) - sym->base;
    // The container number goes into the upper 16 bits of the sixth payload word: container 3
    // gives 0x00030000. It is copied into the float as bits, because a conversion by value would
    // change the word that is stored.
    const std::uint32_t word = static_cast<std::uint32_t>(sym->container) << 16;
    float bits = 0;
    std::memcpy(&bits, &word, sizeof bits);
    const float inst[6] = {p[0], p[1], static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a)), sym->scale,
                           bits};
    std::int16_t spec[8] = {2001, 0, 1, 0, 0, 0, 0, 0};
    ElementHandle ih;
    if (CON_cmd_StoreReals(spec, 6, inst, ih) != 0) return false;
    MS_elem_AdjustUseCount(ih, 1);
    return true;
}

}  // namespace

// Sums the whole segments before the given one and adds its part from 0 to t. A segment past the
// last gives the length of the whole curve, and one below 1 gives 0.
float CON_pts_CurveLengthTo(const ElementHandle& h, std::int16_t segment, float t) {
    const Curve c = ReadCurve(h);
    float sum = 0;
    for (int k = 1; k < std::min<int>(segment, c.n() + 1); ++k) sum += c.Length(k, 0, 1);
    if (segment >= 1 && segment <= c.n()) sum += c.Length(segment, 0, t);
    return sum;
}

void CON_pts_Interval(const ElementHandle& h, std::int16_t type, const float* p1, const float* p2, const float* p3,
                      PtsStretch& stretch, Status& status) {
    // Failure is the default: the workers set status to 0 as their last step and return early
    // without touching the stretch, so a failed call or another element type leaves it cleared.
    status = 1;
    stretch = {};
    switch (type) {
    case etype::line: IntervalLine(h, p1, p2, stretch, status); break;
    case etype::circle: IntervalArc(h, p1, p2, p3, stretch, status); break;
    case etype::conic:
    case etype::curve16: IntervalCurve(h, p1, p2, p3, stretch, status); break;
    case etype::polyline: IntervalPolyline(h, p1, p2, p3, stretch, status); break;
    default: break;
    }
}

// Walks from the start position, using up the distance segment by segment. Status 1, with segment
// and parameter left as they were, means that the start segment is out of range, an open curve
// ended too soon, or a closed one would be passed round a second time.
void CON_pts_PositionAtLength(std::int16_t direction, const ElementHandle& h, std::int16_t startSegment,
                              float distance, float startParam, std::int16_t closed, std::int16_t& segment,
                              float& parameter, Status& status) {
    status = 1;
    const Curve c = ReadCurve(h);
    if (startSegment < 1 || startSegment > c.n()) return;
    const int dir = direction < 0 ? -1 : 1;
    int k = startSegment;
    double ta = startParam;
    double rest = distance;
    bool wrapped = false;
    for (;;) {
        // The end of the segment in the walking direction. Together with ta it bounds what is left
        // of segment k.
        const double tb = dir > 0 ? 1.0 : 0.0;
        const double span = c.Length(k, ta, tb);
        // A distance that ends within the tolerance of a segment end is put exactly there, before
        // the other cases are tried. On two segments of length 4, a distance of 4 from the start
        // gives segment 1 at parameter 1 and not segment 2 at 0.
        if (std::fabs(rest - span) <= DistanceTolerance) {
            segment = static_cast<std::int16_t>(k);
            parameter = static_cast<float>(tb);
            status = 0;
            return;
        }
        if (rest < span) {
            // False position on the length from ta.
            double lo = ta, hi = tb, t = ta + (tb - ta) * (rest / span);
            for (int round = 0; round < kFalsePositionRounds; ++round) {
                const double l = c.Length(k, ta, t);
                if (std::fabs(l - rest) <= DistanceTolerance) break;
                if (l < rest) lo = t;
                else hi = t;
                const double ll = c.Length(k, ta, lo), lh = c.Length(k, ta, hi);
                // If both bounds measure the same length there is no slope to interpolate on, so
                // the middle is taken and no division by zero occurs.
                const double q = lh > ll ? (rest - ll) / (lh - ll) : 0.5;
                t = lo + (hi - lo) * std::clamp(q, 0.0, 1.0);
            }
            segment = static_cast<std::int16_t>(k);
            parameter = static_cast<float>(t);
            status = 0;
            return;
        }
        rest -= span;
        k += dir;
        if (k < 1 || k > c.n()) {
            // One passage over the joint is allowed, since the walk may start inside a segment and
            // need to come back to it. The limit also guarantees that the loop ends for a distance
            // longer than the curve.
            if (closed == 0 || wrapped) return;
            wrapped = true;
            k = k < 1 ? c.n() : 1;
        }
        ta = dir > 0 ? 0.0 : 1.0;
    }
}

// The plain case, in which the first point lies at the start of the stretch itself.
void CON_pts_PlaceAlong(std::int16_t container, float scale, const ElementHandle& h, std::int16_t type,
                        const PtsStretch& stretch, float spacing, float& spacingOut, float& lastDistance,
                        Status& status) {
    CON_pts_PlaceAlongFrom(container, scale, h, type, stretch, spacing, 0, spacingOut, lastDistance, status);
}

// Places points at first, first + spacing and so on, measured along the stretch. Status is 1 for
// an unusable element, 2 for a spacing below the tolerance, 3 when an open curve ends too soon and
// 4 when storing fails. lastDistance is written after each stored point, so it stays untouched
// when there is none.
void CON_pts_PlaceAlongFrom(std::int16_t container, float scale, const ElementHandle& h, std::int16_t type,
                            const PtsStretch& stretch, float spacing, float first, float& spacingOut,
                            float& lastDistance, Status& status) {
    status = 1;
    // The sign of the spacing is dropped, as the direction comes from the stretch alone.
    const double sp = std::fabs(spacing);
    spacingOut = static_cast<float>(sp);
    if (type != etype::line && type != etype::circle && type != etype::conic && type != etype::curve16 &&
        type != etype::polyline)
        return;
    // Written as a negated comparison so that NaN is refused too. A step of zero would keep the
    // placing loop from ending.
    if (!(sp >= DistanceTolerance)) {
        status = 2;
        return;
    }
    Symbol sym;
    const Symbol* symbol = FindSymbol(container, scale, static_cast<float>(sp), sym) ? &sym : nullptr;
    const std::vector<float> r = Reals(h);
    const int dir = stretch.direction < 0 ? -1 : 1;
    double length = stretch.length;
    Curve curve;
    std::vector<std::array<float, 2>> poly;
    bool polyClosed = false;
    if (type == etype::line || type == etype::circle) {
        if (r.size() < 5) return;
        if (type == etype::circle && r[2] > 0 && length / r[2] > kArcTurns * kTwoPi) length = r[2] * kArcTurns * kTwoPi;
    } else if (type == etype::polyline) {
        poly = PolylinePoints(h);
        // startSegment must be below the number of points, because a segment ends at the vertex
        // after its own number.
        if (poly.size() < 2 || stretch.startSegment < 1 || stretch.startSegment >= static_cast<int>(poly.size()))
            return;
        double whole = 0;
        for (std::size_t i = 1; i < poly.size(); ++i) whole += Dist(poly[i - 1], poly[i]);
        length = std::min(length, whole);
        polyClosed = stretch.closed != 0;
    } else {
        curve = ReadCurve(h);
        if (curve.n() == 0) return;
        length = std::min<double>(length, curve.Whole());
    }
    // A stretch all round a closed element ends where it started: that point
    // is placed once.
    const double end = stretch.closed == 2 ? length - 0.5 * sp : length + DistanceTolerance;
    status = 0;
    // A full round of length 10 at spacing 2.5 ends at 8.75 and gives points at 0, 2.5, 5 and 7.5;
    // an open stretch of the same length also gets the one at 10. The lower limit of 0 keeps the
    // point at the start when the spacing is more than twice the length of the round.
    for (double d = std::max(first, 0.0f); d <= std::max(end, 0.0); d += sp) {
        float p[2] = {}, tangent[2] = {};
        if (type == etype::line) {
            const double t = stretch.start + dir * d;
            // The foot of the normal, c n, plus t along (ny, -nx). This is the inverse of the t =
            // ny x - nx y that IntervalLine measures, so both must keep the same sign.
            p[0] = static_cast<float>(r[2] * r[0] + t * r[1]);
            p[1] = static_cast<float>(r[2] * r[1] - t * r[0]);
            tangent[0] = static_cast<float>(dir * r[1]);
            tangent[1] = static_cast<float>(-dir * r[0]);
        } else if (type == etype::circle) {
            // The start is an angle and d a length, so d is divided by the radius before it is
            // added.
            const double a = stretch.start + dir * d / r[2];
            p[0] = static_cast<float>(r[0] + r[2] * std::cos(a));
            p[1] = static_cast<float>(r[1] + r[2] * std::sin(a));
            tangent[0] = static_cast<float>(-dir * std::sin(a));
            tangent[1] = static_cast<float>(dir * std::cos(a));
        } else if (type == etype::polyline) {
            if (!PolylineAt(poly, polyClosed, stretch.startSegment, stretch.start, dir, d, p, tangent)) break;
        } else {
            std::int16_t seg = 0;
            float t = 0;
            Status st = 1;
            // A position not found is looked for again a little nearer the
            // start (an open curve then ends the placement).
            double at = d;
            for (int tries = 0; tries <= kCurveRetries && st != 0; ++tries) {
                CON_pts_PositionAtLength(static_cast<std::int16_t>(dir), h, stretch.startSegment,
                                         static_cast<float>(at), stretch.start, stretch.closed, seg, t, st);
                if (stretch.closed == 0) break;
                at -= DistanceTolerance;
            }
            // An open curve that ends too soon is reported as 3. On a closed one the placement
            // just stops, and status stays 0 with the points placed so far.
            if (st != 0) {
                if (stretch.closed == 0) status = 3;
                break;
            }
            curve.At(seg, t, p, tangent);
            // The curve's tangent points towards rising parameters, so it is reversed for a
            // backward walk; otherwise symbols would face against the direction of placement.
            tangent[0] *= static_cast<float>(dir);
            tangent[1] *= static_cast<float>(dir);
        }
        if (!StoreAt(p, tangent, symbol)) {
            // Points stored before the failure are not removed here, and lastDistance still tells
            // how far the placement got.
            status = 4;
            return;
        }
        lastDistance = static_cast<float>(d);
    }
}

// Finds the characteristic point of an element and stores it as a point element. Status 0 means
// one point, 2 that second holds the other end as well, and 1 that there is no point or it could
// not be stored.
void CON_pts_ElementPoint(const ElementHandle& h, ElementHandle& pointHandle, float* point, float* second,
                          Status& status) {
    status = 1;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    const std::vector<float> r = Reals(h);
    bool two = false;
    bool found = false;
    // Reads two reals from index i and refuses a payload too short to hold them, leaving point
    // unchanged.
    const auto take = [&](const std::vector<float>& v, std::size_t i) {
        if (v.size() < i + 2) return false;
        point[0] = v[i];
        point[1] = v[i + 1];
        return true;
    };
    if (type == etype::point || type == etype::instance) {
        found = take(r, 0);
    } else if (type == etype::composite) {
        if (subtype >= 0 && subtype <= 5) {
            found = take(r, 0);
        } else if (subtype == 6 && r.size() >= 7) {
            // The point halfway between the pairs at reals 1, 2 and 5, 6, which is why at least 7
            // reals are required.
            point[0] = 0.5f * (r[1] + r[5]);
            point[1] = 0.5f * (r[2] + r[6]);
            found = true;
        } else if (subtype == 7) {
            float ts[2] = {}, te[2] = {};
            Status st = 0;
            MS_geom_GetEndGeometry(h, point, second, ts, te, st);
            found = two = st == 0;
        }
    } else if (type == etype::label) {
        std::int16_t mtype = 0, count = 0, refs = 0, firstLen = 0;
        MS_memb_GetMemberCount(h, mtype, count, refs, firstLen);
        std::vector<ElementHandle> members(static_cast<std::size_t>(std::max<int>(count, 0)));
        if (count > 0) MS_memb_ReadMemberHandles(h, count, 0, members.data());
        // Members are tried in their stored order and the first that yields a point wins, so the
        // result depends on that order when several would qualify.
        for (const ElementHandle& m : members) {
            std::int16_t mt = 0, ms = 0, mf = 0, ml = 0;
            MS_elem_GetType(m, mt, ms, mf, ml);
            const std::vector<float> mr = Reals(m);
            if (mt == etype::circle) found = take(mr, 0);
            else if (mt == etype::composite && (ms == 0 || ms == 2)) found = take(mr, 0);
            else if (mt == etype::note && subtype != 1) found = take(mr, 2);
            else if (mt == etype::line && subtype == 1) {
                float ts[2] = {}, te[2] = {};
                Status st = 0;
                MS_geom_GetEndGeometry(m, point, second, ts, te, st);
                found = two = st == 0;
            }
            if (found) break;
        }
    }
    if (!found || !std::isfinite(point[0]) || !std::isfinite(point[1])) return;
    auto& b = CONPOINTLINE;
    std::int16_t spec[8];
    // The header is copied so that the shared one keeps its values. Entry 2 is 0 here, where
    // points that are placed for good get 1.
    std::copy(std::begin(b.spec), std::end(b.spec), spec);
    spec[0] = 1;
    spec[2] = 0;
    if (CON_cmd_StoreReals(spec, 2, point, pointHandle) != 0) return;
    status = two ? 2 : 0;
}

namespace {

// Messages of section 1 for the relative point.
constexpr std::int16_t kMsgRelative = 32;
constexpr std::int16_t kMsgSecondCorner = 33;
constexpr std::int16_t kMsgOffsets = 44;
constexpr std::int16_t kMsgDx = 48;
constexpr std::int16_t kMsgDy = 49;
constexpr std::int16_t kMsgBase = 69;

// The events CON_cmd_Wait may return at each prompt. The mask for dy lacks the bits 0x6000 of the
// first, and the one for the corner lacks 0x1800.
constexpr std::uint16_t kRelativeMask = 0x7e00;
constexpr std::uint16_t kDyMask = 0x1e00;
constexpr std::uint16_t kCornerMask = 0x6600;

// The offsets typed last, kept for the next relative point.
float g_offset[2] = {};

// The point of the element the locator event picked: false when there is
// none; 4 in status when the element gives none.
bool PickedPoint(float* q, Status& status) {
    ElementHandle top, picked;
    std::int16_t t[2] = {}, lt[2] = {};
    float pos[2] = {};
    MS_input_ResolveLocator(top, t, picked, lt, pos);
    // Nothing picked returns false with status untouched, which lets the caller tell it from
    // status 4 and prompt again.
    if (picked.number == 0) return false;
    MS_msg_ShowElementType(picked);
    ElementHandle temp;
    float second[2] = {};
    Status st = 1;
    CON_pts_ElementPoint(picked, temp, q, second, st);
    // Status 2 also passes: of an element with two ends, the first one is used.
    if (st == 1) {
        SES_msg_ClearLine(3);
        status = 4;
        return false;
    }
    return true;
}

// The common way out when the user ends the command: 1 for a function key, 2 for any other event.
std::int16_t Leave(std::int16_t cls) {
    MS_cont_CommitOrRollback(0);
    return cls == EV_FKEY ? 1 : 2;
}

}  // namespace

void CON_pts_Reset() { g_offset[0] = g_offset[1] = 0; }

// Makes a point relative to base: halfway to a picked element's point or to a free pick, at typed
// offsets, or at a rectangle's corner. Status is 0 when the point is made, 1 or 2 when the user
// leaves, 3 when it cannot be stored and 4 when the picked element gives no point.
void CON_pts_RelativePoint(const float* base, Status& status) {
    float pl[5] = {0, 0, 1, 0, 1};
    CON_cmd_ReadPlacement(pl);
    float local[2] = {};
    // Mode 2 takes a sheet point into the placement's frame and mode 1, used further down, takes
    // it back. Offsets and corners are worked out in that frame, so they follow its axes and not
    // those of the sheet.
    MS_geom_TransformPoint(2, pl, base, local);
    float result[2] = {base[0], base[1]};
    for (bool chosen = false; !chosen;) {
        SES_msg_Show(kMsgRelative);
        const float shown[4] = {local[0], local[1], g_offset[0], g_offset[1]};
        CON_cmd_ShowReals(kMsgBase, 4, shown);
        const std::int16_t cls = CON_cmd_Wait(kRelativeMask);
        SES_msg_ClearLine(2);
        switch (cls) {
        case EV_LOCATOR: {
            float q[2] = {};
            // Cleared before the call because PickedPoint writes status just for an element
            // without a point; an old 4 would otherwise end the command.
            status = 0;
            if (!PickedPoint(q, status)) {
                if (status == 4) {
                    MS_cont_CommitOrRollback(0);
                    return;
                }
                continue;
            }
            MS_geom_Midpoint(base, q, result);
            chosen = true;
            break;
        }
        case EV_TEXT:
        case EV_NODATA: {
            // Confirming without data skips the reading and uses the offsets kept from last time.
            if (cls == EV_TEXT) {
                float v[2] = {};
                const std::int16_t n = CON_cmd_ReadReals(2, v);
                if (n == 0) continue;
                // Two numbers set both offsets. A single one sets dx, and dy is then asked for
                // with its old value shown; an empty answer or text that holds no number keeps
                // that value.
                g_offset[0] = v[0];
                if (n == 2) {
                    g_offset[1] = v[1];
                } else {
                    CON_cmd_ShowReals(kMsgDx, 1, v);
                    CON_cmd_ShowReals(kMsgDy, 1, g_offset + 1);
                    const std::int16_t c2 = CON_cmd_Wait(kDyMask);
                    SES_msg_ClearLine(2);
                    if (c2 == EV_TEXT) {
                        float dy[1] = {};
                        if (CON_cmd_ReadReals(1, dy) == 1) g_offset[1] = dy[0];
                    } else if (c2 != EV_NODATA) {
                        status = Leave(c2);
                        return;
                    }
                }
            }
            CON_cmd_ShowReals(kMsgOffsets, 2, g_offset);
            // With the base at (10, 5) in the placement's frame, offsets of 2 and -1 lead to (12,
            // 4), which is then taken back to the sheet.
            const float moved[2] = {local[0] + g_offset[0], local[1] + g_offset[1]};
            MS_geom_TransformPoint(1, pl, moved, result);
            chosen = true;
            break;
        }
        case EV_PICK: {
            float k1[2] = {};
            MS_grid_SnapLocatorPoint(k1);
            std::int32_t window = 0;
            ElementHandle h;
            float position[3] = {}, data[3] = {};
            // A result of 0 settles the point halfway between base and the pick. Any other result
            // makes this pick the first of two, and the second corner is asked for.
            if (UIT_loc_TakeEvent(window, h, position, data) == 0) {
                MS_geom_Midpoint(base, k1, result);
                chosen = true;
                break;
            }
            SES_msg_Show(kMsgSecondCorner);
            float k2[2] = {};
            bool have = false;
            while (!have) {
                const std::int16_t c2 = CON_cmd_Wait(kCornerMask);
                SES_msg_ClearLine(2);
                if (c2 == EV_PICK) {
                    MS_grid_SnapLocatorPoint(k2);
                    have = true;
                } else if (c2 == EV_LOCATOR) {
                    Status st = 0;
                    // The local status is dropped on purpose of the loop: an element without a
                    // point leads to another wait here, whereas at the first prompt it ends the
                    // command.
                    if (PickedPoint(k2, st)) have = true;
                } else {
                    status = Leave(c2);
                    return;
                }
            }
            // The corner of the rectangle of B and K2 in the container's
            // frame, on the side that K1 shows.
            float l1[2] = {}, l2[2] = {};
            MS_geom_TransformPoint(2, pl, k1, l1);
            MS_geom_TransformPoint(2, pl, k2, l2);
            const double cross = (l1[0] - local[0]) * (l2[1] - local[1]) - (l1[1] - local[1]) * (l2[0] - local[0]);
            const double side = cross * (l2[1] - local[1]) * (l2[0] - local[0]);
            const float corner[2] = {side > 0 ? local[0] : l2[0], side > 0 ? l2[1] : local[1]};
            MS_geom_TransformPoint(1, pl, corner, result);
            chosen = true;
            break;
        }
        default: status = Leave(cls); return;
        }
    }
    // The temporary point of a picked element goes before the new point.
    MS_cont_CommitOrRollback(0);
    auto& b = CONPOINTLINE;
    b.spec[0] = 1;
    b.spec[2] = 1;
    ElementHandle made;
    // A failed store goes through the same closing call as the other exits before status 3 is
    // reported.
    if (CON_cmd_StoreReals(b.spec, 2, result, made) != 0) {
        MS_cont_CommitOrRollback(0);
        status = 3;
        return;
    }
    status = 0;
}
