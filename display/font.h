// display/font.h — the stroke font and the keyed lookup files.
//
// The stroke-font file "fonts\kvstroke.fnt" under the installation directory
// (little-endian): u16 N, the highest code with an entry; N + 1 u32 offsets
// of the glyphs of codes 0..N, relative to the glyph area at 6 + 4 N, all
// bits set for no glyph; each glyph a u16 length L (these two bytes
// included) and L - 2 stroke bytes. A stroke byte with bit 7 set is a
// command: bit 5 the pen (1 drawing), bit 4 the mode (1 relative); any other
// byte starts a point of two bytes, x then y: absolute (x 0..127, y 0..255)
// or relative (7-bit values, bit 6 set negative). Glyph units: a cell of 128
// across and up, the origin on the baseline.
//
// Glyphs are loaded on demand into a cache of 100 slots over one block of
// 8,000 bytes, the least recently used evicted first; the block stays
// compact. A code without a glyph, a damaged glyph and a missing file give
// the built-in fallback glyph. A file shorter than its offset table and the
// first glyph that does not fit the file are said once on the status window
// (the font is cut short or damaged). Loading never allocates: the slots,
// the block and the decode buffer are fixed.
//
// A keyed lookup file is a file of 19-byte records: record 0 the header
// (bytes 2-9 the file's own base name, upper case, blank-padded), then
// sorted records of a 16-byte key, a back-step byte (records back to the
// first of the same key) and a u16 value. One file is open at a time; one
// that ends inside a record is said on the status window (cut short) and
// read without that part.
#pragma once

#include <cstdint>
#include <string>

#include "display/textc.h"

inline constexpr int kFontFamilyChars = kKeyFileNameChars;

// --- Glyphs --------------------------------------------------------------------------

struct GlyphPoint {
    std::int16_t x = 0, y = 0, pen = 0;  // pen 1: draw to the point, 0: move to it
};
struct GlyphBox {
    std::int16_t xmin = 32767, ymin = 32767, xmax = -32767, ymax = -32767;
};

// One cache slot: the code, where its stroke bytes lie in the block, the next
// slot of its chain (-1 the end), the byte count.
struct GlyphSlot {
    std::uint16_t code = 0;
    std::uint16_t offset = 0;
    std::int16_t next = -1;
    std::uint16_t bytes = 0;
};

struct GlyphCache {
    std::uint8_t opened = 0;    // the first request opened (or tried) the file
    std::uint8_t unusable = 0;  // no file or no block: the fallback for every code
    std::uint16_t highest = 0;  // N
    long fileSize = 0;
    std::int16_t block = -1;    // memory block of kGlyphBlockBytes
    std::int32_t used = 0;      // bytes in use in the block
    std::int16_t leastRecent = -1, mostRecent = -1, freeHead = -1;
    GlyphSlot slots[kGlyphSlots];
    std::int32_t fileReads = 0;  // glyph reads from the file (the cache's effect can be seen)
    std::uint8_t damageSaid = 0; // a glyph that does not fit the file was named on the status window
    // The decode buffer of one glyph.
    std::uint8_t strokes[kGlyphBlockBytes] = {};
    GlyphPoint points[kGlyphMaxPoints];
    std::int32_t count = 0;
    GlyphBox box;
};
extern GlyphCache GLYPHCACHE;

// The glyph of a code: points and their count, and the glyph box. Always 1.
// The points stay valid until the next request.
std::int32_t DSP_font_GetGlyph(std::uint16_t code, const GlyphPoint*& points, std::int32_t& count, GlyphBox& box);
// Decodes n stroke bytes into points (at most kGlyphMaxPoints) and their box.
void DSP_font_DecodeGlyph(const std::uint8_t* strokes, std::int32_t n, GlyphPoint* points, std::int32_t& count,
                          GlyphBox& box);
// Evicts the least recently used glyph.
void DSP_font_EvictGlyph();
// The glyph of a text's first code (kind 1 a byte, else a 16-bit word):
// 0 when that code is 0 (nothing fetched), else 1.
std::int32_t DSP_font_GetGlyphOfText(const std::uint8_t* text, int kind, const GlyphPoint*& points,
                                     std::int32_t& count, GlyphBox& box);
// Draws the glyph of the text's first code as a sample of size 1..100 in the
// current window, centred on the origin.
void DSP_font_DrawSample(const std::uint8_t* text, int kind, int size);
// Closes the font file and frees the block: the next request opens it again.
void DSP_font_CloseGlyphs();
// The built-in fallback glyph's stroke bytes.
const std::uint8_t* DSP_font_FallbackStrokes(std::int32_t& n);

// --- Keyed lookup files ----------------------------------------------------------------

// Opens the lookup file of that name in the fonts directory (a bare file
// name: '/', '\' and ".." are refused) and checks that its header carries
// its own name: 1 valid, 0 not. A file that cannot be opened leaves the open
// one as it was.
std::int16_t DSP_font_OpenKeyFile(const char* name);
// The value of the first record of key (16 bytes, compared up to a zero
// byte) in a new search (state < 0), or of the next record with that key
// (state the record returned last); state becomes the record returned.
// kKeyNone when there is no (further) record.
std::uint16_t DSP_font_LookupKey(const char* key, std::int32_t& state);
// The name from the open file's header, kFontFamilyChars characters ("" when
// no valid file is open).
std::string DSP_font_Family();
// Closes the open lookup file.
void DSP_font_Reset();
