// tests/fuzz/fuzz_menu.cpp — the menu definition file: read, written, read
// again. The second table must hold the same menus and entries as the first.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "tests/fuzz/support.h"
#include "toolkit/desc.h"
#include "toolkit/menu.h"

namespace {

// A table read from the input is written out, read back and compared with the first, menu by menu
// and entry by entry, so order counts as well as content. Input that yields no table ends the run
// quietly, but once there is one, failing to write it or to read it again is reported as a
// failure.
bool SameEntry(const MenuEntry& a, const MenuEntry& b) {
    return a.label == b.label && a.second == b.second && a.command == b.command && a.value == b.value &&
           a.kind == b.kind && a.flags == b.flags;
}

bool SameMenu(const Menu& a, const Menu& b) {
    if (a.title != b.title || a.second != b.second || a.command != b.command || a.value != b.value ||
        a.kind != b.kind || a.flags != b.flags || a.entries.size() != b.entries.size())
        return false;
    // Unequal entry counts have already returned false above, so i is in range for both lists. Two
    // menus without entries are equal by their own fields alone.
    for (std::size_t i = 0; i < a.entries.size(); ++i)
        if (!SameEntry(*a.entries[i], *b.entries[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    UIT_desc_Reset();
    const std::string path = kvfuzz::WriteFile("kvmenu.mnu", data, size);
    if (path.empty()) return 0;
    std::unique_ptr<MenuTable> first = UIT_desc_ReadMenuFile(path.c_str());
    if (!first) return 0;
    const std::string again = kvfuzz::Scratch().file("again.mnu");
    if (UIT_desc_WriteMenuFile(again.c_str(), first.get()) != 0) kvfuzz::Fail("menu file not written");
    std::unique_ptr<MenuTable> second = UIT_desc_ReadMenuFile(again.c_str());
    if (!second || second->menus.size() != first->menus.size()) kvfuzz::Fail("menu file: menus");
    for (std::size_t i = 0; i < first->menus.size(); ++i)
        if (!SameMenu(*first->menus[i], *second->menus[i])) kvfuzz::Fail("menu file: a menu");
    UIT_desc_Reset();
    return 0;
}
