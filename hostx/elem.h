// hostx/elem.h — host element records: the dispatch from element types to
// their writers, the writers of points, lines, arcs, curves through points,
// splines, views, instances and composites, and the style record behind an
// element. The writers of curves, notes, dimensions, labels and fills are
// not built: their elements are refused with message 1018.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

struct ElementTableFlags {
    std::int16_t style = 0, size = 0, noteSize = 0, byte5 = 0;
};
struct ExportState {
    ElementTableFlags flags;
    std::vector<std::uint16_t> positions;  // ElementRecordPositions by element number
    std::int16_t level = 0;                // the current level (view number of records)
    std::int32_t viewRecord = 0;           // position of the current level's view record
    std::int32_t refused[16] = {};         // refused-element counters
    std::uint16_t warnings = 0;            // warning bits, from the most significant
};
extern ExportState HXEXP;
// The user styles 1..18 met by the exports of the process, in order of use.
extern std::vector<std::int16_t> StyleTable;

inline constexpr float kHxMinLineLength = 1.0e-6f;
inline constexpr std::int16_t kHxNoLength = 10;

void HX_exp_ResetElementState();
// 0 done or nothing to write; kHxBufferFull; any other: not written.
void HX_exp_WriteElement(const ElementHandle& h, int release, std::int16_t& status);
std::int16_t HX_exp_StyleForRecord(std::int16_t style);
