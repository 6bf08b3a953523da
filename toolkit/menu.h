// toolkit/menu.h — the menu definition file: the menus of the main window's
// menu bar, their entries and submenus, read into a MenuTable and written back
// by the system defaults editor. Also the statement reader that the menu,
// style and table files share.
//
// File (syntax of toolkit/desc.h; kinds by their built-in names, see
// kDescKindNames):
//   MENU_BAR;
//   GROUP "title", kind, "command", flags, "second text";   a menu
//   ENTRY "label", kind, "command", flags, "second text";   an entry of it
//   ENDGRP;                                                 its entries end
//   END_MENUS;
// A menu's kind POPUP (6) makes a submenu outside the bar, RIGHTMENU (7) a
// menu at the bar's right end; INTERNAL (or any other) a normal menu. The
// command text of kinds 0..4 is also read as a value: the menu's number, an
// entry's action code or, for SUBMENU entries, the submenu's number.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/desc.h"

// One statement: its keyword (upper-cased) and the tokens up to the ';' that
// ends it. Missing arguments read as empty tokens (Arg).
struct DescStatement {
    std::string keyword;
    std::vector<DescToken> args;
    const DescToken& Arg(std::size_t i) const;
};
// The value of a text read as a value: a defined name, else the number the
// text starts with (quoted texts carry no number of their own).
std::int32_t UIT_menu_ValueOf(const DescToken& t);
// Reads the next statement of the open file; returns DESC_EXHAUSTED when none
// is left (st then holds what was read before the end), else DESC_END.
std::int32_t UIT_menu_ReadStatement(DescStatement& st);

inline constexpr std::int32_t kEntryInternal = 0;
inline constexpr std::int32_t kEntrySubmenu = 4;
inline constexpr std::int32_t kEntrySeparator = 5;
inline constexpr std::int32_t kMenuPopup = 6;
inline constexpr std::int32_t kMenuRight = 7;

struct MenuEntry {
    std::string label;
    std::string second;
    std::string command;          // kept only for kinds 0..4
    std::int32_t value = 0;       // action code, or the submenu's number for kind 4
    std::int32_t commandId = 0;   // given when the menu bar is built
    std::int32_t kind = 0;
    std::int32_t enabled = 0;     // set by the session
    std::int32_t flags = 0;
};

struct Menu {
    std::string title;
    std::string second;
    std::string command;          // kept only for kinds 0..4
    std::int32_t value = 0;       // the menu's number
    std::int32_t kind = 0;
    std::int32_t entryCount = 0;
    std::int32_t flags = 0;
    std::int32_t state = -1;
    std::vector<std::unique_ptr<MenuEntry>> entries;  // collected by the menu-end statement
    std::vector<std::unique_ptr<MenuEntry>> chain;    // entries read since then
};

struct MenuTable {
    std::int32_t menuCount = 0;
    std::vector<std::unique_ptr<Menu>> menus;  // collected by the table-end statement
    std::vector<std::unique_ptr<Menu>> chain;  // menus read so far
};

inline constexpr const char* kMenuFileName = "kvmenu.mnu";
// Removed from the labels of SUBMENU entries: the file may show the arrow the
// bar draws itself.
inline constexpr const char* kSubmenuMarker = " >>";

// Opens the file as given, reads the table. Null when the file cannot be
// opened or has no MENU_BAR statement. Without END_MENUS the menus read so
// far are kept.
std::unique_ptr<MenuTable> UIT_desc_ReadMenuFile(const char* name);
// -1 when an argument is null or the file cannot be written (an existing file
// is replaced only once the whole table is written); 0 otherwise.
std::int32_t UIT_desc_WriteMenuFile(const char* name, const MenuTable* table);
// -1 for a null pointer; frees the table and clears the pointer.
std::int32_t UIT_desc_FreeMenuTable(std::unique_ptr<MenuTable>* table);
// Removes every occurrence of pattern, left to right, without overlaps.
void UIT_desc_RemoveText(std::string& text, const char* pattern);
// In the named session mode (RunMode 2) flag 4 is cleared for kind 2 and for
// kind 0 with a value 1..29 other than 11, 15, 16, 18, 22, 24, 25, 26, 27.
std::int32_t UIT_desc_AdjustFlags(std::int32_t flags, std::int32_t kind, std::int32_t value);

// Quotes a text for the writers: \" and \\ for quote and backslash.
std::string UIT_menu_Quote(const std::string& text);
// The kind's built-in name, or its number.
std::string UIT_menu_KindName(std::int32_t kind);
// Writes text to name through a temporary file renamed over it: 0, or -1.
std::int32_t UIT_menu_WriteWhole(const char* name, const std::string& text);
