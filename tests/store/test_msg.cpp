#include "store/msg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "session/msg.h"

namespace {

class MessageShorthands : public ::testing::Test {
protected:
    void SetUp() override { SES_msg_Reset(); }
    void TearDown() override { SES_msg_Reset(); }
};

TEST_F(MessageShorthands, ValuesAreLaidOutByKindAndCountIsCut) {
    std::int32_t values[12];
    for (int i = 0; i < 12; ++i) values[i] = 0x01020300 + i;
    values[1] = -2;
    MS_msg_ShowMessageValues(57, 12, values);
    EXPECT_EQ(MSGCAT.shownNumber, 57);
    EXPECT_EQ(MSGCAT.shownCount, 10);
    EXPECT_EQ(MSGCAT.shownKind, 5);
    const std::uint8_t first[8] = {0x00, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(MSGCAT.parameters, first, 8), 0);
    EXPECT_EQ(MSGCAT.parameters[40], 0);  // the 11th value was not taken

    const std::int16_t words[2] = {-1, 0x1234};
    MS_msg_ShowMessageWords(3, 2, words);
    const std::uint8_t w[4] = {0xFF, 0xFF, 0x34, 0x12};
    EXPECT_EQ(std::memcmp(MSGCAT.parameters, w, 4), 0);
    EXPECT_EQ(MSGCAT.shownKind, 1);

    const float reals[1] = {1.0f};
    MS_msg_ShowMessageDwords(4, 1, reals);
    const std::uint8_t r[4] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(std::memcmp(MSGCAT.parameters, r, 4), 0);
    EXPECT_EQ(MSGCAT.shownKind, 2);

    MS_msg_ShowMessageWords(5, -3, words);
    EXPECT_EQ(MSGCAT.shownCount, 0);
}

TEST_F(MessageShorthands, TextsKeepTheirSlots) {
    char fields[2 * 21];
    std::memset(fields, ' ', sizeof fields);
    std::memcpy(fields, "FIRST", 5);
    std::memcpy(fields + 21, "SECOND", 6);
    MS_msg_ShowMessageStrings(8, 2, fields);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(MSGCAT.parameters) + 21, 6), "SECOND");
    EXPECT_EQ(MSGCAT.shownKind, 3);
    MS_msg_ShowMessageStrings13(8, 2, fields);
    EXPECT_EQ(MSGCAT.shownKind, 13);

    MS_msg_ShowMessageText(9, "hello");
    EXPECT_STREQ(reinterpret_cast<char*>(MSGCAT.parameters), "hello");
    EXPECT_EQ(MSGCAT.shownCount, 1);
    EXPECT_EQ(MSGCAT.shownKind, 9);
    std::string longText(500, 'L');
    MS_msg_ShowMessageText(9, longText.c_str());
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(MSGCAT.parameters)), 213u);

    MS_msg_ShowMessagePlus100(12);
    EXPECT_EQ(MSGCAT.shownNumber, 112);
    EXPECT_EQ(MSGCAT.shownCount, 0);
}

}  // namespace
