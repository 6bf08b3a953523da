// store/packrow.cpp — reading, decoding and writing the pixel rows of a raster image element.
#include "store/packrow.h"

#include <algorithm>
#include <cstring>

#include "store/blk.h"

namespace {

// Reads n bytes at pos of the block when they lie before end; false otherwise.
bool readRange(std::int16_t slot, std::int64_t pos, std::int64_t n, std::int64_t end, std::uint8_t* dst) {
    // Positions are 64-bit so that the sum cannot wrap before it is compared with end. An empty
    // range succeeds without reading the block.
    if (pos < 0 || n < 0 || pos + n > end) return false;
    return n == 0 || MS_blk_ReadBytesLong(slot, static_cast<std::int32_t>(pos), dst,
                                          static_cast<std::int32_t>(n)) == 0;
}

// One byte-run row at `at`: its records into buf. The position past it, or -1.
std::int64_t readByteRunRow(std::int16_t slot, std::int64_t at, std::int64_t end, std::uint8_t* buf,
                            std::int32_t bufSize, std::int32_t& len) {
    // A row starts with its record length as a little-endian word that does not count itself. With
    // 05 00 at position 100, the records are bytes 102 to 106 and the next row starts at 107.
    std::uint8_t count[2];
    if (!readRange(slot, at, 2, end, count)) return -1;
    const std::int32_t n = count[0] | count[1] << 8;
    if (n > bufSize || !readRange(slot, at + 2, n, end, buf)) return -1;
    len = n;
    return at + 2 + n;
}

// One bit-run row at `at`, up to its terminator: the bytes before the
// terminator into buf. The position past the terminator, or -1.
std::int64_t readBitRunRow(std::int16_t slot, std::int64_t at, std::int64_t end, std::int32_t rowlen,
                           std::uint8_t* buf, std::int32_t bufSize, std::int32_t& len) {
    // The row's length is not stored, so the terminator is searched for in pieces of rowlen + 1
    // bytes, with at least one byte per piece.
    const std::int64_t piece = std::max<std::int64_t>(rowlen, 0) + 1;
    std::int64_t have = 0;
    while (have < bufSize) {
        // Clipped to the room left in buf and to the bytes before end; reaching end without a
        // terminator leaves nothing to read and fails.
        const std::int64_t want = std::min({piece, static_cast<std::int64_t>(bufSize) - have, end - (at + have)});
        if (want <= 0 || !readRange(slot, at + have, want, end, buf + have)) return -1;
        // A zero in byte 0 is not a terminator but the mark of a row that starts with a set run,
        // so the search begins at byte 1. The bytes 00 05 03 00 give len 3 and a next row at at +
        // 4.
        for (std::int64_t i = std::max<std::int64_t>(have, 1); i < have + want; ++i) {
            if (buf[i] != 0) continue;
            len = static_cast<std::int32_t>(i);
            return at + i + 1;
        }
        have += want;
    }
    // The buffer filled up without a terminator. It needs room for the terminator too, one byte
    // more than the len returned.
    return -1;
}

// Expands byte-run records. 0, or -1 past the capacity or on a cut record.
int decodeByteRuns(const std::uint8_t* src, std::int32_t n, std::uint8_t* dst, std::int32_t cap, std::int32_t& out) {
    std::int32_t i = 0, o = 0;
    while (i < n) {
        // The control byte is signed: 0 to 127 copies the next c + 1 bytes, a negative one repeats
        // the next byte. 02 41 42 43 FE 00 expands to 41 42 43 00 00 00.
        const auto c = static_cast<std::int8_t>(src[i++]);
        if (c >= 0) {
            const std::int32_t m = c + 1;
            // Both the source and the room are checked before copying, but records expanded
            // earlier stay in dst when this fails.
            if (i + m > n || o + m > cap) return -1;
            std::memcpy(dst + o, src + i, static_cast<std::size_t>(m));
            i += m;
            o += m;
        } else {
            // Every negative control repeats 1 - c times, -128 as well (129).
            const std::int32_t m = 1 - c;
            if (i >= n || o + m > cap) return -1;
            std::memset(dst + o, src[i++], static_cast<std::size_t>(m));
            o += m;
        }
    }
    out = o;
    return 0;
}

// Sets count bits from bit position from, top bit of each byte first, and leaves the others as
// they are. The caller checks the bounds. For from 5 and count 12, bits 5-7 are set singly, byte 1
// at once, then bit 16.
void paintSet(std::uint8_t* dst, std::int64_t from, std::int64_t count) {
    std::int64_t p = from;
    const std::int64_t to = from + count;
    while (p < to && (p & 7) != 0) {
        dst[p >> 3] = static_cast<std::uint8_t>(dst[p >> 3] | (0x80 >> (p & 7)));
        ++p;
    }
    // With eight or more bits left, p is on a byte boundary, because the loop above stops early
    // only at the end of the run.
    if (to - p >= 8) {
        std::memset(dst + (p >> 3), 0xFF, static_cast<std::size_t>((to - p) >> 3));
        p += (to - p) & ~std::int64_t{7};
    }
    for (; p < to; ++p) dst[p >> 3] = static_cast<std::uint8_t>(dst[p >> 3] | (0x80 >> (p & 7)));
}

// Paints bit runs. 0, or -1 when they pass the capacity.
int decodeBitRuns(const std::uint8_t* src, std::int32_t n, std::uint8_t* dst, std::int32_t cap, std::int32_t& out) {
    const std::int64_t bits = static_cast<std::int64_t>(std::max(cap, 0)) * 8;
    std::int64_t at = 0, run = 0;
    bool set = false;
    std::int32_t i = 0;
    // Rows start with a clear run unless a leading zero byte says the first run is set.
    if (n > 0 && src[0] == 0) {
        set = true;
        i = 1;
    }
    // Ends the current run. A clear run only moves the position and writes nothing, so dst must be
    // zeroed beforehand for its pixels to read as 0.
    auto flush = [&]() {
        if (at + run > bits) return false;
        if (set) paintSet(dst, at, run);
        at += run;
        run = 0;
        return true;
    };
    for (; i < n; ++i) {
        const std::uint8_t b = src[i];
        if (b == 0) break;  // a terminator handed in with the row
        // 255 adds 254 and keeps the run open without changing colour: a run of 300 is stored as
        // 255 46.
        if (b == 255) {
            run += 254;
            continue;
        }
        run += b;
        if (!flush()) return -1;
        set = !set;
    }
    // Paints a run left open by a final 255.
    if (run > 0 && !flush()) return -1;
    // The result counts pixels, not bytes, and is at least 1 even for an empty row.
    out = static_cast<std::int32_t>(std::max<std::int64_t>(at, 1));
    return 0;
}

}  // namespace

// Fetches the still encoded row k, counted from base + pos, and moves pos past it, so repeated
// calls with k = 0 walk through the rows in order. On failure pos and len keep their values,
// though buf may have been overwritten.
void MS_pack_ReadBitRow(std::int16_t mode, std::int16_t encoding, std::int16_t slot, std::int32_t base,
                        std::int32_t end, std::int32_t& pos, std::int32_t k, std::int32_t rowlen,
                        std::uint8_t* buf, std::int32_t bufSize, std::int32_t& len, Status& status) {
    status = 1;
    const std::int32_t blockSize = MS_blk_Size(slot);
    if (mode != 2 || !buf || bufSize < 0 || k < 0 || blockSize <= 0) return;
    // An end of 0 or less means the whole block, and a larger end is cut to the block's size.
    const std::int64_t limit = end > 0 ? std::min(end, blockSize) : blockSize;
    std::int64_t at = static_cast<std::int64_t>(base) + pos;
    std::int32_t fetched = 0;
    switch (encoding) {
    case kRowStored: {
        if (rowlen < 0 || rowlen > bufSize) return;
        // Stored rows have equal lengths, so the rows before k are skipped by arithmetic.
        at += static_cast<std::int64_t>(k) * rowlen;
        if (!readRange(slot, at, rowlen, limit, buf)) return;
        fetched = rowlen;
        at += rowlen;
        break;
    }
    case kRowByteRuns:
        // Encoded rows vary in length, so rows 0 to k are read one after another into the same
        // buffer, which finally holds row k. A failed row makes at negative and stops the loop.
        for (std::int32_t r = 0; r <= k && at >= 0; ++r) at = readByteRunRow(slot, at, limit, buf, bufSize, fetched);
        break;
    case kRowBitRuns:
        for (std::int32_t r = 0; r <= k && at >= 0; ++r)
            at = readBitRunRow(slot, at, limit, rowlen, buf, bufSize, fetched);
        break;
    default: return;
    }
    if (at < 0 || at - base > INT32_MAX) return;
    pos = static_cast<std::int32_t>(at - base);
    len = fetched;
    status = 0;
}

// Decodes one row into dst. On entry len is the room in bytes; on success it becomes the bytes
// written, or for bit runs the pixel count. On failure len is unchanged, but dst may be partly
// written.
void MS_pack_WriteBitRow(std::int16_t mode, std::int16_t encoding, const std::uint8_t* src, std::int32_t n,
                         std::uint8_t* dst, std::int32_t& len, Status& status) {
    status = 1;
    if (mode != 1 || (!src && n > 0) || n < 0 || !dst) return;
    std::int32_t out = 0;
    switch (encoding) {
    case kRowStored:
        if (len < n) return;
        if (n > 0) std::memcpy(dst, src, static_cast<std::size_t>(n));
        len = n;
        status = 0;
        return;
    case kRowByteRuns:
        // The decoder takes the room and returns the size through the same argument, so a copy
        // protects len if it fails.
        out = len;
        status = static_cast<Status>(MS_pack_DecodePackBits(src, n, dst, out));
        break;
    case kRowBitRuns:
        status = static_cast<Status>(decodeBitRuns(src, n, dst, len, out));
        break;
    default: return;
    }
    if (status == 0) len = out;
}

// A null src is accepted when n is 0, which gives len 0, and a negative len counts as no room.
int MS_pack_DecodePackBits(const std::uint8_t* src, std::int32_t n, std::uint8_t* dst, std::int32_t& len) {
    if ((!src && n > 0) || (!dst && len > 0) || n < 0) return -1;
    std::int32_t out = 0;
    if (decodeByteRuns(src, n, dst, std::max(len, 0), out) != 0) return -1;
    len = out;
    return 0;
}
