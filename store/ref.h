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
// Removes h from owner's member list and deletes owner when it becomes
// empty. Status 0 removed, 1 nothing removed.
void MS_ref_RemoveReference(const ElementHandle& owner, const ElementHandle& h, Status& status);
// The annotation that h belongs to: 1 with owner = the element named first
// in h's back-reference list when that is a dimension-class annotation or a
// 3011 of subtype 2 (and h is not of class 3); else 0 with owner = h.
// ownerType = {type, subtype} of the owner, {0, 0} with result 0.
std::int16_t MS_ref_GetFirstDimension(const ElementHandle& h, ElementHandle& owner, std::int16_t ownerType[2]);
