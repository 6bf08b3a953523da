// commands/annotate/ilist.h — what the item-name palette needs of the
// numbered-item command's item list: the flag of its list, the reader of its
// item-list file in blocks of ten lines, the page handed to its list and its
// item-list panel. The command is not built: there is no item-list file, so
// the reader ends at once and the palette stays empty.
#pragma once

#include <cstdint>

#include "toolkit/pal.h"

// The item-list flag: 1 while the command's list is open (never here).
std::int16_t ANN_ilist_GetFlag();
// The next block of ten lines into block: 0 a block, 2 the file is
// inconsistent, another value at the end (always here: 1).
std::int32_t ANN_ilist_ReadHeader(ItemListBlock& block);
// The palette's current page handed to the list (nothing while no list is open).
void ANN_ilist_RowText(std::int32_t pageNumber, const ItemNamePage& page);
// The command's item-list panel (none yet).
void ANN_ilist_RunPanel();
