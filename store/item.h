// store/item.h — numbered items (3012) and their value records (3009). An
// item's number is kept in two attribute bytes: word 7 x 256 + word 3.
#pragma once

#include <cstdint>

#include "common/types.h"

// The number of a numbered item or value record; -1 when it is not
// positive, for other types and for element number 0.
std::int16_t MS_item_GetNumber(const ElementHandle& h);
// Gives an item (or a value record whose first back-reference is an item)
// number n >= 1: 0, else -1.
std::int16_t MS_item_SetNumber(const ElementHandle& h, int n);

// Item-number operations; err 0 on success, 1 otherwise:
//  1 number = the number of item h (0 and err 1 when it has none);
//  2 h = the first item of the current container whose number is `number`;
//  3 number and h = the highest numbered item over all containers;
//  4 every item over all containers numbered above `number` is lowered by one
//    (err 0 when any item was seen);
// 12 as 2 over all containers. "All containers" are the containers of the
// directory, the listed named containers and an open sub-container.
inline constexpr int kItemNumberOf = 1, kItemFind = 2, kItemHighest = 3, kItemCloseGap = 4, kItemFindAll = 12;
void MS_item_NumberOp(int op, ElementHandle& h, std::int16_t& number, Status& err);

inline constexpr int kItemNameChars = 20;
// Names a numbered item: its value record (3009) takes the first 20
// characters (blank-padded); an item without one gets a new value record as
// its first member, and err = the store's status. err is untouched otherwise.
void MS_item_SetName(const ElementHandle& h, const char* name, Status& err);
// The 20-character name of an item with a value record (err 0); 20 blanks and err 1 otherwise.
void MS_item_GetName(const ElementHandle& h, char name[kItemNameChars], Status& err);
// The first item of the current container named `name` (20 characters);
// {0, 0} when none. Twenty blanks name no item.
void MS_item_FindByName(const char name[kItemNameChars], ElementHandle& h);
