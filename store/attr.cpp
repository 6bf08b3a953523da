// store/attr.cpp — the attribute record: unpacking a directory entry and writing changed
// attributes back.
#include "store/attr.h"

#include <bit>

#include "common/le.h"
#include "store/dir.h"
#include "store/elem.h"
#include "store/heap.h"
#include "store/model.h"

// Converts between the packed 32-byte directory entry of an element and a record of 16-bit words.
// Reading selects the handle's model first, because the limit test uses CURMODEL and the reads
// after it take no model. Writers start from the stored entry and replace only their own fields,
// so a partial change keeps the rest.
void MS_attr_GetAttributes(const ElementHandle& h, std::int16_t rec[kAttributeWords], std::int16_t& len) {
    len = 0;
    if (MS_model_Select(h.model) != 0 || h.number >= CURMODEL.header.elementLimit) return;
    // Number 0 names no element: its record stays all zero (so does one whose
    // directory read is refused).
    std::uint8_t e[32] = {};
    if (h.number != 0) MS_dir_ReadBytes(e, dirent::firstByte(h.number), 32);
    rec[0] = le::s16(e + 2);
    // Byte 1 packs four fields: 0xA3 gives subtype 3, visible 1, protect 0 and auxiliary 1.
    rec[1] = static_cast<std::int16_t>(e[1] & 31);
    rec[2] = static_cast<std::int16_t>(e[1] >> 7);
    rec[3] = e[4];
    rec[4] = static_cast<std::int16_t>(e[0] & 127);
    rec[5] = e[5];
    rec[6] = e[7];
    rec[7] = e[6];
    rec[8] = le::s16(e + 8);
    rec[9] = le::s16(e + 10);
    rec[10] = static_cast<std::int16_t>((e[1] >> 6) & 1);
    rec[11] = static_cast<std::int16_t>((e[1] >> 5) & 1);
    rec[12] = static_cast<std::int16_t>(e[0] >> 7);
    rec[13] = rec[14] = rec[15] = rec[16] = 0;
    rec[17] = le::s16(e + 20);
    rec[18] = le::s16(e + 22);
    // Offset 0 means there is no record, so words 19 and len become 0 without a heap read.
    // Otherwise the stored length counts one dword more than the payload: 5 gives len 4.
    const auto r = h.number == 0 ? 0 : static_cast<std::int32_t>(MS_elem_RecordOffset(h.number));
    rec[19] = r == 0 ? 0 : static_cast<std::int16_t>(MS_heap_ReadWord(record::numberWord(r)));
    len = r == 0 ? 0 : static_cast<std::int16_t>(MS_heap_ReadWord(record::lengthWord(r)) - 1);
}

void MS_attr_GetAttributes10(const ElementHandle& h, std::int16_t rec[10], std::int16_t& len) {
    std::int16_t full[kAttributeWords];
    // The caller's words go in first because the full read can return early without filling
    // anything; the copy back then restores them instead of uninitialised values.
    for (int i = 0; i < 10; ++i) full[i] = rec[i];
    MS_attr_GetAttributes(h, full, len);
    for (int i = 0; i < 10; ++i) rec[i] = full[i];
}

void MS_attr_PackDirectoryEntry(const ElementHandle& h, const std::int16_t rec[kAttributeWords]) {
    Status err = 0;
    MS_elem_CheckHandle(h, err);
    if (err != 0) return;
    std::uint8_t e[32];
    // Bytes 12-19 and 24-31 are not rebuilt below, so they must be read first to survive the
    // 32-byte write.
    MS_dir_ReadBytes(e, dirent::firstByte(h.number), 32);
    e[0] = static_cast<std::uint8_t>(((rec[12] & 1) << 7) | (rec[4] & 127));
    // The masks stop an oversized value from spilling into neighbouring bits: subtype 35 is stored
    // as 3 and leaves the flags alone.
    e[1] = static_cast<std::uint8_t>(((rec[2] & 1) << 7) | ((rec[10] & 1) << 6) | ((rec[11] & 1) << 5) | (rec[1] & 31));
    le::put16(e + 2, static_cast<std::uint16_t>(rec[0]));
    e[4] = static_cast<std::uint8_t>(rec[3]);
    e[5] = static_cast<std::uint8_t>(rec[5]);
    e[6] = static_cast<std::uint8_t>(rec[7]);
    e[7] = static_cast<std::uint8_t>(rec[6]);
    le::put16(e + 8, static_cast<std::uint16_t>(rec[8]));
    le::put16(e + 10, static_cast<std::uint16_t>(rec[9]));
    le::put16(e + 20, static_cast<std::uint16_t>(rec[17]));
    le::put16(e + 22, static_cast<std::uint16_t>(rec[18]));
    MS_dir_WriteBytes(e, dirent::firstByte(h.number), 32);
}

void MS_attr_SetElementAttributes(const ElementHandle& h, const std::int16_t rec[10]) {
    std::int16_t full[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, full, len);
    // Must follow the read, which fills all words; words 10-18 then go back as they were stored.
    for (int i = 0; i < 10; ++i) full[i] = rec[i];
    MS_attr_PackDirectoryEntry(h, full);
}

std::int16_t MS_attr_GetExplicitValue(const ElementHandle& h, std::int16_t& code, float& value) {
    value = 0.0f;
    std::int16_t rec[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(h, rec, len);
    code = rec[3];
    if (code < kExplicitValueCode) return 0;
    std::uint32_t raw = 0;
    if (MS_elem_ReadSecondaryEntry(h, 5001, raw) == 0) {
        // The dword holds the bit pattern of a real, so it is reinterpreted, not converted:
        // 0x3F800000 gives 1.0.
        value = std::bit_cast<float>(raw);
        return 0;
    }
    // With no stored value the code drops into the lower range, for example 205 to 105, and the
    // result 1 tells the caller so.
    code = static_cast<std::int16_t>(code - 100);
    return 1;
}
