// store/prop.cpp — property records: finding, reading and detaching them, and the link lists
// that attach them.
#include "store/prop.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "store/attr.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"
#include "store/ref.h"
#include "store/rlist.h"
#include "store/scan.h"
#include "store/store.h"

namespace rl = ms::rlist;

namespace {

std::int16_t typeOf(int n) { return static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))); }
bool isLive(int n) { return n > 0 && n < CURMODEL.header.elementLimit && MS_elem_RecordOffset(n) != 0; }
bool isProperty(int n) { return isLive(n) && typeOf(n) == etype::propertyRecord; }

std::int32_t linkList(int n) { return static_cast<std::int32_t>(MS_dir_ReadDword(dirent::linkDword(n))); }

int linkCount(int n, std::int32_t r) {
    bool damaged = false;
    const int c = rl::count(r, damaged);
    if (damaged) MS_store_ReportDamage(CURMODEL.currentRow, n, "link list");
    return c;
}

int lengthOf(std::int32_t r) { return r == 0 ? 0 : MS_heap_ReadWord(record::lengthWord(r)); }

// Takes the first entry `number` out of element n's link list: the entries
// behind it close up and the freed last word is cleared; an emptied list
// goes when dropEmpty. False when the list does not hold the number.
bool dropEntry(int n, std::uint16_t number, bool dropEmpty) {
    const std::int32_t r = linkList(n);
    if (r == 0) return false;
    const int c = linkCount(n, r);
    int at = 0;
    for (int i = 1; i <= c && at == 0; ++i) {
        if (rl::entry(r, i) == number) at = i;
    }
    if (at == 0) return false;
    for (int i = at; i < c; ++i) rl::setEntry(r, i, rl::entry(r, i + 1));
    rl::setEntry(r, c, 0);
    rl::setCount(r, c - 1);
    if (c - 1 == 0 && dropEmpty) {
        MS_heap_FreeRecord(r);
        MS_dir_WriteDword(dirent::linkDword(n), 0);
    }
    return true;
}

// Copies element n's link list (record r, length len dwords) to the heap top
// with `grown` dwords, the added ones clear; the room is reserved.
std::int32_t moveList(int n, std::int32_t r, int len, int grown) {
    ModelHeader& hd = CURMODEL.header;
    const auto top = static_cast<std::int32_t>(hd.heapTop);
    MS_heap_MoveDwords(top, r, len);
    for (int k = len; k < grown; ++k) MS_heap_WriteDword(top + k, 0);
    MS_heap_WriteWord(record::lengthWord(top), static_cast<std::uint16_t>(grown));
    MS_heap_FreeRecord(r);
    MS_dir_WriteDword(dirent::linkDword(n), static_cast<std::uint32_t>(top));
    hd.heapTop += static_cast<std::uint32_t>(grown);
    return top;
}

// A new link list of `dwords` dwords (count 0) for element n; the room is reserved.
std::int32_t newList(int n, int dwords) {
    ModelHeader& hd = CURMODEL.header;
    const auto top = static_cast<std::int32_t>(hd.heapTop);
    MS_heap_WriteDword(top, static_cast<std::uint32_t>(dwords) | (static_cast<std::uint32_t>(n) << 16));
    for (int k = 1; k < dwords; ++k) MS_heap_WriteDword(top + k, 0);
    MS_dir_WriteDword(dirent::linkDword(n), static_cast<std::uint32_t>(top));
    hd.heapTop += static_cast<std::uint32_t>(dwords);
    return top;
}

int freeWords(std::int32_t r, int c) { return 2 * lengthOf(r) - c - 3; }

std::uint16_t ownerOf(int n) { return MS_dir_ReadWord(dirent::ownerWord(n)); }

}  // namespace

void MS_elem_StoreTextElement(std::int16_t type, std::int16_t key, const char* text, std::int16_t len,
                              std::int16_t n, std::uint16_t& serial, ElementHandle& h, Status& err) {
    h = ElementHandle{};
    if (MS_model_SelectWork() != 0) {
        err = 1;
        return;
    }
    const int chars = std::clamp<int>(text ? len : 0, 0, kPropertyTextChars);
    const int textDwords = (chars + 3) / 4;
    std::vector<std::uint32_t> payload(static_cast<std::size_t>(1 + textDwords), 0);
    std::vector<char> padded(static_cast<std::size_t>(4 * textDwords), ' ');
    if (chars > 0) std::memcpy(padded.data(), text, static_cast<std::size_t>(chars));
    if (!padded.empty()) std::memcpy(payload.data() + 1, padded.data(), padded.size());
    payload[0] = static_cast<std::uint16_t>(key) |
                 (static_cast<std::uint32_t>(chars | (chars > 0 ? 0x100 : 0)) << 16);
    const int listDwords = std::max(2, (std::max<int>(n, 0) + 4) / 2);
    // Both records are reserved together: a property record is never left
    // without its list.
    MS_heap_ReserveSpace(1, static_cast<std::int32_t>(payload.size()) + 1 + listDwords, err);
    if (err != 0) return;
    std::int16_t spec[8] = {type, 0, 1, 0, 0, 0, 0, 0};
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(payload.size()), payload.data(), serial, h, err);
    if (err != 0) return;
    newList(h.number, listDwords);
}

void MS_prop_ReadProperty(const ElementHandle& h, std::int16_t& key, std::int16_t& subkey, char* text,
                          std::int16_t& len, std::int16_t& links) {
    len = 0;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0 || typeOf(h.number) != etype::propertyRecord) return;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    const std::uint32_t head = MS_heap_ReadDword(record::payloadDword(r, 0));
    key = static_cast<std::int16_t>(head & 0xffff);
    subkey = static_cast<std::int16_t>((head >> 24) & 0xff);
    // The text never reaches past the record, whatever its length byte says.
    const int room = 4 * std::max(0, lengthOf(r) - 2);
    const int chars = std::min<int>((head >> 16) & 0xff, room);
    if (chars < static_cast<int>((head >> 16) & 0xff)) MS_store_ReportDamage(h.model, h.number, "property text");
    MS_heap_ReadBytes(reinterpret_cast<std::uint8_t*>(text), 4 * record::payloadDword(r, 1) - 3, chars);
    len = static_cast<std::int16_t>(chars);
    const std::int32_t list = linkList(h.number);
    links = static_cast<std::int16_t>(list == 0 ? 0 : linkCount(h.number, list));
}

void MS_prop_FindProperty(std::int16_t key, std::int16_t subkey, const char* text, std::int16_t len,
                          ElementHandle& h) {
    h = ElementHandle{};
    const ScanStateGuard keep;
    MS_scan_SetClasses(7, 0, 0, 0, 0, 0, 0, 0, 0);
    const std::int64_t limit = MS_cont_WalkStepLimit();
    ElementHandle at, next;
    MS_cont_NextElement({}, next);
    for (std::int64_t steps = 0; next.number != 0 && steps <= limit; ++steps) {
        at = next;
        if (typeOf(at.number) == etype::propertyRecord) {
            std::int16_t k = 0, s = 0, l = 0, links = 0;
            char have[kPropertyTextChars];
            MS_prop_ReadProperty(at, k, s, have, l, links);
            if (k == key && s == subkey && l == len && std::memcmp(have, text, static_cast<std::size_t>(std::max<int>(l, 0))) == 0) {
                h = at;
                return;
            }
        }
        MS_cont_NextElement(at, next);
    }
}

void MS_elem_UnchainElement(const ElementHandle& h) {
    if (h.model == 0 || h.model != MS_model_GetWorkRow() || MS_model_Select(h.model) != 0) return;
    if (!isLive(h.number)) return;
    MS_elem_UnlinkFromChain(h.number);
}

void MS_ref_RemoveLink(const ElementHandle& prop, const ElementHandle& h, Status& err) {
    err = 1;
    if (prop.model != h.model || MS_model_Select(prop.model) != 0 || MS_model_IsWriteProtected(prop.model) != 0) return;
    if (!isProperty(prop.number) || h.number == 0 || h.number >= CURMODEL.header.elementLimit) return;
    const std::int32_t list = linkList(prop.number);
    const bool last = list != 0 && linkCount(prop.number, list) == 1;
    if (!dropEntry(prop.number, h.number, false)) return;
    dropEntry(h.number, prop.number, true);
    err = 0;
    if (!last) return;
    // Its last element let go: the property record goes.
    const std::int32_t own = linkList(prop.number);
    if (own != 0) {
        MS_heap_FreeRecord(own);
        MS_dir_WriteDword(dirent::linkDword(prop.number), 0);
    }
    Status st = 0;
    MS_elem_RemoveElement(prop, st);
    MS_model_Select(h.model);
}

void MS_prop_DetachAll(const ElementHandle& h) {
    if (MS_model_Select(h.model) != 0 || !isLive(h.number)) return;
    const bool self = typeOf(h.number) == etype::propertyRecord;
    const std::int32_t list = linkList(h.number);
    if (list == 0) return;
    const int c = linkCount(h.number, list);
    for (int i = c; i >= 1; --i) {
        const std::int32_t now = linkList(h.number);
        if (now == 0) break;
        if (i > linkCount(h.number, now)) continue;
        const std::uint16_t e = rl::entry(now, i);
        if (e == 0 || !isLive(e)) continue;
        if (self) {
            // A property record that goes leaves its elements' lists.
            dropEntry(e, h.number, true);
        } else {
            Status st = 0;
            MS_ref_RemoveLink({h.model, e}, h, st);
            MS_model_Select(h.model);
        }
    }
    const std::int32_t rest = linkList(h.number);
    if (rest != 0) {
        MS_heap_FreeRecord(rest);
        MS_dir_WriteDword(dirent::linkDword(h.number), 0);
    }
}

void MS_ref_AddLinks(const ElementHandle& h, int n, int pos, const ElementHandle items[], Status& err) {
    err = 1;
    if (n < 1 || pos < 0 || MS_model_IsWriteProtected(h.model) != 0) return;
    Status st = 0;
    MS_elem_CheckHandle(h, st);
    if (st != 0) return;
    const bool hIsProperty = typeOf(h.number) == etype::propertyRecord;
    const std::uint16_t owner = ownerOf(h.number);
    for (int i = 0; i < n; ++i) {
        const int m = items[i].number;
        if (items[i].model != h.model || !isLive(m) || ownerOf(m) != owner) return;
        if ((typeOf(m) == etype::propertyRecord) == hIsProperty) return;
    }

    // Everything is reserved first: a refusal leaves no one-sided link.
    std::int32_t r = linkList(h.number);
    int c = r == 0 ? 0 : linkCount(h.number, r);
    int len = r == 0 ? 2 : lengthOf(r);
    std::int64_t need = r == 0 ? 2 : 0;
    const int spare = 2 * len - c - 3;
    const int grown = spare < n ? (c + n + 4) / 2 : len;
    if (spare < n) need += grown;
    struct Planned {
        bool has;
        int count;
        int length;
    };
    std::map<int, Planned> plan;
    for (int i = 0; i < n; ++i) {
        const int m = items[i].number;
        auto it = plan.find(m);
        if (it == plan.end()) {
            const std::int32_t l = linkList(m);
            it = plan.emplace(m, Planned{l != 0, l == 0 ? 0 : linkCount(m, l), lengthOf(l)}).first;
        }
        Planned& p = it->second;
        if (!p.has) {
            p = {true, 1, 2};
            need += 2;
        } else {
            if (2 * p.length - p.count - 3 <= 0) {
                ++p.length;
                need += p.length;
            }
            ++p.count;
        }
    }
    MS_heap_ReserveSpace(0, static_cast<std::int32_t>(std::min<std::int64_t>(need, 0x7ffffff)), err);
    if (err != 0) return;

    if (r == 0) r = newList(h.number, 2);
    if (grown > lengthOf(r)) r = moveList(h.number, r, lengthOf(r), grown);
    const int at = std::min(pos, c);
    for (int i = c; i > at; --i) rl::setEntry(r, i + n, rl::entry(r, i));
    for (int i = 0; i < n; ++i) rl::setEntry(r, at + 1 + i, items[i].number);
    rl::setCount(r, c + n);

    for (int i = 0; i < n; ++i) {
        const int m = items[i].number;
        std::int32_t l = linkList(m);
        if (l == 0) {
            l = newList(m, 2);
        } else {
            const int lc = linkCount(m, l);
            if (freeWords(l, lc) <= 0) l = moveList(m, l, lengthOf(l), lengthOf(l) + 1);
        }
        const int lc = linkCount(m, l);
        rl::setEntry(l, lc + 1, h.number);
        rl::setCount(l, lc + 1);
    }
    err = 0;
}

void MS_ref_CopyLinkList(const ElementHandle& from, const ElementHandle& to, Status& err) {
    MS_elem_CheckHandle(from, err);
    if (err != 0) return;
    const int count = MS_ref_CountLinkList(from);
    if (count == 0) return;
    MS_elem_CheckHandle(to, err);
    if (err != 0) return;
    const std::uint16_t fromOwner = ownerOf(from.number);
    const std::uint16_t toOwner = ownerOf(to.number);
    std::int16_t wasSub = 0;
    ElementHandle was;
    MS_cont_GetCurrent(wasSub, was);
    const std::uint16_t wasContainer = CURMODEL.header.container;
    const bool switchContainer = from.model != to.model || fromOwner != toOwner;
    std::vector<ElementHandle> props(static_cast<std::size_t>(count));
    MS_ref_ReadLinkList(from, count, 0, props.data());
    for (const ElementHandle& p : props) {
        if (p.number == 0) continue;
        std::int16_t key = 0, subkey = 0, len = 0, links = 0;
        char text[kPropertyTextChars];
        MS_prop_ReadProperty(p, key, subkey, text, len, links);
        if (len == 0 && subkey == 0 && key == 0 && !isProperty(p.number)) continue;
        MS_model_Select(to.model);
        if (switchContainer) {
            const ElementHandle c{to.model, toOwner};
            if (typeOf(toOwner) == 3007) {
                MS_cont_SetOpenSub(1, c);
            } else {
                MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
                MS_cont_SetCurrent(c);
            }
        }
        ElementHandle found;
        MS_prop_FindProperty(key, subkey, text, len, found);
        if (found.number == 0) {
            std::uint16_t serial = 0;
            MS_elem_StoreTextElement(etype::propertyRecord, key, text, len, 1, serial, found, err);
            if (err != 0) break;
        }
        const ElementHandle one[1] = {found};
        MS_ref_AddLinks(to, 1, 256, one, err);
        if (err != 0) break;
    }
    if (switchContainer && MS_model_Select(to.model) == 0) {
        if (CURMODEL.header.container != wasContainer && wasContainer != 0 && to.model == was.model) {
            MS_cont_SetCurrent({to.model, wasContainer});
        }
        if (wasSub != 0 && to.model == was.model) MS_cont_SetOpenSub(1, was);
        else if (to.model == was.model) MS_cont_SetOpenSub(0, {CURMODEL.currentRow, 0});
    }
}
