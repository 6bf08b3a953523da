// dispsvc/label.h — part labels and symbol tags: a part reference shown as a
// labelled mark (a diamond with its reference index, a star with its library
// name and part identifier, a crossed double circle with its part
// identifier) and a composite whose symbol is missing shown as two nested
// triangles with the text "TBL.000$SYM.000 " naming its table entry. The
// labels are drawn solid and thin; their texts go through the note layout.
// Each returns 1 when something was visible (pick mode: hit), else 0.
//
// Label texts are cut to their places: the second field of the reference
// index to its 6 bytes, the identifier of the crossed circle to 22
// characters, the library label's identifier to what its 516 bytes leave.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kRefLabelChars = 33;
inline constexpr int kRefLabelBytes = 68;
inline constexpr int kRefSecondField = 6;
inline constexpr int kLibraryLabelBytes = 516;
inline constexpr int kPartIdLabelBytes = 44;
inline constexpr int kTagChars = 16;

int SSR_ssr_DrawPartRefLabel(const std::int32_t h[2]);
int SSR_ssr_DrawLibraryPartLabel(const std::int32_t h[2]);
int SSR_ssr_DrawPartIdLabel(const std::int32_t h[2]);
// Text turned into the double-byte code set, each character then written as
// the four bytes 0, 3 and its two bytes; *length in bytes of text, out the
// bytes written (at most `capacity`).
void SSR_ssr_EncodeLabelText(char* out, const char* text, std::int32_t* length, int capacity);
// numbers {table, symbol}
int SSR_ssr_DrawSymbolTag(const std::int32_t h[2], const std::int32_t numbers[2]);
// Writes a number below 1000 right-aligned into three places, those left of
// it keeping what they held; other numbers are taken as 0.
void SSR_ssr_FormatNumber3(int number, char out[3]);
int SSR_ssr_DrawTagText(int length, const char* text, const double position[2], double size);

// The pieces the drawers put together (tests): the texts as they go to the
// note layout, and the text sizes. kind: 0 reference, 1 library, 2 identifier.
std::string SSR_label_RefText(const std::int32_t h[2]);
std::string SSR_label_LibraryText(const std::int32_t h[2]);
std::string SSR_label_PartIdText(const std::int32_t h[2]);
double SSR_label_TextSize(int kind);
std::string SSR_label_TagText(const std::int32_t numbers[2]);
// The note record of a tag text, as SSR_ssr_DrawTagText lays it out.
std::string SSR_label_TagRecord(int length, const char* text, const double position[2], double size);
