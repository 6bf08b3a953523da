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
