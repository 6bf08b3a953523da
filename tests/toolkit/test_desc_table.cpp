// Tests of table files: reading with the grid limit, writing back, building
// the panel and the table's extent.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "defaults/status.h"
#include "platform/gwl.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/desc_table.h"
#include "toolkit/widg.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

class TableTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        kvdtrdv_status_reset();
        dir_ = tmp_.path();
    }
    void TearDown() override {
        UIT_desc_Reset();
        UIT_obj_Reset();
    }
    std::string Write(const std::string& text) {
        const fs::path p = dir_ / "t.tbl";
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    static std::string Items(int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += "BTN \"b" + std::to_string(i) + "\", \"\", INTERNAL, \"" + std::to_string(10 + i) + "\", 0, \"\";\n";
        return s;
    }
    TempDir tmp_;
    fs::path dir_;
};

TEST_F(TableTest, GridCountsBoundTheItems) {
    auto t = UIT_desc_ReadSettingsPanel(
        Write("TABLE \"Tools\", 300, 200, 0.8, 3, 2, NO, 7;\n" + Items(8) + "ENDTAB;\n" + Items(1)).c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->title, "Tools");
    EXPECT_EQ(t->width, 300);
    EXPECT_FLOAT_EQ(t->cellValue, 0.8f);
    EXPECT_EQ(t->columns, 3);
    EXPECT_EQ(t->value2, 7);
    ASSERT_EQ(t->itemCount, 6);
    EXPECT_EQ(t->items[5].label, "b5");
    EXPECT_EQ(t->items[5].value, 15);

    struct Case {
        const char* header;
        std::int32_t items;
    };
    // Counts from the file are checked before the array is sized.
    const Case cases[] = {{"TABLE \"x\", 1, 1, 1, -3, 2, NO, 0;", 0},
                          {"TABLE \"x\", 1, 1, 1, 100000, 100000, NO, 0;", 0},
                          {"TABLE \"x\", 1, 1, 1, 0, 5, NO, 0;", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        auto bad = UIT_desc_ReadSettingsPanel(Write(std::string(c.header) + Items(4) + "ENDTAB;").c_str());
        ASSERT_NE(bad, nullptr);
        EXPECT_EQ(bad->itemCount, c.items);
    }
    EXPECT_EQ(UIT_desc_ReadSettingsPanel(Write(Items(2)).c_str()), nullptr);  // no header
    EXPECT_EQ(UIT_desc_ReadSettingsPanel((dir_ / "none").c_str()), nullptr);
}

// A cell value far beyond what a whole number holds is kept in range, so the
// table written back is the table read.
TEST_F(TableTest, HugeCellValuesStayInRange) {
    auto t = UIT_desc_ReadSettingsPanel(Write("TABLE \"T\", 1, 1, 1e30, 1, 1, NO, 0;\n" + Items(1) + "ENDTAB;\n").c_str());
    ASSERT_NE(t, nullptr);
    EXPECT_FLOAT_EQ(t->cellValue, 2147483520.0f);
    ASSERT_EQ(UIT_desc_WriteTable((dir_ / "w.tbl").c_str(), t.get()), 0);
    auto back = UIT_desc_ReadSettingsPanel((dir_ / "w.tbl").c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->cellValue, t->cellValue);
}

TEST_F(TableTest, WriteThenReadGivesTheSameTable) {
    SettingsTable t;
    t.title = "Grid \"one\"";
    t.width = 320;
    t.height = 240;
    t.cellValue = 2;
    t.columns = 2;
    t.rows = 2;
    t.value1 = 1;
    t.value2 = 4;
    EXPECT_EQ(UIT_desc_WriteTable((dir_ / "w.tbl").c_str(), &t), -1);  // no items
    for (int i = 0; i < 3; ++i) {
        SettingsTableItem item;
        item.label = "L" + std::to_string(i);
        item.second = "S";
        item.kind = i == 2 ? 5 : i;
        item.command = i == 2 ? "" : std::to_string(20 + i);
        item.value = i == 2 ? 0 : 20 + i;
        item.flags = i;
        item.fourth = "F\\";
        t.items.push_back(item);
    }
    t.itemCount = 3;
    const std::string path = (dir_ / "w.tbl").string();
    ASSERT_EQ(UIT_desc_WriteTable(path.c_str(), &t), 0);
    auto back = UIT_desc_ReadSettingsPanel(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->title, t.title);
    EXPECT_EQ(back->width, 320);
    EXPECT_EQ(back->height, 240);
    EXPECT_FLOAT_EQ(back->cellValue, 2);
    EXPECT_EQ(back->value1, 1);
    EXPECT_EQ(back->value2, 4);
    ASSERT_EQ(back->itemCount, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back->items[i].label, t.items[i].label);
        EXPECT_EQ(back->items[i].kind, t.items[i].kind);
        EXPECT_EQ(back->items[i].value, t.items[i].value);
        EXPECT_EQ(back->items[i].command, t.items[i].command);
        EXPECT_EQ(back->items[i].flags, t.items[i].flags);
        EXPECT_EQ(back->items[i].fourth, t.items[i].fourth);
    }
    EXPECT_EQ(UIT_desc_FreeTable(&back), 0);
    EXPECT_EQ(back, nullptr);
    EXPECT_EQ(UIT_desc_FreeTable(nullptr), -1);
}

// Every button kind and a fractional cell value, read from a file, written and
// read again: each field the reader takes comes back the same.
TEST_F(TableTest, EveryButtonKindAndAFractionalCellSurviveWritingBack) {
    struct Want {
        const char* label;
        std::int32_t kind;
        const char* command;
        std::int32_t value;
        const char* fourth;
    };
    const Want want[] = {
        {"Line", 0, "12", 12, ""}, {"Lib", 1, "lib1", 0, "more"}, {"Rec", 2, "r.mac", 0, ""},
        {"Prog", 3, "prog", 0, ""}, {"Sub", 4, "3", 3, ""},       {"", 5, "", 0, ""},
        {"Gap", 5, "", 6, "x"},     {"Pop", 6, "", 7, ""},        {"Right", 7, "", 8, "r"},
    };
    const std::string path = Write("TABLE \"Tools\", 300, 200, 0.8, 3, 3, YES, 7;\n"
                                   "BTN \"Line\", \"two points\", INTERNAL, \"12\", 4, \"\";\n"
                                   "BTN \"Lib\", \"\", LIBRARY, \"lib1\", 0, \"more\";\n"
                                   "BTN \"Rec\", \"\", RECORDING, \"r.mac\", 0, \"\";\n"
                                   "BTN \"Prog\", \"\", PROGRAM, \"prog\", 0, \"\";\n"
                                   "BTN \"Sub\", \"\", SUBMENU, \"3\", 0, \"\";\n"
                                   "BTN \"\", \"\", SEPARATOR, \"\", 0, \"\";\n"
                                   "BTN \"Gap\", \"\", SEPARATOR, \"6\", 0, \"x\";\n"
                                   "BTN \"Pop\", \"\", POPUP, \"7\", 0, \"\";\n"
                                   "BTN \"Right\", \"\", RIGHTMENU, \"8\", 0, \"r\";\n"
                                   "ENDTAB;\n");
    auto first = UIT_desc_ReadSettingsPanel(path.c_str());
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(UIT_desc_WriteTable((dir_ / "w.tbl").c_str(), first.get()), 0);
    auto second = UIT_desc_ReadSettingsPanel((dir_ / "w.tbl").c_str());
    ASSERT_NE(second, nullptr);
    for (const SettingsTable* t : {first.get(), second.get()}) {
        SCOPED_TRACE(t == first.get() ? "read" : "read again");
        EXPECT_EQ(t->cellValue, 0.8f);
        EXPECT_EQ(t->value1, 1);
        EXPECT_EQ(t->value2, 7);
        ASSERT_EQ(t->items.size(), std::size(want));
        for (std::size_t i = 0; i < std::size(want); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(t->items[i].label, want[i].label);
            EXPECT_EQ(t->items[i].kind, want[i].kind);
            EXPECT_EQ(t->items[i].command, want[i].command);
            EXPECT_EQ(t->items[i].value, want[i].value);
            EXPECT_EQ(t->items[i].fourth, want[i].fourth);
        }
        EXPECT_EQ(t->items[0].second, "two points");
        EXPECT_EQ(t->items[0].flags, 4);
    }
}

TEST_F(TableTest, BuildsAButtonPerItemWithATitle) {
    ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    auto t = UIT_desc_ReadSettingsPanel(Write("TABLE \"Tools\", 300, 200, 1, 2, 2, NO, 0;\n" + Items(3) +
                                              "BTN \"\", \"\", SEPARATOR, \"\", 0, \"\";\nENDTAB;")
                                            .c_str());
    ASSERT_NE(t, nullptr);
    auto panel = UIT_desc_BuildTablePanel(t.get(), nullptr);
    ASSERT_NE(panel, nullptr);
    EXPECT_STREQ(panel->style.text, "standard Tools");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t->items[i].key, 100 + i);
        EXPECT_NE(t->items[i].button, nullptr) << i;
    }
    EXPECT_EQ(t->items[3].button, nullptr);  // nothing to show
    EXPECT_NE(UIT_panel_FindItem(panel.get(), 102), nullptr);
    EXPECT_EQ(UIT_desc_BuildTablePanel(nullptr, nullptr), nullptr);

    float r[4];
    EXPECT_EQ(UIT_desc_TableExtent(nullptr, 0, 0, r), -1);
    ASSERT_EQ(UIT_desc_TableExtent(t.get(), 0, 0, r), 0);
    // 300 x 200 pixels from the screen's top left corner (1024 x 768), in
    // the root window's -1..1 units.
    EXPECT_FLOAT_EQ(r[0], -1);
    EXPECT_FLOAT_EQ(r[1], 1 - 200.0f / 384);
    EXPECT_FLOAT_EQ(r[2], 300.0f / 512 - 1);
    EXPECT_FLOAT_EQ(r[3], 1);
}

// The text the writer writes, line by line: a comment, the header (the cell
// value as a real number, the fill order as YES or NO), one item statement
// per item with its kind by name, and the end statement.
TEST_F(TableTest, TheWrittenTextLineByLine) {
    SettingsTable t;
    t.title = "Grid";
    t.width = 320;
    t.height = 240;
    t.cellValue = 2.75f;
    t.columns = 2;
    t.rows = 1;
    t.value2 = 4;
    SettingsTableItem a;
    a.label = "Line";
    a.second = "Draw a line";
    a.kind = 0;
    a.command = "21";
    a.fourth = "";
    SettingsTableItem b = a;
    b.label = "Lib";
    b.second = "";
    b.kind = 1;
    b.command = "MYLIB.CMD";
    b.flags = 8;
    b.fourth = "x";
    t.items = {a, b};
    t.itemCount = 2;
    const std::string path = (dir_ / "w.tbl").string();
    ASSERT_EQ(UIT_desc_WriteTable(path.c_str(), &t), 0);
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "/* Table file: a panel of command buttons, row by row. */\n"
              "TABLE \"Grid\", 320, 240, 2.75, 2, 1, NO, 4;\n"
              "  BTN \"Line\", \"Draw a line\", INTERNAL, \"21\", 0, \"\";\n"
              "  BTN \"Lib\", \"\", LIBRARY, \"MYLIB.CMD\", 8, \"x\";\n"
              "ENDTAB;\n");
}

}  // namespace
