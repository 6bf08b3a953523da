#include "session/shell.h"

#include <cstring>
#include <string>

#include "defaults/record.h"

ShellState SHELL;

namespace {

struct DroppedFile {
    bool stored = false;
    float x = 0, y = 0;
    std::string name;
} dropped;

}  // namespace

void SES_shell_ShowMovablePanel(std::int32_t on) { SHELL.panelShown = on ? 1 : 0; }

std::int32_t SES_shell_MovablePanelShown() { return SHELL.panelShown; }

std::int32_t SES_shell_TakeDroppedFile(std::int32_t mode, float point[2], char* name) {
    if (mode == 1) {
        if (!point || !name) return -1;
        dropped.stored = true;
        dropped.x = point[0];
        dropped.y = point[1];
        dropped.name.assign(name, strnlen(name, kDroppedNameChars));
        return 0;
    }
    if (mode != 0 || !dropped.stored || !point || !name) return -1;
    point[0] = dropped.x;
    point[1] = dropped.y;
    std::memcpy(name, dropped.name.c_str(), dropped.name.size() + 1);
    return 0;
}

void SES_shell_SetLayout(std::int32_t kind) {
    if (kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 4) SHELL.layout = kind;
}

void SES_shell_GetLayout(std::int32_t& kind) { kind = SHELL.layout; }

void SES_shell_ToggleLayout() {
    if (SHELL.layout == 2) return;
    const char placement = DEFAULTS.fkb_sidebar_placement;
    if (placement == 3 || placement == 4) SES_shell_SetLayout(SHELL.layout == 4 ? 3 : 4);
    else SES_shell_SetLayout(SHELL.layout == 0 ? 1 : 0);
}

void SES_shell_Reset() {
    SHELL = {};
    dropped = {};
}
