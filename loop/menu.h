// loop/menu.h — the main window's menu bar: the MenuTable of the menu
// definition file (read once), the bar and its pop-ups built from it, the
// enabled state of entries by action code, and running an entry: an internal
// command, a command of a function library, a command recording played back,
// or an external program.
//
// The bar is kept here as the session builds it (pop-ups with items by command
// id, label and enabled state); the graphics and window layer has no menus of
// its own yet. Command ids: menu index x 100 + entry index + 2000. Pop-up
// handles are 1, 2, ...; 0 is none.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/menu.h"

inline constexpr std::int32_t kMenuFirstCommandId = 2000;
inline constexpr std::int32_t kMenuDepth = 8;  // submenus nested deeper are left out

// Entry types of a MenuTable entry that the session runs.
inline constexpr std::int32_t MENU_INTERNAL = 0;
inline constexpr std::int32_t MENU_LIBRARY = 1;
inline constexpr std::int32_t MENU_RECORDING = 2;
inline constexpr std::int32_t MENU_PROGRAM = 3;

struct MenuBarItem {
    std::int32_t kind = 0;      // MENU_* (an item), kEntrySubmenu or kEntrySeparator
    std::int32_t id = 0;        // command id of an item
    std::string label;
    std::int32_t submenu = 0;   // pop-up handle of a submenu item
    std::int32_t enabled = 1;   // 0 greyed
};
struct MenuPopup {
    std::string title;
    std::int32_t right = 0;     // stands at the bar's right end
    std::vector<MenuBarItem> items;
};

struct MenuState {
    std::unique_ptr<MenuTable> table;  // null until read (or when the file is missing)
    std::int32_t tried = 0;            // the file was looked for
    std::vector<MenuPopup> popups;     // handle = index + 1
    std::vector<std::int32_t> bar;     // pop-up handles on the bar, in order
    std::int32_t window = 0;           // window the bar is set on, 0 none
    std::int32_t state = 0;            // last state of SES_menu_SetAllState
};
extern MenuState MENUBAR;

// Reads the MenuTable once (a missing file is not read again). Returns 0.
std::int32_t SES_menu_LoadTable();
// Builds the bar from the table and sets it on the window: 1 on success, 0
// when there is no table. The bar built before is destroyed first.
std::int32_t SES_menu_BuildBar(std::int32_t window);
// The small bar of the defaults editor: an exit item (id 1003) and an
// information item (id 160) at the right end.
std::int32_t SES_menu_BuildEditorBar(std::int32_t window);
// The pop-up of a menu, by table index (index >= 0) or else by menu number:
// its handle, or 0.
std::int32_t SES_menu_BuildPopup(std::int32_t number, std::int32_t index);
void SES_menu_DestroyBar();
// The bar item of a command id, null when none.
const MenuBarItem* SES_menu_FindItem(std::int32_t id);

// mode 2: entries whose action code is code; mode 1: all entries; mode 0:
// entries take state 1 when their flags share a bit with state, else 0.
// Modes 0 and 1 then set the print and paste actions (200..203) on, the
// inquiry panel (107) and the help actions (161..164) by whether their files
// exist, and action 101 off. The bar follows.
void SES_menu_SetActionState(std::int32_t mode, std::int32_t code, std::int32_t state);
// The same for the screen menus and the bar; code 256 selects mode 1.
void SES_menu_EnableAction(std::int32_t code, std::int32_t on);
// Applies a state to the screen menus and enables action 24.
void SES_menu_SetAllState(std::int32_t state);
std::int32_t SES_menu_GetState();
// 1 when the entry can be picked now: it is enabled, and what it runs can
// run in the current wait (a command entry not while the waiting command
// forbids selecting another, nor during a play-back; a recording entry only
// while nothing is recorded or played back). The bar greys the others when
// a menu opens.
std::int32_t SES_menu_EntryRunnable(const MenuEntry& e);

// Runs an entry of type 0..3 (MENU_*): 0, or -1 for another type. selected
// is 1 when a command was selected and the waiting command is to end.
std::int32_t SES_menu_RunEntry(std::int32_t type, std::int32_t code, const char* text,
                               std::int32_t& selected, std::int16_t& eventWord);
// Plays back the recording file (a system path): 0, or -1 when it cannot be
// opened or is no recording (told on the status window).
std::int32_t SES_menu_PlayRecording(const char* name);
// Starts the command line as a detached program without a shell: blanks
// separate the arguments, double quotes keep blanks inside one ("" inside
// quotes is a quote). 0 when the program started; -1 when the line is empty
// or badly quoted or the program cannot be started (told on the status
// window). The program's end is not awaited.
std::int32_t SES_menu_StartProgram(const char* commandLine);
// The arguments of a command line as SES_menu_StartProgram splits it: 0, or
// -1 for an unterminated quote.
std::int32_t SES_menu_SplitCommandLine(const std::string& line, std::vector<std::string>& args);

void SES_menu_Reset();
