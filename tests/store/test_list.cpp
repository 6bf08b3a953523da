// tests/store/test_list.cpp — the list window's row and selection callbacks.
#include <gtest/gtest.h>

#include "store/list.h"

namespace {

// Indices count from 0 while the shown number counts from 1. A row is the number in 5 columns, two
// blanks and the name in 20, so it has 27 characters whatever the name's length; the second name
// is cut after its twentieth character.
TEST(ListTest, RowsAreNumberedFromOneAndOutsideIndicesRefused) {
    MS_list_Reset();
    MS_list_AddRow("PART0001", 0);
    MS_list_AddRow("A NAME LONGER THAN TWENTY CHARACTERS", 1);
    struct Case {
        std::int32_t index, result;
        const char* text;
        std::int32_t flag;
    };
    const Case cases[] = {
        {0, 0, "    1  PART0001            ", 0},
        {1, 0, "    2  A NAME LONGER THAN T", 1},
        {-1, -1, nullptr, 0},
        {2, -1, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const char* text = nullptr;
        // The 7s show whether a refused index, here -1 or 2 with two rows stored, left the outputs
        // alone.
        std::int32_t flags[2] = {7, 7};
        EXPECT_EQ(MS_list_FormatDirectoryRow(c.index, &text, flags), c.result);
        if (c.result != 0) {
            EXPECT_EQ(text, nullptr);
            EXPECT_EQ(flags[0], 7) << "nothing touched";
            continue;
        }
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(flags[0], c.flag);
        EXPECT_EQ(flags[1], 1);
    }
    std::int32_t done = 0;
    MS_list_SetSelectedRow(1, done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(LISTROWS.selected, 1);
    MS_list_Reset();
}

}  // namespace
