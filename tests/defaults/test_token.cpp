// The tokenizer of the defaults file, as tables of file texts and the tokens
// they give.
#include <string>
#include <vector>

#include "defaults/token.h"
#include "tests/defaults/fixture.h"

namespace {

// A token as written and the code returned for it: 1 for a name before '=', 3 for a token ended by
// a comma, 2 for the others, such as values and section headings.
struct Tok {
    std::string written;
    int result;
    bool operator==(const Tok&) const = default;
};

// Lets GoogleTest print a failing comparison as {upi,1} instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Tok& t) { return o << "{" << t.written << "," << t.result << "}"; }

// Runs one file through the tokenizer's whole cycle: -1 opens it, 0 reads the next token until
// -999 marks the end, -2 closes it. The tokenizer keeps the open file between calls, so the close
// must come before the next file.
std::vector<Tok> tokens(const char* path) {
    std::vector<Tok> out;
    EXPECT_EQ(kvdtrdv_next_token(path, nullptr, nullptr, nullptr, nullptr, -1, nullptr), 0);
    char upper[256], written[256];
    int pos[2], len;
    double value;
    // Stops after 1000 tokens if the end mark never comes, so a fault shows as a wrong list and
    // not as a hang.
    for (int guard = 0; guard < 1000; ++guard) {
        int r = kvdtrdv_next_token(nullptr, pos, upper, written, &len, 0, &value);
        if (r == -999) break;
        out.push_back({written, r});
    }
    EXPECT_EQ(kvdtrdv_next_token(nullptr, nullptr, nullptr, nullptr, nullptr, -2, nullptr), 0);
    return out;
}

using TokenizerTest = ScratchDir;

}  // namespace

TEST_F(TokenizerTest, TokensOfLines) {
    struct Case { const char* name; std::string text; std::vector<Tok> want; };
    // The cases pin down rules that are easy to break. A ';' starts a comment only at the start of
    // a line; further on it separates pairs. A comma ends a token, so "D,AB," gives two tokens and
    // no empty third, while a lone comma gives one empty token. Inside quotes a backslash before a
    // quote keeps that quote if more text follows, but when only blanks or the line end follow,
    // the backslash is a path's last character and the quote closes.
    const Case cases[] = {
        {"plain", "upi=1.0\n", {{"upi", 1}, {"1.0", 2}}},
        {"blanks around =", "  upi  =  1.0  \n", {{"upi", 1}, {"1.0", 2}}},
        {"inner blanks kept", "raster_path=C:\\My Dir\\\n", {{"raster_path", 1}, {"C:\\My Dir\\", 2}}},
        {"comment lines", "; upi=2\n# grid_spacing=3\nupi=4\n", {{"upi", 1}, {"4", 2}}},
        {"comment only at line start", "upi=4 ; note\n", {{"upi", 1}, {"4", 2}, {"note", 2}}},
        {"two pairs", "upi=1;gap_code=5\n", {{"upi", 1}, {"1", 2}, {"gap_code", 1}, {"5", 2}}},
        {"commas", "a=D,AB,\n", {{"a", 1}, {"D", 3}, {"AB", 3}}},
        {"lone comma", ",\n", {{"", 3}}},
        {"quoted path", "access_path=\"C:\\KVHOME\\\"\n", {{"access_path", 1}, {"C:\\KVHOME\\", 2}}},
        {"quoted with blank after", "p=\"C:\\X\\\"  \n", {{"p", 1}, {"C:\\X\\", 2}}},
        {"escaped quote", "p=\"a\\\"b\"\n", {{"p", 1}, {"a\"b", 2}}},
        {"other escapes kept", "p=\"a\\nb\"\n", {{"p", 1}, {"a\\nb", 2}}},
        {"empty quotes", "p=\"\"\nq=1\n", {{"p", 1}, {"", 2}, {"q", 1}, {"1", 2}}},
        {"skip after quote", "p=\"x\"junk;q=1\n", {{"p", 1}, {"x", 2}, {"q", 1}, {"1", 2}}},
        {"open quote ends at line end", "p=\"abc\nq=1\n", {{"p", 1}, {"abc", 2}, {"q", 1}, {"1", 2}}},
        {"section", "[Kv_Defaults]\n", {{"[Kv_Defaults]", 2}}},
        {"tab drops the key", "upi\t= 2\n", {{"2", 2}}},
        {"stray characters", "_*@ upi=1\n", {{"upi", 1}, {"1", 2}}},
        {"last line without newline", "upi=1\nmousebuttons=3", {{"upi", 1}, {"1", 2}, {"mousebuttons", 1}, {"3", 2}}},
        {"crlf", "upi=1\r\nq=2\r\n", {{"upi", 1}, {"1", 2}, {"q", 1}, {"2", 2}}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("t.sys", c.text);
        EXPECT_EQ(tokens("t.sys"), c.want);
    }
}

TEST_F(TokenizerTest, UpperTextValueAndPosition) {
    write("t.sys", "\n  grid_Spacing = 2.5e1x\n\"12\"\n");
    ASSERT_EQ(kvdtrdv_next_token("t.sys", nullptr, nullptr, nullptr, nullptr, -1, nullptr), 0);
    char upper[256], written[256];
    int pos[2], len;
    double value;
    EXPECT_EQ(kvdtrdv_next_token(nullptr, pos, upper, written, &len, 0, &value), 1);
    EXPECT_STREQ(upper, "GRID_SPACING");
    EXPECT_STREQ(written, "grid_Spacing");
    EXPECT_EQ(len, 12);
    // Line and column both count from 1: the first line is empty, and two blanks precede the name.
    EXPECT_EQ(pos[0], 2);
    EXPECT_EQ(pos[1], 3);
    EXPECT_EQ(kvdtrdv_next_token(nullptr, pos, upper, written, &len, 0, &value), 2);
    // The number is read from the front of the token: 2.5e1 gives 25 and the trailing x is left
    // out of the value, though it stays in the text.
    EXPECT_EQ(value, 25.0);
    EXPECT_STREQ(upper, "2.5E1X");
    EXPECT_EQ(kvdtrdv_next_token(nullptr, pos, upper, written, &len, 0, &value), 2);
    EXPECT_STREQ(written, "12");
    EXPECT_EQ(value, 0.0);  // quoted tokens have no value
    EXPECT_EQ(pos[0], 3);
    EXPECT_EQ(kvdtrdv_next_token(nullptr, pos, upper, written, &len, 0, &value), -999);
    EXPECT_STREQ(written, "");
    // Reading past the end is repeatable and gives the end mark again.
    EXPECT_EQ(kvdtrdv_next_token(nullptr, pos, upper, written, &len, 0, &value), -999);

    // Back to the start.
    EXPECT_EQ(kvdtrdv_next_token(nullptr, nullptr, nullptr, nullptr, nullptr, -3, nullptr), 0);
    // After the rewind the line count starts over too, as the position below shows.
    EXPECT_EQ(kvdtrdv_next_token(nullptr, pos, upper, written, &len, 0, &value), 1);
    EXPECT_STREQ(upper, "GRID_SPACING");
    EXPECT_EQ(pos[0], 2);
    EXPECT_EQ(kvdtrdv_next_token(nullptr, nullptr, nullptr, nullptr, nullptr, -2, nullptr), 0);
}

TEST_F(TokenizerTest, LongLinesAndTokensAreCutSafely) {
    std::string longValue(600, 'v');
    // The third line has 1000 blanks before its name, longer than the token buffers, and the name
    // must still come out whole.
    write("t.sys", "k=" + longValue + "\nnext=1\n" + std::string(1000, ' ') + "after=2\n");
    auto t = tokens("t.sys");
    // Two tokens for each of the three lines: the cut part of the long value must not return as a
    // token of its own. An ASSERT, because the checks below index into the list.
    ASSERT_EQ(t.size(), 6u);
    // 255 characters and the terminating null fill the caller's 256 bytes.
    EXPECT_EQ(t[1].written, std::string(255, 'v'));
    EXPECT_EQ(t[2], (Tok{"next", 1}));
    EXPECT_EQ(t[4], (Tok{"after", 1}));
}

TEST_F(TokenizerTest, OpeningFailures) {
    EXPECT_EQ(kvdtrdv_next_token("missing.sys", nullptr, nullptr, nullptr, nullptr, -1, nullptr), -1);
    std::filesystem::create_directory("adir");
    // On Linux fopen can open a directory for reading and only the read fails, so a successful
    // open alone doesn't prove there is a file.
    EXPECT_EQ(kvdtrdv_next_token("adir", nullptr, nullptr, nullptr, nullptr, -1, nullptr), -1);
    // Closing with nothing open is an error, which also shows that the two failed openings left no
    // file behind.
    EXPECT_EQ(kvdtrdv_next_token(nullptr, nullptr, nullptr, nullptr, nullptr, -2, nullptr), -1);
    char written[256];
    // With no file open a read gives the same -999 as the end of a file, and the other outputs may
    // be null here.
    EXPECT_EQ(kvdtrdv_next_token(nullptr, nullptr, nullptr, written, nullptr, 0, nullptr), -999);
}
