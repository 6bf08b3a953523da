/*
 * Pins the exact results of the text routines: fixed-width fields, number and date formats, quoted
 * names, value expressions and identifiers. Most tests run a table of cases, fill the outputs or
 * the space behind a field with marker values first, and so also catch outputs left unset and
 * writes past the end. The tests on recorded names work on the global RECORDER, whose entries and
 * sequence number decide what a name stands for; their fixtures reset it before and after each
 * test. Columns passed in count from 1, but some results are offsets from 0.
 */
#include "store/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "store/msg.h"
#include "store/rec.h"

namespace {

TEST(TextFields, AssignFieldPadsCutsAndOverlaps) {
    // Both column ranges are inclusive. In the middle case columns 3 to 5 take only "yz" from
    // columns 2 to 3 of the source, so column 5 is blanked and the rest of the target stays.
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
    // Source and target are the same buffer one column apart. A plain left-to-right copy would
    // read characters it had just written and smear the 'a' over the whole field.
    MS_text_AssignField(s.data(), 2, 6, s.data(), 1, 5);  // overlapping shift right
    EXPECT_EQ(s, "aabcde");
}

TEST(TextFields, CopyPaddedAndCompare) {
    char f[6] = {'#', '#', '#', '#', '#', '#'};
    MS_text_CopyPadded(f, 5, "ab", 2);
    EXPECT_EQ(std::string(f, 6), "ab   #");
    // A source length of 0 leaves the field as it was instead of blanking it. The sixth '#' lies
    // outside the width of 5 and must survive each call.
    MS_text_CopyPadded(f, 5, "zz", 0);
    EXPECT_EQ(std::string(f, 6), "ab   #");
    MS_text_CopyPadded(f, 3, "wxyz", 4);
    EXPECT_EQ(std::string(f, 6), "wxy  #");
    // Start columns count from 1 and the last argument is the number of characters compared, so
    // "abc" is taken from column 2 of one text and column 1 of the other.
    EXPECT_EQ(MS_text_SameChars("xabc", 2, "abcx", 1, 3), 1);
    EXPECT_EQ(MS_text_SameChars("xabc", 2, "abdx", 1, 3), 0);
}

TEST(TextFields, FindCharacters) {
    EXPECT_EQ(MS_text_FindChar("+-*/", '*'), 3);
    EXPECT_EQ(MS_text_FindChar("+-*/", 'x'), 0);
    // The result is a column of the whole text, not of the range: the comma in column 3 lies
    // before the range, and the one in column 6 is reported as 6.
    EXPECT_EQ(MS_text_FindCharInRange("ab,cd,ef", 4, 8, ','), 6);
    EXPECT_EQ(MS_text_FindCharInRange("ab\0cd,", 1, 6, ','), 0);  // stops at the zero byte
    char line[82];
    std::memset(line, ' ', sizeof line);
    // The result is an offset from 0, and 80 means that none was found. A parenthesis at offset 80
    // is outside the search, so it gives the same result as a blank line.
    EXPECT_EQ(MS_text_FindCloseParen(line), 80);
    line[80] = ')';  // beyond the 80 columns
    EXPECT_EQ(MS_text_FindCloseParen(line), 80);
    line[12] = ')';
    EXPECT_EQ(MS_text_FindCloseParen(line), 12);
    EXPECT_EQ(MS_text_LastCloseParen("a)b)c"), 3);
    // Without a parenthesis the result is the length of the text. That 3 looks the same as the
    // offset 3 found in the case before, so a caller can't tell a miss from the number alone.
    EXPECT_EQ(MS_text_LastCloseParen("abc"), 3);
    // Parsing ends at the first character that is no hex digit, so the 9 after the '!' is not
    // read.
    EXPECT_EQ(MS_text_ParseHex("1aF!9"), 0x1AF);
    EXPECT_EQ(MS_text_ParseHex("12345"), 0x2345);  // 16 bits kept
    EXPECT_EQ(MS_text_ParseHex("g"), 0);
}

TEST(TextFields, AlignInField) {
    struct Case { int lo, hi, mode, width; int start, end; };
    // Modes 1, 2 and 3 align left, centre and right. Centring 4 columns in 1 to 10 leaves 6 spare,
    // half of them in front, hence 4 to 7. A width larger than the field starts at its first
    // column and runs past its end, as 5 to 8 does; the unknown mode 4 gives 0 and 0.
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
    // Exact zero keeps the exponent form, while the two nonzero values of magnitude below 1
    // collapse to the plain text 0.0, without a sign. The exponent is not padded and may take
    // three digits.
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
    // Only the last three digits are kept, so 1125 gives 125, and a negative number gives question
    // marks. The digits go to three separate characters without a terminator.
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
    // Mode 1 wants the digits at the left with blanks behind them, mode 2 at the right with blanks
    // in front; other modes are refused. An all-blank field is a valid 0, and a sign is refused.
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
        // A refused field must leave the caller's value alone, so the -7 put in beforehand has to
        // be still there.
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
    // Form 1 writes the day of the year in place of month and day. tm_yday counts from 0, so 4 is
    // written as 005, and a blank keeps the stamp at 12 characters.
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
    // The four characters after a six-character prefix are taken, and the prefix decides which
    // output gets them. Text behind them is ignored, and the other output, or both for an unknown
    // prefix, keeps its content.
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
    // The conversion works in place, so 4 characters need room for 8 bytes. Bytes 255 and 254 both
    // become the word 254, which turns into 255 on the way back; a byte 254 therefore does not
    // survive a round trip.
    std::uint8_t buf[8] = {'a', 0xFF, 254, 'b'};
    MS_text_ConvertDoubleByte(0, buf, 4);
    const std::uint8_t words[8] = {'a', 0, 254, 0, 254, 0, 'b', 0};
    EXPECT_EQ(std::memcmp(buf, words, 8), 0);
    MS_text_ConvertDoubleByte(1, buf, 4);
    const std::uint8_t bytes[4] = {'a', 255, 255, 'b'};
    EXPECT_EQ(std::memcmp(buf, bytes, 4), 0);

    // A character beyond the byte range keeps the text in words.
    std::uint8_t wide[4] = {'a', 0, 0x34, 0x12};
    // The second word is 0x1234, low byte first. The 'a' before it must stay a word too, since a
    // text converted halfway could not be read in either form.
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
    // The recorder and the text state are global, so both are reset on each side of a test;
    // entries left over would change what later lookups find.
    void SetUp() override { SES_rec_Reset(); MS_text_Reset(); }
    void TearDown() override { SES_rec_Reset(); MS_text_Reset(); }
    // Appends after the entries already there and does not check for room. A test that needs its
    // row to be entry 1 has to reset the recorder first.
    static void give(std::initializer_list<EntryDef> defs) {
        for (const EntryDef& d : defs) {
            RecorderEntry& e = RECORDER.entries[RECORDER.entryCount++];
            // The copies below bring no terminator with them; clearing the entry is what ends a
            // short name. The two texts are blank-padded instead.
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
    // A found entry is numbered from 1, and 0 means none. The quote columns are reported even when
    // no entry matches. The quotes count towards the limit of 6, so "ABCDEF" with its 8 columns is
    // too long. Starting at column 2 skips the first opening quote, so the closing one in column 4
    // is taken as an opening quote, paired with column 6.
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
        // Markers that no case expects show that all four outputs are written even when the search
        // fails.
        std::int16_t index = 9, col = 9, open = 9, close = 9;
        MS_text_FindQuoted(c.mode, static_cast<int>(std::strlen(c.str)), c.start, c.str, index, col, open, close);
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(col, c.col);
        EXPECT_EQ(open, c.open);
        EXPECT_EQ(close, c.close);
    }
    EXPECT_EQ(RECORDER.entries[1].flag, 1) << "mode 4 keeps the flag";
    std::int16_t index = 0, col = 0, open = 0, close = 0;
    // Has to come after the mode 4 cases: this call takes the same flagged entry but clears its
    // flag, and mode 4 would then no longer find it.
    MS_text_FindQuoted(2, 4, 1, "\"AB\"", index, col, open, close);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(RECORDER.entries[1].flag, 0) << "mode 2 clears it";
    EXPECT_EQ(MS_text_IsQuotedField(4), 1);
    EXPECT_EQ(MS_text_IsQuotedField(5), 0);
}

TEST_F(RecorderEntries, ComposeFieldsAppliesTheRowOfTheSequence) {
    struct Case { const char* what; EntryDef row; std::int16_t sequence; std::string text, expected; };
    const std::string value30 = "P1" + std::string(28, ' ');
    // The row is chosen by its flag and sequence number, not by name: both "W" and "H" get the
    // text of the entry WIDTH. In the last case the entry's own name is quoted, and the whole text
    // is rebuilt as the name in 6 columns, '=', 30 columns of the first text, a quote and 30
    // columns of the second, 68 characters in all.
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
    // The last field makes 163 characters with 41 quoted fields. Each would gain the 11 characters
    // of "=1234567890", 614 in all, so text and length must both come back unchanged.
    many += "\"W\"";
    char text[kComposedTextMax + 1] = {};
    std::memcpy(text, many.data(), many.size());
    auto len = static_cast<std::int16_t>(many.size());
    MS_text_ComposeFields(len, text);
    EXPECT_EQ(std::string(text, static_cast<std::size_t>(len)), many) << "a result over 512 is not taken";
}

// --- Value texts ----------------------------------------------------------------------

class ValueTest : public ::testing::Test {
protected:
    void SetUp() override { SES_rec_Reset(); }
    void TearDown() override { SES_rec_Reset(); }
    // Writes straight into slot i, counted from 0, and raises the entry count to cover it but
    // never lowers it. Slots should be filled without gaps, since a skipped one would count as an
    // entry too.
    static RecorderEntry& Named(int i, const char* name, float value) {
        RecorderEntry& e = RECORDER.entries[i];
        e = {};
        std::memcpy(e.name, name, std::strlen(name));
        e.real = value;
        RECORDER.entryCount = static_cast<std::int16_t>(std::max<int>(RECORDER.entryCount, i + 1));
        return e;
    }
};

TEST_F(ValueTest, ParseValueOperatorsFunctionsAndNames) {
    Named(0, "W", 6);
    std::string twentyFive;
    for (int i = 0; i < 25; ++i) twentyFive += i ? "+1" : "1";
    struct Case { std::string text; float value; std::int16_t status; std::int16_t len; };
    // '!' multiplies by a power of ten, so 1!3 is 1000, and 5'6 is 5 plus 6/12. A negative base is
    // accepted with a whole exponent and refused with 0.5. Division by zero and the product 1e38
    // give 0 with status 0. Of the 25 ones only 20 are added, though the full length is reported
    // as read.
    const Case cases[] = {
        {"2*3+4", 10, 0, 5},       {"2+3,rest", 5, 0, 4},      {"-3*2", -6, 0, 4},
        {"sin(180)", 0, 0, 8},     {"cos(90)", 0, 0, 7},       {"tan(90)", 1e10f, 0, 7},
        {"max(1,7,3)", 7, 0, 10},  {"(-8)^0.5", 0, kValueStatusNoPower, 8},
        {"(-8)^3", -512, 0, 6},    {"1!3", 1000, 0, 3},        {"1!25", 0, kValueStatusNoPower, 4},
        {"W+1", 7, 0, 3},          {"5'6", 5.5f, 0, 3},        {"6/0", 0, 0, 3},
        {"1!-31", 0, 0, 5},       {"1!19*1!19", 0, 0, 9},      {twentyFive, 20, 0, static_cast<std::int16_t>(twentyFive.size())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The length goes in as the size of the text and comes back as the part used, including a
        // comma that ends the value: "2+3,rest" gives 4. Commas inside the parentheses of max do
        // not end it.
        std::int16_t len = static_cast<std::int16_t>(c.text.size());
        float v = -1;
        EXPECT_EQ(MS_text_ParseValue(c.text.c_str(), len, v, 0), c.status);
        // Near 0 this comparison leaves almost no room, so sin(180) and cos(90) must come out as
        // zero and not as the small remainder that plain floating-point sines and cosines give.
        EXPECT_FLOAT_EQ(v, c.value);
        EXPECT_EQ(len, c.len);
    }
    std::int16_t index = 0;
    // Blanks inside the name are skipped, but the whole word has to match: "sine" is not taken as
    // "sin" with a letter left over.
    EXPECT_EQ(MS_text_MatchFunctionName("s in", 4, index), 1);
    EXPECT_EQ(MS_text_MatchFunctionName("acos", 4, index), 10);
    EXPECT_EQ(MS_text_MatchFunctionName("sine", 4, index), 0);
}

TEST_F(ValueTest, OperandsMarksDecimalsSeparatorsAndNames) {
    // One operand: a leading '-' toggles the sign, '+', ',', '*', '/', '('
    // and ')' are passed over, '_' ends a whole part in mode 1; any other
    // character names a value that is added to the number so far.
    Named(0, "K", 2.5f);
    struct Case { const char* text; std::int16_t mode; double value, whole; };
    // The same text "3_25" shows both modes: mode 1 splits it into whole part 3 and value 25,
    // while mode 0 takes '_' as the start of a name that is not recorded and keeps 3. A leading
    // sign applies to both parts. "4K" is 4 plus the recorded 2.5.
    const Case cases[] = {
        {"-12.5", 0, -12.5, 0},  {"--3", 0, 3, 0},      {"1+2", 0, 12, 0},    {"4)2", 0, 42, 0},
        {"(7,", 0, 7, 0},        {"2*3/4", 0, 234, 0},  {" 7 8 ", 0, 78, 0},  {"3_25", 1, 25, 3},
        {"-3_5", 1, -5, -3},     {"0.125", 0, 0.125, 0}, {"3_25", 0, 3, 0},   {"4K", 0, 6.5, 0},
        {"9^", 0, 9, 0},         {"-.5", 0, -0.5, 0},
        // Once the number has started (a digit or its point) a '-' is no sign
        // but the start of a name; none is recorded under "-5".
        {"5-3", 0, 5, 0},        {".-5", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -99, whole = -99;
        MS_text_ParseNumber(kValueClasses, c.text, static_cast<std::int16_t>(std::strlen(c.text)), value, whole,
                            c.mode, 0);
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_DOUBLE_EQ(whole, c.whole);
    }
    // Digits past the overflow limit are not taken: 31 nines stay below 1e30.
    const std::string nines(31, '9');
    double value = 0, whole = 0;
    MS_text_ParseNumber(kValueClasses, nines.c_str(), static_cast<std::int16_t>(nines.size()), value, whole, 0, 0);
    EXPECT_LT(value, kValueOverflow);
    // The lower bound shows that surplus digits are dropped and the number is not cleared: 29
    // nines are about 1e29 and pass, 28 would fall short.
    EXPECT_GT(value, 9e28);
}

TEST_F(ValueTest, FormattersWriteExactFields) {
    struct Case { double value; const char* field; std::int16_t len; };
    // Every field is 12 characters wide. The fixed form closes with ')', the exponent form has
    // none and uses all columns, so a minus sign costs it one digit. The switch to exponents lies
    // between 123456 and 1234567 at the upper end and between 0.002 and 0.00005 at the lower.
    const Case cases[] = {
        {1234567, "1.2345670E+6", 12}, {-1234567, "-1.234567E+6", 12}, {0.5, "    0.50000)", 12},
        {0.00005, "5.0000000E-5", 12}, {0.002, "  0.0020000)", 12},  {0, "      0.000)", 12},
        {123456, "     123456)", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        char field[13] = {};
        std::int16_t len = 0;
        MS_text_FormatSignificant(c.value, len, field);
        EXPECT_EQ(std::string(field, 12), c.field);
        EXPECT_EQ(len, c.len);
    }
    char f[9] = {};
    // The width includes the closing ')', so a number that does not fit fills the other 5 columns
    // with asterisks.
    MS_text_FormatFixed(123456, 6, 2, f);
    EXPECT_EQ(std::string(f, 6), "*****)");
    // 1.125 and -2.5 are exact in binary, so these are true ties, and they round away from zero.
    // Formatting with printf would normally round them to even, giving 1.12 and -2.
    MS_text_FormatFixed(1.125, 8, 2, f);
    EXPECT_EQ(std::string(f, 8), "   1.13)");
    MS_text_FormatFixed(-2.5, 8, 0, f);
    EXPECT_EQ(std::string(f, 8), "     -3)");
    // A value that rounds to zero loses its minus sign.
    MS_text_FormatFixed(-0.001, 8, 2, f);
    EXPECT_EQ(std::string(f, 8), "   0.00)");
    char five[6] = {};
    MS_text_FormatInt5(-3, five);
    EXPECT_STREQ(five, "?????");
    MS_text_FormatInt5(42, five);
    EXPECT_STREQ(five, "   42");
    MS_text_FormatInt5(123456, five);
    EXPECT_STREQ(five, "*****");
    std::int16_t v = 0;
    // Characters other than digits are skipped, so "a1b2" reads as 12. 99999 does not fit in 16
    // bits and gives -1.
    MS_text_ParseInt("a1b2", 4, v);
    EXPECT_EQ(v, 12);
    MS_text_ParseInt("99999", 5, v);
    EXPECT_EQ(v, -1);
    EXPECT_EQ(MS_text_LastNonBlank(4, "ab  "), 2);
    EXPECT_EQ(MS_text_LastNonBlank(3, "   "), 0);
    char up[82] = "abc";
    std::int16_t n = 81;
    // A length of 81 is refused by setting it to -1, and the text is left in lower case.
    MS_text_UpperField(up, n);
    EXPECT_EQ(n, -1);
    EXPECT_STREQ(up, "abc");
    n = 3;
    MS_text_UpperField(up, n);
    EXPECT_STREQ(up, "ABC");
    char name[7] = "ab12  ";
    std::int16_t st = -1;
    MS_text_NormalizeName(name, st);
    EXPECT_EQ(st, 0);
    EXPECT_STREQ(name, "AB12  ");
    char bad[7] = "1abc  ";
    // A name may not begin with a digit. The status is then the class of the offending character
    // rather than a plain error code, and 0 means accepted.
    MS_text_NormalizeName(bad, st);
    EXPECT_EQ(st, 11);  // the class of '1'
}

TEST_F(ValueTest, NamedValueTableDefinesStoresAndNeverHoldsMoreThan50) {
    float value = 0;
    std::int16_t index = 0;
    const char* def = "LEN=2*3";
    // Mode 1 defines a name and makes it the current entry, numbered from 1; the text behind the
    // '=' is stored with it.
    MS_text_NamedValueTable(1, def, 1, 7, value, index, 0);
    ASSERT_EQ(index, 1);
    EXPECT_EQ(std::string(RECORDER.entries[0].text1, 3), "2*3");
    value = 6;
    RECORDER.sequence = 17;
    // Mode 3 stores the value and the text in the current entry, which the call before selected
    // through index. The comma that ends the text is stored as ')'.
    MS_text_NamedValueTable(3, "2*3,", 1, 4, value, index, 0);
    EXPECT_EQ(RECORDER.entries[0].real, 6);
    EXPECT_EQ(std::string(RECORDER.entries[0].text1, 4), "2*3)");
    EXPECT_EQ(RECORDER.entries[0].value, 17) << "the last entry takes the recorder's counter";
    MS_text_NamedValueTable(1, "len", 1, 3, value, index, 0);
    EXPECT_EQ(index, 1) << "an existing name becomes the current entry";
    // Cleared so that the 6 checked below can only come from the table.
    value = 0;
    MS_text_NamedValueTable(2, "LEN", 1, 3, value, index, 0);
    EXPECT_EQ(value, 6);
    char out[64] = {};
    std::int16_t outlen = 0, status = 0;
    MS_text_AppendNamedValue("LEN", 3, out, outlen, status);
    EXPECT_EQ(status, 0);
    EXPECT_STREQ(out, "LEN=2*3)");
    // The entry was stamped with 17 when its value was stored. Changing the recorder's sequence is
    // enough to make the same name unavailable for appending.
    RECORDER.sequence = 3;
    MS_text_AppendNamedValue("LEN", 3, out, outlen, status);
    EXPECT_EQ(status, 1) << "not of the current sequence";

    // Starts at 1 to keep LEN in the first slot, which together with these names fills the table
    // exactly.
    for (int i = 1; i < kRecorderEntries; ++i) Named(i, ("N" + std::to_string(i)).c_str(), 1);
    ASSERT_EQ(RECORDER.entryCount, 50);
    for (std::int16_t mode : {std::int16_t(0), std::int16_t(1)}) {
        InputMode = mode;
        MS_text_NamedValueTable(1, "NEW=1", 1, 5, value, index, 0);
        EXPECT_EQ(index, 0);
        EXPECT_EQ(RECORDER.entryCount, 50) << "never a 51st entry";
    }
    InputMode = 0;
    // Removing entry 11 moves the later ones down and frees the last slot, so the new name becomes
    // entry 50 and the count stays within the limit.
    RECORDER.entries[10].name[0] = '\0';  // an empty name is compacted away
    MS_text_NamedValueTable(1, "NEW=1", 1, 5, value, index, 0);
    EXPECT_EQ(index, 50);
    EXPECT_STREQ(RECORDER.entries[49].name, "NEW");
}

// --- Identifier fields ---------------------------------------------------------------

TEST(Identifiers, ShortIdentifiersIntoTheirTenCharacters) {
    struct Case { const char* typed; const char* field; std::int16_t second, len, status; };
    // The first part takes columns 1 to 4 and the second columns 5 to 10. A blank before the comma
    // is dropped, but one inside a part is refused. KV followed by four digits is refused as a
    // second part, while KV12A4 passes.
    const Case cases[] = {
        {"ab,cdef", "AB  CDEF  ", 4, 2, kIdBoth},
        {",x12", "    X12   ", 3, 0, kIdSecondOnly},
        {"abc", "ABC       ", 0, 3, kIdFirstOnly},
        {"ab ,kv12a4", "AB  KV12A4", 6, 2, kIdBoth},
        {"abcde", nullptr, 0, 0, kIdRefused},
        {"ab cd", nullptr, 0, 0, kIdRefused},
        {"ab,KV1234", nullptr, 0, 0, kIdRefused},
        {",KV1234", nullptr, 0, 0, kIdRefused},
        {"a,b,c", nullptr, 0, 0, kIdRefused},
        {"abcde,f", nullptr, 0, 0, kIdRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        char buf[16];
        std::memset(buf, '#', sizeof buf);
        const std::size_t n = std::strlen(c.typed);
        std::memcpy(buf, c.typed, n);
        std::int16_t second = -5, len = static_cast<std::int16_t>(n), status = 5;
        MS_text_SplitShortIdentifier(buf, second, len, status);
        EXPECT_EQ(status, c.status);
        // For a refused identifier only the status is fixed; the buffer and the lengths may hold
        // anything.
        if (!c.field) continue;
        EXPECT_EQ(std::string(buf, 10), c.field);
        EXPECT_EQ(second, c.second);
        EXPECT_EQ(len, c.len);
        EXPECT_EQ(buf[10], '#') << "nothing past the 10 characters";
    }
}

TEST(Identifiers, LongIdentifiersWordsAndSqueezing) {
    struct Case { const char* typed; const char* field; std::int16_t status; };
    // Here the first part takes 16 columns and the second 4. A first part of 16 characters just
    // fits, 17 are refused, and so is a second part of 5.
    const Case cases[] = {
        {"part,rev1", "PART            REV1", kIdBoth},
        {",rev1", "                REV1", kIdSecondOnly},
        {"sixteen-chars-16", "SIXTEEN-CHARS-16    ", kIdFirstOnly},
        {"seventeen-chars-1", nullptr, kIdRefused},
        {"a,b,c", nullptr, kIdRefused},
        {"x,12345", nullptr, kIdRefused},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        char buf[24];
        std::memset(buf, '#', sizeof buf);
        std::memcpy(buf, c.typed, std::strlen(c.typed));
        std::int16_t status = 5;
        MS_text_SplitLongIdentifier(buf, static_cast<std::int16_t>(std::strlen(c.typed)), status);
        EXPECT_EQ(status, c.status);
        if (c.field) {
            EXPECT_EQ(std::string(buf, 20), c.field);
        }
    }
    struct Word { const char* text; std::int16_t len; std::int16_t status; const char* field; };
    const Word words[] = {
        {"ab", 2, 0, "AB    "}, {"abcdef", 6, 0, "ABCDEF"}, {"abcdefg", 7, -1, nullptr},
        {"ab,c", 4, -1, nullptr}, {"ab cd", 5, -1, nullptr}, {"a\tb", 3, -1, nullptr},
    };
    for (const auto& w : words) {
        SCOPED_TRACE(w.text);
        char buf[10];
        std::memset(buf, '#', sizeof buf);
        std::memcpy(buf, w.text, std::strlen(w.text));
        std::int16_t len = w.len, status = 5;
        MS_text_TakeWord(buf, len, status);
        EXPECT_EQ(status, w.status);
        if (!w.field) continue;
        EXPECT_EQ(std::string(buf, 6), w.field);
        EXPECT_EQ(buf[6], std::strlen(w.text) > 6 ? w.text[6] : '#') << "only the word's 6 characters are written";
    }
    char sq[14];
    std::memset(sq, '#', sizeof sq);
    // Blanks around the parts are removed, leaving 5 characters, a zero byte and blanks up to
    // column 12.
    std::memcpy(sq, " ab , cd ", 9);
    std::int16_t len = 9, commas = 0;
    EXPECT_EQ(MS_text_SqueezeCommaField(sq, len, commas), 0);
    EXPECT_EQ(len, 5);
    EXPECT_EQ(commas, 1);
    EXPECT_EQ(std::string(sq, 5), "ab,cd");
    EXPECT_EQ(sq[5], '\0');
    EXPECT_EQ(std::string(sq + 6, 6), "      ");
    EXPECT_EQ(sq[12], '#') << "nothing written past the 12 characters";
    // A full field of 12 characters leaves no room for the zero byte, so none may be written
    // behind it.
    std::memcpy(sq, "abcdefghijkl", 12);
    len = 12;
    EXPECT_EQ(MS_text_SqueezeCommaField(sq, len, commas), 0);
    EXPECT_EQ(sq[12], '#');
    std::memcpy(sq, "ab cd", 5);
    len = 5;
    EXPECT_EQ(MS_text_SqueezeCommaField(sq, len, commas), 1);
}

TEST(SlashField, PartBetweenSlashesGoesToTheStatusLine) {
    MS_msg_ResetStatusLine();
    // The result is the number of slashes in the text, 4 here, not a position. The second argument
    // picks the part, which goes blank-padded into 30 columns of the status line from offset 30;
    // the last part needs no closing slash.
    EXPECT_EQ(MS_text_SlashField("/one/two/three/", 2, 15), 4);
    EXPECT_EQ(std::string(STATUSLINE.text + 30, 30), "two" + std::string(27, ' '));
    EXPECT_EQ(STATUSLINE.text[29], ' ');
    EXPECT_EQ(STATUSLINE.text[60], ' ');
    EXPECT_EQ(MS_text_SlashField("/last", 1, 5), 1);
    EXPECT_EQ(std::string(STATUSLINE.text + 30, 4), "last");
    EXPECT_EQ(MS_text_SlashField("no slash", 1, 8), 0);
    EXPECT_EQ(std::string(STATUSLINE.text + 30, 4), "last") << "no part: the line stays";
}

}  // namespace
