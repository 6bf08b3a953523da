// Tests of the list windows: the rows of the shown page drawn through the row
// callback, paging, the row count and title, the table of 32 windows and the
// errors of unknown ids and bad arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"

namespace {

std::int32_t g_rowsAnswered = 0;  // rows the callback answers; later ones end the list

std::int32_t RowText(std::int32_t row, char* text, ListRowCell& cell) {
    if (row >= g_rowsAnswered) return -1;
    std::snprintf(text, kListRowBytes, "row %d", row);
    cell.value = row;
    return 0;
}

std::int32_t Choose(std::int32_t, std::int32_t& accept) {
    accept = 1;
    return 0;
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_list_Reset();
        g_rowsAnswered = 1000;
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        UIT_list_Reset();
        UIT_obj_Reset();
    }
    HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    // The texts drawn in the list's segment, title first when there is one.
    std::vector<std::string> Drawn(std::int32_t id) {
        std::vector<std::string> texts;
        if (const auto* seg = Layer().FindSegment(0x50000000 | id))
            for (const auto& p : seg->primitives) texts.push_back(p.text);
        return texts;
    }
    std::int32_t Open(std::int32_t rows) {
        std::int32_t id = -1;
        EXPECT_EQ(UIT_list_Open(rows, Choose, RowText, id), 0);
        return id;
    }
};

TEST_F(ListTest, OpenShowsTheFirstPageAsAnObjectOfItsOwn) {
    const std::int32_t id = Open(45);
    EXPECT_EQ(id, kListFirstId);
    InterfaceObject* rec = nullptr;
    ASSERT_EQ(UIT_obj_Find(id, rec), 0);
    const auto texts = Drawn(id);
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(kListPageRows));
    EXPECT_EQ(texts.front(), "row 0");
    EXPECT_EQ(texts.back(), "row 19");
    EXPECT_EQ(UIT_list_Scroll(id, LIST_PAGE_COUNT, 0), 3);
}

TEST_F(ListTest, ScrollModesMoveBetweenPages) {
    const std::int32_t id = Open(45);  // pages 1..3, the last with rows 40..44
    struct Case {
        std::int32_t mode, n;
        std::int32_t page;
        const char* firstRow;
    };
    const Case cases[] = {
        {LIST_NEXT_PAGE, 0, 2, "row 20"},     {LIST_NEXT_PAGE, 0, 3, "row 40"},
        {LIST_NEXT_PAGE, 0, 3, "row 40"},     // stays on the last page
        {LIST_PREVIOUS_PAGE, 0, 2, "row 20"}, {LIST_TO_PAGE, 1, 1, "row 0"},
        {LIST_PREVIOUS_PAGE, 0, 1, "row 0"},  // stays on the first
        {LIST_TO_PAGE, -1, 3, "row 40"},      {LIST_TO_PAGE, 9, 3, "row 40"},
        {LIST_TO_ROW, 25, 2, "row 20"},       {LIST_TO_ROW, 19, 1, "row 0"},
        {LIST_REDRAW, 0, 1, "row 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.n));
        EXPECT_EQ(UIT_list_Scroll(id, c.mode, c.n), 0);
        EXPECT_EQ(UIT_list_Find(id)->page, c.page);
        const auto texts = Drawn(id);
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), c.firstRow);
    }
    EXPECT_EQ(Drawn(id).size(), static_cast<std::size_t>(kListPageRows));
    ASSERT_EQ(UIT_list_Scroll(id, LIST_TO_PAGE, -1), 0);
    EXPECT_EQ(Drawn(id).size(), 5u);
    EXPECT_EQ(UIT_list_Scroll(id, 6, 0), -1);
}

TEST_F(ListTest, RowCountAndTitle) {
    const std::int32_t id = Open(45);
    ASSERT_EQ(UIT_list_Scroll(id, LIST_TO_PAGE, 3), 0);
    ASSERT_EQ(UIT_list_SetRowCount(id, 25), 0);  // page 3 is gone: the last page is shown
    EXPECT_EQ(UIT_list_Find(id)->page, 2);
    EXPECT_EQ(UIT_list_Scroll(id, LIST_PAGE_COUNT, 0), 2);
    ASSERT_EQ(UIT_list_SetRowCount(id, 0), 0);  // an empty list still has one page
    EXPECT_EQ(UIT_list_Scroll(id, LIST_PAGE_COUNT, 0), 1);
    EXPECT_TRUE(Drawn(id).empty());
    EXPECT_EQ(UIT_list_SetRowCount(id, -1), -1);

    ASSERT_EQ(UIT_list_SetRowCount(id, 30), 0);
    g_rowsAnswered = 3;  // the callback ends the list before the row count does
    ASSERT_EQ(UIT_list_SetTitle(id, "Title"), 0);
    EXPECT_EQ(Drawn(id), (std::vector<std::string>{"Title", "row 0", "row 1", "row 2"}));

    const std::string longest(kListTitleChars, 'T');
    EXPECT_EQ(UIT_list_SetTitle(id, longest.c_str()), 0);
    EXPECT_EQ(UIT_list_SetTitle(id, (longest + "T").c_str()), -1);
    EXPECT_EQ(UIT_list_SetTitle(id, nullptr), -1);
    EXPECT_EQ(UIT_list_Find(id)->title, longest);
}

TEST_F(ListTest, UnknownListsAndBadArguments) {
    std::int32_t id = -1;
    EXPECT_EQ(UIT_list_Open(-1, Choose, RowText, id), -1);
    EXPECT_EQ(UIT_list_Open(3, Choose, nullptr, id), -1);
    EXPECT_EQ(id, -1);
    for (std::int32_t unknown : {0, 63, 64, 96}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(UIT_list_Scroll(unknown, LIST_NEXT_PAGE, 0), -9);
        EXPECT_EQ(UIT_list_SetRowCount(unknown, 1), -9);
        EXPECT_EQ(UIT_list_SetTitle(unknown, "x"), -9);
        EXPECT_EQ(UIT_list_Close(unknown), -9);
        EXPECT_EQ(UIT_list_Free(unknown), -9);
    }
}

TEST_F(ListTest, ThirtyTwoWindowsThenNone) {
    // An object that already holds id 64 keeps it: the lists start at 65.
    ASSERT_EQ(UIT_obj_Create(kListFirstId, 0, 0, 0, nullptr, 0), 0);
    std::vector<std::int32_t> ids;
    for (int i = 0; i < kListWindows - 1; ++i) ids.push_back(Open(1));
    EXPECT_EQ(ids.front(), kListFirstId + 1);
    EXPECT_EQ(ids.back(), kListFirstId + kListWindows - 1);
    std::int32_t id = -1;
    EXPECT_EQ(UIT_list_Open(1, Choose, RowText, id), -1);

    // Closing frees the slot and the object; destroying the object closes the list.
    ASSERT_EQ(UIT_list_Close(ids[3]), 0);
    InterfaceObject* rec = nullptr;
    EXPECT_NE(UIT_obj_Find(ids[3], rec), 0);
    EXPECT_EQ(UIT_list_Find(ids[3]), nullptr);
    ASSERT_EQ(UIT_obj_Destroy(ids[4]), 0);
    EXPECT_EQ(UIT_list_Find(ids[4]), nullptr);
    EXPECT_EQ(Open(1), ids[3]);
    EXPECT_EQ(Open(1), ids[4]);
}

}  // namespace
