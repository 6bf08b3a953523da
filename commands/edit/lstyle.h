// commands/edit/lstyle.h — patterned line styles and width codes: the pair
// the style option of command 6 chose for new elements. The line-type
// option reads it: making a line type current drops a patterned style
// chosen for new elements before.
#pragma once

#include <cstdint>

struct StylePalette {
    std::int16_t newStyleCode = 0;  // style for new elements: 0 none, -1 plain, 101..118
    std::int16_t newWidthCode = 0;  // width code for new elements 0..12
};
extern StylePalette STYLEPAL;
void EDT_lstyle_Reset();
