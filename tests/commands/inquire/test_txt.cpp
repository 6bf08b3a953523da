// Note search texts: finding without regard to case and as whole words,
// typed texts made ready (quotes, line markers, blanks), the order of the
// hits, and replacing one hit with the later hits moved and a result too
// long for a note refused.
#include "commands/inquire/txt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

int Find(const std::string& text, const std::string& pattern, bool whole, int from = 1) {
    return INQ_txt_FindInText(text.data(), static_cast<int>(text.size()), pattern.data(),
                              static_cast<int>(pattern.size()), from, whole);
}

TEST(NoteSearch, WholeWordsAndCase) {
    struct Case { const char* text; const char* pattern; bool whole; int position; };
    const Case cases[] = {
        {"AB CD", "AB", true, 1},  {"ABC", "AB", true, 0},     {"XAB", "AB", true, 0},
        {"ABC", "AB", false, 1},   {"XAB", "AB", false, 2},    {"ab cd", "AB", true, 1},
        {"x-ab.", "Ab", true, 3},  {"ABX AB", "AB", true, 5},  {"A", "AB", false, 0},
        {"", "AB", false, 0},      {"AB", "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern);
        EXPECT_EQ(Find(c.text, c.pattern, c.whole), c.position);
    }
    // The scan goes on after an occurrence: every one of three.
    const std::string t = "ab ab, AB";
    std::vector<int> found;
    for (int at = 1, p = 0; (p = Find(t, "ab", true, at)) != 0; at = p + 1) found.push_back(p);
    EXPECT_EQ(found, (std::vector<int>{1, 4, 8}));
    EXPECT_EQ(INQ_txt_FirstNonBlank(5, "   x "), 3);
    EXPECT_EQ(INQ_txt_FirstNonBlank(3, "   "), 0);
    char dst[] = "..........";
    INQ_txt_CopyColumns(dst, 3, 5, "abcdefgh", 2, 8);
    EXPECT_STREQ(dst, "..bcd.....");
}

TEST(NoteSearch, TypedTexts) {
    struct Case { const char* typed; bool replacement; const char* ready; bool empty; };
    const Case cases[] = {
        {"  plain  ", false, "plain", false},
        {"' two  blanks '", false, " two  blanks ", false},
        {"''", false, "''", false},
        {"''", true, "", true},
        {"'a'", true, "a", false},
        {"one|two", false, "one\rtwo", false},
        {"keep\\|this", false, "keep\\|this", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        bool empty = !c.empty;
        EXPECT_EQ(INQ_txt_PrepareTyped(c.typed, c.replacement, empty), c.ready);
        EXPECT_EQ(empty, c.empty);
    }
    bool empty = false;
    EXPECT_EQ(INQ_txt_PrepareTyped(std::string(100, 'r'), true, empty).size(), 72u);
}

TEST(NoteSearch, HitsInReadingOrder) {
    // Higher up first; at one height left to right; in one note by position.
    TextHit hits[] = {{1, 5, 0, 10, 0}, {2, 0, -5, 20, 0}, {3, 1, 7, 10, 0}, {1, 1, 0, 10, 0}};
    INQ_txt_SortHits(hits, 4);
    EXPECT_EQ(hits[0].element, 2);
    EXPECT_EQ(hits[1].element, 1);
    EXPECT_EQ(hits[1].position, 1);
    EXPECT_EQ(hits[2].element, 1);
    EXPECT_EQ(hits[2].position, 5);
    EXPECT_EQ(hits[3].element, 3);
}

TEST(NoteSearch, ReplaceOneHitMovesTheLaterOnes) {
    // "AB xx AB yy AB": hits at 1, 7 and 13; replacing the first by "WIDER"
    // moves the other two by 3, so the second replacement lands on AB.
    std::string text = "AB xx AB yy AB";
    TextHit hits[] = {{4, 1, 0, 0, 0}, {4, 7, 0, 0, 0}, {4, 13, 0, 0, 0}, {9, 7, 0, 0, 0}};
    ASSERT_TRUE(INQ_txt_ReplaceHit(text, hits, 4, 0, 2, "WIDER"));
    EXPECT_EQ(text, "WIDER xx AB yy AB");
    EXPECT_EQ(hits[1].position, 10);
    EXPECT_EQ(hits[2].position, 16);
    EXPECT_EQ(hits[3].position, 7) << "another note's hit stays";
    ASSERT_TRUE(INQ_txt_ReplaceHit(text, hits, 4, 1, 2, ""));
    EXPECT_EQ(text, "WIDER xx  yy AB");
    EXPECT_EQ(hits[2].position, 14);
    ASSERT_TRUE(INQ_txt_ReplaceHit(text, hits, 4, 2, 2, "C"));
    EXPECT_EQ(text, "WIDER xx  yy C");
    // Overlapping hits ("AAA" searched as "AA" at 1 and 2) are handled by the first.
    std::string aaa = "AAA";
    TextHit over[] = {{1, 1, 0, 0, 0}, {1, 2, 0, 0, 0}};
    ASSERT_TRUE(INQ_txt_ReplaceHit(aaa, over, 2, 0, 2, "B"));
    EXPECT_EQ(aaa, "BA");
    EXPECT_EQ(over[1].handled, 1);
    // A result past 255 characters is refused and the note keeps its text;
    // so is a hit whose range lies outside the text.
    std::string full(250, 'x');
    full.replace(0, 2, "AB");
    TextHit one[] = {{1, 1, 0, 0, 0}};
    const std::string before = full;
    EXPECT_FALSE(INQ_txt_ReplaceHit(full, one, 1, 0, 2, "12345678"));
    EXPECT_EQ(full, before);
    EXPECT_EQ(one[0].handled, 0);
    TextHit outside[] = {{1, 300, 0, 0, 0}};
    EXPECT_FALSE(INQ_txt_ReplaceHit(full, outside, 1, 0, 2, "y"));
    EXPECT_TRUE(INQ_txt_ReplaceHit(full, one, 1, 0, 2, "1234567"));
    EXPECT_EQ(full.size(), 255u);
}

}  // namespace
