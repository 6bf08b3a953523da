// commands/annotate/edit.cpp — mirroring elements about an axis: annotations member by member
// with readable value text, extension lines and labels, others through the construction mirror.
#include "commands/annotate/edit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/services.h"
#include "store/adim.h"
#include "store/ann.h"
#include "display/colour.h"
#include "display/draw.h"
#include "store/cont.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/ref.h"
#include "store/textm.h"

namespace {

constexpr std::int16_t kValueRecord = 3009;
constexpr std::int16_t kLabel = 3018;
constexpr std::int16_t kCurve = 15;
// A label of subtype 4 runs between its points 1 and 2; a run this close to
// vertical is read by its y instead of its x.
constexpr double kVerticalRun = 1e-4;
// A mirrored text direction whose dot product with the text's own direction
// (or with the x axis) falls below this points the other way.
constexpr double kTextTurned = 0.0;
// A leader label's text that would run right to left starts this many gaps
// further right (with one line spacing) than its mirrored end.
constexpr double kTextShiftGaps = 1.0;
// Members of a dimension walked at most (a damaged member list ends there).
constexpr int kMaxMembers = 512;

enum class Case { none, followsCurve, regenerate, rebuild };

Case CaseOf(const dimx::Info& d, const ElementHandle& dim) {
    if (MS_elem_IsTypeInClass(3, d.type) == 0) return Case::none;
    if (d.subtype == 12) return Case::followsCurve;
    const std::int16_t c5 = MS_dim_ElementClass5(1, dim);
    if (d.subtype == 9 || d.subtype == 10 || c5 != 2) return Case::rebuild;
    return Case::regenerate;
}

// The current dimension kind, set to a dimension's own for a while.
class KindFor {
public:
    explicit KindFor(bool active, std::int16_t type) : active_(active), saved_(DIMSETTINGS.kind) {
        if (active_) DIMSETTINGS.kind = ANN_dim_TypeToKind(type);
    }
    ~KindFor() {
        if (active_) DIMSETTINGS.kind = saved_;
    }
    KindFor(const KindFor&) = delete;
    KindFor& operator=(const KindFor&) = delete;

private:
    bool active_;
    std::int16_t saved_;
};

// The value record mirrored as the dimension's own subtype reads it (the
// angle records of subtypes 7 and 8, the offset of 12...): its subtype word
// stands in for the call and is restored on the record and on its copy.
void MirrorValueRecord(std::int16_t mode, const float* axis, const ElementHandle& v, std::int16_t dimSubtype,
                       ElementHandle& out, Status& st) {
    const std::int16_t own = dimx::attr(v, 1);
    dimx::setAttr(v, 1, dimSubtype);
    ANN_services().mirrorElement(mode, axis, v, out, st);
    dimx::setAttr(v, 1, own);
    if (out.number != 0 && !(out == v)) dimx::setAttr(out, 1, own);
}

void SwapSlots(int a, int b, std::int16_t subA, std::int16_t subB) {
    ElementHandle* s = dimx::slots();
    std::swap(s[a], s[b]);
    if (s[a].number != 0) dimx::setAttr(s[a], 1, subA);
    if (s[b].number != 0) dimx::setAttr(s[b], 1, subB);
}

std::uint8_t* TextBuffer(std::vector<std::uint8_t>& v) {
    v.assign(2 * kNoteMaxChars + 2, 0);
    return v.data();
}

float StyleReal(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

// A label between points 1 and 2 keeps its text reading left to right: when
// the mirror turned its run round, the points change places and point 3
// keeps its place against the new point 1.
void TurnLabelRound(const ElementHandle& label, Status& status) {
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t nchars = 0;
    std::vector<std::uint8_t> text;
    Status st = 0;
    MS_note_GetTextInfo(1, label, typesub, rec, style, nchars, TextBuffer(text), st);
    if (st != 0 || nchars < 0 || nchars > 256) return;
    const double dx = double{rec[2]} - rec[0], dy = double{rec[3]} - rec[1];
    const double v = std::fabs(dx) < kVerticalRun ? dy : dx;
    if (!(v < 0)) return;
    const float p1[2] = {rec[0], rec[1]}, p3[2] = {rec[4], rec[5]};
    rec[0] = rec[2];
    rec[1] = rec[3];
    rec[2] = p1[0];
    rec[3] = p1[1];
    rec[4] = rec[0] + (p1[0] - p3[0]);
    rec[5] = rec[1] + (p1[1] - p3[1]);
    Status err = 0;
    MS_note_UpdateLabel(1, label, typesub, rec, style, nchars, text.data(), err);
    if (err != 0) status = err;
}

// The new text origin of a leader label (3018 subtype 1): its baseline
// mirrored, taken from the end that keeps the text reading left to right.
bool LeaderTextOrigin(const ElementHandle& label, const float* axis, float origin[2]) {
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t nchars = 0;
    std::vector<std::uint8_t> text;
    Status st = 0;
    MS_note_GetTextInfo(0, label, typesub, rec, style, nchars, TextBuffer(text), st);
    if (st != 0) return false;
    float box[4];
    if (ANN_note_TextBaseline(rec + 4, style, nchars, text.data(), box) != 1) return false;
    float p[2], q[2];
    ANN_services().mirrorPoint(1, axis, box, p);
    ANN_services().mirrorPoint(1, axis, box + 2, q);
    const double dx = double{q[0]} - p[0], dy = double{q[1]} - p[1];
    const bool left = dx < kTextTurned;
    if (dx * (double{box[2]} - box[0]) + dy * (double{box[3]} - box[1]) < kTextTurned) std::swap(p, q);
    if (left) p[0] = static_cast<float>(p[0] + StyleReal(style[2]) * kTextShiftGaps + StyleReal(style[3]));
    if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
    origin[0] = p[0];
    origin[1] = p[1];
    return true;
}

void SetLeaderTextOrigin(const ElementHandle& label, const float origin[2], Status& status) {
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t nchars = 0;
    std::vector<std::uint8_t> text;
    Status st = 0;
    MS_note_GetTextInfo(0, label, typesub, rec, style, nchars, TextBuffer(text), st);
    if (st != 0) return;
    rec[4] = origin[0];
    rec[5] = origin[1];
    Status err = 0;
    MS_note_UpdateLabel(1, label, typesub, rec, style, nchars, text.data(), err);
    if (err != 0) status = err;
}

// Case C: the mirrored members of an angle change roles; any other
// dimension is rebuilt around its mirrored text.
void Rebuild(const ElementHandle& dim, std::int16_t subtype, Status& status) {
    MS_ann_CollectMembers(dim);
    if (subtype == 7 || subtype == 8) {
        if (dimx::occupied(3)) SwapSlots(2, 3, 2, 3);
        if (dimx::occupied(1) && dimx::attr(dimx::slots()[0], 6) + dimx::attr(dimx::slots()[0], 7) == 1)
            SwapSlots(0, 1, 1, 6);
        return;
    }
    float pos[2];
    if (!dimx::reals(dimx::slots()[4], 2, 2, pos)) return;
    float old[2] = {};
    Status st = 0;
    ANN_dim_Rebuild(1, dim, pos, old, st);
    if (st != 0) status = st;
}

}  // namespace

void ANN_edit_MirrorElement(std::int16_t copy, const float* axis, const ElementHandle& h, ElementHandle& result,
                            Status& status) {
    result = {};
    status = 0;
    if (h.number == 0) return;
    const dimx::Info e = dimx::info(h);
    if (MS_elem_IsTypeInClass(3, e.type) != 0 && e.subtype == 12) return;
    if (MS_elem_IsTypeInClass(2, e.type) != 0) {
        ANN_edit_MirrorDimension(copy, axis, h, result, status);
        return;
    }
    ANN_services().mirrorElement(copy, axis, h, result, status);
}

void ANN_edit_MirrorDimension(std::int16_t copy, const float* axis, const ElementHandle& dim, ElementHandle& result,
                              Status& status) {
    status = 0;
    result = dim;
    const dimx::Info d = dimx::info(dim);
    if (d.type == 0 || d.len <= 0) {
        status = 1;  // no live annotation
        return;
    }
    const Case c = CaseOf(d, dim);
    const KindFor kind(c != Case::none, d.type);
    float origin[2] = {};
    const bool leader = d.type == kLabel && d.subtype == 1 && LeaderTextOrigin(dim, axis, origin);

    ElementHandle target = dim;
    if (copy != 0) {
        std::uint16_t serial = 0;
        Status err = 0;
        MS_elem_StoreEmptyElement(d.type, d.subtype, static_cast<std::int16_t>(2 * d.len - 4), serial, target, err);
        if (err != 0 || target.number == 0) {
            result = {};
            status = status::noRoom;
            return;
        }
        // Word 5, the colour, only while new elements keep the colours they
        // are given: with the colour for new elements on, the copy keeps the
        // one the store gave it.
        for (int w : {2, 3, 4, 6, 7}) dimx::setAttr(target, w, dimx::attr(dim, w));
        if (COLOUROVERRIDE.mode == 0) dimx::setAttr(target, 5, dimx::attr(dim, 5));
    }
    result = target;

    // The members in turn; a copy's member list is built in the same order.
    // A copy of a curve piece whose copy is not known (word 11 is 0) takes no
    // member: the later members close up instead of leaving a hole that
    // would end every walk of the list there.
    for (int i = 0; i < kMaxMembers && status == 0; ++i) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(dim, 1, i, m);
        if (m[0].number == 0) break;
        const dimx::Info mi = dimx::info(m[0]);
        ElementHandle out;
        Status st = 0;
        if (mi.type == kValueRecord && c != Case::none) {
            MirrorValueRecord(copy, axis, m[0], d.subtype, out, st);
        } else if (mi.type == kCurve && mi.subtype == 2) {
            if (copy == 0) continue;
            std::uint16_t other = 0;
            MS_elem_ReadWords(m[0], 1, 11, &other);
            const std::uint16_t cleared = 0;
            MS_elem_WriteDataWords0(m[0], 1, 11, &cleared);
            out = ElementHandle{dim.model, other};
        } else {
            ANN_services().mirrorElement(static_cast<std::int16_t>(copy - 2), axis, m[0], out, st);
        }
        if (st != 0) {
            status = st;
            break;
        }
        if (copy != 0 && out.number != 0) {
            const ElementHandle add[2] = {out, ElementHandle{}};
            Status err = 0;
            MS_memb_SetMembers(target, 1, 32767, add, err);
            if (err != 0) status = status::noRoom;
        }
    }
    if (copy != 0 && status == 0) {
        Status err = 0;
        MS_ref_CopyLinkList(dim, target, err);
    }
    if (status != 0) return;

    if (leader) SetLeaderTextOrigin(target, origin, status);
    else if (d.type == kLabel && d.subtype == 4) TurnLabelRound(target, status);
    else if (c == Case::regenerate) MS_ann_UpdateValueText(1, target);
    else if (c == Case::rebuild) Rebuild(target, d.subtype, status);
}

std::int16_t ANN_note_TextBaseline(const float origin[2], const std::uint32_t* style, std::int16_t length,
                                   const std::uint8_t* text, float box[4]) {
    if (length < 1 || text == nullptr) return 0;
    TextRunStyle ts;
    ts.charWidth = StyleReal(style[1]);
    ts.gap = StyleReal(style[2]);
    ts.height = StyleReal(style[4]);
    double extents[4] = {};
    int run = 0;
    DSP_text_Extents(ts, text, std::min<int>(length, kNoteMaxChars), 1, extents, run);
    box[0] = origin[0];
    box[1] = origin[1];
    box[2] = static_cast<float>(origin[0] + extents[2]);
    box[3] = origin[1];
    return 1;
}

void ANN_edit_ApplyToList(std::int16_t visible) {
    ElementHandle h;
    for (int guard = 0; guard < 65536; ++guard) {
        ElementHandle next;
        if (MS_cont_NextPendingElement(h, next) != 0 || next.number == 0) return;
        std::int16_t drawn = 0;
        if (visible == 0) {
            DSP_draw_Element(5, 1, next, drawn);
            dimx::setAttr(next, 2, 0);
        } else {
            dimx::setAttr(next, 2, 1);
            DSP_draw_Element(5, 0, next, drawn);
        }
        h = next;
    }
}
