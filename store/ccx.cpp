// store/ccx.cpp — crossings of two curve elements: the shared-segment test and the crossing
// search.
#include "store/ccx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "store/elem.h"
#include "store/geom.h"
#include "store/payload.h"
#include "store/tol.h"

namespace {

// Finds where two curves cross, and tells whether they share a segment. The search loads both
// curves as Bezier segments, cut to the ranges asked for, and discards pairs whose boxes lie
// apart, first by chunk and then by halving the chunk. Each remaining pair of segments is halved
// on a small stack until both pieces are flat, and a Newton step then gives the point. Pieces
// serve only for boxes and flatness; parameters refer to the whole segments throughout. The
// results array and its count run through the entire search, so a crossing met twice is stored
// once.
struct Curve {
    std::int16_t type = 0, subtype = 0, len = 0;
    std::vector<std::uint32_t> data;
};

// Copies the type and the whole payload of an element. With a length of 0 or less the data stays
// empty, so callers test len before they index it.
Curve Read(const ElementHandle& h) {
    Curve c;
    std::int16_t flag = 0;
    MS_elem_GetType(h, c.type, c.subtype, flag, c.len);
    if (c.len > 0) {
        c.data.resize(static_cast<std::size_t>(c.len));
        MS_elem_ReadData(h, c.len, 0, c.data.data());
    }
    return c;
}

// Segment k (from 0) takes payload dwords 10 k + 4 to 10 k + 15.
int Segments(const Curve& c) { return c.len >= 17 ? (c.len - 7) / 10 : 0; }

struct Point {
    double x = 0, y = 0;
};

// A weight too small to divide by gives the undivided coordinates, so that finite input cannot
// turn into infinities in the boxes.
Point ControlPoint(const float* ctrl, int i) {
    const double w = ctrl[3 * i + 2];
    if (!(std::fabs(w) >= kLeastWeight)) return {ctrl[3 * i], ctrl[3 * i + 1]};
    return {ctrl[3 * i] / w, ctrl[3 * i + 1] / w};
}

bool Overlap(const float* a, const float* b) {
    // Touching boxes overlap; the curve tolerance covers the rounding of the
    // boxes of adjacent pieces that meet at one point.
    const double e = CON_ccx_Tolerance();
    return a[0] <= b[2] + e && b[0] <= a[2] + e && a[1] <= b[3] + e && b[1] <= a[3] + e;
}

// The control points of the part of the whole segment ctrl from lower to upper.
void Piece(const float* ctrl, double lower, double upper, float* out) {
    float tmp[12];
    std::memcpy(out, ctrl, sizeof tmp);
    // Cuts off the end first and then the start. The call passes out both as the curve to split
    // and as its first half, so it depends on MS_geom_InterpolateCurve accepting that overlap.
    if (upper < 1.0) MS_geom_InterpolateCurve(out, upper, out, tmp);
    // The second cut works on what the first one left, so lower is rescaled: for 0.25 to 0.5 the
    // curve is cut at 0.5 and the remainder at 0.25 / 0.5 = 0.5. An upper of 0 would divide by
    // zero and takes u = 0.
    const double u = upper < 1.0 ? (upper > 0.0 ? lower / upper : 0.0) : lower;
    if (u > 0.0) MS_geom_InterpolateCurve(out, u, tmp, out);
}

bool Finite(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(v[i])) return false;
    return true;
}

// A found crossing within the curve tolerance (or the rounding of a stored
// coordinate there, where that is larger) of p is p again.
bool Known(const float* results, int found, const float* p) {
    for (int i = 0; i < found; ++i) {
        const float* r = results + i * kCrossingReals;
        // The rounding allowance grows with the coordinates, because floats lie further apart
        // there; the floor of 1.0 keeps it from vanishing near the origin.
        const double mag = std::max({std::fabs(double{p[0]}), std::fabs(double{p[1]}), 1.0});
        const double e = std::max(CON_ccx_Tolerance(), 4.0 * kPointRounding * mag);
        const double dx = double{r[0]} - p[0], dy = double{r[1]} - p[1];
        // Only the position counts, not the parameters: two crossings at one place are one result
        // even if a curve passes there at different parameters.
        if (dx * dx + dy * dy <= e * e) return true;
    }
    return false;
}

}  // namespace

double CON_ccx_Tolerance() { return double{DistanceTolerance} * kCcxToleranceFactor; }

void CON_ccx_SharedSegment(const ElementHandle& h1, const ElementHandle& h2, std::int16_t& result) {
    result = 0;
    const Curve a = Read(h1), b = Read(h2);
    if (a.type != etype::conic || b.type != etype::conic) return;
    if (a.subtype == 2 || b.subtype == 2) {
        // The base element number is the low half of payload dword 5.
        if (a.subtype == 2 && b.subtype == 2 && a.len > 5 && b.len > 5 &&
            (a.data[5] & 0xffffu) == (b.data[5] & 0xffffu))
            result = 1;
        // A mixed pair, one offset curve and one not, also ends here with result 0.
        return;
    }
    // A length of 17 gives one segment (dwords 4 to 15) and 27 gives two (the second in 14 to 25),
    // so neighbouring segments overlap by two dwords.
    const int na = Segments(a), nb = Segments(b);
    for (int i = 0; i < na; ++i)
        for (int j = 0; j < nb; ++j) {
            bool same = true;
            // Compares stored bits, not values: segments that differ in the last bit of one
            // coordinate, or run in opposite directions, do not match.
            for (int k = 0; k < 12 && same; ++k) same = a.data[10 * i + 4 + k] == b.data[10 * j + 4 + k];
            if (same) {
                result = 1;
                return;
            }
        }
}

// Expands the Bernstein form for each of the three columns. Control values 0, 1, 2, 3 give the
// rows 0, 0, 3, 0, that is 3t, which is 3 at t = 1 as it should be.
void CON_ccx_PowerBasis(const float* s, float* coef) {
    for (int k = 0; k < 3; ++k) {
        const double p0 = s[k], p1 = s[3 + k], p2 = s[6 + k], p3 = s[9 + k];
        coef[k] = static_cast<float>(p3 - p0 - 3.0 * (p2 - p1));
        coef[3 + k] = static_cast<float>(3.0 * (p2 - p1) - 3.0 * (p1 - p0));
        coef[6 + k] = static_cast<float>(3.0 * (p1 - p0));
        coef[9 + k] = static_cast<float>(p0);
    }
}

void CON_ccx_Box(const float* points, int n, float* box, float margin) {
    double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL};
    auto take = [&](double x, double y) {
        lo[0] = std::min(lo[0], x);
        lo[1] = std::min(lo[1], y);
        hi[0] = std::max(hi[0], x);
        hi[1] = std::max(hi[1], y);
    };
    // Points that do not fill a group of four are left out, and a negative n counts as none.
    const int groups = std::max(n, 0) / 4;
    for (int g = 0; g < groups; ++g) {
        const float* c = points + 12 * g;
        // Without a margin the control points suffice, since a Bezier curve with positive weights
        // stays inside their hull.
        if (margin == 0) {
            for (int i = 0; i < 4; ++i) {
                const Point p = ControlPoint(c, i);
                take(p.x, p.y);
            }
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            const Point a = ControlPoint(c, i), b = ControlPoint(c, i + 1);
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            double nx = 0, ny = 0;
            // A leg with coinciding ends has no direction; its normal stays 0, which avoids a
            // division by zero.
            if (len >= kCcxLegLength) {
                nx = -dy / len * margin;
                ny = dx / len * margin;
            }
            // The margin is signed and moves a leg to one side only. Control points along the x
            // axis from 0 to 3 with margin 2 move to y = 2, and the widening by 0.6 below then
            // gives x from -0.6 to 3.6 and y from 1.4 to 2.6.
            take(a.x + nx, a.y + ny);
            take(b.x + nx, b.y + ny);
        }
    }
    if (margin != 0 && groups > 0) {
        // Between two legs the offset curve's normal turns through the
        // normals of both: at up to a quarter turn it bulges out by less
        // than 0.3 of the margin beyond the moved leg ends.
        const double m = 0.3 * std::fabs(double{margin});
        lo[0] -= m;
        lo[1] -= m;
        hi[0] += m;
        hi[1] += m;
    }
    // Without any group the limits would still be the infinities they started from.
    if (groups == 0) lo[0] = lo[1] = hi[0] = hi[1] = 0;
    box[0] = static_cast<float>(lo[0]);
    box[1] = static_cast<float>(lo[1]);
    box[2] = static_cast<float>(hi[0]);
    box[3] = static_cast<float>(hi[1]);
    const double dx = hi[0] - lo[0], dy = hi[1] - lo[1];
    // CON_ccx_SegmentPair compares this value to decide which of two curved pieces to halve.
    box[4] = static_cast<float>(dx * dx + dy * dy);
}

std::int16_t CON_ccx_IsFlat(const float* s) {
    Point p[4];
    for (int i = 0; i < 4; ++i) p[i] = ControlPoint(s, i);
    const double tol = CON_ccx_Tolerance();
    double lo[2] = {p[0].x, p[0].y}, hi[2] = {p[0].x, p[0].y};
    for (const Point& q : p) {
        lo[0] = std::min(lo[0], q.x);
        lo[1] = std::min(lo[1], q.y);
        hi[0] = std::max(hi[0], q.x);
        hi[1] = std::max(hi[1], q.y);
    }
    // Must come before the direction tests: a piece this small may have no leg longer than the
    // tolerance to take a direction from.
    if (std::hypot(hi[0] - lo[0], hi[1] - lo[1]) <= tol) return 1;
    // The unit vector from a to the first of the points b that lies apart
    // from it; false when none does.
    auto unit = [tol](const Point& a, std::initializer_list<Point> bs, double* u) {
        for (const Point& b : bs) {
            const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            if (len > tol) {
                u[0] = dx / len;
                u[1] = dy / len;
                return true;
            }
        }
        return false;
    };
    double u[2], v[2], w[2];
    // A chord of length 0 with the piece not small is a loop: split it.
    if (!unit(p[0], {p[3]}, u)) return 0;
    if (!unit(p[0], {p[1], p[2], p[3]}, v)) return 0;
    double w0[2];
    // The last leg runs from p[2] to the end, or from p[1] if p[2] coincides with the end, and
    // failing both the chord itself is used, which passes the test.
    if (!unit(p[2], {p[3]}, w0) && !unit(p[1], {p[3]}, w0)) w0[0] = u[0], w0[1] = u[1];
    w[0] = w0[0];
    w[1] = w0[1];
    // Both end legs must follow the chord. Control points (0,0), (1,1), (2,-1), (3,0) have the
    // chord (1, 0) and a first leg at 45 degrees: the cosine 0.707 is below 0.99, so the piece is
    // split further.
    return u[0] * v[0] + u[1] * v[1] >= kCcxFlatCosine && u[0] * w[0] + u[1] * w[1] >= kCcxFlatCosine ? 1 : 0;
}

void CON_ccx_NewtonPair(const float* coef1, double lower1, double upper1, double offset1, const float* coef2,
                        double lower2, double upper2, double offset2, float* point, double& t1, double& t2,
                        Status& status) {
    // Failure is the default; point, t1 and t2 are written only when a start converges, so the
    // caller must test status before using them.
    status = 1;
    const double tol = CON_ccx_Tolerance(), tol2 = tol * tol;
    std::array<std::array<double, 2>, 3> starts = {{{(lower1 + upper1) * kCcxMiddle, (lower2 + upper2) * kCcxMiddle},
                                                    {upper1, upper2},
                                                    {lower1, lower2}}};
    // The ends of the intervals are tried as further starts only when neither curve is offset.
    const int nstarts = offset1 == 0 && offset2 == 0 ? 3 : 1;
    for (int s = 0; s < nstarts; ++s) {
        double a = starts[s][0], b = starts[s][1];
        bool converged = false;
        double best = HUGE_VAL, bx = 0, by = 0, ba = 0, bb = 0;
        // Once within the tolerance a few more steps polish the point, so the
        // same crossing found from two neighbouring pieces is one point.
        int polish = 3;
        for (int step = 0; step < kCcxNewtonSteps && polish > 0; ++step) {
            double p1[2], d1[2], p2[2], d2[2];
            if (!ms::geom::evalCubic(a, coef1, offset1, p1, d1) || !ms::geom::evalCubic(b, coef2, offset2, p2, d2))
                break;
            const double ex = p1[0] - p2[0], ey = p1[1] - p2[1], dist = ex * ex + ey * ey;
            // The closest pair so far is kept, since a later step can also lead away from the
            // crossing.
            if (dist < best) {
                best = dist;
                bx = p1[0], by = p1[1], ba = a, bb = b;
            }
            // Both sides are squared distances. Reaching the tolerance once is enough: a break in
            // a later step still leaves converged set.
            if (dist <= tol2) {
                converged = true;
                --polish;
                if (dist == 0) break;
            }
            // p1 + d1 da - d2 db = 0: the second tangent enters reversed.
            const double m00 = d1[0], m01 = -d2[0], m10 = d1[1], m11 = -d2[1];
            const double det = m00 * m11 - m01 * m10;
            // Nearly parallel tangents give no usable step; the negated test also stops on a NaN
            // determinant.
            if (!(std::fabs(det) >= tol)) break;
            // Cramer's rule. For p1 = (a, 0) and p2 = (0.25, b) at a = b = 0.5, ex = 0.25, ey =
            // -0.5 and det = -1, so da = -0.25 and db = -0.5 land on the crossing a = 0.25, b = 0.
            const double da = (-ex * m11 + m01 * ey) / det, db = (-m00 * ey + m10 * ex) / det;
            if (!std::isfinite(da) || !std::isfinite(db)) break;
            // The limits are those of the whole segment, not of the piece, so the result may lie
            // outside the intervals given; the caller checks it against its own range.
            a = std::clamp(a + da, 0.0, 1.0);
            b = std::clamp(b + db, 0.0, 1.0);
        }
        if (!converged) continue;
        point[0] = static_cast<float>(bx);
        point[1] = static_cast<float>(by);
        t1 = ba;
        t2 = bb;
        status = 0;
        return;
    }
}

void CON_ccx_SegmentPair(const float* seg1, double lower1, double upper1, double offset1, const float* seg2,
                         double lower2, double upper2, double offset2, std::int16_t max, std::int16_t& found,
                         float* results, Status& status) {
    status = 0;
    struct Level {
        float piece[2][12];
        float box[2][5];
        double lo[2], hi[2];
        std::int16_t flat[2];
    };
    std::array<Level, kCcxStackLevels> stack{};
    const double off[2] = {offset1, offset2};
    Level& first = stack[0];
    Piece(seg1, lower1, upper1, first.piece[0]);
    Piece(seg2, lower2, upper2, first.piece[1]);
    // Control points that are not finite end the search with status 0 and nothing added.
    if (!Finite(first.piece[0], 12) || !Finite(first.piece[1], 12)) return;
    for (int k = 0; k < 2; ++k) CON_ccx_Box(first.piece[k], 4, first.box[k], static_cast<float>(off[k]));
    if (!Overlap(first.box[0], first.box[1])) return;
    // lo and hi are whole-segment parameters and are halved along with the pieces, so that they
    // can serve as Newton intervals directly.
    first.lo[0] = lower1, first.hi[0] = upper1, first.lo[1] = lower2, first.hi[1] = upper2;
    for (int k = 0; k < 2; ++k) first.flat[k] = CON_ccx_IsFlat(first.piece[k]);
    const double ptol = ParameterTolerance;
    float coef1[12], coef2[12];
    bool haveCoef = false;
    int depth = 1;
    for (int iteration = 1; depth > 0; ++iteration) {
        if (iteration > kCcxIterations) {
            status = 1;
            return;
        }
        Level& L = stack[static_cast<std::size_t>(depth - 1)];
        if (L.flat[0] && L.flat[1]) {
            if (!haveCoef) {
                // Made from the whole segments and not from the pieces, so that t1 and t2 need no
                // conversion; computed once, when the first flat pair turns up.
                CON_ccx_PowerBasis(seg1, coef1);
                CON_ccx_PowerBasis(seg2, coef2);
                haveCoef = true;
            }
            float p[2];
            double t1 = 0, t2 = 0;
            Status st = 1;
            CON_ccx_NewtonPair(coef1, L.lo[0], L.hi[0], offset1, coef2, L.lo[1], L.hi[1], offset2, p, t1, t2, st);
            // A crossing beyond the ranges searched is not one of theirs.
            const bool inside = t1 >= lower1 - ptol && t1 <= upper1 + ptol && t2 >= lower2 - ptol &&
                                t2 <= upper2 + ptol;
            if (st == 0 && inside && !Known(results, found, p)) {
                // Tested only for a crossing that is new, so exactly max crossings still end with
                // status 0.
                if (found >= max) {
                    status = 1;
                    return;
                }
                float* r = results + found * kCrossingReals;
                r[0] = p[0];
                r[1] = p[1];
                // The test above lets a parameter stray by ptol; clamping brings the stored one
                // back into the range.
                r[2] = static_cast<float>(std::clamp(t1, lower1, upper1));
                r[3] = static_cast<float>(std::clamp(t2, lower2, upper2));
                r[4] = r[5] = 0;
                ++found;
            }
            --depth;
            continue;
        }
        // A flat piece is not halved again. If both are curved, the one with the larger box is
        // halved, and on a tie the second.
        int k = 0;
        if (L.flat[0])
            k = 1;
        else if (L.flat[1])
            k = 0;
        else
            k = L.box[0][4] > L.box[1][4] ? 0 : 1;
        const int other = 1 - k;
        float a[12], b[12], boxA[5], boxB[5];
        MS_geom_InterpolateCurve(L.piece[k], 0.5, a, b);
        CON_ccx_Box(a, 4, boxA, static_cast<float>(off[k]));
        CON_ccx_Box(b, 4, boxB, static_cast<float>(off[k]));
        // Only side k has changed, so its two halves are tested against the box the other side
        // already has.
        const bool inA = Overlap(boxA, L.box[other]), inB = Overlap(boxB, L.box[other]);
        const double mid = (L.lo[k] + L.hi[k]) * 0.5;
        // Replaces side k of a level and leaves the other side alone, so a new level must first be
        // copied from the old one.
        auto set = [&](Level& to, const float* piece, const float* box, double lo, double hi) {
            std::memcpy(to.piece[k], piece, sizeof to.piece[k]);
            std::memcpy(to.box[k], box, sizeof to.box[k]);
            to.lo[k] = lo;
            to.hi[k] = hi;
            to.flat[k] = CON_ccx_IsFlat(piece);
        };
        if (inA && inB) {
            if (depth >= kCcxStackLevels) {
                --depth;
                continue;
            }
            // Saved first, because setting L to the lower half overwrites L.hi[k] with mid.
            const double hi = L.hi[k];
            Level& next = stack[static_cast<std::size_t>(depth)];
            next = L;
            set(L, a, boxA, L.lo[k], mid);
            set(next, b, boxB, mid, hi);
            // For 0 to 1, L now holds 0 to 0.5 and the new top 0.5 to 1, so the upper half is
            // searched first.
            ++depth;
        } else if (inA) {
            set(L, a, boxA, L.lo[k], mid);
        } else if (inB) {
            set(L, b, boxB, mid, L.hi[k]);
        } else {
            // Neither half reaches the other piece, so this pair holds no crossing.
            --depth;
        }
    }
}

void CON_ccx_Intersect(const ElementHandle& h1, std::int16_t first1, std::int16_t count1, float start1, float& end1,
                       float& offset1, const ElementHandle& h2, std::int16_t first2, std::int16_t count2, float start2,
                       float& end2, float& offset2, std::int16_t& max, std::int16_t& found, float* results,
                       Status& status) {
    found = 0;
    status = 0;
    // Unusable arguments are not reported as an error: status stays 0 and found 0.
    if (count1 < 1 || count2 < 1 || first1 < 1 || first2 < 1 || max < 1 || results == nullptr) return;
    if (!std::isfinite(start1) || !std::isfinite(end1) || !std::isfinite(start2) || !std::isfinite(end2) ||
        !std::isfinite(offset1) || !std::isfinite(offset2))
        return;
    struct Seg {
        float whole[12];
        float piece[12];
        double lo = 0, hi = 1;
        bool ok = false;
    };
    // Each segment's Bezier control points, its range on the curve (the
    // start parameter on the first, the end parameter on the last) and the
    // control points of that range.
    auto load = [](const ElementHandle& h, int first, int count, double start, double end) {
        std::vector<Seg> v(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            Seg& s = v[static_cast<std::size_t>(i)];
            float def[12];
            // A segment that cannot be read keeps its place with ok false, so that index i still
            // yields the right segment number.
            if (!ms::geom::segment(h, first + i, def) || !Finite(def, 12)) continue;
            MS_geom_SegmentToBezier(def, s.whole);
            // With a count of 1 the same segment takes both start and end; if end is below start
            // it is left out.
            s.lo = i == 0 ? std::clamp(start, 0.0, 1.0) : 0.0;
            s.hi = i == count - 1 ? std::clamp(end, 0.0, 1.0) : 1.0;
            if (s.hi < s.lo) continue;
            Piece(s.whole, s.lo, s.hi, s.piece);
            s.ok = Finite(s.whole, 12) && Finite(s.piece, 12);
        }
        return v;
    };
    const std::vector<Seg> a = load(h1, first1, count1, start1, end1);
    const std::vector<Seg> b = load(h2, first2, count2, start2, end2);
    // Room for one chunk of control points; rangeBox is never asked for more than kCcxChunk
    // segments.
    std::vector<float> pts(12 * kCcxChunk);
    // The box of the pieces of b from index i for n segments (unreadable ones
    // left out).
    auto rangeBox = [&](int i, int n, float* box) {
        int m = 0;
        for (int j = i; j < i + n; ++j)
            if (b[static_cast<std::size_t>(j)].ok)
                std::memcpy(pts.data() + 12 * m++, b[static_cast<std::size_t>(j)].piece, 12 * sizeof(float));
        CON_ccx_Box(pts.data(), 4 * m, box, offset2);
        return m > 0;
    };
    // 45 segments are taken as chunks of 20, 20 and 5.
    for (int c0 = 0; c0 < count2; c0 += kCcxChunk) {
        const int cn = std::min(kCcxChunk, count2 - c0);
        float chunkBox[5];
        if (!rangeBox(c0, cn, chunkBox)) continue;
        for (int i = 0; i < count1; ++i) {
            const Seg& s1 = a[static_cast<std::size_t>(i)];
            if (!s1.ok) continue;
            float box1[5];
            CON_ccx_Box(s1.piece, 4, box1, offset1);
            if (!Overlap(box1, chunkBox)) continue;
            // Ranges of the chunk still to search, {from, count}.
            std::array<std::array<int, 2>, 2 * kCcxChunk> ranges{};
            int top = 0;
            // The ranges waiting here are disjoint and not empty, so there are at most as many as
            // segments in the chunk and the array cannot overflow.
            ranges[static_cast<std::size_t>(top++)] = {c0, cn};
            while (top > 0) {
                const auto [from, n] = ranges[static_cast<std::size_t>(--top)];
                if (n == 1) {
                    const Seg& s2 = b[static_cast<std::size_t>(from)];
                    if (!s2.ok) continue;
                    const std::int16_t before = found;
                    Status st = 0;
                    CON_ccx_SegmentPair(s1.whole, s1.lo, s1.hi, offset1, s2.whole, s2.lo, s2.hi, offset2, max, found,
                                        results, st);
                    // Numbers the entries this pair added. It must come before the status test, so
                    // that crossings found before a failure get their numbers too.
                    for (int r = before; r < found; ++r) {
                        results[r * kCrossingReals + 4] = static_cast<float>(first1 + i);
                        results[r * kCrossingReals + 5] = static_cast<float>(first2 + from);
                    }
                    if (st != 0) {
                        status = st;
                        return;
                    }
                    continue;
                }
                // The later half goes on the stack first, so the earlier
                // segments are searched first.
                const int h = n / 2;
                const std::array<std::array<int, 2>, 2> halves = {{{from + h, n - h}, {from, h}}};
                for (const auto& half : halves) {
                    float box[5];
                    if (rangeBox(half[0], half[1], box) && Overlap(box, box1))
                        ranges[static_cast<std::size_t>(top++)] = half;
                }
            }
        }
    }
}
