// Tests of the command table, the command step of the main loop, command
// selection through the message hook, and the mode toggle.
#include "tests/session/loop/test_shell_fixture.h"

#include "session/loop/act.h"
#include "session/loop/ext.h"

namespace shelltest {
namespace {

TEST_F(ShellTest, TableHoldsTheFixedCodesAndTheActions) {
    struct Case {
        std::int32_t code;
        std::int32_t function;
    };
    const Case cases[] = {{0, CMD_DRAWING_FILE},  // the default record
                          {CMD_DRAWING_FILE, CMD_DRAWING_FILE},
                          {CMD_MODE_TOGGLE, kDisplayControlFunction},
                          {CMD_OPEN_DROPPED, CMD_OPEN_DROPPED},
                          {CMD_NO_DATA, kActionFunction},
                          {ACT_LAYOUT, kActionFunction},
                          {ACT_CLOSE, kActionFunction},
                          {ACT_PASTE, kActionFunction}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const CommandRecord* r = SES_cmd_FindCode(c.code);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->function, c.function);
    }
    EXPECT_EQ(SES_cmd_FindFunction(0), SES_cmd_FindCode(CMD_DRAWING_FILE));
    EXPECT_EQ(SES_cmd_FindFunction(kDisplayControlFunction), SES_cmd_FindCode(CMD_MODE_TOGGLE));
    std::int16_t status = 0;
    EXPECT_EQ(SES_cmd_Run(6, 1, status, nullptr, nullptr), -1);
    EXPECT_EQ(SES_cmd_Run(101, 1, status, nullptr, nullptr), -1);
    EXPECT_EQ(SES_cmd_Select(77, nullptr), -1);
}

TEST_F(ShellTest, StepRunsTheCurrentCommandAndOnlyCode18EndsTheSession) {
    // Command 23 is not built: its step says so and waits for the next
    // command selection, which here is the end of input.
    std::int16_t eventWord = 0;
    ASSERT_EQ(SES_cmd_Select(CMD_OPEN_DROPPED, &eventWord), 0);
    EXPECT_EQ(eventWord, EV_COMMAND);
    std::int16_t status = 7;
    EXPECT_EQ(SES_cmd_Step(status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(NotAvailableShown());
    EXPECT_EQ(CMDSTATE.record, SES_cmd_FindCode(CMD_OPEN_DROPPED));
    EXPECT_EQ(CMDSTATE.help, CMD_OPEN_DROPPED * 1000);
    EXPECT_EQ(JOURNAL.lastEventWord, EV_COMMAND);  // a command selection is journaled

    ASSERT_EQ(SES_cmd_Select(0, nullptr), 0);
    EXPECT_EQ(CMDSTATE.code, CMD_DRAWING_FILE);
    SES_cmd_Step(status);
    EXPECT_EQ(DWF_cmd_LastMode(), 2);  // the drawing-file command runs with mode 2
}

TEST_F(ShellTest, ActionsAndSelectionsReachTheCommandTableThroughTheHook) {
    LoadMenus();
    GW_main_SetHook(SES_shell_MessageHook);
    CMDSTATE.code = CMD_DRAWING_FILE;
    CMDSTATE.function = CMD_DRAWING_FILE;
    // An action while a command waits: it runs, the command stays current.
    Layer().QueueMessage(GW_MSG_COMMAND, Id(2, 0), 0);
    EXPECT_EQ(WaitForCommand(), SES_EVENT_ENDED);
    EXPECT_EQ(SES_text_SessionActive(), 1);
    EXPECT_EQ(CMDSTATE.code, CMD_DRAWING_FILE);
    EXPECT_TRUE(Layer().Commands().empty());

    // A command: it becomes current, the layer is told, and its answer ends
    // the waiting command with a selection of that command.
    Layer().QueueMessage(GW_MSG_COMMAND, 2999, 0);  // no entry has the id: nothing
    Layer().QueueMessage(GW_MSG_COMMAND, Id(0, 0), 0);
    GwEvent choice;
    choice.eventClass = GW_CLASS_SPECIAL;
    choice.name = "choice";
    Layer().QueueEvent(choice);
    SES_cmd_Select(CMD_OPEN_DROPPED, nullptr);
    EXPECT_EQ(WaitForCommand(), EV_COMMAND);
    EXPECT_EQ(INPEVT.type, CMD_DRAWING_FILE);
    EXPECT_EQ(CMDSTATE.code, CMD_DRAWING_FILE);
    EXPECT_TRUE(Sent("choice 18"));
    EXPECT_EQ(SES_text_SessionActive(), 0);  // a command selection ends the typed-text session
}

TEST_F(ShellTest, SelectionIsRefusedWhileTheWaitTakesNoCommands) {
    LoadMenus();
    GW_main_SetHook(SES_shell_MessageHook);
    SES_cmd_Select(CMD_OPEN_DROPPED, nullptr);
    Layer().QueueMessage(GW_MSG_COMMAND, Id(0, 0), 0);
    Layer().QueueEvent([] {
        GwEvent e;
        e.eventClass = GW_CLASS_STRING;
        e.text = "12";
        return e;
    }());
    SES_input_AddListener([](RawEvent* raw, std::int16_t* eventWord) -> std::int32_t {
        if (raw->kind != RAW_TEXT) return -1;
        *eventWord = EV_TEXT;
        return 0;
    });
    std::int16_t eventWord = 0;
    SES_input_Wait(SES_input_ClassBit(EV_TEXT), eventWord);
    EXPECT_EQ(eventWord, EV_TEXT);
    EXPECT_EQ(CMDSTATE.code, CMD_OPEN_DROPPED);
    EXPECT_TRUE(Layer().Commands().empty());
}

TEST_F(ShellTest, LibraryEntryRunsInTheNextStepThenThePreviousCommandGoesOn) {
    LoadMenus();
    SES_cmd_Select(CMD_OPEN_DROPPED, nullptr);
    std::int32_t selected = 0;
    std::int16_t eventWord = 0;
    SES_menu_RunEntry(MENU_LIBRARY, 0, "tools measure", selected, eventWord);
    EXPECT_EQ(CMDSTATE.pendingKind, 1);
    std::int16_t status = 0;
    SES_cmd_Step(status);
    // No library "tools" is installed: message 72 of the library section.
    EXPECT_EQ(MSGCAT.shownNumber, 72);
    EXPECT_EQ(MSGCAT.section, kLibrarySection);
    EXPECT_EQ(CMDSTATE.pendingKind, 0);
    EXPECT_EQ(CMDSTATE.code, CMD_OPEN_DROPPED);
}

// The mode toggle: the display-control command runs inside the current one.
class ToggleTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        SES_cmd_AllowModeToggle(1);
        SES_cmd_Select(CMD_OPEN_DROPPED, nullptr);
        seen = -1;
        // Stands for the operator's next input while the display control waits.
        SES_input_AddListener([](RawEvent* raw, std::int16_t* eventWord) -> std::int32_t {
            if (raw->kind != RAW_TEXT) return -1;
            SES_cmd_GetCurrent(seen);
            *eventWord = EV_COMMAND;
            return 0;
        });
    }
    static void QueueInput() {
        GwEvent e;
        e.eventClass = GW_CLASS_STRING;
        e.text = "x";
        Layer().QueueEvent(e);
    }
    static void Toggle(std::int16_t& eventWord) {
        std::int16_t status = 0;
        std::int32_t selected = 0;
        EXPECT_EQ(SES_cmd_Run(CMD_MODE_TOGGLE, 0, status, &selected, &eventWord), 0);
        EXPECT_EQ(selected, 1);
    }
    static inline std::int32_t seen = -1;
};

TEST_F(ToggleTest, OnRunsTheDisplayControlAndOffGoesBack) {
    CMDSTATE.help = 23000;
    QueueInput();
    std::int16_t eventWord = 0;
    Toggle(eventWord);
    EXPECT_EQ(seen, kDisplayControlFunction);  // reported while the display control waits
    EXPECT_EQ(SES_cmd_GetModeToggle(), 1);
    EXPECT_EQ(CMDSTATE.help, kModeToggleHelp);
    EXPECT_EQ(CMDSTATE.rememberedCode, CMD_OPEN_DROPPED);
    EXPECT_TRUE(NotAvailableShown());  // the display-control command is not built yet

    eventWord = 0;
    Toggle(eventWord);
    EXPECT_EQ(SES_cmd_GetModeToggle(), 0);
    EXPECT_EQ(eventWord, EV_COMMAND);
    EXPECT_EQ(CMDSTATE.code, CMD_OPEN_DROPPED);
    EXPECT_EQ(CMDSTATE.help, 23000);
    std::int32_t number = 0;
    SES_cmd_GetCurrent(number);
    EXPECT_EQ(number, CMD_OPEN_DROPPED);
}

TEST_F(ToggleTest, AnotherCommandTurnsTheToggleOffAndBecomesCurrent) {
    QueueInput();
    std::int16_t eventWord = 0;
    Toggle(eventWord);
    ASSERT_EQ(SES_cmd_GetModeToggle(), 1);
    std::int16_t status = 0;
    EXPECT_EQ(SES_cmd_Run(CMD_DRAWING_FILE, 0, status, nullptr, &eventWord), 0);
    EXPECT_EQ(SES_cmd_GetModeToggle(), 0);
    EXPECT_EQ(eventWord, EV_COMMAND);
    EXPECT_EQ(CMDSTATE.code, CMD_DRAWING_FILE);
}

TEST_F(ToggleTest, NothingWhileTheToggleIsNotAllowed) {
    SES_cmd_AllowModeToggle(0);
    std::int16_t eventWord = 0;
    Toggle(eventWord);
    EXPECT_EQ(SES_cmd_GetModeToggle(), 0);
    EXPECT_EQ(seen, -1);
    EXPECT_EQ(CMDSTATE.code, CMD_OPEN_DROPPED);
}

TEST_F(ToggleTest, ChosenFromTheMenuWhileACommandWaits) {
    LoadMenus();
    GW_main_SetHook(SES_shell_MessageHook);
    Layer().QueueMessage(GW_MSG_COMMAND, Id(0, 1), 0);  // "Toggle"
    QueueInput();                                      // ends the display control's wait
    Layer().QueueMessage(GW_MSG_COMMAND, Id(0, 1), 0);  // and off again
    // The layer answers each menu choice with a command selection.
    EXPECT_EQ(WaitForCommand(), EV_COMMAND);
    EXPECT_EQ(seen, kDisplayControlFunction);
    EXPECT_EQ(SES_cmd_GetModeToggle(), 1);
    EXPECT_EQ(WaitForCommand(), EV_COMMAND);
    EXPECT_EQ(SES_cmd_GetModeToggle(), 0);
    EXPECT_EQ(WaitForCommand(), SES_EVENT_ENDED);
    EXPECT_EQ(CMDSTATE.code, CMD_OPEN_DROPPED);
    EXPECT_TRUE(Sent("choice 22"));
}

}  // namespace
}  // namespace shelltest
