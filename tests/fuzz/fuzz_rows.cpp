// Raster rows as an image block holds them: byte 0 picks the encoding
// (stored, byte runs, bit runs), byte 1 the row length, byte 2 the rows to
// step over; the rest is the block. Every row fetched is decoded into a
// buffer of its declared width; nothing may be read or written past a
// capacity.
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "store/blk.h"
#include "store/packrow.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::int16_t encodings[3] = {kRowStored, kRowByteRuns, kRowBitRuns};
    const std::int16_t encoding = encodings[data[0] % 3];
    const std::int32_t rowlen = data[1];
    const std::int32_t k = data[2] % 8;
    const auto n = static_cast<std::int32_t>(size > 65536 ? 65536 : size) - 3;
    const std::int16_t block = MS_blk_Allocate(n);
    if (block < 0) return 0;
    MS_blk_WriteBytesLong(block, 0, data + 3, n);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowlen) + 1);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rowlen) + 1);
    std::int32_t pos = 0;
    for (int guard = 0; guard < 64; ++guard) {
        std::int32_t len = 0;
        Status st = 0;
        MS_pack_ReadBitRow(2, encoding, block, 0, n, pos, k, rowlen, row.data(), static_cast<std::int32_t>(row.size()),
                           len, st);
        if (st != 0) break;
        std::int32_t cap = rowlen;
        std::fill(pixels.begin(), pixels.end(), 0);
        MS_pack_WriteBitRow(1, encoding, row.data(), len, pixels.data(), cap, st);
        std::int32_t plain = rowlen;
        MS_pack_DecodePackBits(row.data(), len, pixels.data(), plain);
    }
    MS_blk_Free(block);
    return 0;
}
