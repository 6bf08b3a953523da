// commands/annotate/dim_rebuild.cpp — reading a dimension back into its
// definition record, the rebuild, the text box of a note and the slanted
// extension lines.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/geom.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/sel.h"
#include "store/tol.h"

// Gives the extents of a note's text, measured from the text point as the builders use them,
// together with its header values. An element that is no note, a short header or a header value
// that is not finite leaves every output at 0.
void ANN_dim_TextExtents(const ElementHandle& note, float& w, float& h, float position[2], float& H, float& p,
                         float& q, float& r) {
    w = h = H = p = q = r = 0;
    position[0] = position[1] = 0;
    const dimx::Info e = dimx::info(note);
    if (e.type != etype::note || e.len < kNoteHeaderDwords) return;
    std::uint32_t d[kNoteHeaderDwords];
    MS_elem_ReadData(note, kNoteHeaderDwords, 0, d);
    // The header keeps reals as raw 32-bit words, so their bits are reinterpreted, not converted
    // as integers.
    const float v[6] = {std::bit_cast<float>(d[0]), std::bit_cast<float>(d[2]), std::bit_cast<float>(d[3]),
                        std::bit_cast<float>(d[4]), std::bit_cast<float>(d[6]), std::bit_cast<float>(d[7])};
    if (!dimx::finite(v, 6)) return;
    H = v[0];
    position[0] = v[1], position[1] = v[2];
    p = v[3], q = v[4], r = v[5];
    float pos[2];
    std::uint32_t style[kNoteStyleValues];
    std::int16_t n = 0;
    std::uint8_t text[2 * kNoteMaxChars];
    Status err = 0;
    MS_note_FormatText(pos, style, n, text, note, err);
    // When formatting fails, w and h stay 0 while the header values already set remain.
    if (err != 0) return;
    const int bytes = NOTEWORKSPACE.bytes;
    double width = 0, height = 0;
    MS_note_MeasureText(bytes == 2 ? 2 : 1, n * bytes, text, width, height);
    // The measured size is scaled by kBoxHalf and the width is widened by p - q. That difference
    // may be negative, hence the floor at 0 below.
    const double ww = double{p} - q + width * dimk::kBoxHalf, hh = height * dimk::kBoxHalf;
    if (std::isfinite(ww) && std::isfinite(hh)) {
        w = static_cast<float>(std::max(ww, 0.0));
        h = static_cast<float>(std::max(hh, 0.0));
    }
}

namespace {

// The n reals of the value record its class keeps.
int valueWords(std::int16_t c1, std::int16_t c2, std::int16_t c3) {
    // With c2 = 2, class c1 = 6 needs 7 words, c3 = 4 needs 5 and the rest 4. Without it the count
    // is 4 for c1 = 4 and otherwise 2. The largest result, 7, is the size of the buffers that
    // receive the record.
    return c2 == 2 ? (c1 == 6 ? 7 : c3 == 4 ? 5 : 4) : (c1 == 4 ? 4 : 2);
}

bool coincide(const float* a, const float* b) {
    // The test is made per axis, so two points a full tolerance apart in both x and y still
    // coincide.
    const double t = DistanceTolerance;
    return std::fabs(double{a[0]} - b[0]) <= t && std::fabs(double{a[1]} - b[1]) <= t;
}

// A slot that holds a line or arc must read as one; a curve copy must name
// a live curve.
bool readable(const ElementHandle& h) {
    // An empty slot passes, since many members are optional; intact asks separately for those a
    // style can't do without.
    if (h.number == 0) return true;
    const dimx::Info e = dimx::info(h);
    float v[5];
    if (e.type == etype::line) return dimx::reals(h, 0, 5, v);
    if (e.type == etype::circle) return dimx::arc(h, v);
    if (e.type == etype::conic && e.subtype == 2) {
        if (!dimx::reals(h, 0, 5, v) || e.len < 6) return false;
        std::uint32_t d5 = 0;
        MS_elem_ReadData(h, 1, 5, &d5);
        // The low 16 bits of word 5 name the base curve, in the same model as the copy. A copy
        // that names itself or something other than a conic is turned away.
        const ElementHandle base{h.model, static_cast<std::uint16_t>(d5 & 0xFFFFu)};
        return base.number != 0 && base.number != h.number && dimx::info(base).type == etype::conic;
    }
    return true;
}

// What a rebuild of the style needs of the members and the value record.
bool intact(const ElementHandle& dim, std::int16_t style, std::int16_t c1, std::int16_t c2, std::int16_t c3) {
    const ElementHandle* S = DIMMEMBERS.slots;
    const int n = valueWords(c1, c2, c3);
    float v[7];
    // The length is checked before the words are read, so a short record is refused instead of
    // being taken for zeros.
    if (dimx::valueLength(dim) < n) return false;
    dimx::value(dim, n, v);
    if (!dimx::finite(v, n)) return false;
    const dimx::Info note = dimx::info(S[4]);
    float pos[2];
    if (note.type != etype::note || note.len < kNoteHeaderDwords || !dimx::reals(S[4], 2, 2, pos)) return false;
    for (const ElementHandle& h : DIMMEMBERS.slots)
        if (!readable(h)) return false;
    const dimx::Info s0 = dimx::info(S[0]);
    // Style 12 is settled here because its slots 0 and 1 hold pieces, which need not pass the line
    // test below.
    if (style == 12) return dimx::isPiece(S[0]) && dimx::isPiece(S[1]);
    if (style == 7 || style == 8) return s0.type == etype::circle;
    if (s0.type != etype::line) return false;
    if (style == 9 || style == 10) return dimx::info(S[2]).type == etype::line;
    return true;
}

// The end of an extension line at its measured point: its end when
// attribute word 7 is set, else its start.
bool measuringEnd(const ElementHandle& h, float p[2]) {
    float l[5];
    if (!dimx::line(h, l)) return false;
    float s[2], e[2];
    dimx::lineEnds(l, s, e);
    // p is written only on success; the caller's fallback depends on the false return above.
    const float* m = dimx::attr(h, 7) != 0 ? e : s;
    p[0] = m[0], p[1] = m[1];
    return true;
}

// The record is centre, radius, start angle and end angle, in radians. Centre (0, 0), radius 2 and
// angles 0 to pi/2 give the ends (2, 0) and (0, 2).
void arcEnds(const float a[5], float s[2], float e[2]) {
    s[0] = static_cast<float>(a[0] + double{a[2]} * std::cos(a[3]));
    s[1] = static_cast<float>(a[1] + double{a[2]} * std::sin(a[3]));
    e[0] = static_cast<float>(a[0] + double{a[2]} * std::cos(a[4]));
    e[1] = static_cast<float>(a[1] + double{a[2]} * std::sin(a[4]));
}

void put(float* w, int at, const float p[2]) {
    w[at] = p[0];
    w[at + 1] = p[1];
}

}  // namespace

// Turns the stored members and value record back into the words the builders take. Each case below
// must therefore fill the same words that the builder of its style reads. Status 2 means the
// element is no dimension, 9 that its style or its stored data can't be used.
void ANN_dim_ReadDefinition(const ElementHandle& dim, std::int16_t& type, std::int16_t& style,
                            DimensionDefinition& def, Status& status) {
    status = 0;
    def = DimensionDefinition{};
    const dimx::Info e = dimx::info(dim);
    type = e.type;
    style = e.subtype;
    if (MS_elem_IsTypeInClass(3, e.type) == 0) {
        status = 2;
        return;
    }
    if (style < 1 || style > 30) {
        status = 9;
        return;
    }
    // The value record keeps the measured range the build stored; the
    // store's regeneration of it (MS_ann_UpdateValueText) would take the
    // first part of a split dimension line for the whole.
    MS_ann_CollectMembers(dim);
    const std::int16_t c1 = MS_dim_SubtypeClass1(1, type, style), c2 = MS_dim_SubtypeClass2(1, type, style),
                       c3 = MS_dim_SubtypeClass3(1, type, style);
    // Must pass before the members are read below, since those reads do not test their results.
    if (!intact(dim, style, c1, c2, c3)) {
        status = 9;
        return;
    }
    ElementHandle* S = DIMMEMBERS.slots;
    float* w = def.w;
    dimx::reals(S[4], 2, 2, w);
    float v[7] = {};
    dimx::value(dim, 7, v);
    w[2] = v[0];
    // For this class the text point and the value are the whole definition.
    if (c1 == 6) return;
    float l0[5];
    dimx::reals(S[0], 0, 5, l0);
    const bool isArc = dimx::info(S[0]).type == etype::circle;
    // Slot 0 may hold just the first part of a split dimension line, so the measured range comes
    // from the value record. This has to happen before the ends are computed from l0.
    if (c2 == 2 && c1 != 10) l0[3] = v[2], l0[4] = v[3];
    float E0[2], E1[2];
    if (isArc) arcEnds(l0, E0, E1);
    else dimx::lineEnds(l0, E0, E1);
    const float T[2] = {w[0], w[1]};
    const double tol = DistanceTolerance;
    // Without a readable extension line the measured point is taken to be the end of the dimension
    // line itself.
    const auto measured = [&](int k, const float* fallback, int at) {
        float p[2];
        if (!measuringEnd(S[k], p)) p[0] = fallback[0], p[1] = fallback[1];
        put(w, at, p);
    };
    switch (style) {
    case 4:
        put(w, 3, E0);
        put(w, 5, E1);
        break;
    case 5:
        // The ends go in the reverse order of style 4, and w[7] is the length of the line:
        // parameters 2 to 10 give 8.
        put(w, 5, E0);
        put(w, 3, E1);
        w[7] = static_cast<float>(double{l0[4]} - l0[3]);
        break;
    case 6:
        // The centre is the middle of the line, as its two ends lie on opposite sides.
        w[5] = static_cast<float>((double{E0[0]} + E1[0]) / 2);
        w[6] = static_cast<float>((double{E0[1]} + E1[1]) / 2);
        w[7] = static_cast<float>((double{l0[4]} - l0[3]) * dimk::kDiameterRadius);
        break;
    case 7: {
        w[7] = l0[3], w[8] = l0[4];
        w[9] = l0[0], w[10] = l0[1];
        measured(2, E0, 3);
        measured(3, E1, 5);
        const std::int16_t kind = ANN_dim_TypeToKind(type);
        float ext[5];
        if ((kind == 2 || kind == 3 || kind == 4) && dimx::line(S[2], ext)) {
            // d is the signed distance of E0 from the first extension line, and f is the foot of
            // E0 on it. If E1 is closer to f than E0 is, that extension line belongs to the other
            // end of the arc, and the measured points are swapped to match the order of the
            // angles.
            const double d = double{ext[0]} * E0[0] + double{ext[1]} * E0[1] - ext[2];
            const float f[2] = {static_cast<float>(E0[0] - d * ext[0]), static_cast<float>(E0[1] - d * ext[1])};
            if (dimx::dist(E1, f) < dimx::dist(E0, f)) {
                std::swap(w[3], w[5]);
                std::swap(w[4], w[6]);
            }
        }
        break;
    }
    case 8: {
        w[7] = l0[0], w[8] = l0[1];
        measured(2, E0, 3);
        measured(3, E1, 5);
        const float C[2] = {l0[0], l0[1]};
        for (int k = 0; k < 2; ++k) {
            float ext[5];
            if (!dimx::line(S[2 + k], ext)) continue;
            float* P = w + 3 + 2 * k;
            const double tp = ANN_geom_LineParameter(ext, P), tc = ANN_geom_LineParameter(ext, C);
            // A measured point on the centre would leave no direction from the centre to it, so it
            // is shifted by one tolerance.
            if (std::fabs(tp - tc) > tol) continue;
            // A measured point on the centre moves off it along its line.
            const double t = std::fabs(tc - ext[3]) <= tol ? tc + tol : tc - tol;
            float q[2];
            ANN_geom_LinePoint(ext, t, q);
            put(w, 3 + 2 * k, q);
        }
        break;
    }
    case 9:
    case 10:
        put(w, 3, E0);
        measured(2, E0, 5);
        // The normal of the dimension line is the direction of the extension line, which
        // ANN_dim_BuildProjected expects here.
        w[7] = l0[0], w[8] = l0[1];
        break;
    case 11:
    case 27:
        put(w, 3, E0);
        put(w, 7, E1);
        w[5] = l0[0], w[6] = l0[1];
        // ANN_dim_BuildShoulderLeader needs this distance to keep the shoulder's length when the
        // text moves.
        if (c1 == 10) w[9] = static_cast<float>(dimx::dist(T, E1));
        break;
    case 25:
    case 26: {
        const float C[2] = {v[2], v[3]};
        w[5] = v[2], w[6] = v[3], w[7] = v[4];
        // The arc's own range is not taken from the record; a full turn stands in for it.
        w[3] = 0, w[4] = static_cast<float>(kTwoPi);
        const double lo = std::min(l0[3], l0[4]), hi = std::max(l0[3], l0[4]);
        const double tc = ANN_geom_LineParameter(l0, C);
        // If the centre lies between the leader's ends, the leader crosses the circle to its far
        // side, and the flag makes the rebuild choose that side again.
        w[8] = tc >= lo && tc <= hi ? 1.0f : 0.0f;
        // The leader's end away from the circle is its corner unless a
        // crossing says otherwise.
        const double off0 = std::fabs(dimx::dist(E0, C) - v[4]), off1 = std::fabs(dimx::dist(E1, C) - v[4]);
        put(w, 9, off1 >= off0 ? E1 : E0);
        float sh[5], x[2];
        // Where the leader and the shoulder cross is the corner itself, so it replaces the
        // estimate.
        if (dimx::line(S[7], sh) && dimx::cross(l0, sh, x)) {
            put(w, 9, x);
        } else {
            const float circle[5] = {v[2], v[3], v[4], 0, 0};
            float p1[2], p2[2];
            std::int16_t count = 2;
            MS_geom_IntersectLineCircle(l0, circle, p1, p2, count);
            if (count != 2) {
                // If one circle point coincides with an end of the leader, the corner becomes the
                // other circle point.
                if (coincide(p1, E0) || coincide(p1, E1)) put(w, 9, p2);
                else if (coincide(p2, E0) || coincide(p2, E1)) put(w, 9, p1);
            }
        }
        const float K[2] = {w[9], w[10]};
        w[11] = static_cast<float>(dimx::dist(T, K));
        break;
    }
    default: {
        measured(2, E0, 3);
        measured(3, E1, 5);
        w[7] = l0[0], w[8] = l0[1];
        float l1[5];
        put(w, 9, E0);
        // w[9], w[10] is a point on the dimension line. When there is a second piece, class 2
        // takes that piece's start, and class 3 takes whichever of its ends is closer in height to
        // the text.
        if (dimx::line(S[1], l1)) {
            float a[2], b[2];
            dimx::lineEnds(l1, a, b);
            if (c1 == 2) put(w, 9, a);
            else if (c1 == 3) put(w, 9, std::fabs(double{a[1]} - T[1]) <= std::fabs(double{b[1]} - T[1]) ? a : b);
        }
        break;
    }
    }
    // Catches values that overflowed on the way; a status of 9 keeps ANN_dim_Rebuild from building
    // with them.
    if (!dimx::finite(w, kDefinitionWords)) status = 9;
}

namespace {

// Styles 1-3 and 28-30 of type 3020 switch pairwise when the text moves out
// past the extension lines and back.
std::int16_t outsideStyle(std::int16_t s) { return s == 1 ? 30 : s == 2 ? 28 : s == 3 ? 29 : s; }
// Undoes outsideStyle: style 1 becomes 30 outside and 1 again inside. Other styles pass through
// both unchanged, so repeated moves to the same side change nothing more.
std::int16_t insideStyle(std::int16_t s) { return s == 30 ? 1 : s == 28 ? 2 : s == 29 ? 3 : s; }

// Where the text goes of a linear dimension whose text may stand outside.
void placeOutside(const ElementHandle& dim, std::int16_t& style, DimensionDefinition& def) {
    float* w = def.w;
    float n[2] = {w[7], w[8]};
    const double len = std::hypot(double{n[0]}, double{n[1]});
    if (!(len > 0)) return;
    n[0] = static_cast<float>(n[0] / len), n[1] = static_cast<float>(n[1] / len);
    const float l[5] = {n[0], n[1], static_cast<float>(double{n[0]} * w[9] + double{n[1]} * w[10]), 0, 0};
    float v[4] = {};
    dimx::value(dim, 4, v);
    const double lo = std::min(v[2], v[3]), hi = std::max(v[2], v[3]);
    const auto inside = [&](const float* p) {
        const double t = ANN_geom_LineParameter(l, p);
        return t >= lo && t <= hi;
    };
    const float T[2] = {w[0], w[1]};
    const float across[5] = {0, 1, T[1], 0, 0};
    float X[2];
    // A level dimension line does not cross the horizontal through the text; the foot of the text
    // point on the line is used instead.
    if (!dimx::cross(l, across, X)) {
        const double d = double{n[0]} * T[0] + double{n[1]} * T[1] - l[2];
        X[0] = static_cast<float>(T[0] - d * n[0]);
        X[1] = static_cast<float>(T[1] - d * n[1]);
    }
    // Example: a line along x = 0 with normal (1, 0) has the parameter -y, so a range of -10 to 0
    // covers y from 0 to 10. Text at (5, 5) is inside. Text at (5, 15) is not, nor is X = (0, 15),
    // so X becomes the line's point and style 1 turns into 30.
    if (inside(T)) {
        style = insideStyle(style);
    } else if (inside(X)) {
        // The text's height meets the line within the range, so the text is drawn onto the line
        // there.
        w[0] = X[0], w[1] = X[1];
        style = insideStyle(style);
    } else {
        w[9] = X[0], w[10] = X[1];
        style = outsideStyle(style);
    }
}

}  // namespace

// Reads the definition, replaces the text point and builds the members anew. Mode 8 keeps the
// stored text point and returns it in point; other modes need a finite point. old receives the
// earlier text point, but only if the definition could be read. An empty handle returns with
// status 0.
void ANN_dim_Rebuild(std::int16_t mode, const ElementHandle& dim, float point[2], float old[2], Status& status) {
    status = 0;
    if (dim.number == 0) return;
    if (!dimx::quiet()) MS_memb_ApplyToComposite(dim, 7);
    DimensionDefinition def;
    std::int16_t type = 0, style = 0;
    Status st = 0;
    ANN_dim_ReadDefinition(dim, type, style, def, st);
    if (st == 0 && mode != 8 && !dimx::finite(point, 2)) st = 9;
    if (st == 0) {
        const dimx::KindOfDimension kindOf(type);
        // The builders fetch the dimension through dimx::building(), so this object has to live
        // until the build is done.
        const dimx::Building building(dim);
        old[0] = def.w[0], old[1] = def.w[1];
        if (mode == 8) point[0] = def.w[0], point[1] = def.w[1];
        else def.w[0] = point[0], def.w[1] = point[1];
        // Modes 1 and 2 become ops 2 and 3, while modes 3 and 8 both become op 9.
        const std::int16_t op = mode == 3 ? 9 : static_cast<std::int16_t>(mode + 1);
        // With a text leader in slot 5 just the leader is redone around the new text point. Its
        // two angles come from the settings in degrees and are turned into radians.
        if (DIMMEMBERS.slots[5].number != 0 && style != 12) {
            const double k = std::numbers::pi / 180.0;
            float record[6] = {def.w[0], def.w[1], static_cast<float>(DIMSETTINGS.firstLeaderAngle * k),
                               static_cast<float>(DIMSETTINGS.secondLeaderAngle * k), 0, 0};
            ANN_dim_TextLeader(1, dim, record, st);
        } else {
            if (mode == 1 && MS_dim_SubtypeClass3(1, type, style) == 3) placeOutside(dim, style, def);
            ElementHandle d = dim;
            if (style == 12) ANN_dim_BuildCurveDimension(2, d, def, st);
            else ANN_dim_Build(op, type, style, def, d, st);
        }
        float v[2] = {};
        dimx::value(dim, 2, v);
        // Word 1 is the slant of the extension lines in degrees. It is set to 0 before slanting,
        // and ANN_dim_SlantExtensionLines writes it back when it has succeeded.
        if (st == 0 && v[1] != 0 && std::isfinite(v[1])) {
            const float angle = v[1], zero = 0;
            dimx::writeValue(dim, 1, 1, &zero);
            float previous = 0;
            ANN_dim_SlantExtensionLines(op == 9 ? 2 : 1, dim, angle, previous, st);
        }
    } else {
        // A damaged dimension is left as it is stored.
        st = 9;
    }
    // Runs after a failure as well, so the first call on the composite gets its counterpart.
    if (!dimx::quiet()) {
        dimx::failure(st);
        MS_memb_ApplyToComposite(dim, 6);
    }
    status = st;
}

// Tilts both extension lines to the given angle in degrees, where 0 is square to the dimension
// line, and fits the dimension line and text to them. outAngle returns the slant found before the
// change, and is not set when the call is refused.
void ANN_dim_SlantExtensionLines(std::int16_t op, const ElementHandle& dim, const float& angle, float& outAngle,
                                 Status& status) {
    status = 0;
    const dimx::Info e = dimx::info(dim);
    const std::int16_t style = e.subtype;
    const bool plain = MS_dim_SubtypeClass4(1, e.type, style) == 4 && MS_dim_SubtypeClass2(1, e.type, style) == 1 &&
                       MS_dim_SubtypeClass1(1, e.type, style) == 2;
    const double c = angle;
    const bool inRange = std::isfinite(c) && c >= dimk::kObliqueLeast && c <= dimk::kObliqueLimit;
    if (!plain || !inRange) {
        // In quiet mode the angle is just recorded and the geometry left alone, with status 0.
        if (dimx::quiet() && std::isfinite(c)) {
            dimx::writeValue(dim, 1, 1, &angle);
            return;
        }
        status = 9;
        dimx::message(99);
        return;
    }
    const dimx::KindOfDimension kindOf(e.type);
    MS_ann_CollectMembers(dim);
    ElementHandle* S = DIMMEMBERS.slots;
    float l0[5], x2[5], x3[5];
    if (!dimx::line(S[0], l0) || !dimx::line(S[2], x2) || !dimx::line(S[3], x3)) {
        status = 9;
        dimx::message(99);
        return;
    }
    // y is the signed angle from the dimension line's normal to that of the first extension line.
    const double y = std::atan2(double{l0[0]} * x2[1] - double{l0[1]} * x2[0],
                                double{l0[0]} * x2[0] + double{l0[1]} * x2[1]) * 180.0 / std::numbers::pi;
    // Square lines have y = 90 or -90, and both give p = 0. y = 60 gives a slant of 30, and so
    // does y = -120.
    const double p = y > 0 ? 90.0 - y : -y - 90.0;
    outAngle = static_cast<float>(p);
    // From here on each way out has to call dimx::draw, or the dimension would stay erased.
    dimx::erase(dim);
    ANN_dim_DropSecondMember(dim);
    const double delta = (c - p) * std::numbers::pi / 180.0;
    // Turned clockwise by delta.
    const double nx = std::cos(delta) * x2[0] + std::sin(delta) * x2[1];
    const double ny = -std::sin(delta) * x2[0] + std::cos(delta) * x2[1];
    float X[2][2];
    for (int k = 0; k < 2; ++k) {
        ElementHandle& slot = S[2 + k];
        float ext[5];
        dimx::line(slot, ext);
        float P[2], E[2];
        dimx::lineEnds(ext, P, E);
        // The slanted line keeps the start P. Its new end lies on the parallel to the dimension
        // line through the old end, so it reaches as far past the dimension line as before. X[k]
        // is where it meets the dimension line itself.
        const float slanted[5] = {static_cast<float>(nx), static_cast<float>(ny),
                                  static_cast<float>(nx * P[0] + ny * P[1]), 0, 0};
        const float parallel[5] = {l0[0], l0[1], static_cast<float>(double{l0[0]} * E[0] + double{l0[1]} * E[1]), 0, 0};
        float end[2], line[5];
        if (!dimx::cross(slanted, parallel, end) || !dimx::cross(slanted, l0, X[k]) || !dimx::lineThrough(P, end, line)) {
            status = 1;
            dimx::draw(dim);
            return;
        }
        dimx::write(slot, 0, 5, line);
    }
    {
        const double t2 = ANN_geom_LineParameter(l0, X[0]), t3 = ANN_geom_LineParameter(l0, X[1]);
        // Slanting may shift the crossings along the dimension line or reverse their order, so the
        // range is sorted before it is written.
        const float range[2] = {static_cast<float>(std::min(t2, t3)), static_cast<float>(std::max(t2, t3))};
        dimx::write(S[0], 3, 2, range);
        l0[3] = range[0], l0[4] = range[1];
    }
    // The first pass fits the leader or the extension to the text where it stands. With op 2 a
    // second pass moves the text to the middle of the dimension line and fits them again.
    for (int pass = 0; pass < (op == 2 ? 2 : 1); ++pass) {
        float T[2] = {0, 0};
        dimx::reals(S[4], 2, 2, T);
        const float middle[2] = {static_cast<float>((double{X[0][0]} + X[1][0]) / 2),
                                 static_cast<float>((double{X[0][1]} + X[1][1]) / 2)};
        if (pass == 1) {
            // Removes what the first pass may have added for the old text position.
            ANN_dim_DropSecondMember(dim);
            std::int16_t typesub[2] = {}, n = 0;
            float points[6] = {middle[0], middle[1], 0, 0, 0, 0};
            std::uint32_t style14[kNoteStyleValues] = {};
            Status err = 0;
            MS_note_UpdateLabel(1, S[4], typesub, points, style14, n, nullptr, err);
            T[0] = middle[0], T[1] = middle[1];
        }
        if (S[5].number != 0) {
            float a[5], b[5];
            dimx::line(S[5], a);
            dimx::line(S[6], b);
            // The direction of a line with normal (a, b) is (b, -a), hence the arguments of atan2.
            // This keeps the angles of the existing leader.
            float record[6] = {T[0], T[1], middle[0], middle[1], static_cast<float>(std::atan2(-a[0], a[1])),
                               static_cast<float>(std::atan2(-b[0], b[1]))};
            Status st = 0;
            ANN_dim_TextLeader(4, dim, record, st);
            ANN_dim_TextLeader(3, dim, record, st);
            if (st != 0) status = st;
        } else {
            // The product is positive when both crossings lie on the same side as seen from the
            // text, so the line has to be carried on to it. With crossings (0, 0) and (10, 0) and
            // the text at (15, 0), it is 75 and a piece is added from (10, 0). With the text at
            // (5, 0) it is -25 and nothing is added.
            const double d = (double{X[0][0]} - T[0]) * (double{X[1][0]} - T[0]) +
                             (double{X[0][1]} - T[1]) * (double{X[1][1]} - T[1]);
            if (d > 0) {
                float nearer[2];
                ANN_geom_NearerOf(X[0], X[1], T, nearer);
                const float g[5] = {nearer[0], nearer[1], T[0], T[1], 0};
                Status st = 0;
                ANN_dim_StoreExtension(dim, g, st);
                if (st != 0) status = st;
            }
        }
    }
    dimx::draw(dim);
    if (status != 0) return;
    // Recorded last, so a failed slant does not leave an angle that its lines don't have.
    dimx::writeValue(dim, 1, 1, &angle);
}

// Rebuilds the dimension with its text left where the note stands now. Mode 1 is used, so the text
// may still switch between the inside and outside styles.
void ANN_dim_RegenerateGeometry(std::int16_t mode, const ElementHandle& dim, Status& status) {
    (void)mode;
    status = 0;
    MS_ann_CollectMembers(dim);
    float point[2] = {0, 0}, old[2] = {0, 0};
    if (!dimx::reals(DIMMEMBERS.slots[4], 2, 2, point)) {
        status = 9;
        return;
    }
    ANN_dim_Rebuild(1, dim, point, old, status);
}

void ANN_dim_RegenerateText(std::int16_t mode, const ElementHandle& dim, std::int16_t a, std::int16_t b,
                            Status& status) {
    (void)mode, (void)a, (void)b;
    status = 0;
    const dimx::Info d = dimx::info(dim);
    if (MS_elem_IsTypeInClass(3, d.type) == 0) {
        status = 2;
        return;
    }
    const dimx::KindOfDimension kindOf(d.type);
    MS_ann_CollectMembers(dim);
    // A copy, so it still names the note if the shared slots are filled again during the calls
    // below.
    const ElementHandle note = DIMMEMBERS.slots[4];
    float v[1] = {};
    dimx::value(dim, 1, v);
    // Checked before ANN_dim_BracketText is first called, so the pair of calls around the
    // composing is not left half done.
    if (note.number == 0 || dimx::valueLength(dim) < 1 || !std::isfinite(v[0])) {
        status = 9;
        return;
    }
    // The limits form keeps its value negated.
    const float value = std::fabs(v[0]);
    ANN_dim_BracketText(3, note);
    char text[kDimTextChars];
    std::int16_t n = 0;
    ANN_dim_ComposeText(d.subtype, value, text, n);
    ANN_dim_BracketText(4, note);
}
