// toolkit/desc_table.cpp — reading, writing and building table files.
#include "toolkit/desc_table.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <sstream>

#include "defaults/status.h"
#include "platform/gwl.h"
#include "toolkit/desc.h"
#include "toolkit/menu.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/style.h"
#include "toolkit/widg.h"

namespace {

// The reader matches these words against a statement's keyword and the writer puts out the same
// ones, so changing one here changes both sides together, and files written before would no longer
// be read.
constexpr const char* kHeader = "TABLE";
constexpr const char* kItem = "BTN";
constexpr const char* kEnd = "ENDTAB";
// Titles starting with this are not shown in the panel's style text.
constexpr const char* kHiddenTitle = "__";
constexpr char kTitleSeparator = ' ';

}  // namespace

// Returns null when the file cannot be opened or holds no header statement. A table without items
// is still a valid result. The name is tried exactly as given, without extension or directory
// search.
std::unique_ptr<SettingsTable> UIT_desc_ReadSettingsPanel(const char* name) {
    if (!name || UIT_desc_OpenFile(DESC_PLACE_INTERFACE, name, 1) != 0) return nullptr;
    UIT_desc_DefineBuiltins();
    std::unique_ptr<SettingsTable> table;
    std::size_t room = 0;
    DescStatement st;
    bool more = true;
    while (more) {
        // The last statement can arrive together with the exhausted state, so it is still handled
        // below before the loop ends.
        more = UIT_menu_ReadStatement(st) != DESC_EXHAUSTED;
        try {
            // Only the first header counts. A later one matches no branch and is skipped, as are
            // items that come before the header.
            if (st.keyword == kHeader && !table) {
                table = std::make_unique<SettingsTable>();
                table->title = st.Arg(0).written;
                table->width = UIT_desc_Value(st.Arg(1));
                table->height = UIT_desc_Value(st.Arg(2));
                // A finite value within the int32 range (NaN reads as 0).
                const double cell = st.Arg(3).number;
                table->cellValue = !(cell == cell) ? 0.0f
                                 : static_cast<float>(std::clamp(cell, -2147483520.0, 2147483520.0));
                table->columns = UIT_desc_Value(st.Arg(4));
                table->rows = UIT_desc_Value(st.Arg(5));
                table->value1 = UIT_desc_Value(st.Arg(6));
                table->value2 = UIT_desc_Value(st.Arg(7));
                // The counts come from the file: the item array is sized only
                // from counts that a panel's grid can hold.
                if (table->columns < 0 || table->rows < 0 || table->columns > kTableGridMax ||
                    table->rows > kTableGridMax) {
                    kvdtrdv_status_printf("%s: table grid %d x %d is outside 0..%d, no items read\n", name,
                                          static_cast<int>(table->columns), static_cast<int>(table->rows),
                                          static_cast<int>(kTableGridMax));
                    room = 0;
                } else {
                    // Widened before multiplying so that the product is formed in size_t. Negative
                    // counts must be ruled out first, since they would turn into huge values here.
                    // With 4 columns and 3 rows, room is 12 and a 13th item is ignored.
                    room = static_cast<std::size_t>(table->columns) * static_cast<std::size_t>(table->rows);
                }
                // room is already set at this point, so if the reservation fails the items are
                // still read and the vector grows as they come.
                table->items.reserve(room);
            } else if (st.keyword == kItem && table && table->items.size() < room) {
                SettingsTableItem item;
                item.label = st.Arg(0).written;
                item.second = st.Arg(1).written;
                item.kind = UIT_desc_Value(st.Arg(2));
                item.value = UIT_menu_ValueOf(st.Arg(3));
                // Only kinds 0 to 4, INTERNAL to SUBMENU, keep the command text. For other kinds
                // just the value survives, and UIT_desc_WriteTable writes that back.
                if (item.kind >= 0 && item.kind <= 4) item.command = st.Arg(3).written;
                // Needs the kind and value read above, so the flags come after both.
                item.flags = UIT_desc_AdjustFlags(UIT_desc_Value(st.Arg(4)), item.kind, item.value);
                item.fourth = st.Arg(5).written;
                table->items.push_back(std::move(item));
            } else if (st.keyword == kEnd && table) {
                break;
            }
        } catch (const std::bad_alloc&) {
            // The record concerned is skipped.
        }
    }
    // Also frees the definitions that UIT_desc_Value looks names up in, so it must come after the
    // last statement is evaluated.
    UIT_desc_CloseFile();
    if (table) table->itemCount = static_cast<std::int32_t>(table->items.size());
    return table;
}

// A table without items is refused with -1 before the file is touched. The whole text is built in
// memory and handed over in one piece at the end.
std::int32_t UIT_desc_WriteTable(const char* name, const SettingsTable* table) {
    if (!name || !table || table->items.empty()) return -1;
    std::ostringstream out;
    out << "/* Table file: a panel of command buttons, row by row. */\n";
    // The cell value with the digits that give the same float32 back.
    char cell[32];
    std::snprintf(cell, sizeof cell, "%.9g", static_cast<double>(table->cellValue));
    out << kHeader << ' ' << UIT_menu_Quote(table->title) << ", " << table->width << ", " << table->height << ", "
        << cell << ", " << table->columns << ", " << table->rows << ", "
        << kDescAnswerNames[table->value1 != 0 ? 1 : 0] << ", " << table->value2 << ";\n";
    for (const SettingsTableItem& item : table->items) {
        // A button without a command text (kinds 5 and up keep none) has its
        // value written in its place: the reader takes the value from there.
        const std::string command =
            item.command.empty() && item.value != 0 ? std::to_string(item.value) : item.command;
        out << "  " << kItem << ' ' << UIT_menu_Quote(item.label) << ", " << UIT_menu_Quote(item.second) << ", "
            << UIT_menu_KindName(item.kind) << ", " << UIT_menu_Quote(command) << ", " << item.flags << ", "
            << UIT_menu_Quote(item.fourth) << ";\n";
    }
    out << kEnd << ";\n";
    return UIT_menu_WriteWhole(name, out.str());
}

std::int32_t UIT_desc_FreeTable(std::unique_ptr<SettingsTable>* table) {
    if (!table) return -1;
    table->reset();
    return 0;
}

// Changes the table as well as building the panel: each item receives its key, and created buttons
// are noted in it. Those button pointers do not own anything; the panel does, so they must not be
// used after it is gone.
std::unique_ptr<Panel> UIT_desc_BuildTablePanel(SettingsTable* table, const StyleBody* style) {
    if (!table) return nullptr;
    std::unique_ptr<Panel> panel = UIT_panel_New();
    if (!panel) return nullptr;
    if (style) panel->style = *style;
    const std::string& title = table->title;
    // Done before the box and buttons are made, because they are given this style. A style text
    // "Main" and the title "Tools" give "Main Tools", cut at kStyleTextChars.
    if (!title.empty() && title.rfind(kHiddenTitle, 0) != 0) {
        std::string text = panel->style.text;
        if (!text.empty()) text += kTitleSeparator;
        text += title;
        const std::size_t n = std::min<std::size_t>(text.size(), kStyleTextChars);
        std::memcpy(panel->style.text, text.data(), n);
        panel->style.text[n] = '\0';
    }
    ItemPtr box = UIT_widg_ButtonBox(panel->style, 0, 0, 100, 100, table->cellValue, table->columns, table->rows,
                                     table->value1, table->value2, 0);
    // Taken before the move, which leaves box empty; the buttons below still need to refer to
    // their box.
    PanelItem* boxItem = box.get();
    if (box) UIT_panel_AppendItem(panel.get(), std::move(box));
    for (std::size_t i = 0; i < table->items.size(); ++i) {
        SettingsTableItem& item = table->items[i];
        // The key follows the position in the table: the third item gets 102. It is set before the
        // blank check, so a skipped item uses up its number and later keys do not shift.
        item.key = static_cast<std::int32_t>(i) + 100;
        if (item.label.empty() && item.second.empty() && item.command.empty()) continue;
        ItemPtr button = UIT_widg_BoxButton(panel->style, boxItem, item.label.c_str(), item.second.c_str(), item.key,
                                            item.kind, item.command.c_str(), item.value, item.flags,
                                            item.kind != kEntrySeparator ? 1 : 0, item.fourth.c_str());
        item.button = button.get();
        if (button) UIT_panel_AppendItem(panel.get(), std::move(button));
    }
    return panel;
}

// Gives the table's size in window coordinates as low x, low y, high x, high y. The window used
// for the conversion stays selected afterwards.
std::int32_t UIT_desc_TableExtent(const SettingsTable* table, std::int32_t handle, std::int32_t windowId,
                                  float rect[4]) {
    if (!table || !rect) return -1;
    std::int32_t h = handle;
    // A handle of 0 means look it up by window id; if that fails too, the root window is used.
    if (!h && UIT_obj_GetHandle(windowId, h) != 0) h = 0;
    if (h)
        GW_win_Select(h);
    else
        GW_win_SelectByName(GW_ROOT_NAME);
    std::array<float, 3> a{}, b{};
    GW_conv_Point(GwSpace::device, GwSpace::window, {0, 0, 0}, a);
    GW_conv_Point(GwSpace::device, GwSpace::window,
                  {static_cast<float>(table->width), static_cast<float>(table->height), 0}, b);
    // The two spaces may run in opposite directions along an axis, so the converted corners are
    // sorted: y values 0.5 and 0.2 give rect[1] = 0.2 and rect[3] = 0.5.
    rect[0] = std::min(a[0], b[0]);
    rect[1] = std::min(a[1], b[1]);
    rect[2] = std::max(a[0], b[0]);
    rect[3] = std::max(a[1], b[1]);
    return 0;
}
