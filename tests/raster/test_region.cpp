// Regions of raster images: the mask an outline makes, cutting a region
// out, erasing it, pasting it opaque and transparent in 1 and 8 bits, and
// storing it as an element of its own; flat outlines and bad rows that
// change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "defaults/status.h"
#include "raster/region.h"
#include "tests/raster/elem_fixture.h"
#include "tests/store/fixture.h"

using namespace rasterelem;

namespace {

class RegionTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        MS_file_ResetImageNumbers();
        MS_file_ResetImageBlocks();
        kvdtrdv_status_reset();
    }

    // The model point of a pixel corner: column c, row r from the top left.
    static void Corner(const ElementHandle& h, double c, double r, float& x, float& y) {
        RasterImage im;
        ImageFrame f;
        ASSERT_TRUE(RAS_image_Read(h, im));
        ASSERT_TRUE(RAS_region_Frame(im, f));
        x = static_cast<float>(f.left + c * f.perPixelX);
        y = static_cast<float>(f.top - r * f.perPixelY);
    }

    // A closed outline of pixel corners (the first repeated at the end).
    static std::vector<float> Outline(const ElementHandle& h, const std::vector<std::pair<double, double>>& corners) {
        std::vector<float> o{static_cast<float>(corners.size() + 1)};
        for (std::size_t i = 0; i <= corners.size(); ++i) {
            const auto& p = corners[i % corners.size()];
            float x = 0, y = 0;
            Corner(h, p.first, p.second, x, y);
            o.push_back(x);
            o.push_back(y);
        }
        return o;
    }

    // The region of columns c0..c1 and rows r0..r1 (inclusive) cut out.
    static Region Cut(const ElementHandle& h, int c0, int r0, int c1, int r1) {
        Region r;
        r.source = h;
        const std::vector<float> o = Outline(h, {{c0, r0}, {c1, r0}, {c1, r1}, {c0, r1}});
        EXPECT_EQ(RAS_region_Mask(r.mask, h, o.data(), r.box, r.size, true), 0);
        EXPECT_EQ(r.size.width, c1 - c0 + 1);
        EXPECT_EQ(r.size.height, r1 - r0 + 1);
        EXPECT_EQ(RAS_region_Extract(kExtractCut, r, h, nullptr), 0);
        return r;
    }

    // Where a region's reference goes for its first pixel to land on
    // column c, row r of the target.
    static std::vector<float> At(const Region& reg, const ElementHandle& target, int c, int r) {
        float x = 0, y = 0;
        Corner(target, c + reg.size.width / 2.0, r + reg.size.height / 2.0, x, y);
        return {x, y};
    }
};

std::vector<Bytes> Picture(const std::vector<std::string>& rows) {
    std::vector<Bytes> out;
    for (const auto& r : rows) out.push_back(Bits(r));
    return out;
}

std::string BitText(const std::uint8_t* row, int width) {
    std::string s;
    for (int i = 0; i < width; ++i) s += (row[i / 8] >> (7 - i % 8)) & 1 ? '1' : '0';
    return s;
}

// A region's 1-bit pixels as rows of '0' and '1'.
std::vector<std::string> Text(const Bytes& pixels, int width) {
    const std::size_t rowBytes = static_cast<std::size_t>((width + 7) / 8);
    std::vector<std::string> out;
    for (std::size_t at = 0; at + rowBytes <= pixels.size(); at += rowBytes) out.push_back(BitText(&pixels[at], width));
    return out;
}

// An element's 1-bit rows the same way.
std::vector<std::string> TextRows(const ElementHandle& h) {
    std::vector<std::string> out;
    for (const Bytes& r : PixelRows(h)) out.push_back(BitText(r.data(), Width(Payload(h))));
    return out;
}

TEST_F(RegionTest, ATriangleOverTheLowerLeftHalfFillsRowsUpToTheDiagonalWithinTheWidth) {
    // Corners (0, W), (W, W), (0, 0) of a W x W image make a box of W - 1
    // pixels' width, W pixels with both ends; the triangle's vertices land on
    // columns 0 and W, rows W - 1 and -1: row j holds columns 0..j + 1 (the
    // bottom row full, the top row one span of two), never column W itself.
    for (int w : {8, 16}) {
        SCOPED_TRACE(w);
        Spec s;
        s.width = w;
        const ElementHandle h = Make(s, Picture(std::vector<std::string>(static_cast<std::size_t>(w), std::string(w, '0'))));
        Region r;
        const std::vector<float> o = Outline(h, {{0, w - 1}, {w - 1, w - 1}, {0, 0}});
        ASSERT_EQ(RAS_region_Mask(r.mask, h, o.data(), r.box, r.size, false), 0);
        ASSERT_EQ(r.size.width, w);
        ASSERT_EQ(r.size.height, w);
        ASSERT_EQ(r.mask.size(), static_cast<std::size_t>((w / 8) * (w + 1)));
        for (int j = 0; j < w; ++j) {
            std::string want, got;
            for (int i = 0; i < w; ++i) {
                want += i <= j + 1 ? '1' : '0';
                got += RAS_region_MaskBit(r, i, j) ? '1' : '0';
            }
            EXPECT_EQ(got, want) << "row " << j;
        }
        // The mask's spare row stays clear: no span ran past its row.
        for (int b = 0; b < w / 8; ++b) EXPECT_EQ(r.mask[static_cast<std::size_t>(w * (w / 8) + b)], 0);
    }
}

TEST_F(RegionTest, FlatOutlinesAndOutlinesBesideTheImageMakeNoRegion) {
    Spec s;
    s.width = 16;
    const ElementHandle h = Make(s, Picture({"1111111111111111", "1111111111111111"}));
    const Bytes before = Payload(h);
    struct Case {
        const char* what;
        std::vector<std::pair<double, double>> corners;
    };
    const Case cases[] = {
        {"all on one row", {{1, 1}, {5, 1}, {9, 1}}},
        {"all in one column", {{3, 0}, {3, 1}, {3, 2}}},
        {"left of the image", {{-9, 0}, {-5, 0}, {-5, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Region r;
        const std::vector<float> o = Outline(h, c.corners);
        EXPECT_EQ(RAS_region_Mask(r.mask, h, o.data(), r.box, r.size, false), 1);
        EXPECT_EQ(RAS_region_Mask(r.mask, h, o.data(), r.box, r.size, true), 1);
        ElementHandle raster = h, copy;
        std::int16_t option = 1, cls = 0;
        EXPECT_EQ(RAS_region_Apply(raster, copy, o.data(), false, option, cls), kRegionFailed);
    }
    EXPECT_EQ(Payload(h), before);
}

TEST_F(RegionTest, OneBitRegionsAreErasedAndPastedOpaqueOrTransparent) {
    Spec s;
    s.width = 16;
    s.encoding = 101;
    const ElementHandle source = Make(s, Picture({"0000111111110000", "0000111111110000", "1111000000001111",
                                                  "0000000000000000"}));
    // Columns 2..5 of rows 2 and 3: 1100 over 0000.
    const Region mixed = Cut(source, 2, 2, 5, 3);
    EXPECT_EQ(Text(mixed.pixels, 4), (std::vector<std::string>{"1100", "0000"}));

    // Erasing columns 4..7 of rows 0 and 1 clears them; every row of the
    // rewritten image is then a byte-run row.
    const Region block = Cut(source, 4, 0, 7, 1);
    EXPECT_EQ(RAS_region_Rewrite(kRewriteErase, block, source, nullptr, kPasteOpaque), 0);
    EXPECT_EQ(Encoding(Payload(source)), 32);
    EXPECT_EQ(TextRows(source), (std::vector<std::string>{"0000000011110000", "0000000011110000", "1111000000001111",
                                                          "0000000000000000"}));

    struct Case {
        const char* what;
        std::int32_t mode;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"opaque: the region's clear bits clear the target", kPasteOpaque,
         {"1100101010101010", "0000101010101010", "1010101010101010"}},
        {"transparent: the target's set bits stay", kPasteTransparent,
         {"1110101010101010", "1010101010101010", "1010101010101010"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spec t;
        t.width = 16;
        t.centre[0] = 500;
        const ElementHandle target = Make(t, Picture({"1010101010101010", "1010101010101010", "1010101010101010"}));
        const std::vector<float> at = At(mixed, target, 0, 0);
        EXPECT_EQ(RAS_region_Extract(kExtractCheck, const_cast<Region&>(mixed), target, at.data()), 0);
        EXPECT_EQ(RAS_region_Rewrite(kRewritePaste, mixed, target, at.data(), c.mode), 0);
        EXPECT_EQ(TextRows(target), c.want);
        EXPECT_EQ(Encoding(Payload(target)), 32);
    }
}

TEST_F(RegionTest, EightBitRegionsKeepTheBackgroundValueOutOfTransparentPastes) {
    Spec s;
    s.width = 4;
    s.bits = 8;
    const ElementHandle source = Make(s, {{1, 2, 3, 4}, {5, 6, 7, 8}});
    const Region middle = Cut(source, 1, 0, 2, 1);
    EXPECT_EQ(middle.pixels, (Bytes{2, 3, 6, 7}));
    EXPECT_EQ(RAS_region_Rewrite(kRewriteErase, middle, source, nullptr, kPasteOpaque), 0);
    EXPECT_EQ(PixelRows(source), (std::vector<Bytes>{{1, 255, 255, 4}, {5, 255, 255, 8}}));
    EXPECT_EQ(Encoding(Payload(source)), 32) << "byte-run images stay byte runs";

    // Columns 0..1 now hold 1 255 / 5 255.
    const Region edge = Cut(source, 0, 0, 1, 1);
    struct Case {
        const char* what;
        std::int32_t mode;
        std::vector<Bytes> want;
    };
    const Case cases[] = {
        {"opaque", kPasteOpaque, {{9, 9, 1, 255}, {9, 9, 5, 255}}},
        {"transparent", kPasteTransparent, {{9, 9, 1, 9}, {9, 9, 5, 9}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Spec t = s;
        t.centre[0] = -300;
        const ElementHandle target = Make(t, {{9, 9, 9, 9}, {9, 9, 9, 9}});
        const std::vector<float> at = At(edge, target, 2, 0);
        EXPECT_EQ(RAS_region_Rewrite(kRewritePaste, edge, target, at.data(), c.mode), 0);
        EXPECT_EQ(PixelRows(target), c.want);
    }

    // Wholly beside the target, or into an image of the other depth: nothing pasted.
    Spec t = s;
    t.centre[0] = -300;
    const ElementHandle target = Make(t, {{9, 9, 9, 9}, {9, 9, 9, 9}});
    const Bytes before = Payload(target);
    const std::vector<float> far = At(edge, target, 40, 0);
    EXPECT_EQ(RAS_region_Extract(kExtractCheck, const_cast<Region&>(edge), target, far.data()), 2);
    EXPECT_EQ(RAS_region_Rewrite(kRewritePaste, edge, target, far.data(), kPasteOpaque), 2);
    Spec one;
    one.width = 8;
    const ElementHandle bilevel = Make(one, {{0xFF}, {0xFF}});
    const std::vector<float> on = At(edge, bilevel, 0, 0);
    EXPECT_EQ(RAS_region_Rewrite(kRewritePaste, edge, bilevel, on.data(), kPasteOpaque), 2);
    EXPECT_EQ(Payload(target), before);
}

TEST_F(RegionTest, ARegionStoredAsAnElementOfItsOwnKeepsItsPixelsAndColourMap) {
    Spec s;
    s.width = 4;
    s.bits = 8;
    Bytes map(768);
    for (std::size_t i = 0; i < map.size(); ++i) map[i] = static_cast<std::uint8_t>(i * 7);
    s.colourMap = map;
    const ElementHandle source = Make(s, {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}});
    const Region r = Cut(source, 2, 1, 3, 2);
    const float where[2] = {40, 50};
    ElementHandle made;
    ASSERT_EQ(RAS_region_StoreElement(kStoreRegion, r, where, made), 0);
    const Bytes p = Payload(made);
    EXPECT_EQ(Width(p), 2);
    EXPECT_EQ(Rows(p), 2);
    EXPECT_FLOAT_EQ(Real(p, 0), 40);
    EXPECT_FLOAT_EQ(Real(p, 4), 50);
    EXPECT_NE(Block(p), Block(Payload(source)));
    EXPECT_NE(std::string(reinterpret_cast<const char*>(p.data() + 40), 2),
              std::string(reinterpret_cast<const char*>(Payload(source).data() + 40), 2))
        << "an image number of its own";
    EXPECT_EQ(PixelRows(made), (std::vector<Bytes>{{7, 8}, {11, 12}}));
    Bytes stored(768);
    MS_blk_ReadBytesLong(Block(p), 0, stored.data(), 768);
    EXPECT_EQ(stored, map);

    // The preview shows the masked pixels inverted.
    ElementHandle preview;
    ASSERT_EQ(RAS_region_StoreElement(kStorePreview, r, where, preview), 0);
    EXPECT_EQ(PixelRows(preview), (std::vector<Bytes>{{248, 247}, {244, 243}}));
}

TEST_F(RegionTest, ABadRowLeavesTheImageUnchanged) {
    Spec s;
    s.width = 16;
    const ElementHandle h = Make(s, Picture({"1111000011110000", "0000111100001111"}));
    const Region r = Cut(h, 0, 0, 3, 1);
    const Bytes p = Payload(h);
    const std::uint8_t huge[2] = {0xFF, 0x7F};
    MS_blk_WriteBytes(Block(p), 4, huge, 2);
    EXPECT_EQ(RAS_region_Rewrite(kRewriteErase, r, h, nullptr, kPasteOpaque), 1);
    EXPECT_EQ(Payload(h), p);
    Region again;
    again.source = h;
    const std::vector<float> o = Outline(h, {{0, 0}, {3, 0}, {3, 1}, {0, 1}});
    ASSERT_EQ(RAS_region_Mask(again.mask, h, o.data(), again.box, again.size, true), 0);
    EXPECT_EQ(RAS_region_Extract(kExtractCut, again, h, nullptr), 1);
}

}  // namespace
