#include "store/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

namespace {

TEST(TextFields, AssignFieldPadsCutsAndOverlaps) {
    struct Case { const char* what; std::string dst; int s1, e1; std::string src; int s2, e2; std::string expected; };
    const Case cases[] = {
        {"shorter source pads", "######", 1, 6, "abc", 1, 3, "abc   "},
        {"longer source cut", "###", 1, 3, "abcdef", 1, 6, "abc"},
        {"middle columns", "########", 3, 5, "xyzw", 2, 3, "##yz ###"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string d = c.dst;
        MS_text_AssignField(d.data(), c.s1, c.e1, c.src.data(), c.s2, c.e2);
        EXPECT_EQ(d, c.expected);
    }
    std::string s = "abcdef";
    MS_text_AssignField(s.data(), 2, 6, s.data(), 1, 5);  // overlapping shift right
    EXPECT_EQ(s, "aabcde");
}

TEST(TextFields, CopyPaddedAndCompare) {
    char f[6] = {'#', '#', '#', '#', '#', '#'};
    MS_text_CopyPadded(f, 5, "ab", 2);
    EXPECT_EQ(std::string(f, 6), "ab   #");
    MS_text_CopyPadded(f, 5, "zz", 0);
    EXPECT_EQ(std::string(f, 6), "ab   #");
    MS_text_CopyPadded(f, 3, "wxyz", 4);
    EXPECT_EQ(std::string(f, 6), "wxy  #");
    EXPECT_EQ(MS_text_SameChars("xabc", 2, "abcx", 1, 3), 1);
    EXPECT_EQ(MS_text_SameChars("xabc", 2, "abdx", 1, 3), 0);
}

TEST(TextFields, FindCharacters) {
    EXPECT_EQ(MS_text_FindChar("+-*/", '*'), 3);
    EXPECT_EQ(MS_text_FindChar("+-*/", 'x'), 0);
    EXPECT_EQ(MS_text_FindCharInRange("ab,cd,ef", 4, 8, ','), 6);
    EXPECT_EQ(MS_text_FindCharInRange("ab\0cd,", 1, 6, ','), 0);  // stops at the zero byte
    char line[82];
    std::memset(line, ' ', sizeof line);
    EXPECT_EQ(MS_text_FindCloseParen(line), 80);
    line[80] = ')';  // beyond the 80 columns
    EXPECT_EQ(MS_text_FindCloseParen(line), 80);
    line[12] = ')';
    EXPECT_EQ(MS_text_FindCloseParen(line), 12);
    EXPECT_EQ(MS_text_LastCloseParen("a)b)c"), 3);
    EXPECT_EQ(MS_text_LastCloseParen("abc"), 3);
    EXPECT_EQ(MS_text_ParseHex("1aF!9"), 0x1AF);
    EXPECT_EQ(MS_text_ParseHex("12345"), 0x2345);  // 16 bits kept
    EXPECT_EQ(MS_text_ParseHex("g"), 0);
}

TEST(TextFields, AlignInField) {
    struct Case { int lo, hi, mode, width; int start, end; };
    const Case cases[] = {
        {1, 10, 1, 4, 1, 4}, {1, 10, 2, 4, 4, 7}, {1, 10, 3, 4, 7, 10},
        {5, 6, 2, 4, 5, 8}, {1, 10, 4, 4, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " mode " << c.mode);
        std::int16_t s = -1, e = -1;
        MS_text_AlignInField(c.lo, c.hi, c.mode, c.width, s, e);
        EXPECT_EQ(s, c.start);
        EXPECT_EQ(e, c.end);
    }
}

TEST(TextFormat, RealInShortExponentForm) {
    struct Case { double value; const char* text; };
    const Case cases[] = {
        {1500, "1.500E+3"}, {5, "5.000E+0"}, {-1500, "-1.500E+3"}, {0, "0.000E+0"},
        {1.5e120, "1.500E+120"}, {0.00002, "0.0"}, {-0.5, "0.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        char buf[kFormatRealSize];
        MS_text_FormatReal(c.value, buf);
        EXPECT_STREQ(buf, c.text);
    }
}

TEST(TextFormat, NumberOfThreeDigits) {
    struct Case { int n; const char* digits; };
    const Case cases[] = {{7, "007"}, {0, "000"}, {-3, "???"}, {999, "999"}, {120, "120"}, {1125, "125"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        char d[3];
        MS_text_FormatNumber3(c.n, d[0], d[1], d[2]);
        EXPECT_EQ(std::string(d, 3), c.digits);
    }
}

TEST(TextFormat, ParseField3AcceptsOnlyAlignedForms) {
    struct Case { const char* field; int mode; int status; int value; };
    const Case cases[] = {
        {"123", 1, 1, 123}, {"12 ", 1, 1, 12}, {"1  ", 1, 1, 1}, {"   ", 1, 1, 0},
        {"1 2", 1, 2, 0}, {" 12", 1, 2, 0}, {"12x", 1, 2, 0},
        {"123", 2, 1, 123}, {" 12", 2, 1, 12}, {"  1", 2, 1, 1}, {"   ", 2, 1, 0},
        {"12 ", 2, 2, 0}, {"1 2", 2, 2, 0}, {"-12", 2, 2, 0},
        {"123", 3, 2, 0}, {"123", 0, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.field << "\" mode " << c.mode);
        std::int16_t value = -7, status = -7;
        MS_text_ParseField3(value, c.field, c.mode, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(value, c.status == 1 ? c.value : -7);
    }
}

TEST(TextFormat, DateStampFields) {
    struct tm t {};
    t.tm_year = 125;  // 2025
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 9;
    t.tm_min = 7;
    t.tm_sec = 3;
    t.tm_yday = 4;
    char buf[13] = {};
    MS_text_FormatDateStampAt(buf, 0, t);
    EXPECT_EQ(std::string(buf, 12), "250005090703");
    MS_text_FormatDateStampAt(buf, 1, t);
    EXPECT_EQ(std::string(buf, 12), "25005 090703");
    t.tm_yday = 364;
    t.tm_year = 99;
    MS_text_FormatDateStampAt(buf, 1, t);
    EXPECT_EQ(std::string(buf, 12), "99365 090703");

    char now[13] = "............";
    MS_text_FormatDateStamp(now, 0);
    for (int i = 0; i < 12; ++i) EXPECT_TRUE(now[i] >= '0' && now[i] <= '9') << i;
    EXPECT_EQ(now[12], '\0');  // no terminator written
}

TEST(TextFormat, VersionTags) {
    char a[5] = "----", b[5] = "----";
    MS_text_MatchVersionTag("KVDRW10302rest", a, b);
    EXPECT_STREQ(a, "0302");
    EXPECT_STREQ(b, "----");
    MS_text_MatchVersionTag("KVHST1ABCD", a, b);
    EXPECT_STREQ(b, "ABCD");
    MS_text_MatchVersionTag("OTHER_9999", a, b);
    EXPECT_STREQ(a, "0302");
    EXPECT_STREQ(b, "ABCD");
}

TEST(TextDoubleByte, ConvertsBetweenWordAndByteForms) {
    std::uint8_t buf[8] = {'a', 0xFF, 254, 'b'};
    MS_text_ConvertDoubleByte(0, buf, 4);
    const std::uint8_t words[8] = {'a', 0, 254, 0, 254, 0, 'b', 0};
    EXPECT_EQ(std::memcmp(buf, words, 8), 0);
    MS_text_ConvertDoubleByte(1, buf, 4);
    const std::uint8_t bytes[4] = {'a', 255, 255, 'b'};
    EXPECT_EQ(std::memcmp(buf, bytes, 4), 0);

    // A character beyond the byte range keeps the text in words.
    std::uint8_t wide[4] = {'a', 0, 0x34, 0x12};
    MS_text_ConvertDoubleByte(1, wide, 2);
    const std::uint8_t same[4] = {'a', 0, 0x34, 0x12};
    EXPECT_EQ(std::memcmp(wide, same, 4), 0);
    EXPECT_EQ(TEXTSTATE.doubleByte, 0);
}

}  // namespace
