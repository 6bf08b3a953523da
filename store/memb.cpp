#include "store/memb.h"

#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"

bool MS_memb_IsListType(int type) {
    return (type >= 3011 && type <= 3016) || (type >= 3018 && type <= 3021) || (type >= 9000 && type <= 9500);
}

void MS_memb_GetMemberCount(const ElementHandle& h, std::int16_t& type, std::int16_t& count,
                            std::int16_t& refcount, std::int16_t& firstlen) {
    type = 0;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    const int length = MS_heap_ReadWord(record::lengthWord(r));
    if (length < 2) return;
    count = refcount = firstlen = 0;
    const auto refs = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(h.number)));
    if (refs != 0) {
        const int n = MS_heap_ReadWord(record::payloadWord(refs, 0));
        const int room = 2 * (MS_heap_ReadWord(record::lengthWord(refs)) - 1) - 1;
        for (int i = 1; i <= n && i <= room; ++i) {
            if (MS_heap_ReadWord(record::payloadWord(refs, i)) != 0) ++refcount;
        }
    }
    const auto t = static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(h.number)));
    if (!MS_memb_IsListType(t)) return;
    type = t;
    const int n = MS_heap_ReadWord(record::payloadWord(r, 0));
    const int room = 2 * (length - 1) - 1;
    std::uint16_t first = 0;
    for (int i = 1; i <= n && i <= room; ++i) {
        const std::uint16_t m = MS_heap_ReadWord(record::payloadWord(r, i));
        if (m == 0) continue;
        if (count++ == 0) first = m;
    }
    if (first != 0 && first < CURMODEL.header.elementLimit) {
        const auto fr = static_cast<std::int32_t>(MS_elem_RecordOffset(first));
        if (fr != 0) firstlen = static_cast<std::int16_t>(MS_heap_ReadWord(record::lengthWord(fr)) - 1);
    }
}

void MS_memb_ReadMemberHandles(const ElementHandle& h, int n, int start, ElementHandle out[]) {
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) out[i] = ElementHandle{};
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstlen);
    if (type == 0 || start < 0) return;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    const int members = MS_heap_ReadWord(record::payloadWord(r, 0));
    const int room = 2 * (MS_heap_ReadWord(record::lengthWord(r)) - 1) - 1;
    for (int i = 0; i < n; ++i) {
        const int pos = start + i + 1;
        if (pos > members || pos > room) break;
        const std::uint16_t m = MS_heap_ReadWord(record::payloadWord(r, pos));
        out[i] = m == 0 && ExchangeMode != 0 ? ElementHandle{} : ElementHandle{h.model, m};
    }
}
