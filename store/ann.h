// store/ann.h — the value member of annotations and the members of a
// dimension by role. The value member is an annotation's first member, of
// type 3009 (or 3010): a list of 32-bit reals whose dwords 2 and 3 hold the
// parameter range the annotation spans.
#pragma once

#include <cstdint>

#include "common/types.h"

// The members of the dimension collected last, by role (MS_ann_CollectMembers).
struct DimensionMemberTable {
    // 0 line or arc of subtype 1, else the first curve; 1 subtype 6, else the
    // second curve; 2 subtype 2 (3 when slot 3 is taken); 3 subtype 3 (2 when
    // slot 2 is taken); 4 the note; 5 subtype 4; 6 subtype 5; 7 subtype 12.
    ElementHandle slots[8];
};
extern DimensionMemberTable DIMMEMBERS;
void MS_ann_ResetMembers();

// The value member of h (a member-list annotation other than a numbered
// item) when its first member is of type 3009 or 3010, else {0, 0}.
ElementHandle MS_ann_ValueMember(const ElementHandle& h);
// min(n, member length - off) dwords from payload dword off of the value
// member into out; the rest of out[0..n-1] is 0.
void MS_ann_ReadValueMember(const ElementHandle& h, int n, int off, std::uint32_t* out);
// Inserts n dwords at pos into the value member, or stores a new type-3009
// element with them and makes it member 1. err 0; 1 refused (a numbered item,
// not an annotation, bad arguments); 100 no room (nothing changed).
void MS_ann_StoreValueMember(const ElementHandle& h, int n, int pos, const std::uint32_t* data, Status& err);
// Removes n dwords at off of the value member; a member left empty leaves
// the annotation and is deleted.
void MS_ann_TrimValueMember(const ElementHandle& h, int n, int off);
// Fills DIMMEMBERS from h's members (all slots cleared first); the note's
// bracketed text is rebuilt.
void MS_ann_CollectMembers(const ElementHandle& h);
// Regenerates the parameter range (value member dwords 2-3) of a dimension
// of class 3 whose element class 5 is 2, from its lines or arcs.
void MS_ann_UpdateValueText(std::int16_t mode, const ElementHandle& h);

// --- Moving and copying annotations with their members ---------------------------------
// Placements are {x, y, cos, sin, scale} as doubles.
inline constexpr Status kTransformDeferred = 999;  // not transformed on its own (or not yet)
// mode 0 transforms h in place, 1 a copy of it, 10 moves it with its
// members, 11 as 10 within a transfer (10 when none runs). An element
// owned by an annotation, a spline of subtype 2 (hOut = h), and an
// annotation whose spline piece is still ahead in the selection walk give
// status 999 untouched (the piece is brought forward and the walk stepped
// back, so it comes first). Else status 0 (or a copy's failure) and hOut =
// the element transformed.
void MS_ann_TransformComposite(int mode, const double from[5], const double to[5], const ElementHandle& h,
                               ElementHandle& hOut, Status& status);
// Rescales the values of a dimension (3015, 3016, 3019-3021) that depend on
// the scale ratio of the two placements.
void MS_ann_RescaleDimension(const ElementHandle& h, const double from[5], const double to[5]);
