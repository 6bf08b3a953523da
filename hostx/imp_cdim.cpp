// Compact dimensions (kind 13): the measured points or centre and radius,
// the legs of an angle or a range on a curve, and the value text; the
// dimension is built here: its note, the two halves of its line or arc
// fitted around the note, its extension lines and its value member.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

#include "defaults/record.h"
#include "hostx/fixed.h"
#include "hostx/geom.h"
#include "hostx/imp.h"
#include "hostx/job.h"
#include "hostx/msg.h"
#include "hostx/services.h"
#include "store/ann.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/curve.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/tol.h"

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// Orientation limits of the ordinate and linear forms against the view's x
// axis, the terminator length's factor in views of large scale, the
// angular tolerance (also the first end factor of curve dimensions) and the
// second end factor.
constexpr double kParallelLimit = 0.999;
constexpr double kSmallLimit = 0.001;
constexpr double kLargeScale = 2.0;
constexpr double kAngularTolerance = 1.0e-4;
constexpr double kEndFactor2 = 1.0e-4;
constexpr std::int16_t kHidden = 127;

// Element data travel as 32-bit words, so a real is passed by its bit pattern and not by its
// numeric value: 1.0f becomes 0x3F800000.
std::uint32_t bitsOf(float f) { return std::bit_cast<std::uint32_t>(f); }

// Payload layout of one class. For class 0, words 0 to 7 are converted to reals, the text starts
// at word 8 and takes the remaining length - 8 words, and the text point is in values 6 and 7.
struct Class {
    int converted;   // leading values converted from host reals
    int textFrom;    // payload word of the text
    int textLess;    // text length = payload length - this
    int textPoint;   // the value of the text point's x (y follows)
};
// Indexed by the class, 0 to 6. In class 5 the text is one word shorter than what follows its
// start, because the last payload word is a real of its own: with 14 words the text is words 10 to
// 12 and word 13 is the last value.
constexpr Class kClasses[7] = {{8, 8, 8, 6},    {6, 6, 6, 4},   {10, 10, 10, 6}, {5, 5, 5, 3},
                               {5, 5, 5, 3},    {10, 10, 11, 6}, {11, 11, 11, 7}};

// The dimension being built: its eight member slots.
struct Build {
    // Slots 0 and 1 hold the two halves or curve parts, 2 and 3 the extension lines, 4 the note, 5
    // and 6 the end lines of a curve dimension. A slot with element number 0 counts as empty.
    ElementHandle slots[8];
};

// The line from p to q, oriented from p.
bool lineOf(const float p[2], const float q[2], float l[5]) {
    // A line is five reals: its normal, its offset along the normal, and the start and end
    // parameters of its range. When no line can be made the result is false; callers then leave
    // out an extension line or end line, or give up the dimension if it was the main line.
    Status st = 0;
    MS_geom_LineFromPoints(p, q, l, st);
    return st == 0;
}

}  // namespace

std::int16_t HX_imp_StoreDimensionLine(std::int16_t subtype, std::int16_t role, const FitCodes& c, std::int16_t colour,
                                       const float v[5], ElementHandle& slot) {
    // A refused subtype returns before anything is stored. The builder passes the 1 on as its
    // status, which costs this dimension but not the member.
    if (subtype < 1 || subtype > 12 || subtype == 11) return 1;
    // The words are filled in the layout of DimensionPartRequest, so word 3 is the placement form
    // here and not the class.
    ImportRequest rq;
    rq.w[0] = static_cast<std::int16_t>(subtype == 7 || subtype == 8 ? 3 : 2);
    rq.w[1] = role;
    rq.w[2] = 1;
    rq.w[3] = c.form;
    rq.w[5] = colour;
    rq.w[6] = c.start;
    rq.w[7] = c.end;
    std::uint32_t d[5];
    for (int i = 0; i < 5; ++i) d[i] = bitsOf(v[i]);
    std::int16_t st = 0;
    HX_imp_StoreElement(rq, 5, d, slot, st);
    return st;
}

// The caller's array is changed, and the end that moves is the second point. Callers must
// therefore build the line from the measured side towards the dimension line: a range of 0 to 20
// with an overshoot of 2 is stored as 0 to 22, past the dimension line.
std::int16_t HX_imp_StoreExtensionLine(std::int16_t role, bool hidden, float line[5], ElementHandle& slot) {
    // The line runs on past its second point by the extension overshoot.
    line[4] = static_cast<float>(line[4] + DEFAULTS.dim_overshoot_length);
    ImportRequest rq;
    rq.w[0] = 2;
    rq.w[1] = role;
    rq.w[2] = 1;
    rq.w[3] = 1;
    rq.w[5] = hidden ? kHidden : 0;
    // Only the start, at the measured point, gets the gap code; the end code in word 7 stays 0.
    rq.w[6] = DEFAULTS.gap_code;
    std::uint32_t d[5];
    for (int i = 0; i < 5; ++i) d[i] = bitsOf(line[i]);
    std::int16_t st = 0;
    HX_imp_StoreElement(rq, 5, d, slot, st);
    return st;
}

std::int16_t HX_imp_DimensionForm(std::int16_t cls, const float* V, const float placement[5]) {
    // Entry 0 is a filler: class 0 has no fixed subtype and is decided by direction below.
    static constexpr std::int16_t kSub[7] = {0, 4, 7, 5, 6, 8, 12};
    if (cls < 0 || cls > 6) return 0;
    if (cls > 0) return kSub[cls];
    const double x[2] = {placement[2], placement[3]};
    // A class 0 record is taken as an ordinate when its first two values exactly repeat the first
    // measured point. With the x axis (1, 0), a direction (V4, V5) of (1, 0) gives 9 and (0, 1)
    // gives 10; a slanted one falls through to the linear test.
    if (V[0] == V[2] && V[1] == V[3]) {
        const double a = std::fabs(V[4] * x[0] + V[5] * x[1]);
        if (a > kParallelLimit) return 9;
        if (a < kSmallLimit) return 10;
    }
    // The test uses the normal of the dimension line, not its direction. With the x axis (1, 0),
    // normal (1, 0) gives 2, normal (0, 1) gives 1, and (0.6, 0.8) gives 0.6 and so 3.
    const double a = std::fabs(V[0] * x[0] + V[1] * x[1]);
    if (a > kParallelLimit) return 2;
    if (a >= kSmallLimit) return 3;
    return 1;
}

void HX_imp_BuildDimension(std::int16_t cls, std::vector<float>& V, float lastValue, const std::vector<std::uint32_t>& raw,
                           int length, ElementHandle& dim, std::int16_t& status) {
    ImportState& s = IMPSTATE;
    std::int16_t isSub = 0;
    ElementHandle c{};
    MS_cont_GetCurrent(isSub, c);
    // Starts as the identity: origin 0, x axis (1, 0), scale 1.
    float pl[5] = {0, 0, 1, 0, 1};
    MS_elem_GetViewPlacement(c, pl, 1);
    // The measured lengths are divided by the scale further down, so a scale of 0 is replaced by
    // 1.
    const double scale = pl[4] != 0 ? pl[4] : 1.0;
    double T = DEFAULTS.triangle_width;
    // The terminator length grows with the view scale up to a factor of 2: scale 1.5 gives 1.5
    // times the default, scale 5 gives 2 times, and scale 1 or less leaves it unchanged.
    if (scale > 1 && scale <= 2) T *= scale;
    else if (scale > 2) T *= kLargeScale;
    // Preset for the early returns below that set no status, such as a main line that cannot be
    // made.
    status = 1;
    // This changes state that outlasts the dimension: classes 0 and 1 switch the type to 3016,
    // while with another class the type left by earlier records is used.
    if (s.dimClass == 0 || s.dimClass == 1) {
        s.dimClass = 1;
        s.dimType = 3016;
    }
    Build b;
    TextWorkspace ws;
    HX_imp_ChooseTextSize(0.0f, ws);
    ws.style[10] = ws.style[11] = 2;
    const std::int16_t sub = HX_imp_DimensionForm(cls, V.data(), pl);
    const Class& k = kClasses[cls];
    const int textWords = std::max(0, length - k.textLess);
    std::vector<std::uint8_t> host(static_cast<std::size_t>(4 * textWords));
    // Each word gives four bytes, the most significant first: byte 0 is shifted down by 24 bits,
    // byte 3 by 0.
    for (std::size_t i = 0; i < host.size(); ++i)
        host[i] = static_cast<std::uint8_t>(raw[static_cast<std::size_t>(k.textFrom) + i / 4] >> (24 - 8 * (i % 4)));
    DimensionText dt;
    HX_imp_ParseDimensionText(sub, host.data(), textWords, dt);
    const float tp[2] = {V[static_cast<std::size_t>(k.textPoint)], V[static_cast<std::size_t>(k.textPoint + 1)]};
    {
        // The note subtype is passed through a global. It is restored before the status is tested,
        // so that a failed note does not leave the changed value to later notes.
        const std::int16_t keep = NoteSubtypeWord;
        NoteSubtypeWord = static_cast<std::int16_t>(dt.wide ? kNoteWideSubtypeB : 3);
        std::vector<std::uint8_t> t = dt.text;
        // The note is stored even without text, as one blank, because the fit below needs the box
        // of slot 4.
        if (t.empty()) t.push_back(' ');
        Status ns = 0;
        // The count is in characters, so a wide text of 8 bytes is passed as 4.
        MS_note_StoreNote(1, tp, ws.style, static_cast<int>(t.size() / (dt.wide ? 2 : 1)), t.data(), b.slots[4], ns);
        NoteSubtypeWord = keep;
        if (ns != 0) {
            status = kHxFatal;
            return;
        }
    }
    float edges[4][5];
    const float margin = std::bit_cast<float>(ws.style[1]) - std::bit_cast<float>(ws.style[2]);
    // The box is taken before the shift below, so the lines are fitted around the unshifted note.
    HX_imp_TextFrame(b.slots[4], edges, margin);
    // The shift is a signed number of steps, each the sum of style values 1 and 2: with 3.5 and
    // 2.5, a shift of -1 moves the value by -6.
    if (dt.shift != 0) {
        std::uint32_t x = 0;
        MS_elem_ReadData(b.slots[4], 1, 2, &x);
        const float moved = std::bit_cast<float>(x) +
                            dt.shift * (std::bit_cast<float>(ws.style[1]) + std::bit_cast<float>(ws.style[2]));
        const std::uint32_t w = bitsOf(moved);
        MS_elem_WriteData(b.slots[4], 1, 2, &w);
    }
    double value = 0;
    std::vector<std::uint32_t> valueRecord;
    FitCodes c1, c2;
    switch (sub) {
    case 1:
    case 2:
    case 3:
    case 9:
    case 10: {
        // The dimension line through the text point with the normal (V0, V1).
        float L[5] = {V[0], V[1], tp[0] * V[0] + tp[1] * V[1], 0, 0};
        const float p1[2] = {V[2], V[3]}, p2[2] = {V[4], V[5]};
        const bool ordinate = sub == 9 || sub == 10;
        if (ordinate) {
            // Ordinate: the line of direction (V4, V5) through the text point,
            // from the text (t0) to the measured point (t1); the clip then
            // starts it at the box edge on the measured point's side.
            L[0] = -V[5], L[1] = V[4];
            // The normal was just replaced, so the offset is computed again for it; the line still
            // passes through the text point.
            L[2] = tp[0] * L[0] + tp[1] * L[1];
            L[3] = static_cast<float>(HX_geom_LineParameter(tp, L));
            L[4] = static_cast<float>(HX_geom_LineParameter(p1, L));
        } else {
            // The range ends are the parameters of the two measured points along the line, even
            // when the points lie off it.
            L[3] = static_cast<float>(HX_geom_LineParameter(p1, L));
            L[4] = static_cast<float>(HX_geom_LineParameter(p2, L));
        }
        // Must come before t0 and t1 are read, since they have to describe the line in the
        // orientation in which it is stored.
        HX_geom_OrientLine(L);
        // The measured range: the fit moves the halves' ends, never the
        // dimension's own t0 and t1.
        const float t0 = L[3], t1 = L[4];
        float L2[5];
        std::copy(L, L + 5, L2);
        if (sub == 9 || sub == 10) HX_geom_ClipLineToBox(edges, L);
        else HX_imp_FitTextLine(edges, tp, static_cast<float>(T), L, L2, c1, c2);
        if (ordinate) {
            // One half, from the box to the measured point.
            c1 = {0, 1, 1};
            if ((status = HX_imp_StoreDimensionLine(sub, 1, c1, 0, L, b.slots[0])) != 0) return;
        } else {
            if ((status = HX_imp_StoreDimensionLine(sub, 1, c1, 0, L, b.slots[0])) != 0) return;
            if ((status = HX_imp_StoreDimensionLine(sub, 6, c2, 0, L2, b.slots[1])) != 0) return;
        }
        // Extension lines from the measured points to the dimension line.
        float f1[2], f2[2], e1[5], e2[5];
        // The extension line runs from the measured point to its foot on the dimension line. When
        // no line can be made between the two it is left out, and that is no failure.
        MS_geom_ProjectPointOnLine(p1, L, f1);
        if (lineOf(p1, f1, e1) && (status = HX_imp_StoreExtensionLine(2, dt.first, e1, b.slots[2])) != 0) return;
        if (!ordinate) {
            MS_geom_ProjectPointOnLine(p2, L, f2);
            if (lineOf(p2, f2, e2) && (status = HX_imp_StoreExtensionLine(3, dt.second, e2, b.slots[3])) != 0) return;
        }
        // The ordinate's value: from the measured point's foot to the text
        // point's; its range the clipped line's.
        value = std::fabs(t1 - t0) / scale;
        // Words 0 and 1 are placeholders for the value and the shift, filled in after the switch;
        // the range follows them.
        valueRecord = {0, 0, bitsOf(ordinate ? L[3] : t0), bitsOf(ordinate ? L[4] : t1)};
        break;
    }
    case 4: {
        const float p1[2] = {V[0], V[1]}, p2[2] = {V[2], V[3]};
        float L[5];
        if (!lineOf(p1, p2, L)) return;
        float L2[5];
        std::copy(L, L + 5, L2);
        const float t0 = L[3], t1 = L[4];
        HX_imp_FitTextLine(edges, tp, static_cast<float>(T), L, L2, c1, c2);
        // Here the placement form chosen by the fit is overridden for both halves; only its
        // terminator codes and ranges are kept.
        c1.form = c2.form = 1;
        if ((status = HX_imp_StoreDimensionLine(sub, 1, c1, 0, L, b.slots[0])) != 0) return;
        if ((status = HX_imp_StoreDimensionLine(sub, 6, c2, 0, L2, b.slots[1])) != 0) return;
        value = std::fabs(t1 - t0) / scale;
        valueRecord = {0, 0, bitsOf(t0), bitsOf(t1)};
        break;
    }
    case 5:
    case 6: {
        // Written as a negated comparison so that a NaN radius is refused along with zero and
        // negative ones.
        if (!(V[2] > 0)) {
            status = 1;
            return;
        }
        const float centre[2] = {V[0], V[1]};
        double ux = tp[0] - centre[0], uy = tp[1] - centre[1];
        const double l = std::hypot(ux, uy);
        // The line points from the centre towards the text. A text exactly on the centre gives no
        // direction, so the x direction is used and a division by zero avoided.
        if (l > 0) ux /= l, uy /= l;
        else ux = 1, uy = 0;
        if (sub == 5 && dt.first) ux = -ux, uy = -uy;
        // Subtype 5 runs from the centre to the circle, subtype 6 across it starting on the text's
        // side. With centre (0, 0), radius 10 and text at (30, 0), subtype 5 is (0, 0) to (10, 0)
        // with length 10, subtype 6 is (10, 0) to (-10, 0) with length 20.
        const float a[2] = {static_cast<float>(sub == 5 ? centre[0] : centre[0] + V[2] * ux),
                            static_cast<float>(sub == 5 ? centre[1] : centre[1] + V[2] * uy)};
        const float e[2] = {static_cast<float>(sub == 5 ? centre[0] + V[2] * ux : centre[0] - V[2] * ux),
                            static_cast<float>(sub == 5 ? centre[1] + V[2] * uy : centre[1] - V[2] * uy)};
        float L[5];
        if (!lineOf(a, e, L)) return;
        float L2[5];
        std::copy(L, L + 5, L2);
        const float t0 = L[3], t1 = L[4];
        HX_imp_FitTextLine(edges, tp, static_cast<float>(T), L, L2, c1, c2);
        c1.form = c2.form = 1;
        // The start of a radius line is the centre, which carries no terminator.
        if (sub == 5) c1.start = 0;
        if ((status = HX_imp_StoreDimensionLine(sub, 1, c1, 0, L, b.slots[0])) != 0) return;
        if ((status = HX_imp_StoreDimensionLine(sub, 6, c2, 0, L2, b.slots[1])) != 0) return;
        value = std::fabs(t1 - t0) / scale;
        valueRecord = {0, 0, bitsOf(t0), bitsOf(t1)};
        break;
    }
    case 7:
    case 8: {
        if (!(V[8] > 0)) {
            status = 1;
            return;
        }
        // The legs are given by their normals, and a normal (n0, n1) stands for the direction (n1,
        // -n0). Normal (0, 1) gives angle 0 and normal (-1, 0) gives a quarter turn.
        double a0 = std::atan2(-V[0], V[1]), a1 = std::atan2(-V[2], V[3]);
        // The arc runs counterclockwise, so the end angle must lie above the start: from a quarter
        // turn to 0 becomes a quarter turn to a full one.
        if (a1 <= a0) a1 += kTwoPi;
        // Legs that coincide within the tolerance mean a full circle: a sweep of 0.00005 becomes
        // two pi.
        if (std::fabs(a1 - a0) < kAngularTolerance) a1 = a0 + kTwoPi;
        float arc[5] = {V[4], V[5], V[8], static_cast<float>(a0), static_cast<float>(a1)};
        float arc2[5];
        std::copy(arc, arc + 5, arc2);
        // The fit may change the angles in both arcs. The legs, the value and the stored range
        // below therefore use a0 and a1.
        HX_imp_FitTextArc(sub == 7 ? 2 : 1, edges, tp, static_cast<float>(T), arc, arc2, c1, c2);
        if ((status = HX_imp_StoreDimensionLine(sub, 1, c1, 0, arc, b.slots[0])) != 0) return;
        if ((status = HX_imp_StoreDimensionLine(sub, 6, c2, 0, arc2, b.slots[1])) != 0) return;
        const float vertex[2] = {V[4], V[5]};
        if (sub == 7) {
            for (int leg = 0; leg < 2; ++leg) {
                const double a = leg == 0 ? a0 : a1;
                float q[2];
                HX_geom_CirclePoint(a, arc, q);
                float l[5];
                // The legs of subtype 7 are stored hidden whatever the text's control flags say.
                if (lineOf(vertex, q, l) &&
                    (status = HX_imp_StoreExtensionLine(static_cast<std::int16_t>(2 + leg), true, l, b.slots[2 + leg])) != 0)
                    return;
            }
            // An angle does not depend on the view scale, so there is no division by it here.
            value = (a1 - a0) * hxfix::kAngleFactor;
        } else {
            double r = lastValue;
            // The extension lines start at radius r and end on the dimension arc. If both radii
            // agree they would have no length, so r is drawn in by the overshoot: radius 50 with
            // overshoot 2 gives lines from 48 to 50, which then run on to 52.
            if (std::fabs(r - V[8]) < DistanceTolerance) r = V[8] - DEFAULTS.dim_overshoot_length;
            for (int leg = 0; leg < 2; ++leg) {
                const float n0 = V[static_cast<std::size_t>(2 * leg)], n1 = V[static_cast<std::size_t>(2 * leg + 1)];
                const float from[2] = {static_cast<float>(vertex[0] + r * n1), static_cast<float>(vertex[1] - r * n0)};
                const float to[2] = {static_cast<float>(vertex[0] + V[8] * n1), static_cast<float>(vertex[1] - V[8] * n0)};
                float l[5];
                if (lineOf(from, to, l) &&
                    (status = HX_imp_StoreExtensionLine(static_cast<std::int16_t>(2 + leg), leg == 0 ? dt.first : dt.second, l,
                                             b.slots[2 + leg])) != 0)
                    return;
            }
            // Arc length at radius r: a sweep of 1.5 at radius 40 in a view of scale 2 gives 30.
            value = (a1 - a0) / scale * r;
        }
        valueRecord = {0, 0, bitsOf(static_cast<float>(a0)), bitsOf(static_cast<float>(a1))};
        break;
    }
    case 12: {
        // Two curve parts over the range, the end lines at its ends.
        const std::uint32_t curveWord = bitsOf(V[4]);
        // The stored part wants the curve reference last, so V[5] moves ahead of it; word 5 is
        // then written from the bit pattern.
        float part[6] = {V[0], V[1], V[2], V[3], V[5], V[4]};
        std::uint32_t d[6];
        for (int i = 0; i < 5; ++i) d[i] = bitsOf(part[i]);
        d[5] = curveWord;
        for (int i = 0; i < 2; ++i) {
            ImportRequest rq;
            rq.w[0] = 15;
            rq.w[1] = 2;
            rq.w[2] = 1;
            rq.w[3] = 1;
            std::int16_t st = 0;
            HX_imp_StoreElement(rq, 6, d, b.slots[i], st);
            if (st != 0) {
                status = st;
                return;
            }
            Status cs = 0;
            MS_curve_AddDependent(b.slots[i], cs);
        }
        float E1[2], E2[2], D1[2], D2[2];
        Status gs = 0;
        // Both parts were stored with the same data, so the end points and directions of the first
        // one serve for both.
        MS_geom_GetEndGeometry(b.slots[0], E1, E2, D1, D2, gs);
        if (gs != 0) {
            status = 1;
            return;
        }
        for (float* D : {D1, D2}) {
            const double l = std::hypot(D[0], D[1]);
            if (l > 0) D[0] = static_cast<float>(D[0] / l), D[1] = static_cast<float>(D[1] / l);
        }
        // The offset keeps its sign, which decides the side of the curve. One that is too small is
        // replaced so that Q1 and Q2 stay apart from the end points and the end lines have a
        // direction.
        const double dd = std::fabs(V[6]) > kSmallLimit ? V[6] : 0.001;
        // The offset is taken along the end direction turned a quarter clockwise: direction (1, 0)
        // and offset 5 give a point 5 below the end.
        const float Q1[2] = {static_cast<float>(E1[0] + dd * D1[1]), static_cast<float>(E1[1] - dd * D1[0])};
        const float Q2[2] = {static_cast<float>(E2[0] + dd * D2[1]), static_cast<float>(E2[1] - dd * D2[0])};
        float l[5];
        if (lineOf(Q1, E1, l) && (status = HX_imp_StoreExtensionLine(2, dt.first, l, b.slots[2])) != 0) return;
        if (lineOf(Q2, E2, l) && (status = HX_imp_StoreExtensionLine(3, dt.second, l, b.slots[3])) != 0) return;
        float unit = 1.0f;
        MS_model_GetScale(unit);
        // A very short line along the curve's direction, ending on the end point; it gives the
        // terminator there its position and direction.
        const float A1[2] = {static_cast<float>(E1[0] + D1[0] * unit * kAngularTolerance),
                             static_cast<float>(E1[1] + D1[1] * unit * kAngularTolerance)};
        const float A2[2] = {static_cast<float>(E2[0] + D2[0] * unit * kEndFactor2),
                             static_cast<float>(E2[1] + D2[1] * unit * kEndFactor2)};
        const FitCodes ends = {0, 1, 1};
        if (lineOf(A1, E1, l) && (status = HX_imp_StoreDimensionLine(sub, 4, ends, 0, l, b.slots[5])) != 0) return;
        if (lineOf(A2, E2, l) && (status = HX_imp_StoreDimensionLine(sub, 5, ends, 0, l, b.slots[6])) != 0) return;
        const ElementHandle curve{b.slots[0].model, static_cast<std::uint16_t>(curveWord & 0xFFFF)};
        // V[0] and V[2] are segment numbers carried as reals, V[1] and V[3] the parameters within
        // those segments.
        value = HX_services().curveLength(curve, HX_real_Truncate(V[0]), V[1], HX_real_Truncate(V[2]), V[3]) /
                scale;
        valueRecord = {0, 0, bitsOf(V[0]), bitsOf(V[1]), bitsOf(V[2]), bitsOf(V[3]), bitsOf(V[6])};
        break;
    }
    default: status = 1; return;
    }
    if (dt.negative) value = -value;
    // The placeholders can be filled only now, because each case assigns the whole record.
    valueRecord[0] = bitsOf(static_cast<float>(value));
    valueRecord[1] = bitsOf(static_cast<float>(dt.shift));
    // The dimension: its members in slot order, then its value member.
    std::vector<ElementHandle> members;
    // Empty slots are closed up, so a member's place need not be its slot number: an ordinate with
    // its extension line has the members of slots 0, 2 and 4.
    for (const ElementHandle& h : b.slots)
        if (h.number != 0) members.push_back(h);
    std::uint16_t serial = 0;
    Status err = 0;
    // The count 7 or 5 matches the slots that can be filled: 0 to 4, and for a curve dimension
    // also 5 and 6.
    MS_elem_StoreEmptyElement(s.dimType, sub, sub == 12 ? 7 : 5, serial, dim, err);
    if (err != 0) {
        status = err == 1 ? 1 : kHxFatal;
        return;
    }
    MS_memb_SetMembers(dim, static_cast<int>(members.size()), 0, members.data(), err);
    if (err == 0) MS_ann_StoreValueMember(dim, static_cast<int>(valueRecord.size()), 0, valueRecord.data(), err);
    if (err != 0) {
        // The sorting differs from the one above: here only status 100 fails the member, and the
        // other errors cost just this dimension.
        status = err == 100 ? kHxFatal : 1;
        return;
    }
    // Copied in slot order with the empty ones included, unlike the member list, and done before
    // the regeneration calls.
    for (int i = 0; i < 8; ++i) DIMMEMBERS.slots[i] = b.slots[i];
    if (sub == 12) {
        Status rs = 0;
        HX_services().dimRegenerateGeometry(1, dim, rs);
        HX_services().dimRegenerateText(1, dim, 1, 1, rs);
    }
    status = 0;
}

void HX_imp_ReadCompactDimension(std::int32_t position, std::int32_t length, const ImportRequest& request,
                                 std::int16_t& status) {
    status = 0;
    const std::int16_t cls = request.w[3];
    // The record length counts one word more than the payload.
    const int words = length - 1;
    if (cls > 6 || words < 1) {
        status = 1;
        return;
    }
    std::vector<std::uint32_t> raw;
    std::vector<float> V;
    try {
        // The 20 zeroed extra entries keep the fixed indices used by the builder inside the
        // arrays.
        raw.resize(static_cast<std::size_t>(words) + 20, 0);
        V.resize(static_cast<std::size_t>(words) + 20, 0.0f);
    } catch (const std::bad_alloc&) {
        status = -1;
        return;
    }
    HX_rec_GetWords(position, words, 0, raw.data());
    const Class& k = kClasses[cls];
    // Class 5 needs 11 words: its 10 leading values and the separate last one.
    if (words < k.converted + (cls == 5 ? 1 : 0)) {
        status = kHxDamaged;  // shorter than the values of its class
        return;
    }
    for (int i = 0; i < k.converted; ++i) V[static_cast<std::size_t>(i)] = HX_real_FromHost(raw[static_cast<std::size_t>(i)]);
    // Converted for every class, but used only for subtype 8; in other classes this word may
    // belong to the text.
    const float lastValue = HX_real_FromHost(raw[static_cast<std::size_t>(words) - 1]);
    if (cls == 6) {
        // The curve: word 4 a reference to its segmented-curve record, read before.
        const std::int32_t cp = HX_rec_ToPosition(static_cast<std::uint16_t>(raw[4] & 0xFFFF));
        if (!HX_rec_IsRecord(cp)) {
            status = kHxDamaged;
            return;
        }
        const std::uint16_t curve = HX_rec_MarkedElement(cp);
        if (curve == 0) {
            status = 1;
            HX_msg_Print(kSevBoth, 1013, "A curve dimension names no curve.");
            return;
        }
        // Replaces the value converted from word 4, which is a reference and not a real.
        V[4] = std::bit_cast<float>(std::uint32_t{curve});
        // The segments take five words each after ten others: a record length of 25 means 3
        // segments.
        const int segments = (HX_rec_DecodeHeader(cp).length - 10) / 5;
        auto weight = [&](int s) {
            // Segments count from 1, with the weight at payload word 5s + 3, so word 8 for segment
            // 1 and 13 for segment 2. An unknown segment or a zero weight counts as 1, which
            // leaves the parameter unchanged.
            if (s < 1 || s > segments) return 1.0f;
            const float w = HX_rec_GetReal(cp, 5 * s + 3);
            return w != 0 ? w : 1.0f;
        };
        // Each parameter is divided by the weight of its own segment: 6 in a segment of weight 2
        // becomes 3. This must precede the build, which stores and measures with these values.
        V[1] /= weight(HX_real_Truncate(V[0]));
        V[3] /= weight(HX_real_Truncate(V[2]));
    }
    ElementHandle dim{};
    HX_imp_BuildDimension(cls, V, lastValue, raw, words, dim, status);
    if (status != 0) {
        // Statuses that fail the member are passed up without a message here, since the failure of
        // the member is reported on its own.
        if (!HX_imp_FailsMember(status)) HX_msg_Print(kSevBoth, 1013, "A compact dimension cannot be built.");
        return;
    }
    HX_imp_SetAnnotationFlag(dim, request.w[2]);
    // Marked with its form: it is written in the compact form again.
    std::int16_t rec[10] = {}, len = 0;
    // The attributes are read, changed in one word and written back, so the others keep their
    // values.
    MS_attr_GetAttributes10(dim, rec, len);
    rec[7] = 1;
    MS_attr_SetElementAttributes(dim, rec);
    // Reached only when the dimension was built, so a record whose dimension failed stays
    // unmarked.
    HX_rec_MarkElement(position, dim.number);
}
