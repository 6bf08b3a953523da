#include "session/msg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/le.h"
#include "defaults/install.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "platform/regist.h"
#include "tests/session/test_msg_fixture.h"
#include "tests/support/scoped_env.h"

namespace {

struct Read {
    std::int16_t status = -1, a = -1, b = -1, c = -1, length = -1;
    std::string text;  // up to and including the ')' terminator
};

Read readField(std::int16_t n) {
    Read r;
    char buf[kMessageTextBytes];
    std::memset(buf, '#', sizeof buf);
    SES_msg_ReadCatalogue(MSG_FIELD, n, r.a, r.b, r.c, r.length, buf, r.status);
    if (r.status == MSG_FOUND) r.text.assign(buf, static_cast<std::size_t>(r.length) + 1);
    return r;
}

Read readLine(std::int16_t n) {
    Read r;
    char buf[kMessageTextBytes];
    SES_msg_ReadLineMessage(n, r.a, r.length, buf, r.status);
    if (r.status == MSG_FOUND) r.text.assign(buf, static_cast<std::size_t>(r.length) + 1);
    return r;
}

class Catalogue : public MessageDirTest {
protected:
    void SetUp() override {
        MessageDirTest::SetUp();
        write("sect7-f.msg", {
            {1, fieldMsg(1, "10", "Hello")},
            {2, {"2,13,12", "Twelve chars and more"}},
            {3, {"1,2a,4", "Wide"}},
            {4, {"3,0,0", "ignored"}},
            {5, fieldMsg(1, "10", "Section seven")},
            {6, {"no commas here", "x"}},
            {7, {"1,10", "one comma"}},
            {8, {"1,10,82", "too long for the buffer"}},
            {9, {"1,10,-1", "negative"}},
            {10, {"  2 ,1F,  3xyz", "abcdef"}},
            {11, {"4,FFFF,1", "z"}},
            {12, {"1,10,81", std::string(80, 'L')}},
        });
        write("common-f.msg", {{5, fieldMsg(3, "12", "Common five")}});
        select(7);
    }
};

TEST_F(Catalogue, FieldHeadersAndTerminator) {
    struct Case {
        std::int16_t n;
        std::int16_t status, slot, position, line;
        const char* text;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 1, "Hello)"},
        {2, 0, 1, 3, 2, "Twelve chars)"},     // the length cuts the text
        {3, 0, 2, 10, 1, "Wide)"},            // lower-case hex; position beyond a slot's 7 fields
        {4, 0, 0, 0, 3, ")"},                 // length 0: a lone terminator
        {10, 0, 1, 15, 2, "abc)"},            // blanks before fields, digits end at the first other character
        {11, 0, -1, 15, 4, "z)"},             // the layout is a signed 16-bit value
        {6, 2, 0, 0, 0, nullptr},             // no commas
        {7, 2, 0, 0, 0, nullptr},             // a field header needs two
        {8, 2, 0, 0, 0, nullptr},             // a length over 81 would put ')' outside the text
        {9, 2, 0, 0, 0, nullptr},
        {13, 2, 0, 0, 0, nullptr},            // past the end of the file
        {0, 2, 0, 0, 0, nullptr},
        {-3, 2, 0, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Read r = readField(c.n);
        ASSERT_EQ(r.status, c.status);
        if (c.status != 0) continue;
        EXPECT_EQ(r.a, c.slot);
        EXPECT_EQ(r.b, c.position);
        EXPECT_EQ(r.c, c.line);
        EXPECT_EQ(r.text, c.text);
    }
}

TEST_F(Catalogue, TextIsBlankFilledAfterTerminator) {
    char buf[kMessageTextBytes];
    std::int16_t slot, position, line, length, status;
    SES_msg_ReadFieldMessage(1, slot, position, line, length, buf, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(std::string(buf, 6), "Hello)");
    EXPECT_TRUE(std::all_of(buf + 6, buf + kMessageTextBytes, [](char ch) { return ch == ' '; }));

    SES_msg_ReadFieldMessage(12, slot, position, line, length, buf, status);  // the longest text
    ASSERT_EQ(status, 0);
    EXPECT_EQ(length, 81);
    EXPECT_EQ(buf[81], ')');
    EXPECT_EQ(buf[80], '\r');  // the line end is part of an 81-character text
}

TEST_F(Catalogue, CommonSectionAboveHundredAndFilesThatStayOpen) {
    EXPECT_EQ(readField(105).text, "Common five)");
    EXPECT_EQ(readField(5).text, "Section seven)");
    EXPECT_TRUE(MSGCAT.fieldCommon.file);
    EXPECT_EQ(MSGCAT.fieldCommon.section, 0);
    EXPECT_TRUE(MSGCAT.fieldCurrent.file);
    EXPECT_EQ(MSGCAT.fieldCurrent.section, 7);

    select(8);  // no files of its own: nothing is opened until a read needs it
    EXPECT_FALSE(MSGCAT.fieldCurrent.file);
    EXPECT_TRUE(MSGCAT.fieldCommon.file);
    EXPECT_EQ(readField(105).status, 0);
}

TEST_F(Catalogue, LineFileKeptAcrossSection24) {
    write("sect9-l.msg", {{2, lineMsg(2, "/nine/")}});
    write("sect24-l.msg", {{2, lineMsg(3, "/twenty-four/")}});
    write("sect10-l.msg", {{2, lineMsg(1, "/ten/")}});

    select(9);
    EXPECT_EQ(readLine(2).text, "/nine/)");
    select(24);
    ASSERT_TRUE(MSGCAT.lineCurrent.file);
    EXPECT_EQ(MSGCAT.lineCurrent.section, 9);
    Read r = readLine(2);
    EXPECT_EQ(r.text, "/nine/)");  // still section 9's file
    EXPECT_EQ(r.a, 2);
    select(10);
    EXPECT_FALSE(MSGCAT.lineCurrent.file);
    EXPECT_EQ(readLine(2).text, "/ten/)");

    select(24);  // no line file open: section 24 reads its own
    select(24);
    EXPECT_EQ(readLine(2).text, "/ten/)");
    select(11);
    select(24);
    EXPECT_EQ(readLine(2).text, "/twenty-four/)");
}

int g_exitCode = -1;
void recordExit(int code) { g_exitCode = code; }

TEST_F(Catalogue, MissingFileIsReportedWithItsPathAndEndsTheSession) {
    g_exitCode = -1;
    SES_msg_SetExitHook(recordExit);
    select(8);
    Read r = readField(3);
    EXPECT_EQ(r.status, MSG_NO_FILE);
    EXPECT_EQ(g_exitCode, 1);
    EXPECT_EQ(MSGCAT.openFailures, 1);
    const std::string& shown = kvdtrdv_status_view().text;
    EXPECT_NE(shown.find((dir_ / "sect8-f.msg").string()), std::string::npos) << shown;
    EXPECT_NE(shown.find("section 8, message 3"), std::string::npos) << shown;

    // Without a hook the caller gets the status and goes on.
    SES_msg_SetExitHook(nullptr);
    g_exitCode = -1;
    EXPECT_EQ(readField(4).status, MSG_NO_FILE);
    EXPECT_EQ(g_exitCode, -1);
}

TEST(CatalogueLayout, LookupField) {
    struct Case {
        std::int16_t slot, position, status, first, last, alignment;
    };
    const Case cases[] = {
        {1, 0, 0, 1, 79, 1}, {1, 3, 0, 1, 79, 2}, {3, 1, 0, 11, 30, 2}, {2, 6, 0, 81, 100, 3},
        {4, 0, 0, 61, 100, 3}, {4, 1, 0, 41, 60, 1},  // the status fields at the right
        {0, 0, 2, 0, 0, 0},   // slot 0 is undefined: the whole line
        {2, 10, 2, 0, 0, 0},  // beyond the 7 fields of a slot
        {16, 0, 2, 0, 0, 0}, {-1, 0, 2, 0, 0, 0}, {9, 0, 2, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot << "/" << c.position);
        std::int16_t first = 0, last = 0, alignment = 0, status = -1;
        SES_msg_LookupField(c.slot, c.position, first, last, alignment, status);
        EXPECT_EQ(status, c.status);
        if (c.status) continue;
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(alignment, c.alignment);
    }
}

// --- Substitution -------------------------------------------------------------

class Substitution : public ::testing::Test {
protected:
    void SetUp() override { SES_msg_Reset(); }
    void TearDown() override { SES_msg_Reset(); }
    // The result's 79 columns with trailing blanks removed.
    std::string run(std::int16_t count, std::int16_t kind, const std::string& text) {
        char in[kMessageTextBytes];
        std::memset(in, ' ', sizeof in);
        std::memcpy(in, text.data(), std::min(text.size(), sizeof in));
        char out[kMessageResultBytes];
        std::memset(out, '#', sizeof out);
        std::int16_t status = -1;
        SES_msg_SubstituteParams(count, kind, in, out, status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(std::none_of(out, out + 79, [](char ch) { return ch == '\0'; }));
        std::string s(out, 79);
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
    void words(std::initializer_list<int> v) {
        int i = 0;
        for (int x : v) le::put16(MSGCAT.parameters + 2 * i++, static_cast<std::uint16_t>(x));
    }
    void slot(int i, const char* text, std::size_t n) { std::memcpy(MSGCAT.parameters + 21 * i, text, n); }
};

TEST_F(Substitution, NumbersIntoCaretAndParenFields) {
    words({7, 1234});
    EXPECT_EQ(run(2, 1, "^^^ a ^^^^)"), "7   a 1234)");   // caret fields keep their widths
    EXPECT_EQ(run(2, 1, ")))) a )))))"), "7 a 1234");     // paren fields shrink; the text's own ')' is the second field
    EXPECT_EQ(run(0, 1, "^^^ a)"), "^^^ a)");
    words({-5});
    EXPECT_EQ(run(1, 1, "v=^^^^^)"), "v=-5   )");
    words({-1});
    EXPECT_EQ(run(1, 6, "v=^^^^^^)"), "v=65535 )");
    le::put32(MSGCAT.parameters, static_cast<std::uint32_t>(-123456));
    EXPECT_EQ(run(1, 5, "v=))))))) end)"), "v=-123456 end)");
    le::putf32(MSGCAT.parameters, 1.5f);
    // The real formatter's text has no ')': the value takes the whole field.
    EXPECT_EQ(run(1, 2, "r=^^^^^^^^^^|)"), "r=1.500E+0  |)");
    EXPECT_EQ(run(1, 2, "r=)))))))))) |)"), "r=1.500E+0   |)");  // nor does a ')' field shrink
    EXPECT_EQ(run(1, 4, "k=^^^)"), "k=^^^)");  // kind 4 substitutes nothing
}

TEST_F(Substitution, CountIsCutToTen) {
    words({1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 1, 2});
    EXPECT_EQ(run(12, 1, "^ ^ ^ ^ ^ ^ ^ ^ ^ ^ ^)"), "1 2 3 4 5 6 7 8 9 0 ^)");
}

TEST_F(Substitution, TextSlots) {
    slot(0, "ABC)", 4);
    EXPECT_EQ(run(1, 3, ")))))))) word)"), "ABC word)");
    EXPECT_EQ(run(1, 3, "^^^^^^^^ word)"), "ABC      word)");

    SES_msg_Reset();
    slot(0, "AB\0\0", 4);  // no ')' in the slot: the whole field, zero bytes become blanks
    EXPECT_EQ(run(1, 3, "[^^^^^]"), "[AB   ]");
    EXPECT_EQ(run(1, 13, "[^^^^^]"), "[AB   ]");

    std::strcpy(reinterpret_cast<char*>(MSGCAT.parameters), "drawing.dwg");
    EXPECT_EQ(run(1, 9, "File )))))))))))))))) found.)"), "File drawing.dwg found.)");
    EXPECT_EQ(run(1, 9, "File ))))) found.)"), "File drawi found.)");  // cut at the field's end
}

TEST_F(Substitution, WideTextFieldJoinsSlotsAndSkipsOne) {
    slot(0, "ABCDEFGHIJKLMNOPQRST", 20);
    slot(1, "XYZ", 4);
    slot(2, "S2", 3);
    slot(3, "S3)", 3);
    // 30 columns join slots 0 and 1; the next field takes slot 3, not 2.
    EXPECT_EQ(run(4, 3, std::string(30, '^') + "|^^^)"), "ABCDEFGHIJKLMNOPQRSTXYZ       |S3 )");
    EXPECT_EQ(run(4, 13, std::string(30, '^') + "|^^^)"), "ABCDEFGHIJKLMNOPQRSTXYZ       |S3))");  // kind 13 ends at the zero byte
    // With a count of 2 the joined slots use both parameters up.
    EXPECT_EQ(run(2, 3, std::string(30, '^') + "|^^^)"), "ABCDEFGHIJKLMNOPQRSTXYZ       |^^^)");
}

TEST_F(Substitution, WideFieldAtTheEndOfTheBlockReadsNoFurther) {
    for (int i = 0; i < 10; ++i) slot(i, "t", 2);
    slot(8, "EIGHT", 6);
    slot(9, "NINE", 5);
    // Eight single fields use slots 0..7; a field of 70 columns would join
    // slots 8 to 11, but the block holds slots up to 9.
    std::string text = "^ ^ ^ ^ ^ ^ ^ ^ " + std::string(62, '^');
    std::string expected = "t t t t t t t t EIGHTNINE";
    EXPECT_EQ(run(10, 13, text), expected);
    // As many '^' as the whole result and kind 9 with a block that has no zero byte.
    std::memset(MSGCAT.parameters, 'q', kMessageParameterBytes);
    EXPECT_EQ(run(1, 9, std::string(79, '^')), std::string(79, 'q'));
}

// --- The shipped message files --------------------------------------------------

class ShippedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        SES_msg_Reset();
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        env_.set("VELDMSG", nullptr);
        kvdtrdv_install_reset();
    }
    void TearDown() override {
        SES_msg_Reset();
        kvdtrdv_install_reset();
    }
    ScopedEnv env_;
};

TEST_F(ShippedFiles, EveryRecordReadsThroughTheCatalogue) {
    const std::filesystem::path dir = KV_SOURCE_DIR "/data/sysWIN/veldmsg";
    int files = 0, messages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (entry.path().extension() != ".msg") continue;
        SCOPED_TRACE(name);
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size() % kMessageRecordBytes, 0u);
        const bool common = name.rfind("common-", 0) == 0;
        const std::int16_t section = common ? 0 : static_cast<std::int16_t>(std::atoi(name.c_str() + 4));
        const std::int16_t family = name.find("-f.") != std::string::npos ? MSG_FIELD : MSG_LINE;
        ASSERT_EQ(SES_msg_FileName(family, section), name);
        std::int16_t st;
        SES_msg_SelectSection(section, st);

        const int records = static_cast<int>(bytes.size() / kMessageRecordBytes);
        for (int k = 1; k <= records; ++k) {
            SCOPED_TRACE(k);
            const std::string rec = bytes.substr(static_cast<std::size_t>(k - 1) * kMessageRecordBytes, kMessageRecordBytes);
            ASSERT_EQ(rec.substr(80, 2), "\r\n");
            ASSERT_EQ(rec.substr(162, 2), "\r\n");
            const bool blank = rec.find_first_not_of(' ') == 80;
            const auto n = static_cast<std::int16_t>(common ? 100 + k : k);
            Read r = family == MSG_FIELD ? readField(n) : readLine(n);
            if (blank) {
                EXPECT_EQ(r.status, MSG_NOT_FOUND);
                continue;
            }
            ASSERT_EQ(r.status, 0);
            ++messages;
            EXPECT_LE(r.length, 79);
            // Nothing is written past the length that the header gives.
            EXPECT_EQ(rec.find_first_not_of(' ', 82 + static_cast<std::size_t>(r.length)), 162u);
            const std::int16_t line = family == MSG_FIELD ? r.c : r.a;
            EXPECT_GE(line, 1);
            EXPECT_LE(line, 4);
            if (family == MSG_FIELD) {
                std::int16_t first, last, alignment, status;
                SES_msg_LookupField(r.a, r.b, first, last, alignment, status);
                EXPECT_EQ(status, 0) << "layout of a shipped message is not in the table";
            } else {
                EXPECT_EQ(r.text.front(), '/');
                EXPECT_EQ(r.text[r.text.size() - 2], '/');
            }
        }
    }
    EXPECT_GE(files, 3);
    EXPECT_GT(messages, 20);
    EXPECT_EQ(MSGCAT.openFailures, 0);
}

TEST_F(ShippedFiles, MessagesOfTheBuiltCode) {
    std::int16_t st;
    SES_msg_SelectSection(3, st);
    // The model store's notice of an image file that cannot be read.
    EXPECT_EQ(readField(353).status, 0);
    EXPECT_NE(readField(353).text.find("image"), std::string::npos);
    for (std::int16_t n : {133, 134, 135, 137, 141, 142, 143, 144, 201, 262, 300, 342, 343, 344, 345, 346}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(readField(n).status, 0);
    }
    SES_msg_SelectSection(25, st);
    EXPECT_EQ(readLine(13).status, 0);  // the menu beside the display-list window
}

}  // namespace
