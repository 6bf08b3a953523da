#include "store/msg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "store/rec.h"
#include "tests/store/program.h"

namespace {

class MessageShorthands : public ::testing::Test {
protected:
    storetest::ProgramStandIn program;
};

TEST_F(MessageShorthands, ValuesAreLaidOutByKindAndCountIsCut) {
    std::int32_t values[12];
    for (int i = 0; i < 12; ++i) values[i] = 0x01020300 + i;
    values[1] = -2;
    MS_msg_ShowMessageValues(57, 12, values);
    EXPECT_EQ(program->shownNumber, 57);
    // Twelve values go in and ten are taken, so they fill 10 * 4 = 40 bytes of the parameter
    // block.
    EXPECT_EQ(program->shownCount, 10);
    EXPECT_EQ(program->shownKind, 5);
    // Little-endian: 0x01020300 starts with its low byte 00, and -2 is FE FF FF FF in two's
    // complement.
    const std::uint8_t first[8] = {0x00, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(std::memcmp(program->parameters.data(), first, 8), 0);
    // The 11th value is 0x0102030A, so a copy that ran on would put 0A at byte 40.
    EXPECT_EQ(program->parameters.data()[40], 0);  // the 11th value was not taken

    const std::int16_t words[2] = {-1, 0x1234};
    MS_msg_ShowMessageWords(3, 2, words);
    const std::uint8_t w[4] = {0xFF, 0xFF, 0x34, 0x12};
    EXPECT_EQ(std::memcmp(program->parameters.data(), w, 4), 0);
    EXPECT_EQ(program->shownKind, 1);

    // The bits of 1.0f are 0x3F800000; they must arrive as they are, not converted to an integer.
    const float reals[1] = {1.0f};
    MS_msg_ShowMessageDwords(4, 1, reals);
    const std::uint8_t r[4] = {0x00, 0x00, 0x80, 0x3F};
    EXPECT_EQ(std::memcmp(program->parameters.data(), r, 4), 0);
    EXPECT_EQ(program->shownKind, 2);

    // A negative count is taken as zero, not read as a large unsigned one.
    MS_msg_ShowMessageWords(5, -3, words);
    EXPECT_EQ(program->shownCount, 0);
}

// Readouts are decimal texts a person reads: a scale below 1 is not the
// exponent format's fixed text, and no "-0" is shown.
TEST_F(MessageShorthands, ReadoutsAreShortDecimals) {
    struct Case {
        double value;
        const char* text;
    };
    // Six significant digits are kept: 1/3 ends after six, and 1e6 would need a seventh, so it
    // turns to an exponent. 4e-7 is shown as 0, not as 4e-07.
    const Case cases[] = {{1, "1"},           {0.25, "0.25"},   {1500, "1500"},       {-45, "-45"},
                          {1e6, "1e+06"},     {-0.0, "0"},      {4e-7, "0"},          {1.0 / 3, "0.333333"},
                          {123456789, "1.23457e+08"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        char out[21] = {};
        MS_msg_FormatReadout(c.value, out);
        EXPECT_STREQ(out, c.text);
    }
    const double values[2] = {0.25, -90};
    MS_msg_ShowMessageReals(35, 2, values);
    EXPECT_EQ(program->shownNumber, 35);
    EXPECT_EQ(program->shownCount, 2);
    EXPECT_EQ(program->shownKind, 3);
    // Each in its 21-byte text slot, ended by ')' and blank-filled.
    const std::string block(reinterpret_cast<const char*>(program->parameters.data()), 42);
    // 5 + 16 and 4 + 17 characters both make 21, so the second readout starts at byte 21.
    EXPECT_EQ(block, "0.25)" + std::string(16, ' ') + "-90)" + std::string(17, ' '));
}

TEST_F(MessageShorthands, TextsKeepTheirSlots) {
    char fields[2 * 21];
    std::memset(fields, ' ', sizeof fields);
    std::memcpy(fields, "FIRST", 5);
    std::memcpy(fields + 21, "SECOND", 6);
    MS_msg_ShowMessageStrings(8, 2, fields);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(program->parameters.data()) + 21, 6), "SECOND");
    EXPECT_EQ(program->shownKind, 3);
    MS_msg_ShowMessageStrings13(8, 2, fields);
    EXPECT_EQ(program->shownKind, 13);

    MS_msg_ShowMessageText(9, "hello");
    EXPECT_STREQ(reinterpret_cast<char*>(program->parameters.data()), "hello");
    EXPECT_EQ(program->shownCount, 1);
    EXPECT_EQ(program->shownKind, 9);
    std::string longText(500, 'L');
    MS_msg_ShowMessageText(9, longText.c_str());
    // The 500 characters are cut to 213, and strlen finds the end there because a zero byte
    // follows them.
    EXPECT_EQ(std::strlen(reinterpret_cast<char*>(program->parameters.data())), 213u);

    MS_msg_ShowMessagePlus100(12);
    EXPECT_EQ(program->shownNumber, 112);
    EXPECT_EQ(program->shownCount, 0);
}

// --- The recorder's status line and fields -------------------------------------------

class RecorderStatus : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    void reset() {
        clearArea();
        SES_rec_Reset();
        MS_msg_ResetStatusFields();
        InputMode = 0;
    }
    void clearArea() {
        program->area.clear();
        program->areaShown = 0;
    }
    storetest::ProgramStandIn program;
};

TEST_F(RecorderStatus, StepLineShowsTheSequenceAndTheEvent) {
    RECORDER.sequence = 42;
    MS_msg_UpdateStatusLine(12);
    EXPECT_EQ(program->area.substr(0, 6), "   42 ") << "the sequence number in 5 characters";
    MS_msg_UpdateStatusLine(13);
    EXPECT_EQ(program->area, "");

    // A playback with a record count: the count and the sequence number, then
    // the playback goes on without messages.
    InputMode = -3;
    RECORDER.recordCount = 120;
    RECORDER.sequence = 1;
    RECORDER.step = 1;
    MS_msg_UpdateStatusLine(0);
    EXPECT_EQ(program->area, "  120     1");
    EXPECT_EQ(InputMode, -5);
    EXPECT_EQ(RECORDER.step, 0);
    RECORDER.step = -2;  // a step playback keeps the recording to go back to
    MS_msg_UpdateStatusLine(1);
    EXPECT_EQ(RECORDER.step, -2);
    InputMode = 0;
    clearArea();
    MS_msg_UpdateStatusLine(0);
    EXPECT_EQ(program->areaShown, 0) << "no playback: nothing shown";
}

TEST_F(RecorderStatus, FieldsShowFixedTextsTheCounterAndClear) {
    MS_msg_ShowStatusField(4);
    EXPECT_FALSE(program->area.empty());
    RECORDER.sequence = 7;
    MS_msg_ShowStatusField(2);
    EXPECT_EQ(program->area, "    7");
    // The repeat is judged by areaShown, since the area text would read the same whether or not it
    // was written again.
    const std::int32_t shown = program->areaShown;
    MS_msg_ShowStatusField(2);
    EXPECT_EQ(program->areaShown, shown) << "an unchanged counter is not shown again";
    MS_msg_ShowStatusField(5);
    EXPECT_EQ(program->area, "");
    // The clear through 5 and this call together add one to areaShown.
    MS_msg_ShowStatusField(9);
    EXPECT_EQ(program->areaShown, shown + 1);
}

}  // namespace
