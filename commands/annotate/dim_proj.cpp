// commands/annotate/dim_proj.cpp — the builders of the dimensions that
// measure along a projection (styles 9, 10 and 11) and of the leaders
// (styles 25, 26 to a circle, 27 with a shoulder).
#include <cmath>
#include <cstring>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/geom.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cgeom.h"
#include "store/tol.h"

namespace {

// Scales (x, y) to length one, so (3, 4) becomes (0.6, 0.8). The negated test also turns away a
// NaN length. On false, out is left untouched and must not be read.
bool unit(double x, double y, float out[2]) {
    const double len = std::hypot(x, y);
    if (!(len > 0) || !std::isfinite(len)) return false;
    out[0] = static_cast<float>(x / len);
    out[1] = static_cast<float>(y / len);
    return true;
}

// The foot of p on the line through q along the unit direction u.
void foot(const float p[2], const float q[2], const float u[2], float out[2]) {
    // u must have length one, because t is not divided by the square of its length. With q = (0,
    // 0), u = (1, 0) and p = (3, 4), t is 3 and the foot is (3, 0).
    const double t = (double{p[0]} - q[0]) * u[0] + (double{p[1]} - q[1]) * u[1];
    out[0] = static_cast<float>(q[0] + t * u[0]);
    out[1] = static_cast<float>(q[1] + t * u[1]);
}

// A horizontal line from a to b; one tolerance long when they coincide.
void shoulderLine(const float a[2], const float b[2], float l[5]) {
    if (dimx::lineThrough(a, b, l)) return;
    // A line record is a unit normal, the offset along it, and a start and an end parameter. For
    // the normal (0, 1) the offset is y and the parameters are x values.
    l[0] = 0, l[1] = 1, l[2] = a[1], l[3] = a[0];
    l[4] = static_cast<float>(double{a[0]} + DistanceTolerance);
}

// The shoulder in slot 7: rewritten with its marker, or stored new.
void putShoulder(const ElementHandle& dim, const float l[5], std::int16_t marker, Status& status) {
    ElementHandle& slot = DIMMEMBERS.slots[7];
    status = 0;
    // A zero slot number means no shoulder is stored yet. In that case the line is stored first
    // and becomes a member only if that succeeded.
    if (slot.number != 0) {
        if (!dimx::write(slot, 0, 5, l)) {
            status = 9;
            return;
        }
        dimx::setAttr(slot, 5, marker);
        return;
    }
    dimx::storeLine(12, l, 1, marker, 0, 0, slot, status);
    if (status == 0) dimx::addMember(dim, slot, status);
}

// A line member from two points, rewritten or stored new (and then a member).
void putLine(std::int16_t op, std::int16_t subtype, std::int16_t style, const float g[4], ElementHandle& slot,
             const ElementHandle& dim, Status& status) {
    // Must be read before the store, which receives the slot and may give it a number. With op 1
    // the new line is not made a member here.
    const bool isNew = slot.number == 0;
    ANN_dim_StoreMemberGeometry(op, subtype, style, g, slot, status);
    if (status == 0 && isNew && op != 1) dimx::addMember(dim, slot, status);
}

}  // namespace

// def.w holds the text point (0, 1), the value (2), the measured points P (3, 4) and C (5, 6) and
// the direction u of the extension line (7, 8). The dimension line passes at right angles to u
// through F, the foot of the text point. The extension line has to be stored first, because the
// text may take its place from it.
void ANN_dim_BuildProjected(std::int16_t op, std::int16_t style, std::int16_t horizontal, std::int16_t class1,
                            DimensionDefinition& def, Status& status) {
    status = 0;
    float* w = def.w;
    ElementHandle* S = DIMMEMBERS.slots;
    float u[2];
    if (!dimx::finite(w, 9) || !unit(w[7], w[8], u)) {
        status = 9;
        return;
    }
    const float* C = w + 5;
    const float* P = w + 3;
    float F[2];
    foot(w, C, u, F);
    const double overshoot = DIMSETTINGS.overshootLength;
    if (op != 1 && class1 == 8) {
        // The text stands at the end of the extension line, past F by the
        // overshoot.
        float back[2];
        // Without the length test a short extension line would have F pulled back beyond C. With C
        // = (0, 0), F = (0, 10) and an overshoot of 2, F becomes (0, 8).
        if (unit(double{F[0]} - C[0], double{F[1]} - C[1], back) && dimx::dist(F, C) > overshoot) {
            F[0] = static_cast<float>(F[0] - overshoot * back[0]);
            F[1] = static_cast<float>(F[1] - overshoot * back[1]);
        }
    }
    const float cf[4] = {C[0], C[1], F[0], F[1]};
    ANN_dim_ExtensionLine(op == 1 ? 1 : op, 2, cf, S[2], status);
    if (status != 0) return;
    float first[2];
    // The last two words are a line normal: (0, 1) gives level text, u gives text parallel to the
    // dimension line.
    float text[5] = {w[0], w[1], w[2], horizontal ? 0.0f : u[0], horizontal ? 1.0f : u[1]};
    if (class1 != 9) {
        const float normal[2] = {-u[1], u[0]};
        foot(P, F, normal, first);
        float ext[5];
        // Outside class 9 the text moves to the end of the stored extension line and takes its
        // normal, even when horizontal is set. def gets the new text point as well.
        if (dimx::line(S[2], ext)) {
            float s[2], e[2];
            dimx::lineEnds(ext, s, e);
            text[0] = e[0], text[1] = e[1];
            text[3] = ext[0], text[4] = ext[1];
        }
        w[0] = text[0], w[1] = text[1];
    } else {
        first[0] = w[0], first[1] = w[1];
    }
    ANN_dim_StoreTextNote(op, style, text, S[4], status);
    if (status != 0) return;
    float g[4] = {first[0], first[1], F[0], F[1]};
    // Two coinciding points give no direction, so the first is set off sideways from F, along u
    // turned a quarter turn.
    if (dimx::dist(first, F) <= DistanceTolerance) {
        const double s = dimx::offsetUnit() * dimk::kProjectedRetry;
        g[0] = static_cast<float>(F[0] - s * u[1]);
        g[1] = static_cast<float>(F[1] + s * u[0]);
    }
    const ElementHandle dim = dimx::building();
    putLine(op, 1, style, g, S[0], dim, status);
    if (status != 0) return;
    float l[5];
    if (!dimx::line(S[0], l)) return;
    float tw = 0, th = 0, pos[2], H = 0, p = 0, q = 0, r = 0;
    ANN_dim_TextExtents(S[4], tw, th, pos, H, p, q, r);
    // A large x component of the normal means a steep line, where level text needs its height as
    // clearance instead of its width. In class 9 with aligned text the start moves back by the
    // text width.
    if (horizontal) l[3] = static_cast<float>(l[3] + (std::fabs(l[0]) >= dimk::kSteepLine ? th : tw));
    else if (class1 == 9) l[3] = static_cast<float>(l[3] - tw);
    // The new start is written only while it lies before the end. With a line from 0 to 3 and a
    // shift of 5, the stored line stays as it is.
    if (l[3] < l[4]) dimx::write(S[0], 3, 1, l + 3);
}

// The measured line passes through w[3], w[4] along the direction in w[5], w[6]. The leader runs
// from the foot of the text point on that line to the text point, and so meets it at a right
// angle.
void ANN_dim_BuildPerpendicular(std::int16_t op, std::int16_t style, std::int16_t horizontal,
                                DimensionDefinition& def, Status& status) {
    status = 0;
    float* w = def.w;
    ElementHandle* S = DIMMEMBERS.slots;
    float u[2];
    if (!dimx::finite(w, 7) || !unit(w[5], w[6], u)) {
        status = 9;
        return;
    }
    float F[2];
    foot(w, w + 3, u, F);
    const float text[5] = {w[0], w[1], w[2], horizontal ? 0.0f : u[0], horizontal ? 1.0f : u[1]};
    ANN_dim_StoreTextNote(op, style, text, S[4], status);
    if (status != 0) return;
    const float g[4] = {F[0], F[1], w[0], w[1]};
    ANN_dim_StoreMemberGeometry(op, 1, style, g, S[0], status);
    if (status != 0 || horizontal) return;
    float l[5], tw = 0, th = 0, pos[2], H = 0, p = 0, q = 0, r = 0;
    if (!dimx::line(S[0], l)) return;
    ANN_dim_TextExtents(S[4], tw, th, pos, H, p, q, r);
    // The line runs on under the text.
    l[4] = static_cast<float>(l[4] + tw);
    dimx::write(S[0], 4, 1, l + 4);
}

// def.w holds the arc's angle range in 3 and 4, the centre in 5 and 6, the radius in 7, the far
// side flag in 8, the corner in 9 and 10 and the distance from text to corner in 11. Op 1 chooses
// a leader from four candidates; other ops keep the corner or its distance.
void ANN_dim_BuildCircleLeader(std::int16_t op, std::int16_t style, DimensionDefinition& def,
                               float extra[kExtraWords], Status& status) {
    status = 0;
    float* w = def.w;
    ElementHandle* S = DIMMEMBERS.slots;
    if (!dimx::finite(w, 12) || w[7] < 0) {
        status = 9;
        return;
    }
    const float C[2] = {w[5], w[6]};
    const double r = w[7];
    extra[0] = C[0], extra[1] = C[1], extra[2] = w[7], extra[3] = extra[4] = 0;
    const float T[2] = {w[0], w[1]};
    const float text[5] = {T[0], T[1], w[2], 0, 1};
    ANN_dim_StoreTextNote(op, style, text, S[4], status);
    if (status != 0) return;
    float tw = 0, th = 0, pos[2], H = 0, p = 0, q = 0, rr = 0;
    ANN_dim_TextExtents(S[4], tw, th, pos, H, p, q, rr);
    const float circle[5] = {C[0], C[1], w[7], 0, 0};
    const double tol = DistanceTolerance;
    const ElementHandle dim = dimx::building();
    if (op == 1) {
        const double margin = H * dimk::kShoulderMargin;
        // outer holds the possible corners left and right of the text, one margin beyond the box;
        // inner holds the ends of the shoulder at the box itself.
        const float outer[2][2] = {{static_cast<float>(T[0] - tw - margin), T[1]},
                                   {static_cast<float>(T[0] + tw + margin), T[1]}};
        const float inner[2][2] = {{static_cast<float>(T[0] - tw), T[1]}, {static_cast<float>(T[0] + tw), T[1]}};
        float cand[4][2];
        for (int side = 0; side < 2; ++side) {
            Status st = 1;
            CON_geom_CircleNearPoints(outer[side], circle, outer[side], cand[2 * side], cand[2 * side + 1], st);
            // Without circle points the candidates are the points at 0 and 180 degrees. st starts
            // at 1, so a call that leaves it alone counts as failed.
            if (st != 0) {
                cand[2 * side][0] = static_cast<float>(C[0] + r), cand[2 * side][1] = C[1];
                cand[2 * side + 1][0] = static_cast<float>(C[0] - r), cand[2 * side + 1][1] = C[1];
            }
        }
        const float range[2] = {w[3], w[4]};
        const double diagonal = std::hypot(double{tw}, double{th});
        const double diagonalCos = diagonal > 0 ? tw / diagonal : 1.0;
        double best = dimk::kFarLength, firstLen = dimk::kFarLength, secondLen = dimk::kFarLength;
        int preferred = -1, fallback = -1, lastResort = -1;
        bool onArc[4] = {};
        for (int i = 0; i < 4; ++i) {
            const int side = i / 2;
            onArc[i] = ANN_geom_AngleInRange(std::atan2(double{cand[i][1]} - C[1], double{cand[i][0]} - C[0]), range);
            const double len = dimx::dist(outer[side], cand[i]);
            const double towards = side == 0 ? 1.0 : -1.0;
            // The cosine of the angle between the leader and the direction from the corner back to
            // the text. Near 1 the leader would run back across the text; a leader of no length
            // counts as that case.
            const double dot = len > 0 ? (double{cand[i][0]} - outer[side][0]) * towards / len : 1.0;
            // Best tier: the point lies on the arc, the leader is long enough and it keeps clear
            // of the text. The shortest of these wins.
            if (onArc[i] && len >= H * dimk::kLeastLeader && dot < dimk::kLeaderCosine) {
                if (len < best) {
                    preferred = i;
                    best = len;
                }
                fallback = i;
                firstLen = secondLen = 0;
            } else if (dot < diagonalCos && (onArc[i] ? len < firstLen : len > firstLen)) {
                fallback = i;
                firstLen = len;
                secondLen = 0;
            } else if (len < secondLen) {
                lastResort = i;
                secondLen = len;
            }
        }
        const int k = preferred >= 0 ? preferred : fallback >= 0 ? fallback : lastResort >= 0 ? lastResort : 0;
        const int side = k / 2;
        float from[2] = {cand[k][0], cand[k][1]};
        float corner[2] = {outer[side][0], outer[side][1]};
        // A point off the arc may give way to the arc's middle. The radius through that point is
        // run to the text's height, and its crossing becomes the corner if it is clear of the text
        // and near the shoulder's inner end. Otherwise the chosen candidate stays.
        if (!onArc[k]) {
            const double am = w[3] + (double{w[4]} - w[3]) * dimk::kRangeMiddle;
            const float M[2] = {static_cast<float>(C[0] + r * std::cos(am)), static_cast<float>(C[1] + r * std::sin(am))};
            float radial[5], textLine[5] = {0, 1, T[1], 0, 0}, x[2];
            if (dimx::lineThrough(M, C, radial) && dimx::cross(radial, textLine, x)) {
                const bool underText = x[0] >= inner[0][0] && x[0] <= inner[1][0];
                if (!underText && dimx::dist(inner[side], x) <= r * dimk::kNearCrossing) {
                    from[0] = M[0], from[1] = M[1];
                    corner[0] = x[0], corner[1] = x[1];
                }
            }
        }
        float sh[5];
        shoulderLine(corner, inner[side], sh);
        dimx::storeLine(12, sh, 1, 0, 0, 0, S[7], status);
        if (status != 0) return;
        const float g[4] = {from[0], from[1], corner[0], corner[1]};
        ANN_dim_StoreMemberGeometry(op, 1, style, g, S[0], status);
        return;
    }
    float K[2] = {w[9], T[1]};
    double refX = w[9];
    // Op 2 follows a moved text: the corner keeps its distance on the side facing the centre. With
    // the text at x = 10, the centre at 0 and a distance of 4, the corner goes to 6.
    if (op == 2) {
        K[0] = static_cast<float>(C[0] > T[0] ? double{T[0]} + w[11] : double{T[0]} - w[11]);
        refX = C[0];
    }
    float end[2] = {static_cast<float>(refX > T[0] ? double{T[0]} + tw : double{T[0]} - tw), T[1]};
    std::int16_t marker = 0;
    // A corner within the text's own width leaves no room for a shoulder, so the line runs to the
    // text point and carries the marker. A distance of 3 with tw = 5 is such a case.
    if (dimx::dist(T, K) - tw <= tol) {
        end[0] = T[0];
        marker = dimk::kMarker;
    }
    float sh[5];
    shoulderLine(K, end, sh);
    putShoulder(dim, sh, marker, status);
    if (status != 0) return;
    float nearPoint[2], farPoint[2];
    Status st = 1;
    CON_geom_CircleNearPoints(K, circle, K, nearPoint, farPoint, st);
    if (st != 0) {
        status = 9;
        return;
    }
    // w[8] is set when the leader passes the centre, so it has to end on the far side of the
    // circle.
    const float* from = std::fabs(w[8]) > tol ? farPoint : nearPoint;
    const float g[4] = {from[0], from[1], K[0], K[1]};
    putLine(op, 1, style, g, S[0], dim, status);
}

void ANN_dim_BuildShoulderLeader(std::int16_t op, std::int16_t style, DimensionDefinition& def, Status& status) {
    status = 0;
    float* w = def.w;
    ElementHandle* S = DIMMEMBERS.slots;
    float u[2];
    if (!dimx::finite(w, 10) || !unit(w[5], w[6], u)) {
        status = 9;
        return;
    }
    const float T[2] = {w[0], w[1]};
    const float text[5] = {T[0], T[1], w[2], 0, 1};
    ANN_dim_StoreTextNote(op, style, text, S[4], status);
    if (status != 0) return;
    float tw = 0, th = 0, pos[2], H = 0, p = 0, q = 0, r = 0;
    ANN_dim_TextExtents(S[4], tw, th, pos, H, p, q, r);
    bool found = true;
    double xX = w[7];
    // For ops 1 and 2, xX is where the measured line reaches the text's height. From (0, 0) along
    // (0.6, 0.8) with the text at y = 8 it is 6. Later ops use the stored corner instead.
    if (op < 3) {
        // An almost level line has no usable crossing, and the division would blow up; the text is
        // then treated as standing to its right.
        found = std::fabs(u[1]) > dimk::kAngleTolerance;
        if (found) xX = w[3] + (double{T[1]} - w[4]) * u[0] / u[1];
    }
    double start, endX;
    // The shoulder leaves the text on the side facing the measured line. Op 2 keeps the distance
    // w[9] between text and corner, so that the shoulder moves with the text.
    if (!found || T[0] > xX) {
        start = double{T[0]} - tw;
        endX = op == 1 ? start + H * dimk::kShoulderLeft : op == 2 ? double{T[0]} - w[9] : double{w[7]};
    } else {
        start = double{T[0]} + tw;
        endX = op == 1 ? start + H * dimk::kShoulderRight : op == 2 ? double{w[9]} + T[0] : double{w[7]};
    }
    const float Sp[2] = {static_cast<float>(endX), T[1]};
    std::int16_t marker = 0;
    if (dimx::dist(T, Sp) - tw <= DistanceTolerance) {
        start = T[0];
        marker = dimk::kMarker;
    }
    const float from[2] = {static_cast<float>(start), T[1]};
    float sh[5];
    shoulderLine(from, Sp, sh);
    const ElementHandle dim = dimx::building();
    if (op == 1) {
        dimx::storeLine(12, sh, 1, 0, 0, 0, S[7], status);
    } else {
        putShoulder(dim, sh, marker, status);
    }
    if (status != 0) return;
    float F[2];
    // Taking the foot of the corner makes the leader meet the measured line at a right angle
    // wherever the text has gone.
    foot(Sp, w + 3, u, F);
    const float g[4] = {F[0], F[1], Sp[0], Sp[1]};
    putLine(op, 1, style, g, S[0], dim, status);
}
