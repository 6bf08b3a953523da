// files/blk.cpp — the working form of a freshly read drawing.
#include "files/blk.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "common/le.h"
#include "store/model.h"

namespace {

// Rewrites CURMODEL in place in two passes, both driven by walkRecords. DWF_file_ConvertDirectory
// serves a compact directory: it widens the entries, then uses them to tell which halves of a
// record are references. DWF_file_ConvertRecords validates the reals, picking a worker by which
// field of the element's entry points at the record. It looks elements up by number, so record
// headers must hold numbers by then. dw and entry turn indexes into pointers and give null outside
// their areas; g_scale carries the root's scale to the image records.
constexpr std::uint32_t kReal32High = 0x58635fa9u;  // 1e15 as a 32-bit real
constexpr std::uint32_t kReal32Low = 0xd8635fa9u;   // -1e15
constexpr double kRealLimit = 1e15;
// Must stay even: a 64-bit real takes two dwords, and an odd chunk would split a pair between two
// rounds of DWF_file_CheckReals.
constexpr std::uint32_t kChunk = 200;               // reals are validated in chunks of this many dwords

// Set by DWF_file_ConvertRecords before its walk and read by DWF_file_ConvertMainRecord for type
// 2005. A worker called directly uses whatever the last run left here.
float g_scale = 1.0f;  // the root's model scale while records are converted

// One past the last data dword that may be touched: the heap top, bounded by
// the data area actually held.
std::uint32_t dataTop() {
    // With no data area the top is 1, which leaves no valid dword: dw gives null and a walk ends
    // at once.
    if (!CURMODEL.heapBase) return 1;
    // heapSize counts dwords and numbering starts at 1, so 100 dwords held give a bound of 101. A
    // negative size counts as 0.
    return std::min<std::uint32_t>(CURMODEL.header.heapTop, static_cast<std::uint32_t>(std::max(CURMODEL.heapSize, 0)) + 1u);
}

std::uint8_t* dw(std::uint32_t d) {
    return d >= 1 && d < dataTop() ? CURMODEL.heapBase + 4u * (d - 1u) : nullptr;
}

// A dword outside the area reads as 0, which the record parsers meet as an empty length or count.
std::uint32_t readDw(std::uint32_t d) {
    const std::uint8_t* p = dw(d);
    return p ? le::u32(p) : 0;
}

// The 32-byte entry of element k, or null outside the limit and the area.
std::uint8_t* entry(std::uint32_t k, std::uint32_t limit) {
    if (k < 1 || k >= limit || !CURMODEL.dirBase) return nullptr;
    // dirSize counts dwords and an entry takes eight, so element 3 needs 24 of them. The 64-bit
    // product keeps a large k from wrapping past the test.
    if (8ull * k > static_cast<std::uint64_t>(std::max(CURMODEL.dirSize, 0))) return nullptr;
    return CURMODEL.dirBase + 32u * (k - 1u);
}

// The two top bits of the type word are not part of the type and are masked off before comparing
// with type codes.
std::uint16_t typeOf(const std::uint8_t* e) { return le::u16(e + 2) & 0x3fff; }
int subtypeOf(const std::uint8_t* e) { return e[1] & 0x1f; }

// Walks the records of the data area: fn(pos, length, element number).
// A zero length is one unused dword; a record running past the top ends
// the walk, so every walk advances and stays inside the area.
template <typename Fn>
void walkRecords(Fn&& fn) {
    const std::uint32_t top = dataTop();
    std::uint32_t pos = 1;
    while (pos < top) {
        // The first dword of a record holds its length in the low half, counting this dword, and
        // its element in the high half: 0x00050004 is four dwords of element 5, with the next
        // record at pos + 4.
        const std::uint32_t head = readDw(pos);
        const std::uint32_t length = head & 0xffffu;
        if (length == 0) {
            ++pos;
            continue;
        }
        if (length > top - pos) break;
        // The header was read before this call, so fn may rewrite its element half without
        // disturbing the step to the next record.
        fn(pos, length, head >> 16);
        pos += length;
    }
}

// The 16-bit half (0 low, 1 high) of data dword d, or null outside.
std::uint8_t* half(std::uint32_t d, int which) {
    std::uint8_t* p = dw(d);
    return p ? p + 2 * which : nullptr;
}

// Converts one 16-bit half at byte p.
void convertHalf(std::uint8_t* p) {
    if (!p) return;
    const std::uint16_t v = le::u16(p);
    if (v != 0) le::store<std::uint16_t>(p, static_cast<std::uint16_t>(DWF_blk_PositionToNumber(v)));
}

// Reals of [pos, pos+count) validated, clamped to the record end.
void reals(int width, std::uint32_t from, std::uint32_t count, std::uint32_t end) {
    if (from >= end) return;
    DWF_file_CheckReals(width, std::min(count, end - from), from);
}

std::uint32_t realDwords(int width) { return width == 1 ? 2u : 1u; }

}  // namespace

// Positions 1 to 6 give element 1, 7 to 12 give element 2, and 13 starts element 3.
std::uint32_t DWF_blk_PositionToNumber(std::uint32_t p) { return p == 0 ? 0 : (p - 1u) / kCompactEntryDwords + 1u; }

std::uint32_t DWF_blk_CheckReal32(std::uint32_t bits) {
    // An exponent of all ones means infinity or NaN. This test comes first because NaN compares
    // false with both limits and would come back unchanged.
    if ((bits & 0x7f800000u) == 0x7f800000u) return 0;
    const float v = std::bit_cast<float>(bits);
    // The 32-bit value nearest 1e15 is 999999986991104, just under the limit, so a clamped real
    // passes unchanged when it is validated again.
    if (v > kRealLimit) return kReal32High;
    if (v < -kRealLimit) return kReal32Low;
    return bits;
}

std::uint64_t DWF_blk_CheckReal64(std::uint64_t bits) {
    if ((bits & 0x7ff0000000000000ull) == 0x7ff0000000000000ull) return 0;
    const double v = std::bit_cast<double>(bits);
    if (v > kRealLimit) return std::bit_cast<std::uint64_t>(kRealLimit);
    if (v < -kRealLimit) return std::bit_cast<std::uint64_t>(-kRealLimit);
    return bits;
}

void DWF_file_CheckReals(int width, std::uint32_t count, std::uint32_t pos) {
    const std::uint32_t top = dataTop();
    if (pos < 1 || pos >= top) return;
    count = std::min(count, top - pos);
    // A 64-bit real needs two dwords, so a lone last one stays untouched: count 7 becomes 6, and
    // count 1 becomes 0.
    if (width == 1) count &= ~1u;
    std::uint32_t chunk[kChunk];
    for (std::uint32_t done = 0; done < count;) {
        const std::uint32_t n = std::min(kChunk, count - done);
        std::uint8_t* p = dw(pos + done);
        std::memcpy(chunk, p, 4u * n);
        if (width == 1) {
            for (std::uint32_t i = 0; i + 1 < n; i += 2) {
                // The low dword of a 64-bit real is stored first; the two halves go back in the
                // same order below.
                std::uint64_t v = (static_cast<std::uint64_t>(chunk[i + 1]) << 32) | chunk[i];
                v = DWF_blk_CheckReal64(v);
                chunk[i] = static_cast<std::uint32_t>(v);
                chunk[i + 1] = static_cast<std::uint32_t>(v >> 32);
            }
        } else {
            for (std::uint32_t i = 0; i < n; ++i) chunk[i] = DWF_blk_CheckReal32(chunk[i]);
        }
        std::memcpy(p, chunk, 4u * n);
        done += n;
    }
}

// --- Compact directories -----------------------------------------------------

void DWF_file_ConvertRefWords(std::uint32_t first, std::uint32_t n, int mode) {
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint8_t* p = dw(first + i);
        if (!p) return;
        // A count in the low half must not be taken for a position: a count of 8 would turn into
        // 2.
        if (!(mode == 1 && i == 0)) convertHalf(p);
        if (!(mode == 2 && i + 1 == n)) convertHalf(p + 2);
    }
}

void DWF_file_ConvertDirectory(std::uint32_t limit, std::uint32_t heapTop) {
    if (!CURMODEL.dirBase || limit < 1) return;
    const std::uint32_t held = static_cast<std::uint32_t>(std::max(CURMODEL.dirSize, 0));
    // Whole compact entries inside both the stored limit and the area held.
    const std::uint32_t entries = std::min((limit - 1u) / kCompactEntryDwords, held / 8u);
    // n is one past the last element and so the exclusive limit for entry. A stored limit of 19
    // covers 18 dwords, which are three compact entries, and n is 4.
    const std::uint32_t n = entries + 1u;
    // Widened entry 1 ends at byte 32 while compact entry 2 starts at byte 24, so the two forms
    // overlap. Reading from a copy keeps the result independent of the write order.
    std::vector<std::uint8_t> compact(CURMODEL.dirBase, CURMODEL.dirBase + 24u * entries);
    for (std::uint32_t k = entries; k >= 1; --k) {
        const std::uint8_t* c = compact.data() + 24u * (k - 1u);
        std::uint8_t e[32] = {};
        std::memcpy(e, c, 24);
        const std::uint16_t w8 = le::u16(c + 8), w10 = le::u16(c + 10), w12 = le::u16(c + 12), w14 = le::u16(c + 14),
                            w16 = le::u16(c + 16), w18 = le::u16(c + 18), w20 = le::u16(c + 20),
                            w22 = le::u16(c + 22), type = le::u16(c + 2);
        auto num = [](std::uint16_t p) { return static_cast<std::uint16_t>(DWF_blk_PositionToNumber(p)); };
        // Word 14 is the data position of the main record. Without one, the type word holds a
        // directory position instead of a type and is converted as such.
        if (w14 == 0) {
            if (type != 0) le::store<std::uint16_t>(e + 2, num(type));
        } else if (k == 1) {
            // In element 1, words 16 and 18 are directory positions and become element numbers; in
            // the other entries the same words are data positions.
            le::store<std::uint32_t>(e + 12, w14);
            le::store<std::uint16_t>(e + 8, num(w8));
            le::store<std::uint32_t>(e + 24, num(w16));
            le::store<std::uint32_t>(e + 28, num(w18));
            le::store<std::uint32_t>(e + 16, w10);
            le::store<std::uint16_t>(e + 10, w10);
            le::store<std::uint16_t>(e + 20, w20);
            le::store<std::uint16_t>(e + 22, w22);
        } else {
            // These are data positions of list records. The walk below compares them with pos, so
            // they are widened but must not be converted.
            le::store<std::uint32_t>(e + 24, w16);
            le::store<std::uint32_t>(e + 28, w18);
            // Type 3007 keeps words 8, 10, 20 and 22 as stored and gets no secondary record;
            // converting them would damage values that are not references.
            if ((type & 0x3fff) == 3007) {
                le::store<std::uint32_t>(e + 16, 0);
                le::store<std::uint16_t>(e + 8, w8);
                le::store<std::uint16_t>(e + 10, w10);
            } else {
                le::store<std::uint16_t>(e + 8, num(w8));
                // Word 10 held the secondary record's data position, which moves to the dword at
                // byte 16. Word 12 takes the place it leaves, because bytes 12 to 15 now hold the
                // main position.
                le::store<std::uint16_t>(e + 10, w12);
                le::store<std::uint32_t>(e + 16, w10);
            }
            le::store<std::uint16_t>(e + 20, (type & 0x3fff) == 3007 ? w20 : num(w20));
            le::store<std::uint16_t>(e + 22, (type & 0x3fff) == 3007 ? w22 : num(w22));
            le::store<std::uint32_t>(e + 12, w14);
        }
        std::memcpy(CURMODEL.dirBase + 32u * (k - 1u), e, 32);
    }
    // What lay beyond the widened entries is no entry of the model.
    const std::size_t used = 32u * entries, kept = std::min<std::size_t>(4u * (limit - 1u), 4u * held);
    // A limit of 11 covers 40 bytes but one whole entry, which fills 32 once widened; the
    // remaining 8 bytes are cleared.
    if (kept > used) std::memset(CURMODEL.dirBase + used, 0, kept - used);
    CURMODEL.header.elementLimit = static_cast<std::uint16_t>(n);
    const std::uint32_t head = DWF_blk_PositionToNumber(CURMODEL.header.nextFree);
    // A head at or past the new limit names no entry, so the chain becomes empty. With n = 4,
    // position 13 gives 3 and stays, while position 19 gives 4 and becomes 0.
    CURMODEL.header.nextFree = static_cast<std::uint16_t>(head < n ? head : 0);
    // Must be set before the walk, since dataTop takes its bound from the header.
    CURMODEL.header.heapTop = heapTop;
    if (heapTop <= 1) return;
    walkRecords([&](std::uint32_t pos, std::uint32_t length, std::uint32_t stored) {
        if (stored == 0) return;
        std::uint32_t e = DWF_blk_PositionToNumber(stored);
        // A record whose element lies past the directory is stored with element 0, and
        // DWF_file_ConvertRecords then skips it.
        if (e >= n) e = 0;
        if (std::uint8_t* h = half(pos, 1)) le::store<std::uint16_t>(h, static_cast<std::uint16_t>(e));
        const std::uint8_t* ent = entry(e, n);
        if (!ent || le::u32(ent + 12) == 0) return;
        const std::uint32_t payload = pos + 1, count = length - 1;
        if (pos == le::u32(ent + 24) || pos == le::u32(ent + 28)) {
            // The count half stays; only the listed halves are numbers (a
            // spare half after an even count stays as stored).
            if (count == 0) return;
            // The count shares the first dword with item 1, so three payload dwords hold at most
            // five items. The early return for an empty payload matters here, as 2 * 0 - 1 would
            // wrap to a huge bound.
            const std::uint32_t items = std::min<std::uint32_t>(readDw(payload) & 0xffffu, 2u * count - 1u);
            // Item 1 is the high half of the first dword, item 2 the low half of the second, item
            // 3 its high half.
            for (std::uint32_t i = 1; i <= items; ++i) convertHalf(half(payload + i / 2, static_cast<int>(i % 2)));
            return;
        }
        // From here on the record is the element's main one; a secondary record keeps its payload
        // as stored.
        if (pos != le::u32(ent + 12)) return;
        const std::uint16_t type = typeOf(ent);
        const int sub = subtypeOf(ent);
        if (e == 1 || type == 3001) {
            DWF_file_ConvertRefWords(payload, std::min(3u, count), 0);
        } else if (type == 3002) {
            // Here the high half of a dword is the reference and the low half stays.
            for (std::uint32_t i = 0; i < count; ++i) convertHalf(half(payload + i, 1));
        } else if (type == 3003 || type == 3011 || type == 3012 || type == 3013 || type == 3014 || type == 3015 ||
                   type == 3016 || type == 3018 || type == 3019 || type == 3020 || type == 3021 ||
                   (type >= 9000 && type <= 9500)) {
            // Member lists: the first half is the count.
            DWF_file_ConvertRefWords(payload, count, 1);
        } else if (type == 3005) {
            // A full record has 14 leading dwords of references, except the high half of the 14th.
            // A shorter one ends before that half, so nothing is held back.
            if (count >= 14) DWF_file_ConvertRefWords(payload, 14, 2);
            else DWF_file_ConvertRefWords(payload, count, 0);
        } else if (type == 3007 || type == 3099) {
            DWF_file_ConvertRefWords(payload, std::min(13u, count), 0);
        } else if (type == 3004) {
            // References sit in the low half of every second dword, starting with the first.
            for (std::uint32_t i = 0; i < count; i += 2) convertHalf(dw(payload + i));
        } else if (type == 3110) {
            // Groups of three dwords: the low half of the first and the high half of the second
            // are references, the third is left alone. A last group needs two dwords to count.
            for (std::uint32_t i = 0; i + 1 < count; i += 3) {
                convertHalf(dw(payload + i));
                convertHalf(half(payload + i + 1, 1));
            }
        } else if ((type == 15 || type == 2001) && sub != 3 && count > 0) {
            // The references sit in the last dword, which DWF_file_ConvertMainRecord leaves out of
            // the reals for the same reason.
            convertHalf(half(payload + count - 1, 1));
            if (sub == 2) convertHalf(half(payload + count - 1, 0));
        }
    });
}

// --- Records -----------------------------------------------------------------

void DWF_file_ConvertSecondaryRecord(int width, std::uint32_t length, std::uint32_t pos) {
    const std::uint32_t end = pos + length;
    std::uint32_t q = pos + 1;
    while (q < end) {
        const std::uint32_t head = readDw(q);
        const std::uint32_t sub = head & 0xffffu, kind = head >> 16;
        // A zero length would never advance, and one past the end would leave the record; both end
        // the parse.
        if (sub == 0 || sub > end - q) return;
        if (kind == 5001) reals(width, q + 1, sub - 1, q + sub);
        else if (kind == 5006) {
            const std::uint32_t cls = readDw(q + 1);
            // The reals of kind 5006 are 64-bit whatever the width of the file, so 1 is passed
            // here. They follow the header and the class dword, hence sub - 2.
            if (cls == 2 || cls == 3) reals(1, q + 2, sub >= 2 ? sub - 2 : 0, q + sub);
        } else if (kind != 5002) return;
        q += sub;
    }
}

void DWF_file_ConvertHatchPattern(int width, std::uint32_t length, std::uint32_t pos) {
    const std::uint32_t end = pos + length, m = realDwords(width);
    // Skips the header and three dwords; the section's own first dword holds its length in the low
    // half.
    const std::uint32_t sectionAt = pos + 1 + 3;
    if (sectionAt >= end) return;
    const std::uint32_t s = readDw(sectionAt) & 0xffffu;
    const std::uint32_t sectionEnd = std::min(end, sectionAt + std::max(s, 1u));
    for (std::uint32_t q = sectionAt + 1; q < sectionEnd;) {
        const std::uint32_t item = readDw(q) & 0xffffu;
        if (item == 0) break;
        // An item has its length dword and then one real to validate. The step is at least 1 + m,
        // so with 64-bit reals an item length of 1 still advances three dwords.
        reals(width, q + 1, m, std::min(sectionEnd, q + std::max(item, 1u + m)));
        q += std::max(item, 1u + m);
    }
    // One integer after the section, then items of two dwords and their reals.
    for (std::uint32_t q = sectionEnd + 1; q < end;) {
        const std::uint32_t item = readDw(q) & 0xffffu;
        if (item < 2 || item > end - q) break;
        reals(width, q + 2, item - 2, q + item);
        q += item;
    }
}

void DWF_file_ConvertAreaFill(int width, std::uint32_t length, std::uint32_t pos) {
    const std::uint32_t end = pos + length, m = realDwords(width);
    reals(width, pos + 2, 8 * m, end);
    // The loops start after the header, one untouched dword and eight reals: at pos + 10 for
    // 32-bit reals, at pos + 18 for 64-bit ones.
    for (std::uint32_t q = pos + 2 + 8 * m; q < end;) {
        const std::uint32_t loop = readDw(q) & 0xffffu;
        if (loop == 0 || loop > end - q) return;
        const std::uint32_t loopEnd = q + loop;
        for (std::uint32_t s = q + 1; s < loopEnd;) {
            const std::uint32_t seg = readDw(s), g = seg & 0xffffu, kind = seg >> 16;
            // Kind 1 has two reals per item, kinds 2 and 3 have five. For another kind the size is
            // unknown and the next segment cannot be found, so the parse stops.
            const std::uint32_t per = kind == 1 ? 2 * m : kind == 2 || kind == 3 ? 5 * m : 0;
            if (per == 0) return;
            const std::uint64_t span = static_cast<std::uint64_t>(g) * per;
            reals(width, s + 1, static_cast<std::uint32_t>(std::min<std::uint64_t>(span, loopEnd - s)), loopEnd);
            // Three items of kind 1 in 32-bit reals span 6 dwords, and the next segment starts at
            // s + 7. A span that reaches past the loop ends it instead of moving s beyond loopEnd.
            if (span >= loopEnd - s) break;
            s += 1 + static_cast<std::uint32_t>(span);
        }
        q = loopEnd;
    }
}

void DWF_file_ConvertMainRecord(int width, std::uint32_t length, std::uint32_t pos) {
    // The element number comes from the record's own header, so a compact file needs
    // DWF_file_ConvertDirectory first.
    const std::uint32_t e = readDw(pos) >> 16;
    const std::uint8_t* ent = entry(e, CURMODEL.header.elementLimit);
    if (!ent || length < 1) return;
    const std::uint32_t m = realDwords(width), p0 = pos + 1, end = pos + length, count = length - 1;
    const std::uint16_t type = typeOf(ent);
    const int sub = subtypeOf(ent);
    switch (type) {
    case 3001: reals(width, p0 + 4, m, end); return;
    case 1: case 2: case 3: case 21: case 2000: case 3006: case 3017: reals(width, p0, count, end); return;
    case 15:
        if (sub == 3) reals(width, p0, count, end);
        else if (sub <= 4 && count > 0) reals(width, p0, count - 1, end);
        return;
    case 2001:
        if (count > 0) reals(width, p0, count - 1, end);
        return;
    case 2002:
        if (sub == 2 || sub == 5 || sub == 6 || sub == 7) reals(width, p0, count, end);
        else if (sub <= 4 && count > 0) reals(width, p0, count - 1, end);
        return;
    case 2005: {
        reals(width, p0, 10 * m, end);
        // Older files kept the image's two size reals in drawing units.
        if (CURMODEL.header.fileVersion2 < 3 && width == 0 && count >= 6 && g_scale != 0.0f) {
            for (std::uint32_t i = 4; i <= 5; ++i) {
                if (std::uint8_t* p = dw(p0 + i)) le::putf32(p, le::f32(p) / g_scale);
            }
            // Division by a small scale can push a size past the limit again: 1e15 / 0.001 comes
            // back to 1e15 here.
            reals(width, p0 + 4, 2, end);
        }
        return;
    }
    case 2004:
        reals(width, p0 + 2, 2 * m, end);
        // Two dwords between the real pairs and the rest are no reals: with width 0 they are p0 +
        // 4 and p0 + 5. The count is larger than what remains and is cut at the record end.
        reals(width, p0 + 4 + 2 * m, count, end);
        return;
    case 1000:
        reals(width, p0, m, end);
        // One dword before each group of three reals is skipped: with width 0 the reals are p0, p0
        // + 2 to 4 and p0 + 6 to 8.
        reals(width, p0 + m + 1, 3 * m, end);
        reals(width, p0 + 4 * m + 2, 3 * m, end);
        return;
    case 3009: {
        // The entry does not tell what a 3009 record contains. The first element in its list
        // record decides: for the types tested below the payload is reals, otherwise it stays as
        // stored.
        const std::uint32_t back = le::u32(ent + 24);
        if (back == 0 || back >= dataTop() || back + 1 >= dataTop()) return;
        const std::uint32_t list = readDw(back + 1);
        if ((list & 0xffffu) == 0) return;
        const std::uint8_t* first = entry(list >> 16, CURMODEL.header.elementLimit);
        if (!first) return;
        const std::uint16_t t = typeOf(first);
        if (t == 3015 || t == 3016 || t == 3019 || t == 3020 || t == 3021) reals(width, p0, count, end);
        return;
    }
    case 3111: DWF_file_ConvertHatchPattern(width, length, pos); return;
    case 2110: DWF_file_ConvertAreaFill(width, length, pos); return;
    case 3120:
        // Items are one real and one other dword. Seven dwords of 32-bit data make three whole
        // items, and the odd dword stays.
        for (std::uint32_t i = 0; i < count / (m + 1); ++i) reals(width, p0 + i * (m + 1), m, end);
        return;
    default: return;
    }
}

std::int16_t DWF_file_ConvertRecords(int direction, int width, std::uint32_t limit, std::uint32_t heapTop) {
    (void)heapTop;  // walks are bounded by the model's own heap top and area
    if (direction == 1)
        if (std::uint8_t* root = entry(1, limit)) {
            // Must precede the walk, because DWF_file_ConvertMainRecord finds the root's scale by
            // type 3001.
            if (le::u16(root + 2) != kRootType) le::store<std::uint16_t>(root + 2, kRootType);
        }
    // The scale the root holds, validated first: older raster images are
    // rescaled by it.
    g_scale = 1.0f;
    // Read ahead of the walk, since an image record may lie before the root's record in the data
    // area.
    if (const std::uint8_t* root = entry(1, limit)) {
        const std::uint32_t at = le::u32(root + 12);
        // The scale is the sixth dword of the root's record, so the record must have at least six
        // and end inside the area.
        if (at != 0 && at < dataTop() && (readDw(at) & 0xffffu) >= 6u && (readDw(at) & 0xffffu) <= dataTop() - at) {
            DWF_file_CheckReals(width, 1, at + 5);
            const float s = std::bit_cast<float>(readDw(at + 5));
            // A zero scale counts as 1, since image sizes are divided by it.
            g_scale = s != 0.0f ? s : 1.0f;
        }
    }
    if (direction != 1) return 0;
    walkRecords([&](std::uint32_t pos, std::uint32_t length, std::uint32_t e) {
        if (e == 0) return;
        const std::uint8_t* ent = entry(e, limit);
        if (!ent || le::u32(ent + 12) == 0) return;
        // The entry decides what the record is. One that neither field points at, such as a list
        // record, is left unchanged.
        if (pos == le::u32(ent + 16)) DWF_file_ConvertSecondaryRecord(width, length, pos);
        else if (pos == le::u32(ent + 12)) DWF_file_ConvertMainRecord(width, length, pos);
    });
    return 0;
}
