// commands/annotate/dim.cpp — the dimension element, its value record and
// members, the style table and the build that every dimension goes through.
#include "commands/annotate/dim.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "commands/annotate/dimdata.h"
#include "commands/annotate/dimx.h"
#include "store/adim.h"
#include "store/ann.h"
#include "store/dim.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/heap.h"
#include "store/memb.h"
#include "store/tol.h"

// Kinds 3 and 4 share one type, so kind 4 does not survive a round trip: ANN_dim_TypeToKind gives
// 3 back. Kind 2 and every unlisted kind fall to the default, dimension3015.
std::int16_t ANN_dim_KindToType(std::int16_t kind) {
    switch (kind) {
    case 1: return etype::dimension3016;
    case 3:
    case 4: return etype::dimension3019;
    case 5: return etype::dimension3020;
    case 6: return etype::dimension3021;
    default: return etype::dimension3015;
    }
}

// Returns 0 for a type that is not one of the five, while the opposite mapping has no such failure
// value.
std::int16_t ANN_dim_TypeToKind(std::int16_t type) {
    switch (type) {
    case etype::dimension3015: return 2;
    case etype::dimension3016: return 1;
    case etype::dimension3019: return 3;
    case etype::dimension3020: return 5;
    case etype::dimension3021: return 6;
    default: return 0;
    }
}

namespace {

// The builder groups of the style table.
enum Group : std::uint8_t { None, Linear, Aligned, Radial, Angular, Projected, Perpendicular, CircleLeader, Shoulder };

// Indexed by style - 1: style 11 reads entry 10, Perpendicular, and styles 12 to 24 are None. An
// inserted or dropped entry shifts every style after it.
constexpr Group kStyleTable[30] = {
    Linear, Linear, Linear, Aligned, Radial, Radial, Angular, Angular, Projected, Projected,  // 1-10
    Perpendicular, None, None, None, None, None, None, None, None, None,                      // 11-20
    None, None, None, None, CircleLeader, CircleLeader, Shoulder, Linear, Linear, Linear,     // 21-30
};

// A style outside 1-30 gives None, the same as a gap in the table, so ANN_dim_Build turns both
// down in one test.
Group groupOf(std::int16_t style) { return style >= 1 && style <= 30 ? kStyleTable[style - 1] : None; }

// Steps the codes 1, 9, 11 and 17 to the next one (9 becomes 10) and leaves all others alone, 0
// included. None of the results is itself in the list, so applying it twice changes nothing more.
std::int16_t outsideForm(std::int16_t c) { return c == 1 || c == 9 || c == 11 || c == 17 ? c + 1 : c; }

}  // namespace

void ANN_dim_EraseMember(const ElementHandle& h) { dimx::erase(h); }

// The element leaves the member list before it is deleted, so the dimension does not keep a handle
// to a deleted member. Clearing slot matters because number == 0 is how the other functions
// recognise an empty slot. With a zero dim there is no list to edit and only the element goes.
void ANN_dim_DropMember(const ElementHandle& dim, ElementHandle& slot) {
    if (slot.number == 0) return;
    dimx::erase(slot);
    Status st = 0;
    if (dim.number != 0) MS_memb_RemoveMember(dim, slot, st);
    dimx::deleteElement(slot);
    slot = ElementHandle{};
}

void ANN_dim_DropSecondMember(const ElementHandle& dim) { ANN_dim_DropMember(dim, DIMMEMBERS.slots[1]); }

// When the ends cannot be read, start and end keep what the caller put there. ANN_dim_Build passes
// zeros, so the failure shows up as two coinciding points in ANN_dim_StoreMemberGeometry.
void ANN_dim_ElementEnds(const ElementHandle& h, float start[2], float end[2]) {
    float s[2], e[2], ts[2], te[2];
    if (!dimx::ends(h, s, e, ts, te)) return;
    start[0] = s[0], start[1] = s[1];
    end[0] = e[0], end[1] = e[1];
}

// Creates the member when slot is empty, otherwise rewrites the element in place. For styles 7 and
// 8 geometry holds five arc words; for the others it holds two points, four floats, which are
// turned into the five words of a line. The caller adds a new element to the dimension.
std::int16_t ANN_dim_StoreMemberGeometry(std::int16_t op, std::int16_t subtype, std::int16_t style,
                                         const float* geometry, ElementHandle& slot, Status& status) {
    (void)op;
    status = 0;
    const bool isArc = style == 7 || style == 8;
    float g[5];
    if (isArc) {
        std::memcpy(g, geometry, sizeof g);
        if (!dimx::finite(g, 5) || g[2] < 0) status = 9;
    } else if (!dimx::finite(geometry, 4)) {
        status = 9;
    } else if (!dimx::lineThrough(geometry, geometry + 2, g)) {
        status = 1;  // the two points coincide
    }
    if (status != 0) return status;
    const std::int16_t type = isArc ? etype::circle : etype::line;
    if (slot.number == 0) {
        std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
        std::uint32_t d[5];
        // The store takes raw 32-bit words, so the float bits are copied, not converted.
        std::memcpy(d, g, sizeof d);
        std::uint16_t serial = 0;
        MS_elem_StoreElement(spec, 5, d, serial, slot, status);
        if (status != 0) {
            slot = ElementHandle{};
            status = status::noRoom;
        }
        return status;
    }
    // A line slot cannot be turned into an arc or the reverse: the type is tested first, so a
    // mismatch gives status 9 with nothing written.
    if (dimx::info(slot).type != type || !dimx::write(slot, 0, 5, g)) {
        status = 9;
        return status;
    }
    dimx::setAttr(slot, 3, 1);
    // Attribute 5 is what ANN_dim_TerminatorCodes compares with kMarker, so the codes must be read
    // before a rebuild gets here.
    dimx::setAttr(slot, 5, 0);
    return status;
}

// Works from the style stored in dim, so the dimension must already exist. Class 4 stores an arc,
// passing style 7 whatever the dimension's own style is; the rest store a line.
void ANN_dim_StoreExtension(const ElementHandle& dim, const float* geometry, Status& status) {
    status = 0;
    const dimx::Info d = dimx::info(dim);
    const std::int16_t style = d.subtype;
    const std::int16_t c1 = MS_dim_SubtypeClass1(1, d.type, style);
    ElementHandle& slot = DIMMEMBERS.slots[1];
    // Taken before storing, because the store fills the slot; only a new element is added to the
    // dimension at the end.
    const bool isNew = slot.number == 0;
    if (c1 == 4) {
        ANN_dim_StoreMemberGeometry(1, 6, 7, geometry, slot, status);
    } else {
        float l[5];
        // For styles 25 and 26 geometry already holds the five words of a line, not two points.
        if (style == 25 || style == 26) {
            std::memcpy(l, geometry, sizeof l);
        } else if (!dimx::lineThrough(geometry, geometry + 2, l)) {
            status = 1;
            return;
        }
        if (c1 != 3 && style != 25 && style != 26) {
            float w = 0, h = 0, pos[2], H = 0, p = 0, q = 0, r = 0;
            ANN_dim_TextExtents(DIMMEMBERS.slots[4], w, h, pos, H, p, q, r);
            // Lengthens the line by the width of the text: an end parameter of 40 with a text 12
            // wide becomes 52.
            l[4] = static_cast<float>(double{l[4]} + w);
        }
        if (isNew) dimx::storeLine(6, l, 0, 0, 0, 0, slot, status);
        else if (!dimx::write(slot, 0, 5, l)) status = 9;
    }
    if (status == 0 && isNew) dimx::addMember(dim, slot, status);
}

// With op 1 it creates the dimension from the filled member slots and stores its value record.
// Otherwise it updates the existing record, replacing the range only in the cases picked out
// below. S[0] must already hold its final geometry, since the range comes from it.
void ANN_dim_StoreDimension(std::int16_t op, std::int16_t type, std::int16_t style, const float extra[kExtraWords],
                            const float& value, ElementHandle& dim, Status& status) {
    status = 0;
    const std::int16_t c1 = MS_dim_SubtypeClass1(1, type, style), c2 = MS_dim_SubtypeClass2(1, type, style),
                       c3 = MS_dim_SubtypeClass3(1, type, style), c4 = MS_dim_SubtypeClass4(1, type, style);
    ElementHandle* S = DIMMEMBERS.slots;
    float s0[5] = {};
    const bool hasLine0 = dimx::reals(S[0], 0, 5, s0);
    if (op == 1) {
        // Length of the value record. Word 0 is the value and word 1 stays 0; four-word records
        // add the start and end parameters of S[0] as words 2 and 3, which later code reads back
        // as the range.
        const int n = c2 == 2 ? (c1 == 6 ? 7 : c3 == 4 ? 5 : 4) : (c1 == 4 ? 4 : 2);
        ElementHandle members[9];
        int count = 0;
        for (const ElementHandle& h : DIMMEMBERS.slots)
            if (h.number != 0) members[count++] = h;
        // A zero handle closes the list, so members needs one entry more than there are filled
        // slots.
        members[count] = ElementHandle{};
        std::uint16_t serial = 0;
        MS_elem_StoreEmptyElement(type, style, static_cast<std::int16_t>(n + count), serial, dim, status);
        if (status != 0) {
            dim = ElementHandle{};
            status = status::noRoom;
            return;
        }
        // On failure dim stays set, which lets ANN_dim_Build discard the half-made element.
        MS_memb_SetMembers(dim, count, 0, members, status);
        if (status != 0) {
            status = status::noRoom;
            return;
        }
        const DimensionSettings& s = DIMSETTINGS;
        float v = value;
        // The limits form keeps the value negated, so that the text is
        // regenerated in that form; the angle never is.
        if ((s.primaryTolMode == 2 || (s.dualUnit != 0 && s.dualTolMode == 2)) && style != 7) v = -v;
        float words[7] = {v, 0, 0, 0, 0, 0, 0};
        if (n == 7) {
            std::memcpy(words + 2, s0, 4 * sizeof(float));
            words[6] = extra[4];
        } else if (n == 5) {
            std::memcpy(words + 2, extra, 3 * sizeof(float));
        } else if (n == 4) {
            words[2] = s0[3];
            words[3] = s0[4];
        }
        if (!dimx::finite(words, n)) {
            status = 9;
            return;
        }
        std::uint32_t d[7];
        std::memcpy(d, words, sizeof d);
        MS_ann_StoreValueMember(dim, n, 0, d, status);
        if (status != 0) status = status == status::noRoom ? status::noRoom : 9;
        return;
    }
    if (c3 == 3) dimx::setAttr(dim, 1, style);
    float range[2] = {};
    float v[4] = {};
    dimx::value(dim, 4, v);
    range[0] = v[2], range[1] = v[3];
    // Outside these cases the stored range is kept. hasLine0 is needed because s0 is all zeros
    // when S[0] cannot be read, and the range would become 0 to 0.
    const bool takeRange = (c2 == 2 && (style == 5 || style == 6 || style == 11)) || (style == 8 && c4 == 4) ||
                           (c1 == 4 && (std::fabs(double{range[1]} - range[0]) < dimk::kRangeThreshold || style == 8));
    if (takeRange && hasLine0) dimx::writeValue(dim, 2, 2, s0 + 3);
    if (c1 == 6) dimx::writeValue(dim, 6, 1, extra + 4);
}

// For op 1 the codes come from the settings, and some styles get one at a single end only. For a
// rebuild they are recovered from attributes 6 and 7 of the first two members, choosing by how
// those members lie against the stored range.
void ANN_dim_TerminatorCodes(std::int16_t op, const ElementHandle& dim, std::int16_t style, std::int16_t& first,
                             std::int16_t& second, Status& status) {
    status = 0;
    if (op == 1) {
        const std::int16_t e = DIMSETTINGS.endCondition;
        if (style == 5 || style == 9 || style == 10) first = 0, second = e;
        else if (style == 11 || (style >= 25 && style <= 27)) first = e, second = 0;
        else first = second = e;
        return;
    }
    const ElementHandle* S = DIMMEMBERS.slots;
    // The members are still laid out for the style the dimension has: a
    // rebuild that switches a linear style between text inside and outside
    // reads them by that style, not by the one it builds.
    const std::int16_t stored = dimx::info(dim).subtype;
    // Falls back on the requested style when the stored one is outside the table's range.
    const std::int16_t laidOut = stored >= 1 && stored <= 30 ? stored : style;
    const std::int16_t c1 = dimx::class1(laidOut), c2 = dimx::class2(laidOut), c3 = dimx::class3(laidOut);
    const std::int16_t A5 = dimx::attr(S[0], 5), A6 = dimx::attr(S[0], 6), A7 = dimx::attr(S[0], 7);
    const std::int16_t B5 = dimx::attr(S[1], 5), B6 = dimx::attr(S[1], 6), B7 = dimx::attr(S[1], 7);
    if (c1 == 6) {
        first = A6, second = B7;
    } else if (S[1].number == 0 || c2 == 1 || c1 == 3 || c1 == 8 || c1 == 9) {
        first = A6, second = A7;
    } else if (c3 == 4) {
        first = outsideForm(B7), second = 0;
    } else {
        float l0[5] = {}, l1[5] = {}, v[4] = {};
        dimx::reals(S[0], 0, 5, l0);
        dimx::reals(S[1], 0, 5, l1);
        dimx::value(dim, 4, v);
        // Arcs compare their angles along the arc.
        const double scale = dimx::info(S[0]).type == etype::circle ? std::max(double{l0[2]}, 1.0) : 1.0;
        const double tol = DistanceTolerance * dimk::kCodeToleranceFactor;
        const auto near = [&](double a, double b) { return std::fabs(a - b) * scale <= tol; };
        double r0 = v[2], r1 = v[3];
        const double s0 = l0[3], s1 = l0[4], u0 = l1[3], u1 = l1[4];
        // The members may run against the direction of the range, with parameters negated and
        // swapped: a range of 10 to 40 then appears as -40 to -10. The range is turned round to
        // match before the comparisons below.
        if ((near(s0, -r1) || near(s1, -r0)) && (near(u0, -r0) || near(u0, -r1) || near(u1, -r0) || near(u1, -r1))) {
            const double t = r0;
            r0 = -r1;
            r1 = -t;
        }
        // S[0] begins at the far end of the range, for example at 40 when the range is 10 to 40.
        if (!near(s0, r0) && near(s0, r1)) {
            second = A7;
            first = B7 != 0 ? A7 : B6;
        } else if (A5 != dimk::kMarker && near(s0, r0) && near(s1, r1)) {
            // S[0] spans the whole range. If S[1] carries no codes, S[0] has its own pair;
            // otherwise one nonzero code of S[0] serves both ends.
            if (B6 == 0 && B7 == 0) first = A6, second = A7;
            else if (A6 != 0) first = second = A6;
            else if (A7 != 0) first = second = A7;
            else first = second = 0;
        } else if (A5 == dimk::kMarker && B5 == dimk::kMarker) {
            first = A6, second = A7;
            if (A7 == 0 && B7 != 0) second = B7;
        } else if (A5 == dimk::kMarker) {
            second = B7;
            first = A7 != 0 ? B7 : A6;
        } else {
            first = A6;
            second = B5 == dimk::kMarker && B6 != 0 ? A6 : B7;
        }
    }
    // Matters only for a rebuild, since op 1 has returned above with first already 0 for style 5.
    if (DIMSETTINGS.kind == 1 && style == 5) first = 0;
}

// Compares the length available with flipTolerance and switches both codes to their outside form
// when it is no greater. Only classes 2, 3 and 4 are considered; if S[0] cannot be read the codes
// stay as they are.
void ANN_dim_FlipTerminators(std::int16_t op, const ElementHandle& dim, std::int16_t& first, std::int16_t& second,
                             Status& status) {
    (void)op;
    status = 0;
    const std::int16_t style = dimx::info(dim).subtype;
    const std::int16_t c1 = dimx::class1(style);
    if (c1 != 2 && c1 != 3 && c1 != 4) return;
    float l0[5] = {};
    if (!dimx::reals(DIMMEMBERS.slots[0], 0, 5, l0)) return;
    double L = double{l0[4]} - l0[3];
    // The length comes from the value range and not from S[0], because ANN_dim_SplitAroundText has
    // already run on the members by now.
    if (dimx::class2(style) == 2) {
        float v[4] = {};
        dimx::value(dim, 4, v);
        L = double{v[3]} - v[2];
    }
    L = std::fabs(L);
    if (style == 6) L *= dimk::kDiameterFlipFactor;
    // For class 4 the difference is an angle, so the radius makes it an arc length: 0.5 at radius
    // 20 is 10, and with a tolerance of 12 codes 1 and 1 become 2 and 2.
    if (c1 == 4) L *= l0[2];
    if (DIMSETTINGS.flipTolerance >= L) {
        first = outsideForm(first);
        second = outsideForm(second);
    }
}

// Runs in a fixed order: terminator codes, the group's builder, the second member, the dimension
// record, the text adjustment, then the terminators. After the codes are read, each stage runs
// only while st is 0, and the first failure is reported at the end.
void ANN_dim_Build(std::int16_t op, std::int16_t type, std::int16_t style, DimensionDefinition& def,
                   ElementHandle& dim, Status& status) {
    (void)type;
    status = 0;
    const Group group = groupOf(style);
    if (group == None) {
        status = status::noRoom;
        dimx::message(98);
        return;
    }
    Status st = 0;
    // Reserved before anything is created or reset, so running out of room returns with dim and
    // the member slots as they were.
    MS_heap_ReserveSpace(op == 1 ? dimk::kNewElements : dimk::kRebuildElements,
                         op == 1 ? dimk::kNewWords : dimk::kRebuildWords, st);
    if (st != 0) {
        status = status::noRoom;
        dimx::message(98);
        return;
    }
    if (op == 1) {
        dim = ElementHandle{};
        // A new dimension has to start from empty slots, because ANN_dim_StoreMemberGeometry
        // rewrites a filled slot instead of creating an element.
        MS_ann_ResetMembers();
    }
    const dimx::KindOfDimension kindOf(op == 1 ? dimx::currentType() : dimx::info(dim).type);
    const dimx::Building building(dim);
    std::int16_t first = 0, second = 0;
    // Must come before the builders: on a rebuild it reads the old attributes of members that the
    // steps below rewrite.
    ANN_dim_TerminatorCodes(op, dim, style, first, second, st);
    float extra[kExtraWords] = {};
    const std::int16_t dimType = dimx::currentType();
    const std::int16_t c2 = dimx::class2(style), c1 = dimx::class1(style);
    const std::int16_t horizontal = c2 == 2 ? 1 : 0;
    switch (group) {
    case Linear: ANN_dim_BuildLinear(op, style, horizontal, dim, def, st); break;
    case Aligned: ANN_dim_BuildAligned(op, style, horizontal, def, st); break;
    case Radial: ANN_dim_BuildRadial(op, style, horizontal, def, st); break;
    case Angular:
        ANN_dim_BuildAngular(op, style, horizontal, dimType == etype::dimension3016 ? 1 : 0, def, st); break;
    case Projected: ANN_dim_BuildProjected(op, style, horizontal, c1, def, st); break;
    case Perpendicular: ANN_dim_BuildPerpendicular(op, style, horizontal, def, st); break;
    case CircleLeader: ANN_dim_BuildCircleLeader(op, style, def, extra, st); break;
    case Shoulder: ANN_dim_BuildShoulderLeader(op, style, def, st); break;
    case None: break;
    }
    ElementHandle* S = DIMMEMBERS.slots;
    // S[1] starts out with the geometry of S[0], as arc words for styles 7 and 8 and as two end
    // points for the others, before ANN_dim_SplitAroundText works on them.
    if (st == 0 && c2 == 2 && (style < 9 || style == 11)) {
        float g[5] = {};
        if (style == 7 || style == 8) {
            if (!dimx::arc(S[0], g)) st = 9;
        } else {
            ANN_dim_ElementEnds(S[0], g, g + 2);
        }
        const bool isNew = S[1].number == 0;
        if (st == 0) ANN_dim_StoreMemberGeometry(op, 6, style, g, S[1], st);
        if (st == 0 && isNew) dimx::addMember(dim, S[1], st);
    }
    if (st == 0) ANN_dim_StoreDimension(op, dimType, style, extra, def.w[2], dim, st);
    if (st == 0) {
        if (c2 == 2) ANN_dim_SplitAroundText(op, dim, st);
        else if (op != 1 && style <= 8) ANN_dim_ExtendToText(op, dim, st);
    }
    if (st == 0) {
        // Only a new dimension is tested for flipping; a rebuild keeps the codes recovered from
        // its members.
        if (op == 1) ANN_dim_FlipTerminators(op, dim, first, second, st);
        ANN_dim_ApplyTerminators(op, dim, first, second, st);
    }
    if (st != 0) {
        // Only a dimension made by this call is discarded; one being rebuilt stays in the drawing.
        if (op == 1) dimx::discardNew(dim);
        dimx::failure(st);
        status = st;
    }
}
