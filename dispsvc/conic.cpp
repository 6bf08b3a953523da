// dispsvc/conic.cpp — conic curve sub-types.
#include "dispsvc/conic.h"

#include <cmath>
#include <cstring>

#include "dispsvc/buf.h"
#include "dispsvc/misc.h"
#include "dispsvc/seg.h"
#include "dispsvc/sval.h"
#include "dispsvc/tess.h"
#include "platform/kv410u01.h"

namespace {

// A real that holds an integer a segment count can reach; false otherwise.
bool whole(double v, int& out) {
    // The negated comparison also rejects NaN, and the bound keeps the cast within int.
    if (!(std::fabs(v) <= 1e9) || v != std::trunc(v)) return false;
    out = static_cast<int>(v);
    return true;
}

// The first 8 words are the four header reals; each further real takes two words.
int listReals(int length) { return length > 8 ? (length - 8) / 2 : 0; }

// Segment k (from 1) of a chain of 80-byte records: the 12 reals from its
// record's start, when the list holds them.
bool segmentAt(const double* list, int length, int k, double out[12]) {
    // Computed in 64 bits, as k may be as large as 1e9 and the product would overflow an int.
    const long long at = static_cast<long long>(k - 1) * kConicRecordReals;
    // Records step by 10 reals but 12 are read, so a segment also takes the first two reals of the
    // next record. The last segment therefore needs two reals beyond its own record.
    if (k < 1 || at + kCurveSegmentReals > listReals(length)) return false;
    std::memcpy(out, list + at, kCurveSegmentReals * sizeof(double));
    return true;
}

// A chain of n segments needs 20n + 14 words, which is enough for segmentAt to succeed on each
// one: 54 words give 2 segments and 23 reals, and segment 2 reads reals 10 to 21.
int chainCount(int length) { return length >= 14 ? (length - 14) / 20 : 0; }

// The ends of a chain of `count` segments, normalised: false when the
// header cannot be drawn. An end parameter of 1 at the start moves to the
// next segment, one of 0 at the end to the previous.
bool normalise(const double head[5], int count, int& s, double& u0, int& e, double& u1, bool closed) {
    // With count 4, {2, 1, 4, 0} becomes segment 3 from 0 to 1: the start moves on from 2 and the
    // end moves back from 4. A count of 0 fails the last test whatever the header says.
    if (!whole(head[0], s) || !whole(head[2], e)) return false;
    u0 = head[1];
    u1 = head[3];
    // Only a closed chain brings outside numbers back in: 0 or less becomes the last segment,
    // anything above count the first.
    if (closed) {
        if (s <= 0) s = count;
        else if (s > count) s = 1;
        if (e <= 0) e = count;
        else if (e > count) e = 1;
    }
    // Negated so that NaN parameters are rejected as well.
    if (!(u0 >= 0.0 && u0 <= 1.0 && u1 >= 0.0 && u1 <= 1.0)) return false;
    if (u0 == 1.0) {
        s = s >= count ? 1 : s + 1;
        u0 = 0.0;
    }
    if (u1 == 0.0) {
        e = e - 1 <= 0 ? count : e - 1;
        u1 = 1.0;
    }
    return s >= 1 && s <= count && e >= 1 && e <= count;
}

// Walks segments s..e (wrapping round a closed chain) and hands each to
// draw(k, t start, t end, position); in pick mode the first hit ends it.
template <typename Draw>
int walk(int s, double u0, int e, double u1, int count, bool wraps, Draw draw) {
    int result = 0;
    const bool pick = DISPCTX.outputMode == omode::pick;
    // Returns true only to stop the walk, which happens on a hit in pick mode. In other modes it
    // records visibility in result and the walk goes on.
    auto one = [&](int k, double a, double b, int position) {
        if (draw(k, a, b, position) != 1) return false;
        result = 1;
        if (!pick) return false;
        DISPCTX.pick.detail = k;
        return true;
    };
    // The one case with a single piece, so it is both start and end of the curve.
    if (s == e && u1 >= u0) {
        one(s, u0, u1, curvepos::only);
        return result;
    }
    // An end before the start runs through the last segment and on from 1. With count 4, s = 3 and
    // e = 1 this draws 3, 4, 1. When s equals e, that segment is drawn in two parts, from u0 to 1
    // first and from 0 to u1 last.
    if ((s == e && u1 < u0) || e < s) {
        if (!wraps) return 0;
        for (int k = s; k <= count; ++k)
            if (one(k, k == s ? u0 : 0.0, 1.0, k == s ? curvepos::first : curvepos::middle)) return 1;
        for (int k = 1; k <= e; ++k)
            if (one(k, 0.0, k == e ? u1 : 1.0, k == e ? curvepos::last : curvepos::middle)) return 1;
        return result;
    }
    for (int k = s; k <= e; ++k) {
        const int position = k == s ? curvepos::first : k == e ? curvepos::last : curvepos::middle;
        if (one(k, k == s ? u0 : 0.0, k == e ? u1 : 1.0, position)) return 1;
    }
    return result;
}

int quadrilateral(const double p[4][2]) {
    int any = 0;
    // The |= does not short-circuit, so all four sides are output even after one was visible.
    for (int i = 0; i < 4; ++i) any |= SSR_ssr_OutputSegment(p[i], p[(i + 1) % 4]);
    return any;
}

double manhattan(const double a[2], const double b[2]) { return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]); }

void lerp(const double* a, const double* b, double u, double out[2]) {
    out[0] = (1 - u) * a[0] + u * b[0];
    out[1] = (1 - u) * a[1] + u * b[1];
}

}  // namespace

// An open chain: a range whose end lies before its start draws nothing.
int SSR_ssr_DrawConic0(const double head[5], const double* list, int length) {
    const int count = chainCount(length);
    int s = 0, e = 0;
    double u0 = 0.0, u1 = 0.0;
    if (!normalise(head, count, s, u0, e, u1, false)) return 0;
    return walk(s, u0, e, u1, count, false, [&](int k, double a, double b, int position) {
        double seg[12];
        return segmentAt(list, length, k, seg) ? SSR_ssr_TessellateCubic(seg, a, b, position) : 0;
    });
}

// A closed chain of exactly four segments. All four must be readable, even when the header asks
// for fewer.
int SSR_ssr_DrawConic1(const double head[5], const double* list, int length) {
    double start[4][2];
    double seg[12];
    for (int k = 1; k <= 4; ++k) {
        if (!segmentAt(list, length, k, seg)) return 0;
        start[k - 1][0] = seg[0];
        start[k - 1][1] = seg[1];
    }
    const bool plot = DISPCTX.outputMode == omode::plot;
    if (!plot) {
        // Full circuits: 1 to 4, or a start one past the end, such as 3 to 2. The end parameters
        // must be 0 and 1 too.
        const bool whole4 = (head[0] == 1.0 && head[2] == 4.0) || head[0] == head[2] + 1.0;
        // When the first two start points lie this close, straight sides between the four start
        // points replace the tessellation. Plot mode skips this and is tessellated at any size.
        if (whole4 && head[1] == 0.0 && head[3] == 1.0 && manhattan(start[0], start[1]) <= 2 * DISPCTX.vs.mmUnits)
            return quadrilateral(start);
        // Start and end coincide, so there is nothing to draw; plot mode goes on to the walk.
        if (head[0] == head[2] && head[1] == head[3]) return 0;
    }
    int s = 0, e = 0;
    double u0 = 0.0, u1 = 0.0;
    if (!normalise(head, 4, s, u0, e, u1, true)) return 0;
    return walk(s, u0, e, u1, 4, true, [&](int k, double a, double b, int position) {
        double q[12];
        return segmentAt(list, length, k, q) ? SSR_ssr_TessellateConic(q, a, b, position) : 0;
    });
}

int SSR_ssr_DrawConic2(int baseKind, const double head[5], const double* list, int baseLength) {
    // The offset is negated on a copy: a part-styled curve hands the same
    // header to every piece.
    const double offset = DISPCTX.vs.mirrored ? -head[4] : head[4];
    // An infinite or NaN distance would spread into every point computed from it.
    if (!std::isfinite(offset)) return 0;
    const double delta = -(offset * DISPCTX.vs.k);
    int count = chainCount(baseLength);
    const bool plot = DISPCTX.outputMode == omode::plot;
    if (!plot && baseKind == 1) {
        if (count < 4) return 0;
        count = 4;
        double p[4][2];
        double seg[12];
        for (int k = 1; k <= 4; ++k) {
            // The result needs no test: four counted segments mean at least 94 words, thus 43
            // reals, and segment 4 ends at real 41.
            segmentAt(list, baseLength, k, seg);
            p[k - 1][0] = seg[0];
            p[k - 1][1] = seg[1];
        }
        const double m[2] = {(p[0][0] + p[2][0]) / 2, (p[0][1] + p[2][1]) / 2};
        const double h1 = std::hypot(p[0][0] - p[2][0], p[0][1] - p[2][1]) / 2;
        const double h2 = std::hypot(p[1][0] - p[3][0], p[1][1] - p[3][1]) / 2;
        // A chain collapsed to a point has no size to pull towards: it is walked.
        if (h1 > 0.0 && h2 > 0.0) {
            double q[4][2];
            for (int i = 0; i < 4; ++i) {
                // Moves each corner along its line to the centre by the offset. With a half axis
                // of 10 and an offset of 2 the factor is 0.8 and the corner ends 8 from the
                // centre; a negative offset moves it outwards.
                const double f = ((i % 2 == 0 ? h1 : h2) - offset) / (i % 2 == 0 ? h1 : h2);
                q[i][0] = m[0] + (p[i][0] - m[0]) * f;
                q[i][1] = m[1] + (p[i][1] - m[1]) * f;
            }
            if (manhattan(q[0], q[1]) <= 2 * DISPCTX.vs.mmUnits) return quadrilateral(q);
        }
    }
    int s = 0, e = 0;
    double u0 = 0.0, u1 = 0.0;
    if (!normalise(head, count, s, u0, e, u1, false)) return 0;
    // The joint of a chain whose two halves meet in a cusp: the segments
    // either side of it turn back there.
    int joint = 0;
    // Uses the end as normalise left it: for e = 4, segments 2 and 3 are compared.
    const int k = e / 2;
    double a[12], b[12];
    if (baseKind == 0 && k >= 1 && segmentAt(list, baseLength, k, a) && k + 1 <= count &&
        segmentAt(list, baseLength, k + 1, b)) {
        double v[4][2] = {{a[2], a[3]}, {a[8], a[9]}, {b[2], b[3]}, {b[8], b[9]}};
        for (auto& w : v) SSR_misc_ScaleVector(w);
        auto zero = [](double x) { return std::fabs(x) <= 1e-10; };
        // Within 1e-10, the first vector of segment k must be opposite to the last of k + 1, and
        // the two vectors that meet at the joint must be equal.
        if (zero(v[0][0] + v[3][0]) && zero(v[0][1] + v[3][1]) && zero(v[1][0] - v[2][0]) && zero(v[1][1] - v[2][1]))
            joint = k;
    }
    return walk(s, u0, e, u1, count, true, [&](int seg, double t0, double t1, int position) {
        double q[12];
        if (!segmentAt(list, baseLength, seg, q)) return 0;
        // Tells the tessellator which side of the cusp it is on: 1 before the joint, 2 after it, 0
        // elsewhere.
        const int cusp = joint == 0 ? 0 : seg == joint ? 1 : seg == joint + 1 ? 2 : 0;
        return SSR_ssr_TessellateOffsetSegment(cusp, q[5] != 0.0 ? 1 : 0, position, q, t0, t1, delta);
    });
}

// Segment k runs from point k to point k + 1, so n points give n - 1 segments: 24 words hold 4
// points and 3 segments. Parameters above 1 are clamped here, where normalise would refuse them.
int SSR_ssr_DrawConic3(const double head[5], const double* pts, int length) {
    const int count = length >= 8 ? (length - 8) / 4 : 0;
    int s = 0, e = 0;
    if (!whole(head[0], s) || !whole(head[2], e)) return 0;
    double u0 = head[1], u1 = head[3];
    if (!(u0 >= 0.0 && u1 >= 0.0)) return 0;
    if (u0 > 1.0) u0 = 1.0;
    if (u1 > 1.0) u1 = 1.0;
    if (s < 1 || e > count - 1 || e < s) return 0;
    const bool pick = DISPCTX.outputMode == omode::pick;
    int result = 0;
    for (int k = s; k <= e; ++k) {
        const double* a = pts + 2 * (k - 1);
        const double* b = pts + 2 * k;
        if (k == s) {
            // A copy, because the conversion works in place and the point list must stay
            // unchanged.
            double p[2] = {a[0], a[1]};
            if (u0 > 0.0) lerp(a, b, u0, p);
            SSR_misc_ConvertPapDev(p);
            SSR_ssr_BufferPolylinePoint(bufkind::begin, p);
        }
        double p[2] = {b[0], b[1]};
        if (k == e && u1 < 1.0) lerp(a, b, u1, p);
        SSR_misc_ConvertPapDev(p);
        // When the range is a single segment, its begin point is followed directly by the last
        // one.
        if (SSR_ssr_BufferPolylinePoint(k == e ? bufkind::last : bufkind::next, p) == 1) {
            result = 1;
            if (pick) {
                DISPCTX.pick.detail = k;
                // Leaves before the last point was sent; SSR_ssr_DrawConicBySubtype then ends the
                // run.
                return 1;
            }
        }
    }
    return result;
}

// The segment numbers in head[0] and head[2] are not looked at: the list's first segment is drawn
// between the two parameters.
int SSR_ssr_DrawConic4(const double head[5], const double* list, int length) {
    const double u0 = head[1], u1 = head[3];
    if (!(u0 >= 0.0 && u0 < 1.0 && u1 > 0.0 && u1 <= 1.0)) return 0;
    double seg[12];
    if (!segmentAt(list, length, 1, seg)) return 0;
    const int r = SSR_ssr_TessellateConic(seg, u0, u1, curvepos::only);
    if (r == 1 && DISPCTX.outputMode == omode::pick) DISPCTX.pick.detail = 1;
    return r;
}

int SSR_ssr_DrawConicBySubtype(int subtype, int baseKind, const double head[5], const double* list, int length) {
    int r = 0;
    switch (subtype) {
    case conicsub::cubicChain: r = SSR_ssr_DrawConic0(head, list, length); break;
    case conicsub::closedChain: r = SSR_ssr_DrawConic1(head, list, length); break;
    case conicsub::offset: r = SSR_ssr_DrawConic2(baseKind, head, list, length); break;
    case conicsub::points:
        r = SSR_ssr_DrawConic3(head, list, length);
        // Points go through the polyline buffer, so its run is ended here rather than the curve
        // run below.
        SSR_ssr_EndPolylineRun();
        return r;
    case conicsub::single: r = SSR_ssr_DrawConic4(head, list, length); break;
    default: return 0;
    }
    SSR_ssr_EndCurveRun(&TESSSTATE.dash);
    return r;
}

void SSR_conic_Reals(const std::int32_t* w, int length, int first, std::vector<double>& out) {
    out.clear();
    if (!w || length <= first) return;
    // An odd word at the end is dropped: 15 words from word 8 give 3 reals.
    const int n = (length - first) / 2;
    if (n == 0) return;  // one word past the head holds no real
    out.resize(static_cast<std::size_t>(n));
    // Copied bytewise, since 32-bit words need not be aligned for a double.
    std::memcpy(out.data(), w + first, static_cast<std::size_t>(n) * sizeof(double));
}

// On false, out may be partly filled and its list may still hold what it had before.
bool SSR_conic_Read(int model, int subtype, const std::int32_t* w, int length, ConicData& out) {
    out.baseKind = 0;
    out.head[4] = 0.0;
    if (!w || length < 8) return false;
    std::memcpy(out.head, w, 4 * sizeof(double));
    if (subtype != conicsub::offset) {
        SSR_conic_Reals(w, length, 8, out.list);
        out.length = length;
        return true;
    }
    // An offset curve needs 11 words: the header, the offset in words 8 and 9, and the base
    // element in word 10.
    if (length < 11) return false;
    std::memcpy(&out.head[4], w + 8, sizeof(double));
    const std::int32_t base[2] = {model, w[10]};
    std::int32_t header[20];
    std::int32_t baseLength = 0;
    // The length is asked for first, to size the buffer for the data.
    if (C_mgqry_rtrvhd(base, header, &baseLength) != 0 || baseLength <= 0) return false;
    std::vector<std::int32_t> words(static_cast<std::size_t>(baseLength));
    if (C_mgqry_retrve_l(base, baseLength, 0, words.data()) != 0) return false;
    out.baseKind = C_mgqry_getsgt(base);
    SSR_conic_Reals(words.data(), baseLength, 8, out.list);
    // The base element's length, as the drawers check their list against it.
    out.length = baseLength;
    return true;
}
