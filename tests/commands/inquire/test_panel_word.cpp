// The panel's per-word interpretation: each shape formatted and read back
// to the same word, the shapes chosen by type, subtype and position (a
// fill's boundaries walked), and texts and indexes that must be refused
// leaving the word as it was.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/inquire/panel.h"

namespace {

std::uint32_t Real(float f) { return std::bit_cast<std::uint32_t>(f); }
std::uint32_t Halves(std::uint16_t low, std::uint16_t high) { return low | (std::uint32_t{high} << 16); }

TEST(PanelWord, ShapesFormattedAndReadBack) {
    // A fill: word 0 halves, 1-8 reals, a boundary of 8 words at 9 (one
    // kind-1 segment of 3 points at 10, its points 11-16), then a header
    // whose count is 0 ends the walk.
    std::vector<std::uint32_t> fill(18, Real(1.5f));
    fill[0] = Halves(3, 7);
    fill[9] = Halves(8, 0);
    fill[10] = Halves(3, 1);
    fill[17] = Halves(0, 0);
    struct Case {
        const char* what;
        std::int16_t type, subtype;
        std::vector<std::uint32_t> payload;
        int index;
        const char* text;
    };
    const std::vector<Case> cases = {
        {"line real", 2, 0, {Real(0.6f), Real(-0.8f), Real(12.25f), 0, 0}, 2, "12.25"},
        {"point chain real", 21, 0, {Real(2), Real(1), Real(2), Real(3), Real(4)}, 4, "4"},
        {"note position", 1000, 0, std::vector<std::uint32_t>(12, Real(-3.5f)), 3, "-3.5"},
        {"note halves", 1000, 0, {0, Halves(5, 65535), 0, 0, 0, 0, 0, 0, 0, 0}, 1, "5 65535"},
        {"note text bytes", 1000, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x44434241u}, 9, "65 66 67 68"},
        {"note signed bytes", 1000, 12, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80ff0141u}, 9, "65 1 -1 -128"},
        {"offset curve's last word", 15, 2, {0, 0, 0, 0, Real(2), Halves(17, 0)}, 5, "17 0"},
        {"curve real", 15, 0, {0, 0, 0, 0, Real(2), Halves(17, 0)}, 5, "2.38220739e-44"},
        {"instance halves", 2001, 0, {0, 0, 0, 0, 0, Halves(1, 2)}, 5, "1 2"},
        {"container record", 3005, 0, {Halves(9, 4)}, 0, "9 4"},
        {"model root real", 3001, 0, {0, 0, 0, 0, Real(0.5f), 0}, 4, "0.5"},
        {"model root characters", 3001, 0, {0, 0, 0, 0, 0, 0x20204b56u}, 5, "86 75 32 32"},
        {"directory bytes and high half", 3002, 0, {0x0102fe05u}, 0, "5 -2 258"},
        {"colour record number", 3100, 0, {0, 0, static_cast<std::uint32_t>(-7), 0, 0, 0, 0}, 2, "-7"},
        {"display list", 3200, 0, std::vector<std::uint32_t>(16, Halves(1, 1)), 10, "1 1"},
        {"display list text", 3200, 0, std::vector<std::uint32_t>(16, 0x41414141u), 11, "65 65 65 65"},
        {"fill header", 2110, 0, fill, 0, "3 7"},
        {"fill boundary header", 2110, 0, fill, 9, "8 0"},
        {"fill segment header", 2110, 0, fill, 10, "3 1"},
        {"fill point", 2110, 0, fill, 13, "1.5"},
        {"fill header after the boundary", 2110, 0, fill, 17, "0 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t attr[20] = {c.type, c.subtype};
        const int n = static_cast<int>(c.payload.size());
        char text[kDwordTextBytes] = "untouched";
        ASSERT_TRUE(INQ_panel_FormatDword(attr, c.index, c.payload.data(), n, text));
        EXPECT_EQ(std::string(text), c.text);
        std::vector<std::uint32_t> back = c.payload;
        back[static_cast<std::size_t>(c.index)] = 0x5a5a5a5au;
        ASSERT_TRUE(INQ_panel_ParseDword(attr, c.index, back.data(), n, text));
        EXPECT_EQ(back, c.payload);
    }
}

TEST(PanelWord, RefusedTextsAndIndexesLeaveTheWord) {
    // Index at or past the length (a blank row, or the row of the length
    // itself), a negative one, texts that do not read, values out of their
    // range or not finite, and a type without an interpretation.
    struct Case { const char* what; std::int16_t type; int index; const char* text; };
    const Case cases[] = {
        {"index = length", 2, 5, "1"},
        {"index past the length", 2, 40, "1"},
        {"negative index", 2, -1, "1"},
        {"not a number", 2, 0, "abc"},
        {"trailing rubbish", 2, 0, "1.5x"},
        {"infinite", 2, 0, "1e39"},
        {"not a number at all", 2, 0, "nan"},
        {"one half only", 3005, 0, "7"},
        {"half out of range", 3005, 0, "70000 1"},
        {"byte out of range", 1000, 9, "1 2 3 300"},
        {"three bytes", 1000, 9, "1 2 3"},
        {"no interpretation", 2004, 0, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::int16_t attr[20] = {c.type, 0};
        std::vector<std::uint32_t> payload(10, 0x12345678u);
        const auto before = payload;
        EXPECT_FALSE(INQ_panel_ParseDword(attr, c.index, payload.data(), 5, c.text));
        EXPECT_EQ(payload, before);
        char text[kDwordTextBytes] = "untouched";
        if (c.index < 0 || c.index >= 5 || c.type == 2004) {
            EXPECT_FALSE(INQ_panel_FormatDword(attr, c.index, payload.data(), 5, text));
            EXPECT_EQ(std::string(text), "untouched");
        }
    }
}

}  // namespace
