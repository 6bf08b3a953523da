#include "store/ref.h"

#include <algorithm>

#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/sel.h"

void MS_ref_ReadBackReferences(const ElementHandle& h, int n, int start, ElementHandle out[]) {
    if (n <= 0) return;
    for (int i = 0; i < n; ++i) out[i] = ElementHandle{h.model, 0};
    if (h.number == 0 || MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return;
    const auto r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(h.number)));
    if (r == 0 || start < 0) return;
    const int count = MS_heap_ReadWord(record::payloadWord(r, 0));
    const int room = 2 * (MS_heap_ReadWord(record::lengthWord(r)) - 1) - 1;
    for (int i = 0; i < n; ++i) {
        const int pos = start + i + 1;
        if (pos > count || pos > room) break;
        out[i].number = MS_heap_ReadWord(record::payloadWord(r, pos));
    }
}

int MS_ref_CountBackReferences(const ElementHandle& h) {
    if (h.number == 0 || MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return 0;
    const auto r = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(h.number)));
    if (r == 0) return 0;
    // A count beyond the record's room is not believed.
    const int room = 2 * (MS_heap_ReadWord(record::lengthWord(r)) - 1) - 1;
    return std::max(0, std::min<int>(MS_heap_ReadWord(record::payloadWord(r, 0)), room));
}

void MS_ref_UpdateDependents(const ElementHandle& h, int op) {
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    if (MS_elem_IsTypeInClass(2, type) == 0) return;
    ElementHandle members[20];
    for (int start = 0; start < 32767; start += 20) {
        MS_memb_ReadMemberHandles(h, 20, start, members);
        // Past the end of the list every handle is empty; an empty slot
        // inside it still names the model.
        bool inList = false;
        for (const auto& m : members) {
            if (m.model == 0 && m.number == 0) continue;
            inList = true;
            if (m.number == 0) continue;
            std::int16_t was = 0;
            MS_sel_BitmapOp(op, m, was);
        }
        if (!inList) break;
    }
}

// Member lists are kept by the annotation code: until it exists no
// annotation lets go of an element, and nothing is removed.
void MS_ref_RemoveReference(const ElementHandle&, const ElementHandle&, Status& status) { status = 1; }

std::int16_t MS_ref_GetFirstDimension(const ElementHandle& h, ElementHandle& owner, std::int16_t ownerType[2]) {
    owner = h;
    ownerType[0] = ownerType[1] = 0;
    if (h.number == 0 || MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return 0;
    const auto own = static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(h.number)));
    if (MS_elem_IsTypeInClass(3, own)) return 0;
    ElementHandle first[1];
    MS_ref_ReadBackReferences(h, 1, 0, first);
    const int a = first[0].number;
    if (a == 0 || a >= CURMODEL.header.elementLimit) return 0;
    const auto type = static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(a)));
    const auto subtype = static_cast<std::int16_t>(MS_dir_ReadByte(dirent::firstByte(a) + 1) & 31);
    // The release-level exception of host translation runs comes with the
    // host exchange code.
    if (!MS_elem_IsTypeInClass(2, type) && !(type == 3011 && subtype == 2)) return 0;
    owner = first[0];
    ownerType[0] = type;
    ownerType[1] = subtype;
    return 1;
}
