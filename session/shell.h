// session/shell.h — the state of the main window's shell (SHELL): the main
// window and its title, the movable button panel, the dropped-file record and
// the main-window layout kind. The message hook that the graphics and window
// layer calls for the main window's messages is session/loop/shell.h.
#pragma once

#include <cstdint>
#include <string>

inline constexpr int kDroppedNameChars = 256;  // longest dropped file name kept

struct ShellState {
    std::int32_t window = 0;     // the main window, 0 before creation
    std::string title;
    std::int32_t icon = 0;       // the icon of the run mode (1, 2, 3)
    std::int32_t minimised = 0;
    std::int32_t panelShown = 0; // the movable button panel
    std::int32_t layout = 2;     // layout kind 0, 1, 3, 4; 2 none
};
extern ShellState SHELL;

// Shows (1) or hides (0) the movable button panel; only the state is kept yet.
void SES_shell_ShowMovablePanel(std::int32_t on);
std::int32_t SES_shell_MovablePanelShown();
// Mode 1 stores the drop point and file name (cut to 256 characters); mode 0
// hands them out (name receives at most 257 bytes). -1 when mode 0 finds
// nothing stored, or for another mode.
std::int32_t SES_shell_TakeDroppedFile(std::int32_t mode, float point[2], char* name);

// Layout kinds of the button panels beside the graphics window.
void SES_shell_SetLayout(std::int32_t kind);
void SES_shell_GetLayout(std::int32_t& kind);
// Action 32: with the side bar placed at the top or bottom (3, 4) switches
// between kinds 3 and 4, else between 0 and 1; nothing while no layout is set.
void SES_shell_ToggleLayout();

// Tests: the block and the dropped-file record back to their start values.
void SES_shell_Reset();
