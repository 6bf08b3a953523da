#include "session/dlist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/event.h"
#include "common/le.h"
#include "display/dlist.h"

namespace {

class DisplayListRows : public ::testing::Test {
protected:
    void SetUp() override {
        DSP_dlist_Init();
        SES_dlist_Reset();
    }
    void TearDown() override {
        DSP_dlist_Init();
        SES_dlist_Reset();
    }
    // One entry as the display list keeps it: number, row, state, order,
    // colour, shown, plotted, identifier.
    void entry(int i, std::int16_t number, std::int16_t row, std::int16_t state, std::int16_t order,
               std::int16_t colour, std::int16_t shown, std::int16_t plotted, const char* id) {
        std::uint8_t* e = DISPLIST.entries[i];
        const std::int16_t words[7] = {number, row, state, order, colour, shown, plotted};
        for (int k = 0; k < 7; ++k) le::put16(e + 2 * k, static_cast<std::uint16_t>(words[k]));
        std::memset(e + 14, ' ', 20);
        std::memcpy(e + 14, id, std::strlen(id));
    }
};

TEST_F(DisplayListRows, RowsShowEachEntry) {
    entry(0, 1001, 3, 1, 2, 12, 1, 1, "PART-0001");
    entry(1, -1, 0, 0, 0, 0, 0, 0, "");
    entry(2, 1002, 0, 2, 1, 120, 0, 0x100, "PART-0002");  // no model row; only the low byte of plotted counts
    DISPLIST.used = 3;

    struct Case {
        int row;
        const char* text;
        std::int32_t cellValue;
    };
    const Case cases[] = {
        {0, "  1 PART-0001            ACT    shown   plotted     2     12", 11},
        {1, "  2 (free row)                                              ", -1},
        {2, "  3 PART-0002            LOST   hidden  no plot     1    120", 119},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const char* text = nullptr;
        ListRowAttributes a;
        ASSERT_EQ(SES_dlist_RowText(c.row, text, a, 64), 0);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(text), c.text);
        EXPECT_EQ(a.marked, 0);
        EXPECT_EQ(a.selectable, 1);
        EXPECT_EQ(a.colour, c.cellValue);
    }
    const char* text = nullptr;
    ListRowAttributes a;
    EXPECT_EQ(SES_dlist_RowText(3, text, a, 64), -1);  // past the entry count
    EXPECT_EQ(SES_dlist_RowText(-1, text, a, 64), -1);

    SES_dlist_ChooseRow(1000 + 1, nullptr, 64);
    EXPECT_NE(DLISTWIN.chosenRow, 1) << "the pointer passing over is no choice";
    SES_dlist_ChooseRow(2, nullptr, 64);
    EXPECT_EQ(DLISTWIN.chosenRow, 2);
}

// A choice ends the wait in progress (event word 7) and is taken once; the
// pointer passing over a row names no class and chooses nothing.
TEST_F(DisplayListRows, ChoiceEndsTheWaitAndIsTakenOnce) {
    std::int16_t word = 0;
    SES_dlist_ChooseRow(1000 + 3, &word, 64);
    EXPECT_EQ(word, 0);
    EXPECT_EQ(SES_dlist_TakeChoice(), -1);
    SES_dlist_ChooseRow(3, &word, 64);
    EXPECT_EQ(word, EV_LOCATOR_AGAIN);
    EXPECT_EQ(SES_dlist_TakeChoice(), 3);
    EXPECT_EQ(SES_dlist_TakeChoice(), -1);
}

}  // namespace
