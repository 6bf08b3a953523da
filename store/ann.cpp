// store/ann.cpp — the value member of annotations and the members of a dimension by role.
#include "store/ann.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "store/attr.h"
#include "store/cont.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/elem_copy.h"
#include "store/geom.h"
#include "store/math.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/note.h"
#include "store/payload.h"
#include "store/ref.h"
#include "store/sel.h"
#include "store/services.h"
#include "store/tol.h"
#include "store/xfer.h"

namespace pl = ms::payload;

// One table shared by the routines below. MS_ann_CollectMembers refills it for one dimension, and
// alignLines and MS_ann_UpdateValueText then read it, so collecting for another dimension in
// between would make them work on the wrong members.
DimensionMemberTable DIMMEMBERS;

void MS_ann_ResetMembers() { DIMMEMBERS = DimensionMemberTable{}; }

namespace {

bool annotation(const pl::Info& e) { return MS_memb_IsListType(e.type) && e.type != etype::numberedItem; }

}  // namespace

// Only the member at position 0 can be the value member, and only if it is of one of the two value
// record types. An empty handle (number 0) reports that there is none, also when the first member
// refers back to h itself.
ElementHandle MS_ann_ValueMember(const ElementHandle& h) {
    if (!annotation(pl::info(h))) return ElementHandle{};
    ElementHandle m[1];
    MS_memb_ReadMemberHandles(h, 1, 0, m);
    if (m[0].number == 0 || m[0].number == h.number) return ElementHandle{};
    const pl::Info e = pl::info(m[0]);
    return e.type == etype::valueRecord || e.type == etype::valueRecord2 ? m[0] : ElementHandle{};
}

void MS_ann_ReadValueMember(const ElementHandle& h, int n, int off, std::uint32_t* out) {
    if (n <= 0) return;
    // Words past the end of the record read as 0. With a length of 3, n = 4 and off = 2, one word
    // is read and three stay 0.
    std::fill(out, out + n, 0u);
    const ElementHandle m = MS_ann_ValueMember(h);
    if (m.number == 0 || off < 0) return;
    const int len = pl::info(m).len;
    const int k = std::min(n, len - off);
    if (k > 0) MS_elem_ReadData(m, k, off, out);
}

// Inserts n words into the value member, or creates that member from them when the annotation has
// none. In the second case pos is not used and the new record holds just these words. The result
// err is 1 unless a store succeeds or reports its own status.
void MS_ann_StoreValueMember(const ElementHandle& h, int n, int pos, const std::uint32_t* data, Status& err) {
    err = 1;
    if (n <= 0 || !annotation(pl::info(h))) return;
    const ElementHandle m = MS_ann_ValueMember(h);
    if (m.number != 0) {
        // A position past the end is pulled back to the length, so the words are appended: pos 5
        // in a record of 3 words inserts at 3.
        MS_elem_InsertDataWords(m, n, std::min(pos, static_cast<int>(pl::info(m).len)), data, err);
        return;
    }
    // The store call takes no model argument, so the annotation's model is selected before the new
    // record is stored.
    MS_model_Select(h.model);
    std::int16_t spec[8] = {etype::valueRecord, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle v;
    Status st = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(n), data, serial, v, st);
    if (st != 0) {
        err = st == status::noRoom ? status::noRoom : 1;
        return;
    }
    const ElementHandle members[2] = {v, ElementHandle{}};
    MS_memb_SetMembers(h, 1, 0, members, st);
    if (st != 0) {
        // The record could not be linked to the annotation, so it is deleted again and not left
        // without an owner. The separate status keeps st, which still decides the result.
        Status del = 0;
        MS_elem_DeleteElement(v, del);
        err = st == status::noRoom ? status::noRoom : 1;
        return;
    }
    err = 0;
}

void MS_ann_TrimValueMember(const ElementHandle& h, int n, int off) {
    const ElementHandle m = MS_ann_ValueMember(h);
    if (m.number == 0 || n <= 0 || off < 0) return;
    MS_elem_DeleteData(m, n, off);
    // The length is read again after the deletion. An emptied record is first unlinked from the
    // annotation and then deleted, so that the annotation does not keep a reference to a deleted
    // element.
    if (pl::info(m).len > 0) return;
    Status st = 0;
    MS_ref_RemoveReference(h, m, st);
    MS_elem_DeleteElement(m, st);
}

// Sorts the members of a dimension into slots by type and subtype. Lines and circles go by subtype
// (1 to slot 0, 6 to 1, 2 to 2, 3 to 3, 4 to 5, 5 to 6, 12 to 7), conics fill slots 0 and 1 in
// order, and the first note takes slot 4. The first member found for a slot keeps it.
void MS_ann_CollectMembers(const ElementHandle& h) {
    MS_ann_ResetMembers();
    if (!MS_memb_IsListType(pl::info(h).type)) return;
    ElementHandle* s = DIMMEMBERS.slots;
    ElementHandle m[16];
    for (int start = 0; start < 32767; start += 16) {
        MS_memb_ReadMemberHandles(h, 16, start, m);
        bool any = false;
        for (const ElementHandle& e : m) {
            // Only a handle with both model and number 0 is an empty place. One with a model but
            // no number is skipped, yet it still counts as present, so it does not end the scan.
            if (e.model == 0 && e.number == 0) continue;
            any = true;
            if (e.number == 0 || e.number == h.number) continue;
            const pl::Info i = pl::info(e);
            if (i.type == etype::line || i.type == etype::circle) {
                switch (i.subtype) {
                case 1: if (s[0].number == 0) s[0] = e; break;
                case 6: if (s[1].number == 0) s[1] = e; break;
                case 2:
                    // A second member of subtype 2 goes into slot 3 if that is free, and subtype 3
                    // falls back to slot 2 in the same way, so a pair with equal subtypes still
                    // fills both slots.
                    if (s[2].number == 0) s[2] = e;
                    else if (s[3].number == 0) s[3] = e;
                    break;
                case 3:
                    if (s[3].number == 0) s[3] = e;
                    else if (s[2].number == 0) s[2] = e;
                    break;
                case 4: if (s[5].number == 0) s[5] = e; break;
                case 5: if (s[6].number == 0) s[6] = e; break;
                case 12: if (s[7].number == 0) s[7] = e; break;
                default: break;
                }
            } else if (i.type == etype::conic) {
                if (s[0].number == 0) s[0] = e;
                else if (s[1].number == 0) s[1] = e;
            } else if (i.type == etype::note && s[4].number == 0) {
                s[4] = e;
            }
        }
        if (!any) break;
    }
    if (s[4].number != 0) MS_services().bracketText(1, s[4]);
    MS_model_Select(h.model);
}

namespace {

bool readLine(const ElementHandle& h, float* l) {
    const pl::Info e = pl::info(h);
    return e.type == etype::line && pl::read(h, e.len, 0, 5, l);
}

// Lines 0 and 1 of a dimension made to point the same way; false when slot
// 0 or 1 does not hold a line.
bool alignLines(float* l0, float* l1) {
    const ElementHandle a = DIMMEMBERS.slots[0], b = DIMMEMBERS.slots[1];
    if (!readLine(a, l0) || !readLine(b, l1)) return false;
    if (double{l0[0]} * l1[0] + double{l0[1]} * l1[1] < kApartDot) {
        for (int i = 0; i < 5; ++i) l1[i] = -l1[i];
        if (l1[3] > l1[4]) {
            // Negation reverses the range: 2 to 5 becomes -2 to -5 and is swapped to -5 to -2. The
            // two attribute words from position 6 are swapped too, so each stays with its end.
            std::swap(l1[3], l1[4]);
            std::int16_t w[2] = {0, 0};
            MS_elem_AttrWords(1, b, 2, 6, w);
            std::swap(w[0], w[1]);
            MS_elem_AttrWords(2, b, 2, 6, w);
        }
        // The turned line is written back to the element, so aligning changes the stored drawing
        // and not just the caller's arrays.
        pl::write(b, pl::info(b).len, 0, 5, l1);
    }
    return true;
}

// Brings both angles into 0 to one full turn, snaps values close to either limit to 0, and then
// lifts the end above the start. In degrees, 350 to 10 becomes 350 to 370, and 0 to 360 passes
// through 0 to 0 and comes out as 0 to 360 again.
void normaliseArcAngles(float* a) {
    for (int k = 3; k <= 4; ++k) {
        double v = std::fmod(double{a[k]}, kTwoPi);
        if (v < 0) v += kTwoPi;
        if (std::fabs(v) < kAngleSnap || std::fabs(v - kTwoPi) < kAngleSnap) v = 0;
        a[k] = static_cast<float>(v);
    }
    if (a[4] <= a[3]) a[4] = static_cast<float>(double{a[4]} + kTwoPi);
}

void setSubtype(const ElementHandle& h, std::int16_t subtype) { MS_elem_AttrWords(2, h, 1, 1, &subtype); }

}  // namespace

// Derives the measured range from the member geometry and stores it as words 2 and 3 of the value
// member. Subtypes 7 and 8 are handled only in mode 1, and other subtypes without a rule here
// leave the value unchanged.
void MS_ann_UpdateValueText(std::int16_t mode, const ElementHandle& h) {
    const pl::Info e = pl::info(h);
    if (MS_elem_IsTypeInClass(3, e.type) == 0 || MS_dim_ElementClass5(1, h) != 2) return;
    MS_ann_CollectMembers(h);
    const int s = e.subtype;
    float range[2];
    ElementHandle* slot = DIMMEMBERS.slots;
    if (s >= 1 && s <= 6) {
        float l0[5], l1[5];
        if (!alignLines(l0, l1)) return;
        const bool reaches = l1[4] > l0[4] && std::fabs(double{l1[3]} - l0[4]) <= kReachFactor * DistanceTolerance;
        const float end = reaches ? l1[4] : std::min(l0[4], l1[4]);
        range[0] = std::min(l0[3], end);
        range[1] = std::max(l0[3], end);
    } else if (s == 7 || s == 8) {
        if (mode != 1) return;
        // The subtypes are rewritten along with the slots, because MS_ann_CollectMembers assigns
        // slots by subtype and would otherwise undo the exchange on its next run.
        std::swap(slot[2], slot[3]);
        if (slot[2].number != 0) setSubtype(slot[2], 2);
        if (slot[3].number != 0) setSubtype(slot[3], 3);
        // Both words start as 1, so the arcs are exchanged only if a 0 is actually read for one of
        // them.
        std::int16_t w[2] = {1, 1};
        MS_elem_AttrWords(1, slot[0], 2, 6, w);
        bool exchanged = false;
        if (w[0] == 0 || w[1] == 0) {
            std::swap(slot[0], slot[1]);
            if (slot[0].number != 0) setSubtype(slot[0], 1);
            if (slot[1].number != 0) setSubtype(slot[1], 6);
            exchanged = true;
        }
        float a0[5], a1[5];
        const pl::Info i0 = pl::info(slot[0]), i1 = pl::info(slot[1]);
        if (i0.type != etype::circle || i1.type != etype::circle || !pl::read(slot[0], i0.len, 0, 5, a0) ||
            !pl::read(slot[1], i1.len, 0, 5, a1))
            return;
        normaliseArcAngles(a0);
        normaliseArcAngles(a1);
        pl::write(slot[0], i0.len, 3, 2, a0 + 3);
        pl::write(slot[1], i1.len, 3, 2, a1 + 3);
        const double tol = DistanceTolerance;
        // Arcs that differ at both start and end give a range from the start of arc 0 to the end
        // of arc 1. If they share a start or an end, the range is a full turn after an exchange,
        // and otherwise arc 0's own range.
        const bool apart = std::fabs(double{a0[3]} - a1[3]) >= tol && std::fabs(double{a0[4]} - a1[4]) >= tol;
        if (apart) {
            range[0] = a0[3];
            range[1] = a1[4];
        } else if (exchanged) {
            range[0] = a0[3];
            range[1] = static_cast<float>(double{a0[3]} + kTwoPi);
        } else {
            range[0] = a0[3];
            range[1] = a0[4];
        }
        // Both ends move back by one turn, which keeps the span: in degrees, 350 to 370 becomes
        // -10 to 10.
        if (range[1] >= kTwoPi) {
            range[0] = static_cast<float>(double{range[0]} - kTwoPi);
            range[1] = static_cast<float>(double{range[1]} - kTwoPi);
        }
    } else if (s == 11 || (s >= 27 && s <= 30)) {
        float l0[5], l1[5];
        if (pl::info(slot[1]).type == etype::line) alignLines(l0, l1);
        const pl::Info i0 = pl::info(slot[0]);
        float v[5];
        if ((i0.type != etype::line && i0.type != etype::circle) || !pl::read(slot[0], i0.len, 0, 5, v)) return;
        range[0] = v[3];
        range[1] = v[4];
    } else {
        return;
    }
    // This check comes before the trim, so a range that is not finite leaves the old value words
    // in place.
    if (!pl::finite(range, 2)) return;
    std::uint32_t words[2];
    std::memcpy(words, range, sizeof words);
    // The old two words are removed first because the store inserts and does not overwrite.
    // Without this step they would be pushed along to words 4 and 5.
    MS_ann_TrimValueMember(h, 2, 2);
    Status err = 0;
    MS_ann_StoreValueMember(h, 2, 2, words, err);
}

// --- Moving and copying annotations with their members ---------------------------------

namespace {

bool isDimensionType(std::int16_t t) { return t == 3015 || t == 3016 || (t >= 3019 && t <= 3021); }

void transformAndNormalise(const double from[5], const double to[5], const ElementHandle& h) {
    MS_geom_TransformElement(from, to, h);
    Status err = 0;
    MS_geom_NormalizeElement(h, err);
}

// Returns the members as a separate list, so callers can go on walking it while they transform or
// duplicate the elements. Reading stops at the first fully empty handle.
std::vector<ElementHandle> membersOf(const ElementHandle& h) {
    std::vector<ElementHandle> out;
    for (int i = 0; i < 32767; ++i) {
        ElementHandle m[1];
        MS_memb_ReadMemberHandles(h, 1, i, m);
        if (m[0].model == 0 && m[0].number == 0) break;
        if (m[0].number != 0) out.push_back(m[0]);
    }
    return out;
}

// True for a conic of subtype 2. The piece number can still be 0 then, so callers test the result
// and the number separately.
bool isPieceSpline(const ElementHandle& m, std::uint16_t& piece) {
    std::int16_t t = 0, s = 0, f = 0, len = 0;
    MS_elem_GetType(m, t, s, f, len);
    piece = 0;
    if (t != etype::conic || s != 2) return false;
    MS_elem_ReadWords(m, 1, 11, &piece);
    return true;
}

}  // namespace

void MS_ann_RescaleDimension(const ElementHandle& h, const double from[5], const double to[5]) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (!isDimensionType(type) || from[4] == 0.0) return;
    // Element 4 of a placement is its scale, and the early return above keeps this division away
    // from 0.
    const double r = to[4] / from[4];
    const bool scaled = std::fabs(r - 1.0) > DistanceTolerance;
    ElementHandle first[1];
    MS_memb_ReadMemberHandles(h, 1, 0, first);
    std::int16_t mt = 0, ms = 0, mf = 0, mlen = 0;
    MS_elem_GetType(first[0], mt, ms, mf, mlen);
    // Subtypes 12, 25 and 26 keep their numbers in the first member as floats stored in data
    // words, so these are scaled directly. The length tests ensure that the words read exist: word
    // 6 needs at least 7 words, words 2 to 4 need 5.
    if (subtype == 12) {
        if (!scaled || mlen <= 6) return;
        std::uint32_t d = 0;
        MS_elem_ReadData(first[0], 1, 6, &d);
        const float v = static_cast<float>(std::bit_cast<float>(d) * r);
        if (std::isfinite(v)) MS_elem_WriteData(first[0], 1, 6, &v);
    } else if (subtype == 25 || subtype == 26) {
        if (!scaled || mlen < 5) return;
        std::uint32_t d[3] = {};
        MS_elem_ReadData(first[0], 3, 2, d);
        double p[2] = {std::bit_cast<float>(d[0]), std::bit_cast<float>(d[1])};
        MS_geom_ChangePlacementD(from, to, p);
        const float out[3] = {static_cast<float>(p[0]), static_cast<float>(p[1]),
                              static_cast<float>(std::bit_cast<float>(d[2]) * r)};
        if (std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]))
            MS_elem_WriteData(first[0], 3, 2, out);
    } else {
        // The value is worked out from the members' geometry, so they must have been transformed
        // before this call.
        MS_ann_UpdateValueText(0, h);
    }
}

// Applies a change of placement to an element, or to a copy of it, and returns the result in hOut.
// Elements that must wait for another one come back with kTransformDeferred. List types are
// handled member by member, and other elements are transformed as a whole at the end.
void MS_ann_TransformComposite(int mode, const double from[5], const double to[5], const ElementHandle& h,
                               ElementHandle& hOut, Status& status) {
    hOut = h;
    ElementHandle owner;
    std::int16_t ownerType[2] = {};
    if (MS_ref_GetFirstDimension(h, owner, ownerType) != 0 &&
        (mode == 11 || !(ownerType[0] == etype::noteAnnotation && ownerType[1] == 2))) {
        status = kTransformDeferred;
        return;
    }
    // This comes after the owner test on purpose: an owned element passed with mode 11 is deferred
    // even when no transfer is set up, whereas mode 10 would let a member of a subtype 2 note
    // annotation through.
    if (mode == 11 && !MS_xfer_IsSetUp()) mode = 10;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (type == etype::conic && subtype == 2) {
        status = kTransformDeferred;
        return;
    }
    status = 0;
    if (MS_elem_IsTypeInClass(2, type)) {
        const std::vector<ElementHandle> members = membersOf(h);
        // A leader label keeps its text's distance from the leader's end in
        // proportion to the scale.
        float textOffset[2] = {0, 0};
        bool relayout = false;
        if (type == etype::label && subtype == 1) {
            std::int16_t typesub[2] = {};
            float rec[6] = {};
            std::uint32_t style[kNoteStyleValues] = {};
            std::int16_t n = 0;
            if (MS_note_GetTextParts(1, h, typesub, rec, style, n, nullptr) == 0) {
                // The offset has to be taken before the members move, since the label is laid out
                // again from it at the end.
                textOffset[0] = rec[4] - rec[2];
                textOffset[1] = rec[5] - rec[3];
                relayout = true;
            }
        }
        if (MS_elem_IsTypeInClass(3, type) && subtype == 12) {
            // A piece still ahead in the walk is handled first; one handled
            // already stays selected behind the walk and defers nothing.
            for (const ElementHandle& m : members) {
                std::uint16_t piece = 0;
                if (!isPieceSpline(m, piece) || piece == 0) continue;
                if (MS_sel_BringForward({h.model, piece}) == 1) {
                    MS_sel_StepBack();
                    status = kTransformDeferred;
                    return;
                }
            }
        }
        if (mode != 1) {
            for (const ElementHandle& m : members) {
                std::uint16_t piece = 0;
                // Piece splines are left out here. They follow the piece they belong to and are
                // not transformed as members.
                if (!isPieceSpline(m, piece)) transformAndNormalise(from, to, m);
            }
        } else {
            std::int16_t rec[kAttributeWords] = {}, alen = 0;
            MS_attr_GetAttributes(h, rec, alen);
            std::uint16_t serial = 0;
            MS_model_SelectWork();
            // The size is clamped because a short element would make it negative: len 1 gives -2
            // and is stored as 0, len 10 gives 16.
            MS_elem_StoreEmptyElement(type, subtype, static_cast<std::int16_t>(std::max(2 * len - 4, 0)), serial,
                                      hOut, status);
            if (status != 0) return;
            std::int16_t now[kAttributeWords] = {}, nlen = 0;
            MS_attr_GetAttributes(hOut, now, nlen);
            // Word 0 keeps the value the new element was given, and only words 1 to 9 are taken
            // from the source.
            for (int w = 1; w < 10; ++w) now[w] = rec[w];
            MS_attr_PackDirectoryEntry(hOut, now);
            Status le = 0;
            MS_ref_CopyLinkList(h, hOut, le);
            std::vector<ElementHandle> copies;
            for (const ElementHandle& m : members) {
                std::uint16_t piece = 0;
                if (isPieceSpline(m, piece)) {
                    // A piece spline is not duplicated. The copy lists the original handle if it
                    // has a piece number, and otherwise drops it.
                    if (piece != 0) copies.push_back(m);
                    continue;
                }
                ElementHandle c;
                MS_elem_DuplicateElement(m, serial, c, status);
                if (status != 0) return;
                transformAndNormalise(from, to, c);
                copies.push_back(c);
            }
            // The list ends with an empty handle that the count leaves out: three copies make a
            // vector of 4 and a count of 3.
            copies.push_back(ElementHandle{});
            MS_memb_SetMembers(hOut, static_cast<int>(copies.size()) - 1, 0, copies.data(), status);
            if (status != 0) return;
        }
        if (relayout && from[4] != 0.0) {
            const double r = to[4] / from[4];
            std::int16_t typesub[2] = {};
            float rec[6] = {};
            std::uint32_t style[kNoteStyleValues] = {};
            std::int16_t n = 0;
            // The parts are read again from the result because the leader's end has moved. With an
            // offset of 2, a scale ratio of 2 and the end now at 20, the text goes to 24.
            if (MS_note_GetTextParts(1, hOut, typesub, rec, style, n, nullptr) == 0) {
                rec[4] = static_cast<float>(rec[2] + textOffset[0] * r);
                rec[5] = static_cast<float>(rec[3] + textOffset[1] * r);
                Status le = 0;
                MS_note_UpdateLabel(1, hOut, typesub, rec, style, n, nullptr, le);
            }
        }
        MS_ann_RescaleDimension(hOut, from, to);
        return;
    }
    if (mode == 1 || mode == 11) {
        std::uint16_t serial = 0;
        MS_elem_DuplicateWithDefinitions(h, serial, hOut, status);
        if (status != 0 || hOut.number == 0) return;
    }
    // Without a copy hOut is still h, so the element itself is transformed.
    MS_elem_TransformWithDefiners(from, to, hOut);
    if (type == etype::circle) {
        Status err = 0;
        MS_geom_NormalizeElement(hOut, err);
    }
}
