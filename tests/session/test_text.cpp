// Typed text: the markup normaliser over both text forms, the event's text
// as commands take it, merging at the edges of the 256 positions, and quoted
// names replaced by their values while recording.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "session/input.h"
#include "session/macro.h"
#include "session/text.h"
#include "store/rec.h"
#include "store/text.h"

namespace {

using Codes = std::vector<std::uint16_t>;

Codes Norm16(Codes in) {
    in.resize(std::max<std::size_t>(in.size(), kMarkupPositions), 0);
    std::int16_t n = 0;
    for (std::size_t i = 0; i < in.size() && in[i]; ++i) n = static_cast<std::int16_t>(i + 1);
    SES_text_NormalizeMarkup16(n, in.data());
    return Codes(in.begin(), in.begin() + n);
}

Codes Norm8(const Codes& in) {
    std::vector<std::uint8_t> t(kMarkupPositions, 0);
    for (std::size_t i = 0; i < in.size(); ++i) t[i] = static_cast<std::uint8_t>(in[i]);
    std::int16_t n = static_cast<std::int16_t>(in.size());
    SES_text_NormalizeMarkup8(n, t.data());
    return Codes(t.begin(), t.begin() + n);
}

TEST(Markup, NormaliserClosesConstructsAndPlacesSeparators) {
    const std::uint16_t A = 'A', B = 'B', S = kMarkupSeparator;
    struct Case { const char* what; Codes in; Codes out; };
    const Case cases[] = {
        {"mode closed at the end", {1, A}, {1, S, A, 22}},
        {"a second 1 closes the mode", {1, A, 1, B}, {1, S, A, 22, B}},
        {"toggle", {25, A, 25}, {25, S, A, 26, S}},
        {"a typed separator is dropped", {A, S, B}, {A, B}},
        {"'\\' keeps the code uninterpreted", {'\\', 1, A}, {'\\', 1, S, A}},
        {"second mode and its closer", {24, A}, {24, A, 31}},
        {"'[' opens a mode that ']' closes", {'[', A, ']'}, {'[', A, 22}},
        {"23 closes everything first", {1, 25, A, 23}, {1, S, 25, S, A, 26, S, 22, 23, S}},
        {"'$' closes inside the mode only", {1, 25, A, '$', B}, {1, S, 25, S, A, 26, S, '$', B, 22}},
        {"pair 4/5", {4, A, 4}, {4, S, A, 5, S}},
        {"typed closers are kept", {22, A}, {22, A}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Norm16(c.in), c.out);
        EXPECT_EQ(Norm8(c.in), c.out) << "the single-byte form";
    }
    // A full text stops taking input so that its closers fit 255 positions.
    Codes full(300, A);
    full[0] = 1;
    full[1] = 25;
    const Codes out = Norm16(full);
    EXPECT_LE(out.size(), 256u);
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[out.size() - 3], 26);  // the toggle, then the mode, closed innermost first
    EXPECT_EQ(out[out.size() - 2], S);
    EXPECT_EQ(out.back(), 22);
}

class TypedTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        INPEVT = {};
        INPTEXT.fill(0);
        InputMode = 0;
        SES_rec_Reset();
        MS_text_Reset();
    }
    void TearDown() override {
        InputMode = 0;
        SES_rec_Reset();
    }
    static void Event(const std::string& s, std::int32_t kind = 1) {
        INPEVT.textKind = kind;
        INPEVT.textLength = static_cast<std::int32_t>(s.size()) + 1;
        std::memcpy(INPTEXT.data(), s.data(), s.size());
        INPTEXT[s.size()] = ' ';
    }
};

TEST_F(TypedTextTest, EmptyTextReturnsABlankOfLengthZero) {
    Event("    ");
    std::uint8_t text[kTypedTextBytes];
    std::int16_t n = 9;
    SES_text_GetTyped(n, text);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(INPEVT.textKind, 5);
    EXPECT_EQ(INPTEXT[0], ' ');
    EXPECT_EQ(INPEVT.textLength, 1);
}

TEST_F(TypedTextTest, SixteenBitTextComesBackAsBytesWhenItCan) {
    const std::uint8_t words[] = {1, 0, 'a', 0, ' ', 0};
    INPEVT.textKind = 6;
    INPEVT.textLength = 3;
    std::memcpy(INPTEXT.data(), words, sizeof words);
    std::uint8_t text[kTypedTextBytes];
    std::int16_t n = 0;
    SES_text_GetTyped(n, text);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(std::memcmp(text, "\x01\x15" "a\x16", 4), 0);
    EXPECT_EQ(TEXTSTATE.doubleByte, 0);
    // A code beyond the byte range keeps the 16-bit form.
    const std::uint8_t wide[] = {0x34, 0x12, 'a', 0};
    INPEVT.textKind = 6;
    INPEVT.textLength = 2;
    INPTEXT.fill(0);
    std::memcpy(INPTEXT.data(), wide, sizeof wide);
    SES_text_GetTyped(n, text);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(std::memcmp(text, wide, 4), 0);
    EXPECT_EQ(TEXTSTATE.doubleByte, 1);
}

TEST_F(TypedTextTest, QuotedNameIsReplacedWhileRecording) {
    RecorderEntry& e = RECORDER.entries[0];
    std::memcpy(e.name, "\"W\"", 3);
    std::memset(e.text1, ' ', sizeof e.text1);
    std::memcpy(e.text1, "12.5", 4);
    RECORDER.entryCount = 1;
    std::uint8_t text[kTypedTextBytes];
    std::int16_t n = 0;
    Event("x \"W\" y");
    SES_text_GetTyped(n, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), static_cast<std::size_t>(n)), "x \"W\" y")
        << "not while the recorder is off";
    InputMode = 1;
    Event("x \"W\" y");
    SES_text_GetTyped(n, text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), static_cast<std::size_t>(n)), "x 12.5 y");
}

TEST_F(TypedTextTest, EditingStartsFromThePanelsLineWhileTheSessionRuns) {
    const std::uint32_t kinds = SES_input_EnabledKinds();
    SES_input_EnableKinds(0x10);
    const std::uint8_t line[] = {'a', 0, 'b', 0, 1, 0};
    SES_text_Session(3, line, 1, 1);
    ASSERT_EQ(SES_text_SessionActive(), 1);
    EXPECT_EQ(SES_input_EnabledKinds(), 0x90u) << "the text pad's keys are taken";
    std::int16_t form = -1, length = 0;
    std::uint8_t text[kTypedTextBytes];
    SES_text_Edit(ElementHandle{}, form, length, text);
    EXPECT_EQ(form, 0) << "single bytes when every code has one";
    ASSERT_EQ(length, 5);
    EXPECT_EQ(std::memcmp(text, "ab\x01\x15\x16", 5), 0) << "normalised: the mode is closed";
    EXPECT_EQ(text[5], 0);
    SES_text_Session(0, nullptr, 0, 0);
    EXPECT_EQ(SES_text_SessionActive(), 0);
    EXPECT_EQ(SES_input_EnabledKinds(), 0x9Fu) << "the four kinds of input are taken again";
    SES_text_Reset();
    SES_input_EnableKinds(kinds);
}

TEST(Merge, InsertAndOverwriteStayWithin256) {
    struct Case { const char* what; int insert; int length; int cursor; int n; int wantLength; int wantCursor; };
    const Case cases[] = {
        {"10 at cursor 3 of 250 cuts the text to 246 first", 1, 250, 3, 10, 256, 13},
        {"5 at cursor 253 of 256: both bounds hold", 1, 256, 253, 5, 256, 255},
        {"insert in the middle", 1, 10, 5, 3, 13, 8},
        {"overwrite past the end grows the text", 0, 10, 8, 5, 13, 13},
        {"overwrite is cut at 255", 0, 256, 250, 10, 256, 255},
        {"an empty destination takes the source", 1, 0, 0, 4, 4, 4},
        {"another flag changes nothing", 7, 10, 2, 3, 10, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every position of both texts tells where it came from.
        std::vector<std::uint8_t> dst(512, '#');
        std::vector<std::uint8_t> src(300);
        for (int i = 0; i < c.length; ++i) dst[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>('a' + i % 26);
        for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>('A' + i % 26);
        const std::string before(dst.begin(), dst.begin() + c.length), from(src.begin(), src.end());
        std::int32_t form = 0, length = c.length, cursor = c.cursor;
        SES_text_Merge(c.insert, src.data(), 0, c.n, dst.data(), form, length, cursor);
        EXPECT_EQ(length, c.wantLength);
        EXPECT_EQ(cursor, c.wantCursor);
        EXPECT_EQ(dst[256], '#') << "nothing written past 256 characters";
        // The characters put in are those between the old and the new cursor.
        const auto put = static_cast<std::size_t>(c.wantCursor - c.cursor);
        const auto at = static_cast<std::size_t>(c.cursor);
        std::string want = before;
        if (c.insert == 1 && c.length > 0) {
            want = before.substr(0, at) + from.substr(0, put) + before.substr(at);
        } else if (c.insert == 0) {
            want = before.substr(0, at) + from.substr(0, put) + (at + put < before.size() ? before.substr(at + put) : "");
        } else if (c.insert == 1) {
            want = from.substr(0, put);
        }
        want.resize(static_cast<std::size_t>(c.wantLength));
        EXPECT_EQ(std::string(dst.begin(), dst.begin() + length), want);
    }
    // A 16-bit source makes the destination 16-bit.
    std::vector<std::uint8_t> dst(512, 0);
    std::memcpy(dst.data(), "ab", 2);
    const std::uint8_t src[] = {0x34, 0x12, ' ', 0};
    std::int32_t form = 0, length = 2, cursor = 1;
    SES_text_Merge(1, src, 1, 2, dst.data(), form, length, cursor);
    EXPECT_EQ(form, 1);
    EXPECT_EQ(length, 3);  // the trailing blank of the source is dropped
    const std::uint8_t want[] = {'a', 0, 0x34, 0x12, 'b', 0};
    EXPECT_EQ(std::memcmp(dst.data(), want, sizeof want), 0);
}

}  // namespace
