// files/catprompt.h — the prompt lines of the catalogue commands: a menu on
// line 1 and one on line 4 (line messages, shown by number) and line 2's
// message, each shown again only when it changes.
#pragma once

#include <cstdint>

struct CataloguePrompts {
    std::int16_t menus[2] = {0, 0};  // line 1, line 4; 0 none
    std::int16_t line2 = 0;          // 0: shown afresh at the next call
    std::int16_t typeText = -1;

    // Shows the menu in the slot (0 line 1, 1 line 4), erasing the one before.
    void ShowMenu(int slot, std::int16_t menu);
    // Line 2's message; with typeText 0 or 1 its field names what a typed
    // text is (a page or a pattern), with -1 it has none.
    void ShowLine2(std::int16_t message, std::int16_t typeText);
    // Erases both menus and forgets what was shown.
    void Erase();
};
