// Name-list lines and lookups, and overlay names from a drawing file's
// index with damaged counts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/le.h"
#include "hostx/names.h"

namespace {

TEST(NameList, Lines) {
    struct Case { const char* line; int result; std::int32_t number; };
    const Case cases[] = {
        {"A4 FORMAT           /A4SHEET /1/", 1, 1},
        {"a4 format           /a4sheet /12/", 1, 12},
        {"A4 FORMAT           /A4SHEET /12", 1, 12},
        {"A4 FORMAT           /A4SHEET /0/", 2, 0},    // number 0 is no name line
        {"A4 FORMAT           /A4SHEET /99/", 2, 0},   // above 98
        {"A4 FORMAT           /A4SHEET /", 2, 0},      // 30 characters
        {"A4 FORMAT           -A4SHEET /1/", 2, 0},    // column 20 '-'
        {"A4 FORMAT           /A4SHEET / 7/", 1, 7},   // no digit at column 30
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string name, field;
        std::int32_t number = 0;
        EXPECT_EQ(HX_names_ParseLine(c.line, name, number, field), c.result);
        if (c.result == 1) {
            EXPECT_EQ(number, c.number);
            EXPECT_EQ(name, "A4 FORMAT           ");
            EXPECT_EQ(field, "A4SHEET ");
        }
    }
}

TEST(NameList, Lookups) {
    const std::string text = "junk\nA4 FORMAT           /A4SHEET /1/\nA3 FORMAT           /A3SHEET /2/\n";
    std::string name = "a3 format", field;
    std::int32_t number = 0;
    std::int16_t status = -1;
    HX_names_LookupText(text, 2, name, number, field, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(number, 2);
    EXPECT_EQ(field, "A3SHEET ");
    number = 1;
    HX_names_LookupText(text, 1, name, number, field, status);
    EXPECT_EQ(name, "A4 FORMAT           ");
    number = 5;
    HX_names_LookupText(text, 1, name, number, field, status);
    EXPECT_EQ(status, 3);
    EXPECT_EQ(name, std::string(20, ' '));
}

// A plain-form index: header at 256 with table length n, one 24-byte entry
// for type 3200 at record position 1, then the record of L words.
std::vector<std::uint8_t> indexImage(std::uint16_t n, std::uint16_t L, std::size_t recordBytes) {
    std::vector<std::uint8_t> img(256 + 8, 0);
    le::store<std::uint16_t>(&img[256], n);
    std::vector<std::uint8_t> table(n ? 4u * n - 4 : 0, 0);
    if (table.size() >= 24) {
        le::store<std::int16_t>(&table[2], 3200);
        le::store<std::uint16_t>(&table[14], 1);
    }
    img.insert(img.end(), table.begin(), table.end());
    std::vector<std::uint8_t> rec(recordBytes, ' ');
    if (rec.size() >= 2) le::store<std::uint16_t>(&rec[0], L);
    for (std::size_t i = 0; 16 + 32 * i + 20 <= rec.size(); ++i) std::memcpy(&rec[16 + 32 * i], "OVERLAY-NAME-ABCDEFG", 20);
    img.insert(img.end(), rec.begin(), rec.end());
    return img;
}

TEST(IndexNames, CountsAreBoundedByTheFile) {
    struct Case { const char* what; std::uint16_t n, L; std::size_t bytes; int result; std::size_t names; };
    const Case cases[] = {
        {"two names", 7, 17, 68, 0, 2},
        {"table length 0", 0, 17, 68, 1, 0},
        {"record past the file", 7, 1000, 68, 1, 0},
        {"more than 200 names", 7, 8 * 300 + 1, 4 * (8 * 300 + 1), 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        EXPECT_EQ(HX_idx_ReadNamesFromImage(indexImage(c.n, c.L, c.bytes), names), c.result);
        EXPECT_EQ(names.size(), c.names);
        if (!names.empty()) {  // first name
            EXPECT_EQ(names[0], "OVERLAY-NAME-ABCDEFG");
        }
    }
    // A table length that says more than the file holds.
    auto img = indexImage(7, 17, 68);
    le::store<std::uint16_t>(&img[256], 60000);
    std::vector<std::string> names;
    EXPECT_EQ(HX_idx_ReadNamesFromImage(img, names), 1);
    EXPECT_TRUE(names.empty());
}

}  // namespace
