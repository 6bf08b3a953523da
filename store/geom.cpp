// store/geom.cpp — the geometry kernel: lines, placements, cubic segments, intersections,
// nearest points and element transformation.
#include "store/geom.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "store/dmath.h"
#include "store/payload.h"
#include "store/tol.h"

namespace pl = ms::payload;

// --- Bezier subdivision -------------------------------------------------------------

void MS_geom_InterpolateCurve(const float ctrl[12], double t, float first[12], float second[12]) {
    // The control points are copied into doubles before any output is written, so first or second
    // may be the same array as ctrl; MS_geom_TrimBezier relies on this.
    double p[4][3];
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) p[i][k] = ctrl[3 * i + k];
    double u = 1.0 - t;
    double a[4][3], b[4][3];
    // Each level of the construction gives the next point of both halves.
    for (int level = 0; level < 4; ++level) {
        // The left end of the shrinking row belongs to the first half and its right end to the
        // second. For x values 0, 0, 1, 1 and t = 0.5 the first half gets 0, 0, 0.25, 0.5 and the
        // second 0.5, 0.75, 1, 1. At level 3 both take the one remaining point, so the halves meet
        // exactly. The third component is blended like x and y, which keeps weighted points
        // correct.
        for (int k = 0; k < 3; ++k) {
            a[level][k] = p[0][k];
            b[3 - level][k] = p[3 - level][k];
        }
        for (int i = 0; i < 3 - level; ++i)
            for (int k = 0; k < 3; ++k) p[i][k] = u * p[i][k] + t * p[i + 1][k];
    }
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) {
            first[3 * i + k] = static_cast<float>(a[i][k]);
            second[3 * i + k] = static_cast<float>(b[i][k]);
        }
}

// --- Lines ---------------------------------------------------------------------------

void MS_geom_LineFromPoints(const float* p1, const float* p2, float* line, Status& err) {
    // err stays 1 on every early return, although line is filled even then.
    err = 1;
    const double x1 = p1[0], y1 = p1[1], x2 = p2[0], y2 = p2[1];
    const double dx = x2 - x1, dy = y2 - y1;
    // In doubles: the length of a line between far-apart 32-bit points may
    // lie beyond the 32-bit range, and its normal would vanish.
    const double d = std::hypot(dx, dy);
    // A vertical line through p1 in the same five-value layout: normal (1, 0), direction (0, -1),
    // so positions along it are -y.
    const float fallback[5] = {1.0f, 0.0f, p1[0], -p1[1], -p2[1]};
    // Written as a negated comparison so that a NaN length takes the fallback too.
    if (!(d > kLeastLineLength) || !std::isfinite(d)) {
        std::memcpy(line, fallback, sizeof fallback);
        return;
    }
    // The layout is the unit normal (direction turned left), the normal's product with p1, then
    // the positions of p1 and p2 along the direction (ny, -nx). From (1, 2) to (4, 6): normal
    // (-0.8, 0.6), 0.4, 2.2 and 7.2; the last two differ by the length 5.
    const double nx = -dy / d, ny = dx / d;
    const float v[5] = {static_cast<float>(nx), static_cast<float>(ny), static_cast<float>(ny * y1 + nx * x1),
                        static_cast<float>(ny * x1 - nx * y1), static_cast<float>(ny * x2 - nx * y2)};
    // A line whose values do not all fit the 32-bit range is no usable line.
    if (!pl::finite(v, 5) || (v[0] == 0.0f && v[1] == 0.0f)) {
        std::memcpy(line, fallback, sizeof fallback);
        return;
    }
    std::memcpy(line, v, sizeof v);
    // A line that is too short by this limit is still delivered with its real values, only with
    // err 1.
    if (d > kShortestLine) err = 0;
}

// Needs a unit normal in line, since e is then the signed distance. The end positions line[3] and
// line[4] are not consulted, so the foot may lie beyond the segment.
void MS_geom_ProjectPointOnLine(const float* p, const float* line, float* out) {
    const double nx = line[0], ny = line[1];
    const double e = nx * p[0] + ny * p[1] - line[2];
    const double x = p[0] - e * nx, y = p[1] - e * ny;
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
}

namespace {

// The points a polyline's payload holds: the stored count, cut to the pairs
// that follow it.
int polylinePoints(const ElementHandle& h, int len) {
    // A count of 0 for another element type or an unreadable payload makes both callers below
    // answer err 2.
    float c = 0;
    if (pl::info(h).type != etype::polyline || !pl::read(h, len, 0, 1, &c)) return 0;
    return pl::count(c, (len - 1) / 2);
}

// k counts from 1: the point count sits at position 0, so point 3 is read from positions 5 and 6.
bool polylinePoint(const ElementHandle& h, int len, int k, float* p) { return pl::read(h, len, 2 * k - 1, 2, p); }

}  // namespace

// Segment i joins points i and i + 1. err 2 means no such segment, with line untouched; err 1
// marks the first or last segment or one MS_geom_LineFromPoints reports; 0 is a usable inner one.
// With 5 points only segments 2 and 3 can give 0.
void MS_geom_PolylineSegmentLine(const ElementHandle& h, std::int16_t i, float* line, Status& err) {
    const pl::Info e = pl::info(h);
    const int points = polylinePoints(h, e.len);
    float p[4];
    if (i < 1 || i > points - 1 || !polylinePoint(h, e.len, i, p) || !polylinePoint(h, e.len, i + 1, p + 2)) {
        err = 2;
        return;
    }
    Status short_ = 0;
    MS_geom_LineFromPoints(p, p + 2, line, short_);
    err = (i == 1 || i == points - 1 || short_ != 0) ? 1 : 0;
}

// index counts from 1. On a tie the earlier segment wins, because a later one must be strictly
// nearer.
void MS_geom_NearestPolylineSegment(const ElementHandle& h, const float* p, std::int16_t& index, Status& err) {
    const pl::Info e = pl::info(h);
    const int points = polylinePoints(h, e.len);
    index = 0;
    err = 2;
    double best = 0;
    float a[2], b[2];
    if (points < 2 || !polylinePoint(h, e.len, 1, a)) return;
    for (int i = 1; i < points; ++i) {
        if (!polylinePoint(h, e.len, i + 1, b)) break;
        float line[5];
        Status s = 0;
        // The status is not needed: for two coincident points the fallback line still works, with
        // q the x difference and the position test giving the y difference.
        MS_geom_LineFromPoints(a, b, line, s);
        const double q = std::fabs(double{line[0]} * p[0] + double{line[1]} * p[1] - line[2]);
        // The position of p along the segment's direction, comparable with line[3] and line[4].
        // Past an end, the overshoot and q go through DSP_math_MaxDouble instead of a square root,
        // so the value ranks segments but is not the true distance to the end point.
        const double t = double{line[1]} * p[0] - double{line[0]} * p[1];
        double dist = q;
        if (t < line[3]) dist = DSP_math_MaxDouble(q, line[3] - t);
        else if (t > line[4]) dist = DSP_math_MaxDouble(q, t - line[4]);
        if (index == 0 || dist < best) {
            index = static_cast<std::int16_t>(i);
            best = dist;
        }
        a[0] = b[0];
        a[1] = b[1];
    }
    err = 0;
}

// --- Points --------------------------------------------------------------------------

double MS_geom_Distance(const float* p, const float* q) {
    // The differences are rounded to 32 bits before squaring, so results can differ slightly from
    // a calculation wholly in doubles.
    const float d[2] = {static_cast<float>(double{p[0]} - q[0]), static_cast<float>(double{p[1]} - q[1])};
    const double sq = double{d[0]} * d[0] + double{d[1]} * d[1];
    // Below the threshold, or when a coordinate is NaN, the answer is the constant kLengthFallback
    // and not a measured length.
    return sq >= kLengthThresholdSq ? std::sqrt(sq) : kLengthFallback;
}

// Adding in doubles keeps two large coordinates of the same sign from overflowing the 32-bit range
// before the halving.
void MS_geom_Midpoint(const float* p, const float* q, float* out) {
    const double x = (double{p[0]} + q[0]) / 2, y = (double{p[1]} + q[1]) / 2;
    out[0] = static_cast<float>(x);
    out[1] = static_cast<float>(y);
}

void MS_geom_NearerPoint(const float* p, const float* q, const float* ref, std::int16_t& which) {
    const double px = double{p[0]} - ref[0], py = double{p[1]} - ref[1];
    const double qx = double{q[0]} - ref[0], qy = double{q[1]} - ref[1];
    // Squared distances are enough for the comparison; equal ones choose p.
    which = px * px + py * py <= qx * qx + qy * qy ? 1 : 2;
}

// --- Placements and frames ------------------------------------------------------------

namespace {

// A placement is origin x, y, cosine, sine and scale. Mode 1 goes from local to outer coordinates,
// mode 2 back, and any other mode copies the point. With {10, 20, 0, 1, 2}, mode 1 takes (3, 4) to
// (2, 26) and mode 2 returns it. Without scaled, neither the origin nor the scale is read. in and
// out may be the same array.
template <typename T>
void transform(std::int16_t mode, const T* pl, const T* in, T* out, bool scaled) {
    const double x = in[0], y = in[1];
    const double c = pl[2], s = pl[3];
    double u = x, v = y;
    if (mode == 1) {
        const double k = scaled ? double{pl[4]} : 1.0;
        u = k * (x * c - y * s);
        v = k * (y * c + x * s);
        if (scaled) {
            u += pl[0];
            v += pl[1];
        }
    } else if (mode == 2) {
        double dx = x, dy = y;
        if (scaled) {
            dx -= pl[0];
            dy -= pl[1];
            // A zero scale is not divided by: the rotated difference is returned.
            if (pl[4] != 0) {
                dx /= pl[4];
                dy /= pl[4];
            }
        }
        // The transposed rotation undoes mode 1 only while cosine and sine form a unit vector;
        // nothing here normalises them.
        u = dx * c + dy * s;
        v = dy * c - dx * s;
    }
    out[0] = static_cast<T>(u);
    out[1] = static_cast<T>(v);
}

// Turns v in place out of one placement's axes and into the other's; the origins play no part, as
// v is a direction. When scaled, its length follows the scale ratio: from 2 to 6 triples it. A
// zero scale in from leaves the length alone.
template <typename T>
void changeVector(const T* from, const T* to, T* v, bool scaled) {
    T local[2];
    transform<T>(2, from, v, local, false);
    transform<T>(1, to, local, v, false);
    if (scaled && from[4] != 0) {
        const double r = double{to[4]} / from[4];
        v[0] = static_cast<T>(v[0] * r);
        v[1] = static_cast<T>(v[1] * r);
    }
}

}  // namespace

void MS_geom_TransformPoint(std::int16_t mode, const float* placement, const float* in, float* out) {
    transform<float>(mode, placement, in, out, true);
}

void MS_geom_RotatePoint(std::int16_t mode, const float* placement, const float* in, float* out) {
    transform<float>(mode, placement, in, out, false);
}

void MS_geom_TransformPointD(std::int16_t mode, const double* placement, const double* in, double* out) {
    transform<double>(mode, placement, in, out, true);
}

void MS_geom_RotatePointD(std::int16_t mode, const double* placement, const double* in, double* out) {
    transform<double>(mode, placement, in, out, false);
}

void MS_geom_ChangePlacementVector(const float* from, const float* to, float* v) {
    changeVector<float>(from, to, v, false);
}

void MS_geom_ChangePlacementVectorScaled(const float* from, const float* to, float* v) {
    changeVector<float>(from, to, v, true);
}

void MS_geom_ChangePlacementVectorD(const double* from, const double* to, double* v) {
    changeVector<double>(from, to, v, false);
}

void MS_geom_ChangePlacementVectorScaledD(const double* from, const double* to, double* v) {
    changeVector<double>(from, to, v, true);
}

// Unlike the vector forms above, this moves a position, so both origins and scales count.
void MS_geom_ChangePlacementD(const double* from, const double* to, double* point) {
    double local[2];
    MS_geom_TransformPointD(2, from, point, local);
    MS_geom_TransformPointD(1, to, local, point);
}

// The frame holds three axis vectors in f[0..8] and its origin in f[9..11]. Mode 2 goes into the
// frame by products with the axes, mode 3 comes out of it, and other modes, 1 included, copy the
// point. The two undo each other only for perpendicular unit axes.
void MS_geom_Transform3DPoint(std::int16_t mode, const float* f, const float* in, float* out) {
    double r[3] = {in[0], in[1], in[2]};
    if (mode == 2) {
        const double d[3] = {double{in[0]} - f[9], double{in[1]} - f[10], double{in[2]} - f[11]};
        for (int i = 0; i < 3; ++i) r[i] = f[3 * i] * d[0] + f[3 * i + 1] * d[1] + f[3 * i + 2] * d[2];
    } else if (mode == 3) {
        for (int i = 0; i < 3; ++i)
            r[i] = double{f[i]} * in[0] + double{f[3 + i]} * in[1] + double{f[6 + i]} * in[2] + f[9 + i];
    }
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(r[i]);
}

// The origin is left out for a vector. Here every mode but 2 turns outwards, so mode 1 does not
// copy as it does for points.
void MS_geom_Transform3DVector(std::int16_t mode, const float* f, const float* in, float* out) {
    double r[3];
    if (mode == 2) {
        for (int i = 0; i < 3; ++i) r[i] = double{f[3 * i]} * in[0] + double{f[3 * i + 1]} * in[1] + double{f[3 * i + 2]} * in[2];
    } else {
        for (int i = 0; i < 3; ++i) r[i] = double{f[i]} * in[0] + double{f[3 + i]} * in[1] + double{f[6 + i]} * in[2];
    }
    for (int i = 0; i < 3; ++i) out[i] = static_cast<float>(r[i]);
}

// --- Cubic segments ---------------------------------------------------------------------

namespace {

// Both values must be non-zero; seg[4] is the divisor in the ratio the conversions below form.
bool isRational(const float* seg) { return seg[4] != 0.0f && seg[5] != 0.0f; }

}  // namespace

// The segment holds start point, start tangent, the two ratio values, then end tangent and end
// point from s[8]. The result is four triples (x, y, weight) for t cubed, t squared, t and 1. With
// ratio a the weight is 1 + a * t * (1 - t): 1 at both ends, and 1.75 in the middle for a = 3.
void MS_geom_CurveToCubic(const float* s, float* coef) {
    double out[12];
    const bool rational = isRational(s);
    const double a = rational ? double{s[5]} / s[4] : 0.0;
    for (int k = 0; k < 2; ++k) {
        const double p0 = s[k], t0 = s[2 + k], t1 = s[8 + k], p1 = s[10 + k];
        if (rational) {
            const double w = a + 2.0;
            out[k] = w * (p0 - p1) + t0 + t1;
            out[3 + k] = -2.0 * (a * p0 + t0) + 3.0 * (p1 - p0) + a * p1 - t1;
            out[6 + k] = a * p0 + t0;
        } else {
            out[k] = 2.0 * (p0 - p1) + t0 + t1;
            out[3 + k] = 3.0 * (p1 - p0) - 2.0 * t0 - t1;
            out[6 + k] = t0;
        }
        out[9 + k] = p0;
    }
    out[2] = 0;
    // ms::geom::evalCubic recognises a rational segment by this coefficient being non-zero.
    out[5] = rational ? -a : 0.0;
    out[8] = rational ? a : 0.0;
    out[11] = 1;
    for (int i = 0; i < 12; ++i) coef[i] = static_cast<float>(out[i]);
}

// The control points are weighted: x and y are already multiplied by the third value. A ratio of 3
// gives inner weights of 2, the same curve MS_geom_CurveToCubic describes.
// MS_geom_BezierToCartesian divides the weights out.
void MS_geom_SegmentToBezier(const float* s, float* ctrl) {
    constexpr double K = 1.0 / 3.0;
    const bool rational = isRational(s);
    const double w1 = rational ? double{s[5]} / s[4] * K + 1.0 : 1.0;
    double out[12];
    for (int k = 0; k < 2; ++k) {
        const double p0 = s[k], t0 = s[2 + k], t1 = s[8 + k], p1 = s[10 + k];
        out[k] = p0;
        out[3 + k] = w1 * p0 + K * t0;
        out[6 + k] = w1 * p1 - K * t1;
        out[9 + k] = p1;
    }
    out[2] = 1;
    out[5] = w1;
    out[8] = w1;
    out[11] = 1;
    for (int i = 0; i < 12; ++i) ctrl[i] = static_cast<float>(out[i]);
}

void MS_geom_BezierToCartesian(const float* in, float* out) {
    for (int i = 0; i < 4; ++i) {
        const double w = in[3 * i + 2];
        // A point with a vanishing or NaN weight passes through unchanged, weight included, as
        // dividing would give no usable position.
        if (!(std::fabs(w) >= kLeastWeight)) {
            if (out != in) std::memmove(out + 3 * i, in + 3 * i, 3 * sizeof(float));
            continue;
        }
        const double x = in[3 * i] / w, y = in[3 * i + 1] / w;
        out[3 * i] = static_cast<float>(x);
        out[3 * i + 1] = static_cast<float>(y);
        out[3 * i + 2] = 1.0f;
    }
}

// The result stays in weighted form. A t1 of 1 or more and a t0 of 0 or less cut nothing.
void MS_geom_TrimBezier(double t0, double t1, const float* segment, float* ctrl) {
    float tmp[12];
    MS_geom_SegmentToBezier(segment, ctrl);
    // Cut at t1 first (keeping what lies before it), then at t0 rescaled to
    // the part that is left.
    if (t1 < 1.0) MS_geom_InterpolateCurve(ctrl, t1, ctrl, tmp);
    // Keeping 0.25 to 0.75 cuts at 0.75 first, then at 0.25 / 0.75 = 1/3 of the remainder.
    double u = t0;
    if (t1 < 1.0) u = t1 > 0.0 ? t0 / t1 : 0.0;
    if (u > 0.0) MS_geom_InterpolateCurve(ctrl, u, tmp, ctrl);
}

// False has two meanings: a vanishing weight, with point and tangent untouched, or a non-finite
// result, which has been written.
bool ms::geom::evalCubic(double t, const float* c, double offset, double* point, double* tangent) {
    double p[3], d1[3], d2[3];
    for (int k = 0; k < 3; ++k) {
        const double a = c[k], b = c[3 + k], cc = c[6 + k], d = c[9 + k];
        p[k] = ((a * t + b) * t + cc) * t + d;
        d1[k] = (3.0 * a * t + 2.0 * b) * t + cc;
        d2[k] = 6.0 * a * t + 2.0 * b;
    }
    double x = p[0], y = p[1], tx = d1[0], ty = d1[1], xx = d2[0], yy = d2[1];
    if (c[5] != 0.0f) {
        const double w = p[2];
        if (!(std::fabs(w) >= kLeastWeight)) return false;
        x = p[0] / w;
        y = p[1] / w;
        // Quotient rule for the divided curve. The second derivatives use the tangent already
        // divided, so these lines must keep their order.
        tx = (d1[0] - x * d1[2]) / w;
        ty = (d1[1] - y * d1[2]) / w;
        xx = (d2[0] - 2.0 * tx * d1[2] - x * d2[2]) / w;
        yy = (d2[1] - 2.0 * ty * d1[2] - y * d2[2]) / w;
    }
    const double len = std::sqrt(tx * tx + ty * ty);
    // A tangent too short to give a normal skips the offset, and the point on the base curve is
    // returned.
    if (std::fabs(offset) >= DistanceTolerance && len > DistanceTolerance) {
        x += offset * -ty / len;
        y += offset * tx / len;
        // The offset curve's speed relative to the base curve. On a counter-clockwise circle of
        // radius 10, an offset of 4 goes inwards to radius 6 and the factor is 0.6. The absolute
        // value keeps the tangent from reversing when the offset passes the centre of curvature.
        const double k = std::fabs(1.0 + offset * (xx * ty - yy * tx) / (len * len * len));
        tx *= k;
        ty *= k;
    }
    point[0] = x;
    point[1] = y;
    tangent[0] = tx;
    tangent[1] = ty;
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(tx) && std::isfinite(ty);
}

void MS_geom_EvalCubic(double t, const float* c, double offset, float* point, float* tangent) {
    // The NaN start values show afterwards whether evalCubic wrote anything; its return value
    // alone cannot, being false for non-finite results too.
    double p[2] = {NAN, NAN}, d[2] = {NAN, NAN};
    ms::geom::evalCubic(t, c, offset, p, d);
    // A rational segment whose weight vanishes at t leaves both untouched.
    if (std::isnan(p[0]) && std::isnan(d[0])) return;
    point[0] = static_cast<float>(p[0]);
    point[1] = static_cast<float>(p[1]);
    tangent[0] = static_cast<float>(d[0]);
    tangent[1] = static_cast<float>(d[1]);
}
