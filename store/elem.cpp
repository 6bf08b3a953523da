// store/elem.cpp — element handles, storing elements, reading and rewriting their payloads, and
// deleting them.
#include "store/elem.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "defaults/record.h"
#include "store/adim.h"
#include "store/atext.h"
#include "store/cont.h"
#include "store/dir.h"
#include "store/file.h"
#include "store/heap.h"
#include "store/macro.h"
#include "store/memb.h"
#include "store/model.h"
#include "store/prop.h"
#include "store/ref.h"
#include "store/rlist.h"
#include "store/root.h"
#include "store/sel.h"
#include "store/services.h"
#include "store/store.h"
#include "store/tol.h"
#include "store/vec.h"
#include "store/xfer.h"

StoreDefaults STOREDEFAULTS;

namespace {

std::int16_t typeOf(int n) { return static_cast<std::int16_t>(MS_dir_ReadWord(dirent::typeWord(n))); }
std::uint8_t flagByte(int n) { return MS_dir_ReadByte(dirent::firstByte(n) + 1); }
int subtypeOf(int n) { return flagByte(n) & 31; }
bool isProtected(int n) { return (flagByte(n) & 0x40) != 0; }

int recordLength(std::uint32_t r) { return r == 0 ? 0 : MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(r))); }

// The settings that StoreElement applies, saved per kind while suspended.
struct SavedDefaults {
    bool held = false;
    std::int16_t suspendedBefore = 0;
};
SavedDefaults savedDefaults[16];

bool takesDefaultStyle(int type, int subtype) {
    return ((type == etype::line || type == etype::circle || type == etype::polyline) && subtype == 0) ||
           type == etype::conic;
}

// A live plain (3005), named (3007) or detail (3099) container: what a store
// may link into.
bool isLiveContainer(int c) {
    return c > 0 && c < CURMODEL.header.elementLimit && MS_elem_RecordOffset(c) != 0 &&
           (typeOf(c) == etype::container || typeOf(c) == 3007 || typeOf(c) == 3099);
}

// A number the free chain may hand out: an entry below the limit without a
// record. A damaged file can name anything there.
bool usableFreeNumber(std::uint32_t n) {
    return n >= 1 && n < CURMODEL.header.elementLimit && MS_dir_ReadDword(dirent::recordDword(static_cast<int>(n))) == 0;
}

// Links element n at the end (or, for a raster element, the front) of the
// chain of class cls of container c, whose record holds the chain words.
void linkIntoChain(int c, int cls, int n, bool atFront) {
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(c));
    if (r == 0) return;
    const std::int32_t headWord = record::payloadWord(r, 3 * cls - 3);
    const std::int32_t tailWord = headWord + 1;
    const std::uint16_t head = MS_heap_ReadWord(headWord);
    const std::uint16_t tail = MS_heap_ReadWord(tailWord);
    const auto cw = static_cast<std::uint16_t>(c);
    const auto nw = static_cast<std::uint16_t>(n);
    std::uint16_t prev = cw, next = cw;
    if (head == cw) {
        MS_heap_WriteWord(headWord, nw);
        MS_heap_WriteWord(tailWord, nw);
    } else if (atFront) {
        next = head;
        MS_dir_WriteWord(dirent::prevWord(head), nw);
        MS_heap_WriteWord(headWord, nw);
    } else {
        // Appending uses the tail word, so a store never walks the chain.
        prev = tail;
        MS_dir_WriteWord(dirent::nextWord(tail), nw);
        MS_heap_WriteWord(tailWord, nw);
    }
    MS_dir_WriteWord(dirent::prevWord(n), prev);
    MS_dir_WriteWord(dirent::nextWord(n), next);
    MS_dir_WriteWord(dirent::ownerWord(n), cw);
}

}  // namespace

void MS_elem_UnlinkFromChain(int n) {
    const std::uint16_t o = MS_dir_ReadWord(dirent::ownerWord(n));
    const std::uint16_t prev = MS_dir_ReadWord(dirent::prevWord(n));
    const std::uint16_t next = MS_dir_ReadWord(dirent::nextWord(n));
    if (prev == 0 || o == 0) return;
    const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(o));
    if (r == 0) return;
    auto firstClassWith = [&](int slot, int value) -> std::int32_t {
        for (int k = 1; k <= 8; ++k) {
            const std::int32_t w = record::payloadWord(r, 3 * k - 3 + slot);
            if (MS_heap_ReadWord(w) == value) return w;
        }
        return 0;
    };
    if (const std::int32_t w = firstClassWith(2, n)) MS_heap_WriteWord(w, prev);
    if (prev != o) {
        MS_dir_WriteWord(dirent::nextWord(prev), next);
    } else if (const std::int32_t w = firstClassWith(0, n)) {
        MS_heap_WriteWord(w, next);
    }
    if (next != o) {
        MS_dir_WriteWord(dirent::prevWord(next), prev);
    } else if (const std::int32_t w = firstClassWith(1, n)) {
        MS_heap_WriteWord(w, prev);
    }
}

namespace {

// The element's back-reference list: each referring annotation lets go of
// it. A release takes its entry out of the list, so the walk looks at the
// same position again; an entry whose owner did not let go becomes 0 and is
// stepped over. At most as many releases as the list held at the start.
void releaseReferences(const ElementHandle& h) {
    auto list = [&]() { return static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(h.number))); };
    bool damaged = false;
    const int count = ms::rlist::count(list(), damaged);
    if (damaged) MS_store_ReportDamage(h.model, h.number, "back-reference list");
    int at = 1;
    for (int step = 0; step < count; ++step) {
        std::int32_t r = list();
        if (r == 0 || at > ms::rlist::count(r, damaged)) return;
        const std::uint16_t a = ms::rlist::entry(r, at);
        if (a == 0) {
            ++at;
            continue;
        }
        Status st = 0;
        MS_ref_RemoveReference({h.model, a}, h, st);
        // The removal may have moved the list or changed the selection.
        MS_model_Select(h.model);
        r = list();
        if (r == 0) return;
        if (at <= ms::rlist::count(r, damaged) && ms::rlist::entry(r, at) == a) {
            ms::rlist::setEntry(r, at, 0);
            ++at;
        }
    }
}

}  // namespace

WorkCounters WORKCOUNTERS;

void MS_elem_ResetWorkCounters(int mode) {
    if (mode < 0 || mode > 2) return;
    if (mode != 2) {
        STOREDEFAULTS.style = 0;
        if (STOREDEFAULTS.sizeCode != 100) STOREDEFAULTS.sizeCode = 0;
    }
    if (mode != 1) STOREDEFAULTS.sizeValue = 0.0f;
    if (mode == 0) WORKCOUNTERS = WorkCounters{};
}

void MS_elem_ResetTextDefaults(int mode) {
    if (mode != 1) return;
    const float unit = DEFAULTS.upi != 0.0f ? DEFAULTS.upi : 1.0f;
    ANN_text_LoadDefaults(ExchangeMode, DrawingScale / unit);
    ANN_dim_ResetTextSettings(ExchangeMode != 0 ? 1 : 0);
}

void MS_elem_ResetStoreDefaults() {
    STOREDEFAULTS = StoreDefaults{};
    for (auto& s : savedDefaults) s = SavedDefaults{};
}

std::uint16_t MS_elem_TakeNumber() {
    ModelHeader& hd = CURMODEL.header;
    const std::uint16_t head = hd.nextFree;
    if (head != hd.elementLimit && usableFreeNumber(head)) {
        const std::uint16_t link = MS_dir_ReadWord(dirent::typeWord(head));
        hd.nextFree = link == hd.elementLimit || usableFreeNumber(link) ? link : hd.elementLimit;
        return head;
    }
    // A damaged chain is dropped: its entries stay unused until the file is rebuilt.
    const std::uint16_t number = hd.elementLimit;
    if (number == 0xFFFF || number >= hd.dirCapacity / 8) return 0;
    hd.nextFree = hd.elementLimit = static_cast<std::uint16_t>(number + 1);
    return number;
}

std::uint32_t MS_elem_RecordOffset(int n) {
    const std::uint32_t r = MS_dir_ReadDword(dirent::recordDword(n));
    return r < CURMODEL.header.dataCapacity ? r : 0;
}

void MS_elem_CheckHandle(const ElementHandle& h, Status& err) {
    err = 1;
    if (MS_model_Select(h.model) != 0) return;
    if (h.number == 0 || h.number >= CURMODEL.header.elementLimit) return;
    if (MS_elem_RecordOffset(h.number) == 0) return;
    err = 0;
}

void MS_elem_CopyHandle(const ElementHandle& src, ElementHandle& dst) { dst = src; }

void MS_elem_ClearHandle(ElementHandle& h) { h = ElementHandle{}; }

int MS_elem_ReadData(const ElementHandle& h, int n, int off, std::uint32_t* dst) {
    if (n <= 0 || MS_model_Select(h.model) != 0 || h.number == 0) return 1;
    const std::int64_t r = MS_elem_RecordOffset(h.number);
    if (r == 0) return 1;
    MS_heap_ReadDwords(dst, static_cast<std::int32_t>(r + 1 + off), n);
    return 0;
}

int MS_elem_ReadWords(const ElementHandle& h, int n, int woff, std::uint16_t* dst) {
    if (n <= 0 || MS_model_Select(h.model) != 0 || h.number == 0) return 1;
    const std::int64_t r = MS_elem_RecordOffset(h.number);
    if (r == 0) return 1;
    MS_heap_ReadWords(dst, static_cast<std::int32_t>(2 * r + 1 + woff), n);
    return 0;
}

void MS_elem_ReadDataDoubles(const ElementHandle& h, int n, int off, float* tmp, double* dst) {
    if (n <= 0) return;
    std::uint32_t raw[64];
    // Read through a dword buffer in pieces so the caller's float buffer is
    // filled without type punning.
    for (int done = 0; done < n;) {
        const int piece = n - done < 64 ? n - done : 64;
        // Start from the caller's values so a refused read leaves them as they were.
        for (int k = 0; k < piece; ++k) raw[k] = std::bit_cast<std::uint32_t>(tmp[done + k]);
        MS_elem_ReadData(h, piece, off + done, raw);
        for (int k = 0; k < piece; ++k) tmp[done + k] = std::bit_cast<float>(raw[k]);
        done += piece;
    }
    MS_vec_FloatsToDoubles(tmp, dst, n);
}

// --- Storing -------------------------------------------------------------------

int MS_elem_ChainClass(int type) {
    if (type < 0) return MS_elem_ChainClass(-type) < 0 ? -1 : 8;
    switch (type) {
    case etype::point: case etype::auxPoint: return 1;
    case etype::line: case etype::auxLine: return 2;
    case etype::circle: case etype::auxCircle: return 3;
    case etype::grid: case etype::viewSlots: case etype::colourRecord: case etype::patternTable:
    case etype::hatchPattern: case etype::sizeTable: return 0;
    default: break;
    }
    if (type >= 1 && type <= 999) return 4;
    if (type >= 1000 && type <= 1999) return 5;
    if (type >= 2000 && type <= 2999) return 6;
    if ((type >= etype::firstSystem && type <= etype::lastSystem) ||
        (type >= etype::firstMemberList && type <= etype::lastMemberList))
        return 7;
    return -1;
}

void MS_elem_StoreElement(std::int16_t* spec, std::int16_t n, const std::uint32_t* data,
                          std::uint16_t& serial, ElementHandle& h, Status& status) {
    h = ElementHandle{};
    const bool exchangeHere = ExchangeMode != 0 && MS_services().displayListMode() == 0;
    if (!exchangeHere && MS_model_SelectWork() != 0) {
        status = 1;
        return;
    }
    const int count = n < 0 ? -static_cast<int>(n) : n;
    // The type is checked before any room is made, so that an invalid
    // request changes nothing at all.
    const int cls = MS_elem_ChainClass(spec[0]);
    if (cls < 0) {
        status = status::invalidType;
        return;
    }
    {
        const ModelHeader& hd = CURMODEL.header;
        const int c = hd.subContainer != 0 ? hd.subContainer : hd.container;
        if (cls > 0 && !isLiveContainer(c)) {
            status = 1;
            return;
        }
    }
    MS_heap_ReserveSpace(1, count + 1, status);
    if (status != 0) return;
    if (spec[0] < 0) spec[0] = static_cast<std::int16_t>(-spec[0]);
    const int type = spec[0];
    const int subtype = spec[1] & 31;
    const bool suspended = STOREDEFAULTS.suspended > 0;

    std::int16_t overrideMode = 0, overrideColour = 0, deviceColours = 16;
    MS_services().colourOverride(overrideMode, overrideColour, deviceColours);
    if (deviceColours >= 16) {
        if (overrideMode == 0 || (type == etype::point && ExchangeMode == 0)) STOREDEFAULTS.colour = 0;
        else if (overrideMode == 1) STOREDEFAULTS.colour = static_cast<std::uint8_t>(overrideColour);
    }
    const ModelHeader& hd = CURMODEL.header;
    const int c = hd.subContainer != 0 ? hd.subContainer : hd.container;

    ModelHeader& head = CURMODEL.header;
    const std::uint16_t number = MS_elem_TakeNumber();
    if (number == 0) {
        status = status::noRoom;
        return;
    }

    int style = spec[3] & 0xff;
    if (style == 0 && !suspended && takesDefaultStyle(type, subtype)) {
        if (ExchangeMode != 0) style = STOREDEFAULTS.defaultStyle;
        else if (STOREDEFAULTS.style > 0) style = STOREDEFAULTS.style & 0xff;
        else if (STOREDEFAULTS.style == -1) style = 0;
        else style = STOREDEFAULTS.defaultStyle;
    }
    const int sizeCode = spec[4] != 0 ? spec[4] : suspended ? 0 : STOREDEFAULTS.sizeCode;
    const int colour = overrideMode != 0 && !suspended ? STOREDEFAULTS.colour : spec[5];
    int byte6 = spec[7], byte7 = spec[6];
    if (style == 7) byte6 = byte7 = 5;

    CURMODEL.serial = static_cast<std::uint16_t>(CURMODEL.serial + 1);
    serial = CURMODEL.serial;

    const std::uint32_t r = head.heapTop;
    MS_heap_WriteDword(static_cast<std::int32_t>(r), static_cast<std::uint32_t>(count + 1) | (std::uint32_t{number} << 16));
    if (n > 0) MS_heap_WriteDwords(data, static_cast<std::int32_t>(r + 1), count);

    MS_elem_ClearDirectoryEntry(number);
    if (cls > 0) linkIntoChain(c, cls, number, type == etype::raster);

    std::uint8_t first[8];
    first[0] = static_cast<std::uint8_t>(sizeCode & 127);
    first[1] = static_cast<std::uint8_t>(subtype | (spec[2] != 0 ? 0x80 : 0));
    first[2] = static_cast<std::uint8_t>(type & 0xff);
    first[3] = static_cast<std::uint8_t>((type >> 8) & 0xff);
    first[4] = static_cast<std::uint8_t>(style);
    first[5] = static_cast<std::uint8_t>(colour);
    first[6] = static_cast<std::uint8_t>(byte6);
    first[7] = static_cast<std::uint8_t>(byte7);
    MS_dir_WriteBytes(first, dirent::firstByte(number), 8);
    MS_dir_WriteDword(dirent::recordDword(number), r);
    MS_dir_WriteWord(dirent::serialWord(number), serial);
    head.heapTop = r + static_cast<std::uint32_t>(count) + 1;
    status = 0;
    h = ElementHandle{CURMODEL.currentRow, number};

    MS_macro_RecordStoredElement(number);

    if (ExchangeMode == 0 && !suspended && STOREDEFAULTS.sizeCode > 0 && spec[4] == 0 && style != 7 &&
        style != 8 && takesDefaultStyle(type, subtype)) {
        if (MS_elem_SetSizeValue(h, STOREDEFAULTS.sizeCode, STOREDEFAULTS.sizeValue, 0) != 0) {
            // An element that cannot take the default size is not kept; the
            // caller must learn that the store failed.
            Status st = 0;
            MS_elem_DeleteElement(h, st);
            h = ElementHandle{};
            status = status::noRoom;
        }
    }
}

void MS_elem_StoreElementQuiet(std::int16_t* spec, std::int16_t n, const std::uint32_t* data,
                               std::uint16_t& serial, ElementHandle& h, Status& status) {
    spec[0] = static_cast<std::int16_t>(-spec[0]);
    if (ExchangeMode == 0) MS_elem_SuspendStoreDefaults(1, 1);
    MS_elem_StoreElement(spec, n, data, serial, h, status);
    if (ExchangeMode == 0) MS_elem_SuspendStoreDefaults(0, 1);
}

void MS_elem_SuspendStoreDefaults(int on, int kind) {
    SavedDefaults& s = savedDefaults[static_cast<unsigned>(kind) % 16];
    if (on != 0) {
        if (s.held) return;
        s.held = true;
        s.suspendedBefore = STOREDEFAULTS.suspended;
        ++STOREDEFAULTS.suspended;
    } else if (s.held) {
        s.held = false;
        STOREDEFAULTS.suspended = s.suspendedBefore;
    }
}

// --- Rewriting -------------------------------------------------------------------

void MS_elem_WriteDataWords(const ElementHandle& h, int n, int woff, const void* src, int shrink,
                            Status& status) {
    status = status::noRoom;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0 || n < 0 || woff < 0 || woff + n > 65530 || MS_model_IsWriteProtected(h.model) != 0) return;
    auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    const int length = recordLength(static_cast<std::uint32_t>(r));
    const int wanted = (woff + n + 3) / 2;
    const int d = wanted - length;
    ModelHeader& head = CURMODEL.header;
    if (static_cast<std::uint32_t>(r + length) == head.heapTop) {
        if (d > 0) {
            MS_heap_ReserveSpace(0, d, status);
            if (status != 0) return;
            for (int k = 0; k < d; ++k) MS_heap_WriteDword(r + length + k, 0);
            head.heapTop += static_cast<std::uint32_t>(d);
            MS_heap_WriteWord(record::lengthWord(r), static_cast<std::uint16_t>(wanted));
        } else if (d < 0 && shrink) {
            head.heapTop -= static_cast<std::uint32_t>(-d);
            MS_heap_WriteWord(record::lengthWord(r), static_cast<std::uint16_t>(wanted));
        }
    } else if (d < 0 && shrink) {
        MS_heap_WriteWord(record::lengthWord(r), static_cast<std::uint16_t>(wanted));
        MS_heap_WriteDword(r + wanted, static_cast<std::uint32_t>(-d));
    } else if (d > 0) {
        MS_heap_ReserveSpace(0, wanted, status);
        if (status != 0) return;
        const auto top = static_cast<std::int32_t>(head.heapTop);
        MS_heap_MoveDwords(top, r, length);
        for (int k = length; k < wanted; ++k) MS_heap_WriteDword(top + k, 0);
        MS_heap_WriteDword(top, static_cast<std::uint32_t>(wanted) | (std::uint32_t{h.number} << 16));
        MS_heap_FreeRecord(r);
        MS_dir_WriteDword(dirent::recordDword(h.number), static_cast<std::uint32_t>(top));
        head.heapTop = static_cast<std::uint32_t>(top + wanted);
        r = top;
    }
    if (n > 0) {
        std::vector<std::uint16_t> words(static_cast<std::size_t>(n));
        std::memcpy(words.data(), src, 2 * static_cast<std::size_t>(n));
        MS_heap_WriteWords(words.data(), record::payloadWord(r, woff), n);
    }
    status = 0;
}

void MS_elem_WriteData(const ElementHandle& h, int n, int off, const void* src) {
    Status st = 0;
    MS_elem_WriteDataWords(h, 2 * n, 2 * off, src, 0, st);
}

void MS_elem_WriteDataWords0(const ElementHandle& h, int n, int woff, const void* src) {
    Status st = 0;
    MS_elem_WriteDataWords(h, n, woff, src, 0, st);
}

void MS_elem_WriteDataDoubles(const ElementHandle& h, int n, int off, float* tmp, const double* d) {
    if (n <= 0) return;
    MS_vec_DoublesToFloats(d, tmp, n);
    std::vector<std::uint32_t> raw(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) raw[static_cast<std::size_t>(k)] = std::bit_cast<std::uint32_t>(tmp[k]);
    MS_elem_WriteData(h, n, off, raw.data());
}

void MS_elem_DeleteData(const ElementHandle& h, int n, int off) {
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0 || n <= 0 || off < 0) return;
    MS_heap_DeleteRecordWords(static_cast<std::int32_t>(MS_elem_RecordOffset(h.number)), 2 * n, 2 * off);
}

void MS_elem_ClearDirectoryEntry(int number) {
    const std::uint32_t zero[8] = {};
    MS_dir_WriteDwords(zero, 8 * number - 7, 8);
}

// --- Deleting ---------------------------------------------------------------------

namespace {

// What both deletions do first: a live, unprotected element leaves the
// selection and gives up its references. False (with the status) otherwise.
bool prepareDeletion(const ElementHandle& h, Status& status) {
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) {
        status = 1;
        return false;
    }
    MS_sel_RemoveElement(h);
    MS_model_Select(h.model);
    if (isProtected(h.number) || MS_model_IsWriteProtected(h.model) != 0) {
        status = kRemoveRefused;
        return false;
    }
    releaseReferences(h);
    return true;
}

}  // namespace

void MS_elem_DeleteElement(const ElementHandle& h, Status& status) {
    if (!prepareDeletion(h, status)) return;
    MS_elem_FreeSplineData(h, status);
    if (status != 0) MS_elem_RemoveElement(h, status);
}

void MS_elem_DeleteElementDirect(const ElementHandle& h, Status& status) {
    if (!prepareDeletion(h, status)) return;
    MS_elem_RemoveElement(h, status);
}

void MS_elem_FreeSplineData(const ElementHandle& h, Status& status) {
    status = 1;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0 || typeOf(h.number) != etype::conic || subtypeOf(h.number) != 2) return;
    if (isProtected(h.number) || MS_model_IsWriteProtected(h.model) != 0) {
        status = kRemoveRefused;
        return;
    }
    std::uint16_t pieceWord = 0;
    MS_elem_ReadWords(h, 1, 10, &pieceWord);
    const ElementHandle piece{h.model, pieceWord};
    MS_elem_CheckHandle(piece, err);
    if (err != 0) {
        MS_elem_DeleteElementDirect(h, status);
        return;
    }
    const int pieceLength = recordLength(MS_elem_RecordOffset(piece.number)) - 1;
    std::uint16_t last[2] = {};
    MS_elem_ReadWords(piece, 2, 2 * pieceLength - 2, last);
    int c = last[0];
    std::uint16_t q = last[1];
    if (c > 1) {
        const ElementHandle list{h.model, q};
        MS_elem_CheckHandle(list, err);
        if (err == 0) {
            const auto r = static_cast<std::int32_t>(MS_elem_RecordOffset(q));
            bool damaged = false;
            const int count = ms::rlist::count(r, damaged);
            if (damaged) MS_store_ReportDamage(h.model, q, "dependents list");
            int pos = 0;
            for (int i = 1; i <= count && pos == 0; ++i) {
                if (MS_heap_ReadWord(record::payloadWord(r, i)) == h.number) pos = i;
            }
            if (pos == 0) return;
            MS_heap_DeleteRecordWords(r, 1, pos);
            const int now = count - 1;
            MS_heap_WriteWord(record::payloadWord(r, 0), static_cast<std::uint16_t>(now));
            if (now % 2 == 1) MS_heap_DeleteRecordWords(r, 2, now + 1);
        }
    } else {
        Status st = 0;
        MS_elem_DeleteElementDirect({h.model, q}, st);
        q = 0;
    }
    MS_elem_DeleteElementDirect(h, status);
    MS_model_Select(h.model);
    const std::uint16_t after[2] = {static_cast<std::uint16_t>(c - 1), q};
    MS_elem_WriteDataWords0(piece, 2, 2 * pieceLength - 2, after);
}

std::int16_t MS_elem_GetCurveDependents(const ElementHandle& h) {
    if (h.number == 0 || MS_model_Select(h.model) != 0) return 0;
    const std::uint32_t r = MS_elem_RecordOffset(h.number);
    const int length = recordLength(r);
    if (length < 2) return 0;
    return static_cast<std::int16_t>(MS_heap_ReadWord(record::lengthWord(static_cast<std::int32_t>(r + length - 1))));
}

void MS_elem_AdjustUseCount(const ElementHandle& h, int delta) {
    std::uint16_t definition = 0;
    MS_elem_ReadWords(h, 1, 11, &definition);
    const ElementHandle d{h.model, definition};
    Status err = 0;
    MS_elem_CheckHandle(d, err);
    if (err != 0 || recordLength(MS_elem_RecordOffset(definition)) < 15) return;
    std::uint16_t uses = 0;
    MS_elem_ReadWords(d, 1, 26, &uses);
    uses = static_cast<std::uint16_t>(uses + delta);
    MS_elem_WriteDataWords0(d, 1, 26, &uses);
}

void MS_elem_AdjustContainerCount(const ElementHandle& h, int delta) {
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0 || typeOf(h.number) != etype::composite || subtypeOf(h.number) > 1) return;
    // Word 11 holds the table row 1-based, as the detail lookup hands it out.
    std::uint16_t row = 0;
    MS_elem_ReadWords(h, 1, 11, &row);
    if (row < 1 || row > CONTTABLE.count) return;
    std::int16_t& uses = CONTTABLE.rows[row - 1][3];
    uses = static_cast<std::int16_t>(uses + delta);
    const auto word = static_cast<std::uint16_t>(uses);
    MS_elem_WriteDataWords0({h.model, CONTTABLE.element}, 1, 4 * row - 1, &word);
}

void MS_elem_StoreDetailReference(std::int16_t subtype, std::int16_t& row, const std::uint32_t payload[6],
                                  std::int16_t word, ElementHandle& hNew, Status& err) {
    (void)word;
    hNew = ElementHandle{};
    err = 1;
    if ((subtype != 0 && subtype != 1) || row < 1 || row > CONTTABLE.count) return;
    std::uint32_t d[6];
    std::copy(payload, payload + 6, d);
    // Payload word 11: the high half of dword 5.
    d[5] = (d[5] & 0xFFFFu) | static_cast<std::uint32_t>(static_cast<std::uint16_t>(row)) << 16;
    std::int16_t spec[8] = {etype::composite, subtype, 1, 1, 0, 0, 0, 0};
    std::uint16_t serial = 0;
    MS_elem_StoreElement(spec, 6, d, serial, hNew, err);
    if (err != 0) return;
    MS_elem_AdjustContainerCount(hNew, 1);
    if (!DETAILANCHOR.found) return;
    // The detail's anchor gives the reference its label, which is handed back.
    ElementHandle label;
    MS_elem_StoreDetailLabel(label, hNew, err);
    DETAILANCHOR = DetailAnchor{};
    if (err == 0) hNew = label;
}

void MS_elem_ForgetRecordedElement(int n) {
    // A recording refers to the elements it created by number; a number freed
    // here may be reused, so the recorder must not match it any more.
    if (n > 0 && n <= 0xFFFF) MS_services().forgetCreatedElement(static_cast<std::uint16_t>(n));
}

void MS_elem_RemoveElement(const ElementHandle& h, Status& status) {
    status = 1;
    if (MS_model_IsWriteProtected(h.model) != 0 || MS_model_Select(h.model) != 0) return;
    status = 0;
    const int n = h.number;
    if (n == 0 || n >= CURMODEL.header.elementLimit) {
        status = kRemoveRefused;
        return;
    }
    const int type = typeOf(n);
    const int subtype = subtypeOf(n);
    const std::uint32_t r = MS_elem_RecordOffset(n);
    if (isProtected(n) || r == 0 || type == etype::containerTable || type == etype::detailContainer ||
        (type == etype::conic && subtype != 2 && subtype != 3 && MS_elem_GetCurveDependents(h) != 0)) {
        status = kRemoveRefused;
        return;
    }
    if (ExchangeMode != 1) MS_elem_ReleaseSecondaryRecord(h);

    switch (type) {
    case etype::instance: MS_elem_AdjustUseCount(h, -1); break;
    case etype::raster: {
        std::uint32_t d = 0;
        MS_elem_ReadData(h, 1, 10, &d);
        MS_file_ReleaseImageNumber(h.model, MS_file_StoredImageNumber(d));
        break;
    }
    case etype::composite:
        if (subtype <= 1) MS_elem_AdjustContainerCount(h, -1);
        break;
    case etype::point:
        if (subtype == 1 || subtype == 2) {
            const int sub = CURMODEL.header.subContainer;
            const auto sr = static_cast<std::int32_t>(sub ? MS_elem_RecordOffset(sub) : 0);
            for (int w = 24; sr != 0 && w <= 25; ++w) {
                if (MS_heap_ReadWord(record::payloadWord(sr, w)) == n) MS_heap_WriteWord(record::payloadWord(sr, w), 0);
            }
        }
        break;
    default: break;
    }
    MS_model_Select(h.model);

    // The property records let go of the element (a property record of its
    // elements), then the link list is given back.
    MS_prop_DetachAll(h);
    // An annotation that goes leaves its members' back-reference lists: its
    // number is free for reuse at once.
    MS_memb_ReleaseMembers(h);
    MS_model_Select(h.model);
    const auto backRefs = static_cast<std::int32_t>(MS_dir_ReadDword(dirent::backRefDword(n)));
    if (backRefs != 0) MS_heap_FreeRecord(backRefs);

    if (type == etype::container) {
        const std::uint32_t cr = MS_elem_RecordOffset(n);
        if (recordLength(cr) == 15) {
            const std::uint16_t up = MS_heap_ReadWord(record::payloadWord(static_cast<std::int32_t>(cr), 26));
            if (up != 0 && up < CURMODEL.header.elementLimit && recordLength(MS_elem_RecordOffset(up)) == 15) {
                // A damaged count of 0 stays 0 rather than wrapping round.
                const std::int32_t w = record::payloadWord(static_cast<std::int32_t>(MS_elem_RecordOffset(up)), 27);
                const std::uint16_t count = MS_heap_ReadWord(w);
                if (count != 0) MS_heap_WriteWord(w, static_cast<std::uint16_t>(count - 1));
            }
        }
        MS_root_RemoveContainer(n);
    } else if (type == etype::namedContainer) {
        MS_root_ClearNamedSlots(n);
    }
    // Containers are listed rather than chained; should one sit on a chain
    // all the same, it leaves the chain whole.
    MS_elem_UnlinkFromChain(n);

    MS_heap_FreeRecord(static_cast<std::int32_t>(MS_elem_RecordOffset(n)));
    MS_elem_ClearDirectoryEntry(n);
    MS_dir_WriteWord(dirent::typeWord(n), CURMODEL.header.nextFree);
    CURMODEL.header.nextFree = static_cast<std::uint16_t>(n);
    MS_elem_ForgetRecordedElement(n);

    // The header must not go on naming the freed number as the place new
    // elements are stored into.
    ModelHeader& hd = CURMODEL.header;
    if (hd.subContainer == n) hd.subContainer = 0;
    if (hd.container == n) {
        ElementHandle first;
        std::uint16_t name = 0;
        MS_root_NextContainer({}, first, name);
        hd.container = 0;
        if (first.number != 0) MS_cont_SetCurrent(first);
    }
}

void MS_elem_CheckModifiable(const ElementHandle& h, Status& err) {
    err = 1;
    if (MS_model_IsWriteProtected(h.model) != 0) return;
    Status st = 0;
    MS_elem_CheckHandle(h, st);
    if (st != 0) return;
    err = isProtected(h.number) ? 1 : 0;
    if (err != 0) return;
    const int type = typeOf(h.number);
    const int subtype = subtypeOf(h.number);
    if (type == etype::conic && subtype != 2 && subtype != 3 && MS_elem_GetCurveDependents(h) > 0) err = 2;
    else if (type == etype::view) err = 1;
}

// --- Element list helpers -----------------------------------------------------------

void MS_elem_StoreEmptyElement(std::int16_t type, std::int16_t subtype, std::int16_t n, std::uint16_t& serial,
                               ElementHandle& h, Status& err) {
    h = ElementHandle{};
    if (MS_model_IsWriteProtected(CURMODEL.currentRow) != 0) {
        err = 1;
        return;
    }
    std::int16_t spec[8] = {type, subtype, 1, 0, 0, 0, 0, 0};
    const int dwords = std::max(0, (n + 4) / 2);
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(-dwords), nullptr, serial, h, err);
    if (err == 0 && dwords > 0) {
        // A reserved payload holds what the heap held: it starts cleared.
        const std::vector<std::uint32_t> zero(static_cast<std::size_t>(dwords), 0);
        MS_heap_WriteDwords(zero.data(), static_cast<std::int32_t>(MS_elem_RecordOffset(h.number)) + 1, dwords);
    }
}

void MS_elem_NextOfType(std::int16_t type, const ElementHandle& from, ElementHandle& next) {
    next = ElementHandle{};
    ElementHandle at = from;
    const std::int64_t limit = CURMODEL.currentRow != 0 ? MS_cont_WalkStepLimit() : 0;
    for (std::int64_t steps = 0; steps <= limit; ++steps) {
        ElementHandle n;
        MS_cont_NextElement(at, n);
        if (n.number == 0) return;
        if (type == 0 || typeOf(n.number) == type) {
            next = n;
            return;
        }
        at = n;
    }
}

// --- Attributes built on the directory --------------------------------------------

void MS_elem_GetType(const ElementHandle& h, std::int16_t& type, std::int16_t& subtype,
                     std::int16_t& flag, std::int16_t& len) {
    type = subtype = flag = len = 0;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    type = typeOf(h.number);
    const std::uint8_t b0 = MS_dir_ReadByte(dirent::firstByte(h.number));
    const std::uint8_t b1 = flagByte(h.number);
    subtype = static_cast<std::int16_t>(b1 & 31);
    flag = (b1 & 0x80) == 0 ? 0 : (b0 & 0x80) != 0 ? 2 : 1;
    len = static_cast<std::int16_t>(recordLength(MS_elem_RecordOffset(h.number)) - 1);
}

void MS_elem_SetMarkFlag(int op, const ElementHandle& h) {
    if (op < 1 || op > 4) return;
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    const bool mark = op == 2 || op == 4;
    const std::int32_t b0 = dirent::firstByte(h.number);
    const std::uint8_t size = MS_dir_ReadByte(b0);
    const std::uint8_t flags = MS_dir_ReadByte(b0 + 1);
    const bool marked = (size & 0x80) != 0;
    if (mark ? (marked && (flags & 0x80)) : !marked) return;
    MS_dir_WriteByte(b0, static_cast<std::uint8_t>(mark ? size | 0x80 : size & 0x7f));
    MS_dir_WriteByte(b0 + 1, static_cast<std::uint8_t>(flags | 0x80));
    if (op > 2) return;
    const StoreServices& program = MS_services();
    if (program.highlightTree(h, mark ? 1 : 0) != 0) return;
    std::int16_t out = 0;
    program.drawElement(5, 1, h, out);
    program.drawElement(5, 0, h, out);
}

