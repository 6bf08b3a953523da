// tests/fuzz/fuzz_table.cpp — table files: read, built into a panel, written
// and read again. The second table must hold the same header and buttons.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/gwl.h"
#include "tests/fuzz/support.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/desc_table.h"
#include "toolkit/widg.h"

namespace {

// Items match only if all seven fields are equal; SameTable calls this for each pair at the same
// index, so order counts.
bool SameItem(const SettingsTableItem& a, const SettingsTableItem& b) {
    return a.label == b.label && a.second == b.second && a.command == b.command && a.fourth == b.fourth &&
           a.kind == b.kind && a.value == b.value && a.flags == b.flags;
}

// cellValue is compared byte by byte rather than with ==, and value1 only as zero or non-zero, so
// 1 and 7 match while 0 and 7 do not.
bool SameTable(const SettingsTable& a, const SettingsTable& b) {
    if (a.title != b.title || a.width != b.width || a.height != b.height ||
        std::memcmp(&a.cellValue, &b.cellValue, sizeof a.cellValue) != 0 || a.columns != b.columns ||
        a.rows != b.rows || (a.value1 != 0) != (b.value1 != 0) || a.value2 != b.value2 ||
        a.items.size() != b.items.size())
        return false;
    // The item counts were found equal above, so i is in range for both lists.
    for (std::size_t i = 0; i < a.items.size(); ++i)
        if (!SameItem(a.items[i], b.items[i])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    GW_layer_Reset();
    UIT_desc_Reset();
    const std::string path = kvfuzz::WriteFile("table.tbl", data, size);
    if (path.empty()) return 0;
    // A null result means the input was not accepted as a table, which ends the run without a
    // failure.
    std::unique_ptr<SettingsTable> first = UIT_desc_ReadSettingsPanel(path.c_str());
    if (!first) return 0;
    { std::unique_ptr<Panel> panel = UIT_desc_BuildTablePanel(first.get(), nullptr); }
    // A table without items is built into a panel but skips the round trip.
    if (!first->items.empty()) {
        const std::string again = kvfuzz::Scratch().file("again.tbl");
        if (UIT_desc_WriteTable(again.c_str(), first.get()) != 0) kvfuzz::Fail("table file not written");
        std::unique_ptr<SettingsTable> second = UIT_desc_ReadSettingsPanel(again.c_str());
        // The written file must be readable again; a null second table fails just as a differing
        // one does.
        if (!second || !SameTable(*first, *second)) kvfuzz::Fail("table file");
    }
    UIT_desc_Reset();
    UIT_widg_Reset();
    UIT_obj_Reset();
    GW_layer_Reset();
    return 0;
}
