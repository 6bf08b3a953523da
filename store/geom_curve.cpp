// The curve element readers: ends with unit end tangents, segment
// definitions and spline ranges of lines, arcs, polylines, the curve types
// 12, 15 and 16 and labels, and the polyline operations they stand on.
#include <cmath>
#include <cstring>

#include "store/geom.h"
#include "store/memb.h"
#include "store/payload.h"
#include "store/tol.h"
#include "store/vec.h"

namespace pl = ms::payload;

namespace {

// The piece element a subtype-2 curve names in payload word 10 (the low
// half of dword 5), when that is another type-15 curve of the same model.
bool pieceOf(const ElementHandle& h, int len, ElementHandle& piece) {
    // Dword 5 holds bits, not a real, so it is copied with memcpy instead of converted by value.
    // Bits 0x00030007, for instance, name element 7, and the high half is dropped here.
    float d5 = 0;
    if (!pl::read(h, len, 5, 1, &d5)) return false;
    std::uint32_t bits;
    std::memcpy(&bits, &d5, sizeof bits);
    piece = ElementHandle{h.model, static_cast<std::uint16_t>(bits & 0xffffu)};
    // Number 0 names no element, and a curve that names itself would recurse onto itself. Longer
    // rings of references are not seen here; the depth limit in splineInfo and segmentOf ends
    // them.
    if (piece.number == 0 || piece.number == h.number) return false;
    return pl::info(piece).type == etype::conic;
}

// All outputs are zeroed first and filled only at the end, so an early return leaves them all 0. A
// subtype-2 curve recurses into its piece for the segment count alone; its range comes from its
// own first four reals.
void splineInfo(const ElementHandle& h, int depth, std::int16_t& n, std::int16_t& first, float& t0,
                std::int16_t& last, float& t1, float& closure) {
    n = first = last = 0;
    t0 = t1 = closure = 0;
    const pl::Info e = pl::info(h);
    float head[5] = {};
    if (e.type != etype::conic || !pl::read(h, e.len, 0, 4, head)) return;
    std::int16_t count = 0;
    float close = 0;
    if (e.subtype == 2) {
        if (depth >= kReferenceDepth || !pl::read(h, e.len, 4, 1, &close)) return;
        ElementHandle piece;
        if (!pieceOf(h, e.len, piece)) return;
        std::int16_t pf = 0, pl2 = 0;
        float a = 0, b = 0, c = 0;
        // The piece's own range and closure land in throwaway variables; a count of 0 from it
        // means the whole chain could not be read.
        splineInfo(piece, depth + 1, count, pf, a, pl2, b, c);
        if (count == 0) return;
    } else if (e.len >= 6) {
        // The count follows from the length: 4 leading reals, a stride of 2 or 10 per segment, and
        // 2 reals for the closing point. Length 26 gives (26 - 6) / 10 = 2 segments; subtype 3
        // with length 12 gives 3. segmentOf must use the same layout.
        count = static_cast<std::int16_t>(e.subtype == 3 ? (e.len - 6) / 2 : (e.len - 6) / 10);
    }
    n = count;
    // Segment indices are stored as reals and cut toward zero, so 2.9 becomes 2. They are not
    // compared with the count here; endGeometry does that before using them.
    first = pl::word16(std::trunc(double{head[0]}));
    t0 = head[1];
    last = pl::word16(std::trunc(double{head[2]}));
    t1 = head[3];
    closure = close;
}

bool segmentOf(const ElementHandle& h, int i, float seg[12], int depth) {
    const pl::Info e = pl::info(h);
    if (i < 1) return false;
    if (e.type == etype::curve12) {
        // Records advance by 5 reals but 9 are read, so the last four are the point and direction
        // that open the next record: segment 1 takes dwords 4-12, segment 2 takes 9-17. v[4]
        // scales both directions, and the ratio r1 = 0 keeps the segment non-rational.
        float v[9];
        if (!pl::read(h, e.len, 5 * i - 1, 9, v)) return false;
        const float out[12] = {v[0], v[1], v[4] * v[2], v[4] * v[3], 1, 0, 1, 0, v[4] * v[7], v[4] * v[8], v[5], v[6]};
        std::memcpy(seg, out, sizeof out);
        return true;
    }
    if (e.type == etype::curve16 || (e.type == etype::conic && e.subtype == 3)) {
        float p[4];
        if (!pl::read(h, e.len, 2 * i + 2, 4, p)) return false;
        // The chord serves as both end tangents, which makes a straight segment: points (0, 0) and
        // (4, 2) give T0 = T1 = (4, 2).
        const float dx = p[2] - p[0], dy = p[3] - p[1];
        const float out[12] = {p[0], p[1], dx, dy, 1, 0, 0, 0, dx, dy, p[2], p[3]};
        std::memcpy(seg, out, sizeof out);
        return true;
    }
    if (e.type != etype::conic) return false;
    if (e.subtype == 2) {
        ElementHandle piece;
        if (depth >= kReferenceDepth || !pieceOf(h, e.len, piece)) return false;
        // The segment number passes on unchanged, because a subtype-2 curve counts its segments as
        // its piece does.
        return segmentOf(piece, i, seg, depth + 1);
    }
    // Twelve reals are read at a stride of ten: segment 1 is dwords 4-15 and segment 2 is 14-25,
    // so the end point of one is also the start point of the next.
    return pl::read(h, e.len, 10 * i - 6, 12, seg);
}

// Turns the normal form into end points. For {0, 1, 2, 3, 7} the base point is (0, 2), the ends
// are (3, 2) and (7, 2), and the tangent is (1, 0), the direction of growing t.
void lineEnds(const float* l, float* s, float* e, float* ts, float* te) {
    const double cx = double{l[2]} * l[0], cy = double{l[2]} * l[1];
    s[0] = static_cast<float>(cx + double{l[3]} * l[1]);
    s[1] = static_cast<float>(cy - double{l[3]} * l[0]);
    e[0] = static_cast<float>(cx + double{l[4]} * l[1]);
    e[1] = static_cast<float>(cy - double{l[4]} * l[0]);
    ts[0] = te[0] = l[1];
    ts[1] = te[1] = -l[0];
}

bool evalAt(const float* seg, double t, float* p, float* tan) {
    float coef[12];
    MS_geom_CurveToCubic(seg, coef);
    // MS_geom_EvalCubic writes nothing when the weight vanishes at t, so the NaN filled in here
    // survives and the finite test turns it into a failure.
    float pt[2] = {NAN, NAN}, tg[2] = {NAN, NAN};
    MS_geom_EvalCubic(t, coef, 0.0, pt, tg);
    if (!pl::finite(pt, 2) || !pl::finite(tg, 2)) return false;
    float len = 0;
    MS_vec_Normalize2(tg, tan, len);
    p[0] = pt[0];
    p[1] = pt[1];
    return true;
}

bool endGeometry(const ElementHandle& h, float* start, float* end, float* ts, float* te, int depth) {
    const pl::Info e = pl::info(h);
    float v[5];
    // Composite subtypes 7 and 5 are read with the same first five reals as a line and an arc.
    const bool lineLike = e.type == etype::line || (e.type == etype::composite && e.subtype == 7);
    const bool arcLike = e.type == etype::circle || (e.type == etype::composite && e.subtype == 5);
    if (lineLike) {
        if (!pl::read(h, e.len, 0, 5, v)) return false;
        lineEnds(v, start, end, ts, te);
        return true;
    }
    if (arcLike) {
        if (!pl::read(h, e.len, 0, 5, v)) return false;
        const double a0 = v[3], a1 = v[4], r = v[2];
        start[0] = static_cast<float>(v[0] + r * std::cos(a0));
        start[1] = static_cast<float>(v[1] + r * std::sin(a0));
        end[0] = static_cast<float>(v[0] + r * std::cos(a1));
        end[1] = static_cast<float>(v[1] + r * std::sin(a1));
        // Both tangents point counter-clockwise: at angle 0 the start tangent is (0, 1).
        ts[0] = static_cast<float>(-std::sin(a0));
        ts[1] = static_cast<float>(std::cos(a0));
        te[0] = static_cast<float>(-std::sin(a1));
        te[1] = static_cast<float>(std::cos(a1));
        return true;
    }
    if (e.type == etype::conic) {
        std::int16_t n = 0, first = 0, last = 0;
        float t0 = 0, t1 = 0, closure = 0;
        splineInfo(h, depth, n, first, t0, last, t1, closure);
        // A range outside the curve fails here, whereas MS_geom_NearestPointOnCurve falls back to
        // the whole curve.
        if (n < 1 || first < 1 || first > n || last < 1 || last > n) return false;
        float seg[12];
        float p0[2], q0[2], p1[2], q1[2];
        if (!segmentOf(h, first, seg, depth) || !evalAt(seg, t0, p0, q0)) return false;
        // When the range lies in one segment, seg still holds it and the second read is skipped.
        if (last != first && !segmentOf(h, last, seg, depth)) return false;
        if (!evalAt(seg, t1, p1, q1)) return false;
        MS_vec_Copy2(p0, start);
        MS_vec_Copy2(q0, ts);
        MS_vec_Copy2(p1, end);
        MS_vec_Copy2(q1, te);
        return true;
    }
    if (e.type == etype::polyline) {
        std::int16_t seg = 1, lastSeg = 0;
        Status st = 0;
        float a[5], b[5];
        MS_geom_PolylineOp(3, h, nullptr, seg, a, st);
        // Only status 2 is a failure. Status 1 is normal for the first and last segments, and
        // their line is valid.
        if (st == 2) return false;
        MS_geom_PolylineOp(2, h, nullptr, lastSeg, b, st);
        MS_geom_PolylineOp(3, h, nullptr, lastSeg, b, st);
        if (st == 2) return false;
        float s2[2], t2[2];
        lineEnds(a, start, s2, ts, t2);
        lineEnds(b, s2, end, t2, te);
        return true;
    }
    if (e.type == etype::label && (e.subtype == 1 || e.subtype == 4)) {
        // Labels may name other labels, so the depth is passed down through each member and bounds
        // the recursion.
        if (depth >= kReferenceDepth) return false;
        ElementHandle m[2];
        MS_memb_ReadMemberHandles(h, 2, 0, m);
        float s[2], en[2], a[2], b[2];
        if (m[0].number == 0 || m[0].number == h.number) return false;
        if (e.subtype == 1) return endGeometry(m[0], start, end, ts, te, depth + 1);
        if (m[1].number == 0 || m[1].number == h.number) return false;
        float s1[2], e1[2], a1[2], b1[2];
        // Subtype 4 runs from the start of its first member to the end of its second; both must be
        // readable before an output is written.
        if (!endGeometry(m[0], s, en, a, b, depth + 1) || !endGeometry(m[1], s1, e1, a1, b1, depth + 1)) return false;
        MS_vec_Copy2(s, start);
        MS_vec_Copy2(a, ts);
        MS_vec_Copy2(e1, end);
        MS_vec_Copy2(b1, te);
        return true;
    }
    return false;
}

}  // namespace

void MS_geom_GetSplineInfo(const ElementHandle& h, std::int16_t& n, std::int16_t& first, float& t0,
                           std::int16_t& last, float& t1, float& closure) {
    splineInfo(h, 0, n, first, t0, last, t1, closure);
}

bool ms::geom::segment(const ElementHandle& h, int i, float* seg) { return segmentOf(h, i, seg, 0); }

void MS_geom_GetSegment(const ElementHandle& h, std::int16_t i, float seg[12]) {
    // Reading into a temporary keeps seg untouched when the segment cannot be read.
    float tmp[12];
    if (segmentOf(h, i, tmp, 0)) std::memcpy(seg, tmp, sizeof tmp);
}

void MS_geom_GetEndGeometry(const ElementHandle& h, float* start, float* end, float* startTangent,
                            float* endTangent, Status& status) {
    float s[2], e[2], a[2], b[2];
    if (!endGeometry(h, s, e, a, b, 0)) {
        status = 1;
        return;
    }
    MS_vec_Copy2(s, start);
    MS_vec_Copy2(e, end);
    MS_vec_Copy2(a, startTangent);
    MS_vec_Copy2(b, endTangent);
    status = 0;
}

void MS_geom_PolylineOp(std::int16_t mode, const ElementHandle& h, const float* point, std::int16_t& segment,
                        float* line, Status& status) {
    if (h.number == 0 || mode < 1 || mode > 5) {
        status = 2;
        return;
    }
    auto lastSegment = [&]() -> std::int16_t {
        const pl::Info e = pl::info(h);
        float c = 0;
        if (!pl::read(h, e.len, 0, 1, &c)) return 0;
        // Dword 0 is the point count, limited by the (len - 1) / 2 points that fit after it. Four
        // points make three segments.
        return static_cast<std::int16_t>(pl::count(c, (e.len - 1) / 2) - 1);
    };
    switch (mode) {
    case 1: {
        std::int16_t index = 0;
        // This status is not looked at: a polyline without segments gives index 0, for which
        // MS_geom_PolylineSegmentLine then reports 2.
        Status err = 0;
        MS_geom_NearestPolylineSegment(h, point, index, err);
        segment = index;
        MS_geom_PolylineSegmentLine(h, segment, line, status);
        return;
    }
    case 2:
        segment = lastSegment();
        status = 0;
        return;
    case 3:
        MS_geom_PolylineSegmentLine(h, segment, line, status);
        return;
    case 4:
        segment = 1;
        MS_geom_PolylineSegmentLine(h, segment, line, status);
        return;
    default:
        segment = lastSegment();
        MS_geom_PolylineSegmentLine(h, segment, line, status);
        return;
    }
}
