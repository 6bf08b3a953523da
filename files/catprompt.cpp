// files/catprompt.cpp — the prompt lines of the catalogue commands.
#include "files/catprompt.h"

#include <algorithm>
#include <cstring>

#include "session/msg.h"

namespace {

// The eight-character texts of line 2's field, by the filter flag.
constexpr const char* kTypeTexts[2] = {"a page  ", "pattern "};

// Slot n starts at byte n * 21. The slot is zeroed first and takes at most 20 bytes of text, so a
// terminating zero remains.
void putSlot(int slot, const char* text) {
    constexpr int kSlotBytes = 21;
    char* p = reinterpret_cast<char*>(MSGCAT.parameters) + slot * kSlotBytes;
    std::memset(p, 0, kSlotBytes);
    std::memcpy(p, text, std::min<std::size_t>(std::strlen(text), 20));
}

}  // namespace

// The slot is not range-checked and must be 0 or 1; menu 0 only erases what stands there.
void CataloguePrompts::ShowMenu(int slot, std::int16_t menu) {
    if (menus[slot] == menu) return;
    if (menus[slot]) SES_msg_Erase(menus[slot]);
    if (menu) SES_msg_ShowOnLine(menu, 0);
    menus[slot] = menu;
}

void CataloguePrompts::ShowLine2(std::int16_t message, std::int16_t type) {
    if (message == line2 && type == typeText) return;
    SES_msg_ClearLine(2);
    if (type >= 0) {
        // Any type above 0 picks the pattern text, so the index stays within the table.
        putSlot(0, kTypeTexts[type ? 1 : 0]);
        SES_msg_GetText(message, 1, 3);
    } else {
        SES_msg_Show(message);
    }
    line2 = message;
    typeText = type;
}

void CataloguePrompts::Erase() {
    for (std::int16_t& m : menus) {
        if (m) SES_msg_Erase(m);
        m = 0;
    }
    line2 = 0;
    typeText = -1;
}
