// display/text.h — what the typed-text code needs of the text display: which
// codes are markup, and the rewriting of a typed 16-bit text's control codes.
// The text display itself (glyphs, modes, layout) is not built yet.
#pragma once

#include <cstdint>

// 1 for the markup codes 1 to 7, 16, 17, 21 to 31, 36 '$', 91 to 93 ('[',
// '\', ']') and 255, else 0.
std::int16_t DSP_text_IsMarkup(std::int32_t code);

// Walks count 16-bit codes: the codes 1, 16 and 17 open a mode and 22 ends
// it; outside a mode the closing pair codes 5 and 7 are rewritten to their
// opening codes 4 and 6. Returns the count of codes kept (all of them).
std::int32_t DSP_text_NormalizeCodes(std::uint16_t* codes, std::int32_t count);
