#include "store/item.h"

#include "store/attr.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/ref.h"

std::int16_t MS_item_GetNumber(const ElementHandle& h) {
    if (h.number == 0) return -1;
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    if (rec[0] != 3009 && rec[0] != etype::numberedItem) return -1;
    const int n = (rec[7] & 0xff) * 256 + (rec[3] & 0xff);
    return n > 0 ? static_cast<std::int16_t>(n) : -1;
}

std::int16_t MS_item_SetNumber(const ElementHandle& h, int n) {
    if (h.number == 0 || n < 1 || n > 32767) return -1;
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    if (rec[0] == 3009) {
        // A value record takes a number only as the value of an item.
        const int previous = CURMODEL.currentRow;
        ElementHandle owner[1];
        MS_ref_ReadBackReferences(h, 1, 0, owner);
        std::int16_t orec[kAttributeWords] = {};
        std::int16_t olen = 0;
        if (owner[0].number != 0) MS_attr_GetAttributes(owner[0], orec, olen);
        if (previous != 0) MS_model_Select(previous);
        if (orec[0] != etype::numberedItem) return -1;
    } else if (rec[0] != etype::numberedItem) {
        return -1;
    }
    rec[3] = static_cast<std::int16_t>(n & 0xff);
    rec[7] = static_cast<std::int16_t>(n >> 8);
    MS_attr_SetElementAttributes(h, rec);
    return 0;
}
