#include "store/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <string>

#include "session/record.h"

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

// --- Quoted names and substitution rows --------------------------------------------

// Recorder entries: {flag, name, first text, sequence word}.
struct EntryDef { std::int16_t flag; const char* name; const char* text1; const char* text2; std::int32_t seq; };

class RecorderEntries : public ::testing::Test {
protected:
    void SetUp() override { SES_rec_Reset(); MS_text_Reset(); }
    void TearDown() override { SES_rec_Reset(); MS_text_Reset(); }
    static void give(std::initializer_list<EntryDef> defs) {
        for (const EntryDef& d : defs) {
            RecorderEntry& e = RECORDER.entries[RECORDER.entryCount++];
            e = {};
            e.flag = d.flag;
            std::memcpy(e.name, d.name, std::strlen(d.name));
            std::memset(e.text1, ' ', sizeof e.text1);
            std::memcpy(e.text1, d.text1, std::strlen(d.text1));
            std::memset(e.text2, ' ', sizeof e.text2);
            std::memcpy(e.text2, d.text2, std::strlen(d.text2));
            e.value = d.seq;
        }
    }
};

TEST_F(RecorderEntries, FindQuotedMatchesNamesFromTheLastEntryDown) {
    give({{0, "\"AB\"", "12.5", "", 0},      // 1
          {1, "\"AB\"", "x", "", 4},         // 2: flagged, sequence 4
          {0, "\"AB\"", "7", "", 0},         // 3: found first in mode 1
          {1, "\"CD\"", "", "", 5}});        // 4: flagged, another sequence
    RECORDER.sequence = 4;
    struct Case { const char* what; int mode; const char* str; int start; std::int16_t index, col, open, close; };
    const Case cases[] = {
        {"mode 1 takes the last unflagged entry", 1, "A=\"AB\"+1", 1, 3, 1, 3, 6},
        {"mode 4 the flagged entry of the sequence", 4, "\"AB\"", 1, 2, 0, 1, 4},
        {"mode 4 ignores another sequence", 4, "\"CD\"", 1, 0, 0, 1, 4},
        {"no closing quote", 1, "x \"AB", 1, 0, 0, 3, 0},
        {"a word over 6 columns ends the scan", 1, "\"ABCDEF\"", 1, 0, 0, 1, 8},
        {"the scan starts at start", 1, "\"AB\" \"ZZ\"", 2, 0, 0, 4, 6},
        {"no quote at all", 1, "plain", 1, 0, 0, 0, 0},
        {"mode 3 uses the configured quote and stops", 3, "a 'AB' \"AB\"", 1, 0, 0, 3, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int16_t index = 9, col = 9, open = 9, close = 9;
        MS_text_FindQuoted(c.mode, static_cast<int>(std::strlen(c.str)), c.start, c.str, index, col, open, close);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(close, c.close);
    }
    EXPECT_EQ(RECORDER.entries[1].flag, 1) << "mode 4 keeps the flag";
    std::int16_t index = 0, col = 0, open = 0, close = 0;
    MS_text_FindQuoted(2, 4, 1, "\"AB\"", index, col, open, close);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(RECORDER.entries[1].flag, 0) << "mode 2 clears it";
    EXPECT_EQ(MS_text_IsQuotedField(4), 1);
    EXPECT_EQ(MS_text_IsQuotedField(5), 0);
}

TEST_F(RecorderEntries, ComposeFieldsAppliesTheRowOfTheSequence) {
    struct Case { const char* what; EntryDef row; std::int16_t sequence; std::string text, expected; };
    const std::string value30 = "P1" + std::string(28, ' ');
    const Case cases[] = {
        {"quoted fields get the row's text", {1, "WIDTH", "2.5", "", 3}, 3, "L=\"W\",8,\"H\"", "L=\"W\"=2.5,8,\"H\"=2.5"},
        {"a text without quotes stays", {1, "WIDTH", "2.5", "", 3}, 3, "L=5,8", "L=5,8"},
        {"another sequence leaves it", {1, "WIDTH", "2.5", "", 2}, 3, "\"W\"", "\"W\""},
        {"an unflagged entry is no row", {0, "WIDTH", "2.5", "", 3}, 3, "\"W\"", "\"W\""},
        {"a quoted name replaces the whole text", {1, "\"PT\"", "P1", "Q", 3}, 3, "at \"PT\"",
         "\"PT\"  =" + value30 + "\"Q" + std::string(29, ' ')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SES_rec_Reset();
        give({c.row});
        RECORDER.sequence = c.sequence;
        char text[kComposedTextMax + 1] = {};
        std::memcpy(text, c.text.data(), c.text.size());
        auto len = static_cast<std::int16_t>(c.text.size());
        MS_text_ComposeFields(len, text);
        EXPECT_EQ(std::string(text, static_cast<std::size_t>(len)), c.expected);
    }
    SES_rec_Reset();
    give({{1, "W", "1234567890", "", 1}});
    RECORDER.sequence = 1;
    std::string many;
    for (int i = 0; i < 40; ++i) many += "\"W\",";  // 160 characters, 440 more when composed
    many += "\"W\"";
    char text[kComposedTextMax + 1] = {};
    std::memcpy(text, many.data(), many.size());
    auto len = static_cast<std::int16_t>(many.size());
    MS_text_ComposeFields(len, text);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(len)), many) << "a result over 512 is not taken";
}

}  // namespace
