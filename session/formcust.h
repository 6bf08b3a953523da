// session/formcust.h — the menu and panel customisation sub-form, opened from
// page 2 of the system defaults form (item 127). It edits three files: the
// menu definition file the menu bar reads (page 1, a tree of menus and
// entries) and two table files of button panels (pages 2 and 3, a grid of
// cells with a preview panel). While it is open the defaults form is hidden.
//
// Description file sysWIN/uid/kvcustfm.uid: variant 0 the frame (page items
// 1..3, 11 close, 12 drop changes, 13 write, 14 read again, 22 page title, 23
// message line, 30 the page area, 10020 the hint line), variants 1..3 the
// pages. The command list (kvcmdlst.uid) lists the named commands.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/menu.h"
#include "toolkit/panel.h"
#include "toolkit/desc_table.h"

struct InterfaceObject;
struct RawEvent;

inline constexpr const char* kCustomizeFormFile = "kvcustfm";
inline constexpr const char* kCommandListFile = "kvcmdlst";
inline constexpr int kCustomizePages = 4;
inline constexpr std::int32_t kCustomizeHelpContext = 26010;  // entry 0 the frame, 1 menus, 2 and 3 the tables
// The two table files, in the message directory.
inline constexpr const char* kCustomizeTableFiles[2] = {"kvpanel1.tab", "kvpanel2.tab"};
// Submenus nested deeper are left out, as the menu bar leaves them out.
inline constexpr std::int32_t kCustomizeMenuDepth = 8;
// Longest file path the sub-form takes.
inline constexpr std::size_t kCustomizePathChars = 255;

namespace cfkey {
inline constexpr std::int32_t close = 11, drop = 12, write = 13, reread = 14, pageTitle = 22, message = 23,
                              pageArea = 30, hint = 10020;
}

// One menu or menu entry of the tree. Texts grow as needed, so a label of
// any length is kept whole; flags and the second text are kept so that a
// file read and written back loses nothing.
struct MenuNode {
    std::string path;     // the parent's path, '/' and the label; a top-level menu's is its label
    std::string label;
    std::string command;  // command text of an entry, number text of a menu
    std::string second;   // the hint text
    std::int32_t kind = 0;    // top level 4, 6 or 7; an entry its type 0..5
    std::int32_t number = 0;  // action code or menu number
    std::int32_t depth = 0;
    std::int32_t flags = 0;
    MenuNode* firstChild = nullptr;
    MenuNode* parent = nullptr;
    MenuNode* previous = nullptr;
    MenuNode* next = nullptr;
};

struct CustomizePage {
    std::unique_ptr<Panel> panel;  // made on first show
    std::int32_t window = -1;
    bool filled = false;           // its file path was set and read
    bool readFailed = false;
};

struct CustomizeFormState {
    std::int32_t formId = -1;      // -1 while closed
    std::int32_t parentId = -1;    // the defaults form, hidden meanwhile
    std::unique_ptr<Panel> frame;
    CustomizePage pages[kCustomizePages];
    std::int32_t pageCount = 0;    // entries of the page table, counted at opening
    std::int32_t current = 0;      // 1 menus, 2 first table, 3 second table
    bool modified = false;
    std::int32_t reEdit = 0;       // item whose editing starts again at the next event
    std::string paths[3];          // menu file, first and second table file
    std::unique_ptr<MenuTable> menu;
    std::vector<std::unique_ptr<MenuNode>> nodes;  // every node of the tree
    MenuNode* tree = nullptr;      // the first top-level node
    MenuNode* selected = nullptr;
    std::unique_ptr<SettingsTable> tables[2];
    std::unique_ptr<Panel> previews[2];
    std::int32_t previewWindows[2] = {-1, -1};
    std::int32_t selectedCell[2] = {-1, -1};
    std::int32_t previewSize[2] = {0, 0};
    bool turned = false;           // page 3's preview orientation
    std::string shown;             // the message line's text
    // The command list form.
    std::int32_t listForm = -1;
    std::unique_ptr<Panel> listPanel;
};
extern CustomizeFormState CUSTOMFORM;

// Opens the sub-form over the parent form on page first (nothing when open): 0.
std::int32_t UIT_form_OpenCustomize(std::int32_t parent, std::int32_t first);
// The close routine: refused (a warning, 0) with unsaved changes; else frees
// everything and shows the parent again.
std::int32_t UIT_form_CloseCustomize(std::int32_t ignored);
// The event routine: 0 when the event was the sub-form's, else -1.
std::int32_t UIT_form_CustomizeEvent(RawEvent* raw, std::int16_t* result);
std::int32_t UIT_form_CustomizeInit(InterfaceObject* record);
// Shows page n (1..3); refused while there are unsaved changes.
void UIT_form_CustomizeSelectPage(std::int32_t n);
// Writes the current page's file: 0, or -1 (the changes stay unsaved).
std::int32_t UIT_form_CustomizeWrite();
// Reads the current page's file again (its items greyed when it cannot be read).
void UIT_form_CustomizeRead();
// The current page's panel and the preview panel of table t (0, 1).
Panel* UIT_form_CustomizePagePanel();

// The menu table (CUSTOMFORM.menu) into the tree, and a tree into a new table
// (submenus numbered again in tree order).
void UIT_menu_TableToTree();
std::unique_ptr<MenuTable> UIT_menu_TreeToTable(const MenuNode* tree);
// Frees the tree.
void UIT_menu_FreeTree();

// The table's grid takes new counts (columns, rows); items keep their place
// when it lies inside the new grid, new cells are separators. 0, or -1 for a
// count outside 1..kTableGridMax (nothing changed).
std::int32_t UIT_form_ResizePanelGrid(SettingsTable& table, std::int32_t columns, std::int32_t rows);
// Takes a chosen text for item key of the current page (file paths, command
// texts, picture names): 0, or -1 when it is over 255 characters (refused).
std::int32_t UIT_form_TakeChosenText(std::int32_t key, const std::string& text);

// Closes without asking and resets the state (tests).
void UIT_form_ResetCustomize();
