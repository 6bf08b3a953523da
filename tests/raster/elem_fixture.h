// tests/raster/elem_fixture.h — raster elements made by hand for the tests
// of the operations that rewrite them: rows given as pixels, packed in any
// row encoding into an image block, the payload written field by field; and
// the rows of an element read back through the store's own row readers.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/le.h"
#include "raster/row.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/packrow.h"

namespace rasterelem {

using Bytes = std::vector<std::uint8_t>;

// A 1-bit row of pixels written as '1' and '0' (other characters: 0),
// most significant bit first, padded with clear bits to whole bytes.
inline Bytes Bits(const std::string& pixels) {
    Bytes b((pixels.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i] == '1') b[i / 8] = static_cast<std::uint8_t>(b[i / 8] | (0x80 >> (i % 8)));
    return b;
}

// The payload fields a test chooses.
struct Spec {
    std::int32_t width = 0;
    std::int32_t bits = 1;  // 1 or 8
    std::uint8_t encoding = 32;
    std::uint8_t negative = 0;
    float centre[2] = {0, 0};
    float direction[2] = {1, 0};
    float scale[2] = {1, 1};
    float resolution[2] = {1, 1};
    Bytes colourMap;  // 768 bytes for 8-bit images (a grey ramp when empty)
};

// Stores a raster element of the rows in the current container.
inline ElementHandle Make(const Spec& s, const std::vector<Bytes>& rows) {
    Bytes block;
    if (s.bits == 8) {
        Bytes map = s.colourMap;
        if (map.empty())
            for (int c = 0; c < 3; ++c)
                for (int i = 0; i < 256; ++i) map.push_back(static_cast<std::uint8_t>(i));
        block = map;
    }
    for (const Bytes& r : rows) {
        Bytes packed(r.size() * 8 + 16);
        std::int32_t capacity = static_cast<std::int32_t>(packed.size());
        std::int16_t status = 9;
        RAS_row_Pack(1, s.encoding, r.data(), static_cast<std::int32_t>(r.size()), packed.data(), capacity, status);
        EXPECT_EQ(status, 0) << "the fixture's row packs";
        block.insert(block.end(), packed.begin(), packed.begin() + capacity);
    }
    const std::int16_t slot = MS_blk_Allocate(static_cast<std::int32_t>(block.size()));
    EXPECT_GE(slot, 0);
    MS_blk_WriteBytesLong(slot, 0, block.data(), static_cast<std::int32_t>(block.size()));
    std::int16_t spec[8] = {etype::raster, 0, 1, 0, 0, 0, 0, 0};
    const std::uint32_t zeros[14] = {};
    std::uint16_t serial = 0;
    ElementHandle h;
    Status st = 0;
    MS_elem_StoreElement(spec, 14, zeros, serial, h, st);
    EXPECT_EQ(st, 0);
    char digits[2] = {'0', '0'};
    EXPECT_EQ(MS_file_AllocateImageNumber(h.model, digits), 0);
    std::uint8_t p[56] = {};
    le::putf32(p + 0, s.centre[0]);
    le::putf32(p + 4, s.centre[1]);
    le::putf32(p + 8, s.direction[0]);
    le::putf32(p + 12, s.direction[1]);
    le::putf32(p + 16, s.scale[0]);
    le::putf32(p + 20, s.scale[1]);
    le::put32(p + 24, static_cast<std::uint32_t>(rows.size()));
    le::put32(p + 28, static_cast<std::uint32_t>(s.width));
    le::putf32(p + 32, s.resolution[0]);
    le::putf32(p + 36, s.resolution[1]);
    p[40] = static_cast<std::uint8_t>(digits[1]);
    p[41] = static_cast<std::uint8_t>(digits[0]);
    p[42] = s.negative;
    p[43] = s.encoding;
    le::put16(p + 46, static_cast<std::uint16_t>(s.bits));
    le::put16(p + 50, static_cast<std::uint16_t>(slot));
    le::put32(p + 52, static_cast<std::uint32_t>(block.size()));
    MS_file_AttachImageBlock(h, slot, static_cast<std::int32_t>(block.size()));
    std::uint32_t d[14];
    std::memcpy(d, p, sizeof p);
    MS_elem_WriteData(h, 14, 0, d);
    return h;
}

inline Bytes Payload(const ElementHandle& h) {
    std::uint32_t d[14] = {};
    MS_elem_ReadData(h, 14, 0, d);
    Bytes b(56);
    std::memcpy(b.data(), d, 56);
    return b;
}

inline std::int32_t Rows(const Bytes& p) { return le::s32(p.data() + 24); }
inline std::int32_t Width(const Bytes& p) { return le::s32(p.data() + 28); }
inline std::int16_t Block(const Bytes& p) { return le::s16(p.data() + 50); }
inline std::int32_t Length(const Bytes& p) { return le::s32(p.data() + 52); }
inline std::uint8_t Encoding(const Bytes& p) { return p[43]; }
inline float Real(const Bytes& p, int offset) { return le::f32(p.data() + offset); }

// The element's rows as plain pixel bytes, through the store's readers;
// empty when a row cannot be read.
inline std::vector<Bytes> PixelRows(const ElementHandle& h) {
    const Bytes p = Payload(h);
    const bool eight = le::s16(p.data() + 46) > 1;
    const std::int32_t width = Width(p), rowBytes = eight ? width : (width + 7) / 8;
    std::vector<Bytes> out;
    std::int32_t pos = 0;
    for (std::int32_t r = 0; r < Rows(p); ++r) {
        Bytes fetched(static_cast<std::size_t>(rowBytes) * 8 + 70000), row(static_cast<std::size_t>(rowBytes), 0);
        std::int32_t len = 0, decoded = rowBytes;
        Status st = 9;
        MS_pack_ReadBitRow(2, Encoding(p), Block(p), eight ? 768 : 0, Length(p), pos, 0, rowBytes, fetched.data(),
                           static_cast<std::int32_t>(fetched.size()), len, st);
        if (st != 0) return {};
        MS_pack_WriteBitRow(1, Encoding(p), fetched.data(), len, row.data(), decoded, st);
        if (st != 0) return {};
        out.push_back(row);
    }
    return out;
}

inline int UsedBlocks() {
    int n = 0;
    for (std::int16_t b = 0; b < kMemoryBlockCount; ++b) n += MS_blk_Size(b) > 0 ? 1 : 0;
    return n;
}

}  // namespace rasterelem
