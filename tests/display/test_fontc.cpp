// The compiler of the stroke font and the lookup files: the committed files
// are what their sources compile to, a glyph's stroke bytes and a lookup
// file as their layouts say, and damaged sources refused naming the line.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/fonts/tool/fontc.h"

namespace {

// A file that cannot be opened reads as an empty string, so a missing source or committed file
// shows up as a failed comparison in the tests and not as an error here.
std::string text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Each char is converted modulo 256, so a byte 0xFF held as -1 becomes 255 and compares equal to
// the compiler's output.
std::vector<std::uint8_t> bytes(const std::string& path) {
    const std::string t = text(path);
    return {t.begin(), t.end()};
}

// A table with the one glyph every font needs.
const std::string kBox = "glyph 541 127 box\n 0,127 0,0 127,0 127,127 0,127\n";

TEST(FontCompiler, CommittedFilesAreWhatTheSourcesMake) {
    FontTable font;
    // The parsers return their message, empty on success. The assertion stops the test here
    // because both the built font and the key list below depend on this table.
    ASSERT_EQ(FNT_fontc_ParseFont(text(KV_SOURCE_DIR "/data/fonts/kvstroke.txt"), font), "");
    EXPECT_EQ(FNT_fontc_BuildFont(font), bytes(KV_SOURCE_DIR "/data/fonts/kvstroke.fnt"))
        << "kvstroke.fnt is stale: run build/<preset>/bin/kvfontc data/fonts";
    KeyList keys;
    // The font must be parsed first: the codes of a key list are checked against its glyphs.
    ASSERT_EQ(FNT_fontc_ParseKeys(text(KV_SOURCE_DIR "/data/fonts/keys.txt"), font, keys), "");
    // Without the count, an empty list would pass the loop below with nothing compared.
    ASSERT_EQ(keys.files.size(), 2u);
    for (const KeyFileSource& f : keys.files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(FNT_fontc_BuildKeyFile(f), bytes(KV_SOURCE_DIR "/data/fonts/" + f.name));
    }
}

TEST(FontCompiler, StrokeBytesAndTheFileLayout) {
    // A: absolute points, the first moved to with the pen as it starts (up,
    // absolute: no command), the next drawn (command 0xA0); then a stroke
    // of relative moves (0x90 up, 0xB0 drawing), -3 as 0x7D. The glyph of
    // width 27 is centred: 50 added to absolute x.
    FontTable font;
    // The shift is (127 - 27) / 2 = 50, so x 0 and 10 become 50 and 60. Relative steps are not
    // shifted and are kept in seven bits: -3 + 128 = 0x7D, -64 + 128 = 0x40.
    ASSERT_EQ(FNT_fontc_ParseFont(kBox + "glyph 65 27 A\n 0,0 10,20\n @5,-3 @-64,63\n", font), "");
    const std::vector<std::uint8_t> want = {50, 0, 0xA0, 60, 20, 0x90, 5, 0x7D, 0xB0, 0x40, 0x3F};
    EXPECT_EQ(font.glyphs.at(65).strokes, want);
    // Commands are not points: the 11 bytes are 3 commands and 4 pairs of coordinates.
    EXPECT_EQ(font.glyphs.at(65).points, 4);
    const std::vector<std::uint8_t> f = FNT_fontc_BuildFont(font);
    // N = 541; code 65's offset 0 in the glyph area at 6 + 4 x 541; code 66
    // has none; code 541 follows code 65's 2 + 11 bytes.
    const std::size_t area = 6 + 4 * 541;
    // Offsets are stored low byte first. The top byte is widened to unsigned before its shift,
    // since 0xFF << 24 does not fit an int and the mark for no glyph has that byte set.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(f[at] | f[at + 1] << 8 | f[at + 2] << 16) | static_cast<std::uint32_t>(f[at + 3]) << 24;
    };
    EXPECT_EQ(f[0] | f[1] << 8, 541);
    EXPECT_EQ(u32(2 + 4 * 65), 0u);
    EXPECT_EQ(u32(2 + 4 * 66), 0xFFFFFFFFu);
    EXPECT_EQ(u32(2 + 4 * 541), 13u);
    // The length word counts its own two bytes: 2 + 11 = 13, which is also the offset of the next
    // glyph.
    EXPECT_EQ(f[area] | f[area + 1] << 8, 13);
    EXPECT_EQ(f.size(), area + 13 + 2 + font.glyphs.at(541).strokes.size());
}

TEST(FontCompiler, LookupFileLayout) {
    // The keys are given out of order on purpose: the records must come out sorted, each code
    // moving with its key.
    KeyFileSource src{"sample.key", {{"ZETA", 3}, {"ALPHA", 1}, {"ALPHA", 2}}};
    const std::vector<std::uint8_t> f = FNT_fontc_BuildKeyFile(src);
    // The header takes one slot of 19 bytes like a record, so three records make four slots.
    ASSERT_EQ(f.size(), 19u * 4);
    EXPECT_EQ(std::string(f.begin() + 2, f.begin() + 10), "SAMPLE  ");
    // Record r starts at 19 x r, counted from 1 because slot 0 is the header. Its 16 key bytes are
    // followed by the back-step at 16 and the code, low byte first, at 17 and 18.
    auto record = [&](int r) { return std::string(f.begin() + 19 * r, f.begin() + 19 * r + 16); };
    EXPECT_EQ(record(1), "ALPHA           ");
    EXPECT_EQ(record(2), "ALPHA           ");
    EXPECT_EQ(record(3), "ZETA            ");
    EXPECT_EQ(f[19 * 1 + 16], 0);
    EXPECT_EQ(f[19 * 2 + 16], 1) << "one record back to the first ALPHA";
    EXPECT_EQ(f[19 * 3 + 16], 0);
    EXPECT_EQ(f[19 * 2 + 17] | f[19 * 2 + 18] << 8, 2);
    EXPECT_EQ(f[19 * 3 + 17] | f[19 * 3 + 18] << 8, 3);
}

TEST(FontCompiler, DamagedFontSourcesAreRefusedNamingTheLine) {
    struct Case {
        const char* what;
        std::string source;
        const char* message;
    };
    const Case cases[] = {
        {"a code that is not a number", kBox + "glyph x1 10\n", "line 3: a bad code"},
        {"a code past 16 bits", kBox + "glyph 65536 10\n", "line 3: a bad code"},
        {"a code given twice", kBox + "glyph 65 10\nglyph 65 10\n", "line 4: code 65 given twice"},
        {"width 0", kBox + "glyph 65 0\n", "line 3: a width outside 1..127"},
        {"width 128", kBox + "glyph 65 128\n", "line 3: a width outside 1..127"},
        {"x past the cell", kBox + "glyph 65 127\n 0,0 128,0\n", "line 4: a point 128,0 outside 0..127"},
        {"y past the cell", kBox + "glyph 65 127\n 0,128\n", "line 4: a point 0,128 outside 0..127"},
        {"x below 0", kBox + "glyph 65 127\n -1,0\n", "line 4: a point -1,0 outside 0..127"},
        {"x past the glyph's width", kBox + "glyph 65 20\n 21,0\n", "line 4: a point 21,0 outside 0..127"},
        {"a relative move too far", kBox + "glyph 65 20\n 0,0 @64,0\n", "line 4: a relative move @64,0 outside"},
        {"not a point", kBox + "glyph 65 20\n 0;0\n", "line 4: \"0;0\" is not a point"},
        {"a stroke before any glyph", "# font\n 0,0 1,1\n" + kBox, "line 2: a stroke before the first glyph"},
        {"no glyph 541", "glyph 65 10\n 0,0 1,1\n", "the table has no glyph 541"},
        {"541 of four points", "glyph 541 127\n 0,0 0,127\n 127,127 127,0\n", "line 1: glyph 541 has fewer than five points"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FontTable font;
        const std::string e = FNT_fontc_ParseFont(c.source, font);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A source wrongly accepted gives an empty message and fails it.
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << e;
    }
}

TEST(FontCompiler, DamagedKeyListsAreRefusedNamingTheLine) {
    FontTable font;
    // The font holds 65, 66 and 541, which makes 67 the first missing code of the range 65-67.
    ASSERT_EQ(FNT_fontc_ParseFont(kBox + "glyph 65 10\n 0,0 1,1\nglyph 66 10\n 0,0 1,1\n", font), "");
    struct Case {
        const char* what;
        std::string source;
        const char* message;
    };
    // One 65 and 256 times 66 make 257 codes, repeats included. The back-step is a single byte, so
    // 256 records of one key, with steps 0 to 255, are the most it can number.
    std::string many = "file a.key\nK 65";
    for (int i = 0; i < 256; ++i) many += " 66";
    const Case cases[] = {
        {"a key before a file", "K 65\n", "line 1: a key before the first file"},
        {"a code without a glyph", "file a.key\nK 67\n", "line 2: code 67 has no glyph in the font"},
        {"a range over a missing glyph", "file a.key\nK 65-67\n", "line 2: code 67 has no glyph"},
        {"a key of 17 characters", "file a.key\nABCDEFGHIJKLMNOPQ 65\n", "line 2: a key longer than 16"},
        {"a file name with a path", "file ../a.key\n", "line 1: \"file NAME\""},
        {"a backward range", "file a.key\nK 66-65\n", "line 2: a bad code 66-65"},
        {"257 codes under one key", many, "line 2: key K holds more than 256 codes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KeyList keys;
        const std::string e = FNT_fontc_ParseKeys(c.source, font, keys);
        EXPECT_EQ(e.rfind(c.message, 0), 0u) << e;
    }
}

}  // namespace
