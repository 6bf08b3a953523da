// The raster element's 56-byte payload as fields: decoded from a byte image
// written out by hand, every field a value of its own, and encoded back.
#include "raster/image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Little-endian fields at their offsets: reals at 0..39 (centre, direction,
// scale, two counts between, resolutions), the image number's digits at 40
// and 41, the negative flag 42, the encoding 43, a reserved word 44, the
// depth 46, a reserved word 48, the block 50, the data length 52.
void putFloat(std::uint8_t* b, int at, float v) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

TEST(RasterPayload, EveryFieldComesFromItsOwnBytesAndGoesBack) {
    std::uint8_t b[56] = {};
    putFloat(b, 0, 12.5f);     // centre x
    putFloat(b, 4, -7.25f);    // centre y
    putFloat(b, 8, 0.6f);      // direction x
    putFloat(b, 12, 0.8f);     // direction y
    putFloat(b, 16, 2.0f);     // scale x
    putFloat(b, 20, 3.0f);     // scale y
    b[24] = 0x18;              // rows 0x0118 = 280
    b[25] = 0x01;
    b[28] = 0x2C;              // width 0x012C = 300
    b[29] = 0x01;
    putFloat(b, 32, 150.0f);   // x resolution
    putFloat(b, 36, 200.0f);   // y resolution
    b[40] = '7';               // units digit
    b[41] = '4';               // tens digit
    b[42] = 1;                 // negative
    b[43] = 2;                 // encoding
    b[44] = 0x34;              // reserved word 0x1234
    b[45] = 0x12;
    b[46] = 8;                 // depth
    b[48] = 0x78;              // reserved word 0x5678
    b[49] = 0x56;
    b[50] = 0x0B;              // block 11
    b[52] = 0x40;              // data length 0x00030240
    b[53] = 0x02;
    b[54] = 0x03;
    RasterImage im;
    RAS_image_Decode(b, im);
    EXPECT_EQ(im.centre[0], 12.5f);
    EXPECT_EQ(im.centre[1], -7.25f);
    EXPECT_EQ(im.direction[0], 0.6f);
    EXPECT_EQ(im.direction[1], 0.8f);
    EXPECT_EQ(im.scale[0], 2.0f);
    EXPECT_EQ(im.scale[1], 3.0f);
    EXPECT_EQ(im.rows, 280);
    EXPECT_EQ(im.width, 300);
    EXPECT_EQ(im.resolution[0], 150.0f);
    EXPECT_EQ(im.resolution[1], 200.0f);
    EXPECT_EQ(im.number[0], '7');
    EXPECT_EQ(im.number[1], '4');
    EXPECT_EQ(im.negative, 1);
    EXPECT_EQ(im.encoding, 2);
    EXPECT_EQ(im.reserved44, 0x1234);
    EXPECT_EQ(im.bits, 8);
    EXPECT_EQ(im.reserved48, 0x5678);
    EXPECT_EQ(im.block, 11);
    EXPECT_EQ(im.dataLength, 0x30240);
    std::uint8_t back[56];
    std::memset(back, 0xEE, sizeof back);
    RAS_image_Encode(im, back);
    EXPECT_EQ(std::memcmp(back, b, sizeof b), 0) << "the encoding gives the same 56 bytes";
}

}  // namespace
