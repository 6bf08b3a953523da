// platform/kv410c04.h — the least of the outside font library KV410C04:
// a built-in stroke font of the printable ASCII characters (our own simple
// glyphs on a grid 4 wide and 6 high, descenders to -2), six geometric
// tolerance symbols, character-code checks and the font record the display
// service reads its cell factors from. Single- and double-byte codes share
// the glyphs: a two-byte code {0, b} is the byte b; other two-byte codes
// without a glyph are drawn as a box.
#pragma once

#include <cstddef>
#include <cstdint>

// The font record: word 0 non-zero for the full stroke font, then cell
// factors W, V and the cell origin offset (ox, oy), in character widths,
// for ordinary characters (bytes 288..312) and tolerance symbols (320..344).
struct KvFontRecord {
    std::int32_t fullFont;
    std::uint8_t pad[284];
    double cell[8];
};
static_assert(offsetof(KvFontRecord, cell) == 288);

// The grid of the glyphs: the simple stroke table's steps across and up
// one character cell.
inline constexpr int kAsciiGridX = 4;
inline constexpr int kAsciiGridY = 6;

// The first code of the tolerance symbols (six consecutive two-byte codes).
inline constexpr int kToleranceFirst = 0xEB40;
inline constexpr int kToleranceSymbols = 6;

// Choose whether the full stroke font is offered (tests); it is at load.
void KV_c04_SetFullFont(bool on);
// The font record (NLS_strk_GetFontPointer).
const void* KV_c04_FontRecord();

extern "C" {
// Stroke points of a character, at most `capacity`: {x, y, 0, pen} each in
// fractions of the cell (pen 0 lifts the pen before the point); the count.
int NLS_strk_GetStrokeData(int code, double* points, int capacity);
// Stroke points of a tolerance symbol, at most `capacity`: {pen, x, y} in fractions of the cell.
int NLS_strk_GetStrokeGeotol(int code, double* points, int capacity);
// The simple stroke table: pairs {dx, dy} of grid steps from the previous
// point (the first from the cell origin); {0, 0} lifts the pen before the
// next pair. At most `capacity` pairs; the count.
int NLS_strk_GetStrokeAscii(int byte, std::int32_t* pairs, int capacity);
// The symbol number (1..6) of a tolerance symbol's two-byte code, else 0.
int NLS_geotl_gtolchk(int code);
// Non-zero when the double-byte text holds a tolerance symbol.
int NLS_geotl_gtolschk(const char* text, int bytes);
// The two size factors of a symbol: 0.
int NLS_geotl_gtolmods(int symbol, double* factor1, double* factor2);
// A Shift JIS character in the code set of a note (the stand-in's double-byte
// code sets are Shift JIS: the code as it is).
int NLS_code_object(int codeSet, int sjis);
// The length of a text of n bytes without its trailing zero bytes.
int NLS_code_txtlen(int codeSet, const char* text, int n);
}
