// The drawing colours matched against the host's palette.
#include <gtest/gtest.h>

#include <vector>

#include "common/le.h"
#include "files/col.h"

namespace {

// The palette index of the cube entry (red and green of eight levels, blue
// of four).
int cube(int r, int g, int b) { return r << 5 | g << 2 | b; }

TEST(Palette, ExactMatchesFallbacksAndTies) {
    struct Case {
        const char* what;
        std::uint8_t pct[3];
        int entry;
    };
    const Case cases[] = {
        {"black", {0, 0, 0}, cube(0, 0, 0)},
        {"white", {100, 100, 100}, cube(7, 7, 3)},
        {"exact: level 36 is 14 percent, 85 is 33", {14, 0, 33}, cube(1, 0, 1)},
        {"near 73 (29 %): 30 % quantises to 77, nearest 73", {30, 30, 30}, cube(2, 2, 1)},
        {"a tie between 0 and 36 takes the lower", {7, 0, 0}, cube(0, 0, 0)},
        {"17 % blue is 43, nearer 85 than 0", {0, 0, 17}, cube(0, 0, 1)},
        {"93 % is 237, between 219 and 255: the lower", {93, 0, 0}, cube(6, 0, 0)},
        {"past 100 percent is the top level", {200, 0, 0}, cube(7, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(DWF_col_FindEntry(c.pct), c.entry) << c.what;
    EXPECT_EQ(DWF_col_PaletteEntry(cube(3, 5, 2)), (std::array<std::uint8_t, 3>{109, 182, 170}));
}

TEST(Palette, SixteenColoursFromTheList) {
    // Colours 0-10 and 120-124 of the list; a colour past its end is black.
    std::vector<std::uint8_t> list(4 * 125, 0);
    list[4 * 3 + 0] = 100;                       // colour 3 red
    list[4 * 121 + 1] = 100;                     // colour 121 green
    list[4 * 124 + 2] = 100;                     // colour 124 blue: past a shortened list
    std::uint8_t words[32];
    DWF_col_MatchPalette(words, list.data(), 4 * 124);
    EXPECT_EQ(le::u16(words + 2 * 3), DWF_col_ColourNumber(cube(7, 0, 0)));
    EXPECT_EQ(le::u16(words + 2 * 12), DWF_col_ColourNumber(cube(0, 7, 0)));
    EXPECT_EQ(le::u16(words + 2 * 15), DWF_col_ColourNumber(cube(0, 0, 0)));
    EXPECT_EQ(le::u16(words + 2 * 0), DWF_col_ColourNumber(cube(0, 0, 0)));
}

}  // namespace
