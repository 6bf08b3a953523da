// Tests of the display-list window: opening hides the screen menu's shown
// items under the list and closing shows them again, the list follows the
// display list's entries and pages, and the prompt and state messages follow
// the window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "display/dlist.h"
#include "display/win.h"
#include "session/dlist.h"
#include "session/input.h"
#include "session/macro.h"
#include "session/msg.h"
#include "session/start.h"
#include "tests/session/test_msg_fixture.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

// Builds what the window needs around it: a message section, the root object, objects 4 and 6 for
// prompt and messages, and a screen menu. Module state is global, so it is reset before and after
// a test.
class DisplayListWindowTest : public MessageDirTest {
protected:
    void SetUp() override {
        MessageDirTest::SetUp();
        // Messages 3 and 4 are for a closed window, 7 and 8 for an open one, plot on before plot
        // off in both pairs; 13 is the three-part prompt of the open list.
        write("sect25-l.msg", {
            {3, lineMsg(1, "/Plot on/")},
            {4, lineMsg(1, "/Plot off/")},
            {7, lineMsg(1, "/List: plot on/")},
            {8, lineMsg(1, "/List: plot off/")},
            {13, lineMsg(3, "/Next page/Previous page/Close list/")},
        });
        UIT_obj_Reset();
        UIT_list_Reset();
        UIT_smenu_Reset();
        SES_input_Reset();
        DSP_dlist_Init();
        SES_dlist_Reset();
        RunMode = 0;
        InputMode = 0;
        DisplayTarget = 0;
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_obj_Create(4, 0, 0, 0, nullptr, 0), 0);  // prompt area
        ASSERT_EQ(UIT_obj_Create(6, 0, 0, 0, nullptr, 0), 0);  // message area
        ASSERT_EQ(UIT_smenu_Create(0), 0);
        select(25);
    }
    void TearDown() override {
        SES_dlist_Reset();
        DSP_dlist_Init();
        UIT_list_Reset();
        UIT_smenu_Reset();
        UIT_obj_Reset();
        SES_input_Reset();
        MessageDirTest::TearDown();
    }
    // Fills n entries with 1001, 1002 and so on, low byte first: 1001 is 0x3E9, stored as E9 03.
    // Entries left by a longer earlier call stay in place, and the count in used marks the end. n
    // must fit the entries array.
    static void Entries(int n) {
        for (int i = 0; i < n; ++i) {
            DISPLIST.entries[i][0] = static_cast<std::uint8_t>(1001 + i);
            DISPLIST.entries[i][1] = static_cast<std::uint8_t>((1001 + i) >> 8);
        }
        DISPLIST.used = static_cast<std::int16_t>(n);
    }
    // Reads back the menu's selected item and the flag of its extra item; (-1, 0) is the answer
    // while nothing is selected.
    static std::pair<std::int32_t, std::int32_t> Selection() {
        std::int32_t item = -1, has8 = 0;
        UIT_smenu_GetSelection(item, has8);
        return {item, has8};
    }
    // Looks the window up by its current id at each call, since reopening replaces the window and
    // a kept pointer would go stale.
    static const ListWindow* List() {
        ListWindow* l = nullptr;
        return UIT_list_Find(DLISTWIN.listId, l) == 0 ? l : nullptr;
    }
    static bool Open(std::int32_t id) {
        ListWindow* l = nullptr;
        return UIT_list_Find(id, l) == 0;
    }
};

TEST_F(DisplayListWindowTest, OpeningHidesTheScreenMenuAndClosingBringsItBack) {
    ASSERT_EQ(UIT_smenu_SelectItem(3), 0);
    // The extra item is selected besides item 3, so both remembered values have something to carry
    // through opening and closing.
    ASSERT_EQ(UIT_smenu_SetItemSelected(1, kSmenuExtraItem), 0);
    // 45 entries run to three pages, which gives the paging steps below room to move.
    Entries(45);

    SES_dlist_Window(DLIST_OPEN);
    ASSERT_EQ(DLISTWIN.open, 1);
    ASSERT_NE(List(), nullptr);
    EXPECT_EQ(List()->rowCount, 45);
    EXPECT_EQ(List()->currentPage, 1);
    EXPECT_EQ(std::strlen(List()->title), 64u);
    EXPECT_EQ(Selection(), std::make_pair(-1, 0));
    EXPECT_EQ(DLISTWIN.rememberedItem, 3);
    EXPECT_EQ(DLISTWIN.rememberedSecond, 1);
    EXPECT_EQ(MSGLINE.shownNumber[2], kDlistPromptMessage);
    EXPECT_EQ(MSGLINE.shownNumber[0], 7);  // the window's state message, plotted value 1

    SES_dlist_Window(DLIST_NEXT_PAGE);
    SES_dlist_Window(DLIST_NEXT_PAGE);
    EXPECT_EQ(List()->currentPage, 3);
    SES_dlist_Window(DLIST_PREVIOUS_PAGE);
    EXPECT_EQ(List()->currentPage, 2);

    // Reopening keeps what was remembered and shows the page shown before.
    SES_dlist_Window(DLIST_OPEN);
    ASSERT_EQ(DLISTWIN.open, 1);
    EXPECT_EQ(List()->currentPage, 2);
    EXPECT_EQ(DLISTWIN.rememberedItem, 3);
    EXPECT_FALSE(Open(kListFirstId + 1));  // the old window is gone

    // Closing sets the stored id to -1, so it is copied first to check that this very window is
    // gone.
    const std::int32_t id = DLISTWIN.listId;
    SES_dlist_Window(DLIST_CLOSE);
    EXPECT_EQ(DLISTWIN.open, 0);
    EXPECT_EQ(DLISTWIN.listId, -1);
    EXPECT_FALSE(Open(id));
    EXPECT_EQ(Selection(), std::make_pair(3, 1));
    EXPECT_EQ(DLISTWIN.rememberedItem, -1);
    EXPECT_EQ(MSGLINE.shownNumber[2], 0);  // the list's prompt is taken away
    EXPECT_EQ(MSGLINE.shownNumber[0], 3);

    // Paging and closing a closed window change nothing.
    SES_dlist_Window(DLIST_NEXT_PAGE);
    SES_dlist_Window(DLIST_CLOSE);
    EXPECT_EQ(DLISTWIN.open, 0);
    EXPECT_EQ(Selection(), std::make_pair(3, 1));
}

TEST_F(DisplayListWindowTest, RefreshFollowsTheEntryCountOntoTheLastPage) {
    EXPECT_EQ(SES_dlist_RefreshWindow(), 0);  // closed
    // Item 0 is a real selection, unlike -1, and has to come back as 0 after closing.
    ASSERT_EQ(UIT_smenu_SelectItem(0), 0);
    Entries(5);
    SES_dlist_Window(DLIST_OPEN);
    ASSERT_EQ(DLISTWIN.open, 1);
    EXPECT_EQ(Selection(), std::make_pair(-1, 0));
    // Growth from 5 to 41 entries has to bring both the new row count and page 3, the last.
    Entries(41);
    EXPECT_EQ(SES_dlist_RefreshWindow(), 0);
    EXPECT_EQ(List()->rowCount, 41);
    EXPECT_EQ(List()->currentPage, 3);
    SES_dlist_Window(DLIST_CLOSE);
    EXPECT_EQ(Selection(), std::make_pair(0, 0));
}

TEST_F(DisplayListWindowTest, StateMessageFollowsTheWindowAndThePlottedValue) {
    struct Case {
        std::int16_t open, plotted;
        std::int16_t shown;
    };
    // From a base of 3, an open window adds 4 and an unplotted list adds 1: open with plotted 0
    // gives 3 + 4 + 1 = 8.
    const Case cases[] = {{0, 1, 3}, {0, 0, 4}, {1, 1, 7}, {1, 0, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.open) + "/" + std::to_string(c.plotted));
        // The fields are set directly, with no real window behind them, so the open flag is
        // cleared again after the loop.
        DLISTWIN.open = c.open;
        DISPLIST.plotted = c.plotted;
        DSP_dlist_ShowState(1);
        EXPECT_EQ(MSGLINE.shownNumber[0], c.shown);
        EXPECT_EQ(MSGLINE.highlighted[0], 1);
    }
    DLISTWIN.open = 0;
}

TEST_F(DisplayListWindowTest, InputPromptKeepsTheCommandsFlagWithTheWindow) {
    // 0 asks for a refresh of the whole list, a number above 0 for a row.
    const std::int16_t all = 0, third = 3;
    // Nothing to list: the window cannot open and the flag stays clear.
    DISPLIST.promptList = 1;
    // The flag was set to 1 just before, so finding 0 afterwards shows that the failed opening
    // clears it.
    EXPECT_EQ(SES_msg_ShowInputPrompt(DLIST_OPEN), 0);
    EXPECT_EQ(DLISTWIN.open, 0);
    EXPECT_EQ(DISPLIST.promptList, 0);
    EXPECT_EQ(SES_msg_RefreshPromptList(all), 0);
    EXPECT_EQ(SES_msg_RefreshPromptList(third), 0);

    Entries(30);
    SES_msg_ShowInputPrompt(DLIST_OPEN);
    ASSERT_EQ(DLISTWIN.open, 1);
    EXPECT_EQ(DISPLIST.promptList, 1);
    EXPECT_EQ(MSGLINE.shownNumber[2], kDlistPromptMessage);
    SES_msg_ShowInputPrompt(DLIST_NEXT_PAGE);
    EXPECT_EQ(List()->currentPage, 2);
    SES_msg_ShowInputPrompt(DLIST_PREVIOUS_PAGE);
    EXPECT_EQ(List()->currentPage, 1);

    // A row refresh keeps the page; a whole refresh takes the new count and
    // shows the last page.
    EXPECT_EQ(SES_msg_RefreshPromptList(third), 0);
    EXPECT_EQ(List()->currentPage, 1);
    Entries(45);
    EXPECT_EQ(SES_msg_RefreshPromptList(all), 0);
    EXPECT_EQ(List()->rowCount, 45);
    EXPECT_EQ(List()->currentPage, 3);

    SES_msg_ShowInputPrompt(DLIST_CLOSE);
    EXPECT_EQ(DLISTWIN.open, 0);
    EXPECT_EQ(DISPLIST.promptList, 0);
    EXPECT_EQ(MSGLINE.shownNumber[2], 0);
}

}  // namespace
