// session/shell.h — the main window's shell, as far as input calls it: the
// movable button panel and the dropped-file record. The message hook, the menu
// bar and the layouts are not built yet.
#pragma once

#include <cstdint>

inline constexpr int kDroppedNameChars = 256;  // longest dropped file name kept

// Shows (1) or hides (0) the movable button panel; only the state is kept yet.
void SES_shell_ShowMovablePanel(std::int32_t on);
std::int32_t SES_shell_MovablePanelShown();
// Mode 1 stores the drop point and file name (cut to 256 characters); mode 0
// hands them out (name receives at most 257 bytes). -1 when mode 0 finds
// nothing stored, or for another mode.
std::int32_t SES_shell_TakeDroppedFile(std::int32_t mode, float point[2], char* name);

void SES_shell_Reset();
