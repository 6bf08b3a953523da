// common/etype.h — the element type codes of a model: the geometry and
// drawing elements, the system and annotation records. The values are the
// type words persisted in every directory entry; every subsystem that reads
// a model names a type by these.
#pragma once

#include <cstdint>

namespace etype {
// Geometry and drawing elements.
inline constexpr std::int16_t point = 1;
inline constexpr std::int16_t line = 2;
inline constexpr std::int16_t circle = 3;       // circle or arc
inline constexpr std::int16_t curve12 = 12;     // segments with end points, directions and a length
inline constexpr std::int16_t conic = 15;       // the spline family, subtypes 0 to 4
inline constexpr std::int16_t curve16 = 16;     // a curve through points
inline constexpr std::int16_t polyline = 21;
inline constexpr std::int16_t spline = 25;
// Auxiliary elements kept in the chains of points, lines and circles.
inline constexpr std::int16_t auxPoint = 991;
inline constexpr std::int16_t auxLine = 992;
inline constexpr std::int16_t auxCircle = 993;
inline constexpr std::int16_t note = 1000;
inline constexpr std::int16_t view = 2000;      // a placement {x, y, cos, sin, scale}
inline constexpr std::int16_t instance = 2001;  // a group or detail instance
inline constexpr std::int16_t composite = 2002; // a composite curve
inline constexpr std::int16_t grid = 2004;
inline constexpr std::int16_t raster = 2005;
inline constexpr std::int16_t areaFill = 2110;
// System records of a model; the 3000s.
inline constexpr std::int16_t firstSystem = 3000;
inline constexpr std::int16_t modelRoot = 3001;
inline constexpr std::int16_t containerDirectory = 3002;
inline constexpr std::int16_t namedContainerList = 3003;
inline constexpr std::int16_t containerTable = 3004;
inline constexpr std::int16_t container = 3005;
inline constexpr std::int16_t placementMatrix = 3006;
inline constexpr std::int16_t namedContainer = 3007;
inline constexpr std::int16_t propertyRecord = 3008;
inline constexpr std::int16_t valueRecord = 3009;     // annotation value records
inline constexpr std::int16_t valueRecord2 = 3010;
inline constexpr std::int16_t noteAnnotation = 3011;  // note-like annotation (subtype 2: a member list)
inline constexpr std::int16_t numberedItem = 3012;
inline constexpr std::int16_t annotationRecord = 3013; // outside the annotation classes: never transferred
// Dimensions and label composites (the annotation classes). The dimension
// command builds 3015, 3016, 3019, 3020 and 3021, one type for each
// dimension kind; 3014 is a dimension of three members of older drawings.
inline constexpr std::int16_t dimension3014 = 3014;
inline constexpr std::int16_t dimension3015 = 3015;   // kind 2 (and any kind not listed)
inline constexpr std::int16_t dimension3016 = 3016;   // kind 1
inline constexpr std::int16_t viewSlots = 3017;       // the model's record of saved views and the grid
inline constexpr std::int16_t label = 3018;           // label composites
inline constexpr std::int16_t dimension3019 = 3019;   // kinds 3 and 4
inline constexpr std::int16_t dimension3020 = 3020;   // kind 5
inline constexpr std::int16_t dimension3021 = 3021;   // kind 6
inline constexpr std::int16_t detailContainer = 3099;
inline constexpr std::int16_t colourRecord = 3100;
inline constexpr std::int16_t patternTable = 3110;
inline constexpr std::int16_t hatchPattern = 3111;
inline constexpr std::int16_t sizeTable = 3120;
inline constexpr std::int16_t displayList = 3200;
inline constexpr std::int16_t lastSystem = 3999;
// Member-list records of composites.
inline constexpr std::int16_t firstMemberList = 9000;
inline constexpr std::int16_t lastMemberList = 9999;
}  // namespace etype
