// dispsvc/conic.h — the five sub-types of conic curves (type 15): which
// segments of the chain to draw, the first and last cut at their parameters,
// closed chains wrapped round, each segment handed to its tessellator (or,
// for point lists, to the polyline buffer) with its position in the curve.
//
// Header {s, u0, e, u1, offset}: first segment s and its start parameter
// u0, last segment e and its end parameter u1 (segments counted from 1, the
// numbers reals holding integers), and for offset curves (sub-type 2) the
// offset distance. `list` holds the reals of the element's data from data
// word 8 (for sub-type 2, of its base element), `length` that element's
// data length in words. Numbers that are not whole or not within the data
// draw nothing: nothing past the data is read.
//
// Each returns 1 when something was visible (pick mode: hit; the segment hit
// goes into the hit detail and ends the drawing), else 0.
#pragma once

#include <cstdint>
#include <vector>

namespace conicsub {
inline constexpr int cubicChain = 0;
inline constexpr int closedChain = 1;
inline constexpr int offset = 2;
inline constexpr int points = 3;
inline constexpr int single = 4;
}  // namespace conicsub

// Records of 80 bytes (10 reals) a segment of sub-types 0, 1 and 2 steps by;
// each segment is read as the 12 reals from its record's start.
inline constexpr int kConicRecordReals = 10;

int SSR_ssr_DrawConic0(const double head[5], const double* list, int length);
int SSR_ssr_DrawConic1(const double head[5], const double* list, int length);
int SSR_ssr_DrawConic2(int baseKind, const double head[5], const double* list, int baseLength);
int SSR_ssr_DrawConic3(const double head[5], const double* points, int length);
int SSR_ssr_DrawConic4(const double head[5], const double* segment, int length);
// The drawer of a sub-type 0..4; any other returns 0. A run the drawer left
// open is ended before it returns.
int SSR_ssr_DrawConicBySubtype(int subtype, int baseKind, const double head[5], const double* list, int length);

// A conic element's data as its drawers take it.
struct ConicData {
    double head[5];
    std::vector<double> list;   // reals from data word 8 (of the base for sub-type 2)
    int length;                 // the data length in words that list comes from
    int baseKind;               // sub-type 2: the base element's sub-type
};
// Reads it from the element's data words (of `model`); false when the data
// are too short or the base element of an offset curve cannot be read.
bool SSR_conic_Read(int model, int subtype, const std::int32_t* words, int length, ConicData& out);
// Reals of a data area from word `first` on (two words each, low first).
void SSR_conic_Reals(const std::int32_t* words, int length, int first, std::vector<double>& out);
