// dispsvc/pstyle.h — part line styles along elements: an element of a part
// whose part header lists break intervals is cut into alternating pieces,
// the element's own stretches drawn in its line type and the breaks in the
// part header's, each piece through the plain drawer of its element. Each
// returns 1 when a piece was visible (pick mode: hit), else 0.
//
// PartStyleRecord {subtype, pattern flag, element style, element line type,
// part style, part line type}; a part line type of 28 leaves the breaks
// empty. Break data: for lines and circles records of 6 words whose reals at
// words 2 and 4 are the break's start and end parameter (line parameter or
// arc angle); for conics and point lists records of 10 words whose four
// reals from word 2 are the start and end positions as (segment, parameter).
#pragma once

#include <cstdint>

inline constexpr int kLineBreakWords = 6;
inline constexpr int kConicBreakWords = 10;
inline constexpr int kPartGapLineType = 28;

int SSR_ssr_DrawPartStyledCircle(const std::int32_t record[6], int n, const std::int32_t* breaks,
                                 const double circle[5]);
int SSR_ssr_DrawPartStyledLine(const std::int32_t record[6], int n, const std::int32_t* breaks,
                               const double line[5]);
int SSR_ssr_DrawPartStyledType21(const std::int32_t record[6], int n, const std::int32_t* breaks, int count,
                                 const double* points);
// head {s, u0, e, u1, offset}; list and length as the conic drawers take them.
int SSR_ssr_DrawPartStyledConic(const std::int32_t record[6], int baseKind, int n, const std::int32_t* breaks,
                                const double head[5], const double* list, int length);
