// Changes of single parts of a dimension for the modify step and the
// placement options: extension lines shown, hidden or given another
// attribute, one terminator or both flipped, slanted extension lines, the
// text height, the dimension line's first end and the text to the middle.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimdata.h"
#include "commands/annotate/dimx.h"
#include "display/draw.h"
#include "store/ann.h"
#include "store/cont.h"
#include "store/sel.h"
#include "store/dim.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/note.h"

namespace {

// ANN_dim_ChangePart checks the request, collects the dimension's members into the shared slots,
// and hands over to one worker per code. The workers find the members through dimx::slots(), so
// they depend on that collecting having been done for the same dimension. point and aux carry
// values both ways: a new value goes in, and for several codes the old one comes back, so that a
// caller can restore it. Once drawing has begun, every path ends in a redraw, even if the worker
// fails.
constexpr Status kRefused = 9;
// The value of attribute 5 that marks an extension line as hidden; 0 shows it.
constexpr std::int16_t kHiddenLine = 127;
// The mean of an arc's two angles: the middle of the arc.
constexpr double kMiddleFactor = 0.5;
constexpr std::int16_t kCentredAnchor = 2;

// Measured to the endless line, so a point far beyond an end can still count as near.
double LineDistance(const float l[5], const float p[2]) {
    return std::fabs(double{l[0]} * p[0] + double{l[1]} * p[1] - l[2]);
}

// The point at parameter t, counted along (l[1], -l[0]) from the foot of the origin: for {0, 1,
// 10, ...} and t = 4 it is (4, 10).
void PointAt(const float l[5], double t, float out[2]) {
    out[0] = static_cast<float>(double{l[2]} * l[0] + t * l[1]);
    out[1] = static_cast<float>(double{l[2]} * l[1] - t * l[0]);
}

double Distance(const float a[2], const float b[2]) { return std::hypot(double{a[0]} - b[0], double{a[1]} - b[1]); }

// The extension line (slot 2 or 3) nearer the point; {0, 0} without slot 2.
ElementHandle NearerExtension(const float point[2]) {
    // With equal distances slot 2 wins.
    const ElementHandle* s = dimx::slots();
    float a[5], b[5];
    if (!dimx::line(s[2], a)) return {};
    if (dimx::line(s[3], b) && LineDistance(b, point) < LineDistance(a, point)) return s[3];
    return s[2];
}

// The two ends of the dimension line or arc as the terminators sit on them.
bool DimensionEnds(const ElementHandle& dim, float e0[2], float e1[2]) {
    const ElementHandle m = dimx::slots()[0];
    const dimx::Info d = dimx::info(dim);
    float g[5];
    // In this class the ends on a line come from the dimension's own values 2 and 3, taken as line
    // parameters, not from the range of the member. An arc uses its own two angles.
    if (MS_dim_SubtypeClass2(1, d.type, d.subtype) == 2) {
        float v[4] = {};
        dimx::value(dim, 4, v);
        if (dimx::line(m, g)) {
            PointAt(g, v[2], e0);
            PointAt(g, v[3], e1);
            return true;
        }
        if (dimx::arc(m, g)) {
            for (int k = 0; k < 2; ++k) {
                float* e = k == 0 ? e0 : e1;
                e[0] = static_cast<float>(g[0] + g[2] * std::cos(double{g[3 + k]}));
                e[1] = static_cast<float>(g[1] + g[2] * std::sin(double{g[3 + k]}));
            }
            return true;
        }
        return false;
    }
    if (m.number == 0) return false;
    // NAN beforehand, so that an end ANN_dim_ElementEnds does not fill in is caught by the finite
    // test instead of being used as garbage.
    e0[0] = e0[1] = e1[0] = e1[1] = NAN;
    ANN_dim_ElementEnds(m, e0, e1);
    return dimx::finite(e0, 2) && dimx::finite(e1, 2);
}

// Some styles always change the same terminator, wherever the point is: 1 is the second end, 0 the
// first. -1 leaves the choice to the distance from the point.
std::int16_t FixedEnd(std::int16_t style) {
    if (style == 5 || style == 9 || style == 10) return 1;
    if (style == 11 || (style >= 25 && style <= 27)) return 0;
    return -1;
}

void Terminator(const ElementHandle& dim, const float point[2], std::int16_t aux[2], Status& status) {
    const std::int16_t style = dimx::info(dim).subtype;
    std::int16_t codes[2] = {};
    ANN_dim_TerminatorCodes(2, dim, style, codes[0], codes[1], status);
    if (status != 0) return;
    std::int16_t end = FixedEnd(style);
    if (end < 0) {
        float e0[2], e1[2];
        if (!DimensionEnds(dim, e0, e1)) {
            status = kRefused;
            return;
        }
        end = Distance(e1, point) < Distance(e0, point) ? 1 : 0;
    }
    // aux[0] brings the new code and aux[1] takes the old one back. The code of the other end is
    // passed on as it was read, because both are always applied together.
    aux[1] = codes[end];
    codes[end] = aux[0];
    ANN_dim_ApplyTerminators(2, dim, codes[0], codes[1], status);
}

void Flip(const ElementHandle& dim, Status& status) {
    const std::int16_t style = dimx::info(dim).subtype;
    std::int16_t first = 0, second = 0;
    ANN_dim_TerminatorCodes(2, dim, style, first, second, status);
    if (status != 0) return;
    ANN_dim_ApplyTerminators(2, dim, ANN_dim_FlipTerminatorForm(first), ANN_dim_FlipTerminatorForm(second), status);
    MS_memb_ApplyToComposite(dim, 3);
}

// point is no position here: point[0] brings the new height, which must be finite and above 0, and
// point[1] takes back the old one. The note's position is read before the update, because the
// rebuild needs it.
void TextHeight(const ElementHandle& dim, float point[2], Status& status) {
    const ElementHandle note = dimx::slots()[4];
    std::int16_t typesub[2] = {}, n = 0;
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    Status err = 0;
    MS_note_GetTextInfo(2, note, typesub, rec, style, n, nullptr, err);
    const double h = point[0];
    float at[2];
    if (err != 0 || !(h > 0) || !std::isfinite(h) || !dimx::reals(note, 2, 2, at)) {
        status = kRefused;
        return;
    }
    const auto bitsOf = [](double v) {
        const float f = static_cast<float>(v);
        std::uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    float old = 0;
    std::memcpy(&old, &style[0], sizeof old);
    // The same five values as ANN_dim_StoreTextNote gives a new note; changing only the height
    // would leave width and spacing at the old size.
    style[0] = bitsOf(h);
    style[1] = bitsOf(h * dimk::kNoteWidthFactor);
    style[2] = bitsOf(h - h * dimk::kNoteWidthFactor);
    style[3] = bitsOf(h * dimk::kNoteSpacingFactor);
    style[4] = bitsOf(h);
    MS_note_UpdateLabel(2, note, typesub, rec, style, n, nullptr, err);
    if (err != 0) {
        status = err;
        return;
    }
    point[1] = old;
    // Rebuilt around the text where it stands.
    float was[2] = {};
    ANN_dim_Rebuild(2, dim, at, was, status);
}

// Moves the first end to the foot of the point on the line and keeps the second. For {0, 1, 10, 0,
// 8} and the point (2, 7), t is 2 and the line then runs from (2, 10) to (8, 10). A dimension
// whose slot 0 holds no line is refused.
void FirstEnd(const float point[2], Status& status) {
    const ElementHandle m = dimx::slots()[0];
    float l[5];
    if (!dimx::line(m, l)) {
        status = kRefused;
        return;
    }
    const double t = double{l[1]} * point[0] - double{l[0]} * point[1];
    float p0[2], p1[2], out[5];
    PointAt(l, t, p0);
    PointAt(l, l[4], p1);
    Status err = 0;
    MS_geom_LineFromPoints(p0, p1, out, err);
    if (err != 0 || !dimx::write(m, 0, 5, out)) {
        status = kRefused;
        return;
    }
    status = 0;
}

void TextToMiddle(const ElementHandle& dim, Status& status) {
    const ElementHandle* s = dimx::slots();
    const std::int16_t style = dimx::info(dim).subtype;
    // Slot 5 is filled in curve dimensions, which are therefore refused, as is a dimension without
    // a note in slot 4.
    if (dimx::occupied(5) || !dimx::occupied(4)) {
        status = kRefused;
        return;
    }
    float g[5], pos[2];
    // -1 means that the note keeps the angle it has; only the arc case replaces it.
    std::int16_t angle = -1;
    if (dimx::line(s[0], g)) {
        if (style == 9 || style == 10) {
            status = kRefused;
            return;
        }
        float a[2], b[2];
        PointAt(g, g[3], a);
        PointAt(g, g[4], b);
        pos[0] = static_cast<float>(0.5 * (double{a[0]} + b[0]));
        pos[1] = static_cast<float>(0.5 * (double{a[1]} + b[1]));
    } else if (dimx::arc(s[0], g)) {
        const double m = (double{g[3]} + g[4]) * kMiddleFactor;
        pos[0] = static_cast<float>(g[0] + g[2] * std::cos(m));
        pos[1] = static_cast<float>(g[1] + g[2] * std::sin(m));
        // The text runs along the arc's tangent there.
        const float tangent[2] = {static_cast<float>(-std::sin(m)), static_cast<float>(std::cos(m))};
        std::int16_t alignment = 0;
        ANN_dim_TextAngle(tangent, angle, alignment);
    } else {
        status = kRefused;
        return;
    }
    if (!dimx::finite(pos, 2)) {
        status = kRefused;
        return;
    }
    const ElementHandle note = s[4];
    std::int16_t typesub[2] = {}, n = 0;
    float rec[6] = {pos[0], pos[1], 0, 0, 0, 0};
    std::uint32_t st[kNoteStyleValues] = {};
    Status err = 0;
    MS_note_UpdateLabel(1, note, typesub, rec, st, n, nullptr, err);
    if (err == 0) MS_note_GetTextInfo(2, note, typesub, rec, st, n, nullptr, err);
    if (err == 0) {
        st[10] = static_cast<std::uint32_t>(kCentredAnchor);
        st[12] = 0;
        if (angle >= 0) st[5] = static_cast<std::uint32_t>(angle);
        // rec was also handed to MS_note_GetTextInfo, so the new position is set again before the
        // note is written.
        rec[0] = pos[0];
        rec[1] = pos[1];
        MS_note_UpdateLabel(2, note, typesub, rec, st, n, nullptr, err);
    }
    if (err != 0) {
        status = err;
        return;
    }
    ANN_dim_ExtendToText(1, dim, status);
}

}  // namespace

// The codes form pairs, so flipping twice gives the first code back. Codes outside the pairs stay
// as they are, which lets Flip pass both ends through without checking them.
std::int16_t ANN_dim_FlipTerminatorForm(std::int16_t code) {
    switch (code) {
    case 1: return 2;
    case 2: return 1;
    case 9: return 10;
    case 10: return 9;
    case 11: return 12;
    case 12: return 11;
    case 17: return 18;
    case 18: return 17;
    default: return code;
    }
}

void ANN_dim_Redraw(const ElementHandle& dim) { dimx::draw(dim); }

void ANN_dim_ChangePart(std::int16_t code, const ElementHandle& dim, float point[2], std::int16_t aux[2],
                        Status& status) {
    // Refused until all checks have passed, so the early returns below need no status of their own
    // and leave the dimension untouched.
    status = kRefused;
    if (dim.number == 0 || MS_elem_IsTypeInClass(3, dimx::info(dim).type) == 0) return;
    const bool known = code == 1 || code == 2 || code == 3 || code == 5 || code == 7 || code == 8 || code == 9 ||
                       code == 10;
    if (!known) return;
    MS_ann_CollectMembers(dim);
    // Checked before anything is drawn, since no early return follows that skips the redraw. The
    // workers for codes 1 and 2 can then count on finding a line.
    if ((code == 1 || code == 2) && NearerExtension(point).number == 0) return;
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 1, dim, drawn);
    status = 0;
    switch (code) {
    case 1: {
        const ElementHandle e = NearerExtension(point);
        // A toggle: 127 becomes 0, and any other value becomes 127.
        dimx::setAttr(e, 5, dimx::attr(e, 5) == kHiddenLine ? 0 : kHiddenLine);
        break;
    }
    case 2: {
        const ElementHandle e = NearerExtension(point);
        aux[1] = dimx::attr(e, 6);
        dimx::setAttr(e, 6, aux[0]);
        break;
    }
    case 3: Terminator(dim, point, aux, status); break;
    case 5: {
        float old = 0;
        // point[0] is the new slant. The old one goes back in aux[1] rounded to a whole number, so
        // a fraction is lost.
        ANN_dim_SlantExtensionLines(1, dim, point[0], old, status);
        if (status == 0 && std::isfinite(old)) aux[1] = static_cast<std::int16_t>(std::lround(old));
        break;
    }
    case 7: Flip(dim, status); break;
    case 8: TextHeight(dim, point, status); break;
    case 9: FirstEnd(point, status); break;
    case 10: TextToMiddle(dim, status); break;
    default: status = kRefused; break;
    }
    ANN_dim_Redraw(dim);
}
