#include "session/shell.h"

#include <cstring>
#include <string>

namespace {
std::int32_t panelShown = 0;

struct DroppedFile {
    bool stored = false;
    float x = 0, y = 0;
    std::string name;
} dropped;
}  // namespace

void SES_shell_ShowMovablePanel(std::int32_t on) { panelShown = on ? 1 : 0; }

std::int32_t SES_shell_MovablePanelShown() { return panelShown; }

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

void SES_shell_Reset() {
    panelShown = 0;
    dropped = {};
}
