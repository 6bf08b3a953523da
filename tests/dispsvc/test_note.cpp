// Notes: markup (cells, runs, frames, escapes, stack marks), layout (lines,
// block height, slant, ignored control codes, long texts), the characters in
// the stroke font on screen and as plot text, the text cursor and the pick
// character.
#include <algorithm>
#include <cstring>
#include <string>

#include "dispsvc/cursor.h"
#include "dispsvc/markup.h"
#include "dispsvc/note.h"
#include "dispsvc/services.h"
#include "dispsvc/text.h"
#include "platform/kv410c04.h"
#include "tests/dispsvc/fixture.h"

using NoteTest = DispsvcTest;

namespace {

struct Parsed {
    bool ok;
    std::vector<int> codes;
    std::vector<NoteRun> runs;
    std::string text;
};

Parsed parse(const std::string& s) {
    NoteText t;
    t.bytes = s;
    std::vector<NoteCell> cells;
    std::vector<NoteRun> runs;
    int n = 0;
    Parsed p;
    p.ok = SSR_ssr_ParseNote(t, cells, &n, runs);
    const int cellsHeld = std::min(t.chars(), static_cast<int>(cells.size()));
    for (int i = 0; i < cellsHeld; ++i) p.codes.push_back(cells[static_cast<std::size_t>(i)].code);
    p.runs.assign(runs.begin(), runs.begin() + n);
    p.text = t.bytes;
    return p;
}

// A note record: height, position, width, gap, line gap, slant key, text.
std::vector<std::int32_t> record(const std::string& text, double x = 20, double y = 30, double h = 5,
                                 std::int32_t slantKey = 0) {
    std::vector<std::int32_t> w(16 + (text.size() + 3) / 4, 0x20202020);
    char* b = reinterpret_cast<char*>(w.data());
    auto put = [&](int at, double v) { std::memcpy(b + at, &v, 8); };
    put(0, h);
    std::memset(b + 8, 0, 4);
    put(12, x);
    put(20, y);
    put(28, h * 0.6);
    std::memcpy(b + 36, &slantKey, 4);
    put(40, h * 0.2);
    put(48, h * 0.5);
    put(56, 0.0);
    std::memcpy(b + 64, text.data(), text.size());
    return w;
}

int layout(const std::vector<std::int32_t>& r) { return SSR_ssr_LayoutNote(r.data(), static_cast<int>(r.size())); }

}  // namespace

TEST_F(NoteTest, MarkupTable) {
    SSR_scnt_BoxSize(1);
    struct Case { const char* name; std::string text; std::vector<int> codes; int runs; };
    const Case cases[] = {
        {"bars make a box with a separator", "a|b|c|", {1, 101, 1, 301, 1, 201}, 1},
        {"byte 31 with no frame open is ordinary", "a\x1f" "b", {1, 1, 1}, 1},
        {"a box and its end", "\x1d" "ab\x1f", {101, 1, 1, 201}, 1},
        {"escaped dollar does not break the line", "a\x03$b", {1, 1, 1}, 1},
        {"a dollar breaks the line", "AB$CD", {1, 1, 3000, 1, 1}, 2},
        {"a trailing bracket is blanked", "ab[", {1, 1}, 1},
        {"an unpaired bracket gets a stack end", "a[bc", {1, 3001, 1, 1, 3006}, 3},
        {"symbols", "1!2{3", {1, 2, 1, 3, 1}, 1},
        {"prefixed codes and a prefix without partner", "\x14\x13" "a\x14z", {3005, -1, 1, 1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Parsed p = parse(c.text);
        EXPECT_TRUE(p.ok);
        EXPECT_EQ(p.codes, c.codes);
        EXPECT_EQ(static_cast<int>(p.runs.size()), c.runs);
    }
    EXPECT_TRUE(parse("    ").runs.empty());
    const Parsed m = parse("*[Z[D$@[");
    EXPECT_EQ(m.codes.front(), cell::marker);
    // The escaped character comes back as itself.
    EXPECT_EQ(parse("a\x03$b").text.substr(0, 3), "a$b");
}

TEST_F(NoteTest, RunsAreLimitedAndCompacted) {
    EXPECT_TRUE(parse(std::string(256, '$') + "x").ok);    // 257 runs
    EXPECT_FALSE(parse(std::string(257, '$') + "x").ok);   // a 258th stops the parse
    // The frame codes take no place in the compacted text.
    SSR_scnt_BoxSize(1);
    const Parsed p = parse("\x1d" "ab\x1f" "c");
    ASSERT_EQ(p.runs.size(), 1u);
    EXPECT_EQ(p.text.substr(0, 3), "abc");
    EXPECT_EQ(p.runs[0].last, 2);
}

TEST_F(NoteTest, GeometryOfLinesAndBlocks) {
    SSR_ssr_SetDrawParm(0, omode::geometry, 0);
    DISPCTX.textWidthKind = 1;
    // One line: the block height is the character height.
    layout(record("ABC"));
    EXPECT_NEAR(DISPCTX.noteBoxes[5], 5.0, 1e-9);
    EXPECT_NEAR(DISPCTX.noteBoxes[4], 3 * 4.0 - 1.0, 1e-9);   // three pitches less one gap
    // Two lines: height + line gap + height.
    layout(record("AB$CD"));
    EXPECT_NEAR(DISPCTX.noteBoxes[5], 5 + 2.5 + 5, 1e-9);
    // Control codes ignored: one line of three characters, the dollar sign included.
    SSR_scnt_IgnoreControlCode(1);
    layout(record("A$BC"));
    EXPECT_NEAR(DISPCTX.noteBoxes[5], 5.0, 1e-9);
    EXPECT_NEAR(DISPCTX.noteBoxes[4], 15.0, 1e-9);
    SSR_scnt_IgnoreControlCode(0);
    // A record shorter than its 64-byte head, and a zero height, draw nothing.
    const auto r = record("ABC");
    EXPECT_EQ(SSR_ssr_LayoutNote(r.data(), 15), 0);
    auto zero = record("ABC", 20, 30, 0);
    EXPECT_EQ(layout(zero), 0);
}

TEST_F(NoteTest, NotesDrawStrokesOnScreenAndTextInThePlotFile) {
    DISPCTX.textWidthKind = 1;
    EXPECT_EQ(layout(record("HI")), 1);
    const auto segs = segments();
    // H: three segments, I: three segments.
    EXPECT_EQ(segs.size(), 6u);
    plotMode();
    KV_u02_Blocks().MDFIL.plotterTextSingle = 1;
    SSR_services().drawSBCSText = [](const double* p, int n, const char* t) {
        OFI_rec_Add("DrawSBCSText", {n, t[0]}, p, 1);
        return 0;
    };
    EXPECT_EQ(layout(record("HI")), 1);
    const auto texts = ofiCalls("DrawSBCSText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].args, (std::vector<int>{2, 'H'}));
    const auto bounds = ofiCalls("SetBound");
    ASSERT_EQ(bounds.size(), 2u);
    EXPECT_EQ(bounds[0].args, (std::vector<int>{83, 0}));
    // Clipped at an end, the run is not one text: the visible characters
    // go one by one (as text while the plotter draws its own).
    OFI_rec_Clear();
    layout(record("HELLO", 98, 30));
    const auto one = ofiCalls("DrawSBCSText");
    ASSERT_FALSE(one.empty());
    EXPECT_LT(one.size(), 5u);
    for (const OfiCall& c : one) EXPECT_EQ(c.args[0], 1);
    KV_u02_Blocks().MDFIL.plotterTextSingle = 0;
    OFI_rec_Clear();
    layout(record("HI"));
    EXPECT_TRUE(ofiCalls("DrawSBCSText").empty());
    EXPECT_FALSE(ofiCalls("DrawLine").empty());
    OFI_ofi_AttachRenderer();
}

TEST_F(NoteTest, LongTextsAndManyLinesAreSizedFromTheText) {
    DISPCTX.textWidthKind = 1;
    std::string text;
    for (int i = 0; i < 300; ++i) text += "ab$";
    text.resize(600, 'x');
    EXPECT_EQ(layout(record(text, 20, 30, 0.5)), 1);
    // A label text of 516 bytes and more goes through a record of its size.
    const std::string wide(1200, 'A');
    const double at[2] = {20, 30};
    EXPECT_GE(SSR_ssr_DrawTextNote(static_cast<int>(wide.size()), wide.data(), at, 0.5), 0);
}

TEST_F(NoteTest, SlantIsHeldToEightyDegrees) {
    SSR_ssr_SetDrawParm(0, omode::geometry, 0);
    DISPCTX.textWidthKind = 1;
    const std::int32_t slant85[2] = {850, 0}, slant80[2] = {800, 0};
    KV_u01_SetSlant(7, slant85);
    KV_u01_SetSlant(8, slant80);
    layout(record("A", 20, 30, 5, 7));
    const double a = DISPCTX.noteBoxes[0];
    layout(record("A", 20, 30, 5, 8));
    EXPECT_NEAR(DISPCTX.noteBoxes[0], a, 1e-9);
}

TEST_F(NoteTest, PickCharacterAndPositionAfterTheRun) {
    DISPCTX.textWidthKind = 1;
    SSR_ssr_SetDrawParm(0, omode::pick, 0);
    DISPCTX.pick.mode = 1;
    // "ABC" at model (20, 30), height 5, pitch 4: device x = 4 (x - 50) + 200.
    const double second[2] = {4 * (25.5 - 50) + 200, 4 * (37.5 - 31.5) + 150};
    DISPCTX.pick.point[0] = second[0];
    DISPCTX.pick.point[1] = second[1];
    EXPECT_EQ(layout(record("ABC")), 1);
    EXPECT_EQ(DISPCTX.pick.detail, 2);
    DISPCTX.pick.point[0] = 4 * (33 - 50) + 200;
    EXPECT_EQ(layout(record("ABC")), 1);
    EXPECT_EQ(DISPCTX.pick.detail, 4);   // the position after the last cell
}

TEST_F(NoteTest, FullFontOffDrawsDoubleByteNotesAsBoxes) {
    KV_c04_SetFullFont(false);
    DISPCTX.textWidthKind = 2;
    const std::string wide = std::string("\0A\0B", 4);
    EXPECT_EQ(layout(record(wide)), 1);
    EXPECT_EQ(segments().size(), 4u);   // the run's outline
    KV_c04_SetFullFont(true);
}

TEST_F(NoteTest, TextExtentOfAText) {
    // Unit sizes: a pitch of 2, the widest of two lines three characters: 3 x 2 - 1.
    char text[514] = "AB$CDE";
    std::int32_t extent = -1, lines = -1;
    EXPECT_EQ(SSR_ssr_TextXY(1, 0, text, &extent, &lines), 0);
    EXPECT_EQ(lines, 2);
    EXPECT_EQ(extent, static_cast<int>(5 * 0.5 + 0.9));
    char empty[514] = {};
    EXPECT_EQ(SSR_ssr_TextXY(1, 0, empty, &extent, &lines), 0);
    EXPECT_EQ(lines, 0);
}

// Unrotated characters take the short way to the device: their strokes lie
// where the general turn by a whole turn puts them, every coordinate (the
// short way once dropped the y of each point). The strokes of "H" span a
// height on the screen.
TEST_F(NoteTest, UnrotatedCharactersLieWhereTheTurnedOnesDo) {
    const double origin[2] = {100.3, 200.3}, sizes[3] = {8, 12, 10};
    const double straight[2] = {0, 0}, wholeTurn[2] = {2 * 3.14159265358979323846, 0};
    UI_dsp_ClearLog();
    ASSERT_EQ(SSR_ssr_DrawCharacters(origin, 2, "HI", 1, sizes, straight), 1);
    const auto shortWay = segments();
    UI_dsp_ClearLog();
    ASSERT_EQ(SSR_ssr_DrawCharacters(origin, 2, "HI", 1, sizes, wholeTurn), 1);
    const auto turned = segments();
    ASSERT_EQ(shortWay.size(), 6u);
    EXPECT_EQ(shortWay, turned);
    int lowest = 1 << 30, highest = -(1 << 30);
    for (const auto& s : shortWay)
        for (int y : {s[1], s[3]}) {
            lowest = std::min(lowest, y);
            highest = std::max(highest, y);
        }
    EXPECT_GE(highest - lowest, 8) << "the H stands about a cell high";
    EXPECT_LE(highest, 201) << "characters stand above their origin on the screen (device y down)";
}
