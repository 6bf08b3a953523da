// commands/annotate/dim_split.cpp — the finishing steps of a build: the
// dimension line split where the text box stands on it, the piece reaching a
// text placed outside, and the terminators written onto the line members.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/geom.h"
#include "commands/annotate/text.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/attr.h"
#include "store/cgeom.h"
#include "store/dim.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/tol.h"

namespace {

// These four codes are the outside forms of a terminator. ANN_dim_SetLeaderTerminator takes 1 off
// such a code to get its inside form, so 12 becomes 11.
bool isOutside(std::int16_t c) { return c == 2 || c == 10 || c == 12 || c == 18; }

// Slot 1 takes slot 0's attribute words (subtype 6).
void copyAttributes(const ElementHandle& from, const ElementHandle& to) {
    std::int16_t rec[10] = {}, len = 0;
    MS_attr_GetAttributes10(from, rec, len);
    // An element without attribute words leaves the target's own words as they are.
    if (len == 0) return;
    rec[1] = 6;
    MS_attr_SetElementAttributes(to, rec);
}

// Takes the range of line parameters that the text box covers, p0 to p1, and compares it with the
// line's own range, t0 to t1. Slot 0 keeps the part before the text and slot 1 the part behind it.
// A text clear of the line makes slot 1 the piece that bridges the gap instead. Attribute word 5
// set to kMarker shows a slot that has no piece of its own in the result.
void splitLine(const ElementHandle& dim, std::int16_t style, const float edges[20], Status& status) {
    ElementHandle* S = DIMMEMBERS.slots;
    float l0[5], l1[5];
    if (!dimx::line(S[0], l0) || !dimx::line(S[1], l1)) {
        status = 9;
        return;
    }
    // Both pieces must run the same way before parameters can be compared. Negating all five
    // values turns the line round, so a range of 2 to 5 becomes -2 to -5 and needs the swap to
    // rise again as -5 to -2. The start and end codes change places with it.
    if (double{l0[0]} * l1[0] + double{l0[1]} * l1[1] < dimk::kOppositeDot) {
        for (float& x : l1) x = -x;
        if (l1[3] > l1[4]) std::swap(l1[3], l1[4]);
        dimx::write(S[1], 0, 5, l1);
        dimx::setCodes(S[1], dimx::attr(S[1], 7), dimx::attr(S[1], 6));
    }
    // The box is cut with a stretch of the line far longer than the piece itself, so that a text
    // standing beyond either end still yields parameters.
    float big[5] = {l0[0], l0[1], l0[2], static_cast<float>(-dimk::kSplitRange), static_cast<float>(dimk::kSplitRange)};
    double p0 = 0, p1 = 0;
    bool any = false;
    for (int e = 0; e < 4; ++e) {
        float x[2];
        Status st = 1;
        CON_geom_SegmentIntersect(big, edges + 5 * e, x, st);
        if (st != 0) continue;
        const double t = ANN_geom_LineParameter(l0, x);
        if (!any) p0 = p1 = t;
        p0 = std::min(p0, t);
        p1 = std::max(p1, t);
        any = true;
    }
    if (!any) {
        if (style == 11) ANN_dim_DropSecondMember(dim);
        else dimx::setAttr(S[1], 5, dimk::kMarker);
        return;
    }
    const double t0 = l0[3], t1 = l0[4];
    const bool in0 = p0 >= t0 && p0 <= t1, in1 = p1 >= t0 && p1 <= t1;
    // Codes are read from slot 0 before setCodes changes them below. Slot 1 gets its own codes and
    // marker only after copyAttributes, which would otherwise overwrite them.
    const std::int16_t first = dimx::attr(S[0], 6), second = dimx::attr(S[0], 7);
    copyAttributes(S[0], S[1]);
    // When the box covers just one end of the line, the end code falls back to an arrow if none
    // was set.
    const std::int16_t last = second != 0 ? second : dimk::kArrow;
    float a[5], b[5];
    std::memcpy(a, l0, sizeof a);
    std::memcpy(b, l0, sizeof b);
    // The box lies within the line: with a range of 0 to 10 and a box from 4 to 6, slot 0 becomes
    // 0 to 4 and slot 1 becomes 6 to 10. Each piece keeps the terminator of its outer end, and the
    // ends at the text stay bare.
    if (in0 && in1) {
        a[4] = static_cast<float>(p0);
        b[3] = static_cast<float>(p1);
        dimx::write(S[0], 0, 5, a);
        dimx::write(S[1], 0, 5, b);
        dimx::setCodes(S[0], first, 0);
        dimx::setCodes(S[1], 0, second);
    } else if (in0) {
        // The box reaches past the end of the line: with a range of 0 to 10 and a box from 8 to
        // 12, slot 0 stops at 8 and nothing is left for slot 1, which is marked.
        a[4] = static_cast<float>(p0);
        dimx::write(S[0], 0, 5, a);
        dimx::setCodes(S[0], first, 0);
        dimx::setAttr(S[1], 5, dimk::kMarker);
        dimx::setCodes(S[1], 0, last);
    } else if (in1) {
        // The box reaches past the start, so the remaining part goes to slot 1 and slot 0 is the
        // marked one. Slot 1's marker is cleared because an earlier split may have left it set.
        b[3] = static_cast<float>(p1);
        dimx::write(S[1], 0, 5, b);
        dimx::setAttr(S[1], 5, 0);
        dimx::setCodes(S[1], 0, last);
        dimx::setAttr(S[0], 5, dimk::kMarker);
        dimx::setCodes(S[0], first, 0);
    } else {
        // Neither box limit falls on the line. With a line from 5 to 9 and a box from 1 to 3, slot
        // 1 becomes the bridge from 3 to 5; with a box from 12 to 14 it runs from 9 to 12. If the
        // box covers the whole line there is no gap to bridge and slot 1 is marked.
        if (t0 >= p1) {
            b[3] = static_cast<float>(p1), b[4] = static_cast<float>(t0);
            dimx::write(S[1], 0, 5, b);
        } else if (t1 <= p0) {
            b[3] = static_cast<float>(t1), b[4] = static_cast<float>(p0);
            dimx::write(S[1], 0, 5, b);
        } else {
            dimx::setAttr(S[1], 5, dimk::kMarker);
        }
        if (first == 0 && second == 0) dimx::setCodes(S[0], style == 5 ? 0 : dimk::kArrow, dimk::kArrow);
        dimx::setCodes(S[1], 0, 0);
    }
    if (style == 11) ANN_dim_DropSecondMember(dim);
}

// Brings an angle to the turn that begins at a0, so that it can be compared directly with an arc
// end that may lie past a full turn. With a0 = 4.71, an angle of 0.5 becomes 6.78.
double raised(double theta, double a0) {
    dimx::reduce(theta);
    if (theta < a0) theta += kTwoPi;
    return theta;
}

// The counterpart of splitLine for arcs, working with angles. Because raised() lifts every
// crossing to a0 or above, a box over the arc's start gives one small angle and one almost a full
// turn larger, and the cases below rely on that.
void splitArc(const float edges[20], Status& status) {
    ElementHandle* S = DIMMEMBERS.slots;
    float a[5];
    if (!dimx::arc(S[0], a) || dimx::info(S[1]).type != etype::circle) {
        status = 9;
        return;
    }
    // The box is cut with the full circle, so that a text beside the arc is found as well.
    const float full[5] = {a[0], a[1], a[2], 0, static_cast<float>(kTwoPi)};
    double lo = 0, hi = 0;
    bool any = false;
    const double a0 = a[3], a1 = a[4];
    const auto take = [&](const float* p) {
        const double th = raised(std::atan2(double{p[1]} - a[1], double{p[0]} - a[0]), a0);
        if (!any) lo = hi = th;
        lo = std::min(lo, th);
        hi = std::max(hi, th);
        any = true;
    };
    for (int e = 0; e < 4; ++e) {
        float p1[2], p2[2];
        Status st = 2;
        CON_geom_SegmentArcIntersect(edges + 5 * e, full, p1, p2, st);
        // The status tells which points are valid: 0 means both, -1 only the first and -2 only the
        // second. The other point must not be read.
        if (st == 0 || st == -1) take(p1);
        if (st == 0 || st == -2) take(p2);
    }
    if (!any) {
        dimx::setAttr(S[1], 5, dimk::kMarker);
        return;
    }
    const std::int16_t first = dimx::attr(S[0], 6), second = dimx::attr(S[0], 7);
    float s0[5], s1[5];
    std::memcpy(s0, a, sizeof s0);
    std::memcpy(s1, a, sizeof s1);
    if (hi <= a1) {
        s0[4] = static_cast<float>(lo);
        s1[3] = static_cast<float>(hi), s1[4] = static_cast<float>(a1);
        dimx::write(S[0], 0, 5, s0);
        copyAttributes(S[0], S[1]);
        dimx::write(S[1], 0, 5, s1);
        dimx::setCodes(S[0], first, 0);
        dimx::setCodes(S[1], 0, second);
    } else if (lo <= a1) {
        // One limit of the box is on the arc. Take an arc from 1 to 3. A box from 0.8 to 1.2 gives
        // lo = 1.2 and hi = 7.08, and this wide spread means that the arc's start is covered, so
        // slot 1 keeps 1.2 to 3. A box from 2.8 to 3.2 spreads by only 0.4 and covers the end, so
        // slot 0 keeps 1 to 2.8.
        if (hi - lo >= dimk::kArcSplitThreshold) {
            copyAttributes(S[0], S[1]);
            s1[3] = static_cast<float>(lo), s1[4] = static_cast<float>(a1);
            dimx::write(S[1], 0, 5, s1);
            dimx::setCodes(S[1], 0, second);
            dimx::setAttr(S[0], 5, dimk::kMarker);
        } else {
            s0[4] = static_cast<float>(lo);
            dimx::write(S[0], 0, 5, s0);
            dimx::setCodes(S[0], first, 0);
            dimx::setAttr(S[1], 5, dimk::kMarker);
        }
    } else {
        // The text is off the arc and the shorter way round is bridged. For an arc from 1 to 3 and
        // a box from 5.5 to 6, the way to the start is 1.28 and the way from the end is 2.5, so
        // slot 1 runs from -0.28 to 1. Subtracting the full turn keeps the range rising.
        if (a0 - hi + kTwoPi <= lo - a1) {
            s1[3] = static_cast<float>(hi - kTwoPi), s1[4] = static_cast<float>(a0);
        } else {
            s1[3] = static_cast<float>(a1), s1[4] = static_cast<float>(lo);
        }
        dimx::setAttr(S[1], 1, 6);
        dimx::write(S[1], 0, 5, s1);
        dimx::setCodes(S[1], 0, 0);
    }
}

// Positions on the curve are pairs of span number and parameter within the span, and they are
// compared as their sum, so {2, 0.25} counts as 2.25. A and B are the ends of the whole dimension
// curve taken from the dimension's values, so the split does not depend on how the pieces were cut
// before.
void splitCurve(const ElementHandle& dim, const float corners[8], Status& status) {
    ElementHandle* S = DIMMEMBERS.slots;
    float v[6] = {};
    dimx::value(dim, 6, v);
    if (!dimx::finite(v, 6) || !dimx::isPiece(S[0]) || !dimx::isPiece(S[1])) {
        status = 9;
        return;
    }
    const float A[2] = {v[2], v[3]}, B[2] = {v[4], v[5]};
    const double posA = double{A[0]} + A[1], posB = double{B[0]} + B[1];
    if (posB < posA) return;
    double best1 = dimk::kFarPosition, best2 = dimk::kFarPosition;
    float q1[2] = {}, q2[2] = {};
    bool found1 = false, found2 = false;
    for (const auto& pair : dimk::kCornerPairs) {
        const float* c0 = corners + 2 * pair[0];
        const float* c1 = corners + 2 * pair[1];
        float line[5];
        if (!dimx::lineThrough(c0, c1, line)) continue;
        // The intersection returns one point for each hint, so every line is tried from both of
        // its corners. The crossing nearest A and the one nearest B are kept, and they may be the
        // same one.
        for (const float* hint : {c0, c1}) {
            float p[2], tangent[2], t = 0;
            std::int16_t span = 0;
            Status st = 1;
            MS_geom_IntersectLineCurve(1, line, S[0], hint, p, tangent, span, t, st);
            if (st != 0 || !std::isfinite(t)) continue;
            const double pos = static_cast<double>(span) + t;
            if (std::fabs(pos - posA) < best1) {
                best1 = std::fabs(pos - posA);
                q1[0] = span, q1[1] = t;
                found1 = true;
            }
            if (std::fabs(pos - posB) < best2) {
                best2 = std::fabs(pos - posB);
                q2[0] = span, q2[1] = t;
                found2 = true;
            }
        }
    }
    const double p1 = double{q1[0]} + q1[1], p2 = double{q2[0]} + q2[1];
    // Either piece may carry the marker from an earlier split; the last case sets it again on slot
    // 1 where needed.
    dimx::setAttr(S[0], 5, 0);
    dimx::setAttr(S[1], 5, 0);
    const std::int16_t a6 = dimx::attr(S[0], 6), b7 = dimx::attr(S[1], 7);
    // Text between the ends: with A = 1, B = 5 and crossings at 2.5 and 3.5, slot 0 ends at 2.5
    // and slot 1 starts at 3.5. Only the inner ends are written.
    if (found1 && found2 && posA < p1 && p2 < posB) {
        dimx::write(S[0], 2, 2, q1);
        dimx::write(S[1], 0, 2, q2);
        dimx::setCodes(S[0], a6, 0);
        dimx::setCodes(S[1], 0, b7);
    } else if (found1 && found2 && p1 >= posB && p2 > posB) {
        // The text lies beyond B: slot 0 takes the whole curve and slot 1 bridges from B to the
        // crossing nearest it, without terminators.
        dimx::write(S[0], 0, 2, A);
        dimx::write(S[0], 2, 2, B);
        dimx::write(S[1], 0, 2, B);
        dimx::write(S[1], 2, 2, q2);
        dimx::setCodes(S[1], 0, 0);
    } else if (found1 && found2 && p2 <= posA && p1 < posA) {
        // The text lies before A, so the roles turn round: slot 0 is the bare bridge up to A and
        // slot 1 carries the whole curve.
        dimx::write(S[0], 0, 2, q1);
        dimx::write(S[0], 2, 2, A);
        dimx::setCodes(S[0], 0, 0);
        dimx::write(S[1], 0, 2, A);
        dimx::write(S[1], 2, 2, B);
    } else {
        dimx::write(S[0], 0, 2, A);
        dimx::write(S[0], 2, 2, B);
        dimx::write(S[1], 0, 2, found2 ? q2 : B);
        dimx::setAttr(S[1], 5, dimk::kMarker);
        dimx::setCodes(S[1], 0, 0);
    }
}

}  // namespace

// Reads DIMMEMBERS as it stands and collects nothing itself, so the slots must already hold this
// dimension's members. A style that is not split, or an empty slot among 0, 1 and 4, leaves the
// dimension alone with status 0.
void ANN_dim_SplitAroundText(std::int16_t op, const ElementHandle& dim, Status& status) {
    (void)op;
    status = 0;
    const dimx::Info d = dimx::info(dim);
    const std::int16_t style = d.subtype;
    if (style == 9 || style == 10 || style >= 25) return;
    const dimx::KindOfDimension kindOf(d.type);
    const ElementHandle* S = DIMMEMBERS.slots;
    if (S[0].number == 0 || S[1].number == 0 || S[4].number == 0) return;
    float corners[8], edges[20], centre[2];
    ANN_text_AnchorPoint(S[4], corners, edges, centre);
    switch (dimx::info(S[0]).type) {
    case etype::line: splitLine(dim, style, edges, status); break;
    case etype::circle: splitArc(edges, status); break;
    case etype::conic:
        if (style == 12) splitCurve(dim, corners, status);
        break;
    default: status = 9; break;
    }
}

// Uses slot 1 as the piece that reaches a text placed beyond the dimension line. If the text
// position is within the line or arc, no such piece is needed and the second member is dropped.
void ANN_dim_ExtendToText(std::int16_t op, const ElementHandle& dim, Status& status) {
    (void)op;
    status = 0;
    const dimx::Info d = dimx::info(dim);
    const std::int16_t style = d.subtype;
    ElementHandle* S = DIMMEMBERS.slots;
    if (style > 8 || S[4].number == 0) return;
    float T[2];
    if (!dimx::reals(S[4], 2, 2, T)) return;
    float a[5];
    if (dimx::arc(S[0], a)) {
        const double theta = raised(std::atan2(double{T[1]} - a[1], double{T[0]} - a[0]), a[3]);
        if (theta <= a[4]) {
            ANN_dim_DropSecondMember(dim);
            return;
        }
        float tw = 0, th = 0, pos[2], H = 0, p = 0, q = 0, r = 0;
        ANN_dim_TextExtents(S[4], tw, th, pos, H, p, q, r);
        // The text width is turned into an angle at the arc's radius, so that the extension runs
        // on under the text and not just to its position.
        const double phi = a[2] > 0 ? std::atan(tw / a[2]) : 0.0;
        float piece[5] = {a[0], a[1], a[2], a[4], static_cast<float>(theta + phi)};
        // Going on from the arc's end would be the longer way, so the piece comes from the other
        // side. With an arc from 1 to 2 and the text at 6, the ways are 4 and 1.28, and the piece
        // runs from -0.28 - phi to 1.
        if (!(theta - a[4] <= a[3] - theta + kTwoPi)) {
            piece[3] = static_cast<float>(theta - phi - kTwoPi);
            piece[4] = a[3];
        }
        ANN_dim_StoreExtension(dim, piece, status);
        return;
    }
    float l[5];
    if (!dimx::line(S[0], l)) return;
    float E0[2], E1[2];
    dimx::lineEnds(l, E0, E1);
    // The product of the vectors from the text to both ends is negative when the text stands
    // between them. For ends at 0 and 10 on an axis, a text at 4 gives -24 and one at 13 gives 39.
    const double d2 = (double{E0[0]} - T[0]) * (double{E1[0]} - T[0]) + (double{E0[1]} - T[1]) * (double{E1[1]} - T[1]);
    if (d2 <= DistanceTolerance) {
        ANN_dim_DropSecondMember(dim);
        return;
    }
    float nearer[2];
    ANN_geom_NearerOf(E0, E1, T, nearer);
    const float g[5] = {nearer[0], nearer[1], T[0], T[1], 0};
    ANN_dim_StoreExtension(dim, g, status);
}

void ANN_dim_ApplyTerminators(std::int16_t op, const ElementHandle& dim, std::int16_t first, std::int16_t second,
                              Status& status) {
    status = 0;
    const dimx::Info d = dimx::info(dim);
    const std::int16_t style = d.subtype;
    const dimx::KindOfDimension kindOf(d.type);
    const std::int16_t c1 = dimx::class1(style), c2 = dimx::class2(style), c3 = dimx::class3(style),
                       c5 = dimx::class5(style);
    ElementHandle* S = DIMMEMBERS.slots;
    if (c3 == 4) {
        ANN_dim_SetLeaderTerminator(op, dim, first, status);
        return;
    }
    // A chain shares its dots: the next dimension starts without one.
    if (DIMCHAIN.state == 2 && DIMCHAIN.count >= 1 && (first == dimk::kDot || first == dimk::kDotPlus)) first = 0;
    if (c1 == 6) {
        dimx::setCodes(S[0], first, 0);
        dimx::setCodes(S[1], 0, second);
        dimx::setAttr(S[5], 7, first);
        dimx::setAttr(S[6], 7, second);
        return;
    }
    const bool occupied1 = S[1].number != 0;
    bool single = c5 != 2;
    // A single dimension line carries both terminators on slot 0. Otherwise the stored ranges
    // decide below which piece holds which end.
    if (!single)
        single = (c2 == 1 || c1 == 3 || c1 == 8 || c1 == 9 || (c1 == 10 && !occupied1)) && !(c1 == 4 && occupied1);
    float l0[5] = {}, l1[5] = {}, v[4] = {};
    dimx::reals(S[0], 0, 5, l0);
    dimx::reals(S[1], 0, 5, l1);
    dimx::value(dim, 4, v);
    const bool isArc = dimx::info(S[0]).type == etype::circle;
    // Arc ranges are angles; multiplying by the radius turns their difference into a length that
    // the distance tolerance can judge.
    const double scale = isArc ? std::max(double{l0[2]}, 0.0) : 1.0;
    const double tol = DistanceTolerance * dimk::kCodeToleranceFactor;
    const auto near = [&](double a, double b) { return std::fabs(a - b) * scale <= tol; };
    double r0 = v[2], r1 = v[3];
    const double s0 = l0[3], s1 = l0[4], u0 = l1[3], u1 = l1[4];
    // The pieces may run against the direction in which the range was stored. A range of 2 to 7
    // then reads as -7 to -2, so both limits are negated and exchanged before the comparisons that
    // follow.
    if ((near(s0, -r1) || near(s1, -r0)) && (near(u0, -r0) || near(u0, -r1) || near(u1, -r0) || near(u1, -r1))) {
        const double t = r0;
        r0 = -r1;
        r1 = -t;
    }
    const bool covers = near(s0, r0) && near(s1, r1);
    if (single) {
        dimx::setCodes(S[0], first, second);
    } else if (near(s0, r1)) {
        // Slot 0 begins where the range ends, so it lies on the far side and takes the second
        // terminator at its end.
        dimx::setCodes(S[0], 0, second);
        dimx::setCodes(S[1], first, 0);
    } else if (dimx::attr(S[0], 5) == dimk::kMarker || !covers) {
        // The line is split around its text, and each piece takes the terminator of its outer end.
        dimx::setCodes(S[0], first, 0);
        dimx::setCodes(S[1], 0, second);
    } else {
        // Slot 0 spans the whole range, which leaves slot 1 as the extension to the text, bare
        // unless an arc's outside arrow moves there.
        dimx::setCodes(S[0], first, second);
        dimx::setCodes(S[1], 0, 0);
        if (isArc) {
            float e0[2], e1[2], f0[2], f1[2];
            const float a0[5] = {l0[0], l0[1], l0[2], l0[3], l0[4]};
            // End points are compared rather than angles, because the extension's range may be
            // shifted by a full turn. The closer pair shows whether the extension joins the arc at
            // its end or at its start.
            e0[0] = static_cast<float>(a0[0] + a0[2] * std::cos(a0[3]));
            e0[1] = static_cast<float>(a0[1] + a0[2] * std::sin(a0[3]));
            e1[0] = static_cast<float>(a0[0] + a0[2] * std::cos(a0[4]));
            e1[1] = static_cast<float>(a0[1] + a0[2] * std::sin(a0[4]));
            f0[0] = static_cast<float>(l1[0] + l1[2] * std::cos(l1[3]));
            f0[1] = static_cast<float>(l1[1] + l1[2] * std::sin(l1[3]));
            f1[0] = static_cast<float>(l1[0] + l1[2] * std::cos(l1[4]));
            f1[1] = static_cast<float>(l1[1] + l1[2] * std::sin(l1[4]));
            // An outside arrow moves to the part beyond the text, inside form.
            if (dimx::dist(e1, f0) < dimx::dist(e0, f1)) {
                if (second == 2 || second == 10 || second == 12) {
                    dimx::setCodes(S[0], first, 0);
                    dimx::setCodes(S[1], static_cast<std::int16_t>(second - 1), 0);
                }
            } else if (first == 2 || first == 10 || first == 12) {
                dimx::setCodes(S[0], 0, second);
                dimx::setCodes(S[1], 0, static_cast<std::int16_t>(first - 1));
            }
        }
    }
    const std::int16_t kind = DIMSETTINGS.kind;
    const bool excluded = (kind == 1 || kind == 6) && (c1 == 4 || style == 5 || style == 6);
    if (c2 == 2 && (c1 == 2 || c1 == 3 || c1 == 4) && !excluded) {
        // This reads the codes back from the members, so it has to come after they are all
        // written. Word 3 is set in both cases, so a change from outside to inside arrows also
        // returns it to 1.
        const bool outside = isOutside(dimx::attr(S[0], 6)) || isOutside(dimx::attr(S[0], 7)) ||
                             isOutside(dimx::attr(S[1], 6)) || isOutside(dimx::attr(S[1], 7));
        std::int16_t w0 = 1, w1 = 1;
        if (outside) {
            w0 = 9;
            w1 = covers ? 1 : 9;
        }
        dimx::setAttr(S[0], 3, w0);
        dimx::setAttr(S[1], 3, w1);
    }
}

void ANN_dim_SetLeaderTerminator(std::int16_t op, const ElementHandle& dim, std::int16_t code, Status& status) {
    (void)op;
    status = 0;
    const dimx::Info d = dimx::info(dim);
    const dimx::KindOfDimension kindOf(d.type);
    if (dimx::class3(d.subtype) != 4) return;
    DimensionDefinition def;
    std::int16_t type = 0, style = 0;
    ANN_dim_ReadDefinition(dim, type, style, def, status);
    if (status != 0) return;
    ElementHandle* S = DIMMEMBERS.slots;
    float l0[5];
    if (!dimx::line(S[0], l0)) {
        status = 9;
        return;
    }
    float E0[2], E1[2];
    dimx::lineEnds(l0, E0, E1);
    const float C[2] = {def.w[5], def.w[6]};
    const double r = def.w[7];
    const bool side = def.w[8] != 0;
    // An outside arrow on a leader that ends beyond radius r from C is drawn as an extra line in
    // slot 1, with the inside form of the arrow at E0. All other cases put the code on slot 0
    // alone.
    if (isOutside(code) && !side && dimx::dist(E1, C) > r) {
        const auto inside = static_cast<std::int16_t>(code - 1);
        float from[2] = {C[0], C[1]};
        if (style == 26) {
            // Style 26 starts the line at the mirror image of E0 through C: with C = (5, 5) and E0
            // = (8, 5) it starts at (2, 5). Both of its ends then get an arrow.
            from[0] = static_cast<float>(2.0 * C[0] - E0[0]);
            from[1] = static_cast<float>(2.0 * C[1] - E0[1]);
        }
        float l[5];
        // No line can be laid through coinciding points, so the leader falls back to the plain
        // form.
        if (!dimx::lineThrough(from, E0, l)) {
            dimx::setCodes(S[0], code, 0);
            ANN_dim_DropSecondMember(dim);
            return;
        }
        ANN_dim_StoreExtension(dim, l, status);
        if (status != 0) return;
        // Slot 1 gets its codes only after the extension has been stored successfully; until then
        // slot 0 keeps its own.
        dimx::setCodes(S[1], style == 26 ? inside : 0, inside);
        dimx::setCodes(S[0], 0, 0);
        return;
    }
    dimx::setCodes(S[0], code, 0);
    if (!side) ANN_dim_DropSecondMember(dim);
}
