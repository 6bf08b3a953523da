// raster/drop.h — raster image files placed as raster image elements: a file
// chosen by the operator (mode 1) or dropped on a graphics window (mode 2)
// is read through its format driver, its rows packed into a new image block
// and the element stored in the current container at the placement point.
#pragma once

#include <cstdint>
#include <string>

#include "common/types.h"
#include "raster/drv.h"

// Placement status words.
inline constexpr std::int16_t RAS_DROP_PLACED = 0;
inline constexpr std::int16_t RAS_DROP_FAILED = 1;
inline constexpr std::int16_t RAS_DROP_CANCELLED = 3;

// Placement state, kept between the calls of one placement.
struct PlacementState {
    std::string file;                  // a copy of the caller's file name
    float point[2] = {0, 0};           // placement point, model units
    ElementHandle element;             // handed in and out again
    std::int16_t status = RAS_DROP_CANCELLED;  // RAS_DROP_*, or the probe's or reader's code
    float xResolution = 0;             // dialog resolutions: pixels per inch, 0 = the file's
    float yResolution = 0;
    std::int32_t formId = -1;          // the dialog's form, -1 none
    std::int32_t lastPercent = -1;     // last progress shown; no percentage equals -1
    std::string failure;               // why the last placement failed, for the caller's message
};
extern PlacementState PLACEMENT;
void RAS_drop_Reset();

// (mode, placement point, file name, &element, &status). Mode 2, or a silent
// session: placed at once. Status 0 placed (element = the new raster
// element), 1 failed, or the probe's or reader's non-zero code; nothing is
// stored on failure, and PLACEMENT.failure says why.
void RAS_drop_PlaceFile(std::int32_t mode, const float point[2], const char* file, ElementHandle& element,
                        std::int16_t& status);
// Reads the kept file and stores the element; the status in PLACEMENT.
void RAS_drop_Place(std::int32_t mode);
// The percentage of rows read, kept (and shown while a dialog is open).
void RAS_drop_ShowProgress(std::int32_t row, std::int32_t rows);
// The palette index 0..254 nearest in colour to entry 255 (sum of the
// absolute component differences; the first wins a tie).
void RAS_drop_NearestToLast(const ImageDescriptor& d, std::int32_t& index);

// Byte offsets of the 56-byte raster element payload.
namespace rasterpayload {
inline constexpr int centreX = 0, centreY = 4, directionX = 8, directionY = 12, scaleX = 16, scaleY = 20;
inline constexpr int rows = 24, width = 28, xResolution = 32, yResolution = 36;
inline constexpr int imageNumber = 40;  // units digit in byte 40, tens digit in byte 41
inline constexpr int negative = 42, encoding = 43, bitsPerPixel = 46, imageBlock = 50, dataLength = 52;
inline constexpr int bytes = 56, dwords = 14;
}  // namespace rasterpayload
