// common/types.h — the types every subsystem shares: element handles, status
// words and (through common/etype.h) the element type codes.
#pragma once

#include <cstdint>

#include "common/etype.h"  // the element type codes, which every reader of a model names

// Names an element by the row of its model in the model table and its element
// number; {0, 0} is the empty handle that starts and ends iterations.
struct ElementHandle {
    std::uint16_t model = 0;   // model-table row, 0 = none
    std::uint16_t number = 0;  // element number, 0 = none
};

inline bool operator==(const ElementHandle& a, const ElementHandle& b) {
    return a.model == b.model && a.number == b.number;
}

// Status word of store and element operations, passed last by reference.
using Status = std::int16_t;

namespace status {
inline constexpr Status ok = 0;
inline constexpr Status refused = 1;       // refused, not found, model not selectable
inline constexpr Status badHandle = 2;     // bad handle or wrong type
inline constexpr Status invalidType = 7;
inline constexpr Status loadFailed = 90;   // model load or purge failure
inline constexpr Status noRoom = 100;      // no room in the store
}  // namespace status
