// toolkit/pal.h — the line-type samples of the line-type palette: a dashed
// line across an entry's box (-1..1 both ways), drawn from the dash and gap
// lengths of a line type's pattern, symmetric about the entry's centre.
#pragma once

#include <cstdint>

// One line type of the sheet set-up command's table (read only here).
struct LineTypeRecord {
    const float* lengths = nullptr;  // pattern k owns lengths (k - 1) x perPattern .. + perPattern - 1
    std::int16_t perPattern = 0;     // lengths per pattern (at most 4 are used)
    std::int16_t patterns = 0;       // patterns of the type
};

// The sample's extent and height in the entry's box, and the scale of the
// pattern lengths in it.
inline constexpr float kSampleHalfWidth = 0.75f;
inline constexpr float kSampleY = -0.35f;
inline constexpr float kSampleScale = 1.0f / 40.0f;
// A type-1 dash or a type-2 short dash longer than these (scaled) shows no
// pattern: one dash would fill the sample.
inline constexpr float kSampleLimit1 = 1.5f;
inline constexpr float kSampleLimit2 = 0.5f;

// Draws the sample of line type 1..6 and pattern 1..n into the current
// window: the ground line in one colour, the pattern's dashes over it in the
// other (types 1 and 2: interface colour 1 ground, the drawing colour's
// dashes; types 3..6 the other way round). A pattern the type does not have
// draws the ground line only; a type outside 1..6 draws nothing.
void UIT_pal_DrawLineType(std::int16_t type, std::int16_t pattern);
