// Tests of the main window's message hook, driven through the headless layer
// the way the session meets it: messages queued and delivered while a command
// waits for input.
#include "tests/loop/test_shell_fixture.h"

#include <algorithm>
#include <cstring>

#include "files/cur.h"
#include "raster/drop.h"
#include "platform/uidlg.h"
#include "session/dlg.h"
#include "session/dlg_info.h"
#include "loop/act.h"
#include "store/elem.h"
#include "store/file.h"
#include "tests/store/fixture.h"

namespace shelltest {
namespace {

TEST_F(ShellTest, CreationBuildsTheBarOfTheRunMode) {
    std::ofstream(dir_ / kMenuFileName) << kMenuFile;
    EXPECT_EQ(Hook(GW_MSG_CREATE), GW_NOT_HANDLED);
    EXPECT_EQ(SHELL.window, GW_MAIN_WINDOW);
    EXPECT_EQ(SHELL.title, kShellTitle);
    ASSERT_EQ(MENUBAR.bar.size(), 3u);  // the submenu of kind POPUP stands outside the bar
    EXPECT_EQ(MENUBAR.popups[static_cast<std::size_t>(MENUBAR.bar[2] - 1)].title, "Help");
    EXPECT_EQ(MENUBAR.popups[static_cast<std::size_t>(MENUBAR.bar[2] - 1)].right, 1);
    EXPECT_NE(SES_menu_FindItem(Id(1, 2)), nullptr);

    SES_shell_Reset();
    SES_menu_Reset();
    RunMode = 1;
    std::strcpy(RunModeName, "Defaults editor");
    EXPECT_EQ(Hook(GW_MSG_CREATE), GW_NOT_HANDLED);
    EXPECT_EQ(SHELL.title, "Defaults editor");
    EXPECT_EQ(SHELL.icon, 2);
    ASSERT_EQ(MENUBAR.bar.size(), 2u);
    EXPECT_NE(SES_menu_FindItem(SES_ID_EXIT), nullptr);
    EXPECT_EQ(MENUBAR.popups[1].right, 1);
    EXPECT_EQ(MENUBAR.popups[1].items.at(0).id, SES_ID_INFORMATION);
    EXPECT_EQ(MENUBAR.table, nullptr);  // the editor's bar reads no menu file
}

TEST_F(ShellTest, SizeIsHandedOnUnlessMinimised) {
    EXPECT_EQ(Hook(GW_MSG_SIZE, GW_SIZE_RESTORED, 800 | (600 << 16)), GW_NOT_HANDLED);
    EXPECT_TRUE(Sent("resize 800 600"));
    EXPECT_EQ(SHELL.width, 800);
    EXPECT_EQ(SHELL.height, 600);
    Layer().ClearLog();
    EXPECT_EQ(Hook(GW_MSG_SIZE, GW_SIZE_MINIMIZED, 0), 0);
    EXPECT_EQ(Layer().Commands().size(), 1u);
    // A system command restores; the next size goes out again.
    EXPECT_EQ(Hook(SES_MSG_SYSCOMMAND, SES_SYS_RESTORE), GW_NOT_HANDLED);
    EXPECT_EQ(SHELL.minimised, 0);
    EXPECT_EQ(Hook(SES_MSG_SYSCOMMAND, SES_SYS_MINIMIZE), GW_NOT_HANDLED);
    EXPECT_EQ(Hook(GW_MSG_SIZE, 5, 1024 | (768 << 16)), 0);
    EXPECT_FALSE(Sent("resize 1024 768"));
    // The width is the low 16 bits, the height the next 16; higher bits are no part of it.
    Layer().ClearLog();
    const std::intptr_t wide = 1280 | (static_cast<std::intptr_t>(1024) << 16) | (static_cast<std::intptr_t>(5) << 32);
    EXPECT_EQ(Hook(GW_MSG_SIZE, GW_SIZE_RESTORED, wide), GW_NOT_HANDLED);
    EXPECT_TRUE(Sent("resize 1280 1024"));
    EXPECT_EQ(SHELL.width, 1280);
    EXPECT_EQ(SHELL.height, 1024);
    EXPECT_EQ(SHELL.minimised, 0);
}

TEST_F(ShellTest, CloseAndEndOfDesktopSessionAskFirst) {
    struct Case {
        std::uint32_t message;
        int answer;
        std::int32_t result;
        bool finished;
    };
    const Case cases[] = {
        {GW_MSG_CLOSE, UI_BUTTON_YES, 0, true},
        {GW_MSG_CLOSE, UI_BUTTON_NO, 0, false},
        {GW_MSG_CLOSE, 0, 0, false},  // no answer: the scripted operator cancels
        {SES_MSG_QUERY_END, UI_BUTTON_YES, GW_NOT_HANDLED, false},
        {SES_MSG_QUERY_END, UI_BUTTON_NO, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.message) + " answer " + std::to_string(c.answer));
        GW_layer_Reset();
        UI_uifrm_Reset();
        if (c.answer) UI_oper_Answer(c.answer);
        EXPECT_EQ(Hook(c.message), c.result);
        EXPECT_EQ(UI_oper_Messages().size(), 1u);
        EXPECT_EQ(Layer().Finished(), c.finished);
    }
}

// With elements not stored the closing question says so and names the
// drawing: No ends without storing, Cancel goes on, Yes stores first, and a
// store that fails keeps the session (here the entry names no drive, so the
// store cannot succeed) and says why.
TEST_F(ShellTest, CloseWithUnstoredWorkOffersToStore) {
    std::uint8_t entry[kDrawingEntryBytes] = {};
    std::memcpy(entry + 20, "USER            A   ", 20);  // its fields at full width
    struct Case {
        const char* what;
        bool changed;
        int answer;
        bool finished;
        std::size_t messages;
        const char* firstHas;
    };
    const Case cases[] = {
        {"nothing unstored", false, UI_BUTTON_YES, true, 1, kShellCloseText},
        {"unstored, No", true, UI_BUTTON_NO, true, 1, "USER,A has changes that are not stored"},
        {"unstored, Cancel", true, UI_BUTTON_CANCEL, false, 1, "not stored"},
        {"unstored, Yes, store fails", true, UI_BUTTON_YES, false, 2, "Store them and end the session?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GW_layer_Reset();
        UI_uifrm_Reset();
        DWF_cur_SetEntry(entry);
        DWF_cur_ClearChanged();
        if (c.changed) DWF_cur_NoteChanged();
        UI_oper_Answer(c.answer);
        EXPECT_EQ(Hook(GW_MSG_CLOSE), 0);
        ASSERT_EQ(UI_oper_Messages().size(), c.messages);
        EXPECT_NE(UI_oper_Messages()[0].text.find(c.firstHas), std::string::npos) << UI_oper_Messages()[0].text;
        if (c.messages == 2) {
            EXPECT_NE(UI_oper_Messages()[1].text.find("USER,A cannot be stored"), std::string::npos)
                << UI_oper_Messages()[1].text;
            EXPECT_EQ(DWF_cur_Changed(), 1) << "still unstored";
        }
        EXPECT_EQ(Layer().Finished(), c.finished);
    }
    DWF_cur_Reset();
}

TEST_F(ShellTest, ActionCloseAsksTheQuestionBeforeTheSessionEnds) {
    LoadMenus();
    GW_main_SetHook(SES_shell_MessageHook);
    UI_oper_Answer(UI_BUTTON_YES);
    Layer().QueueMessage(GW_MSG_COMMAND, Id(0, 4), 0);  // "Exit": action 103
    EXPECT_EQ(WaitForCommand(), SES_EVENT_ENDED);
    ASSERT_EQ(UI_oper_Messages().size(), 1u);
    EXPECT_EQ(UI_oper_Messages()[0].text, kShellCloseText);
    EXPECT_TRUE(Layer().Finished());
}

TEST_F(ShellTest, MenuCommandRunsEveryEntryWithTheId) {
    LoadMenus();
    // A duplicate id: the editor of the menu file may give two entries the
    // same one; both run.
    MENUBAR.table->menus[3]->entries[0]->commandId = Id(2, 0);
    EXPECT_EQ(Hook(GW_MSG_COMMAND, Id(2, 0)), 0);
    EXPECT_EQ(SES_text_SessionActive(), 0);  // started by the first, ended by the second
    MENUBAR.table->menus[3]->entries[0]->commandId = 0;
    EXPECT_EQ(Hook(GW_MSG_COMMAND, Id(2, 0)), 0);
    EXPECT_EQ(SES_text_SessionActive(), 1);
}

TEST_F(ShellTest, MenuCommandIsIgnoredWhileAModalHandlerRunsOrWithoutTable) {
    EXPECT_EQ(Hook(GW_MSG_COMMAND, Id(2, 0)), 0);  // no table yet
    LoadMenus();
    SES_input_AddHandler(2, 0, [](RawEvent*, std::int16_t*) -> std::int32_t { return -1; });
    EXPECT_EQ(Hook(GW_MSG_COMMAND, Id(2, 0)), 0);
    EXPECT_EQ(SES_text_SessionActive(), 0);
}

TEST_F(ShellTest, FixedIdsRunTheEnabledEntriesOfTheirAction) {
    LoadMenus();
    // Id 1003 stands for action 103, which the "Exit" entry carries.
    SES_menu_SetActionState(2, ACT_CLOSE, 0);
    EXPECT_EQ(Hook(GW_MSG_COMMAND, SES_ID_EXIT), 0);
    GW_main_SetHook(SES_shell_MessageHook);
    WaitForCommand();
    EXPECT_TRUE(UI_oper_Messages().empty());

    SES_menu_SetActionState(2, ACT_CLOSE, 1);
    EXPECT_EQ(Hook(GW_MSG_COMMAND, SES_ID_EXIT), 0);
    WaitForCommand();
    EXPECT_EQ(UI_oper_Messages().size(), 1u);  // the close message came and asked
}

TEST_F(ShellTest, MenuCommandInTheDefaultsEditor) {
    RunMode = 1;
    Hook(GW_MSG_CREATE);
    GW_main_SetHook(SES_shell_MessageHook);
    // The information entry runs the information dialog (from the shipped
    // templates): the operator shows its system page and closes it.
    std::filesystem::create_directories(dir_ / "sysWIN");
    std::filesystem::copy_file(KV_SOURCE_DIR "/data/sysWIN/kvdlg.uir", dir_ / "sysWIN" / "kvdlg.uir");
    SES_dlg_Reset();
    UI_dlg_Reset();
    UI_oper_Step({UiStep::Kind::press, kInfoSystemButton, 0, ""});
    UI_oper_Step({UiStep::Kind::press, kInfoCloseButton, 0, ""});
    Hook(GW_MSG_COMMAND, SES_ID_INFORMATION);
    EXPECT_FALSE(NotAvailableShown());
    EXPECT_EQ(INFODLG.page, 2);
    EXPECT_TRUE(UI_oper_OpenDialogs().empty());
    SES_dlg_Reset();
    UI_oper_Answer(UI_BUTTON_YES);
    Hook(GW_MSG_COMMAND, SES_ID_EXIT);
    WaitForCommand();
    EXPECT_TRUE(Layer().Finished());
}

TEST_F(ShellTest, MenuPopupGreysByEnabledStateAndPasteWithoutClipboard) {
    LoadMenus();
    SES_menu_SetActionState(1, 0, 1);
    EXPECT_EQ(SES_menu_FindItem(Id(1, 4))->enabled, 1);  // paste is on once the states are set
    EXPECT_EQ(Hook(SES_MSG_MENU_POPUP), 0);
    EXPECT_EQ(SES_menu_FindItem(Id(1, 4))->enabled, 0);
    EXPECT_EQ(SES_menu_FindItem(Id(0, 0))->enabled, 1);
    SES_menu_SetActionState(2, CMD_DRAWING_FILE, 0);
    EXPECT_EQ(Hook(SES_MSG_MENU_POPUP), 0);
    EXPECT_EQ(SES_menu_FindItem(Id(0, 0))->enabled, 0);
}

class DropTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, 0, 0, 0, nullptr, 0), 0);
        // One graphics window over the right half of the screen.
        const ObjectAttribute rect[] = {UIT_obj_AttrFloats(objattr::rect, 0, -1, 1, 1)};
        ASSERT_EQ(UIT_obj_Create(kSmenuFirstId, OBJ_DRAWING_AREA, 0, 1, rect, 0), 0);
        GW_main_SetHook(SES_shell_MessageHook);
    }
    static void OpenDrawing(const char* field) {
        std::uint8_t entry[kDrawingEntryBytes] = {};
        std::memcpy(entry + 20, field, 15);
        DWF_cur_SetEntry(entry);
    }
};

TEST_F(DropTest, DropInAGraphicsWindowBecomesAnInputEvent) {
    OpenDrawing("NO DRAWING     ");
    const std::string longName = "/data/" + std::string(300, 'x') + ".tif";
    Layer().QueueDrop(800, 300, longName);
    // The layer answers the drop command string with its special event.
    GwEvent special;
    special.eventClass = GW_CLASS_SPECIAL;
    special.name = "drop";
    Layer().QueueEvent(special);
    std::int16_t eventWord = 0;
    SES_input_Wait(SES_input_ClassBit(EV_DROP), eventWord);
    EXPECT_EQ(eventWord, EV_DROP);
    EXPECT_EQ(INPEVT.cls, EV_DROP);
    EXPECT_FLOAT_EQ(INPEVT.x, 800);
    EXPECT_EQ(INPEVT.textLength, kDroppedNameChars + 1);
    EXPECT_TRUE(Sent("drop " + longName.substr(0, kDroppedNameChars)));
}

TEST_F(DropTest, WhereTheDropGoes) {
    struct Case {
        const char* what;
        float x;
        const char* drawing;      // the entry's 15-character field, null none
        std::int32_t command;     // current command code
        bool stored;              // dropped-file record and command string
        const char* status;       // status window text expected, or null
        bool notAvailable;
    };
    const Case cases[] = {
        {"outside every graphics window", 100, nullptr, 0, false, nullptr, false},
        {"in a window of the unnamed work drawing: placed as an image", 800, nullptr, 0, false, "cannot be placed",
         false},
        {"in a window with the no-drawing entry", 800, "NO DRAWING     ", 0, true, nullptr, false},
        {"in a window of an open drawing: placed as an image", 800, "PLATE 01       ", 0, false,
         "cannot be placed", false},
        {"open drawing, outside the windows", 100, "PLATE 01       ", 0, false, nullptr, false},
        {"while command 23 is current: opened as a drawing file", 800, nullptr, CMD_OPEN_DROPPED, false,
         "cannot be opened as a drawing", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SES_shell_Reset();
        SES_msg_Reset();
        kvdtrdv_status_reset();
        Layer().ClearLog();
        OpenDrawing(c.drawing ? c.drawing : "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0");
        CMDSTATE.code = c.command;
        const std::size_t before = Layer().Commands().size();
        GwDropInfo info{c.x, 300, "/data/part.tif"};
        EXPECT_EQ(Hook(GW_MSG_DROP, 0, reinterpret_cast<std::intptr_t>(&info)), 0);
        float point[2] = {};
        char name[kDroppedNameChars + 1] = {};
        EXPECT_EQ(SES_shell_TakeDroppedFile(0, point, name) == 0, c.stored);
        EXPECT_EQ(Layer().Commands().size() > before, c.stored);
        if (c.status) EXPECT_NE(StatusText().find(c.status), std::string::npos);
        else EXPECT_EQ(StatusText(), "");
        EXPECT_EQ(NotAvailableShown(), c.notAvailable);
    }
}

TEST_F(DropTest, AnImageDroppedOnAnOpenDrawingIsPlacedAtTheModelPoint) {
    MS_model_ResetTable();
    ASSERT_NE(addFreshModel(kWorkModelNumber), 0);
    MS_file_ResetImageNumbers();
    OpenDrawing("PLATE 01       ");
    const std::string image = KV_TEST_DATA "/raster/ref.gif";
    GwDropInfo info{800, 300, image};
    EXPECT_EQ(Hook(GW_MSG_DROP, 0, reinterpret_cast<std::intptr_t>(&info)), 0);
    EXPECT_EQ(StatusText(), "");
    ASSERT_EQ(PLACEMENT.status, RAS_DROP_PLACED);
    const ElementHandle h = PLACEMENT.element;
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    EXPECT_EQ(type, etype::raster);
    float point[2] = {-1, -1};
    std::int32_t window = -1;
    ASSERT_GE(UIT_obj_FindAtPoint(800, 300, window, point), 0);
    float centre[2] = {};
    MS_elem_ReadData(h, 2, 0, reinterpret_cast<std::uint32_t*>(centre));
    EXPECT_FLOAT_EQ(centre[0], point[0]) << "the model point under the drop, not the device point";
    EXPECT_FLOAT_EQ(centre[1], point[1]);

    // A file that cannot be read: one status line that names it, nothing stored.
    kvdtrdv_status_reset();
    const std::uint16_t limit = CURMODEL.header.elementLimit;
    GwDropInfo bad{800, 300, std::string(KV_TEST_DATA) + "/raster/writers.h"};
    EXPECT_EQ(Hook(GW_MSG_DROP, 0, reinterpret_cast<std::intptr_t>(&bad)), 0);
    const std::string text = StatusText();
    EXPECT_NE(text.find("writers.h cannot be placed as an image"), std::string::npos) << text;
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(CURMODEL.header.elementLimit, limit);
    MS_model_ResetTable();
}

TEST_F(ShellTest, LayoutToggleFollowsTheSideBarPlacement) {
    struct Case {
        char placement;
        std::int32_t from, to;
    };
    const Case cases[] = {{0, 0, 1}, {0, 1, 0}, {1, 4, 0}, {3, 4, 3}, {4, 3, 4}, {3, 0, 4}, {0, 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.placement) + ": " + std::to_string(c.from));
        DEFAULTS.fkb_sidebar_placement = c.placement;
        SES_shell_SetLayout(c.from);
        SES_act_Dispatch(ACT_LAYOUT);
        std::int32_t kind = -1;
        SES_shell_GetLayout(kind);
        EXPECT_EQ(kind, c.to);
    }
}

}  // namespace
}  // namespace shelltest
