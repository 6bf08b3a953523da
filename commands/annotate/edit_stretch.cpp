// The stretch of the ends the fence listed (lines, leader labels,
// polylines, the measured points of linear and aligned dimensions) and the non-uniform scale of the whole
// selection in the edit frame, for option 2 of command 10.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "commands/annotate/dim.h"
#include "commands/annotate/dimx.h"
#include "commands/annotate/edit.h"
#include "commands/annotate/editx.h"
#include "commands/annotate/fence.h"
#include "display/draw.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/cgeom.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/memb.h"
#include "store/note.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/sel.h"

namespace {

constexpr std::int16_t kMsgStoreFull = 90;
constexpr std::int16_t kMenuApplied = 5;
constexpr std::uint16_t kMaskKeyOrCommand = 0x0600;
constexpr std::uint32_t kWalkLimit = 65535;
// The shortest distance between a dimension's measured points that still
// gives it a direction.
constexpr double kStretchTolerance = 1e-5;
// The identity placement: a copy made where its source stands.
constexpr double kIdentity[5] = {0, 0, 1, 0, 1};

bool IsSelected(const ElementHandle& h) {
    std::int16_t s = 0;
    MS_sel_IsSelected(h, s);
    return s != 0;
}

bool Live(const ElementHandle& h) {
    if (h.number == 0) return false;
    Status err = 1;
    MS_elem_CheckHandle(h, err);
    return err == 0;
}

// A snapshot of the selection. Callers add, remove and replace selected elements while they work
// through it, which could disturb a walk over the live list; kWalkLimit ends a walk that never
// reaches the zero handle.
std::vector<ElementHandle> SelectionNow() {
    std::vector<ElementHandle> out;
    ElementHandle restart{}, h;
    for (std::uint32_t guard = 0; guard < kWalkLimit; ++guard) {
        MS_sel_NextSelected(restart, h);
        if (h.number == 0) break;
        restart = h;
        out.push_back(h);
    }
    return out;
}

void Map(const double from[5], const double to[5], float p[2]) {
    double q[2] = {p[0], p[1]};
    MS_geom_ChangePlacementD(from, to, q);
    p[0] = static_cast<float>(q[0]);
    p[1] = static_cast<float>(q[1]);
}

// The decimals a value section shows: the digits after its '.'; -1 without
// a '.' (or at a '$', which stands for a text of the operator's).
int Decimals(const std::uint16_t* codes, int n) {
    // "12.50" gives 2, "12." gives 0 and "12" gives -1. Only the first '.' counts, and a '$'
    // matters only ahead of it.
    for (int k = 0; k < n; ++k) {
        if (codes[k] == '$') return -1;
        if (codes[k] != '.') continue;
        int d = 0;
        while (k + 1 + d < n && codes[k + 1 + d] >= '0' && codes[k + 1 + d] <= '9') ++d;
        return d;
    }
    return -1;
}

// The note of a stretched dimension takes its new value with the decimals
// it showed before.
void RenewText(const ElementHandle& dim, std::int16_t type) {
    const dimx::KindOfDimension kindOf(type);
    MS_ann_CollectMembers(dim);
    const ElementHandle note = DIMMEMBERS.slots[4];
    if (note.number == 0) return;
    DimensionNoteParts parts;
    Status st = 0;
    ANN_dim_SplitJoinText(1, note, parts, st);
    if (st != 0) return;
    const int primary = Decimals(parts.primary, parts.primaryLength);
    const int dual = Decimals(parts.dual, parts.dualLength);
    // A count of 0 is a real answer and is kept; only -1 falls back to the current setting. A note
    // showing 25.40 stays at two decimals even if lengthPrecision is 3.
    const DimensionFormat format{static_cast<std::int16_t>(primary >= 0 ? primary : DIMSETTINGS.lengthPrecision),
                                 DIMSETTINGS.lengthFormat};
    const DimensionFormat dualFormat{static_cast<std::int16_t>(dual >= 0 ? dual : DIMSETTINGS.dualPrecision),
                                     DIMSETTINGS.dualFormat};
    ANN_dim_ChangeText(3, dim, format, dualFormat, st);
}

}  // namespace

void ANN_edit_MarkElement(std::int16_t op, const ElementHandle& h) {
    std::int16_t drawn = 0;
    if (op == 0) DSP_draw_Element(5, 1, h, drawn);
    else if (op == 1) DSP_draw_Element(5, 2, h, drawn);
    else if (op == 2) DSP_draw_Element(5, 0, h, drawn);
}

void ANN_edit_CopyAnnotation(const ElementHandle& h, ElementHandle& copy, Status& status) {
    // The commit closes earlier work, so the rollback below takes back only a half-made copy. A
    // caller therefore cannot undo, by rolling back later, what it did before this call.
    MS_cont_CommitOrRollback(1);
    copy = ElementHandle{};
    MS_ann_TransformComposite(1, kIdentity, kIdentity, h, copy, status);
    if (status != 0) {
        MS_cont_CommitOrRollback(0);
        copy = ElementHandle{};
    }
}

void ANN_edit_StretchLabel(const ElementHandle& label, std::int16_t end, const double from[5], const double to[5],
                           Status& status) {
    status = 1;
    if (end != 1 && end != 2) return;
    std::int16_t typesub[2] = {};
    float rec[6] = {};
    std::uint32_t style[kNoteStyleValues] = {};
    std::int16_t nchars = 0;
    std::uint8_t text[2 * kNoteMaxChars] = {};
    Status st = 1;
    MS_note_GetTextInfo(1, label, typesub, rec, style, nchars, text, st);
    if (st != 0) return;
    // rec: the two ends and the middle point of the leader.
    float* moved = &rec[2 * (end - 1)];
    const float* fixed = &rec[2 * (2 - end)];
    float* middle = &rec[4];
    const double oldLength = std::hypot(double{moved[0]} - fixed[0], double{moved[1]} - fixed[1]);
    float now[2] = {moved[0], moved[1]};
    Map(from, to, now);
    if (!std::isfinite(now[0]) || !std::isfinite(now[1])) return;
    if (oldLength > 0) {
        // With the fixed end at (0, 0), the moved end at (10, 0) and the middle at (5, 0), r is
        // 0.5; moving the end to (20, 10) puts the middle at (10, 5). A middle point farther from
        // the fixed end than the moved end was (r above 1) stays in place, and so does that of a
        // zero-length leader.
        const double r = std::hypot(double{middle[0]} - fixed[0], double{middle[1]} - fixed[1]) / oldLength;
        if (r <= 1) {
            // The middle point keeps its share of the way from the fixed end.
            middle[0] = static_cast<float>(fixed[0] * (1 - r) + now[0] * r);
            middle[1] = static_cast<float>(fixed[1] * (1 - r) + now[1] * r);
        }
    }
    moved[0] = now[0];
    moved[1] = now[1];
    MS_note_UpdateLabel(1, label, typesub, rec, style, nchars, text, st);
    status = st == 0 ? 0 : 1;
}

// Works for class 3 dimensions of subtype 1 to 3 whose first member is a value record and which
// have a note. The checks ahead of the build return with status 1 before the stored value is
// rewritten.
void ANN_edit_StretchDimension(const ElementHandle& dim, std::int16_t end, const double* from, const double* to,
                               Status& status) {
    status = 1;
    if (end != 1 && end != 2) return;
    const dimx::Info i = dimx::info(dim);
    if (i.len <= 0 || MS_elem_IsTypeInClass(3, i.type) == 0 || i.subtype < 1 || i.subtype > 3) return;
    ElementHandle first[1];
    MS_memb_ReadMemberHandles(dim, 1, 0, first);
    if (first[0].number == 0 || dimx::info(first[0]).type != etype::valueRecord) return;
    DimensionDefinition def;
    std::int16_t type = 0, style = 0;
    Status st = 0;
    ANN_dim_ReadDefinition(dim, type, style, def, st);
    if (st != 0 || DIMMEMBERS.slots[4].number == 0) return;
    const DimensionDefinition before = def;
    // The measured point of that end follows the transform; the dimension
    // is built again through it, its text where it stands.
    float* moved = def.w + (end == 1 ? 3 : 5);
    // def.w holds the first measured point at 3-4, the second at 5-6 and the normal of the
    // dimension's line at 7-8.
    Map(from, to, moved);
    if (!std::isfinite(moved[0]) || !std::isfinite(moved[1])) return;
    const float* p1 = def.w + 3;
    const float* p2 = def.w + 5;
    float* n = def.w + 7;
    if (style == 3) {
        // An aligned dimension turns with its measured points: its line's
        // normal stays on the side it was.
        const double dx = double{p2[0]} - p1[0], dy = double{p2[1]} - p1[1], len = std::hypot(dx, dy);
        if (len < kStretchTolerance) return;
        double nx = -dy / len, ny = dx / len;
        // For points (0, 0) and (10, 0) the computed normal is (0, 1); against a stored (0, -1)
        // the dot product is -1, so it is turned to (0, -1).
        if (nx * n[0] + ny * n[1] < 0) nx = -nx, ny = -ny;
        n[0] = static_cast<float>(nx);
        n[1] = static_cast<float>(ny);
    }
    if (def.w[2] >= 0) {
        // u is the way from p1 to p2 along the normal, and (fx, fy) is p2 moved back by it, so
        // only the part across the normal is measured. With normal (0, 1), p1 (0, 0), p2 (30, 40)
        // and scale 2: u = 40, foot (30, 0), value 30 / 2 = 15. A negative def.w[2] skips this and
        // stays.
        const double u = double{n[0]} * p2[0] + double{n[1]} * p2[1] - (double{n[0]} * p1[0] + double{n[1]} * p1[1]);
        const double fx = p2[0] - u * n[0], fy = p2[1] - u * n[1];
        float scale = 1;
        ANN_dim_PlacementScale(scale);
        def.w[2] = static_cast<float>(std::hypot(fx - p1[0], fy - p1[1]) / std::fabs(double{scale}));
    }
    // A placement scale of 0 ends here too, since the division then gives infinity or NaN.
    if (!std::isfinite(def.w[2])) return;
    {
        // Both objects cover the build and, if it fails, the rebuild; they end with this block,
        // before the commit and before RenewText sets up a KindOfDimension of its own.
        const dimx::KindOfDimension kindOf(type);
        const dimx::Building building(dim);
        ElementHandle d = dim;
        dimx::writeValue(dim, 0, 1, &def.w[2]);
        ANN_dim_Build(2, type, style, def, d, st);
        if (st != 0) {
            // Rolled back: the dimension as it was.
            DimensionDefinition again = before;
            Status restore = 0;
            // This read overwrites def, type and style; the rebuild takes its geometry from again,
            // and the old value goes back into the dimension first. status stays 1.
            ANN_dim_ReadDefinition(dim, type, style, def, restore);
            dimx::writeValue(dim, 0, 1, &again.w[2]);
            ANN_dim_Build(2, type, style, again, d, restore);
            return;
        }
    }
    MS_cont_CommitOrRollback(1);
    status = 0;
    RenewText(dim, type);
}

// Walks the fence list from its start and stretches the listed end of live, selected elements.
// With copy set, the stretch is applied to a new copy and the listed element keeps its geometry.
void ANN_edit_StretchFenceEnds(std::int16_t copy, const double from[5], const double to[5], Status& status) {
    status = 0;
    FENCESELECTION.position = 0;
    for (int guard = 0; guard <= kFenceEntries; ++guard) {
        ElementHandle h;
        std::int16_t end = 0;
        ANN_fence_NextSelected(h, end);
        if (end == kFenceListEnd) break;
        if (!Live(h) || !IsSelected(h)) continue;
        std::int16_t attr[3] = {};
        MS_elem_AttrWords(0, h, 3, 0, attr);
        if (attr[2] == 0) continue;
        ElementHandle target = h;
        if (copy != 0) {
            Status st = 0;
            ANN_edit_CopyAnnotation(h, target, st);
            if (st != 0 || target.number == 0) {
                ANN_fence_ShowEndMarkers(0);
                status = st != 0 ? st : 1;
                return;
            }
            MS_memb_FlagMembers(5, target);
        } else {
            ANN_edit_MarkElement(0, h);
        }
        const dimx::Info i = dimx::info(target);
        Status st = 0;
        // The line and polyline routines report nothing, so st stays 0 for them and their copies
        // are kept. The polyline routine may also move the fence position past further entries.
        if (i.type == etype::line) {
            ANN_edit_StretchLine(target, end, from, to);
        } else if (i.type == etype::label && i.subtype == 4) {
            ANN_edit_StretchLabel(target, end, from, to, st);
        } else if (MS_elem_IsTypeInClass(3, i.type) != 0) {
            ANN_edit_StretchDimension(target, end, from, to, st);
        } else if (i.type == etype::polyline) {
            ANN_edit_StretchPolyline(target, end, from, to);
        }
        // A copy that refused the stretch would lie on top of its source, so it is deleted.
        // Without copy, the element is simply drawn again.
        if (st != 0 && copy != 0) {
            ANN_edit_MarkElement(0, target);
            Status del = 0;
            MS_elem_DeleteElement(target, del);
            continue;
        }
        ANN_edit_MarkElement(2, target);
        if (copy == 0) ANN_fence_ShowElementEndMarkers(1, target);
    }
    MS_cont_CommitOrRollback(1);
}

void ANN_edit_ScaleLabel(const float factors[2], const float frame[5], const ElementHandle& label, Status& status) {
    status = 1;
    const dimx::Info i = dimx::info(label);
    if (i.type == etype::label && (i.subtype == 1 || i.subtype == 4)) {
        std::int16_t typesub[2] = {};
        float rec[6] = {};
        std::uint32_t style[kNoteStyleValues] = {};
        std::int16_t nchars = 0;
        std::uint8_t text[2 * kNoteMaxChars] = {};
        Status st = 1;
        MS_note_GetTextInfo(1, label, typesub, rec, style, nchars, text, st);
        if (st != 0) return;
        float out[6];
        for (int k = 0; k < 3; ++k) ANN_edit_ScalePoint(1, factors, frame, &rec[2 * k], &out[2 * k]);
        // If the leader's end goes from (10, 0) to (20, 0), a middle point at (8, 0) goes to (18,
        // 0), so its offset from that end keeps its length and direction.
        if (i.subtype == 1) {
            // The text point and the leader's end scale; the middle point
            // shifts as the leader's end does.
            out[4] = rec[4] + (out[2] - rec[2]);
            out[5] = rec[5] + (out[3] - rec[3]);
        }
        MS_note_UpdateLabel(1, label, typesub, out, style, nchars, text, st);
        status = st == 0 ? 0 : 1;
        return;
    }
    // Other labels and 3014 annotations: member by member.
    bool any = false;
    for (int k = 0; k < 512; ++k) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(label, 1, k, m);
        if (m[0].number == 0) break;
        const dimx::Info mi = dimx::info(m[0]);
        if (mi.type == etype::conic && mi.subtype == 2) continue;
        Status st = 0;
        ANN_edit_ScaleElement(factors, frame, m[0], st);
        any = any || st == 0;
    }
    status = any ? 0 : 1;
}

namespace {

constexpr std::int16_t kNumberedItem = 3012;
constexpr std::int16_t kValueRecord = 3009;
constexpr int kMemberLimit = 32767;

// The numbered items that list the circle list the curve in its place: the
// curve goes in right behind the circle, then the circle leaves the list.
void RepointItems(const ElementHandle& circle, const ElementHandle& curve) {
    // The items are gathered first, because editing a member list can change the circle's back
    // references while they are being walked. The search keeps an item that turns up twice from
    // being handled twice.
    std::vector<ElementHandle> items;
    const int refs = MS_ref_CountBackReferences(circle);
    for (int i = 0; i < refs; ++i) {
        ElementHandle r[1];
        MS_ref_ReadBackReferences(circle, 1, i, r);
        if (r[0].number == 0 || dimx::info(r[0]).type != kNumberedItem) continue;
        if (std::find(items.begin(), items.end(), r[0]) == items.end()) items.push_back(r[0]);
    }
    for (const ElementHandle& item : items) {
        // A member list holds elements of its own model only.
        if (item.model != curve.model) continue;
        ElementHandle first[1];
        MS_memb_ReadMemberHandles(item, 1, 0, first);
        // The insert position does not count a leading value record. In the list value, A, circle
        // the circle is at k = 2 and the curve goes to 2 + 1 - 1 = 2; in the list A, circle it is
        // at k = 1 and the result is again 2.
        const int behindValue = first[0].number != 0 && dimx::info(first[0]).type == kValueRecord ? 1 : 0;
        std::int16_t type = 0, members = 0, backRefs = 0, firstLen = 0;
        MS_memb_GetMemberCount(item, type, members, backRefs, firstLen);
        // A zero word in the list is passed over; the walk ends after the
        // last non-zero member.
        for (int k = 0, seen = 0; k < kMemberLimit && seen < members; ++k) {
            ElementHandle m[1];
            MS_memb_ReadMemberHandles(item, 1, k, m);
            if (m[0].number == 0) continue;
            ++seen;
            if (m[0] != circle) continue;
            Status st = 0;
            MS_memb_SetMembers(item, 1, k + 1 - behindValue, &curve, st);
            // The circle leaves only once the curve is in, so a failed insertion does not cost the
            // item its member.
            if (st == 0) MS_memb_RemoveMember(item, circle, st);
            break;
        }
    }
}

}  // namespace

// Unequal factors make an ellipse of a circle, which a circle record cannot hold, so a selected
// free circle of subtype 0 is first stored as a curve and the curve is then scaled. The factors
// and frame come from EDITSTATE and must be set beforehand.
void ANN_edit_CirclesToCurves(Status& status) {
    status = 0;
    const EditTransformState& e = EDITSTATE;
    const bool copy = e.sw[3] != 0;
    for (const ElementHandle& c : SelectionNow()) {
        const dimx::Info i = dimx::info(c);
        if (i.type != etype::circle || i.subtype != 0) continue;
        ElementHandle owner = c;
        std::int16_t ownerType[2] = {};
        MS_ref_GetFirstDimension(c, owner, ownerType);
        // owner starts as the circle itself, so a different value means that another element owns
        // it, and the circle is left alone.
        if (owner != c) continue;
        float circle[5];
        if (!dimx::reals(c, 0, 5, circle)) continue;
        ElementHandle curve;
        Status st = 0;
        CON_geom_StoreCurveFromRecord(circle, curve, st);
        if (st != 0 || curve.number == 0) {
            status = st != 0 ? st : 1;
            return;
        }
        // The curve takes the circle's appearance and property records.
        std::int16_t attr[6] = {};
        MS_elem_AttrWords(0, c, 6, 4, attr);
        MS_elem_AttrWords(2, curve, 6, 4, attr);
        std::int16_t code = 0, index = 0, entry = 0;
        float size = 0;
        if (MS_elem_GetSizeValue(c, code, index, entry, size) == 0 && code != 0)
            MS_elem_SetSizeValue(curve, code, size, 0);
        Status links = 0;
        MS_ref_CopyLinkList(c, curve, links);
        // Must come before the deletion, since the items are found through the circle's back
        // references.
        RepointItems(c, curve);
        if (!copy) {
            ANN_edit_MarkElement(0, c);
            MS_sel_RemoveElement(c);
            MS_prop_DetachAll(c);
            Status del = 0;
            MS_elem_DeleteElement(c, del);
        } else {
            MS_sel_RemoveElement(c);
            ANN_edit_MarkElement(2, c);
        }
        MS_sel_AddElement(curve);
        Status scaled = 0;
        ANN_edit_ScaleElement(e.factors, e.frame, curve, scaled);
        ANN_edit_MarkElement(2, curve);
    }
}

// Scales the selected free elements, or copies of them, and then the circles; dimensions of class
// 3 are left out. status ends as 0, or as 100 when a copy reported that code, which is shown as a
// full store.
void ANN_edit_ScaleNonUniform(Status& status) {
    EditTransformState& e = EDITSTATE;
    status = 0;
    std::int16_t drawn = 0;
    DSP_draw_Element(4, 1, ElementHandle{}, drawn);
    // Scaling is about the frame's origin, so the reference point stays where it is; the frame's
    // other values are kept.
    e.frame[0] = e.ref[0];
    e.frame[1] = e.ref[1];
    MS_cont_CommitOrRollback(1);
    const bool copy = e.sw[3] != 0;
    const std::vector<ElementHandle> all = SelectionNow();
    // Pass 0 takes the conics other than subtype 2 and pass 1 the rest, so conics of subtype 2 are
    // copied after the others.
    for (int pass = 0; pass < 2 && status == 0; ++pass) {
        for (const ElementHandle& h : all) {
            ElementHandle owner = h;
            std::int16_t ownerType[2] = {};
            MS_ref_GetFirstDimension(h, owner, ownerType);
            if (owner != h || !IsSelected(h)) continue;
            const dimx::Info i = dimx::info(h);
            if (i.type == etype::circle || MS_elem_IsTypeInClass(3, i.type) != 0) continue;  // circles: below
            const bool early = i.type == etype::conic && i.subtype != 2;
            if ((pass == 0) != early) continue;
            ElementHandle target = h;
            if (copy) {
                Status st = 0;
                ANN_edit_CopyAnnotation(h, target, st);
                if (st == 100) {
                    status = 100;
                    break;
                }
                if (st != 0 || target.number == 0) continue;
                MS_memb_FlagMembers(5, target);
                ANN_edit_ReplaceSelected(h, target);
                ANN_edit_ReplaceListed(h, target);
            }
            Status st = 0;
            if (i.type == etype::dimension3014 ||
                i.type == etype::label) ANN_edit_ScaleLabel(e.factors, e.frame, target, st);
            else ANN_edit_ScaleElement(e.factors, e.frame, target, st);
        }
    }
    if (status == 100) {
        MS_cont_CommitOrRollback(0);
        MS_sel_HighlightSelection(1);
        MS_sel_ClearSelection();
        MS_sel_ClearCandidateList();
        SES_msg_Show(kMsgStoreFull);
        for (;;) {
            // group is reset on each turn, so only a key event can bring kMenuApplied; a command
            // ends the wait at once.
            const std::int16_t ev = editx::Wait(kMaskKeyOrCommand);
            std::int16_t group = 0, item = 0;
            if (ev == EV_FKEY) SES_input_GetLastKey(group, item);
            if (ev == EV_COMMAND || group == kMenuApplied) break;
        }
        return;
    }
    Status cs = 0;
    // Circles come last: the curves made from them join the selection already scaled, and a run
    // ahead of the snapshot above would let the passes scale them a second time.
    ANN_edit_CirclesToCurves(cs);
    MS_cont_CommitOrRollback(1);
    DSP_draw_Element(4, 0, ElementHandle{}, drawn);
}
