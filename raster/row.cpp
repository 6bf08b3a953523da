// raster/row.cpp — the row packer of raster image elements.
#include "raster/row.h"

#include <algorithm>
#include <cstring>

namespace {

// Packs one row in the form the encoding number picks and returns its size through the capacity
// argument, which changes only on success. Byte runs go through packPiece, which splits each piece
// into runs and literals, and a Writer that checks the room before each record; the other two
// forms write to the buffer directly. A byte-run or bit-run row that does not fit can leave its
// first part in the buffer.
constexpr std::int32_t kPiece = 8192;
// Longest record the writer emits (one below what the control byte could hold).
constexpr std::int32_t kRecordMax = 126;
constexpr std::int32_t kCountMax = 65535;

struct Writer {
    std::uint8_t* out;
    std::int32_t cap;
    std::int32_t at = 0;
    bool literal(const std::uint8_t* p, std::int32_t n) {
        while (n > 0) {
            const std::int32_t m = std::min(n, kRecordMax);
            if (at + m + 1 > cap) return false;
            // The control byte is the length less one: 200 bytes become a 125 with 126 bytes, then
            // a 73 with 74.
            out[at++] = static_cast<std::uint8_t>(m - 1);
            std::memcpy(out + at, p, static_cast<std::size_t>(m));
            at += m;
            p += m;
            n -= m;
        }
        return true;
    }
    bool repeat(std::uint8_t value, std::int32_t n) {
        while (n > 0) {
            const std::int32_t m = std::min(n, kRecordMax);
            if (at + 2 > cap) return false;
            // A run of 5 is stored as -4, the byte 252. A run of 127 leaves a remainder of 1,
            // whose control byte 0 reads the same as a one-byte literal.
            out[at++] = static_cast<std::uint8_t>(1 - m);
            out[at++] = value;
            n -= kRecordMax;
        }
        return true;
    }
};

bool packPiece(const std::uint8_t* p, std::int32_t n, Writer& w) {
    std::int32_t i = 0;
    while (i < n) {
        std::int32_t j = 1;
        while (i + j < n && p[i + j] == p[i]) ++j;
        if (j >= 3) {
            if (!w.repeat(p[i], j)) return false;
            i += j;
            continue;
        }
        // A literal: the one or two equal bytes, then bytes up to the first
        // of a following pair, or to the end of the piece.
        std::int32_t e = i + j;
        // The literal keeps the first byte of the pair it stops at: A B C C C C packs as 2 A B C,
        // then 254 C.
        while (e < n) {
            ++e;
            if (e < n && p[e] == p[e - 1]) break;
        }
        if (!w.literal(p + i, e - i)) return false;
        i = e;
    }
    return true;
}

}  // namespace

std::int32_t RAS_row_PackByteRuns(const std::uint8_t* input, std::int32_t length, std::uint8_t* out,
                                  std::int32_t& capacity) {
    Writer w{out, std::max(capacity, 0)};
    for (std::int32_t at = 0; at < length; at += kPiece) {
        if (!packPiece(input + at, std::min(kPiece, length - at), w)) return -1;
    }
    capacity = w.at;
    return 0;
}

void RAS_row_Pack(std::int16_t, std::uint8_t encoding, const std::uint8_t* row, std::int32_t rowLength,
                  std::uint8_t* out, std::int32_t& capacity, std::int16_t& status) {
    status = 1;
    if (!row || !out || rowLength < 0) return;
    switch (encoding) {
    case 0:
        if (capacity < rowLength) return;
        std::memcpy(out, row, static_cast<std::size_t>(rowLength));
        capacity = rowLength;
        status = 0;
        return;
    case 32: {
        status = -1;
        if (capacity < 2) return;
        // The count is 16 bits: records past 65535 bytes cannot be stored.
        std::int32_t room = std::min(capacity - 2, kCountMax);
        // The records start two bytes in because their count is known only afterwards; it is
        // stored low byte first, 300 as 44, 1.
        if (RAS_row_PackByteRuns(row, rowLength, out + 2, room) != 0) return;
        out[0] = static_cast<std::uint8_t>(room & 0xFF);
        out[1] = static_cast<std::uint8_t>(room >> 8);
        capacity = room + 2;
        status = 0;
        return;
    }
    case 101: {
        std::int32_t at = 0;
        auto put = [&](std::int32_t v) {
            if (at + 1 > capacity) return false;
            out[at++] = static_cast<std::uint8_t>(v);
            return true;
        };
        bool current = false;
        std::int32_t count = 0;
        // Counts alternate starting with clear pixels, so a row that begins set needs an empty
        // clear run first: 0xFF packs as 0 8 0.
        if (rowLength > 0 && (row[0] & 0x80)) {
            if (!put(0)) return;
            current = true;
        }
        for (std::int32_t b = 0; b < rowLength; ++b) {
            for (int bit = 7; bit >= 0; --bit) {
                const bool pixel = (row[b] >> bit) & 1;
                if (pixel == current) {
                    // 255 means 254 pixels with the same colour going on, so 304 clear pixels give
                    // 255 50 0.
                    if (count == 254) {
                        if (!put(255)) return;
                        count = 1;
                    } else {
                        ++count;
                    }
                } else {
                    if (!put(count)) return;
                    current = pixel;
                    count = 1;
                }
            }
        }
        // The closing 0 is unambiguous because only the first count can be 0; every later run
        // holds at least one pixel.
        if (!put(count) || !put(0)) return;
        capacity = at;
        status = 0;
        return;
    }
    default: return;
    }
}
