// commands/construct/fence.h — the fence selection: the candidates a fence
// or window pick collects, at most 200 {element handle, flag} pairs with a
// count and an iteration position. Only the list is kept until the
// construction commands fill it.
#pragma once

#include <cstdint>

#include "common/types.h"

inline constexpr int kFenceEntries = 200;

struct FenceSelection {
    std::int16_t count = 0;     // entries in use
    std::int16_t position = 0;  // iteration position
    struct Entry {
        ElementHandle h;
        std::int16_t flag = 0;
    } entries[kFenceEntries] = {};
};
extern FenceSelection FENCESELECTION;
