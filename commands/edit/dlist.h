// commands/edit/dlist.h — the display list's workers of command 25: making a
// new display list from the current drawing under a typed list name, adding
// a typed drawing and making an entry the active one.
#pragma once

#include <cstdint>

// The list model's number and its area sizes.
inline constexpr std::uint16_t kListModelNumber = 1000;
inline constexpr std::uint32_t kListModelDirDwords = 1024;
inline constexpr std::uint32_t kListModelDataDwords = 8192;

// Makes a new display list named by the typed text (composed over the
// current drawing's identifier) whose one entry, the current drawing, is
// active: 0; 1 when a list is already on or the list cannot be built; 2 when
// the name is unusable or equals the current drawing's identifier. On 1 and
// 2 the display list is cleared again and the current entry keeps its
// identifier.
std::int16_t EDT_dlist_CreateList(const char* typed);
// Adds the drawing whose identifier is the typed text composed over the
// current one: 0 added, 1 refused by the display list, 2 unusable text.
std::int16_t EDT_dlist_AddTyped(const char* typed);
// Makes entry n (1-based) active: 0, or the failure of the display list (the
// active entry then stays).
std::int16_t EDT_dlist_ActivateEntry(int n);
