/*
 * Checks the bit and word packing routines against literal values, mostly by changing a small
 * buffer or dword and comparing the whole result. Bits are numbered from the most significant end
 * of their unit, while the units themselves lie in memory low byte first. The tests share no
 * state, so they can run in any order.
 */
#include "store/pack.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Widths 0, 1 and 2 select a byte, word and dword here, unlike the byte counts that
// MS_pack_TestBit takes. Op -1 toggles, 0 clears and 1 sets. Bit 3 of a word is 0x8000 >> 3 =
// 0x1000.
TEST(PackBits, ChangeBitCountsFromTheTop) {
    struct Case { const char* what; int bit, op, width; std::uint32_t before, after; };
    const Case cases[] = {
        {"toggle word bit 3", 3, -1, 1, 0x0000, 0x1000},
        {"toggle again", 3, -1, 1, 0x1000, 0x0000},
        {"negative bit is the top bit", -2, 1, 1, 0x0000, 0x8000},
        {"set byte bit 0", 0, 1, 0, 0x00, 0x80},
        {"clear byte bit 7", 7, 0, 0, 0xFF, 0xFE},
        {"set dword bit 31", 31, 1, 2, 0, 0x00000001},
        {"width 3 is a dword", 0, 1, 3, 0, 0x80000000},
        {"width 4 does nothing", 0, 1, 4, 0, 0},
        {"bit beyond the word", 16, 1, 1, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint8_t buf[4];
        buf[0] = static_cast<std::uint8_t>(c.before);
        buf[1] = static_cast<std::uint8_t>(c.before >> 8);
        buf[2] = static_cast<std::uint8_t>(c.before >> 16);
        buf[3] = static_cast<std::uint8_t>(c.before >> 24);
        MS_pack_ChangeBit(buf, c.bit, c.op, c.width);
        // The top byte needs its cast: 0x80 shifted left by 24 does not fit a signed int.
        std::uint32_t v = buf[0] | buf[1] << 8 | buf[2] << 16 | static_cast<std::uint32_t>(buf[3]) << 24;
        EXPECT_EQ(v, c.after);
    }
}

TEST(PackBits, TestBits) {
    const std::uint8_t word[2] = {0x00, 0x10};  // 0x1000: bit 3
    EXPECT_EQ(MS_pack_TestBit(word, 3, 2), 1);
    EXPECT_EQ(MS_pack_TestBit(word, 4, 2), 0);
    EXPECT_EQ(MS_pack_TestBit(word, 3, 3), 0);   // no such width
    EXPECT_EQ(MS_pack_TestBit(word, 16, 2), 0);  // outside the unit
    const std::uint8_t dword[4] = {0x01, 0, 0, 0};
    EXPECT_EQ(MS_pack_TestBit(dword, 31, 4), 1);
    EXPECT_EQ(MS_pack_TestBit(dword, 7, 1), 1);
    EXPECT_EQ(MS_pack_TestWordBit(0x8001, 0), 1);
    EXPECT_EQ(MS_pack_TestWordBit(0x8001, 15), 1);
    EXPECT_EQ(MS_pack_TestWordBit(0x8001, 1), 0);
    EXPECT_EQ(MS_pack_AndWords(0xF0F0, 0x3C3C), 0x3030);
}

TEST(PackWords, SplitWord24) {
    // Starting from all ones shows that packing also clears bits 16-23.
    std::uint32_t d = 0xFFFFFFFF;
    std::int16_t low = 4660, high = 86;
    MS_pack_SplitWord24(0, d, low, high);
    EXPECT_EQ(d >> 24, 86u);
    EXPECT_EQ(d >> 16 & 0xFF, 0u);
    EXPECT_EQ(d & 0xFFFF, 4660u);
    d |= 0x00AB0000;  // bits 16-23 are not part of either value
    low = high = 0;
    MS_pack_SplitWord24(1, d, low, high);
    EXPECT_EQ(low, 4660);
    EXPECT_EQ(high, 86);
}

TEST(PackWords, LineStyleWordLayout) {
    std::uint32_t d = 0;
    std::int16_t value = 1234, zero = 9, f5 = 0x15, f1 = 1, f2 = 2, f4a = 0xA, f4b = 0x5;
    MS_pack_LineStyleWord(0, d, value, zero, f5, f1, f2, f4a, f4b);
    // 10101 1 10 1010 0101 | 1234
    EXPECT_EQ(d, (0b1010111010100101u << 16) | 1234u);
    // The 9 passed in as zero is not stored. Presetting z2 to 9 shows that unpacking really writes
    // the 0.
    std::int16_t v2, z2 = 9, a, b, c, e, g;
    MS_pack_LineStyleWord(1, d, v2, z2, a, b, c, e, g);
    EXPECT_EQ(v2, 1234);
    EXPECT_EQ(z2, 0);
    EXPECT_EQ(a, 0x15);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    EXPECT_EQ(e, 0xA);
    EXPECT_EQ(g, 0x5);
}

}  // namespace
