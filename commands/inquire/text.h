// commands/inquire/text.h — values written into fixed-width fields for the
// result tables and placeholder notes of the section and body options.
#pragma once

#include <string>

// value in exactly width characters (width at least 3): "0." and zeros for
// a value within the zero threshold; the exponent form above 10^7 (e > 6);
// otherwise right-aligned with width - 2 decimals (below 0.1) or width -
// e - 2 (e = the truncated log10), fewer when the sign or a carry needs the
// room, and a trailing blank written as 0. A value that cannot fit is
// written as '*' characters; one that is not finite too.
std::string INQ_text_FormatValue(double value, int width);
