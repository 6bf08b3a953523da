// store/ecurve.h — the words of the curve commands that the store sets
// (MS_util_SetModeWord) and the command's option, and the two store
// operations by which a new version of a curve takes the place of the old
// one: its back-reference and link lists with its places in the member
// lists of annotations, items and property records, and its secondary
// record.
#pragma once

#include <cstdint>

#include "common/types.h"

struct CurveCommandWords {
    std::int16_t mode = 0;    // mode word set through MS_util_SetModeWord
    std::int16_t option = 1;  // the curve command's current option, 1..6
};
inline CurveCommandWords CURVECMD;

inline void EDT_curve_Reset() { CURVECMD = {}; }

// The new version `to` of an element takes the place of `from` (both in the
// same model, `to` without back-reference or link list of its own): every
// member list that names `from` (the owners in its back-reference list)
// names `to` instead, every property record in its link list lists `to`,
// and both lists become `to`'s. Deleting `from` afterwards then leaves the
// annotations, items and property records as they were. Status 0 (also
// when `from` has neither list); 1 a handle that is not live, different
// models, or `to` has a list of its own (nothing changed).
void EDT_curve_HandOverLists(const ElementHandle& from, const ElementHandle& to, Status& status);

// Moves the secondary record of `from` to `to`: to's directory entry takes
// its offset, the record's header names `to`, from's entry is cleared.
// Status 0 (also when `from` has none); 1 a handle that is not live,
// different models, or `to` has a secondary record of its own.
void EDT_curve_MoveSecondaryRecord(const ElementHandle& from, const ElementHandle& to, Status& status);
