// tests/fuzz/fuzz_itemlist.cpp — an item-list file: every page read as the
// palette reads them, each row checked to stay terminated within its 82
// bytes, and the description of every row typed.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "commands/annotate/ilist.h"
#include "commands/annotate/item.h"
#include "tests/fuzz/support.h"
#include "toolkit/pal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kvfuzz::Begin();
    ANN_item_ResetState();
    ITEMSTATE.listPath = kvfuzz::WriteFile("items.lst", data, size);
    if (ITEMSTATE.listPath.empty()) return 0;
    ItemListBlock block;
    for (int page = 1; page <= 100 && ANN_ilist_ReadBlock(block) == 0; ++page) {
        for (int i = 0; i < kPaletteRows; ++i) {
            if (ITEMSTATE.page[i][kListLineBytes - 1] != '\0') kvfuzz::Fail("a row lost its terminator");
            if (block.lengths[i] > kListLineChars) kvfuzz::Fail("a row longer than 81 characters");
        }
        ITEMSTATE.listFlag = 1;
        ITEMSTATE.chosenPage = page;
        for (int row = 1; row <= kListRows; ++row) {
            ITEMSTATE.chosenRow = row;
            ANN_ilist_RowText();
        }
    }
    ANN_item_ResetState();
    return 0;
}
