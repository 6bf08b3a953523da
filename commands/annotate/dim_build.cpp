// commands/annotate/dim_build.cpp — the builders of the linear, aligned,
// radial, angular and curve dimensions, and the workers every builder shares:
// the note, the text angle and the extension lines.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/geom.h"
#include "commands/annotate/text.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cgeom.h"
#include "store/curve.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/model.h"
#include "store/note.h"
#include "store/tol.h"
#include "store/view.h"

namespace {

// Each builder turns the reals in def.w into member geometry held in the shared DIMMEMBERS.slots.
// Lines are five floats: a unit normal, an offset and a parameter range that runs along (n1, -n0).
// Apart from the curve builder, the builders store the text note first, then the dimension line or
// arc, and lastly any extension lines, leaving at the first status that is not 0. op 1 makes new
// members, and other values rebuild those in the slots. With op 1 or 9 the linear, aligned, radial
// and angular builders also choose the text position themselves and write it back to w[0] and
// w[1].
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

// The text height of new notes: the setting, or a readable size when it has
// none yet (a note of height 0 cannot be measured or registered).
double textHeight() {
    // A NaN, infinite, zero or negative setting also falls through to the fallback, which is
    // multiplied by DrawingScale.
    const double h = DIMSETTINGS.textHeight;
    return std::isfinite(h) && h > 0 ? h : dimk::kFallbackTextHeight * DrawingScale;
}

// A line's normal turned round (and its range with it), so that it keeps the
// orientation of the normal n.
bool keepOrientation(float l[5], const float n[2]) {
    // Negating all five values leaves the same points on the line, but the range comes out
    // reversed, hence the swap. With n = (0, 1), {0, -1, -10, -8, 0} becomes {0, 1, 10, 0, 8}, and
    // both run from (0, 10) to (8, 10). The result is true if l changed, which tells the caller to
    // write it back.
    if (double{l[0]} * n[0] + double{l[1]} * n[1] >= dimk::kOppositeDot) return false;
    for (int i = 0; i < 5; ++i) l[i] = -l[i];
    if (l[3] > l[4]) std::swap(l[3], l[4]);
    return true;
}

// Foot of the perpendicular from p on the endless line; the range l[3] to l[4] plays no part, so
// the foot may lie beyond the line's ends.
void project(const float p[2], const float l[5], float out[2]) {
    const double d = double{l[0]} * p[0] + double{l[1]} * p[1] - l[2];
    out[0] = static_cast<float>(p[0] - d * l[0]);
    out[1] = static_cast<float>(p[1] - d * l[1]);
}

// On a zero, NaN or infinite length out is left as it was. ANN_dim_BuildRadial relies on this to
// keep its default direction.
bool unit(double x, double y, float out[2]) {
    const double len = std::hypot(x, y);
    if (!(len > 0) || !std::isfinite(len)) return false;
    out[0] = static_cast<float>(x / len);
    out[1] = static_cast<float>(y / len);
    return true;
}

// An arc range made to start in the first turn.
void normaliseArc(float a[5]) {
    // The span is taken before the start is reduced and added again afterwards, so the sweep keeps
    // its size and the end may pass a full turn.
    double a0 = a[3];
    const double span = double{a[4]} - a[3];
    dimx::reduce(a0);
    a[3] = static_cast<float>(a0);
    a[4] = static_cast<float>(a0 + span);
}

}  // namespace

// direction is the normal of the text line, not the way the text runs. The angle comes out in
// tenths of a degree, either 0 to 900 or 2701 to 3599. (0, 1) gives 1800, which is turned to 0
// with alignment 0; (1, 0) stays at 900 with alignment 4. A zero or non-finite direction gives
// angle 0 and alignment 4.
void ANN_dim_TextAngle(const float direction[2], std::int16_t& angle, std::int16_t& alignment) {
    const double dx = direction[0], dy = direction[1];
    int a = 0;
    if (std::isfinite(dx) && std::isfinite(dy) && (dx != 0 || dy != 0)) {
        double deg = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
        if (deg < 0) deg += 360.0;
        a = static_cast<int>(std::trunc(deg * 10.0));
        // A tiny negative angle plus 360 can round to exactly 360.0, which would give 3600 instead
        // of 0.
        if (a >= 3600) a -= 3600;
    }
    // Chosen from the angle before the turn below: 901 to 2700 is just the range that gets turned
    // by half a turn, so alignment 0 marks turned text and 4 marks text left as it was. Moving
    // this line after the turn would lose that.
    alignment = a > 900 && a <= 2700 ? 0 : 4;
    // Text never reads upside down.
    if (a >= 901 && a <= 1799) a += 1800;
    else if (a >= 1800 && a <= 2700) a -= 1800;
    angle = static_cast<std::int16_t>(a);
}

// text holds the position, the value to print and the normal of the text line. op 1 composes and
// stores a new note in the slot; other ops move and turn the existing one and ignore the value
// text[2]. A bad position or a slot that holds no note gives 9.
void ANN_dim_StoreTextNote(std::int16_t op, std::int16_t style, const float text[5], ElementHandle& note,
                           Status& status) {
    status = 0;
    const std::int16_t c1 = dimx::class1(style), c2 = dimx::class2(style), c5 = dimx::class5(style);
    const float pos[2] = {text[0], text[1]};
    const float direction[2] = {text[3], text[4]};
    if (!dimx::finite(pos, 2)) {
        status = 9;
        return;
    }
    std::int16_t angle = 0, alignment = 0;
    // Where class2 is 2 the angle stays 0 whatever the direction, and the update below leaves the
    // angle and alignment of an existing note alone.
    if (c2 != 2) ANN_dim_TextAngle(direction, angle, alignment);
    if (op == 1) {
        std::uint32_t ws[kNoteWorkspaceDwords];
        MS_note_SaveWorkspace(1, ws);
        const double h = textHeight();
        // The style words are 32-bit, so the reals go in as bit patterns. Words 1 and 2 split the
        // height between them and add up to word 0. ANN_dim_ChangePart rewrites words 0 to 4 by
        // the same formulas when the text height changes, so the two places must agree.
        ws[0] = bits(static_cast<float>(h));
        ws[1] = bits(static_cast<float>(h * dimk::kNoteWidthFactor));
        ws[2] = bits(static_cast<float>(h - h * dimk::kNoteWidthFactor));
        ws[3] = bits(static_cast<float>(h * dimk::kNoteSpacingFactor));
        // The note code measures and registers the height from style value 4.
        ws[4] = bits(static_cast<float>(h));
        ws[5] = static_cast<std::uint32_t>(angle);
        ws[10] = static_cast<std::uint32_t>(c1 == 8 && c2 != 2 ? alignment : 2);
        ws[11] = static_cast<std::uint32_t>(c5);
        ws[12] = 0;
        // A fresh text: no lead text of a note cut before.
        DIMTEXT.leadLength = DIMTEXT.noteLength = 0;
        char chars[kDimTextChars];
        std::int16_t n = 0;
        ANN_dim_ComposeText(style, text[2], chars, n);
        // NoteSubtypeWord is global: it is 3 only for this one store and is put back before the
        // status is looked at, so a failed store does not leave it changed.
        const std::int16_t subtype = NoteSubtypeWord;
        NoteSubtypeWord = 3;
        note = ElementHandle{};
        // Stored with its height registered, so that the note keeps it and
        // its text box has one.
        MS_note_StoreNote(5, pos, ws, n, reinterpret_cast<const std::uint8_t*>(chars), note, status);
        NoteSubtypeWord = subtype;
        if (status != 0) {
            // A note stored whose height could not be registered goes again.
            dimx::deleteElement(note);
            status = status::noRoom;
            note = ElementHandle{};
        }
        return;
    }
    if (dimx::info(note).type != etype::note) {
        status = 9;
        return;
    }
    // The note is first updated with its new position, then its style is read, and only the angle
    // and, for class1 8, the alignment are replaced before it is written. The other style values
    // go back as they were read. The style is read into rec rather than points, so that points
    // still holds the new position for the second update.
    std::int16_t typesub[2] = {}, n = 0;
    float points[6] = {pos[0], pos[1], 0, 0, 0, 0};
    std::uint32_t style14[kNoteStyleValues] = {};
    Status err = 0;
    MS_note_UpdateLabel(1, note, typesub, points, style14, n, nullptr, err);
    if (err == 0 && c2 != 2) {
        float rec[6] = {};
        MS_note_GetTextInfo(2, note, typesub, rec, style14, n, nullptr, err);
        if (err == 0) {
            style14[5] = static_cast<std::uint32_t>(angle);
            if (c1 == 8) style14[10] = static_cast<std::uint32_t>(alignment);
            MS_note_UpdateLabel(2, note, typesub, points, style14, n, nullptr, err);
        }
    }
    // Callers see only two failures from an update: noRoom as it is, and 9 for the rest.
    if (err != 0) status = err == status::noRoom ? status::noRoom : 9;
}

// pf runs from the measured point to the foot on the dimension line or arc, and the line is drawn
// on past the foot by the overshoot. From (0, 0) to (0, 10) with an overshoot of 2 it ends at (0,
// 12). Status 9000 means that no line could be made or written.
void ANN_dim_ExtensionLine(std::int16_t op, std::int16_t subtype, const float pf[4], ElementHandle& slot,
                           Status& status) {
    status = 0;
    if (!dimx::finite(pf, 4)) {
        status = 9000;
        return;
    }
    const double dx = double{pf[2]} - pf[0], dy = double{pf[3]} - pf[1];
    const double len = std::hypot(dx, dy);
    float l[5];
    bool made = false;
    // Shorter than the tolerance there is no direction to extend in, and the divisions by len
    // below could not be relied on. Then made stays false.
    if (len > DistanceTolerance) {
        const double o = DIMSETTINGS.overshootLength;
        const float e[2] = {static_cast<float>(pf[2] + o * dx / len), static_cast<float>(pf[3] + o * dy / len)};
        made = dimx::lineThrough(pf, e, l);
    }
    if (!made) {
        // A new line without length is reported rather than stored, so that ANN_dim_ExtensionLines
        // can try again with a shifted foot.
        if (op == 1) {
            status = 9000;
            return;
        }
        // A rebuilt extension line that has no length keeps its line, one
        // tolerance long.
        if (slot.number == 0 || !dimx::line(slot, l)) return;
        l[4] = static_cast<float>(double{l[3]} + DistanceTolerance);
        dimx::write(slot, 0, 5, l);
        return;
    }
    if (op == 1 && slot.number == 0) {
        dimx::storeLine(subtype, l, 0, 0, DIMSETTINGS.gapCode, 0, slot, status);
        return;
    }
    if (slot.number == 0) return;  // a rebuild makes no extension line a dimension does not have
    if (!dimx::write(slot, 0, 5, l)) status = 9000;
}

// Handles slot 2 for the first point and slot 3 for the second, with subtypes 2 and 3. It stops at
// the first line that fails for good, so slot 2 may already be filled or rewritten when slot 3
// fails.
void ANN_dim_ExtensionLines(std::int16_t op, std::int16_t style, const float p1[2], const float p2[2],
                            const float f1[2], const float f2[2], const float vector[2], ElementHandle& slot2,
                            ElementHandle& slot3, Status& status) {
    status = 0;
    const float* P[2] = {p1, p2};
    const float* F[2] = {f1, f2};
    ElementHandle* slot[2] = {&slot2, &slot3};
    for (int k = 0; k < 2; ++k) {
        float pf[4] = {P[k][0], P[k][1], F[k][0], F[k][1]};
        const std::int16_t subtype = static_cast<std::int16_t>(2 + k);
        ANN_dim_ExtensionLine(op, subtype, pf, *slot[k], status);
        // Lack of room is passed on at once, since a shifted foot would not help. Other failures
        // of a new line get one retry with the foot moved off the point by s; this covers a
        // measured point that lies on the dimension line itself.
        if (status == status::noRoom) return;
        if (status != 0 && op == 1) {
            const double s = dimx::offsetUnit() * dimk::kRetryOffset;
            // The angular builder passes a zero vector, along which the retry would again have no
            // length, so styles 7 and 8 step by s in both x and y.
            if (style == 7 || style == 8) {
                pf[2] = static_cast<float>(pf[0] + s);
                pf[3] = static_cast<float>(pf[1] + s);
            } else {
                pf[2] = static_cast<float>(pf[0] + s * vector[0]);
                pf[3] = static_cast<float>(pf[1] - s * vector[1]);
            }
            ANN_dim_ExtensionLine(op, subtype, pf, *slot[k], status);
            if (status == status::noRoom) return;
        }
        if (status != 0) {
            status = 9000;
            return;
        }
    }
}

// In w, 0 and 1 are the text position, 2 the value, 3 to 6 the two measured points, 7 and 8 the
// normal of the dimension line, and 9 and 10 a further point R used by styles 28 to 30. The normal
// need not have unit length, but a zero one gives 9.
void ANN_dim_BuildLinear(std::int16_t op, std::int16_t style, std::int16_t horizontal, const ElementHandle& dim,
                         DimensionDefinition& def, Status& status) {
    status = 0;
    float* w = def.w;
    ElementHandle* S = DIMMEMBERS.slots;
    float n[2];
    if (!dimx::finite(w, 11) || !unit(w[7], w[8], n)) {
        status = 9;
        return;
    }
    const bool outside = style >= 28 && style <= 30;
    // The dimension line runs through the text position, or through R for styles 28 to 30. With
    // normal (0, 1), a text at (5, 10) and points (0, 0) and (8, 3), the offset is 10, the feet
    // are (0, 10) and (8, 10), and a new text moves to (4, 10). L must be built before w[0] and
    // w[1] are overwritten.
    const float* through = outside ? w + 9 : w;
    float L[5] = {n[0], n[1], static_cast<float>(double{n[0]} * through[0] + double{n[1]} * through[1]), 0, 0};
    float f1[2], f2[2];
    project(w + 3, L, f1);
    project(w + 5, L, f2);
    if (op == 1 || op == 9) {
        w[0] = static_cast<float>((double{f1[0]} + f2[0]) / 2);
        w[1] = static_cast<float>((double{f1[1]} + f2[1]) / 2);
    }
    // The normal (0, 1) is what ANN_dim_TextAngle turns into angle 0, so it stands for horizontal
    // text here and in the other builders.
    const float text[5] = {w[0], w[1], w[2], horizontal ? 0.0f : n[0], horizontal ? 1.0f : n[1]};
    ANN_dim_StoreTextNote(op, style, text, S[4], status);
    if (status != 0) return;
    const float g[4] = {f1[0], f1[1], f2[0], f2[1]};
    // Noted before the store fills the slot. A rebuild that had no dimension line must add the new
    // one to the existing dimension as a member.
    const bool newLine = S[0].number == 0;
    ANN_dim_StoreMemberGeometry(op, 1, style, g, S[0], status);
    if (status != 0) return;
    if (newLine && op != 1) dimx::addMember(dim, S[0], status);
    float l0[5];
    if (!dimx::line(S[0], l0)) {
        status = 9;
        return;
    }
    // A rebuilt line may come back with its normal reversed. Turning it to n keeps the direction
    // of its parameters, and so which end counts as first.
    if (op != 1 && keepOrientation(l0, n)) dimx::write(S[0], 0, 5, l0);
    float vector[2] = {n[0], n[1]};
    if (outside) {
        const float* R = w + 9;
        float e0[2], e1[2];
        dimx::lineEnds(l0, e0, e1);
        float e[2];
        // The second piece runs from whichever end of the dimension line is nearer to R, out to R.
        ANN_geom_NearerOf(e0, e1, R, e);
        const float g1[4] = {e[0], e[1], R[0], R[1]};
        const bool isNew = S[1].number == 0;
        ANN_dim_StoreMemberGeometry(op, 6, style, g1, S[1], status);
        if (status != 0) return;
        if (isNew && op != 1) dimx::addMember(dim, S[1], status);
        if (status != 0) return;
        for (int i = 4; i <= 7; ++i) dimx::setAttr(S[1], i, 0);
        float l1[5];
        if (!dimx::line(S[1], l1)) {
            status = 9;
            return;
        }
        // Both lines lie on the same carrier, so with equal normals their parameters can be
        // compared directly. The trimming below depends on that.
        const float n0[2] = {l0[0], l0[1]};
        if (keepOrientation(l1, n0)) dimx::write(S[1], 0, 5, l1);
        float tw = 0, th = 0, pos[2], H = 0, p = 0, q = 0, r = 0;
        ANN_dim_TextExtents(S[4], tw, th, pos, H, p, q, r);
        const float T[2] = {w[0], w[1]};
        // The shoulder is level with R and ends tw from the text position on R's side. With the
        // text at x = 0, tw = 6 and R = (10, 5), it runs from (10, 5) to (6, 5).
        const float end[2] = {static_cast<float>(R[0] > T[0] ? double{T[0]} + tw : double{T[0]} - tw), R[1]};
        std::int16_t marker = 0;
        // With R within a text width of the text, the shoulder is stored with kMarker in attribute
        // 5, the value ANN_dim_BuildAngular uses for a line that is not drawn, and the outer piece
        // is cut at an edge of the text box instead.
        if (dimx::dist(T, R) <= tw) {
            marker = dimk::kMarker;
            float corners[8], edges[20], centre[2];
            ANN_text_AnchorPoint(S[4], corners, edges, centre);
            const double tol = DistanceTolerance;
            for (int e2 = 0; e2 < 4; ++e2) {
                const float* edge = edges + 5 * e2;
                float x[2];
                if (!dimx::cross(l1, edge, x)) continue;
                const double te = ANN_geom_LineParameter(edge, x);
                // cross works on endless lines, so the crossing must also lie on the edge itself,
                // within the tolerance, and strictly inside the outer piece. The strict test keeps
                // the cut from leaving a piece without length.
                if (te < edge[3] - tol || te > edge[4] + tol) continue;
                const double t = ANN_geom_LineParameter(l1, x);
                if (!(t > l1[3] && t < l1[4])) continue;
                // The end away from the dimension line is the one cut back. With l0 from 0 to 10,
                // l1 from 10 to 16 and a crossing at 13, l1 becomes 10 to 13. A piece that
                // overlaps l0 is left alone.
                if (l1[3] >= l0[4] - tol) l1[4] = static_cast<float>(t);
                else if (l1[4] <= l0[3] + tol) l1[3] = static_cast<float>(t);
                else continue;
                dimx::write(S[1], 0, 5, l1);
                break;
            }
        }
        float sh[5];
        if (!dimx::lineThrough(R, end, sh)) {
            // A shoulder of no length: one tolerance along the text line.
            sh[0] = 0, sh[1] = 1, sh[2] = R[1], sh[3] = R[0];
            sh[4] = static_cast<float>(double{R[0]} + DistanceTolerance);
        }
        if (S[7].number != 0) {
            dimx::write(S[7], 0, 5, sh);
            dimx::setAttr(S[7], 5, marker);
        } else {
            dimx::storeLine(12, sh, 1, marker, 0, 0, S[7], status);
            if (status != 0) return;
            dimx::addMember(dim, S[7], status);
            if (status != 0) return;
        }
        vector[0] = -sh[1];
        vector[1] = sh[0];
    } else if (S[7].number != 0) {
        // A dimension rebuilt in a style without a shoulder must not keep the one it had.
        ANN_dim_DropMember(dim, S[7]);
    }
    ANN_dim_ExtensionLines(op, style, w + 3, w + 5, f1, f2, vector, S[2], S[3], status);
}

// The dimension line joins the two measured points directly, so there are no extension lines.
// Coinciding points give status 1, and bad reals give 9. With points (0, 0) and (6, 0), a new text
// sits at (3, 0), while a rebuild drops a text at (4, 2) onto the line at (4, 0).
void ANN_dim_BuildAligned(std::int16_t op, std::int16_t style, std::int16_t horizontal, DimensionDefinition& def,
                          Status& status) {
    status = 0;
    float* w = def.w;
    ElementHandle* S = DIMMEMBERS.slots;
    float l[5];
    if (!dimx::finite(w, 7)) {
        status = 9;
        return;
    }
    if (!dimx::lineThrough(w + 3, w + 5, l)) {
        status = 1;
        return;
    }
    float T[2];
    if (op == 1 || op == 9) {
        T[0] = static_cast<float>((double{w[3]} + w[5]) / 2);
        T[1] = static_cast<float>((double{w[4]} + w[6]) / 2);
    } else {
        project(w, l, T);
    }
    w[0] = T[0], w[1] = T[1];
    const float text[5] = {T[0], T[1], w[2], horizontal ? 0.0f : l[0], horizontal ? 1.0f : l[1]};
    ANN_dim_StoreTextNote(op, style, text, S[4], status);
    if (status != 0) return;
    ANN_dim_StoreMemberGeometry(op, 1, style, w + 3, S[0], status);
}

// w[5] and w[6] are the centre and w[7] the radius. w[3] and w[4] change meaning with op: for op 1
// they are the angle range of the arc, for op 3 with style 5 the coordinates of the line's outer
// end.
void ANN_dim_BuildRadial(std::int16_t op, std::int16_t style, std::int16_t horizontal, DimensionDefinition& def,
                         Status& status) {
    status = 0;
    float* w = def.w;
    ElementHandle* S = DIMMEMBERS.slots;
    if (!dimx::finite(w, 8) || w[7] < 0) {
        status = 9;
        return;
    }
    const float* C = w + 5;
    const double r = w[7];
    float d[2] = {1, 0};
    float l0[5];
    // Ops 3 and 9 keep the direction of the stored line. Otherwise the line points from the centre
    // to the text, and (1, 0) remains when the text sits on the centre.
    if ((op == 3 || op == 9) && dimx::line(S[0], l0)) {
        d[0] = l0[1];
        d[1] = -l0[0];
    } else if (std::hypot(double{w[0]} - C[0], double{w[1]} - C[1]) >= DistanceTolerance) {
        unit(double{w[0]} - C[0], double{w[1]} - C[1], d);
    }
    // On an arc that is not a full circle, a new line aimed outside the arc's range would end
    // where there is no arc. It is aimed at an angle inside the range instead.
    if (op == 1 && double{w[4]} - w[3] < dimk::kFullCircle) {
        const float range[2] = {w[3], w[4]};
        if (!ANN_geom_AngleInRangeOpen(std::atan2(d[1], d[0]), range)) {
            const double a = w[3] + (double{w[4]} - w[3]) * dimk::kRangeMiddle;
            d[0] = static_cast<float>(std::cos(a));
            d[1] = static_cast<float>(std::sin(a));
        }
    }
    float g[4];
    // Style 5 runs from the centre to the arc, other styles right across the circle. With centre
    // (0, 0), radius 5 and direction (1, 0), that is (0, 0) to (5, 0) or (-5, 0) to (5, 0), so a
    // new text sits at (2.5, 0) or on the centre.
    if (style == 5) {
        g[0] = C[0], g[1] = C[1];
        if (op == 3) {
            g[2] = w[3], g[3] = w[4];
        } else {
            g[2] = static_cast<float>(C[0] + r * d[0]);
            g[3] = static_cast<float>(C[1] + r * d[1]);
        }
    } else {
        g[0] = static_cast<float>(C[0] - r * d[0]);
        g[1] = static_cast<float>(C[1] - r * d[1]);
        g[2] = static_cast<float>(C[0] + r * d[0]);
        g[3] = static_cast<float>(C[1] + r * d[1]);
    }
    if (op == 1 || op == 9) {
        w[0] = static_cast<float>((double{g[0]} + g[2]) / 2);
        w[1] = static_cast<float>((double{g[1]} + g[3]) / 2);
    }
    const float text[5] = {w[0], w[1], w[2], horizontal ? 0.0f : -d[1], horizontal ? 1.0f : d[0]};
    ANN_dim_StoreTextNote(op, style, text, S[4], status);
    if (status != 0) return;
    ANN_dim_StoreMemberGeometry(op, 1, style, g, S[0], status);
}

// The text's distance from the centre sets the arc radius, so a text too near the centre gives
// status 1. Style 7 has its centre in w[9] and w[10] and its two angles ready in w[7] and w[8];
// otherwise the centre is w[7] and w[8] and the angles are worked out from the two points.
void ANN_dim_BuildAngular(std::int16_t op, std::int16_t style, std::int16_t horizontal, std::int16_t is3016,
                          DimensionDefinition& def, Status& status) {
    status = 0;
    float* w = def.w;
    ElementHandle* S = DIMMEMBERS.slots;
    if (!dimx::finite(w, 11)) {
        status = 9;
        return;
    }
    const float* C = style == 7 ? w + 9 : w + 7;
    const double rho = std::hypot(double{w[0]} - C[0], double{w[1]} - C[1]);
    if (!(rho > dimx::offsetUnit() * dimk::kLeastRadius)) {
        status = 1;
        return;
    }
    const float* P[2] = {w + 3, w + 5};
    double a[2] = {};
    const double tol = DistanceTolerance;
    if (style == 7) {
        a[0] = w[7], a[1] = w[8];
    } else if (is3016) {
        for (int i = 0; i < 2; ++i)
            a[i] = dimx::dist(P[i], C) <= tol ? 0.0 : std::atan2(double{P[i][1]} - C[1], double{P[i][0]} - C[0]);
    } else {
        // Without is3016 the extension lines run parallel, along the direction from the centre to
        // the middle of the two points, and the arc ends where they meet the circle. With centre
        // (0, 0), points (3, 4) and (-3, 4) and radius 5, the angles are about 0.93 and 2.21. If
        // the middle falls on the centre, the perpendicular to the line between the points serves
        // instead.
        double v[2] = {(double{P[0][0]} + P[1][0]) / 2 - C[0], (double{P[0][1]} + P[1][1]) / 2 - C[1]};
        if (std::hypot(v[0], v[1]) <= tol) {
            v[0] = -(double{P[1][1]} - P[0][1]);
            v[1] = double{P[1][0]} - P[0][0];
        }
        float u[2];
        if (!unit(v[0], v[1], u)) {
            status = 1;
            return;
        }
        const float circle[5] = {C[0], C[1], static_cast<float>(rho), 0, 0};
        for (int i = 0; i < 2; ++i) {
            const float line[5] = {-u[1], u[0], static_cast<float>(-double{u[1]} * P[i][0] + double{u[0]} * P[i][1]),
                                   0, 0};
            const float hint[2] = {static_cast<float>(P[i][0] + rho * u[0]), static_cast<float>(P[i][1] + rho * u[1])};
            float x[2];
            Status st = 1;
            CON_geom_LineCircleNear(line, circle, hint, x, st);
            if (st != 0) {
                // The parallel line may miss a small circle. With the points (3, 4) and (-3, 4)
                // and radius 2, v is (0, 4), so the substitutes are (3, 0) and (-3, 0) and the
                // angles 0 and pi.
                x[0] = static_cast<float>(P[i][0] - v[0]);
                x[1] = static_cast<float>(P[i][1] - v[1]);
            }
            a[i] = std::atan2(double{x[1]} - C[1], double{x[0]} - C[0]);
        }
    }
    // The arc runs from a[0] up to a[1], so an end that is not larger goes up a full turn: 5.5 and
    // 0.5 become 5.5 and about 6.78. Nearly equal angles become a full circle, not an arc without
    // length.
    if (a[0] >= a[1] || std::fabs(a[1] - a[0]) <= dimk::kAngleTolerance) a[1] += kTwoPi;
    double theta = std::atan2(double{w[1]} - C[1], double{w[0]} - C[0]);
    if (op == 1 || op == 9) {
        theta = (a[0] + a[1]) * dimk::kRangeMiddle;
        w[0] = static_cast<float>(C[0] + rho * std::cos(theta));
        w[1] = static_cast<float>(C[1] + rho * std::sin(theta));
    }
    const float text[5] = {w[0], w[1], w[2], horizontal ? 0.0f : static_cast<float>(std::cos(theta)),
                           horizontal ? 1.0f : static_cast<float>(std::sin(theta))};
    ANN_dim_StoreTextNote(op, style, text, S[4], status);
    if (status != 0) return;
    float arc[5] = {C[0], C[1], static_cast<float>(rho), static_cast<float>(a[0]), static_cast<float>(a[1])};
    normaliseArc(arc);
    ANN_dim_StoreMemberGeometry(op, 1, style, arc, S[0], status);
    if (status != 0) return;
    float E[2][2];
    for (int i = 0; i < 2; ++i) {
        E[i][0] = static_cast<float>(C[0] + rho * std::cos(a[i]));
        E[i][1] = static_cast<float>(C[1] + rho * std::sin(a[i]));
    }
    float before[2][5] = {};
    bool had[2] = {false, false};
    // The old extension lines must be read before ANN_dim_ExtensionLines rewrites them, because
    // the comparison below needs their former normals.
    for (int i = 0; i < 2; ++i) had[i] = dimx::line(S[2 + i], before[i]);
    const float none[2] = {0, 0};
    ANN_dim_ExtensionLines(op, style, P[0], P[1], E[0], E[1], none, S[2], S[3], status);
    if (status != 0 || style != 7) return;
    for (int i = 0; i < 2; ++i) {
        float now[5];
        if (!dimx::line(S[2 + i], now)) continue;
        // Attribute 5 is set again only for a new line or one whose direction changed. Otherwise a
        // line hidden or shown through ANN_dim_ChangePart keeps that state when the dimension is
        // rebuilt.
        const bool changed = op == 1 || !had[i] || std::fabs(double{now[0]} - before[i][0]) > dimk::kAngleTolerance ||
                             std::fabs(double{now[1]} - before[i][1]) > dimk::kAngleTolerance;
        if (!changed) continue;
        // An extension line from a point beyond the arc would run back to it:
        // it is not drawn.
        const bool inside = std::fabs(double{P[i][0]} - C[0]) < std::fabs(double{E[i][0]} - C[0]) - tol ||
                            std::fabs(double{P[i][1]} - C[1]) < std::fabs(double{E[i][1]} - C[1]) - tol;
        dimx::setAttr(S[2 + i], 5, inside ? 0 : dimk::kMarker);
    }
}

// The dimension line is a pair of curve pieces in slots 0 and 1, offset from a base curve so that
// they pass at the text's distance. For op 1, w[3] to w[6] place the pieces and w[7] is the number
// of the measured curve; a rebuild takes these from the stored members and values and reads only
// w[0] to w[2].
void ANN_dim_BuildCurveDimension(std::int16_t op, ElementHandle& dim, DimensionDefinition& def, Status& status) {
    status = 0;
    float* w = def.w;
    ElementHandle* S = DIMMEMBERS.slots;
    if (op == 1) {
        dim = ElementHandle{};
        MS_ann_ResetMembers();
    }
    const dimx::KindOfDimension kindOf(op == 1 ? dimx::currentType() : dimx::info(dim).type);
    const dimx::Building building(dim);
    ElementHandle base;
    double s = 0;
    float pos[4] = {};
    // Every failure from here on leaves through fail. For a new dimension it also discards what
    // was built so far; a failed rebuild keeps the members, with whatever was already rewritten.
    const auto fail = [&](Status st) {
        status = st;
        dimx::failure(st);
        if (op == 1) dimx::discardNew(dim);
    };
    if (!dimx::finite(w, 3)) return fail(9);
    if (op == 1) {
        // The element number travels as a float, so it is checked against the 16-bit range before
        // the cast; 0 would name no element.
        if (!dimx::finite(w + 3, 5) || w[7] < 1 || w[7] > 65535) return fail(9);
        ElementHandle named{CURMODEL.currentRow, static_cast<std::uint16_t>(w[7])};
        const dimx::Info e = dimx::info(named);
        if (e.type != etype::conic) return fail(9);
        base = named;
        // A conic of subtype 2 is itself an offset curve: real 4 is its offset and the low half of
        // word 5 its base. The new pieces hang on that base, not on the named curve, and s
        // remembers how far the named curve lies from it.
        if (e.subtype == 2) {
            float off = 0;
            std::uint32_t d5 = 0;
            if (!dimx::reals(named, 4, 1, &off) || e.len < 6) return fail(9);
            MS_elem_ReadData(named, 1, 5, &d5);
            s = off;
            base = ElementHandle{named.model, static_cast<std::uint16_t>(d5 & 0xFFFFu)};
        }
        std::memcpy(pos, w + 3, sizeof pos);
    } else {
        float off = 0, v[7] = {};
        std::uint32_t d5 = 0;
        if (!dimx::isPiece(S[0]) || !dimx::isPiece(S[1]) || !dimx::reals(S[0], 4, 1, &off) ||
            dimx::info(S[0]).len < 6 || dimx::valueLength(dim) < 7)
            return fail(9);
        dimx::value(dim, 7, v);
        if (!dimx::finite(v, 7)) return fail(9);
        MS_elem_ReadData(S[0], 1, 5, &d5);
        const std::uint16_t model = S[0].model;
        base = ElementHandle{model, static_cast<std::uint16_t>(d5 & 0xFFFFu)};
        s = double{off} - v[6];
        std::memcpy(pos, v + 2, sizeof pos);
    }
    {
        // The base must be a conic, and a piece that names itself as its base is refused.
        const dimx::Info b = dimx::info(base);
        if (base.number == 0 || b.type != etype::conic || (b.subtype == 2 && base == S[0])) return fail(9);
    }
    std::int16_t first = 0, second = 0;
    Status st = 0;
    ANN_dim_TerminatorCodes(op, dim, 12, first, second, st);
    const float T[2] = {w[0], w[1]};
    float F[2], tangent[2], t = 0;
    std::int16_t span = 0;
    MS_geom_NearestPointOnCurve(T, base, T, F, tangent, span, t, st);
    if (st != 0 || !dimx::finite(F, 2) || !dimx::finite(tangent, 2)) return fail(9);
    double r = dimx::dist(T, F);
    // The distance gets a sign from the side of the curve: left of the tangent is positive. With
    // tangent (1, 0), foot (0, 0) and text (0, -3), r is -3.
    if (double{tangent[0]} * (double{T[1]} - F[1]) - double{tangent[1]} * (double{T[0]} - F[0]) < 0) r = -r;
    if (op == 1) {
        for (int k = 0; k < 2; ++k) {
            std::uint32_t payload[6];
            for (int i = 0; i < 4; ++i) payload[i] = bits(pos[i]);
            // Word 4 is the offset and word 5 the base number, the places from which the code
            // above reads them back on a rebuild. Both pieces start out with the same data.
            payload[4] = bits(static_cast<float>(r));
            payload[5] = base.number;
            std::int16_t spec[8] = {etype::conic, 2, 1, 1, 0, 0, 1, 1};
            std::uint16_t serial = 0;
            MS_view_SuppressDisplay(1, 1);
            MS_elem_StoreElement(spec, 6, payload, serial, S[k], st);
            // Display is switched on again before the status is tested, so that a failed store
            // does not leave it suppressed.
            MS_view_SuppressDisplay(0, 1);
            if (st != 0) {
                S[k] = ElementHandle{};
                return fail(status::noRoom);
            }
            MS_curve_AddDependent(S[k], st);
            if (st != 0) return fail(st == status::noRoom ? status::noRoom : 9);
        }
    } else {
        const float rr = static_cast<float>(r);
        for (int k = 0; k < 2; ++k) {
            if (!dimx::write(S[k], 4, 1, &rr) || !dimx::write(S[k], 0, 4, pos)) return fail(9);
        }
    }
    float E0[2], E1[2], T0[2], T1[2];
    if (!dimx::ends(S[1], E0, E1, T0, T1)) return fail(9);
    // u is the distance from the measured curve to the dimension curve, and each extension line
    // starts u back from an end of the curve, across its tangent. With r = 5, s = 2, an end at (0,
    // 5) and tangent (1, 0), it runs from (0, 2) to (0, 5) and on by the overshoot.
    const double u = r - s;
    const float x0[4] = {static_cast<float>(E0[0] + u * T0[1]), static_cast<float>(E0[1] - u * T0[0]), E0[0], E0[1]};
    const float x1[4] = {static_cast<float>(E1[0] + u * T1[1]), static_cast<float>(E1[1] - u * T1[0]), E1[0], E1[1]};
    const std::int16_t lineOp = op == 1 ? 1 : 2;
    ANN_dim_ExtensionLine(lineOp, 2, x0, S[2], st);
    if (st == 0) ANN_dim_ExtensionLine(lineOp, 3, x1, S[3], st);
    // There is no retry with a shifted foot here, so a new dimension whose text lies on the
    // measured curve, with u near 0, fails with 9000.
    if (st != 0) return fail(st);
    const double du = DrawingScale;
    // Slots 5 and 6 hold lines at the two curve ends, laid along the tangents there and scaled
    // with the drawing.
    const float g5[4] = {static_cast<float>(E0[0] + du * dimk::kCurveEndLength * T0[0]),
                         static_cast<float>(E0[1] + du * dimk::kCurveEndLength * T0[1]), E0[0], E0[1]};
    const float g6[4] = {static_cast<float>(E1[0] + du * dimk::kCurveEndLength2 * T1[0]),
                         static_cast<float>(E1[1] + du * dimk::kCurveEndLength2 * T1[1]), E1[0], E1[1]};
    for (int k = 0; k < 2; ++k) {
        ElementHandle& slot = S[5 + k];
        const bool isNew = slot.number == 0;
        ANN_dim_StoreMemberGeometry(op, static_cast<std::int16_t>(4 + k), 12, k == 0 ? g5 : g6, slot, st);
        if (st == 0 && isNew && op != 1) dimx::addMember(dim, slot, st);
        if (st != 0) return fail(st);
    }
    if (op == 1) {
        const float text[5] = {T[0], T[1], w[2], 0, 1};
        ANN_dim_StoreTextNote(1, 12, text, S[4], st);
        if (st != 0) return fail(st);
    } else if (!dimx::write(S[4], 2, 2, T)) {
        return fail(9);
    }
    float extra[kExtraWords] = {0, 0, 0, 0, static_cast<float>(u)};
    // The order matters: for op 1 dim is empty until this call fills it, and the split and the
    // terminators work on the stored dimension. The terminator codes were read at the start and
    // are applied last.
    ANN_dim_StoreDimension(op, dimx::currentType(), 12, extra, w[2], dim, st);
    if (st == 0) ANN_dim_SplitAroundText(op, dim, st);
    if (st == 0) ANN_dim_ApplyTerminators(op, dim, first, second, st);
    if (st != 0) return fail(st);
}
