// hostx/elem.h — host element records: the dispatch from element types to
// their writers, the writers of points, lines, arcs, curves through points,
// splines, views, instances, composites and numbered items, and the style
// record behind an element. The writers of curves, notes, dimensions, labels
// and fills are not built: their elements are refused with message 1018.
#pragma once

#include <cstdint>
#include <vector>

#include "common/types.h"

struct ElementTableFlags {
    std::int16_t style = 0, size = 0, noteSize = 0, byte5 = 0;
};
// A numbered item written: its number, record position and element.
struct WrittenItem {
    std::int16_t number = 0;
    std::int32_t position = 0;
    ElementHandle h;
};
struct ExportState {
    ElementTableFlags flags;
    std::vector<std::uint16_t> positions;  // ElementRecordPositions by element number
    std::int16_t level = 0;                // the current level (view number of records)
    ElementHandle container;               // the container of the current level
    std::int16_t viewIndex = 0;            // its place in the container directory
    std::int32_t viewRecord = 0;           // position of the current level's view record
    std::int32_t matrixRecord = 0;         // and of its transform record
    std::int32_t placementRecord = 0;      // of the placement point of a negative level
    std::vector<WrittenItem> items;        // numbered items of the drawing, in order written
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
// One record (class 5, kind 15) for each property record linked to the
// element: {key, subkey, text length} and the text in host code, padded with
// host blanks. status 0; 1 a property record of a bad key, subkey or length
// (the records before it stay); the buffer-full status.
void HX_exp_WriteLinkedProperties(const ElementHandle& h, std::int16_t& status);
// The element's secondary record: the code word -41, then one host real for
// each measure entry (key 5006). Nothing without a secondary record.
void HX_exp_WritePropertyRecord(const ElementHandle& h, std::int16_t& status);
std::int16_t HX_exp_StyleForRecord(std::int16_t style);
// The reference slots a member of a numbered item takes in its record.
int HX_exp_CountItemEntries(const ElementHandle& member);

// Factors of the export: a composite line's length is written times the
// line-length factor; a composite segment longer than the model scale times
// the threshold factor is written as a line lengthened by the model scale
// times the extension factor.
inline constexpr float kHxLineLengthFactor = 1.0f;
inline constexpr float kHxSegmentThreshold = 1.0f;
inline constexpr float kHxSegmentExtension = 0.5f;
