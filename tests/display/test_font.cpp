// The stroke font and the lookup files: the shipped font read whole, the
// glyph cache on small fixture fonts (least recently used eviction, room in
// the block, one read per glyph, the fallback, hostile lengths), stroke
// decoding, character 541 of a short glyph, and the lookup files (candidates
// by back-step, the header check, a failed second open, the shipped files).
#include "tests/display/fixture.h"

#include <bit>
#include <filesystem>
#include <fstream>
#include <map>

#include "defaults/install.h"
#include "defaults/status.h"
#include "display/font.h"
#include "display/note.h"
#include "display/textc.h"
#include "store/blk.h"
#include "store/elem.h"
#include "tests/support/keyfile.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::uint8_t> slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A font file written from its layout: N, N + 1 offsets (-1 none), glyphs of
// u16 length and stroke bytes. Hostile entries give their own length word
// or offset.
struct FixtureGlyph {
    std::vector<std::uint8_t> strokes;
    int length = -1;        // the length word written, -1: the real one
    long offset = -2;       // the offset written, -2: the real one
};
std::string fontBytes(std::uint16_t highest, const std::map<std::uint16_t, FixtureGlyph>& glyphs) {
    std::string out(6 + 4 * static_cast<std::size_t>(highest), '\xFF');
    out[0] = static_cast<char>(highest & 0xFF);
    out[1] = static_cast<char>(highest >> 8);
    std::string area;
    for (const auto& [code, g] : glyphs) {
        const long offset = g.offset == -2 ? static_cast<long>(area.size()) : g.offset;
        for (int k = 0; k < 4; ++k) out[2 + 4 * code + static_cast<std::size_t>(k)] = static_cast<char>(offset >> (8 * k));
        const int L = g.length >= 0 ? g.length : static_cast<int>(g.strokes.size() + 2);
        area += static_cast<char>(L & 0xFF);
        area += static_cast<char>(L >> 8);
        area.append(g.strokes.begin(), g.strokes.end());
    }
    return out + area;
}

// n stroke bytes: absolute points moved to, their x the glyph's mark.
std::vector<std::uint8_t> strokesOf(int n, std::uint8_t mark) {
    std::vector<std::uint8_t> s;
    while (static_cast<int>(s.size()) + 2 <= n) {
        s.push_back(mark);
        s.push_back(1);
    }
    return s;
}

class FontTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        std::filesystem::create_directories(dir_.path() / "fonts");
        env_.set("TVENV", dir_.str().c_str());
        DSP_font_CloseGlyphs();
        DSP_font_Reset();
    }
    void TearDown() override {
        DSP_font_CloseGlyphs();
        DSP_font_Reset();
        DisplayTest::TearDown();
    }
    void putFont(const std::string& bytes) {
        std::ofstream(dir_.path() / "fonts" / "kvstroke.fnt", std::ios::binary) << bytes;
        DSP_font_CloseGlyphs();
    }
    void put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir_.path() / "fonts" / name, std::ios::binary) << bytes;
    }
    static std::int32_t reads() { return GLYPHCACHE.fileReads; }
    // The glyph of a code: its first point's x (the mark), -1 for the fallback.
    static int markOf(std::uint16_t code) {
        const GlyphPoint* p = nullptr;
        std::int32_t n = 0;
        GlyphBox box;
        DSP_font_GetGlyph(code, p, n, box);
        std::int32_t fn = 0;
        const std::uint8_t* fb = DSP_font_FallbackStrokes(fn);
        GlyphPoint fp[kGlyphMaxPoints];
        std::int32_t fcount = 0;
        GlyphBox fbox;
        DSP_font_DecodeGlyph(fb, fn, fp, fcount, fbox);
        if (n == fcount && n > 0 && p[0].x == fp[0].x && p[0].y == fp[0].y && p[n - 1].x == fp[n - 1].x) return -1;
        return n > 0 ? p[0].x : -2;
    }
    TempDir dir_;
    ScopedEnv env_;
};

TEST_F(FontTest, ShippedFontIsSoundWhole) {
    const auto f = slurp(KV_SOURCE_DIR "/data/fonts/kvstroke.fnt");
    ASSERT_GE(f.size(), 6u);
    const std::size_t N = f[0] | f[1] << 8;
    const std::size_t area = 6 + 4 * N;
    ASSERT_GE(f.size(), area);
    ASSERT_GE(N, static_cast<std::size_t>(kBoxGlyphCode));
    auto offsetOf = [&](std::size_t c) {
        return static_cast<std::uint32_t>(f[2 + 4 * c] | f[3 + 4 * c] << 8 | f[4 + 4 * c] << 16) |
               static_cast<std::uint32_t>(f[5 + 4 * c]) << 24;
    };
    int glyphs = 0;
    for (std::size_t c = 0; c <= N; ++c) {
        const std::uint32_t off = offsetOf(c);
        if (off == 0xFFFFFFFFu) continue;
        SCOPED_TRACE(c);
        ++glyphs;
        ASSERT_LE(area + off + 2, f.size()) << "the offset lies inside the file";
        const std::size_t L = f[area + off] | f[area + off + 1] << 8;
        ASSERT_GE(L, 2u);
        ASSERT_LE(area + off + L, f.size()) << "the glyph lies inside the file";
        GlyphPoint p[kGlyphMaxPoints];
        std::int32_t n = 0;
        GlyphBox box;
        DSP_font_DecodeGlyph(f.data() + area + off + 2, static_cast<std::int32_t>(L - 2), p, n, box);
        if (n > 0) {
            EXPECT_GE(box.xmin, 0);
            EXPECT_LE(box.xmax, 127) << "every glyph within its cell's width";
            EXPECT_GE(box.ymin, -64);
            EXPECT_LE(box.ymax, 191);
        }
        if (c == kBoxGlyphCode) {
            EXPECT_GE(n, kBoxGlyphPoints);
        }
    }
    EXPECT_GT(glyphs, 200);
    // Every printable code of page 0 is a glyph of its own: 8 ('{'), 32-126
    // and 128-255.
    std::vector<std::size_t> printable = {8};
    for (std::size_t c = 32; c <= 126; ++c) printable.push_back(c);
    for (std::size_t c = 128; c <= 255; ++c) printable.push_back(c);
    for (std::size_t c : printable) EXPECT_NE(offsetOf(c), 0xFFFFFFFFu) << c;
}

TEST_F(FontTest, DecodingAbsoluteAndRelativePoints) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        std::vector<GlyphPoint> points;
    };
    const Case cases[] = {
        // Relative mode with the pen up, then a move by (+5, -2).
        {{0x90, 0x05, 0x7E}, {{5, -2, 0}}},
        // Absolute y is an unsigned byte.
        {{10, 200, 0xA0, 20, 30}, {{10, 200, 0}, {20, 30, 1}}},
        // Bits other than 5 and 4 of a command do not count.
        {{0xBF, 1, 1, 0xD0, 0x40, 0x01}, {{1, 1, 1}, {-63, 2, 0}}},
        // A point cut short ends the glyph.
        {{10, 10, 20}, {{10, 10, 0}}},
    };
    for (const Case& c : cases) {
        GlyphPoint p[kGlyphMaxPoints];
        std::int32_t n = 0;
        GlyphBox box;
        DSP_font_DecodeGlyph(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()), p, n, box);
        ASSERT_EQ(n, static_cast<std::int32_t>(c.points.size()));
        for (std::int32_t i = 0; i < n; ++i) {
            EXPECT_EQ(p[i].x, c.points[static_cast<std::size_t>(i)].x) << i;
            EXPECT_EQ(p[i].y, c.points[static_cast<std::size_t>(i)].y) << i;
            EXPECT_EQ(p[i].pen, c.points[static_cast<std::size_t>(i)].pen) << i;
        }
    }
}

TEST_F(FontTest, LeastRecentlyUsedIsEvicted) {
    std::map<std::uint16_t, FixtureGlyph> g;
    for (std::uint16_t c = 1; c <= 101; ++c) g[c].strokes = strokesOf(4, static_cast<std::uint8_t>(c));
    putFont(fontBytes(101, g));
    for (std::uint16_t c = 1; c <= 100; ++c) ASSERT_EQ(markOf(c), c);
    EXPECT_EQ(reads(), 100);
    ASSERT_EQ(markOf(1), 1) << "code 1 used again: now the most recent";
    EXPECT_EQ(reads(), 100) << "asking again reads nothing";
    ASSERT_EQ(markOf(101), 101);
    EXPECT_EQ(reads(), 101);
    EXPECT_EQ(markOf(1), 1);
    EXPECT_EQ(reads(), 101) << "code 1 stayed: the least recently used was code 2";
    EXPECT_EQ(markOf(2), 2);
    EXPECT_EQ(reads(), 102) << "code 2 was evicted and is read again";
}

TEST_F(FontTest, RoomIsMadeInTheBlock) {
    // Three glyphs of 2,000 bytes fill 6,000 of the 8,000; one of 3,000
    // evicts the least recently used until 3,000 bytes are free.
    std::map<std::uint16_t, FixtureGlyph> g;
    for (std::uint16_t c = 1; c <= 3; ++c) g[c].strokes = strokesOf(2000, static_cast<std::uint8_t>(c));
    g[4].strokes = strokesOf(3000, 4);
    putFont(fontBytes(4, g));
    for (std::uint16_t c = 1; c <= 3; ++c) ASSERT_EQ(markOf(c), c);
    EXPECT_EQ(GLYPHCACHE.used, 6000);
    ASSERT_EQ(markOf(4), 4);
    EXPECT_EQ(GLYPHCACHE.used, 7000);
    const int before = reads();
    EXPECT_EQ(markOf(2), 2);
    EXPECT_EQ(markOf(3), 3);
    EXPECT_EQ(reads(), before) << "2 and 3 stayed, their bytes moved down intact";
    EXPECT_EQ(markOf(1), 1);
    EXPECT_EQ(reads(), before + 1) << "1 was evicted";
}

TEST_F(FontTest, TheFallbackStandsInForWhatIsNotThere) {
    std::map<std::uint16_t, FixtureGlyph> g;
    g[65].strokes = strokesOf(4, 65);
    putFont(fontBytes(70, g));
    EXPECT_EQ(markOf(65), 65);
    EXPECT_EQ(markOf(66), -1) << "a code without an entry";
    EXPECT_EQ(markOf(71), -1) << "code N + 1";
    EXPECT_EQ(markOf(0xFFFF), -1);
    std::filesystem::remove(dir_.path() / "fonts" / "kvstroke.fnt");
    DSP_font_CloseGlyphs();
    EXPECT_EQ(markOf(65), -1) << "any code when the file is missing";
}

TEST_F(FontTest, HostileLengthsAndOffsetsGetTheFallbackUncached) {
    std::map<std::uint16_t, FixtureGlyph> g;
    g[1].strokes = strokesOf(4, 1);
    g[2] = {strokesOf(4, 2), 1};             // shorter than its own length word
    g[3] = {strokesOf(4, 3), 0};             // 0: would wrap
    g[4] = {strokesOf(4, 4), 9000};          // longer than the whole block
    g[6] = {strokesOf(4, 6), -1, 0x7FFFFF};  // an offset past the file
    g[7].strokes = strokesOf(8000, 7);       // a glyph of 8,000 bytes fits the block exactly
    g[8].strokes = strokesOf(4, 8);
    g[9] = {strokesOf(4, 5), 100};           // the last glyph, its length past the end of the file
    putFont(fontBytes(9, g));
    for (std::uint16_t c : {2, 3, 4, 6, 9}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(markOf(c), -1);
        EXPECT_EQ(reads(), 0) << "nothing was cached";
    }
    EXPECT_EQ(markOf(1), 1);
    EXPECT_EQ(markOf(7), 7);
    EXPECT_EQ(GLYPHCACHE.used, 8000);
    EXPECT_EQ(markOf(8), 8) << "the full block makes room again";
    EXPECT_EQ(GLYPHCACHE.used, 4);
}

// A font cut short says so: inside its glyph table at opening, inside a
// glyph at the first glyph that does not fit (once for the open font). The
// glyphs before the cut are drawn as they are.
TEST_F(FontTest, AFontCutShortIsSaidOnce) {
    std::map<std::uint16_t, FixtureGlyph> g;
    g[1].strokes = strokesOf(4, 1);
    g[2].strokes = strokesOf(6, 2);
    g[3].strokes = strokesOf(6, 3);
    const std::string whole = fontBytes(3, g);
    const std::string path = kvdtrdv_install_path(kStrokeFontFile);
    kvdtrdv_status_reset();
    putFont(whole.substr(0, whole.size() - 3));  // inside glyph 3
    EXPECT_EQ(markOf(1), 1);
    EXPECT_EQ(markOf(3), -1);
    EXPECT_EQ(markOf(3), -1);
    EXPECT_EQ(markOf(2), 2);
    EXPECT_EQ(kvdtrdv_status_view().text, "Stroke font " + path +
                                              ": the glyph of code 3 does not fit the file (it is cut short or "
                                              "damaged); such glyphs are drawn with the fallback glyph\r\n");
    kvdtrdv_status_reset();
    putFont(whole.substr(0, 12));  // inside the table of 6 + 4 x 3 bytes
    EXPECT_EQ(markOf(1), -1);
    EXPECT_EQ(kvdtrdv_status_view().text.rfind("Stroke font " + path +
                                                   " is cut short: 12 of the 18 bytes of its glyph table; codes past "
                                                   "the end are drawn with the fallback glyph\r\n",
                                               0),
              0u)
        << kvdtrdv_status_view().text;
    kvdtrdv_status_reset();
    putFont(whole);
    EXPECT_EQ(markOf(3), 3);
    EXPECT_EQ(kvdtrdv_status_view().text, "") << "a whole font says nothing";
}

TEST_F(FontTest, CharacterBoxOfAShortGlyphIsLeftAlone) {
    // The fixture's 541 has three points: the rectangle is only laid over a
    // glyph of five points or more, never written past a shorter one.
    std::map<std::uint16_t, FixtureGlyph> g;
    g[541].strokes = {10, 10, 0xA0, 20, 20, 30, 10};
    putFont(fontBytes(541, g));
    GW_win_Select(GW_ROOT_WINDOW);
    std::vector<std::uint32_t> p(10, 0x20202020u);
    p[0] = std::bit_cast<std::uint32_t>(128.0f);
    p[4] = std::bit_cast<std::uint32_t>(128.0f);
    p[1] = p[2] = p[3] = p[5] = p[6] = p[7] = p[8] = 0;
    p[9] = 541 | 0x2020u << 16;
    ElementSpec spec = {etype::note, 12, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 10, p.data(), serial, h, st);
    ASSERT_EQ(st, 0);
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 0, h, drawn);
    const auto prims = primitivesOf(h);
    ASSERT_EQ(prims.size(), 1u);
    ASSERT_EQ(prims[0].points.size(), 3u);
    EXPECT_NEAR(prims[0].points[2].x, 30, 1e-3) << "its own points, in glyph units of 1";
}

TEST_F(FontTest, LookupCandidatesByBackStep) {
    // Records 7-9 carry one key (back-steps 0, 1, 2); with 15 records a new
    // search probes record 8 first and steps back to 7.
    std::vector<std::pair<std::string, std::uint16_t>> r;
    for (int i = 1; i <= 6; ++i) r.push_back({"A" + std::to_string(i), static_cast<std::uint16_t>(i)});
    for (int i = 7; i <= 9; ++i) r.push_back({"B", static_cast<std::uint16_t>(i * 100)});
    for (int i = 10; i <= 15; ++i) r.push_back({"C" + std::to_string(i), static_cast<std::uint16_t>(i)});
    const std::string bytes = KeyFileBytes("cands.key", r);
    ASSERT_EQ(bytes.size(), 19u * 16);
    ASSERT_EQ(static_cast<int>(bytes[19 * 8 + 16]), 1) << "record 8's back-step";
    put("cands.key", bytes);
    ASSERT_EQ(DSP_font_OpenKeyFile("cands.key"), 1);
    EXPECT_EQ(DSP_font_Family(), "CANDS   ");
    const std::string key = "B               ";
    std::int32_t state = -1;
    EXPECT_EQ(DSP_font_LookupKey(key.c_str(), state), 700);
    EXPECT_EQ(state, 7);
    EXPECT_EQ(DSP_font_LookupKey(key.c_str(), state), 800);
    EXPECT_EQ(state, 8);
    EXPECT_EQ(DSP_font_LookupKey(key.c_str(), state), 900);
    EXPECT_EQ(DSP_font_LookupKey(key.c_str(), state), kKeyNone);
    // Keys found wherever the search lands; a missing one; the last record
    // has no next candidate (the walk ends).
    for (const auto& [k, v] : std::vector<std::pair<std::string, std::uint16_t>>{{"A1", 1}, {"A6", 6}, {"C15", 15}}) {
        std::int32_t s = -1;
        EXPECT_EQ(DSP_font_LookupKey((k + std::string(16 - k.size(), ' ')).c_str(), s), v) << k;
    }
    state = -1;
    EXPECT_EQ(DSP_font_LookupKey("ZZ              ", state), kKeyNone);
    state = 15;
    EXPECT_EQ(DSP_font_LookupKey("C15             ", state), kKeyNone);
    // The key compares up to a zero byte.
    state = -1;
    EXPECT_EQ(DSP_font_LookupKey("B", state), kKeyNone) << "\"B\" is not \"B\" and 15 blanks";
}

TEST_F(FontTest, OpeningChecksTheHeaderAndKeepsTheOpenFile) {
    put("good.key", KeyFileBytes("good.key", {{"K", 5}}));
    put("other.key", KeyFileBytes("notother.key", {{"K", 6}}));
    put("short.key", KeyFileBytes("short.key", {}).substr(0, 18));
    put("empty.key", KeyFileBytes("empty.key", {}));
    put("cut.key", KeyFileBytes("cut.key", {{"A", 1}, {"B", 2}}).substr(0, 19 * 2 + 7));
    struct Case {
        const char* name;
        int valid;
    };
    const Case cases[] = {{"good.key", 1},    {"other.key", 0}, {"short.key", 0}, {"empty.key", 1},
                          {"../good.key", 0}, {"a/good.key", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(DSP_font_OpenKeyFile(c.name), c.valid) << c.name;
    // A file cut inside its last record opens with the whole records and says so.
    kvdtrdv_status_reset();
    ASSERT_EQ(DSP_font_OpenKeyFile("cut.key"), 1);
    EXPECT_EQ(kvdtrdv_status_view().text, "Lookup file cut.key ends inside a record (7 bytes past its 2 whole "
                                          "records): it is cut short, and the part record is not read\r\n");
    std::int32_t cutState = -1;
    EXPECT_EQ(DSP_font_LookupKey("A               ", cutState), 1);
    cutState = -1;
    EXPECT_EQ(DSP_font_LookupKey("B               ", cutState), kKeyNone) << "the record cut short";
    std::int32_t state = -1;
    EXPECT_EQ(DSP_font_LookupKey("K               ", state), kKeyNone) << "a file with no records";
    ASSERT_EQ(DSP_font_OpenKeyFile("good.key"), 1);
    EXPECT_EQ(DSP_font_OpenKeyFile("missing.key"), 0);
    state = -1;
    EXPECT_EQ(DSP_font_LookupKey("K               ", state), 5) << "the first file stays open and valid";
    EXPECT_EQ(DSP_font_Family(), "GOOD    ");
}

TEST_F(FontTest, ShippedLookupFilesListTheFontsCodes) {
    env_.set("TVENV", KV_SOURCE_DIR "/data");
    ASSERT_EQ(DSP_font_OpenKeyFile("standard.key"), 1);
    EXPECT_EQ(DSP_font_Family(), "STANDARD");
    // keys.txt: STANDARD 32-126 128-175, SYMBOLS from 177 on.
    std::vector<std::uint16_t> got;
    std::int32_t state = -1;
    for (std::uint16_t v; (v = DSP_font_LookupKey("STANDARD        ", state)) != kKeyNone && got.size() < 300;)
        got.push_back(v);
    std::vector<std::uint16_t> want;
    for (std::uint16_t c = 32; c <= 126; ++c) want.push_back(c);
    for (std::uint16_t c = 128; c <= 175; ++c) want.push_back(c);
    EXPECT_EQ(got, want);
    state = -1;
    EXPECT_EQ(DSP_font_LookupKey("SYMBOLS         ", state), 177);
    ASSERT_EQ(DSP_font_OpenKeyFile("commonfont.k"), 1);
    EXPECT_EQ(DSP_font_Family(), "COMMONFO");
    state = -1;
    EXPECT_EQ(DSP_font_LookupKey("COMMON          ", state), 248);
}

}  // namespace

namespace {

TEST_F(FontTest, SampleOfAGlyphIsDrawnForSizes1To100) {
    // A glyph of three drawn points inside the cell: two lines through the
    // layer, scaled about the cell's centre 64 by the size.
    std::map<std::uint16_t, FixtureGlyph> g;
    g[65].strokes = {64, 64, 0xA0, 96, 64, 96, 96};
    putFont(fontBytes(65, g));
    const std::uint8_t text[2] = {65, 0};
    for (const int size : {0, 101, 1, 100}) {
        SCOPED_TRACE(size);
        GW_layer_Reset();
        GW_seg_Open(0x0A000002);
        DSP_font_DrawSample(text, 1, size);
        GW_seg_Close();
        const auto* s = Headless().FindSegment(0x0A000002);
        ASSERT_NE(s, nullptr);
        if (size < 1 || size > 100) {
            EXPECT_TRUE(s->primitives.empty());
            continue;
        }
        ASSERT_EQ(s->primitives.size(), 2u);
        const auto& first = s->primitives[0].points;
        EXPECT_NEAR(first[0].x, 0, 1e-6) << "the cell's centre at the origin";
        EXPECT_NEAR(first[1].x, 32.0 * size * kSampleUnit, 1e-6);
    }
    // A text whose first code is 0 fetches nothing.
    const std::uint8_t none[2] = {0, 0};
    const GlyphPoint* p = nullptr;
    std::int32_t n = 0;
    GlyphBox box;
    EXPECT_EQ(DSP_font_GetGlyphOfText(none, 1, p, n, box), 0);
    EXPECT_EQ(DSP_font_GetGlyphOfText(text, 1, p, n, box), 1);
    EXPECT_EQ(n, 3);
}

}  // namespace
