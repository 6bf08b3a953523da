// commands/annotate/text.h — number fields and the text box of a note.
//
// A number field of w characters holds the number right-aligned in columns
// 1 to w-1 and ')' in column w; a number that does not fit (or is not
// finite) fills columns 1 to w-1 with '*'. Readers find its end by the first
// ')' and its start by the first non-blank.
#pragma once

#include <cstdint>

#include "common/types.h"

// The w-character field of x with d decimals (d below 0 counts as 0) into
// out, which holds w characters (nothing for w below 1).
void ANN_text_FormatNumber(double x, std::int16_t w, std::int16_t d, char* out);
// The 1-based column of the first non-blank character before the first ')'
// (text holds a ')' within 80 characters, or 80 characters); 0 when none.
std::int16_t ANN_text_FirstNonBlank(const char* text);
// The text box of a note (ANN_dim_TextExtents): its centre, its corners
// {x, y} x 4 from the lower left anticlockwise, and its edges as lines in the
// order bottom, right (downwards), top, left (downwards).
void ANN_text_AnchorPoint(const ElementHandle& note, float corners[8], float edges[20], float centre[2]);
// The value delimiters of a 16-bit text: each code 254 of the n codes
// becomes 255 (the delimiter the value text is bracketed with).
void ANN_text_MarkDelimiters(std::uint16_t* codes, int n);
