// Tests of the command table, the command step of the main loop, command
// selection through the message hook, and the mode toggle.
#include "tests/loop/test_shell_fixture.h"

#include <cctype>
#include <set>
#include <variant>

#include "commands/edit/view_ctl.h"
#include "session/form.h"
#include "session/formcust.h"
#include "loop/act.h"
#include "loop/ext.h"
#include "tests/support/panel_press.h"
#include "toolkit/desc.h"
#include "toolkit/menu.h"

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
    EXPECT_EQ(SES_cmd_Run(3, 1, status, nullptr, nullptr), -1);
    EXPECT_EQ(SES_cmd_Run(101, 1, status, nullptr, nullptr), -1);
    EXPECT_EQ(SES_cmd_Select(77, nullptr), -1);
}

// Every record of the table, each field, in order: the commands with help
// context function x 1000 and a routine, the mode toggle with its own help
// and the display control's function, the no-data entry without a routine,
// the shell actions through the action dispatcher; a record of zeros ends it.
TEST_F(ShellTest, EveryRecordOfTheTableByValue) {
    struct Want { std::int32_t code, help, function; bool command; ActionRoutine action; };
    std::vector<Want> want;
    const std::int32_t commands[][2] = {{18, 18}, {1, 1}, {2, 2}, {4, 4}, {5, 5}, {12, 12}, {6, 6}, {13, 13},
                                        {20, 20}, {17, 17}, {25, 25}, {7, 7}, {8, 8}, {9, 9}, {10, 10},
                                        {15, 15}, {11, 11}, {30, 30}, {27, 27}, {16, 16}, {21, 21}, {122, 22},
                                        {28, 28},
                                        {31, 31}};
    for (const auto& c : commands) want.push_back({c[0], c[1] * 1000, c[1], true, nullptr});
    want.push_back({22, 22000, 29, true, nullptr});
    want.push_back({23, 23000, 23, true, nullptr});
    want.push_back({24, 0, -1, false, nullptr});
    for (std::int32_t a : {32, 34, 35, 36, 37, 102, 103, 104, 105, 106, 107, 160, 161, 162, 163, 164, 200, 201, 202, 203})
        want.push_back({a, 0, -1, false, SES_act_Dispatch});
    const CommandRecord* table = SES_cmd_Table();
    std::size_t n = 0;
    while (table[n].valid != 0) ++n;
    ASSERT_EQ(n, want.size());
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(want[i].code);
        EXPECT_EQ(table[i].valid, 1);
        EXPECT_EQ(table[i].code, want[i].code);
        EXPECT_EQ(table[i].help, want[i].help);
        EXPECT_EQ(table[i].function, want[i].function);
        EXPECT_EQ(table[i].command != nullptr, want[i].command);
        EXPECT_EQ(table[i].action, want[i].action);
        EXPECT_EQ(SES_cmd_FindCode(want[i].code), &table[i]);
    }
    const CommandRecord& end = table[n];
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(end.help, 0);
    EXPECT_EQ(end.function, 0);
    EXPECT_EQ(end.command, nullptr);
    EXPECT_EQ(end.action, nullptr);
    // By function: the first record of it (22 is the view elements', 29 the toggle's).
    EXPECT_EQ(SES_cmd_FindFunction(22), SES_cmd_FindCode(122));
    EXPECT_EQ(SES_cmd_FindFunction(28), SES_cmd_FindCode(28));
}

TEST_F(ShellTest, StepRunsTheCurrentCommandAndOnlyCode18EndsTheSession) {
    // Command 23's step runs its top: it asks for a choice and ends on the
    // next command selection, which here is the end of input.
    std::int16_t eventWord = 0;
    ASSERT_EQ(SES_cmd_Select(CMD_OPEN_DROPPED, &eventWord), 0);
    EXPECT_EQ(eventWord, EV_COMMAND);
    std::int16_t status = 7;
    EXPECT_EQ(SES_cmd_Step(status), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(MSGCAT.section, 23);
    EXPECT_EQ(MSGCAT.shownNumber, 1);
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
        EDT_view_ResetDisplayControl();
        SES_cmd_Select(CMD_OPEN_DROPPED, nullptr);
        seen = -1;
        // Stands for the operator's next input while the display control waits.
        SES_input_AddListener([](RawEvent* raw, std::int16_t* eventWord) -> std::int32_t {
            if (raw->kind != RAW_TEXT) return -1;
            SES_cmd_GetCurrent(seen);
            for (int row = 0; row < 4; ++row) waitingRow[row] = MSGLINE.rows[row][MSGROW_NUMBER];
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
    // The prompt row's message numbers while the display control waited.
    static inline std::int32_t waitingRow[4] = {};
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
    EXPECT_EQ(DISPCTL.started, 1);  // the display control ran (and its wait ended)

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

// The display control borrows the message lines and the prompt row: while
// it runs, the row shows its options alone, and the command it ran inside
// gets its texts and its option row back.
TEST_F(ToggleTest, TheCommandGetsItsLinesBackAfterTheDisplayControl) {
    std::int16_t st = 0;
    SES_msg_SelectSection(10, st);
    SES_msg_Show(137);            // line 3: Session started.
    SES_msg_ShowOnLine(2, 1);     // line 2: /Inside/Outside/.../, Inside lit
    SES_msg_ShowOnLine(101, 2);   // line 4: /Yes/No/, No lit
    QueueInput();
    std::int16_t eventWord = 0;
    Toggle(eventWord);
    ASSERT_EQ(seen, kDisplayControlFunction);
    // Its modes on line 1 and its views on line 4; nothing of the command.
    EXPECT_EQ(waitingRow[0], 201);
    EXPECT_EQ(waitingRow[1], 0);
    EXPECT_EQ(waitingRow[2], 0);
    EXPECT_EQ(waitingRow[3], 202);
    EXPECT_EQ(eventWord, 0);
    EXPECT_EQ(MSGLINE.rows[1][MSGROW_NUMBER], 2);
    EXPECT_EQ(MSGLINE.rows[1][MSGROW_PIECE], 1);
    EXPECT_EQ(std::string(MSGLINE.lineText[1], 8), "/Inside/");
    EXPECT_EQ(std::string(MSGLINE.fieldText[2], 16), "Session started.");
    EXPECT_EQ(MSGLINE.rows[3][MSGROW_NUMBER], 101);
    EXPECT_EQ(MSGLINE.rows[3][MSGROW_PIECE], 2);
    EXPECT_EQ(MSGLINE.rows[0][MSGROW_NUMBER], 0) << "the display control's modes are gone";
    EXPECT_EQ(std::string(MSGLINE.lineText[3], 8), "/Yes/No/");
}

// A command selected after another starts on empty message lines and an
// empty prompt row; the same command run again by the next step keeps what
// it showed.
TEST_F(ShellTest, AnotherCommandStartsOnEmptyLines) {
    ASSERT_EQ(SES_cmd_Select(0, nullptr), 0);
    std::int16_t status = 0;
    SES_cmd_Step(status);
    const auto showOld = [] {
        SES_msg_Show(190);           // line 1
        SES_msg_Show(137);           // line 3
        SES_msg_ShowOnLine(101, 1);  // line 4 of the prompt row
    };
    const auto holds = [](int line, const char* text) {
        return std::string(MSGLINE.fieldText[line - 1]).find(text) != std::string::npos;
    };
    showOld();
    SES_cmd_Step(status);  // the same command again: its row stays
    EXPECT_EQ(MSGLINE.rows[3][MSGROW_NUMBER], 101);

    showOld();
    CMDSTATE.record = SES_cmd_FindCode(CMD_OPEN_DROPPED);  // another command ran last
    SES_cmd_Step(status);
    EXPECT_FALSE(holds(1, "Display control cannot"));
    EXPECT_FALSE(holds(3, "Session started."));
    EXPECT_EQ(MSGLINE.rows[3][MSGROW_NUMBER], 0);
    EXPECT_EQ(MSGLINE.shownNumber[3], 0);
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

// Chosen from the menu while the toggle is forbidden: the menu entry made
// code 22 current; the command that was current comes back (a command step
// runs it, and not the refused toggle over and over), and line 1 says why.
TEST_F(ToggleTest, ARefusedMenuChoiceKeepsTheCommandAndSaysWhy) {
    LoadMenus();
    SES_cmd_AllowModeToggle(0);
    std::int32_t selected = 1;
    std::int16_t eventWord = 0;
    EXPECT_EQ(SES_menu_RunEntry(MENU_INTERNAL, CMD_MODE_TOGGLE, "", selected, eventWord), 0);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(eventWord, 0);
    EXPECT_EQ(SES_cmd_GetModeToggle(), 0);
    EXPECT_EQ(CMDSTATE.code, CMD_OPEN_DROPPED);
    EXPECT_EQ(CMDSTATE.function, CMD_OPEN_DROPPED);
    EXPECT_EQ(seen, -1);
    EXPECT_EQ(MSGCAT.shownNumber, 190);
    EXPECT_EQ(MSGCAT.section, 0);
    EXPECT_EQ(std::string(MSGLINE.fieldText[0], 59), "Display control cannot be used at this step of the command.");
}

// A session that started without a drawing enables interactive input when
// its first drawing is made: from then on the toggle may be used, though no
// suspension of graphic input has ended.
TEST_F(ToggleTest, EnablingInteractiveInputAllowsTheToggle) {
    SES_cmd_AllowModeToggle(0);
    CMDSTATE.interactive = 0;
    SES_cmd_EnableInteractive();
    EXPECT_EQ(CMDSTATE.interactive, 1);
    EXPECT_EQ(CMDSTATE.toggleAllowed, 1);
    QueueInput();
    std::int16_t eventWord = 0;
    Toggle(eventWord);
    EXPECT_EQ(seen, kDisplayControlFunction);
    EXPECT_EQ(SES_cmd_GetModeToggle(), 1);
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

// The names of the command table: every record has one, as a word the
// description files read as its code.
class CommandNamesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        UIT_desc_Reset();
        SES_cmd_HandNames();
    }
    void TearDown() override {
        UIT_form_ResetCustomize();
        UIT_form_ResetDefaults();
        UIT_desc_Reset();
        ShellTest::TearDown();
    }
    static std::vector<const CommandRecord*> Records() {
        std::vector<const CommandRecord*> out;
        for (const CommandRecord* r = SES_cmd_Table(); r->valid; ++r) out.push_back(r);
        return out;
    }
};

TEST_F(CommandNamesTest, EveryRecordHasOneNameThatReadsAsItsCode) {
    const DescCommandName* rows = nullptr;
    const std::int32_t n = UIT_desc_CommandNames(rows);
    ASSERT_NE(rows, nullptr);
    const std::vector<const CommandRecord*> records = Records();
    ASSERT_EQ(n, static_cast<std::int32_t>(records.size())) << "one name a record";
    std::set<std::string> builtins;
    for (const char* w : kDescKindNames) builtins.insert(w);
    for (const char* w : kDescStateNames) builtins.insert(w);
    for (const char* w : kDescAlignNames) builtins.insert(w);
    for (const char* w : kDescDirectionNames) builtins.insert(w);
    for (const char* w : kDescAnswerNames) builtins.insert(w);
    for (const char* w : kDescActiveNames) builtins.insert(w);
    for (const char* w : kDescArrowNames) builtins.insert(w);
    std::set<std::string> names;
    std::string menu = "MENU_BAR;\nGROUP \"All\", INTERNAL, \"1\", 0, \"\";\n";
    for (const CommandRecord* r : records) {
        SCOPED_TRACE(r->code);
        const char* name = SES_cmd_NameOf(r->code);
        ASSERT_NE(name, nullptr);
        const std::string w = name;
        ASSERT_FALSE(w.empty());
        // An upper-case word: the readers compare names upper-cased.
        for (char c : w) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || c == '_') << w;
        EXPECT_EQ(builtins.count(w), 0u) << w << " would hide a word of the description files";
        EXPECT_TRUE(names.insert(w).second) << w << " names two records";
        menu += "ENTRY \"" + w + "\", INTERNAL, \"" + w + "\", 6, \"\";\n";
    }
    menu += "ENDGRP;\nEND_MENUS;\n";
    // A menu file naming every command by its name reads as their codes.
    const std::string path = (dir_ / "named.mnu").string();
    std::ofstream(path) << menu;
    const std::unique_ptr<MenuTable> table = UIT_desc_ReadMenuFile(path.c_str());
    ASSERT_TRUE(table);
    ASSERT_EQ(table->menus.size(), 1u);
    ASSERT_EQ(table->menus[0]->entries.size(), records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(table->menus[0]->entries[i]->label);
        EXPECT_EQ(table->menus[0]->entries[i]->value, records[i]->code);
        EXPECT_EQ(table->menus[0]->entries[i]->command, table->menus[0]->entries[i]->label) << "the text kept";
    }
}

TEST_F(CommandNamesTest, TheShippedMenusAndPanelsReadAsBeforeAndNameOnlyTableCommands) {
    // The names hide no word of the shipped menu bar and button panels: with
    // and without them handed over the files read to the same codes, and
    // every internal entry of the menu bar names a record of the table.
    const std::string files[] = {KV_SOURCE_DIR "/data/sysWIN/kvmenu.mnu"};
    const std::unique_ptr<MenuTable> named = UIT_desc_ReadMenuFile(files[0].c_str());
    UIT_desc_SetCommandNames(nullptr, 0);
    const std::unique_ptr<MenuTable> bare = UIT_desc_ReadMenuFile(files[0].c_str());
    ASSERT_TRUE(named && bare);
    ASSERT_EQ(named->menus.size(), bare->menus.size());
    int internal = 0;
    for (std::size_t m = 0; m < named->menus.size(); ++m) {
        ASSERT_EQ(named->menus[m]->value, bare->menus[m]->value);
        ASSERT_EQ(named->menus[m]->entries.size(), bare->menus[m]->entries.size());
        for (std::size_t e = 0; e < named->menus[m]->entries.size(); ++e) {
            const MenuEntry& entry = *named->menus[m]->entries[e];
            SCOPED_TRACE(entry.label);
            EXPECT_EQ(entry.value, bare->menus[m]->entries[e]->value);
            if (entry.kind != kEntryInternal) continue;
            ++internal;
            EXPECT_NE(SES_cmd_NameOf(entry.value), nullptr) << "a named record of the table";
        }
    }
    EXPECT_GT(internal, 20);
    for (const char* t : kCustomizeTableFiles) {
        SCOPED_TRACE(t);
        const std::string path = std::string(KV_SOURCE_DIR "/data/sysWIN/veldmsg/") + t;
        SES_cmd_HandNames();
        const std::unique_ptr<SettingsTable> a = UIT_desc_ReadSettingsPanel(path.c_str());
        UIT_desc_SetCommandNames(nullptr, 0);
        const std::unique_ptr<SettingsTable> b = UIT_desc_ReadSettingsPanel(path.c_str());
        ASSERT_TRUE(a && b);
        ASSERT_EQ(a->items.size(), b->items.size());
        for (std::size_t i = 0; i < a->items.size(); ++i) EXPECT_EQ(a->items[i].value, b->items[i].value);
    }
}

TEST_F(CommandNamesTest, TheCustomisationCommandListShowsEveryCommandOfTheTable) {
    // The shipped descriptions and menu file in a scratch installation.
    namespace fs = std::filesystem;
    const fs::path data = KV_SOURCE_DIR "/data";
    fs::create_directories(dir_ / "sysWIN" / "veldmsg");
    fs::copy(data / "sysWIN" / "uid", dir_ / "sysWIN" / "uid", fs::copy_options::recursive);
    fs::copy_file(data / "sysWIN" / "kvmenu.mnu", dir_ / "sysWIN" / "kvmenu.mnu");
    Layer().SetInterfaceDirectory((dir_ / "sysWIN" / "uid").string());
    ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    const ObjectAttribute full[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1)};
    ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, 0, 0, 1, full, 0), 0);
    const std::string menuFile = (dir_ / "sysWIN" / "kvmenu.mnu").string();
    CUSTOMFORM.paths[0] = menuFile;
    ASSERT_EQ(UIT_form_OpenCustomize(-1, 1), 0);
    ASSERT_GE(CUSTOMFORM.formId, 0);
    const auto offer = [](RawEvent raw) {
        std::int16_t word = 0;
        UIT_form_CustomizeEvent(&raw, &word);
    };
    const auto press = [&](Panel* panel, std::int32_t key) {
        RawEvent raw;
        ASSERT_TRUE(PressPanelItem(*panel, key, raw)) << key;
        offer(raw);
    };
    press(UIT_form_CustomizePagePanel(), 25);  // File's first entry, an internal command
    ASSERT_NE(CUSTOMFORM.selected, nullptr);
    ASSERT_EQ(CUSTOMFORM.selected->kind, kEntryInternal);
    press(UIT_form_CustomizePagePanel(), 5);
    ASSERT_GE(CUSTOMFORM.listForm, 0);
    PanelItem* list = UIT_panel_FindItem(CUSTOMFORM.listPanel.get(), 1);
    ASSERT_NE(list, nullptr);
    const ChoiceList& rows = std::get<ChoiceList>(list->ext);
    const std::vector<const CommandRecord*> records = Records();
    ASSERT_EQ(rows.count, static_cast<std::int32_t>(records.size())) << "one line a record";
    std::int32_t lines = 0, chosen = -1;
    const std::string wanted = SES_cmd_NameOf(2);
    for (const auto* row = rows.first.get(); row; row = row->next.get(), ++lines) {
        const std::string text = row->text.value_or("");
        SCOPED_TRACE(text);
        ASSERT_LT(lines, static_cast<std::int32_t>(records.size()));
        const CommandRecord* r = records[static_cast<std::size_t>(lines)];
        EXPECT_EQ(text.rfind(SES_cmd_NameOf(r->code), 0), 0u) << "the name first";
        EXPECT_NE(text.find(std::to_string(r->code)), std::string::npos) << "and the code";
        if (r->code == 2) chosen = lines;
    }
    ASSERT_GE(chosen, 0);
    // Choosing the lines command makes it the entry's command; written and
    // read back, the entry runs code 2.
    UIT_panel_ListPick(chosen, nullptr, rows.listWindow);
    RawEvent wake;
    wake.kind = RAW_SPECIAL5;
    offer(wake);
    ASSERT_EQ(CUSTOMFORM.selected->command, wanted);
    press(CUSTOMFORM.frame.get(), cfkey::write);
    ASSERT_FALSE(CUSTOMFORM.modified);
    const std::unique_ptr<MenuTable> back = UIT_desc_ReadMenuFile(menuFile.c_str());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->menus[0]->entries[0]->command, wanted);
    EXPECT_EQ(back->menus[0]->entries[0]->value, 2);
}

}  // namespace
}  // namespace shelltest

