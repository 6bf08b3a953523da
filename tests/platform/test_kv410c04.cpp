// The built-in stroke font: glyph points by value, the simple step table read
// back the way the note drawer reads it, tolerance symbols, the font record.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/kv410c04.h"

namespace {

// A segment on the glyph grid, ends in the order drawn.
using Segment = std::tuple<int, int, int, int>;

// The segments of the step table as the note drawer reads it: the first pair
// and the pair after a lift {0, 0} move with the pen up, every other pair
// draws from the previous point.
std::vector<Segment> readSteps(int byte) {
    std::int32_t pairs[2 * 512];
    const int n = NLS_strk_GetStrokeAscii(byte, pairs, 512);
    std::vector<Segment> out;
    int x = 0, y = 0;
    bool down = false;
    for (int i = 0; i < n; ++i) {
        const int dx = pairs[2 * i], dy = pairs[2 * i + 1];
        if (dx == 0 && dy == 0) {
            down = false;
            continue;
        }
        if (down) out.emplace_back(x, y, x + dx, y + dy);
        x += dx;
        y += dy;
        down = true;
    }
    return out;
}

// The segments of the stroke points (pen-up point, pen-down point) in grid units.
std::vector<Segment> readPoints(int code) {
    double p[4 * 256];
    const int n = NLS_strk_GetStrokeData(code, p, 256);
    std::vector<Segment> out;
    int x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
        const double gx = p[4 * i] * kAsciiGridX, gy = p[4 * i + 1] * kAsciiGridY;
        const int ix = static_cast<int>(std::lround(gx)), iy = static_cast<int>(std::lround(gy));
        EXPECT_NEAR(gx, ix, 1e-12);
        EXPECT_NEAR(gy, iy, 1e-12);
        EXPECT_EQ(p[4 * i + 2], 0.0);
        EXPECT_EQ(p[4 * i + 3], i % 2 == 0 ? 0.0 : 1.0) << "code " << code << " point " << i;
        if (p[4 * i + 3] != 0.0) out.emplace_back(x, y, ix, iy);
        x = ix;
        y = iy;
    }
    return out;
}

class StrokeFont : public ::testing::Test {
protected:
    void TearDown() override { KV_c04_SetFullFont(true); }
};

}  // namespace

TEST_F(StrokeFont, GlyphPointsAreTheGridInFractionsOfTheCell) {
    // 'L' is "0600 0040"; 'j' reaches below the base line: "2526 242a 2a1b 1b0a".
    struct Case { int code; std::vector<std::array<double, 4>> points; };
    const Case cases[] = {
        {'L', {{0, 1, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {1, 0, 0, 1}}},
        {'j', {{0.5, 5 / 6.0, 0, 0}, {0.5, 1, 0, 1}, {0.5, 4 / 6.0, 0, 0}, {0.5, -1 / 6.0, 0, 1},
               {0.5, -1 / 6.0, 0, 0}, {0.25, -2 / 6.0, 0, 1}, {0.25, -2 / 6.0, 0, 0}, {0, -1 / 6.0, 0, 1}}},
        {' ', {}},
    };
    for (const Case& c : cases) {
        double p[4 * 16];
        const int n = NLS_strk_GetStrokeData(c.code, p, 16);
        ASSERT_EQ(n, static_cast<int>(c.points.size())) << c.code;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(p[4 * i + k], c.points[i][k]) << c.code << " " << i;
    }
    // At most the capacity: the rest of the buffer is left alone.
    double p[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(NLS_strk_GetStrokeData('L', p, 1), 1);
    EXPECT_EQ(p[1], 1.0);
    EXPECT_EQ(p[4], 9.0);
    // A code without a glyph is a box round the cell; a two-byte code {0, b} is the byte b.
    const std::vector<Segment> box = {{0, 0, 4, 0}, {4, 0, 4, 6}, {4, 6, 0, 6}, {0, 6, 0, 0}};
    EXPECT_EQ(readPoints(200), box);
    EXPECT_EQ(readPoints(0x8140), box);
    EXPECT_EQ(readPoints(31), box);
    EXPECT_EQ(readPoints(0x0041), readPoints('A'));
    EXPECT_EQ(readPoints('A'), (std::vector<Segment>{{0, 0, 2, 6}, {2, 6, 4, 0}, {1, 3, 3, 3}}));
    EXPECT_EQ(readPoints('H'), (std::vector<Segment>{{0, 0, 0, 6}, {4, 0, 4, 6}, {0, 3, 4, 3}}));
}

// The step table draws the same strokes as the glyph points, for every
// printable character: a stroke that starts where the last ended goes on
// without a lift, a glyph starting at the cell origin still draws its first
// stroke (both were once lost: 'F' drew only its bar).
TEST_F(StrokeFont, TheStepTableDrawsEveryStrokeOfTheGlyph) {
    EXPECT_EQ(readSteps('F'), (std::vector<Segment>{{0, 0, 0, 6}, {0, 6, 4, 6}, {0, 3, 3, 3}}));
    EXPECT_EQ(readSteps('L'), (std::vector<Segment>{{0, 6, 0, 0}, {0, 0, 4, 0}}));
    std::int32_t pairs[2 * 16];
    ASSERT_EQ(NLS_strk_GetStrokeAscii('L', pairs, 16), 3);
    const std::int32_t l[6] = {0, 6, 0, -6, 4, 0};
    EXPECT_EQ(std::memcmp(pairs, l, sizeof l), 0);
    ASSERT_EQ(NLS_strk_GetStrokeAscii('-', pairs, 16), 2);
    const std::int32_t dash[4] = {0, 3, 4, 0};
    EXPECT_EQ(std::memcmp(pairs, dash, sizeof dash), 0);
    // '+' is "2125 0343": two strokes apart, one lift between them.
    ASSERT_EQ(NLS_strk_GetStrokeAscii('+', pairs, 16), 5);
    const std::int32_t plus[10] = {2, 1, 0, 4, 0, 0, -2, -2, 4, 0};
    EXPECT_EQ(std::memcmp(pairs, plus, sizeof plus), 0);
    for (int c = 32; c <= 126; ++c) EXPECT_EQ(readSteps(c), readPoints(c)) << "character " << c;
    // Only the low byte names the character; at most the capacity.
    EXPECT_EQ(readSteps(0x100 + 'K'), readPoints('K'));
    std::int32_t few[4] = {7, 7, 7, 7};
    EXPECT_EQ(NLS_strk_GetStrokeAscii('L', few, 1), 1);
    EXPECT_EQ(few[0], 0);
    EXPECT_EQ(few[1], 6);
    EXPECT_EQ(few[2], 7);
}

TEST_F(StrokeFont, ToleranceSymbolsByCodeAndInText) {
    struct Case { int code, symbol; };
    const Case cases[] = {{0xEB3F, 0}, {0xEB40, 1}, {0xEB42, 3}, {0xEB45, 6}, {0xEB46, 0},
                          {0x1EB41, 2}, {0x0041, 0}};
    for (const Case& c : cases) EXPECT_EQ(NLS_geotl_gtolchk(c.code), c.symbol) << std::hex << c.code;
    // Straightness is "0343"; perpendicularity "0040 2026": {pen, x, y}.
    double p[3 * 8];
    ASSERT_EQ(NLS_strk_GetStrokeGeotol(0xEB40, p, 8), 2);
    const double straight[6] = {0, 0, 0.5, 1, 1, 0.5};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(p[i], straight[i]);
    ASSERT_EQ(NLS_strk_GetStrokeGeotol(0xEB43, p, 8), 4);
    const double perpendicular[12] = {0, 0, 0, 1, 1, 0, 0, 0.5, 0, 1, 0.5, 1};
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(p[i], perpendicular[i]);
    EXPECT_EQ(NLS_strk_GetStrokeGeotol('A', p, 8), 0);
    EXPECT_EQ(NLS_strk_GetStrokeGeotol(0xEB45, p, 3), 3);
    // In a double-byte text: by whole two-byte codes only.
    struct Text { std::string bytes; int n; int found; };
    const Text texts[] = {{std::string("\0A\xEB\x42", 4), 4, 1},
                          {std::string("\0A\xEB\x42", 4), 3, 0},
                          {std::string("A\xEB\x40\0", 4), 4, 0},
                          {std::string("\xEB\x45", 2), 2, 1},
                          {std::string("\xEB\x46", 2), 2, 0}};
    for (const Text& t : texts) EXPECT_EQ(NLS_geotl_gtolschk(t.bytes.data(), t.n), t.found) << t.n;
    double f1 = 0, f2 = 0;
    EXPECT_EQ(NLS_geotl_gtolmods(1, &f1, &f2), 0);
    EXPECT_EQ(f1, 1.0);
    EXPECT_EQ(f2, 1.0);
}

TEST_F(StrokeFont, FontRecordAndTextLengths) {
    const auto* r = static_cast<const KvFontRecord*>(KV_c04_FontRecord());
    EXPECT_EQ(r->fullFont, 1);
    const double cell[8] = {1, 1, 0, 0, 1, 1, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(r->cell[i], cell[i]) << i;
    KV_c04_SetFullFont(false);
    EXPECT_EQ(static_cast<const KvFontRecord*>(KV_c04_FontRecord())->fullFont, 0);
    KV_c04_SetFullFont(true);
    EXPECT_EQ(static_cast<const KvFontRecord*>(KV_c04_FontRecord())->fullFont, 1);
    struct Case { std::string text; int n, length; };
    const Case cases[] = {{std::string("AB\0\0", 4), 4, 2}, {std::string("\0\0", 2), 2, 0},
                          {std::string("A\0B", 3), 3, 3}, {std::string("AB\0", 3), 1, 1}};
    for (const Case& c : cases) EXPECT_EQ(NLS_code_txtlen(0, c.text.data(), c.n), c.length);
    EXPECT_EQ(NLS_code_object(3, 0x8140), 0x8140);
}
