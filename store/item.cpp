// store/item.cpp — numbered items and their value records: their numbers and names, and finding
// an item by name.
#include "store/item.h"

#include <cstring>

#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/scan.h"

// Gives items a number and a name and finds them by either. The number lies split over two
// attribute words, while the name is the data of a value record (3009) that is the item's first
// member. Searches by number go through walkItems, which visits container chains and therefore
// moves the open container and current model row before putting them back; the search by name
// steps through elements by type instead. Valid numbers start at 1, with -1 or 0 meaning none, and
// names are blank-filled fields without a zero byte.
std::int16_t MS_item_GetNumber(const ElementHandle& h) {
    if (h.number == 0) return -1;
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    if (rec[0] != 3009 && rec[0] != etype::numberedItem) return -1;
    // Word 7 holds the high byte and word 3 the low one: 1 and 44 give 1 * 256 + 44 = 300. The
    // masks keep sign bits and upper bytes out of the sum.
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
        // The caller's model row is selected again before the owner's type can cause a return.
        if (previous != 0) MS_model_Select(previous);
        // A value record without an owner leaves orec zeroed and is refused here too.
        if (orec[0] != etype::numberedItem) return -1;
    } else if (rec[0] != etype::numberedItem) {
        return -1;
    }
    rec[3] = static_cast<std::int16_t>(n & 0xff);
    rec[7] = static_cast<std::int16_t>(n >> 8);
    MS_attr_SetElementAttributes(h, rec);
    return 0;
}

namespace {

// Looks in the directory of the current model, so that model must be the element's own.
std::int16_t typeOf(int n) { return static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))); }

// Walks the annotation chains of the current container (all containers
// with allContainers) and calls visit for every numbered item until it
// returns true. The chain-scan state and the open sub-container come back.
template <typename Visit>
void walkItems(bool allContainers, Visit visit) {
    const ScanStateGuard keep;
    MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, allContainers ? 1 : 0);
    std::int16_t isSub = 0;
    ElementHandle entry;
    MS_cont_GetCurrent(isSub, entry);
    const int row = CURMODEL.currentRow;
    bool stop = false;
    auto walk = [&]() {
        // The step limit ends the walk even if a chain runs back into itself.
        const std::int64_t limit = MS_cont_WalkStepLimit();
        ElementHandle at, next;
        // An empty handle asks for the first element of the chain.
        MS_cont_NextElement({}, next);
        for (std::int64_t steps = 0; next.number != 0 && !stop && steps <= limit; ++steps) {
            at = next;
            if (typeOf(at.number) == etype::numberedItem) stop = visit(at);
            if (!stop) MS_cont_NextElement(at, next);
        }
    };
    walk();
    if (allContainers) {
        std::int16_t last = -1;
        ElementHandle lastContainer;
        Status err = 0;
        // Called with -1, the function returns the last slot in the same argument; the loop then
        // passes a copy of slot for that reason.
        MS_elem_GetListedContainer(last, lastContainer, err);
        for (std::int16_t slot = 1; slot <= last && !stop; ++slot) {
            std::int16_t index = slot;
            ElementHandle c;
            MS_elem_GetListedContainer(index, c, err);
            // The container open at entry was walked first and would otherwise be visited twice.
            if (err != 0 || (isSub != 0 && c.number == entry.number)) continue;
            MS_cont_SetOpenSub(1, c);
            walk();
        }
        MS_model_Select(row);
        // Starting inside a sub-container, the first walk covered only that one, so the model's
        // own chain is still to be done.
        if (isSub != 0 && !stop) {
            MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
            walk();
        }
    }
    // The row has to be selected before the container is reopened, because the call below uses
    // CURMODEL.currentRow.
    MS_model_Select(row);
    if (isSub != 0) MS_cont_SetOpenSub(1, entry);
    else MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
}

}  // namespace

void MS_item_NumberOp(int op, ElementHandle& h, std::int16_t& number, Status& err) {
    err = 1;
    switch (op) {
    case kItemNumberOf: {
        const std::int16_t n = h.number == 0 ? -1 : MS_item_GetNumber(h);
        number = n > 0 ? n : 0;
        if (n > 0) err = 0;
        return;
    }
    case kItemFind:
    case kItemFindAll: {
        ElementHandle found;
        const std::int16_t wanted = number;
        walkItems(op == kItemFindAll, [&](const ElementHandle& at) {
            // A wanted number of 0 or less matches nothing, so h comes back empty and err stays 1.
            if (MS_item_GetNumber(at) != wanted || wanted <= 0) return false;
            found = at;
            return true;
        });
        h = found;
        if (found.number != 0) err = 0;
        return;
    }
    case kItemHighest: {
        std::int16_t best = 0;
        ElementHandle item;
        bool any = false;
        walkItems(true, [&](const ElementHandle& at) {
            any = true;
            const std::int16_t n = MS_item_GetNumber(at);
            // Starting from 0 means that unnumbered items never win: h then stays as given and
            // number becomes 0, yet err is 0 because items exist.
            if (n > best) {
                best = n;
                item = at;
            }
            return false;
        });
        number = best;
        if (item.number != 0) h = item;
        if (any) err = 0;
        return;
    }
    case kItemCloseGap: {
        bool any = false;
        const std::int16_t above = number;
        walkItems(true, [&](const ElementHandle& at) {
            any = true;
            const std::int16_t n = MS_item_GetNumber(at);
            // Closes the gap left by a removed number: with 3 given, items 1, 2, 4, 5 become 1, 2,
            // 3, 4. An item still numbered 3 would share it with the former 4.
            if (n > above) MS_item_SetNumber(at, n - 1);
            return false;
        });
        if (any) err = 0;
        return;
    }
    default: return;
    }
}

namespace {

// The value record (3009) that is the first member of numbered item h; 0 when none.
std::uint16_t valueRecordOf(const ElementHandle& h) {
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstlen);
    if (type != etype::numberedItem) return 0;
    ElementHandle first[1];
    MS_memb_ReadMemberHandles(h, 1, 0, first);
    const int v = first[0].number;
    // Limit and record offset are checked before typeOf reads the directory entry for this number.
    if (v == 0 || v >= CURMODEL.header.elementLimit || MS_elem_RecordOffset(v) == 0 || typeOf(v) != 3009) return 0;
    return static_cast<std::uint16_t>(v);
}

void nameField(const char* name, std::uint32_t out[5]) {
    char text[kItemNameChars];
    std::memset(text, ' ', sizeof text);
    // A null name gives all blanks, and a name longer than the field is cut.
    for (int i = 0; name && i < kItemNameChars && name[i] != '\0'; ++i) text[i] = name[i];
    std::memcpy(out, text, sizeof text);
}

}  // namespace

void MS_item_SetName(const ElementHandle& h, const char* name, Status& err) {
    std::int16_t type = 0, count = 0, refs = 0, firstlen = 0;
    MS_memb_GetMemberCount(h, type, count, refs, firstlen);
    if (type != etype::numberedItem) return;
    std::uint32_t field[5];
    nameField(name, field);
    // An existing value record is overwritten in place, so the item keeps its member and no
    // element is added.
    if (const std::uint16_t v = valueRecordOf(h)) {
        MS_elem_WriteData({h.model, v}, 5, 0, field);
        return;
    }
    std::int16_t spec[8] = {3009, 0, 1, 0, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    ElementHandle value;
    MS_elem_StoreElement(spec, 5, field, serial, value, err);
    if (err != 0) return;
    const ElementHandle one[2] = {value, {}};
    MS_memb_SetMembers(h, 1, 0, one, err);
    if (err != 0) {
        // An item that cannot take its name keeps no stray value record.
        Status st = 0;
        // The removal reports into its own status, so the error from MS_memb_SetMembers still
        // reaches the caller.
        MS_elem_RemoveElement(value, st);
    }
}

void MS_item_GetName(const ElementHandle& h, char name[kItemNameChars], Status& err) {
    std::memset(name, ' ', kItemNameChars);
    err = 1;
    const std::uint16_t v = valueRecordOf(h);
    if (v == 0) return;
    std::uint32_t field[5] = {};
    MS_elem_ReadData({h.model, v}, 5, 0, field);
    std::memcpy(name, field, kItemNameChars);
    err = 0;
}

void MS_item_FindByName(const char name[kItemNameChars], ElementHandle& h) {
    h = ElementHandle{};
    static const char kNoName[kItemNameChars + 1] = "                    ";
    // A blank name finds nothing, although items with blank names may exist.
    if (std::memcmp(name, kNoName, kItemNameChars) == 0) return;
    ElementHandle at, next;
    for (MS_elem_NextOfType(etype::numberedItem, at, next); next.number != 0;
         MS_elem_NextOfType(etype::numberedItem, at, next)) {
        at = next;
        char have[kItemNameChars];
        Status err = 0;
        MS_item_GetName(at, have, err);
        // The whole field is compared, so the name must come blank-filled and in the same case;
        // items without a value record are passed over.
        if (err == 0 && std::memcmp(have, name, kItemNameChars) == 0) {
            h = at;
            return;
        }
    }
}
