// store/ref.h — back-references: the list of annotations that refer to an
// element (payload word 0 the count, element numbers after it), and what
// follows when an element is changed or goes.
#pragma once

#include <cstdint>

#include "common/types.h"

// n handles from position start (0-based) of h's back-reference list;
// positions past the end give {model, 0}.
void MS_ref_ReadBackReferences(const ElementHandle& h, int n, int start, ElementHandle out[]);
// The number of positions in h's back-reference list (0 when it has none).
int MS_ref_CountBackReferences(const ElementHandle& h);
// For an annotation of class 2: the selection-bitmap operation op on every member.
void MS_ref_UpdateDependents(const ElementHandle& h, int op);
// Removes h from owner's member list; when owner is left empty (or is a
// numbered item left with its value record only) it is removed, and so are
// the annotations that lose their last member with it, up to eleven levels.
// Status 0 removed, members remain; 1 nothing removed; else the status of
// owner's removal (0, or kRemoveRefused when it must stay).
void MS_ref_RemoveReference(const ElementHandle& owner, const ElementHandle& h, Status& status);
// The annotation that h belongs to: 1 with owner = the element named first
// in h's back-reference list when that is a dimension-class annotation or a
// 3011 of subtype 2 (and h is not of class 3); else 0 with owner = h.
// ownerType = {type, subtype} of the owner, {0, 0} with result 0.
std::int16_t MS_ref_GetFirstDimension(const ElementHandle& h, ElementHandle& owner, std::int16_t ownerType[2]);

// --- Link lists: the property records attached to an element (store/prop.cpp) -----
// n handles {model, entry start+1+i} of h's link list; entries that do not
// exist give {0, 0}. Nothing is read for n < 1, start < 0 or start past the count.
void MS_ref_ReadLinkList(const ElementHandle& h, int n, int start, ElementHandle out[]);
// The entries of h's link list; 0 without one and for a property record.
int MS_ref_CountLinkList(const ElementHandle& h);
// Links the n items into h's link list after position pos (past the count:
// appended) and h into each item's list. One side is a property record
// (3008), the other not; all in h's model and h's container. err 1 refused,
// the reservation's status when room cannot be made (nothing changed), else 0.
void MS_ref_AddLinks(const ElementHandle& h, int n, int pos, const ElementHandle items[], Status& err);
// Detaches property record prop from h; prop goes when h was its last
// element. err 1 when they are in different models, the model is
// write-protected, prop is not a property record or h is not in its list.
void MS_ref_RemoveLink(const ElementHandle& prop, const ElementHandle& h, Status& err);
// Attaches to `to` the same property records as `from`, found again (or
// created) in to's container.
void MS_ref_CopyLinkList(const ElementHandle& from, const ElementHandle& to, Status& err);

// owner = the annotation that owns h (MS_ref_GetFirstDimension) when flag is
// non-zero, else h; typesub = owner's {type, subtype}; kind 0 for the
// geometric and annotation types (1, 2, 3, 15, 21, 1000, 2001, 2002, 2005,
// 2110, 3014-3016, 3018-3021), 2 for 3011 subtype 2, 1 for every other type.
void MS_ref_ClassifyType(std::int16_t flag, const ElementHandle& h, std::int16_t typesub[2], ElementHandle& owner,
                         std::int16_t& kind);
