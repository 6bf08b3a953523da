// common/types.h — the types every subsystem shares: element handles, status
// words and the element type codes.
#pragma once

#include <cstdint>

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

// Element type codes shared by every subsystem that reads the model.
namespace etype {
inline constexpr std::int16_t point = 1;
inline constexpr std::int16_t line = 2;
inline constexpr std::int16_t circle = 3;
inline constexpr std::int16_t conic = 15;
inline constexpr std::int16_t spline = 25;
inline constexpr std::int16_t note = 1000;
inline constexpr std::int16_t view = 2000;
inline constexpr std::int16_t instance = 2001;
inline constexpr std::int16_t composite = 2002;
inline constexpr std::int16_t grid = 2004;
inline constexpr std::int16_t raster = 2005;
inline constexpr std::int16_t areaFill = 2110;
// System records of a model.
inline constexpr std::int16_t modelRoot = 3001;
inline constexpr std::int16_t containerDirectory = 3002;
inline constexpr std::int16_t namedContainerList = 3003;
inline constexpr std::int16_t containerTable = 3004;
inline constexpr std::int16_t container = 3005;
inline constexpr std::int16_t placementMatrix = 3006;
inline constexpr std::int16_t propertyRecord = 3008;
inline constexpr std::int16_t numberedItem = 3012;
inline constexpr std::int16_t viewSlots = 3017;
inline constexpr std::int16_t colourRecord = 3100;
inline constexpr std::int16_t patternTable = 3110;
inline constexpr std::int16_t sizeTable = 3120;
inline constexpr std::int16_t displayList = 3200;
}  // namespace etype
