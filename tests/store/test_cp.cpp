// Code pages: the pairs that convert, the rules of the 0-to-3 converter and
// the round trips.
#include "store/cp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(CodePages, PairsWithoutAConverterAndEmptyTexts) {
    struct Case { int from, to; const char* text; int length; std::int16_t error; };
    // Each row passes length 0, which shows the order of the checks. A pair without a converter
    // gives 1 before the length matters, 0 to 4 gives 2 for the empty text, and 5 to 5 and 4 to 5
    // succeed regardless.
    const Case cases[] = {
        {5, 5, "abc", 0, 0}, {4, 5, "abc", 0, 0}, {1, 0, "abc", 0, 1}, {0, 1, "abc", 0, 1},
        {3, 4, "abc", 0, 1}, {4, 3, "abc", 0, 1}, {0, 4, "", 0, 2}, {2, 6, "abc", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        char text[8] = {};
        std::strcpy(text, c.text);
        std::int16_t error = 9;
        DWF_cp_Convert(c.from, c.to, text, c.length, error);
        EXPECT_EQ(error, c.error);
        EXPECT_STREQ(text, c.text);
    }
    EXPECT_EQ(DWF_cp_SystemPage(), 4);
}

TEST(CodePages, ZeroToThreeMapsItsBytesAndBackKeepsOnlyByteEight) {
    struct Case { unsigned char in, to3, back; };
    // Byte 8 travels as '{', which is byte 123. A real 123 therefore has to become '#', or it
    // would come back as 8. The bytes replaced by '#' are lost for good.
    const Case cases[] = {{8, '{', 8}, {123, '#', '#'}, {177, '#', '#'}, {216, '#', '#'}, {237, '#', '#'},
                          {176, 176, 176}, {217, 217, 217}, {'A', 'A', 'A'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.in));
        char t[2] = {static_cast<char>(c.in), 0};
        std::int16_t error = 0;
        DWF_cp_Convert(0, 3, t, 1, error);
        EXPECT_EQ(static_cast<unsigned char>(t[0]), c.to3);
        DWF_cp_Convert(3, 0, t, 1, error);
        EXPECT_EQ(static_cast<unsigned char>(t[0]), c.back);
    }
}

TEST(CodePages, ZeroToFourAndBackLeavesEveryByteAndOnlyItsRangeMoves) {
    char all[256];
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    char text[256];
    std::memcpy(text, all, 256);
    std::int16_t error = 0;
    // The length must be passed as 256: the buffer starts with a zero byte and has no terminator.
    DWF_cp_Convert(0, 4, text, 256, error);
    ASSERT_EQ(error, 0);
    int moved = 0;
    for (int i = 0; i < 256; ++i) {
        const bool inRange = i >= 155 && i <= 252;
        if (!inRange) {
            EXPECT_EQ(static_cast<unsigned char>(text[i]), i) << i;
        }
        if (static_cast<unsigned char>(text[i]) != i) ++moved;
    }
    // Without this check a converter that changes nothing would pass, since the round trip below
    // would also match.
    EXPECT_GT(moved, 0);
    DWF_cp_Convert(4, 0, text, 256, error);
    EXPECT_EQ(std::memcmp(text, all, 256), 0);
}

TEST(CodePages, TableConvertersPassBytesBelow123) {
    for (const auto& [from, to] : {std::pair{2, 3}, {2, 4}, {3, 2}, {4, 2}, {2, 0}})
        for (int c = 0; c < 123; ++c) {
            if (from == 2 && to == 0) continue;
            EXPECT_EQ(DWF_cp_ConvertByte(from, to, static_cast<std::uint8_t>(c)), c) << from << to << c;
        }
    // From 0 to 2 even bytes below 123 change, 8 to 123 and 22 to 93, so that direction cannot
    // join the loop above.
    EXPECT_EQ(DWF_cp_ConvertByte(0, 2, 8), 123);
    EXPECT_EQ(DWF_cp_ConvertByte(2, 0, 123), 8);
    EXPECT_EQ(DWF_cp_ConvertByte(0, 2, 22), 93);
}

}  // namespace
