// store/cp.h — code pages of texts. 0 the program's own code, 2 a second code
// of the program, 3 the system page of a platform whose code page is 437, 4
// the system page of any other platform, 5 the system page (3 or 4, decided
// once). Page 1 is not convertible. Conversion is byte by byte, in place,
// through fixed tables of the program.
#pragma once

#include <cstdint>

// Converts the first length bytes of text in place (length 0: up to its
// terminator). error 0; 1 the pair of pages has no converter (nothing
// changed); 2 length 0 and an empty (or null) text.
void DWF_cp_Convert(std::int32_t from, std::int32_t to, char* text, std::int32_t length,
                    std::int16_t& error);

// The system page: 3 or 4. This platform answers 4 (its code page is not 437).
std::int32_t DWF_cp_SystemPage();

// The converter of one byte for the pair, or -1 when the pair has none (tests).
int DWF_cp_ConvertByte(std::int32_t from, std::int32_t to, std::uint8_t c);
