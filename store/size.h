// store/size.h — the standard size table (type 3120, named by root payload
// word 5): entries of {32-bit real value, {use count, 0}}, 239 at most, an
// entry of exactly 0.0 free; the pattern table (type 3110, root word 3) of
// the stored hatch patterns; and the table elements that hold them, which
// belong to no container chain. Both tables live in the work model.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kSizeTableEntries = 239;
inline constexpr int kSizeTableGrowth = 10;
// Sizes closer than this are one size; a size this close to 0 is none.
inline constexpr double kSizeTolerance = 1.0e-5;

// 0 with h = the size table of the work model, off its record, len its
// payload dwords; 1 when the root names none or it is damaged.
std::int16_t MS_elem_FindSizeTable(ElementHandle& h, std::int32_t& off, std::int16_t& len);
// The entry for size x, added when missing: 0 with index and its use count;
// 1 table full, or x within the tolerance of 0 (nothing changed); -1 work
// model not selectable; else the status of writing the table.
std::int16_t MS_elem_LookupSizeCode(double x, std::int16_t& index, std::int16_t& uses);
// Writes n entries ({value, use count} dword pairs) as the whole table,
// creating it when there is none. 0, 1 work model not selectable, 100 no room.
std::int16_t MS_elem_WriteSizeTable(int n, const std::uint32_t entries[]);
// Appends n entries ({value, use count} dword pairs) to the work model's
// table, after its last entry in use (the free entries at its end taken
// first), creating the table when there is none: 0; 1 work model not
// selectable; 100 no room (in the store, or past the 239 entries).
std::int16_t MS_elem_AddSizeEntries(int n, const std::uint32_t entries[]);
// Adds delta to the use count of entry index (not below 0): 0 done; -1
// index outside the table; 1 no table.
std::int16_t MS_elem_AdjustSizeUse(int index, int delta);
// Gives back the size-table share of an element being removed (code 100,
// or a note with a positive size).
void MS_size_ReleaseShare(const ElementHandle& h);

// Stores a table element (3110 or 3111) of n dwords in the work model: 0;
// 1 work model not selectable; 2 another type; 100 no room (h = {0, 0}).
std::int16_t MS_elem_StoreTableElement(std::int16_t type, const std::uint32_t data[], int n, ElementHandle& h);

inline constexpr int kPatternTableFirstDwords = 6;
inline constexpr int kPatternTableMaxDwords = 60;
// Records a stored pattern element under key with use count 1, creating the
// pattern table when there is none. err 0; 1 table full; 100 no room.
void MS_hatch_RegisterPattern(std::int16_t key, const ElementHandle& pattern, Status& err);
// One more use of the first pattern with that key: err 0; 1 no pattern table; 2 no such key.
void MS_hatch_CountPatternUse(std::int16_t key, Status& err);
// One use less of the first pattern with that key (not below 0): err 0; 1
// no pattern table; 2 no such key.
void MS_hatch_ReleasePatternUse(std::int16_t key, Status& err);

// The sorted-sizes setting of the annotation commands: non-zero sorts the
// table's values before a standard size is looked for.
extern std::int16_t SortedSizesSetting;
// Sizes above this, or below 0 by more than kSizeTolerance, are no standard size.
inline constexpr double kStandardSizeMax = 10000.0;
// Selects the work model and copies its size table's pairs into out (at
// most 2 x 239 dwords): 0 with n = the pair count; 1 no work model; the
// look-up's code when there is no table (n = 0).
std::int16_t MS_elem_ReadSizeTable(std::int16_t& n, std::uint32_t out[2 * kSizeTableEntries]);
// found = the 1-based position of the first table value within
// SquaredDistanceTolerance of x (among the non-free values, sorted when the
// setting says so); 0 when none.
void MS_elem_CheckStandardSize(double x, std::int16_t& found);
