// session/shell.h — the state of the main window's shell (SHELL): the main
// window and its title, the movable button panel, the dropped-file record and
// the main-window layout kind. The message hook that the graphics and window
// layer calls for the main window's messages is loop/shell.h.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kDroppedNameChars = 256;  // longest dropped file name kept

struct RawEvent;

// Runs a menu entry of a type and code with its text, as the menu bar does
// (the session's main loop sets it): the button panels' buttons run theirs.
using ShellEntryRunner = void (*)(std::int32_t type, std::int32_t code, const char* text, std::int16_t* eventWord);

struct ShellState {
    std::int32_t window = 0;     // the main window, 0 before creation
    std::string title;
    std::int32_t icon = 0;       // the icon of the run mode (1, 2, 3)
    std::int32_t minimised = 0;
    std::int32_t panelShown = 0; // the movable button panel
    std::int32_t layout = 2;     // layout kind 0, 1, 3, 4; 2 none
    std::int32_t layoutFiles = 2;  // 2 not checked yet, 1 both layout files there, 0 not
    std::int32_t width = 1024, height = 768;  // the main window's drawing space as last sized
    ShellEntryRunner runEntry = nullptr;
};
extern ShellState SHELL;

// The button panels' objects and description files (interface
// descriptions, sysWIN/uid): the layout's panel beside the drawing area (a column for
// layouts 0 and 1, a row for 3 and 4) and the movable panel.
inline constexpr std::int32_t kLayoutPanelObject = 3;
inline constexpr std::int32_t kMovablePanelObject = 7;
inline constexpr const char* kLayoutSideFile = "kvlaysid.uid";
inline constexpr const char* kLayoutRowFile = "kvlayrow.uid";
inline constexpr const char* kMovablePanelFile = "kvmovpnl.uid";
// The statement of a layout file that gives the layout's extents (left,
// bottom, right, top; hundredths of the screen).
inline constexpr const char* kLayoutExtentsKeyword = "LAYOUT_EXTENTS";
// The key that shows and hides the movable panel at the pointer.
inline constexpr const char* kMovablePanelKey = "kp5";
// Buttons of keys from this on run their entry.
inline constexpr std::int32_t kPanelActionKeys = 100;

// Shows (1, at the pointer) or hides (0) the movable button panel (object 7).
void SES_shell_ShowMovablePanel(std::int32_t on);
std::int32_t SES_shell_MovablePanelShown();
// The input listener of both button panels: a button's hit runs its entry
// (keys from 100), a submenu button of code 24 reads another description
// into its panel; the movable panel's key shows or hides it.
std::int32_t SES_shell_PanelEvent(RawEvent* raw, std::int16_t* eventWord);
// The layout's extents (left, bottom, right, top in -1..1), read once from
// the side layout file: 0, or -1 when there is none.
std::int32_t SES_shell_GetLayoutExtents(float extents[4]);
// 1 when both layout files are there (checked once), 0 otherwise.
std::int32_t SES_shell_CheckLayoutFiles();
// At the session's start: the layout of the side-bar placement when the
// layout files are there.
void SES_shell_StartLayout();
// Mode 1 stores the drop point and file name (cut to 256 characters); mode 0
// hands them out (name receives at most 257 bytes). -1 when mode 0 finds
// nothing stored, or for another mode.
std::int32_t SES_shell_TakeDroppedFile(std::int32_t mode, float point[2], char* name);

// Layout kinds of the button panels beside the graphics window: the screen
// menus are laid out for the kind and its button panel (object 3) takes the
// strip they leave; kind 2 removes it.
void SES_shell_SetLayout(std::int32_t kind);
// The screen took another size (the main window was resized): the strips
// and the layout's button panel are laid out again at their sizes in
// pixels, the drawing area takes the rest (its windows keep their centre
// and scale), and everything is drawn again.
void SES_shell_FollowScreen();
// The screen of width x height pixels: the layer takes the size ("resize W
// H") and, when it differs from the last one, the window is laid out for it
// (SES_shell_FollowScreen). True when the size changed. A size message of
// the main window and the journal's screen key (session/viewkeys.h) come
// here.
bool SES_shell_TakeScreenSize(std::int32_t width, std::int32_t height);
void SES_shell_GetLayout(std::int32_t& kind);
// Action 32: with the side bar placed at the top or bottom (3, 4) switches
// between kinds 3 and 4, else between 0 and 1; nothing while no layout is set.
void SES_shell_ToggleLayout();

// Tests: the block and the dropped-file record back to their start values.
void SES_shell_Reset();
