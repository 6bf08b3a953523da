// Identifiers from typed field texts (fields PN 16 and FN 4), patterns,
// matching, typed locators and the status-to-message map.
#include "files/id.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "defaults/record.h"
#include "files/cmd.h"
#include "files/dir.h"
#include "files/path.h"
#include "tests/support/scoped_env.h"

namespace {

// Checks how typed text becomes an identifier, a search pattern or a directory locator, and how
// statuses map to message numbers. Most tests run a table of typed texts through one call,
// comparing the status and the result, and on refusal check that the caller's buffer is unchanged.
// Identifiers are 20 columns wide, a field of 16 followed by one of 4, and the expected texts
// depend on that split.
class IdTest : public ::testing::Test {
protected:
    // Runs before each test, so nothing one test leaves in the record reaches the next.
    void SetUp() override { kvdtrdv_record_Reset(); }
};

TEST_F(IdTest, ComposedOnTopOfThePreviousIdentifier) {
    const char* prev = "OLDPART         REV1";
    struct Case { const char* typed; std::int16_t status; const char* id; };
    // A field that is not typed keeps its previous text, so "bracket" keeps REV1, while a comma
    // with nothing after it blanks the second field. An empty first field keeps OLDPART. Seventeen
    // characters in the first field, five in the second or a third field are refused.
    const Case cases[] = {
        {"bracket,a", 0, "BRACKET         A   "},
        {"bracket", 0, "BRACKET         REV1"},
        {",b", 0, "OLDPART         B   "},
        {"bracket,", 0, "BRACKET             "},
        {"bracket,a,", -131, nullptr},
        {"abcdefghijklmnopq", -131, nullptr},
        {"x,abcde", -131, nullptr},
        {"bad\tchar", -131, nullptr},
        {",", 0, "OLDPART             "},
        {"   ,    ", -131, nullptr},  // all blanks: the reserved identifier
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The identifier is written over the typed text, so the buffer needs room for 20
        // characters and a terminator even when the input is shorter.
        char text[64];
        std::strcpy(text, c.typed);
        EXPECT_EQ(DWF_id_Compose(prev, text), c.status);
        EXPECT_STREQ(text, c.id ? c.id : c.typed);
    }
}

TEST_F(IdTest, PatternsFromTypedTexts) {
    struct Case { const char* typed; std::int16_t status; const char* pattern; };
    // A star fills the rest of its field with question marks, and a field not reached is wild as a
    // whole. An empty field before a comma is different: ",A" asks for 16 blanks, not for
    // anything.
    const Case cases[] = {
        {"*", 0, "????????????????????"},
        {"BR*", 0, "BR??????????????????"},
        {"BR*,A", 0, "BR??????????????A   "},
        {",A", 0, "                A   "},
        {"", 0, "????????????????????"},
        {"a,b,c", -132, nullptr},
        {"abcdefghijklmnopqrstuvwxyz1", -132, nullptr},
        {"x,abcde", -132, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        char pattern[21] = "unchanged";
        EXPECT_EQ(DWF_id_ComposePattern(c.typed, pattern), c.status);
        if (c.pattern) EXPECT_STREQ(pattern, c.pattern);
        else EXPECT_STREQ(pattern, "unchanged");
    }
    char wild[16];
    DWF_id_WildFieldsText(wild, sizeof wild);
    EXPECT_STREQ(wild, "*,*");
    // 0 means a match and 1 none.
    EXPECT_EQ(DWF_dir_MatchId("BRACKET         A   ", "????????????????????"), 0);
    EXPECT_EQ(DWF_dir_MatchId("BRACKET         A   ", "BR??????????????B   "), 1);
    EXPECT_EQ(DWF_dir_MatchId("BRACKET         A   ", "                A   "), 1) << "an empty field matches blanks only";
    char fields[32];
    DWF_id_SplitFields("BRACKET         A   ", fields, sizeof fields);
    EXPECT_STREQ(fields, "BRACKET         ,A   ");
    char set[21] = "BRACKET         A   ";
    // Only the last field turns wild; the first 16 columns stay as they were.
    DWF_id_SetFieldPattern(set);
    EXPECT_STREQ(set, "BRACKET         ????");
}

TEST_F(IdTest, TypedLocators) {
    ScopedEnv env;
    // Supplies the drive when none is typed: "DEMO" gives C, not the Z already in the locator. A
    // directory or name left out does keep its old value.
    env.set("KVDRIVE_CURRENT", "C");
    struct Case { const char* typed; std::int16_t status; const char* drive; const char* dir; const char* name; };
    // Status 3 refuses the directory and 4 the name after the comma, while -132 refuses the text
    // as a whole. Dots are allowed within a name, as in "a.b", but not as the whole name.
    const Case cases[] = {
        {"D:,x", 0, "D", "keep", "x"},
        {"e:demo,parts", 0, "E", "demo", "parts"},
        {"DEMO", 0, "C", "demo", "keep"},
        {"d:abcde,x", 3, nullptr, nullptr, nullptr},
        {"d:ab,abcdefg", 4, nullptr, nullptr, nullptr},
        {"d:a b,x", 3, nullptr, nullptr, nullptr},
        {"d:ab,x y", 4, nullptr, nullptr, nullptr},
        {"d:..,x", 3, nullptr, nullptr, nullptr},
        {"d:ab,..", 4, nullptr, nullptr, nullptr},
        {"d:ab,a\\b", 4, nullptr, nullptr, nullptr},
        {"d:demo,\xC3\x84\xC3\x96", 4, nullptr, nullptr, nullptr},
        {"d:\xC4\xD6,x", 3, nullptr, nullptr, nullptr},
        {"d:ab,a\x7F", 4, nullptr, nullptr, nullptr},
        {"d:ab,...", 4, nullptr, nullptr, nullptr},
        {"d:a.b,p-q_~", 0, "D", "a.b", "p-q_~"},
        {"x", -132, nullptr, nullptr, nullptr},
        {"1:ab", -132, nullptr, nullptr, nullptr},
        {"d:a,b,c", -132, nullptr, nullptr, nullptr},
        {"ab:c", -132, nullptr, nullptr, nullptr},
        {"d:abcd,abcdef12", -132, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        DirectoryLocator where;
        std::strcpy(where.drive, "Z");
        std::strcpy(where.directory, "keep");
        std::strcpy(where.dirFile, "keep");
        const DirectoryLocator before = where;
        EXPECT_EQ(DWF_cmd_ParseLocator(c.typed, where), c.status);
        if (c.status != 0) {
            // Compares the whole structure, so a drive written before a later part was refused
            // would show.
            EXPECT_EQ(std::memcmp(&where, &before, sizeof where), 0) << "changed on failure";
            continue;
        }
        EXPECT_STREQ(where.drive, c.drive);
        EXPECT_STREQ(where.directory, c.dir);
        EXPECT_STREQ(where.dirFile, c.name);
    }
}

TEST(StatusMap, CodesToMessages) {
    struct Case { std::int16_t status, message; };
    // Different statuses may share a message: 17 and -133 both give 33, and -131, the refusal of
    // DWF_id_Compose, gives 4.
    const Case cases[] = {{0, 0},     {8, 1},     {2, 5},    {23, 19},  {-135, 19}, {12, 29},  {17, 33},
                          {-133, 33}, {18, 34},   {10, 37},  {56, 38},  {-121, 38}, {5, 41},   {7, 43},
                          {13, 47},   {49, 51},   {-130, 51}, {33, 52}, {57, 72},   {58, 72},  {22, 75},
                          {14, 80},   {15, 80},   {27, 83},  {-134, 92}, {60, 95},  {16, 100}, {31, 311},
                          {28, 317},  {61, 53},   {62, 54},  {63, 55},  {64, 56},   {65, 64},  {-136, 4}, {66, 4},
                          {1, 4},     {-131, 4}};
    for (const Case& c : cases) EXPECT_EQ(DWF_cmd_MessageForStatus(c.status), c.message) << c.status;
}

}  // namespace
