// files/fmt.h — fixed text formats of the drawing files.
#pragma once

#include <cstdint>

// A name of at most 8 characters as an 8-character text, upper case, blank
// padded (the owner text of a reserved drawing). 0, or -132 when longer
// (nothing written).
std::int16_t DWF_fmt_PackName(const char* name, char out[8]);
