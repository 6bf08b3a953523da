// files/verswap.cpp — byte order of big-endian host drawing images.
#include "files/verswap.h"

#include "files/verconv.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns the directory, data records and header fields of a host drawing image in place between
// big-endian and machine byte order, in either direction. DWF_ver_SwapImage walks the data area
// twice: one pass for record headers and reference lists, one for bodies, which go by the
// directory entry naming the record to an element or a secondary layout. Bodies mix words, 32-bit
// values and reals, so each layout is spelled out as runs on a Turner, which clips them to the
// record. Sizes and counts inside a record steer the walk, so they are read in machine order
// whichever way the turn goes. Directory and headers must therefore be in machine order while
// bodies are turned.
enum Kind { kWords = 1, kDword = 2, kDouble = 3 };

// One run of a swap plan over an image with bounds.
struct Turner {
    HostImage& im;
    // Exclusive bound in 1-based dwords: with a limit of 101, dword 100 is the last usable one.
    std::uint32_t dataLimit;
    std::uint32_t end = 0;  // one past the record's last dword
    // 1 turns towards machine order, 2 turns back. The byte reversal is the same both ways; this
    // only decides whether a steering value is read after or before its turn.
    int direction = 1;

    // Dword numbers are 1-based, so dword 1 sits at byte 0 and dword 5 at byte 16. Null outside
    // the record or the data, which callers use as their stop or skip signal.
    std::uint8_t* at(std::uint32_t d) const {
        return d >= 1 && d < end && d < dataLimit && d <= im.dataDwords ? im.data + 4u * (d - 1u) : nullptr;
    }
    // n dwords of a kind from d, clipped to the record.
    void run(Kind kind, std::uint32_t d, std::int64_t n) const {
        // n is signed 64-bit so that a short record's "length - 2" or "size - 66" can come out
        // negative and simply turn nothing instead of wrapping to a huge count.
        if (n <= 0 || d < 1 || d >= end || d >= dataLimit) return;
        // n counts dwords for every kind, so a real takes 2. A run clipped to an odd number of
        // dwords leaves the last one as it was, because the real it belongs to is incomplete.
        const std::uint32_t count = static_cast<std::uint32_t>(std::min<std::int64_t>(n, std::min(end, dataLimit) - d));
        if (kind == kWords) DWF_ver_SwapDataWordPairs(im, count, d);
        else if (kind == kDword) DWF_ver_SwapDataDwords(im, count, d);
        else DWF_ver_SwapDataDoubles(im, count, d);
    }
    // Turns one unit at d and gives the dword there in machine order: read
    // after the turn going to machine order, before it going back.
    std::uint32_t turnRead(Kind kind, std::uint32_t d) const {
        const std::uint32_t before = u32(d);
        run(kind, d, kind == kDouble ? 2 : 1);
        // Both directions thus see the same sizes, counts and kinds, take the same branches and
        // stop at the same places, so a turn back undoes exactly what the turn in did.
        return direction == 1 ? u32(d) : before;
    }
    // The real's counterpart of turnRead. Both dwords must lie inside the record, otherwise the
    // result stays 0.
    double turnReadDouble(std::uint32_t d) const {
        double before = 0, after = 0;
        if (at(d) && at(d + 1)) std::memcpy(&before, at(d), 8);
        run(kDouble, d, 2);
        if (at(d) && at(d + 1)) std::memcpy(&after, at(d), 8);
        return direction == 1 ? after : before;
    }
    // The value of a dword as it stands, 0 outside.
    std::uint32_t u32(std::uint32_t d) const {
        const std::uint8_t* p = at(d);
        std::uint32_t v = 0;
        if (p) std::memcpy(&v, p, 4);
        return v;
    }
};

std::uint32_t rd32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A directory entry at position p: its 12 dwords.
void swapEntry(std::uint8_t* e) {
    // Zero reads the same in either byte order, so this test holds whether or not the entry has
    // been turned yet.
    const bool empty = rd32(e + 28) == 0;
    // The first three dwords differ by case: an empty entry has one 32-bit value and four words, a
    // used one six words. Both come to 12 bytes, and the nine dwords from byte 12 complete the 48.
    if (empty) {
        DWF_ver_SwapDwords(1, e);
        DWF_ver_SwapWords(4, e + 4);
    } else {
        DWF_ver_SwapWords(6, e);
    }
    DWF_ver_SwapDwords(9, e + 12);
}

void swapDirectory(HostImage& im, std::uint32_t dirLimit) {
    // The limit is exclusive and an incomplete entry at the end stays unturned: with a limit of
    // 30, the entries at 1 and 13 are turned and 25 is not, as it would reach to 36.
    for (std::uint32_t p = 1; p + 11 < dirLimit && p + 11 <= im.dirDwords; p += 12) swapEntry(im.dir + 4u * (p - 1u));
}

// The host-order entry of element position p, or null.
const std::uint8_t* entryAt(const HostImage& im, std::uint32_t p, std::uint32_t dirLimit) {
    // In 64 bits: a position near the top of the 32-bit range must not wrap
    // round into the directory.
    const std::uint64_t last = std::uint64_t{p} + 11;
    // An entry starts only at positions 1, 13, 25 and so on; a position between them would read
    // the middle of an entry as its type.
    if (p < 1 || (p - 1) % 12 != 0 || last >= dirLimit || last > im.dirDwords) return nullptr;
    return im.dir + 4u * (p - 1u);
}
// The type is the low 14 bits of the first dword's high half, the subtype bits 8 to 12. 0x0BD60300
// gives type 3030 and subtype 3. The entry must be in machine order.
std::uint16_t typeOf(const std::uint8_t* e) { return static_cast<std::uint16_t>(rd32(e) >> 16) & 0x3fff; }
int subOf(const std::uint8_t* e) { return static_cast<int>((rd32(e) >> 8) & 0x1f); }

// Walks the tagged groups that follow the two header dwords. The type of the owning element
// matters only for group 5101.
void swapSecondary(const Turner& t, std::uint32_t s, std::uint16_t type) {
    for (std::uint32_t q = s + 2; q < t.end;) {
        if (!t.at(q)) return;
        // The group's first word is its size in dwords, this one included, the second its key. On
        // a little-endian machine the bytes 00 05 0F A1 become 0x0FA10005: size 5, key 4001.
        const std::uint32_t h = t.turnRead(kWords, q), size = h & 0xffffu, key = h >> 16;
        // A size of 0 would keep q where it is and loop for ever.
        if (size == 0) return;
        const std::uint32_t r = q + 1;
        switch (key) {
        case 4001: t.run(kDword, r, 1); break;
        case 5001: case 5010: case 5041: case 5200: t.run(kDouble, r, size - 1); break;
        case 5002: case 5003: case 5030: t.run(kWords, r, size - 1); break;
        case 5004: case 5007: t.run(kWords, r, 1); break;
        case 5006: {
            // The kind in the low half selects how the rest of the group is laid out: one 32-bit
            // value, reals, or one word pair. With another kind the rest stays as it is.
            const std::uint32_t kind = t.turnRead(kWords, r) & 0xffffu;
            if (kind == 1) t.run(kDword, r + 1, 1);
            else if (kind == 2 || kind == 3) t.run(kDouble, r + 1, static_cast<std::int64_t>(size) - 2);
            else if (kind == 4 || kind == 5 || kind == 10) t.run(kWords, r + 1, 1);
            break;
        }
        // The dwords between the leading 32-bit value and q + 66 keep their bytes; a group of 66
        // dwords or fewer has no words to turn.
        case 5042: t.run(kDword, r, 1); t.run(kWords, q + 66, static_cast<std::int64_t>(size) - 66); break;
        case 5043: case 5100: t.run(kDword, r, size - 1); break;
        case 5101: {
            t.run(kDword, r, 1);
            const std::uint32_t group = type == 2 || type == 3 ? 6 : 10;
            // Only whole entries are turned, each two 32-bit values and then two or four reals.
            // For type 2 and size 14 they start at q + 2 and q + 8, the second ending exactly with
            // the group.
            for (std::uint32_t g = q + 2; g + group <= q + size; g += group) {
                t.run(kDword, g, 2);
                t.run(kDouble, g + 2, group - 2);
            }
            break;
        }
        // A group with an unlisted key keeps its content bytes but is still stepped over by its
        // size, so the groups after it are reached.
        default: break;
        }
        q += size;
    }
}

// Shared by types 2110 and 3130. Each loop is a size dword followed by edges; an edge opens with a
// word pair whose high half is its kind, which fixes how far the next edge lies.
void swapFillLoops(const Turner& t, std::uint32_t from) {
    for (std::uint32_t q = from; q < t.end;) {
        if (!t.at(q)) return;
        const std::uint32_t size = t.turnRead(kWords, q) & 0xffffu;
        if (size == 0) return;
        // Edges are held to the loop's own size as well as to the record, so a loop cannot run on
        // into the next one.
        const std::uint32_t loopEnd = std::min<std::uint32_t>(t.end, q + size);
        for (std::uint32_t p = q + 1; p < loopEnd;) {
            const std::uint32_t kind = t.turnRead(kWords, p) >> 16;
            std::uint32_t span = 0;
            if (kind == 2 || kind == 3) {
                t.run(kDouble, p + 1, 10);
                t.run(kDword, p + 11, 1);
                span = 12;
            } else if (kind == 15) {
                const std::uint32_t c = t.turnRead(kDword, p + 1);
                // c counts its own dword and the reals after it. With c = 9 the reals fill p + 2
                // to p + 9, the closing 32-bit value is at p + 10 and the next edge at p + 11. A c
                // of 0 or one past the loop ends this loop's edges.
                if (c == 0 || c > loopEnd - p) break;
                t.run(kDouble, p + 2, static_cast<std::int64_t>(c) - 1);
                t.run(kDword, p + 1 + c, 1);
                span = c + 2;
            } else if (kind == 21) {
                const double cd = t.turnReadDouble(p + 1);
                // The point count is stored as a real. The test is written so that NaN fails too,
                // and it must come before the cast, which is undefined for values outside the
                // integer's range.
                if (!(cd >= 0 && cd < 65536)) break;
                const std::uint32_t c = static_cast<std::uint32_t>(cd);
                // Four dwords, two reals, for each point: c = 2 fills p + 3 to p + 10, the closing
                // value is at p + 11 and the next edge at p + 12.
                t.run(kDouble, p + 3, 4ll * c);
                t.run(kDword, p + 3 + 4 * c, 1);
                span = 4 * c + 4;
            } else {
                // The length of an unknown edge is not known, so the rest of this loop is left
                // alone; the outer walk goes on at the next loop by the loop's size.
                break;
            }
            p += span;
        }
        q += size;
    }
}

void swapHatch(const Turner& t, std::uint32_t s) {
    // Payload words 0, 6 and 7: word pairs at s+2 (words 0, 1) and s+5 (6, 7),
    // the name in words 2-5 untouched; then the totals.
    std::uint8_t* p = t.at(s + 2);
    if (p) DWF_ver_Swap16(p, p);
    t.run(kWords, s + 5, 1);
    const std::uint32_t params = t.turnRead(kWords, s + 6) & 0xffffu;
    std::uint32_t q = s + 7;
    // The low half of s + 6 is the length in dwords of the parameter block that starts at s + 7.
    const std::uint32_t paramEnd = std::min<std::uint32_t>(t.end, s + 7 + params);
    while (q < paramEnd) {
        const std::uint32_t size = t.turnRead(kWords, q) & 0xffffu;
        if (size == 0) break;
        t.run(kDouble, q + 1, 2);
        q += size;
    }
    // The next part begins where the block length says, even if the parameter walk stopped early
    // on a size of 0.
    q = paramEnd;
    t.run(kWords, q, 1);
    for (q = q + 1; q < t.end;) {
        const std::uint32_t size = t.turnRead(kWords, q) & 0xffffu;
        t.run(kWords, q + 1, 1);
        // The size covers both leading word pairs, so less than 2 cannot be a valid entry, and 0
        // would not advance.
        if (size < 2) return;
        t.run(kDouble, q + 2, static_cast<std::int64_t>(size) - 2);
        q += size;
    }
}

// The value record of an element of type 3030-3032 (the referrer): its
// layout follows the referrer's type and subtype; "count" is the high half
// of the word pair at s+2, read in machine order.
void swapValueRecord(const Turner& t, std::uint32_t s, std::uint16_t rt, int rs) {
    // One letter for each dword, w for a word pair and d for a 32-bit value; returns the dword
    // after the last one turned, so that layouts can be chained.
    auto seq = [&](std::uint32_t from, const char* ops) {
        for (; *ops && from < t.end; ++ops, ++from) t.run(*ops == 'w' ? kWords : kDword, from, 1);
        return from;
    };
    auto groups = [&](std::uint32_t from, std::uint32_t n, const char* ops) {
        // Stopping at the record's end keeps a damaged count from looping beyond the data.
        for (std::uint32_t i = 0; i < n && from < t.end; ++i) from = seq(from, ops);
        return from;
    };
    auto countAt = [&](std::uint32_t d) { return d < t.end ? t.turnRead(kWords, d) >> 16 : 0u; };
    const bool counted = (rt == 3030 && (rs == 1 || rs == 2 || rs == 4 || (rs >= 6 && rs <= 13))) ||
                         (rt == 3031 && (rs == 1 || rs == 6 || rs == 7 || rs == 10)) ||
                         (rt == 3032 && (rs == 1 || rs == 6 || rs == 10));
    if (counted) {
        // With a count of 2, s + 3 and s + 5 are 32-bit values and s + 4 and s + 6 word pairs.
        groups(s + 3, countAt(s + 2), "dw");
    } else if (rt == 3030 && rs == 3) {
        seq(s + 2, "wdww");
    } else if (rt == 3030 && rs == 5) {
        groups(seq(s + 2, "wdww"), 3, "dw");
    } else if (rt == 3031 && rs == 5) {
        groups(seq(s + 2, "wdwww"), 2, "wd");
    } else if (rt == 3032 && rs == 5) {
        groups(seq(s + 2, "wdwww"), 2, "dw");
    } else if ((rt == 3031 || rt == 3032) && rs >= 2 && rs <= 4) {
        // The two leading triples fill s + 2 to s + 7, so the first count is at s + 8 and its
        // pairs begin at s + 9. A second count follows only when the first is at least 3; for
        // exactly 3 it is at s + 15.
        std::uint32_t p = groups(s + 2, 2, "wdw");
        const std::uint32_t c = countAt(p);
        p = groups(p + 1, c, "dw");
        if (c >= 3 && p < t.end) {
            const std::uint32_t d = countAt(p);
            groups(p + 1, d, "dw");
        }
    } else if (rt == 3031 && rs == 8) {
        groups(seq(s + 2, "wdwwdwwwdww"), 3, "dw");
    } else if (rt == 3031 && rs == 9) {
        seq(s + 2, "wdwdwwdwdwwdw");
    }
}

// Turns the body of one element from s + 2 on; the two header dwords belong to the header pass. A
// type or subtype without a layout here is left unturned.
void swapElement(const Turner& t, std::uint16_t type, int sub, std::uint32_t s, std::uint32_t n, const HostImage& im,
                 const std::uint8_t* entry, std::uint32_t dirLimit) {
    // Signed and wider than n, so the subtractions below may go negative for short records.
    const std::int64_t len = n;
    switch (type) {
    case 1: case 2: case 3: case 21: case 25: case 2000: case 3006: case 3017:
        t.run(kDouble, s + 2, len - 2);
        return;
    case 15: case 2002: {
        const bool all = (type == 15 && sub == 3) || (type == 2002 && (sub == 2 || sub == 5 || sub == 6 || sub == 7));
        const bool two = (type == 15 && (sub == 0 || sub == 1 || sub == 4)) || (type == 2002 && (sub == 0 || sub == 1));
        const bool one = (type == 15 && sub == 2) || (type == 2002 && (sub == 3 || sub == 4));
        // The subtypes differ in how many 32-bit values close the record after the reals. For n =
        // 12 with two of them, the reals fill s + 2 to s + 9 and the values are s + 10 and s + 11.
        if (all) t.run(kDouble, s + 2, len - 2);
        else if (two) { t.run(kDouble, s + 2, len - 4); t.run(kDword, s + n - 2, 2); }
        else if (one) { t.run(kDouble, s + 2, len - 3); t.run(kDword, s + n - 1, 1); }
        return;
    }
    case 2001: case 2003:
        t.run(kDouble, s + 2, len - 4);
        t.run(kDword, s + n - 2, 2);
        return;
    case 1000: case 1010:
        t.run(kDouble, s + 2, 2);
        t.run(kWords, s + 4, 1);
        t.run(kDouble, s + 5, 6);
        t.run(kWords, s + 11, 1);
        t.run(kDouble, s + 12, 6);
        if (type == 1010) t.run(kWords, s + 18, 1);
        return;
    case 2004:
        t.run(kWords, s + 2, 2);
        t.run(kDword, s + 4, 4);
        t.run(kDouble, s + 8, len - 8);
        return;
    case 2005:
        // Ten 32-bit values, three word pairs and one 32-bit value; the image
        // bytes after them are left alone.
        t.run(kDword, s + 2, 10);
        t.run(kWords, s + 12, 3);
        t.run(kDword, s + 15, 1);
        return;
    case 2006:
        t.run(kDouble, s + 2, 8);
        t.run(kDword, s + 10, 5);
        return;
    case 2110:
        t.run(kWords, s + 2, 1);
        t.run(kDouble, s + 3, 16);
        swapFillLoops(t, s + 19);
        return;
    case 3001: {
        t.run(kWords, s + 2, 1);
        t.run(kDouble, s + 3, 2);
        // The number of 32-bit values from s + 24 on is itself stored at s + 23; an excessive
        // count is clipped by run.
        t.run(kDword, s + 24, t.turnRead(kDword, s + 23));
        return;
    }
    case 3002:
        for (std::uint32_t q = s + 2; q + 1 < t.end; q += 2) t.run(kDword, q + 1, 1);
        return;
    case 3008:
        t.run(kWords, s + 2, 2);
        return;
    case 3009: {
        // The layout of a 3009 record depends on the element that refers to it. That element's
        // directory position is the second payload dword, back + 3, of the reference list named at
        // byte 32 of the entry.
        const std::uint32_t back = rd32(entry + 32);
        // The reference list is a different record, outside the bounds of t, so it needs a Turner
        // of its own ending just after back + 3.
        const Turner lt{t.im, t.dataLimit, std::min<std::uint32_t>(t.dataLimit, back + 4), t.direction};
        const std::uint8_t* first = back ? entryAt(im, lt.u32(back + 3), dirLimit) : nullptr;
        if (!first) return;
        const std::uint16_t ft = typeOf(first);
        if (ft == 3015 || ft == 3016 || (ft >= 3019 && ft <= 3021)) t.run(kDouble, s + 2, len - 2);
        else if (ft >= 3030 && ft <= 3032) swapValueRecord(t, s, ft, subOf(first));
        return;
    }
    case 3100:
        t.run(kWords, s + 2, n < 30 ? len - 2 : 27);
        // From s + 32 on only the second word of each dword is a number to turn; the first two
        // bytes stay in place.
        for (std::uint32_t q = s + 32; q < t.end; ++q)
            if (std::uint8_t* p = t.at(q)) DWF_ver_Swap16(p + 2, p + 2);
        return;
    case 3110:
        for (std::uint32_t q = s + 2; q + 1 < t.end; q += 2) {
            t.run(kDword, q, 1);
            t.run(kWords, q + 1, 1);
        }
        return;
    case 3111: swapHatch(t, s); return;
    case 3120:
        for (std::uint32_t q = s + 2; q + 2 < t.end; q += 3) {
            t.run(kDword, q, 1);
            t.run(kDouble, q + 1, 2);
        }
        return;
    case 3130:
        t.run(kDword, s + 2, 1);
        swapFillLoops(t, s + 3);
        return;
    case 3131:
        t.run(kDword, s + 2, 1);
        // Groups of 17 dwords from s + 4, of which one real and one word pair are turned. The
        // group's last dword is not turned, so the bound does not ask for it.
        for (std::uint32_t k = 4; s + k + 15 < t.end; k += 17) {
            t.run(kDouble, s + k + 13, 2);
            t.run(kWords, s + k + 15, 1);
        }
        return;
    case 3200:
        for (std::uint32_t q = s + 2; q + 13 <= t.end; q += 13) t.run(kWords, q, 3);
        return;
    case 3300:
        t.run(kDword, s + 2, 2);
        // Entries of 34 dwords: the first 24 are twelve reals, the other ten keep their bytes.
        for (std::uint32_t q = s + 4; q + 34 <= t.end; q += 34) t.run(kDouble, q, 24);
        return;
    default:
        if ((type >= 3003 && type <= 3005) || type == 3007 || type == 3011 || type == 3012 || type == 3015 ||
            type == 3016 || (type >= 3018 && type <= 3021) || (type >= 3030 && type <= 3032) || type == 3099 ||
            type == 3140 || type == 3400 || type == 3410 || (type >= 9000 && type <= 9500))
            t.run(kDword, s + 2, len - 2);
        return;
    }
}

}  // namespace

void DWF_ver_SwapValue(const void* source, void* target, int kind) {
    const std::size_t n = kind == 1 ? 2 : kind == 4 ? 8 : 4;
    // Going through a buffer lets source and target be the same place, as the array routines below
    // pass them, and puts no demand on alignment.
    std::uint8_t b[8];
    std::memcpy(b, source, n);
    std::reverse(b, b + n);
    std::memcpy(target, b, n);
}
void DWF_ver_Swap16(const void* s, void* t) { DWF_ver_SwapValue(s, t, 1); }
void DWF_ver_Swap32(const void* s, void* t) { DWF_ver_SwapValue(s, t, 2); }
void DWF_ver_SwapFloat(const void* s, void* t) { DWF_ver_SwapValue(s, t, 3); }
void DWF_ver_Swap64(const void* s, void* t) { DWF_ver_SwapValue(s, t, 4); }
void DWF_ver_SwapWords(std::size_t n, void* a) {
    for (std::size_t i = 0; i < n; ++i) DWF_ver_Swap16(static_cast<std::uint8_t*>(a) + 2 * i, static_cast<std::uint8_t*>(a) + 2 * i);
}
void DWF_ver_SwapDwords(std::size_t n, void* a) {
    for (std::size_t i = 0; i < n; ++i) DWF_ver_Swap32(static_cast<std::uint8_t*>(a) + 4 * i, static_cast<std::uint8_t*>(a) + 4 * i);
}
void DWF_ver_SwapDoubles(std::size_t n, void* a) {
    for (std::size_t i = 0; i < n; ++i) DWF_ver_Swap64(static_cast<std::uint8_t*>(a) + 8 * i, static_cast<std::uint8_t*>(a) + 8 * i);
}

void DWF_ver_SwapEntry(std::uint8_t* entry) { swapEntry(entry); }

namespace {
// The n dwords from first that lie inside the data area, or null.
std::uint8_t* dataRun(HostImage& im, std::uint32_t& n, std::uint32_t first) {
    // Clips n for the caller: with 10 data dwords, first = 8 and n = 5 leave n = 3. The
    // subtraction cannot wrap because first has been checked against dataDwords.
    if (first < 1 || first > im.dataDwords || n == 0) return nullptr;
    n = std::min(n, im.dataDwords - first + 1);
    return im.data + 4u * (first - 1u);
}
}  // namespace

void DWF_ver_SwapDataWordPairs(HostImage& im, std::uint32_t n, std::uint32_t first) {
    if (std::uint8_t* p = dataRun(im, n, first)) DWF_ver_SwapWords(2u * n, p);
}
void DWF_ver_SwapDataDwords(HostImage& im, std::uint32_t n, std::uint32_t first) {
    if (std::uint8_t* p = dataRun(im, n, first)) DWF_ver_SwapDwords(n, p);
}
void DWF_ver_SwapDataDoubles(HostImage& im, std::uint32_t n, std::uint32_t first) {
    // n is in dwords, so it is halved; an odd dword left over stays unturned.
    if (std::uint8_t* p = dataRun(im, n, first)) DWF_ver_SwapDoubles(n / 2, p);
}

void DWF_ver_SwapSecondary(HostImage& im, int direction, std::uint32_t length, std::uint32_t first,
                           std::uint32_t dirLimit, std::uint32_t dataLimit) {
    dataLimit = std::min<std::uint32_t>(dataLimit, im.dataDwords + 1);
    if (first < 1 || first >= dataLimit || length > dataLimit - first) return;
    const Turner t{im, dataLimit, first + length, direction};
    // The second header dword holds the owner's directory position, so this record's header and
    // the directory must already be in machine order.
    const std::uint8_t* e = entryAt(im, t.u32(first + 1), dirLimit);
    if (e) swapSecondary(t, first, typeOf(e));
}

void DWF_ver_SwapElement(HostImage& im, int direction, const ElementKind& kind, const std::uint8_t* entry,
                         std::uint32_t length, std::uint32_t first, std::uint32_t dirLimit, std::uint32_t dataLimit) {
    dataLimit = std::min<std::uint32_t>(dataLimit, im.dataDwords + 1);
    // A record that does not fit in whole is left untouched rather than turned in part.
    if (!entry || first < 1 || first >= dataLimit || length > dataLimit - first) return;
    const Turner t{im, dataLimit, first + length, direction};
    swapElement(t, kind.type, kind.subtype, first, length, im, entry, dirLimit);
}

void DWF_ver_SwapImage(HostImage& im, int direction, std::uint32_t dirLimit, std::uint32_t dataLimit) {
    if (direction != 1 && direction != 2) return;
    dataLimit = std::min<std::uint32_t>(dataLimit, im.dataDwords + 1);
    // Entries decide what each record is, so the directory is turned first on the way in and last
    // on the way back.
    if (direction == 1) swapDirectory(im, dirLimit);
    for (int pass = 1; pass <= 2; ++pass) {
        // Headers come first towards machine order and last on the way back, so the body pass
        // finds them readable in both directions.
        const bool headerPass = (direction == 1) == (pass == 1);
        std::uint32_t i = 1;
        while (i < dataLimit) {
            std::uint8_t* h0 = im.data + 4u * (i - 1u);
            std::uint8_t* h1 = i + 1 < dataLimit ? h0 + 4 : nullptr;
            if (headerPass && direction == 1) DWF_ver_SwapDwords(1, h0);
            // Readable in every case: just turned, turned by the earlier pass, or, on the way
            // back, not turned yet.
            const std::uint32_t length = rd32(h0);
            // A length of 0 or 1 has no room for a header, so the walk moves on by one dword until
            // it meets a record.
            if (length <= 1 || !h1) {
                if (headerPass && direction == 2) DWF_ver_SwapDwords(1, h0);
                ++i;
                continue;
            }
            if (headerPass && direction == 1) DWF_ver_SwapDwords(1, h1);
            const std::uint32_t position = rd32(h1);
            // Turned back only now, after length and position have been read from it.
            if (headerPass && direction == 2) DWF_ver_SwapDwords(2, h0);
            // A record past the data limit ends the walk; its header is turned.
            if (length > dataLimit - i) break;
            const Turner t{im, dataLimit, i + length, direction};
            if (const std::uint8_t* e = position ? entryAt(im, position, dirLimit) : nullptr; e && rd32(e + 28) != 0) {
                if (headerPass) {
                    // Reference lists go with the headers, not the bodies, because a 3009 body
                    // looks up its referrer in one that may lie anywhere in the data.
                    if (i == rd32(e + 32)) t.run(kDword, i + 2, static_cast<std::int64_t>(length) - 2);
                } else if (i == rd32(e + 24)) {
                    DWF_ver_SwapSecondary(im, direction, length, i, dirLimit, dataLimit);
                } else if (i == rd32(e + 28)) {
                    DWF_ver_SwapElement(im, direction, ElementKind{typeOf(e), subOf(e)}, e, length, i, dirLimit, dataLimit);
                } else if (i == rd32(e + 36)) {
                    t.run(kDword, i + 2, static_cast<std::int64_t>(length) - 2);
                }
            }
            // Cannot wrap: length was checked against the dwords left, so i ends at dataLimit at
            // most.
            i += length;
        }
    }
    if (direction == 2) swapDirectory(im, dirLimit);
}

// Takes no direction: reversing bytes is its own inverse, so a second call restores the fields.
// Callers must keep track of which order they are in.
void DWF_ver_SwapHeaderFields() {
    DWF_ver_SwapDwords(1, HOSTHEADER + 16);
    // The widened header words and reals of the descriptive block.
    DWF_ver_SwapDwords(2, HOSTHEADER + 224);
    // Follows the two dwords directly: 224 + 2 x 4 = 232, and the eleven reals end at 320.
    DWF_ver_SwapDoubles(11, HOSTHEADER + 232);
    // The host settings: their flag and number, eleven reals, two words.
    DWF_ver_SwapDwords(2, HOSTSETTINGS);
    DWF_ver_SwapDoubles(11, HOSTSETTINGS + 8);
    // The reals end at 8 + 11 x 8 = 96; the bytes from there to 136 are not turned.
    DWF_ver_SwapDwords(2, HOSTSETTINGS + 136);
}
