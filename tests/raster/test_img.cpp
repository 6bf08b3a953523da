/*
 * Checks RAS_img_Quantize, which turns packed RGB bytes into one index per pixel and fills three
 * palette planes of 256 bytes. Test pixels are written as 0xRRGGBB numbers or computed in place,
 * and most results are judged by looking an index up in the palette and comparing the colour found
 * there. Grey levels come first, then the fast mode, then median cut with few colours, with a
 * gradient and with hand-traced boxes. Some tests call the function again with the same palette
 * and output vector, so their later checks rely on a call replacing what the one before it left.
 */
#include "raster/img.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Three separate planes, as the reduction takes them. They start at zero, so an entry that no call
// has written reads as black.
struct Palette {
    std::uint8_t r[256] = {}, g[256] = {}, b[256] = {};
};

Bytes rgbOf(const std::vector<std::uint32_t>& colours) {
    Bytes px;
    // Each cast keeps the lowest byte of the shifted value: 0x336699 becomes 0x33, 0x66, 0x99.
    for (std::uint32_t c : colours) px.insert(px.end(), {static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)});
    return px;
}

TEST(ColourReduction, GreyLevels) {
    const Bytes px = rgbOf({0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    Palette p;
    Bytes out;
    ASSERT_EQ(RAS_img_Quantize(px.data(), 4, 1, p.r, p.g, p.b, 256, out, kQuantGrey), 0);
    // The levels agree with weights of 11, 16 and 5 in 32, fractions dropped: 255 x 11 / 32 =
    // 87.6, 255 x 16 / 32 = 127.5, 255 x 5 / 32 = 39.8. White gets the full 255 because the
    // weights add up to 32.
    EXPECT_EQ(out, (Bytes{87, 127, 39, 255}));
    EXPECT_EQ(p.r[200], 200);
    ASSERT_EQ(RAS_img_Quantize(px.data(), 4, 1, p.r, p.g, p.b, 0, out, kQuantMedianCut), 0);
    EXPECT_EQ(out[0], 87) << "a colour count of 0 means grey levels in any mode";
}

TEST(ColourReduction, FastModeKeepsFewColoursExactly) {
    // 200 distinct colours, not in order.
    std::vector<std::uint32_t> colours;
    // 7919 has no factor in common with 200, so the remainders visit 0..199 once each in a
    // scrambled order: 0, 119, 38 and so on. The colour for 119 is 0x77F065, its blue having
    // carried into green.
    for (int i = 0; i < 200; ++i) colours.push_back(static_cast<std::uint32_t>((i * 7919) % 200) * 0x010203u + 0x000100u);
    const Bytes px = rgbOf(colours);
    Palette p;
    Bytes out;
    ASSERT_EQ(RAS_img_Quantize(px.data(), 20, 10, p.r, p.g, p.b, 256, out, kQuantFast), 0);
    std::vector<std::uint32_t> sorted = colours;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < 200; ++i) {
        // With few colours the fast mode lists them in ascending order of their packed value,
        // whatever order the pixels came in.
        const std::uint32_t entry = static_cast<std::uint32_t>(p.r[i]) << 16 | static_cast<std::uint32_t>(p.g[i]) << 8 | p.b[i];
        ASSERT_EQ(entry, sorted[static_cast<std::size_t>(i)]) << "entry " << i;
    }
    // The order of the entries says nothing about the indices, so every pixel is also followed
    // through the palette back to its own colour.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t k = out[i];
        ASSERT_EQ(static_cast<std::uint32_t>(p.r[k]) << 16 | static_cast<std::uint32_t>(p.g[k]) << 8 | p.b[k], colours[i]);
    }
}

TEST(ColourReduction, FastModeWithManyColoursUsesTheFixedPalette) {
    std::vector<std::uint32_t> colours;
    // Pixel i is i x 257, so 255 gives 0x00FFFF and 256 carries into red as 0x010100. No two are
    // equal, and with white there are 301 colours, more than 256 entries can hold exactly.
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

TEST(ColourReduction, MedianCutKeepsFewColoursExactly) {
    // One colour: one entry, the colour itself, every pixel 0.
    Bytes one = rgbOf(std::vector<std::uint32_t>(50, 0x336699));
    Palette p;
    Bytes out;
    ASSERT_EQ(RAS_img_Quantize(one.data(), 10, 5, p.r, p.g, p.b, 256, out, kQuantMedianCut), 0);
    EXPECT_EQ(out, Bytes(50, 0));
    EXPECT_EQ((std::vector<int>{p.r[0], p.g[0], p.b[0]}), (std::vector<int>{0x33, 0x66, 0x99}));

    // 207 colours, white among them: every pixel keeps its colour.
    std::vector<std::uint32_t> colours;
    // The same scrambling as in the fast test: 7919 and 206 share no factor, so all 206 multiples
    // occur once. The largest, 205 x 0x010305, stays below white, which therefore is a colour of
    // its own.
    for (int i = 0; i < 206; ++i) colours.push_back(static_cast<std::uint32_t>((i * 7919) % 206) * 0x010305u);
    colours.push_back(0xFFFFFF);
    const Bytes px = rgbOf(colours);
    ASSERT_EQ(RAS_img_Quantize(px.data(), 207, 1, p.r, p.g, p.b, 256, out, kQuantMedianCut), 0);
    // The vector held 50 indices after the first call; reading 207 here needs the second call to
    // have resized it.
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const std::uint8_t k = out[i];
        ASSERT_EQ(static_cast<std::uint32_t>(p.r[k]) << 16 | static_cast<std::uint32_t>(p.g[k]) << 8 | p.b[k], colours[i]) << i;
    }
}

TEST(ColourReduction, MedianCutEntriesAreTheMeansOfTheirPixels) {
    // A colour gradient of 16,384 colours into 256 entries.
    const int w = 256, h = 64;
    Bytes px;
    // Red rises as blue falls and green moves in steps of 4, so each (x, y) gives a different
    // colour and an entry has to stand for 64 pixels on average.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px.insert(px.end(), {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y * 4), static_cast<std::uint8_t>(255 - x)});
    Palette p;
    Bytes out;
    ASSERT_EQ(RAS_img_Quantize(px.data(), w, h, p.r, p.g, p.b, 256, out, kQuantMedianCut), 0);
    // Each entry is the mean colour of the pixels that take it.
    std::vector<long> sum(256 * 3, 0), count(256, 0);
    long error = 0;
    int worst = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t k = out[i];
        ++count[k];
        const int entry[3] = {p.r[k], p.g[k], p.b[k]};
        for (int c = 0; c < 3; ++c) {
            sum[3 * k + static_cast<std::size_t>(c)] += px[3 * i + static_cast<std::size_t>(c)];
            const int d = std::abs(entry[c] - px[3 * i + static_cast<std::size_t>(c)]);
            error += d;
            worst = std::max(worst, d);
        }
    }
    for (int k = 0; k < 256; ++k) {
        // An entry that no pixel took has no mean, and its count would be a division by zero.
        if (count[static_cast<std::size_t>(k)] == 0) continue;
        const int entry[3] = {p.r[k], p.g[k], p.b[k]};
        for (int c = 0; c < 3; ++c) {
            const double mean = static_cast<double>(sum[3 * static_cast<std::size_t>(k) + static_cast<std::size_t>(c)]) /
                                static_cast<double>(count[static_cast<std::size_t>(k)]);
            // Half a unit is the most that rounding to the nearest whole number can move a mean;
            // one cut down to the whole number below could miss by nearly 1.
            EXPECT_NEAR(entry[c], mean, 0.5) << "entry " << k;
        }
    }
    // Closer than a plain reduction without the means (mean error 5.7 a
    // component on a gradient), and no speckles far off.
    EXPECT_LT(static_cast<double>(error) / static_cast<double>(3 * w * h), 5.7);
    EXPECT_LE(worst, 48);

    // Equal colours always take the same entry: no diffusion moves them.
    Bytes flat = rgbOf(std::vector<std::uint32_t>(40, 0x808080));
    // Red wraps after 255, so pixel 256 is (0, 128, 9). These 300 pixels hold far more than 16
    // colours, which forces a real reduction around the flat run.
    for (int i = 0; i < 300; ++i) flat.insert(flat.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i / 2), 9});
    ASSERT_EQ(RAS_img_Quantize(flat.data(), 340, 1, p.r, p.g, p.b, 16, out, kQuantMedianCut), 0);
    EXPECT_EQ(std::count(out.begin(), out.begin() + 40, out[0]), 40);
}

TEST(ColourReduction, MedianCutSplitsAtTheMedianSliceOfTheLongestAxis) {
    // Each box is cut along its longest axis at the first slice whose running
    // count reaches half its pixels (one further when that is its first
    // slice); the new box holds the slices below and heads the list, so it
    // takes the lower entry. Entries are the means of their boxes' pixels.
    struct Run {
        std::uint32_t colour;
        int pixels;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;
        std::int32_t wanted;
        std::vector<std::uint32_t> palette;  // entries 0, 1, ...
        std::vector<int> entryOfRun;
    };
    // In the first case 6 of 12 pixels lie in slice 0, so the cut moves one slice on and the rest
    // average (0x50 + 0xF8) / 2 = 0xA4. In the second the running counts 2 and 7 of 13 cut black
    // off; black cannot be cut again, so the other box splits next. Its lower part, 0x500000, goes
    // to the head as entry 0 and black becomes entry 1. The last box has blue 40 / 6, rounded to
    // 7.
    const Case cases[] = {
        {"half reached in the first slice: the cut is after it",
         {{0x000000, 6}, {0x500000, 3}, {0xF80000, 3}}, 2, {0x000000, 0xA40000}, {0, 1, 1}},
        {"the box that can still be cut is cut next, the new one ahead of the older ones",
         {{0x000000, 2}, {0x500000, 5}, {0xF80000, 5}, {0xF80028, 1}}, 3, {0x500000, 0x000000, 0xF80007}, {1, 0, 2, 2}},
        {"green is the longest axis",
         {{0x000000, 1}, {0x00F800, 1}, {0x008000, 1}}, 2, {0x000000, 0x00BC00}, {0, 1, 1}},
        {"blue is the longest axis, green longer than red",
         {{0x000000, 2}, {0x0010F8, 1}, {0x081080, 1}}, 2, {0x000000, 0x0410BC}, {0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> colours;
        for (const Run& r : c.runs) colours.insert(colours.end(), static_cast<std::size_t>(r.pixels), r.colour);
        const Bytes px = rgbOf(colours);
        Palette p;
        Bytes out;
        ASSERT_EQ(RAS_img_Quantize(px.data(), static_cast<std::int32_t>(colours.size()), 1, p.r, p.g, p.b, c.wanted,
                                   out, kQuantMedianCut),
                  0);
        for (std::size_t k = 0; k < c.palette.size(); ++k)
            EXPECT_EQ(static_cast<std::uint32_t>(p.r[k]) << 16 | static_cast<std::uint32_t>(p.g[k]) << 8 | p.b[k],
                      c.palette[k])
                << "entry " << k;
        // Runs lie one after another in the picture, so this index carries on from run to run and
        // must not restart.
        std::size_t i = 0;
        for (std::size_t r = 0; r < c.runs.size(); ++r)
            for (int n = 0; n < c.runs[r].pixels; ++n, ++i) EXPECT_EQ(out[i], c.entryOfRun[r]) << "run " << r;
    }
}

}  // namespace
