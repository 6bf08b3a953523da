// Tests of the menu bar built from the menu definition file, the enabled
// states by action code, and the entries of each type: internal command,
// library command, command recording and external program.
#include "tests/loop/test_shell_fixture.h"

#include <cctype>
#include <fstream>
#include <map>
#include <string>

#include <sys/stat.h>

#include <vector>

#include "loop/act.h"
#include "store/rec.h"
#include "toolkit/services.h"
#include "tests/support/scoped_env.h"

namespace shelltest {
namespace {

TEST_F(ShellTest, BarHasItsMenusIdsSeparatorsAndSubmenus) {
    LoadMenus();
    ASSERT_EQ(MENUBAR.bar.size(), 3u);
    const MenuPopup& file = MENUBAR.popups[static_cast<std::size_t>(MENUBAR.bar[0] - 1)];
    EXPECT_EQ(file.title, "File");
    ASSERT_EQ(file.items.size(), 5u);
    EXPECT_EQ(file.items[0].id, 2000);
    EXPECT_EQ(file.items[2].id, 2002);
    EXPECT_EQ(file.items[3].kind, kEntrySeparator);
    EXPECT_EQ(file.items[4].id, 2004);
    const MenuPopup& tools = MENUBAR.popups[static_cast<std::size_t>(MENUBAR.bar[1] - 1)];
    ASSERT_EQ(tools.items.size(), 5u);
    EXPECT_EQ(tools.items[3].kind, kEntrySubmenu);
    EXPECT_EQ(tools.items[3].label, "More");  // the file's arrow marker is taken off
    const MenuPopup& more = MENUBAR.popups[static_cast<std::size_t>(tools.items[3].submenu - 1)];
    EXPECT_EQ(more.title, "More");
    EXPECT_EQ(more.items[0].id, Id(2, 0));
    // "More" names itself as its own submenu: the nesting stops.
    EXPECT_LE(MENUBAR.popups.size(), static_cast<std::size_t>(3 + 1 + kMenuDepth + 1));

    // The file is read once; building again keeps the table.
    std::ofstream(dir_ / kMenuFileName) << "MENU_BAR; END_MENUS;";
    EXPECT_EQ(SES_menu_BuildBar(GW_MAIN_WINDOW), 1);
    EXPECT_EQ(MENUBAR.bar.size(), 3u);
}

// Every item of every pop-up, each field: the kind of its entry, its command
// id (menu index x 100 + entry index + 2000), its label without the arrow
// marker, the handle of its submenu, its enabled state. Before a drawing is
// held only the fixed actions (paste among them) and the start set (typed
// text, close) are offered; the interactive state 2 offers the entries whose
// flags hold 2, and the fixed actions.
TEST_F(ShellTest, EveryItemOfTheBarByValue) {
    LoadMenus();
    struct Item { std::int32_t kind, id; const char* label; const char* submenu; std::int32_t enabled, interactive; };
    struct Popup { const char* title; std::int32_t right; std::vector<Item> items; };
    const Popup expected[] = {
        {"File", 0, {{MENU_INTERNAL, 2000, "Drawing files", "", 0, 0}, {MENU_INTERNAL, 2001, "Toggle", "", 0, 1},
                     {MENU_INTERNAL, 2002, "Curves", "", 0, 0}, {kEntrySeparator, 0, "", "", 1, 1},
                     {MENU_INTERNAL, 2004, "Exit", "", 1, 0}}},
        {"Tools", 0, {{MENU_LIBRARY, 2100, "Library", "", 0, 0}, {MENU_RECORDING, 2101, "Recording", "", 0, 0},
                      {MENU_PROGRAM, 2102, "Program", "", 0, 0}, {kEntrySubmenu, 0, "More", "More", 1, 1},
                      {MENU_INTERNAL, 2104, "Paste", "", 1, 1}}},
        {"Help", 1, {{MENU_INTERNAL, 2300, "Typed text too", "", 1, 0}}},
    };
    const Popup more = {"More", 0, {{MENU_INTERNAL, 2200, "Typed text", "", 1, 0}}};
    bool interactive = false;
    ASSERT_EQ(MENUBAR.bar.size(), 3u);
    auto check = [&interactive](const MenuPopup& popup, const Popup& want) {
        SCOPED_TRACE(want.title);
        EXPECT_EQ(popup.title, want.title);
        EXPECT_EQ(popup.right, want.right);
        ASSERT_EQ(popup.items.size(), want.items.size());
        for (std::size_t i = 0; i < want.items.size(); ++i) {
            const MenuBarItem& got = popup.items[i];
            EXPECT_EQ(got.kind, want.items[i].kind) << i;
            EXPECT_EQ(got.id, want.items[i].id) << i;
            EXPECT_EQ(got.label, want.items[i].label) << i;
            EXPECT_EQ(got.enabled, interactive ? want.items[i].interactive : want.items[i].enabled) << i;
            if (*want.items[i].submenu) {
                ASSERT_GT(got.submenu, 0) << i;
                EXPECT_EQ(MENUBAR.popups[static_cast<std::size_t>(got.submenu - 1)].title, want.items[i].submenu);
            } else {
                EXPECT_EQ(got.submenu, 0) << i;
            }
        }
    };
    // "More" is menu index 2; its entry naming itself is left out.
    auto checkAll = [&] {
        for (std::size_t k = 0; k < 3; ++k) check(MENUBAR.popups[static_cast<std::size_t>(MENUBAR.bar[k] - 1)], expected[k]);
        const MenuPopup& tools = MENUBAR.popups[static_cast<std::size_t>(MENUBAR.bar[1] - 1)];
        check(MENUBAR.popups[static_cast<std::size_t>(tools.items[3].submenu - 1)], more);
    };
    checkAll();
    SES_menu_SetAllState(2);
    interactive = true;
    checkAll();
    EXPECT_EQ(MENUBAR.popups.size(), 4u);
    // The items are found by their ids, and by nothing else.
    for (std::int32_t id : {2000, 2104, 2200, 2300}) {
        const MenuBarItem* item = SES_menu_FindItem(id);
        ASSERT_NE(item, nullptr) << id;
        EXPECT_EQ(item->id, id);
    }
    for (std::int32_t id : {0, 2003, 2005, 2103, 2201, 1999}) EXPECT_EQ(SES_menu_FindItem(id), nullptr) << id;
}

// Many entries naming menus already built, their own menu among them, make
// each menu one popup: the bar grows with the file, not with the nesting.
TEST_F(ShellTest, SubmenusNamedManyTimesAreBuiltOnce) {
    std::string text = "MENU_BAR; GROUP \"M\", INTERNAL, \"7\", 0, \"\";";
    for (int i = 0; i < 20; ++i) text += " ENTRY \"s\", SUBMENU, \"7\", 0;";
    text += " ENTRY \"n\", SUBMENU, \"8\", 0; ENDGRP;";
    text += " GROUP \"N\", POPUP, \"8\", 0, \"\"; ENTRY \"m\", SUBMENU, \"7\", 0; ENTRY \"n\", SUBMENU, \"8\", 0; ENDGRP;";
    text += " END_MENUS;";
    std::ofstream(dir_ / kMenuFileName) << text;
    ASSERT_EQ(SES_menu_BuildBar(GW_MAIN_WINDOW), 1);
    ASSERT_EQ(MENUBAR.bar.size(), 1u);
    EXPECT_EQ(MENUBAR.popups.size(), 2u);
}

TEST_F(ShellTest, ShippedMenuFileIsFoundInTheInstallation) {
    ScopedEnv env;
    env.set("TVENV", KV_SOURCE_DIR "/data");
    kvdtrdv_install_reset();
    EXPECT_EQ(SES_menu_BuildBar(GW_MAIN_WINDOW), 1);
    EXPECT_FALSE(MENUBAR.bar.empty());
    EXPECT_EQ(StatusText(), "");
}

// A mnemonic opens one entry of its menu: no two entries of a shipped menu
// (nor two menus of the bar) share a letter, or the key would cycle between
// them and a person would run the one not meant.
TEST_F(ShellTest, ShippedMenusGiveEachEntryAMnemonicOfItsOwn) {
    ScopedEnv env;
    env.set("TVENV", KV_SOURCE_DIR "/data");
    kvdtrdv_install_reset();
    ASSERT_EQ(SES_menu_BuildBar(GW_MAIN_WINDOW), 1);
    const auto letter = [](const std::string& label) {
        for (std::size_t i = 0; i + 1 < label.size(); ++i)
            if (label[i] == '&' && label[i + 1] != '&') return static_cast<char>(std::tolower(label[i + 1]));
        return '\0';
    };
    int marked = 0;
    std::map<char, std::string> bar;
    for (const std::int32_t handle : MENUBAR.bar) {
        const MenuPopup& popup = MENUBAR.popups[static_cast<std::size_t>(handle - 1)];
        const auto [other, own] = bar.emplace(letter(popup.title), popup.title);
        EXPECT_TRUE(own) << other->second << " and " << popup.title;
        std::map<char, std::string> taken;
        for (const MenuBarItem& item : popup.items) {
            const char c = letter(item.label);
            if (c == '\0') continue;
            ++marked;
            const auto [at, fresh] = taken.emplace(c, item.label);
            EXPECT_TRUE(fresh) << popup.title << ": " << at->second << " and " << item.label;
        }
    }
    EXPECT_GT(marked, 40) << "the shipped entries carry their mnemonics";
}

TEST_F(ShellTest, MissingMenuFileGivesNoBarAndSaysSo) {
    EXPECT_EQ(SES_menu_BuildBar(GW_MAIN_WINDOW), 0);
    EXPECT_TRUE(MENUBAR.bar.empty());
    EXPECT_NE(StatusText().find(kMenuFileName), std::string::npos);
}

TEST_F(ShellTest, ActionStatesByModeAndTheFixedActions) {
    LoadMenus();
    auto enabled = [](std::int32_t id) { return SES_menu_FindItem(id)->enabled; };
    // After loading: everything off but the start-up actions; print and paste on.
    EXPECT_EQ(enabled(Id(0, 0)), 0);
    EXPECT_EQ(enabled(Id(0, 4)), 1);  // 103
    EXPECT_EQ(enabled(Id(1, 4)), 1);  // 203
    EXPECT_EQ(enabled(Id(2, 0)), 1);  // 36

    struct Case {
        const char* what;
        std::int32_t mode, code, state;
        int drawing, toggle, curves, library, paste;
    };
    const Case cases[] = {
        {"mode 1 all on", 1, 0, 1, 1, 1, 1, 1, 1},
        {"mode 2 by code", 2, CMD_MODE_TOGGLE, 0, 1, 0, 1, 1, 1},
        {"mode 1 all off: paste stays on", 1, 0, 0, 0, 0, 0, 0, 1},
        {"mode 0 by flag bits", 0, 0, 2, 0, 1, 0, 0, 1},
        {"mode 0 other bits", 0, 0, 1, 1, 0, 0, 0, 1},
        {"mode 2 paste off", 2, ACT_PASTE, 0, 1, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SES_menu_SetActionState(c.mode, c.code, c.state);
        EXPECT_EQ(enabled(Id(0, 0)), c.drawing);
        EXPECT_EQ(enabled(Id(0, 1)), c.toggle);
        EXPECT_EQ(enabled(Id(0, 2)), c.curves);
        EXPECT_EQ(enabled(Id(1, 0)), c.library);
        EXPECT_EQ(enabled(Id(1, 4)), c.paste);
    }
    SES_menu_EnableAction(256, 1);
    EXPECT_EQ(enabled(Id(0, 2)), 1);
    SES_menu_EnableAction(5, 0);
    EXPECT_EQ(enabled(Id(0, 2)), 0);
    SES_menu_SetAllState(4);
    EXPECT_EQ(SES_menu_GetState(), 4);
}

// A recovered session makes its drawing while the journal is replayed,
// before the window's first messages build the menu bar: the entries take
// the interactive state all the same, and the bar built later shows it.
TEST_F(ShellTest, EntriesTakeTheInteractiveStateBeforeTheBarIsBuilt) {
    std::string text = kMenuFile;
    text.replace(text.find("@REC@"), 5, "none.rec");
    std::ofstream(dir_ / kMenuFileName) << text;
    ASSERT_EQ(MENUBAR.table, nullptr);
    SES_cmd_EnableInteractive();
    ASSERT_NE(MENUBAR.table, nullptr);
    ASSERT_EQ(SES_menu_BuildBar(GW_MAIN_WINDOW), 1);
    EXPECT_EQ(SES_menu_FindItem(Id(0, 1))->enabled, 1) << "the toggle's entry, flags 2";
    EXPECT_EQ(SES_menu_FindItem(Id(0, 0))->enabled, 0) << "flags 1: not in state 2";
    EXPECT_EQ(SES_menu_GetState(), 2);
}

// Entries of every type, as the hook runs them.
TEST_F(ShellTest, EntriesOfEachType) {
    LoadMenus();
    CMDSTATE.code = CMD_DRAWING_FILE;
    CMDSTATE.function = CMD_DRAWING_FILE;
    struct Case {
        const char* what;
        std::int32_t type, code;
        const char* text;
        std::int32_t result, selected;
        std::int16_t eventWord;
        std::int32_t pendingKind, currentCode;
        bool notAvailable;
        const char* status;
    };
    const Case cases[] = {
        {"internal command", MENU_INTERNAL, CMD_OPEN_DROPPED, "", 0, 1, EV_COMMAND, 0, CMD_OPEN_DROPPED, false,
         nullptr},
        {"internal code the table does not hold", MENU_INTERNAL, 3, "", 0, 0, 0, 0, CMD_DRAWING_FILE, true, nullptr},
        {"action", MENU_INTERNAL, ACT_TYPED_TEXT, "", 0, 0, 0, 0, CMD_DRAWING_FILE, false, nullptr},
        {"no-data entry", MENU_INTERNAL, CMD_NO_DATA, "", 0, 0, EV_NODATA, 0, CMD_DRAWING_FILE, false, nullptr},
        {"library command", MENU_LIBRARY, 0, "tools measure", 0, 1, EV_COMMAND, 1, 0, false, nullptr},
        {"recording that does not exist", MENU_RECORDING, 0, "/nonexistent/x.rec", 0, 0, 0, 0, CMD_DRAWING_FILE,
         false, "cannot be opened"},
        {"program", MENU_PROGRAM, 0, "/bin/true", 0, 0, 0, 0, CMD_DRAWING_FILE, false, nullptr},
        {"missing program", MENU_PROGRAM, 0, "/nonexistent/kv-no-such-program -x", 0, 0, 0, 0, CMD_DRAWING_FILE,
         false, "cannot be started"},
        {"submenu is not run", kEntrySubmenu, 7, "", -1, 0, 0, 0, CMD_DRAWING_FILE, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CMDSTATE.pendingKind = 0;
        CMDSTATE.code = CMD_DRAWING_FILE;
        CMDSTATE.function = CMD_DRAWING_FILE;
        SES_msg_Reset();
        kvdtrdv_status_reset();
        std::int32_t selected = -1;
        std::int16_t eventWord = 0;
        EXPECT_EQ(SES_menu_RunEntry(c.type, c.code, c.text, selected, eventWord), c.result);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(eventWord, c.eventWord);
        EXPECT_EQ(CMDSTATE.pendingKind, c.pendingKind);
        EXPECT_EQ(CMDSTATE.code, c.currentCode);
        EXPECT_STREQ(CMDSTATE.pendingText, c.text);
        EXPECT_EQ(NotAvailableShown(), c.notAvailable);
        if (c.status) EXPECT_NE(StatusText().find(c.status), std::string::npos) << StatusText();
        else EXPECT_EQ(StatusText(), "");
    }
}

TEST_F(ShellTest, RecordingEntryStartsPlayback) {
    const std::string rec = (dir_ / "steps.rec").string();
    {
        std::ofstream out(rec, std::ios::binary);
        out << std::string("COMMAND RECORDING").append(12, ' ') << '\n'
            << std::string(29, ' ') << '\n'
            << "00001 entries\n"
            << "00001       9999    1    0    0\n"
            << '\x1A';
    }
    const std::string notRec = (dir_ / "notes.txt").string();
    std::ofstream(notRec) << "not a recording at all, but long enough to hold a header line\n\n\n";

    std::int32_t selected = 0;
    std::int16_t eventWord = 0;
    SES_shell_ShowMovablePanel(1);
    EXPECT_EQ(SES_menu_PlayRecording(notRec.c_str()), -1);
    EXPECT_NE(StatusText().find("not a command recording"), std::string::npos);
    EXPECT_EQ(InputMode, 0);
    EXPECT_EQ(SES_menu_RunEntry(MENU_RECORDING, 0, rec.c_str(), selected, eventWord), 0);
    EXPECT_LT(InputMode, 0);
    EXPECT_EQ(SES_shell_MovablePanelShown(), 0);
}

TEST_F(ShellTest, CommandLinesSplitIntoArguments) {
    struct Case {
        const char* line;
        std::int32_t result;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"prog a b", 0, {"prog", "a", "b"}},
        {"  prog\t a  ", 0, {"prog", "a"}},
        {"\"C:\\my files\\edit.exe\" \"a b\" c", 0, {"C:\\my files\\edit.exe", "a b", "c"}},
        {"prog \"\"", 0, {"prog", ""}},
        {"prog \"say \"\"hi\"\"\"", 0, {"prog", "say \"hi\""}},
        {"prog x\"y z\"w", 0, {"prog", "xy zw"}},
        {"prog ; rm -rf / $(x) | y", 0, {"prog", ";", "rm", "-rf", "/", "$(x)", "|", "y"}},
        {"prog \"open", -1, {}},
        {"", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> args{"stale"};
        EXPECT_EQ(SES_menu_SplitCommandLine(c.line, args), c.result);
        EXPECT_EQ(args, c.args);
    }
}

// Waits up to two seconds for a file that a started program makes.
bool AppearsSoon(const std::filesystem::path& p) {
    for (int i = 0; i < 200; ++i) {
        if (std::filesystem::exists(p)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(ShellTest, ProgramsStartWithoutAShell) {
    // Quoted blanks stay in one argument and shell characters are plain text.
    const std::string line = "touch \"" + (dir_ / "a b").string() + "\" " + (dir_ / ";x").string();
    EXPECT_EQ(SES_menu_StartProgram(line.c_str()), 0);
    EXPECT_TRUE(AppearsSoon(dir_ / "a b"));
    EXPECT_TRUE(AppearsSoon(dir_ / ";x"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "a"));
    EXPECT_EQ(StatusText(), "");
}

TEST_F(ShellTest, ProgramsThatCannotStartAreReported) {
    const std::filesystem::path plain = dir_ / "plain.txt";
    std::ofstream(plain) << "no program";
    ::chmod(plain.c_str(), 0644);
    struct Case {
        std::string line;
        const char* status;
    };
    const Case cases[] = {
        {"/nonexistent/prog", "No such file"},
        {"kv-no-such-program-on-the-path arg", "No such file"},
        {plain.string(), "Permission denied"},
        {"   ", "names no program"},
        {"prog \"unclosed", "unbalanced quotes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        kvdtrdv_status_reset();
        EXPECT_EQ(SES_menu_StartProgram(c.line.c_str()), -1);
        EXPECT_NE(StatusText().find(c.status), std::string::npos) << StatusText();
    }
}

}  // namespace
}  // namespace shelltest

namespace shelltest {
namespace {

// The shipped menu bar through a session's life: greyed but for the start-up
// actions until the session holds a drawing; then every entry its run mode
// offers (the named session mode leaves the drafting commands out); while a
// recording plays back or the waiting command forbids another, the entries
// that select a command are greyed when the menu opens, the actions are not.
TEST_F(ShellTest, ShippedEntriesAreOfferedExactlyWhenTheyCanRun) {
    env_.set("TVENV", KV_SOURCE_DIR "/data");
    kvdtrdv_install_reset();
    auto& runMode = UIT_services().runMode;
    const auto savedRunMode = runMode;
    runMode = [] { return RunMode; };
    auto shown = [](const char* label) {
        for (const auto& p : MENUBAR.popups)
            for (const auto& item : p.items)
                if (item.label == label) return item.enabled;
        ADD_FAILURE() << "no entry " << label;
        return -1;
    };
    const char* const labels[] = {"&Drawing files", "&Points", "&Lines", "&Circles", "&Sample library",
                                  "&Layout", "&Reset view", "&Auxiliary window", "&Contents", "&Text input", "E&xit"};
    struct Case {
        const char* what;
        std::int32_t runMode;
        bool interactive;
        std::int16_t inputMode;
        bool menuSelectionOff;
        int on[11];  // in the order of labels
    };
    const Case cases[] = {
        {"start-up question", 0, false, 0, false, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1}},
        {"drawing open", 0, true, 0, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"recording", 0, true, 1, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {"recording plays back", 0, true, -3, false, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
        {"command forbids another", 0, true, 0, true, {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1}},
        {"named session mode", 2, true, 0, false, {1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SES_menu_Reset();
        RunMode = c.runMode;
        ASSERT_EQ(SES_menu_BuildBar(GW_MAIN_WINDOW), 1);
        if (c.interactive) SES_cmd_EnableInteractive();
        InputMode = c.inputMode;
        if (c.menuSelectionOff) {
            // The menu opens during a wait that takes no command selection.
            GW_main_SetHook(SES_shell_MessageHook);
            Layer().QueueMessage(SES_MSG_MENU_POPUP, 0, 0);
            std::int16_t eventWord = 0;
            SES_input_Wait(SES_input_ClassBit(EV_TEXT), eventWord);
        } else {
            Hook(SES_MSG_MENU_POPUP);
        }
        for (std::size_t i = 0; i < std::size(labels); ++i) EXPECT_EQ(shown(labels[i]), c.on[i]) << labels[i];
        InputMode = 0;
    }
    RunMode = 0;
    runMode = savedRunMode;
}

}  // namespace
}  // namespace shelltest
