// Tests of the menu definition file: reading, the submenu marker, the flags of
// the named session mode, writing back and the shipped file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "defaults/status.h"
#include "platform/gwl.h"
#include "session/start.h"
#include "toolkit/desc.h"
#include "toolkit/menu.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Shared ground of the menu file tests. A test writes menu text into its own temporary directory,
// has UIT_desc_ReadMenuFile turn it into a table and compares the table's menus and entries with
// what the text says. The writing tests go the other way and read the result back.
class MenuFileTest : public ::testing::Test {
protected:
    // The resets come before each test because the toolkit keeps its state outside the fixture.
    // RunMode counts as such state: at 2 it makes the reader drop flag 4 from some entries, so a
    // value left over from another test would change the flags read here.
    void SetUp() override {
        GW_layer_Reset();
        UIT_desc_Reset();
        kvdtrdv_status_reset();
        RunMode = 0;
        dir_ = tmp_.path();
    }
    // Puts RunMode back even when a test stops at a failed ASSERT. The session mode test ends with
    // RunMode still at 2 and relies on this.
    void TearDown() override {
        UIT_desc_Reset();
        RunMode = 0;
    }
    // The stream is a temporary, so it is flushed and closed at the end of its statement, before
    // the caller gets the path and opens the file. Binary mode keeps the line ends exactly as
    // given.
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    TempDir tmp_;
    fs::path dir_;
};

TEST_F(MenuFileTest, ReadsMenusEntriesKindsAndValues) {
    const std::string path = Write("a.mnu",
                                   "ENTRY \"early\", INTERNAL, \"9\", 0, \"\";\n"  // before the table
                                   "MENU_BAR;\n"
                                   "ENTRY \"orphan\", INTERNAL, \"9\", 0, \"\";\n"  // before any menu
                                   "GROUP \"&File\", INTERNAL, \"1\", 2, \"files\";\n"
                                   "  ENTRY \"&Open\", INTERNAL, \"17\", 4, \"open one\";\n"
                                   "  ENTRY \"\", SEPARATOR;\n"
                                   "  ENTRY \"Recent >>\", SUBMENU, \"5\", 0;\n"
                                   "  ENTRY \"Run \\\"x\\\"\", PROGRAM, \"notepad.exe\", 0, \"\";\n"
                                   "ENDGRP;\n"
                                   "  ENTRY \"lost\", INTERNAL, \"3\", 0, \"\";\n"  // after the menu end
                                   "GROUP \"Recent\", POPUP, \"5\", 0, \"\";\n"
                                   "ENDGRP;\n"
                                   "END_MENUS;\n"
                                   "GROUP \"after\", INTERNAL, \"6\", 0, \"\";\n");
    // The statements outside their place are dropped without failing the read: an entry before
    // MENU_BAR, one before the first GROUP, one after ENDGRP and a whole group after END_MENUS.
    // What is left is two menus, the first with four entries.
    auto table = UIT_desc_ReadMenuFile(path.c_str());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->menuCount, 2);
    const Menu& file = *table->menus[0];
    EXPECT_EQ(file.title, "&File");
    EXPECT_EQ(file.value, 1);
    EXPECT_EQ(file.flags, 2);
    EXPECT_EQ(file.second, "files");
    EXPECT_EQ(file.state, -1);
    ASSERT_EQ(file.entryCount, 4);
    struct Case {
        const char* label;
        std::int32_t kind, value;
        const char* command;
    };
    // Kinds 0 and 4 keep their third field twice, as the text "17" and as the number 17. A program
    // entry keeps only the text, with value 0. The submenu label loses its " >>" marker, the
    // escaped quotes come back as plain ones, and a separator without further fields gets an empty
    // command and value 0.
    const Case cases[] = {
        {"&Open", 0, 17, "17"}, {"", 5, 0, ""}, {"Recent", 4, 5, "5"}, {"Run \"x\"", 3, 0, "notepad.exe"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(cases[i].label);
        const MenuEntry& e = *file.entries[i];
        EXPECT_EQ(e.label, cases[i].label);
        EXPECT_EQ(e.kind, cases[i].kind);
        EXPECT_EQ(e.value, cases[i].value);
        EXPECT_EQ(e.command, cases[i].command);
    }
    EXPECT_EQ(table->menus[1]->kind, kMenuPopup);
    EXPECT_TRUE(table->menus[1]->command.empty());  // kept only for kinds 0..4
    EXPECT_EQ(table->menus[1]->entryCount, 0);

    // The function takes the address of the caller's pointer so that it can clear it. A null
    // address is answered with -1.
    EXPECT_EQ(UIT_desc_FreeMenuTable(&table), 0);
    EXPECT_EQ(table, nullptr);
    EXPECT_EQ(UIT_desc_FreeMenuTable(nullptr), -1);
}

TEST_F(MenuFileTest, MissingFileOrTableStartGivesNoTable) {
    EXPECT_EQ(UIT_desc_ReadMenuFile((dir_ / "none.mnu").c_str()), nullptr);
    // A group without MENU_BAR before it gives no table at all, not an empty one. The string Write
    // returns lives until the end of the full expression, so its c_str() stays valid while the
    // file is read.
    EXPECT_EQ(UIT_desc_ReadMenuFile(Write("b.mnu", "GROUP \"x\", INTERNAL, \"1\", 0, \"\";").c_str()), nullptr);
    EXPECT_EQ(UIT_desc_ReadMenuFile(nullptr), nullptr);
}

TEST_F(MenuFileTest, NamedSessionModeClearsFlagFourOfSomeCommands) {
    struct Case {
        std::int32_t kind, value, flags, expected;
    };
    // In mode 2 only the bit of value 4 goes: flags 6 become 2, and flags 3 stay 3. For kind 0 the
    // values 0, 11, 27 and 30 keep the bit while 5 loses it. Kind 1 keeps it even with value 5, so
    // kind and value both decide.
    const Case cases[] = {{0, 5, 4, 0}, {0, 11, 4, 4}, {0, 27, 4, 4}, {0, 30, 4, 4}, {0, 0, 4, 4},
                          {2, 99, 6, 2}, {1, 5, 4, 4},  {0, 5, 3, 3}};
    RunMode = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.value);
        EXPECT_EQ(UIT_desc_AdjustFlags(c.flags, c.kind, c.value), c.expected);
    }
    RunMode = 0;
    EXPECT_EQ(UIT_desc_AdjustFlags(4, 0, 5), 4);

    RunMode = 2;
    // The reader applies the same adjustment while it loads: entry a with value 5 ends with flags
    // 0, entry b with value 11 keeps 4. The text has no line breaks, which shows that the
    // semicolons alone separate the statements.
    auto table = UIT_desc_ReadMenuFile(
        Write("c.mnu", "MENU_BAR; GROUP \"m\", INTERNAL, \"1\", 0, \"\"; "
                       "ENTRY \"a\", INTERNAL, \"5\", 4, \"\"; ENTRY \"b\", INTERNAL, \"11\", 4, \"\"; ENDGRP; END_MENUS;")
            .c_str());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->menus[0]->entries[0]->flags, 0);
    EXPECT_EQ(table->menus[0]->entries[1]->flags, 4);
}

TEST_F(MenuFileTest, RemoveTextScansLeftToRightWithoutOverlaps) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* expected;
    };
    // In "aaa" the match at the start is taken and the scan goes on behind it, so one "a" is left
    // over. In "aaaa" two separate matches leave nothing. An empty pattern leaves the text as it
    // is.
    const Case cases[] = {{"a >>b >>", " >>", "ab"}, {"aaaa", "aa", ""}, {"aaa", "aa", "a"}, {"abc", "", "abc"}};
    for (const Case& c : cases) {
        std::string s = c.text;
        UIT_desc_RemoveText(s, c.pattern);
        EXPECT_EQ(s, c.expected) << c.text;
    }
}

TEST_F(MenuFileTest, WriteThenReadGivesTheSameTable) {
    MenuTable table;
    // Returns a plain pointer to a menu the table owns. It stays valid when later menus are added,
    // because a growing vector moves the unique_ptr objects and not the menus they point to.
    const auto menu = [&](const char* title, std::int32_t kind, std::int32_t value) {
        auto m = std::make_unique<Menu>();
        m->title = title;
        m->kind = kind;
        m->value = value;
        m->command = kind <= 4 ? std::to_string(value) : "";
        m->flags = 1;
        // The text holds one backslash, and the entries' hints hold quotes. Both have a meaning
        // inside a quoted text of the file, so they come back unchanged only if writing and
        // reading agree on the escapes.
        m->second = "second \\ text";
        table.menus.push_back(std::move(m));
        return table.menus.back().get();
    };
    // Keeps entryCount in step with the vector, since the comparison below counts by that field.
    // Separators and submenu entries get no second text here.
    const auto entry = [](Menu* m, const char* label, std::int32_t kind, const char* command, std::int32_t value) {
        auto e = std::make_unique<MenuEntry>();
        e->label = label;
        e->kind = kind;
        e->command = command;
        e->value = value;
        e->flags = kind == 5 ? 0 : 8;
        e->second = kind == 4 || kind == 5 ? "" : "hint \"quoted\"";
        m->entries.push_back(std::move(e));
        m->entryCount = static_cast<std::int32_t>(m->entries.size());
    };
    Menu* file = menu("&File", 0, 1);
    entry(file, "&New", 0, "12", 12);
    entry(file, "", 5, "", 0);
    entry(file, "Sub", 4, "7", 7);
    entry(file, "Lib", 1, "MYLIB.CMD", 0);
    entry(file, "Rec", 2, "C:\\rec\\a.rec", 0);
    menu("Sub", 6, 7);
    Menu* help = menu("Help", 7, 3);
    entry(help, "About", 0, "161", 161);
    // The number of menus is a field of its own and does not follow the vector, so it has to match
    // the three calls of menu above.
    table.menuCount = 3;

    const std::string path = (dir_ / "w.mnu").string();
    ASSERT_EQ(UIT_desc_WriteMenuFile(path.c_str(), &table), 0);
    auto back = UIT_desc_ReadMenuFile(path.c_str());
    ASSERT_NE(back, nullptr);
    // The counts are asserted and not merely expected: the loops index both tables by the count of
    // the first, and a shorter second one would be read past its end.
    ASSERT_EQ(back->menuCount, table.menuCount);
    for (int i = 0; i < table.menuCount; ++i) {
        const Menu& a = *table.menus[i];
        const Menu& b = *back->menus[i];
        SCOPED_TRACE(a.title);
        EXPECT_EQ(b.title, a.title);
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.value, a.value);
        EXPECT_EQ(b.flags, a.flags);
        EXPECT_EQ(b.second, a.second);
        ASSERT_EQ(b.entryCount, a.entryCount);
        for (int j = 0; j < a.entryCount; ++j) {
            const MenuEntry& x = *a.entries[j];
            const MenuEntry& y = *b.entries[j];
            SCOPED_TRACE(x.label);
            EXPECT_EQ(y.label, x.label);
            EXPECT_EQ(y.kind, x.kind);
            EXPECT_EQ(y.value, x.value);
            EXPECT_EQ(y.command, x.command);
            EXPECT_EQ(y.flags, x.flags);
            EXPECT_EQ(y.second, x.second);
        }
    }
    EXPECT_EQ(UIT_desc_WriteMenuFile(path.c_str(), nullptr), -1);
    // A missing directory is not created on the way; the write fails with -1, the same answer as
    // for a null table.
    EXPECT_EQ(UIT_desc_WriteMenuFile((dir_ / "no/such/dir/w.mnu").c_str(), &table), -1);
}

// Every entry kind, with and without its texts and code, read from a file,
// written and read again: each field the reader takes comes back the same.
TEST_F(MenuFileTest, EveryEntryKindSurvivesWritingBack) {
    struct Want {
        const char* label;
        std::int32_t kind;
        const char* command;
        std::int32_t value;
        std::int32_t flags;
        const char* second;
    };
    // The rows stand in the order of the ENTRY lines below. They show which fields a kind keeps: 0
    // and 4 command and value, 1 to 3 the command only, 5 to 7 and the unnamed 12 the value only.
    // Fields left out of a line come back as 0 or an empty text.
    const Want want[] = {
        {"New", 0, "12", 12, 4, "make one"},  {"", 0, "", 0, 0, ""},
        {"Lib", 1, "MYLIB.CMD", 0, 1, "lib"}, {"Rec", 2, "a.rec", 0, 0, "rec"},
        {"Run", 3, "prog", 0, 2, ""},         {"Recent", 4, "7", 7, 0, "the last ones"},
        {"", 4, "", 0, 0, ""},                {"----", 5, "", 3, 1, "group end"},
        {"", 5, "", 0, 0, ""},                {"Pop", 6, "", 8, 0, "six"},
        {"Right", 7, "", 9, 16, "seven"},     {"Odd", 12, "", 40, 0, "no name"},
    };
    const std::string path = Write("kinds.mnu",
                                   "MENU_BAR;\n"
                                   "GROUP \"Tools\", LIBRARY, \"lib\", 1, \"menu text\";\n"
                                   "ENTRY \"New\", INTERNAL, \"12\", 4, \"make one\";\n"
                                   "ENTRY \"\", INTERNAL, \"\", 0, \"\";\n"
                                   "ENTRY \"Lib\", LIBRARY, \"MYLIB.CMD\", 1, \"lib\";\n"
                                   "ENTRY \"Rec\", RECORDING, \"a.rec\", 0, \"rec\";\n"
                                   "ENTRY \"Run\", PROGRAM, \"prog\", 2;\n"
                                   "ENTRY \"Recent >>\", SUBMENU, \"7\", 0, \"the last ones\";\n"
                                   "ENTRY \"\", SUBMENU;\n"
                                   "ENTRY \"----\", SEPARATOR, \"3\", 1, \"group end\";\n"
                                   "ENTRY \"\", SEPARATOR;\n"
                                   "ENTRY \"Pop\", POPUP, \"8\", 0, \"six\";\n"
                                   "ENTRY \"Right\", RIGHTMENU, \"9\", 16, \"seven\";\n"
                                   "ENTRY \"Odd\", 12, \"40\", 0, \"no name\";\n"
                                   "ENDGRP;\n"
                                   "GROUP \"Recent\", POPUP, \"7\", 0, \"\";\nENDGRP;\n"
                                   "GROUP \"Help\", RIGHTMENU, \"3\", 0, \"help\";\nENDGRP;\n"
                                   "GROUP \"Other\", 9, \"11\", 0, \"\";\nENDGRP;\n"
                                   "END_MENUS;\n");
    auto first = UIT_desc_ReadMenuFile(path.c_str());
    ASSERT_NE(first, nullptr);
    const std::string again = (dir_ / "again.mnu").string();
    ASSERT_EQ(UIT_desc_WriteMenuFile(again.c_str(), first.get()), 0);
    auto second = UIT_desc_ReadMenuFile(again.c_str());
    ASSERT_NE(second, nullptr);
    // Both tables go through the same checks. A failure traced as "read" points at the reader, one
    // found only under "read again" at the writing in between.
    for (const MenuTable* t : {first.get(), second.get()}) {
        SCOPED_TRACE(t == first.get() ? "read" : "read again");
        ASSERT_EQ(t->menuCount, 4);
        // Only the library menu keeps its third field as a command, with value 0. The others turn
        // it into a number, as "11" becomes 11 for kind 9, which the file gives as a plain number
        // because it has no name.
        const struct { std::int32_t kind, value; const char* command; const char* second; } menus[] = {
            {1, 0, "lib", "menu text"}, {6, 7, "", ""}, {7, 3, "", "help"}, {9, 11, "", ""}};
        for (int i = 0; i < 4; ++i) {
            const Menu& m = *t->menus[i];
            SCOPED_TRACE(m.title);
            EXPECT_EQ(m.kind, menus[i].kind);
            EXPECT_EQ(m.value, menus[i].value);
            EXPECT_EQ(m.command, menus[i].command);
            EXPECT_EQ(m.second, menus[i].second);
        }
        const Menu& tools = *t->menus[0];
        ASSERT_EQ(tools.entries.size(), std::size(want));
        for (std::size_t i = 0; i < std::size(want); ++i) {
            const MenuEntry& e = *tools.entries[i];
            const Want& w = want[i];
            // The trace uses the row number because three of the entries have an empty label and
            // could not be told apart by it.
            SCOPED_TRACE(i);
            EXPECT_EQ(e.label, w.label);
            EXPECT_EQ(e.kind, w.kind);
            EXPECT_EQ(e.command, w.command);
            EXPECT_EQ(e.value, w.value);
            EXPECT_EQ(e.flags, w.flags);
            EXPECT_EQ(e.second, w.second);
        }
    }
}

TEST_F(MenuFileTest, TheShippedMenuFileLoadsCleanly) {
    // A copy of the status text from before the load; finding it unchanged afterwards shows that
    // reading the shipped file reported nothing.
    const std::string before = kvdtrdv_status_view().text;
    // The two literals are joined at compile time, so KV_SOURCE_DIR has to be defined as a quoted
    // string.
    auto table = UIT_desc_ReadMenuFile(KV_SOURCE_DIR "/data/sysWIN/kvmenu.mnu");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(kvdtrdv_status_view().text, before);
    ASSERT_GE(table->menuCount, 3);
    for (const auto& m : table->menus) EXPECT_GT(m->entryCount, 0) << m->title;
    EXPECT_EQ(table->menus[0]->entries.back()->value, 103);  // Exit closes the session
}

// The text the menu writer writes, line by line: a menu of the bar with a
// command entry, a separator and a submenu entry (which has no text), then the
// popup menu it opens, named by its number.
TEST_F(MenuFileTest, TheWrittenTextLineByLine) {
    MenuTable table;
    // The command stays unset here, so the "1" and "7" in the GROUP lines of the expected text
    // come from the value. With entries it is the reverse: their value is not set, and "12" and
    // "7" come from the command.
    const auto menu = [&](const char* title, std::int32_t kind, std::int32_t value) {
        auto m = std::make_unique<Menu>();
        m->title = title;
        m->kind = kind;
        m->value = value;
        table.menus.push_back(std::move(m));
        return table.menus.back().get();
    };
    const auto entry = [](Menu* m, const char* label, std::int32_t kind, const char* command, const char* second) {
        auto e = std::make_unique<MenuEntry>();
        e->label = label;
        e->kind = kind;
        e->command = command;
        e->second = second;
        m->entries.push_back(std::move(e));
        m->entryCount = static_cast<std::int32_t>(m->entries.size());
    };
    Menu* file = menu("&File", 0, 1);
    entry(file, "&New", 0, "12", "Start a drawing");
    entry(file, "", kEntrySeparator, "", "");
    // The label is written as it stands. The " >>" marker the reader strips from a submenu label
    // is not put back.
    entry(file, "More", kEntrySubmenu, "7", "");
    Menu* more = menu("More", kMenuPopup, 7);
    entry(more, "Lib", 1, "MYLIB.CMD", "");
    table.menuCount = 2;
    const std::string path = (dir_ / "w.mnu").string();
    ASSERT_EQ(UIT_desc_WriteMenuFile(path.c_str(), &table), 0);
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a string.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The whole file is compared, so the leading comment, the two spaces before an entry and the
    // closing line count too. The separator is written with all its fields, though the reader also
    // takes the short form.
    EXPECT_EQ(text,
              "/* Menu definition file: the menus of the menu bar and their entries. */\n"
              "MENU_BAR;\n"
              "GROUP \"&File\", INTERNAL, \"1\", 0, \"\";\n"
              "  ENTRY \"&New\", INTERNAL, \"12\", 0, \"Start a drawing\";\n"
              "  ENTRY \"\", SEPARATOR, \"\", 0, \"\";\n"
              "  ENTRY \"More\", SUBMENU, \"7\", 0, \"\";\n"
              "ENDGRP;\n"
              "GROUP \"More\", POPUP, \"7\", 0, \"\";\n"
              "  ENTRY \"Lib\", LIBRARY, \"MYLIB.CMD\", 0, \"\";\n"
              "ENDGRP;\n"
              "END_MENUS;\n");
}

}  // namespace
