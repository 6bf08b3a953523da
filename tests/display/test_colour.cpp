// The colour table, the drawing colour record and colour-map files.
#include "tests/display/fixture.h"

#include <array>
#include <cstring>

#include <cstring>

#include "store/elem.h"

namespace {

using ColourTest = DisplayTest;

// Packs one colour as a record word: level in the low byte, then red, green and blue going up.
// colourWord(77, 10, 20, 30) is 0x1E140A4D. Nothing is masked, so each argument must lie in 0 to
// 255 or it would spill into the bytes above it.
std::uint32_t colourWord(int level, int r, int g, int b) {
    return static_cast<std::uint32_t>(level) | static_cast<std::uint32_t>(r) << 8 | static_cast<std::uint32_t>(g) << 16 |
           static_cast<std::uint32_t>(b) << 24;
}

TEST_F(ColourTest, SavedColoursLoadBackAs131Words) {
    ASSERT_EQ(DSP_colour_SetUser(5, 10, 20, 30), 0);
    ASSERT_EQ(DSP_colour_SetSpecial(2, 1, 2, 3), 0);
    ASSERT_EQ(DSP_colour_SetUserLevel(5, 77), 0);
    // Items 3 and 4 are all zero. The first item's bytes 1, 2, 3, 4 become word 0 as 0x04030201,
    // lowest byte first.
    const std::uint8_t roles[6][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {0}, {0}, {13, 14, 15, 16}};
    ASSERT_EQ(DSP_colour_SetRoles(6, roles), 0);
    const ColourTable before = COLOURTABLE;
    ASSERT_EQ(DSP_colour_SaveDrawingColours(), 0);
    std::uint32_t words[140] = {};
    int n = 0;
    // The buffer is longer than the record, so n has to report the record's own 131 words and not
    // the room given.
    MS_model_ReadColourRecord(140, words, n);
    EXPECT_EQ(n, kColourRecordWords);
    EXPECT_EQ(words[0], 0x04030201u);
    // Words 0 to 5 are the roles, the 120 user colours start at word 6 and the five special
    // colours at word 126, which makes 6 + 120 + 5 = 131.
    EXPECT_EQ(words[6 + 5], colourWord(77, 10, 20, 30));
    // No level is set for special colour 2 in this test; 50 is the one it has without a call to
    // DSP_colour_SetSpecialLevel.
    EXPECT_EQ(words[126 + 2], colourWord(50, 1, 2, 3));
    DSP_colour_Reset(0);
    // Shows that the reset really changed the table; otherwise the comparisons after the load
    // would pass even if nothing were loaded.
    EXPECT_NE(COLOURTABLE.rgb[5][0], before.rgb[5][0]);
    ASSERT_EQ(DSP_colour_LoadDrawingColours(), 0);
    // A byte comparison of floats: the percentages must come back to exactly the same value, not
    // merely close to it.
    EXPECT_EQ(std::memcmp(COLOURTABLE.rgb, before.rgb, sizeof before.rgb), 0);
    EXPECT_EQ(std::memcmp(COLOURTABLE.roles, before.roles, sizeof before.roles), 0);
    EXPECT_EQ(COLOURTABLE.levels[5], 77);
}

TEST_F(ColourTest, RecordsByLength) {
    DSP_colour_Reset(0);
    const ColourTable defaults = COLOURTABLE;
    // A 131-word record whose user colour 5 holds red 120: that colour keeps
    // its default, its level and the others are taken.
    std::uint32_t full[kColourRecordWords] = {};
    // 125 words cover the 120 user and the 5 special colours, each at level 60 and 40 percent.
    for (int c = 0; c < 125; ++c) full[6 + c] = colourWord(60, 40, 40, 40);
    full[6 + 5] = colourWord(33, 120, 0, 0);
    DSP_colour_ApplyRecord(full, kColourRecordWords);
    EXPECT_EQ(COLOURTABLE.rgb[5][0], defaults.rgb[5][0]);
    EXPECT_EQ(COLOURTABLE.levels[5], 33);
    EXPECT_FLOAT_EQ(COLOURTABLE.rgb[4][1], 0.4f);
    // The old forms: standard-palette indices in halves; half 11 = 0 and
    // half 12 = 63 give special colours 3 and 4 entries 63 and 26.
    for (int n : {10, 27}) {
        SCOPED_TRACE(n);
        // One buffer serves both lengths: the words filled in are 0, 5, 6 and 7, all inside the
        // shorter form of 10, so the same colours are expected from either.
        std::uint32_t old[27] = {};
        old[0] = 2 | 3u << 16;       // user colours 0 and 1: entries 2 and 3
        old[5] = 0 | 63u << 16;      // halves 10, 11
        old[6] = 63;                 // half 12
        old[7] = 1u << 16;           // half 15: entry 1
        DSP_colour_ApplyRecord(old, n);
        // The palette gives whole percentages while the table holds fractions, hence the division
        // by 100. Red and blue are compared.
        auto expectStandard = [](int entry, int index) {
            std::int16_t r, g, b;
            DSP_colour_GetStandard(index, r, g, b);
            EXPECT_FLOAT_EQ(COLOURTABLE.rgb[entry][0], r / 100.0f) << entry;
            EXPECT_FLOAT_EQ(COLOURTABLE.rgb[entry][2], b / 100.0f) << entry;
        };
        expectStandard(0, 2);
        expectStandard(1, 3);
        // Special colours follow the 120 user colours in the table, so entries 122, 123 and 124
        // are special colours 2, 3 and 4.
        expectStandard(123, 63);
        expectStandard(124, 26);
        expectStandard(122, 1);
    }
    // Any other length leaves the defaults.
    DSP_colour_ApplyRecord(full, 50);
    // No reset stands between the records, so the earlier ones have already written to the table.
    // Finding the defaults again means that DSP_colour_ApplyRecord puts them back itself.
    EXPECT_EQ(std::memcmp(COLOURTABLE.rgb, defaults.rgb, sizeof defaults.rgb), 0);
}

TEST_F(ColourTest, RangesAreChecked) {
    // Both the colour number and the percentages are at their highest accepted value; the next two
    // calls go one step over each.
    EXPECT_EQ(DSP_colour_SetUser(119, 100, 100, 100), 0);
    EXPECT_EQ(DSP_colour_SetUser(120, 0, 0, 0), -1);
    EXPECT_EQ(DSP_colour_SetUser(0, 101, 0, 0), -1);
    EXPECT_EQ(DSP_colour_SetSpecialLevel(5, 50), -1);
    std::int32_t pen = 0;
    // The return value carries the result here, 140 for index 15, instead of the 0 that means
    // success in the setters. A bad index still gives -1.
    EXPECT_EQ(DSP_colour_InterfacePen(15, pen), 140);
    EXPECT_EQ(DSP_colour_InterfacePen(16, pen), -1);
    DSP_colour_SetUser(3, 50, 50, 50);
    DSP_colour_SetUser(7, 50, 50, 50);
    // Colours 3 and 7 both lie at distance 0. The answer 4 is colour 3 counted from 1.
    EXPECT_EQ(DSP_colour_NearestUser(50, 50, 50), 4);  // the lower of two at the same distance
}

TEST_F(ColourTest, ColourMapLines) {
    struct Case {
        const char* text;
        int count;
        int size;
        // From a 301 line this is 3 d d, with d the line's last number: 10 gives 300 and 200 gives
        // 120000.
        std::uint32_t threshold;
        int last[3];
    };
    const Case cases[] = {
        {"301 64 10\n0 0 0 0\n1 255 255 255\n2 255 0 0\n", 3, 64, 300, {255, 0, 0}},
        {"12 255 128 0; orange\n", 1, 0, 0, {255, 128, 0}},
        {"301 20 -5\n", 0, 0, 0, {0, 0, 0}},           // cut at the sign: two numbers, not key 300
        {"1 300 20 20\n", 1, 0, 0, {44, 20, 20}},      // intensities modulo 256
        {"301 300 200\n", 0, 256, 120000, {0, 0, 0}},  // the size is bounded, 3 d d does not wrap
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ColourMap m;
        // Zeroed first, so that a 0 after reading shows that no line set the threshold.
        m.threshold = 0;
        DSP_cmap_ReadLines(m, c.text, 256);
        EXPECT_EQ(m.count, c.count);
        EXPECT_EQ(m.size, c.size);
        EXPECT_EQ(m.threshold, c.threshold);
        if (c.count > 0) {
            // Entries are stored in reading order, not under the number that starts the line: the
            // line with 12 ends up in entry 0.
            for (int k = 0; k < 3; ++k) EXPECT_EQ(m.entries[c.count - 1][k], c.last[k]);
        }
    }
    ColourMap small;
    DSP_cmap_ReadLines(small, "0 1 2 3\n1 4 5 6\n2 7 8 9\n", 64);
    EXPECT_EQ(small.count, 8);
    EXPECT_EQ(small.entries[0][0], 255);  // the eight standard colours replace the three read
    EXPECT_EQ(small.entries[7][2], 255);
    EXPECT_EQ(small.threshold, 3000u);
}

TEST_F(ColourTest, FindOrAddAddsOnlyBeyondTheThreshold) {
    DSP_cmap_ReadLines(COLOURMAPS[0], "301 16 0\n0 0 0 0\n", 256);
    // The 301 line has already set the threshold to 3 x 0 x 0 = 0, so it can only be overridden
    // after the lines are read.
    COLOURMAPS[0].threshold = 3000;
    // (30, 40, 20): 900 + 1600 + 400 = 2900; (30, 40, 21): 3341 > 3000.
    EXPECT_EQ(DSP_cmap_FindOrAdd(30, 40, 20, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(COLOURMAPS[0].count, 1);
    // (50, 20, 10): 2500 + 400 + 100 = 3000, not beyond.
    EXPECT_EQ(DSP_cmap_FindOrAdd(50, 20, 10, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(COLOURMAPS[0].count, 1);
    int R = 0, G = 0, B = 0;
    // (51, 20, 0): 2601 + 400 = 3001.
    EXPECT_EQ(DSP_cmap_FindOrAdd(51, 20, 0, &R, &G, &B), 1);
    EXPECT_EQ(COLOURMAPS[0].count, 2);
    EXPECT_EQ(R, 51);
    COLOURMAPS[0].size = 0;
    // Size 0 leaves no room to add. White is 195075 from black but 204² + 235² + 255² = 161866
    // from (51, 20, 0), so entry 1 is the nearest.
    EXPECT_EQ(DSP_cmap_FindOrAdd(255, 255, 255, nullptr, nullptr, nullptr), 1);  // nearest; never added
    EXPECT_EQ(COLOURMAPS[0].count, 2);
}

TEST_F(ColourTest, EveryColourLevelAndRoleReadsBackAsSet) {
    // User colours 0, 57 and 119 and special colours 0 and 4, each its own
    // percentages and level; the pens are the colour map's entries.
    struct User {
        int c, r, g, b, level;
    };
    for (const User u : {User{0, 1, 2, 3, 4}, User{57, 100, 50, 25, 99}, User{119, 0, 100, 7, 0}}) {
        SCOPED_TRACE(u.c);
        ASSERT_EQ(DSP_colour_SetUser(u.c, u.r, u.g, u.b), 0);
        ASSERT_EQ(DSP_colour_SetUserLevel(u.c, u.level), 0);
        // -1 is no valid percentage or level, so a getter that returned 0 without writing its
        // outputs would be noticed.
        std::int16_t r = -1, g = -1, b = -1, v = -1;
        ASSERT_EQ(DSP_colour_GetUser(u.c, r, g, b), 0);
        // The table keeps fractions, 7 percent as 0.07, so the getter has to arrive at the same
        // whole number again and not at one below it.
        EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{u.r, u.g, u.b}));
        ASSERT_EQ(DSP_colour_GetUserLevel(u.c, v), 0);
        EXPECT_EQ(v, u.level);
        std::int32_t pen = -1;
        ASSERT_EQ(DSP_colour_GetUserPen(u.c, pen), 0);
        EXPECT_EQ(pen, DSP_cmap_PenOf(u.c));
    }
    for (const User s : {User{0, 9, 8, 7, 6}, User{4, 60, 70, 80, 100}}) {
        SCOPED_TRACE(s.c);
        ASSERT_EQ(DSP_colour_SetSpecial(s.c, s.r, s.g, s.b), 0);
        ASSERT_EQ(DSP_colour_SetSpecialLevel(s.c, s.level), 0);
        std::int16_t r = -1, g = -1, b = -1, v = -1;
        ASSERT_EQ(DSP_colour_GetSpecial(s.c, r, g, b), 0);
        EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{s.r, s.g, s.b}));
        ASSERT_EQ(DSP_colour_GetSpecialLevel(s.c, v), 0);
        EXPECT_EQ(v, s.level);
        EXPECT_EQ(COLOURTABLE.levels[120 + s.c], s.level);
        std::int32_t pen = -1;
        ASSERT_EQ(DSP_colour_GetSpecialPen(s.c, pen), 0);
        EXPECT_EQ(pen, DSP_cmap_PenOf(120 + s.c));
    }
    // Outside the ranges: refused, nothing read.
    std::int16_t r = -1, g = -1, b = -1, v = -1;
    std::int32_t pen = -1;
    // The nearest numbers outside 0 to 119 on either side; for the special colours below these are
    // -1 and 5.
    for (const int c : {-1, 120}) {
        EXPECT_EQ(DSP_colour_GetUser(c, r, g, b), -1);
        EXPECT_EQ(DSP_colour_GetUserLevel(c, v), -1);
        EXPECT_EQ(DSP_colour_GetUserPen(c, pen), -1);
        EXPECT_EQ(DSP_colour_SetUserLevel(c, 5), -1);
    }
    for (const int s : {-1, 5}) {
        EXPECT_EQ(DSP_colour_GetSpecial(s, r, g, b), -1);
        EXPECT_EQ(DSP_colour_GetSpecialLevel(s, v), -1);
        EXPECT_EQ(DSP_colour_GetSpecialPen(s, pen), -1);
        EXPECT_EQ(DSP_colour_SetSpecial(s, 1, 1, 1), -1);
    }
    EXPECT_EQ(DSP_colour_SetUserLevel(3, 101), -1);
    EXPECT_EQ(DSP_colour_SetSpecialLevel(3, -1), -1);
    // The refused getters must leave their outputs alone, so a caller keeps the values it had.
    EXPECT_EQ((std::array<int, 4>{r, g, b, v}), (std::array<int, 4>{-1, -1, -1, -1}));
    // The six role items in and out, four bytes each.
    std::uint8_t roles[6][4];
    // The bytes run 1 to 4, 11 to 14 and so on up to 51 to 54, all different, so a swapped item or
    // byte would show.
    for (int i = 0; i < 6; ++i)
        for (int k = 0; k < 4; ++k) roles[i][k] = static_cast<std::uint8_t>(10 * i + k + 1);
    ASSERT_EQ(DSP_colour_SetRoles(6, roles), 0);
    std::uint8_t back[6][4] = {};
    ASSERT_EQ(DSP_colour_GetRoles(6, back), 0);
    EXPECT_EQ(std::memcmp(back, roles, sizeof roles), 0);
    // The count must be exactly six: one fewer is refused on reading, one more on writing.
    EXPECT_EQ(DSP_colour_GetRoles(5, back), -1);
    EXPECT_EQ(DSP_colour_SetRoles(7, roles), -1);
}

TEST_F(ColourTest, TheNearestStandardEntryAndADevicesEntryOfPercentages) {
    // Each standard entry is nearest to itself; the lowest index wins a tie
    // (entry 0 black and a grey far from every other: none nearer).
    for (int i = 0; i < 64; ++i) {
        std::int16_t r, g, b;
        DSP_colour_GetStandard(i, r, g, b);
        // The palette may hold the same colour twice, so the test compares the colours found and
        // asks for an index no higher than i instead of i itself.
        const int found = DSP_colour_NearestStandard(r, g, b);
        std::int16_t fr, fg, fb;
        DSP_colour_GetStandard(found, fr, fg, fb);
        EXPECT_EQ((std::array<int, 3>{fr, fg, fb}), (std::array<int, 3>{r, g, b})) << i;
        EXPECT_LE(found, i) << "an equal entry before it wins";
    }
    std::int16_t r = 1, g = 1, b = 1;
    // One past the last entry gives black. The outputs start at 1 so that the zeros are seen to be
    // written.
    DSP_colour_GetStandard(64, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{0, 0, 0}));
    // Percentages become intensities p x 2.55 rounded: 100 -> 255, 50 -> 128, 0 -> 0.
    const std::int32_t entry = DSP_colour_DeviceEntryOf(100, 50, 0);
    ASSERT_GE(entry, 0);
    // The same colour given directly as intensities must lead to the same entry: 50 x 2.55 = 127.5
    // rounds up to 128.
    std::int32_t again = DSP_cmap_FindOrAdd(255, 128, 0, nullptr, nullptr, nullptr);
    EXPECT_EQ(again, entry);
    EXPECT_EQ(DSP_colour_DeviceEntryOf(101, 0, 0), -1);
    EXPECT_EQ(DSP_colour_DeviceEntryOf(0, -1, 0), -1);
}
}  // namespace
