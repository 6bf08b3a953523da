// store/celem.cpp — storing the model's empty grid record.
#include "store/celem.h"

#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"

// Appends a zero-filled grid record at the top of the heap and enters it in the directory and the
// root. The handle is cleared first, so each failing return leaves it empty.
std::uint16_t CON_elem_StoreRecord2004(ElementHandle& h, Status& status) {
    h = ElementHandle{};
    if (MS_model_SelectWork() != 0) {
        status = 1;
        return 0;
    }
    MS_heap_ReserveSpace(1, kGridPayloadDwords + 1, status);
    if (status != 0) return 0;
    // Taken only after the space is reserved, so a full heap uses up no number.
    const std::uint16_t n = MS_elem_TakeNumber();
    if (n == 0) {
        status = status::noRoom;
        return 0;
    }
    MS_dir_WriteDword(kRootGridDword, n);
    MS_elem_ClearDirectoryEntry(n);
    MS_dir_WriteWord(dirent::typeWord(n), static_cast<std::uint16_t>(etype::grid));
    const auto r = static_cast<std::int32_t>(CURMODEL.header.heapTop);
    MS_dir_WriteDword(dirent::recordDword(n), static_cast<std::uint32_t>(r));
    // Length in the low half, element number in the high half: length 9 and number 3 would give
    // 0x00030009.
    MS_heap_WriteDword(r, static_cast<std::uint32_t>(kGridPayloadDwords + 1) | (static_cast<std::uint32_t>(n) << 16));
    const std::uint32_t zeros[kGridPayloadDwords] = {};
    MS_heap_WriteDwords(zeros, r + 1, kGridPayloadDwords);
    CURMODEL.header.heapTop += kGridPayloadDwords + 1;
    h = ElementHandle{CURMODEL.currentRow, n};
    status = 0;
    return n;
}
