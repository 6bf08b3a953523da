#include "raster/img.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Palette {
    std::uint8_t r[256] = {}, g[256] = {}, b[256] = {};
};

Bytes rgbOf(const std::vector<std::uint32_t>& colours) {
    Bytes px;
    for (std::uint32_t c : colours) px.insert(px.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
    return px;
}

TEST(ColourReduction, GreyLevels) {
    const Bytes px = rgbOf({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    Palette p;
    Bytes out;
    ASSERT_EQ(RAS_img_Quantize(px.data(), 4, 1, p.r, p.g, p.b, 256, out, kQuantGrey), 0);
    EXPECT_EQ(out, (Bytes{87, 127, 39, 255}));
    EXPECT_EQ(p.r[200], 200);
    ASSERT_EQ(RAS_img_Quantize(px.data(), 4, 1, p.r, p.g, p.b, 0, out, kQuantMedianCut), 0);
    EXPECT_EQ(out[0], 87) << "a colour count of 0 means grey levels in any mode";
}

TEST(ColourReduction, FastModeKeepsFewColoursExactly) {
    // 200 distinct colours, not in order.
    std::vector<std::uint32_t> colours;
    for (int i = 0; i < 200; ++i) colours.push_back(static_cast<std::uint32_t>((i * 7919) % 200) * 0x010203u + 0x000100u);
    const Bytes px = rgbOf(colours);
    Palette p;
    Bytes out;
    ASSERT_EQ(RAS_img_Quantize(px.data(), 20, 10, p.r, p.g, p.b, 256, out, kQuantFast), 0);
    std::vector<std::uint32_t> sorted = colours;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t entry = static_cast<std::uint32_t>(p.r[i]) << 16 | static_cast<std::uint32_t>(p.g[i]) << 8 | p.b[i];
        ASSERT_EQ(entry, sorted[static_cast<std::size_t>(i)]) << "entry " << i;
    }
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t k = out[i];
        ASSERT_EQ(static_cast<std::uint32_t>(p.r[k]) << 16 | static_cast<std::uint32_t>(p.g[k]) << 8 | p.b[k], colours[i]);
    }
}

TEST(ColourReduction, FastModeWithManyColoursUsesTheFixedPalette) {
    std::vector<std::uint32_t> colours;
    for (int i = 0; i < 300; ++i) colours.push_back(static_cast<std::uint32_t>(i) * 0x000101u);
    colours.push_back(0xFFFFFF);
    colours.push_back(0xFFFFFF);
    const Bytes px = rgbOf(colours);
    Palette p;
    Bytes out;
    ASSERT_EQ(RAS_img_Quantize(px.data(), static_cast<std::int32_t>(colours.size()), 1, p.r, p.g, p.b, 256, out, kQuantFast), 0);
    EXPECT_EQ((std::vector<int>{p.r[255], p.g[255], p.b[255]}), (std::vector<int>{255, 255, 255}));
    EXPECT_EQ((std::vector<int>{p.r[0], p.g[0], p.b[0]}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(p.r[0x20], 36);  // (0x20 & 0xE0) x 255 / 224
    // White stays white though error reaches it from the left.
    EXPECT_EQ(out[colours.size() - 1], 255);
    EXPECT_EQ(out[colours.size() - 2], 255);
}

TEST(ColourReduction, MedianCut) {
    // One colour: one entry, every pixel 0.
    Bytes one = rgbOf(std::vector<std::uint32_t>(50, 0x336699));
    Palette p;
    Bytes out;
    ASSERT_EQ(RAS_img_Quantize(one.data(), 10, 5, p.r, p.g, p.b, 256, out, kQuantMedianCut), 0);
    EXPECT_EQ(out, Bytes(50, 0));
    EXPECT_EQ(p.r[0], (0x33 >> 3) * 8);
    EXPECT_EQ(p.g[0], (0x66 >> 3) * 8);

    // Eight well separated colours in blocks: each block maps to one entry
    // near its colour, and the entries differ.
    const std::uint32_t eight[8] = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0xFFFFFF};
    std::vector<std::uint32_t> image;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 64; ++x) image.push_back(eight[x / 8]);
    const Bytes px = rgbOf(image);
    ASSERT_EQ(RAS_img_Quantize(px.data(), 64, 16, p.r, p.g, p.b, 256, out, kQuantMedianCut), 0);
    std::set<std::uint8_t> used;
    for (int k = 0; k < 8; ++k) {
        const std::uint8_t i = out[static_cast<std::size_t>(8 * k + 3)];
        used.insert(i);
        const std::uint32_t c = eight[k];
        EXPECT_LE(std::abs(p.r[i] - static_cast<int>(c >> 16 & 0xFF)), 8) << k;
        EXPECT_LE(std::abs(p.g[i] - static_cast<int>(c >> 8 & 0xFF)), 8) << k;
        EXPECT_LE(std::abs(p.b[i] - static_cast<int>(c & 0xFF)), 8) << k;
    }
    EXPECT_EQ(used.size(), 8u);

    // A smooth ramp with fewer entries than colours still stays close.
    std::vector<std::uint32_t> ramp;
    for (int i = 0; i < 256; ++i) ramp.push_back(static_cast<std::uint32_t>(i) * 0x010101u);
    const Bytes rp = rgbOf(ramp);
    ASSERT_EQ(RAS_img_Quantize(rp.data(), 256, 1, p.r, p.g, p.b, 16, out, kQuantMedianCut), 0);
    long error = 0;
    for (int i = 0; i < 256; ++i) error += std::abs(p.r[out[static_cast<std::size_t>(i)]] - i);
    EXPECT_LT(error / 256, 24) << "mean error of a 16-entry ramp";
}

}  // namespace
