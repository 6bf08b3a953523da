// data/fonts/tool/fontc.h — the compiler of the program's stroke font and of
// the lookup files of the text-input panel, from their readable sources in
// data/fonts/ (kvstroke.txt and keys.txt; data/fonts/README.md gives both
// formats). kvfontc runs it; the display's tests run it again and compare
// the result with the committed files byte for byte.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct FontGlyph {
    std::uint16_t code = 0;
    int width = 0;                      // 1..127: the glyph's box, centred in the cell
    std::string name;
    std::vector<std::uint8_t> strokes;  // the stroke bytes of the font file
    int points = 0;
    int line = 0;                       // where the glyph starts in the source
};

struct FontTable {
    std::map<std::uint16_t, FontGlyph> glyphs;
};

// Reads the glyph table: "" when it is sound, else "line N: what is wrong".
// Refused: a bad code, a code given twice, a width outside 1..127, a point
// outside 0..127 (its x outside the glyph's width), a relative move outside
// -64..63, a point before the first glyph, and a table without a glyph 541
// of at least five points.
std::string FNT_fontc_ParseFont(const std::string& text, FontTable& out);
// The stroke-font file: u16 N, N + 1 u32 offsets, the glyphs.
std::vector<std::uint8_t> FNT_fontc_BuildFont(const FontTable& font);

struct KeyFileSource {
    std::string name;  // the lookup file's name
    // Records in the order written: key (at most 16 characters), value.
    std::vector<std::pair<std::string, std::uint16_t>> records;
};
struct KeyList {
    std::vector<KeyFileSource> files;
};

// Reads the key list: "" when it is sound, else "line N: what is wrong".
// Every code must have a glyph in the font; a key holds at most 256 codes.
std::string FNT_fontc_ParseKeys(const std::string& text, const FontTable& font, KeyList& out);
// One lookup file: the header record with the file's base name, then the
// records sorted by key (byte order), each with its back-step.
std::vector<std::uint8_t> FNT_fontc_BuildKeyFile(const KeyFileSource& file);
