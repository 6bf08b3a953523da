// The GIF, PCX, BMP, X window dump and Sun raster readers: the cases of each
// format, and damaged files, each refused without a read past its data.
#include <gtest/gtest.h>

#include <cstring>

#include "common/le.h"
#include "raster/bmp.h"
#include "raster/gif.h"
#include "raster/jpeg.h"
#include "raster/pcx.h"
#include "raster/sun.h"
#include "raster/xwd.h"
#include "tests/raster/raster_fixture.h"
#include "tests/support/scoped_env.h"

using namespace rastertest;

namespace {

Image rampImage(int width, int height, int modulo = 256) {
    Image im;
    im.width = width;
    im.height = height;
    im.pixels.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) im.pixels[static_cast<std::size_t>(y) * width + x] = static_cast<std::uint8_t>((x + 3 * y) % modulo);
    for (int i = 0; i < 256; ++i) {
        im.red[i] = static_cast<std::uint8_t>(i);
        im.green[i] = static_cast<std::uint8_t>(255 - i);
        im.blue[i] = static_cast<std::uint8_t>(i / 2);
    }
    return im;
}

class ReaderTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string put(const Bytes& data, const char* name = "image") {
        const std::string path = dir.file(name);
        EXPECT_TRUE(writeFile(path, data));
        return path;
    }
};

// --- GIF ----------------------------------------------------------------------------

TEST(GifPutPixel, InterlacedRowsComeInFourPasses) {
    Bytes buffer(10, 0xFF);
    GifCursor at;
    for (int i = 0; i < 10; ++i) RAS_gif_PutPixel(static_cast<std::uint8_t>(i), 1, 10, buffer.data(), true, at);
    // Row r holds the index of the pixel that went there: rows 0, 8, 4, 2, 6, 1, 3, 5, 7, 9 in turn.
    EXPECT_EQ(buffer, (Bytes{0, 5, 3, 6, 2, 7, 4, 8, 1, 9}));
    RAS_gif_PutPixel(99, 1, 10, buffer.data(), true, at);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 99), 0) << "nothing stored after the last pass";
}

TEST_F(ReaderTest, GifImages) {
    const Image im = rampImage(13, 10);
    ReadResult r = readImage(put(writeGif(im, 8, true)));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.rows, rowsOf(im)) << "interlaced rows land in place";
    EXPECT_EQ(r.d.red[200], 200);
    EXPECT_EQ(r.d.green[200], 55);

    Image bits = rampImage(9, 4, 2);
    r = readImage(put(writeGif(bits, 1, false, false)));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.d.paletteCount, 2);
    EXPECT_EQ(r.d.red[0], 0);
    EXPECT_EQ(r.d.red[1], 255) << "without a colour table: the grey ramp";
    EXPECT_EQ(r.rows, rowsOf(bits));

    r = readImage(put(writeGif(im)), 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.d.bitsPerPixel, 8);
    EXPECT_EQ(r.d.width, 13);
    EXPECT_TRUE(r.d.pixels.empty());
}

// Codes of one colour that extend the previous string by one pixel each
// time, as an encoder of a flat image writes them: strings grow to `longest`.
Bytes flatGifCodes(int longest, std::size_t& pixels) {
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0, width = 9, next = 258;
    auto put = [&](int code) {
        acc |= static_cast<std::uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    put(256);
    put(1);
    pixels = 1;
    for (int len = 2; len <= longest; ++len) {
        put(next);
        pixels += static_cast<std::size_t>(len);
        if (next < 4096) ++next;
        if (next >= (1 << width) && width < 12) ++width;
    }
    put(257);
    if (bits) out.push_back(static_cast<std::uint8_t>(acc));
    return out;
}

// Literal codes only, never a clear after the first: the table fills up.
Bytes literalGifCodes(const Bytes& pixels) {
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0, width = 9, next = 258;
    auto put = [&](int code) {
        acc |= static_cast<std::uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
    };
    put(256);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        put(pixels[i]);
        if (i > 0 && next < 4096) ++next;
        if (next >= (1 << width) && width < 12) ++width;
    }
    put(257);
    if (bits) out.push_back(static_cast<std::uint8_t>(acc));
    return out;
}

Bytes gifWithCodes(int width, int height, const Bytes& codes, int minSize = 8) {
    Image im = rampImage(1, 1);
    Bytes b = writeGif(im);
    // Cut after the image descriptor and its code size byte, then the given data.
    const std::size_t image = 13 + 768 + 13;  // header, table, comment extension
    b.resize(image + 1 + 9 + 1);
    b[image + 5] = static_cast<std::uint8_t>(width);
    b[image + 6] = static_cast<std::uint8_t>(width >> 8);
    b[image + 7] = static_cast<std::uint8_t>(height);
    b[image + 8] = static_cast<std::uint8_t>(height >> 8);
    b[image + 10] = static_cast<std::uint8_t>(minSize);
    for (std::size_t i = 0; i < codes.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, codes.size() - i);
        b.push_back(static_cast<std::uint8_t>(n));
        b.insert(b.end(), codes.begin() + static_cast<std::ptrdiff_t>(i), codes.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    b.push_back(0);
    b.push_back(59);
    return b;
}

TEST_F(ReaderTest, GifStringsAndTablesOfValidFiles) {
    // Strings of 1,100 pixels: longer than a stack of 1,024 entries would hold.
    std::size_t total = 0;
    const Bytes flat = flatGifCodes(1100, total);
    const int width = 1000, height = static_cast<int>((total + 999) / 1000);
    ReadResult r = readImage(put(gifWithCodes(width, height, flat)));
    ASSERT_EQ(r.result, 0);
    std::size_t ones = 0;
    for (const auto& row : r.rows) ones += static_cast<std::size_t>(std::count(row.begin(), row.end(), 1));
    EXPECT_EQ(ones, total);

    // 5,000 codes without a clear: the table is full at 4,096 and stops growing.
    Bytes pixels(5000);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    r = readImage(put(gifWithCodes(5000, 1, literalGifCodes(pixels))));
    ASSERT_EQ(r.result, 0);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0], pixels);
}

TEST_F(ReaderTest, DamagedGifFilesAreRefused) {
    const Bytes good = writeGif(rampImage(13, 10));
    const std::size_t image = 13 + 768 + 13;
    ASSERT_EQ(good[image], 44);
    auto with = [&](std::size_t at, std::uint8_t v) {
        Bytes b = good;
        b[at] = v;
        return b;
    };
    Bytes cut = good;
    cut.resize(good.size() - 40);
    Bytes trailer = good;
    trailer[image] = 59;
    Bytes noImage(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(image));
    Bytes endless = good;
    endless.resize(image - 1);  // a comment extension that never ends
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"an aspect byte", with(12, 49)},
        {"a code size of 12", with(image + 10, 12)},
        {"a code size of 0", with(image + 10, 0)},
        {"the trailer before any image", trailer},
        {"no image block", noImage},
        {"an extension cut short", endless},
        {"code data cut before the end code", cut},
        {"a colour table longer than the file", Bytes(good.begin(), good.begin() + 100)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readImage(put(c.data)).result, -1);
    }
}

// --- PCX ----------------------------------------------------------------------------

TEST_F(ReaderTest, PcxImages) {
    const Image ref = referenceImage();
    Image nibbles = ref;
    for (auto& p : nibbles.pixels) p = static_cast<std::uint8_t>(p / 16);
    ReadResult r = readImage(corpusFile("planes.pcx"));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.rows, rowsOf(nibbles)) << "four planes of one bit make values 0..15";
    EXPECT_EQ(r.d.paletteCount, 0);
    EXPECT_EQ(r.d.bitsPerPixel, 8);

    r = readImage(put(writePcx(ref, 1, false)));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.d.paletteCount, 16) << "without the 769-byte trailer: the header palette";
    EXPECT_EQ(r.rows, rowsOf(ref));

    // A picture placed at (7, 3): xmin to xmax and ymin to ymax.
    r = readImage(put(writePcx(ref, 1, true, 7, 3)));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.d.width, 32);
    EXPECT_EQ(r.d.height, 24);
    EXPECT_EQ(r.rows, rowsOf(ref));
}

TEST_F(ReaderTest, DamagedPcxFilesStayInTheirBuffers) {
    Bytes header = writePcx(rampImage(4, 2), 1, false);
    header.resize(128);
    // Bytes per line far above the width, runs crossing every line: the
    // file ends inside the first row's scan and is refused as cut short.
    Bytes wide = header;
    wide[66] = 0xFF;
    wide[67] = 0x7F;
    for (int i = 0; i < 50; ++i) wide.insert(wide.end(), {0xFF, 9});
    ReadResult r = readImage(put(wide));
    EXPECT_EQ(r.result, -1);
    EXPECT_STREQ(RAS_drv_Refusal(), "damaged PCX file: it is cut short, its pixels end in row 1 of 2");
    // With the scan filled, runs of 63 take the row's 4 pixels and the rest.
    wide.resize(128);
    for (int i = 0; i < 2 * 0x7FFF / 63 + 2; ++i) wide.insert(wide.end(), {0xFF, 9});
    r = readImage(put(wide));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.rows[0], (Bytes{9, 9, 9, 9}));
    EXPECT_EQ(r.rows[1], (Bytes{9, 9, 9, 9}));
    // A run longer than the scan stops at its end; the next line starts afresh.
    Bytes runs = header;
    runs[66] = 4;
    runs[67] = 0;
    runs.insert(runs.end(), {0xC6, 3, 0xC4, 1});
    r = readImage(put(runs));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.rows[0], (Bytes{3, 3, 3, 3}));
    EXPECT_EQ(r.rows[1], (Bytes{1, 1, 1, 1}));
    // Depths that cannot be told: 24 bits, 2 planes of 8, 3 planes of 2.
    for (auto [bits, planes] : {std::pair{8, 3}, std::pair{8, 2}, std::pair{2, 3}}) {
        Bytes b = header;
        b[3] = static_cast<std::uint8_t>(bits);
        b[65] = static_cast<std::uint8_t>(planes);
        EXPECT_EQ(readImage(put(b)).result, -1) << bits << " x " << planes;
        EXPECT_EQ(readImage(put(b), 0).result, -1) << "refused before any pixel is read";
    }
    EXPECT_STREQ(RAS_drv_Refusal(), "PCX of 3 planes of 2 bits: only one plane of 1, 2, 4 or 8 bits, or up to 8 planes "
                                    "of one bit, can be placed");
    Bytes colour = header;
    colour[3] = 8;
    colour[65] = 3;
    readImage(put(colour));
    EXPECT_STREQ(RAS_drv_Refusal(), "24-bit colour PCX: only images of up to 8 bits per pixel can be placed");
    EXPECT_EQ(readImage(put(Bytes(header.begin(), header.begin() + 100))).result, -1) << "a short header";
}

// --- BMP ----------------------------------------------------------------------------

TEST_F(ReaderTest, BmpImages) {
    // Every header the writers use, every depth, widths whose rows are padded:
    // the palette after the header, the pixels at the data offset, the
    // header's width, rows bottom first or (a negative height) top first.
    struct Case {
        int width, bits, header;
        bool topDown;
    };
    const Case cases[] = {{100, 1, 40, false}, {1, 1, 124, false}, {7, 4, 124, false}, {33, 8, 124, false},
                          {33, 1, 12, false},  {7, 8, 12, false},  {5, 2, 40, false},   {31, 4, 40, true},
                          {3, 8, 124, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " pixels of " << c.bits << " bits, header " << c.header
                                          << (c.topDown ? ", top first" : ""));
        const Image im = rampImage(c.width, 3, 1 << c.bits);
        const ReadResult r = readImage(put(writeBmp(im, c.bits, 0, 2835, c.header, c.topDown)));
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.d.width, c.width);
        EXPECT_EQ(r.d.height, 3);
        EXPECT_EQ(r.d.paletteCount, 1 << c.bits);
        EXPECT_EQ(r.rows, rowsOf(im));
        const int last = (1 << c.bits) - 1;
        EXPECT_EQ(r.d.green[last], im.green[last]);
        EXPECT_EQ(r.d.blue[last], im.blue[last]);
    }
    // The committed bitmaps no outside writer makes: top row first, and the OS/2 header.
    Image nibbles = referenceImage();
    for (auto& p : nibbles.pixels) p = static_cast<std::uint8_t>(p / 16);
    for (const char* f : {"topdown.bmp", "os2.bmp"}) {
        SCOPED_TRACE(f);
        const ReadResult r = readImage(corpusFile(f));
        ASSERT_EQ(r.result, 0);
        ASSERT_EQ(r.d.width, 31);
        ASSERT_EQ(r.rows.size(), 24u);
        const auto rows = rowsOf(nibbles);
        for (std::size_t y = 0; y < 24; ++y) EXPECT_EQ(r.rows[y], Bytes(rows[y].begin(), rows[y].begin() + 31));
    }

    Image two = rampImage(4, 2);
    ReadResult r = readImage(put(writeBmp(two, 8)));
    EXPECT_NEAR(r.d.xResolution, 2835 * 0.0254, 1e-3);
    r = readImage(put(writeBmp(two, 8, 0, 0)));
    EXPECT_EQ(r.d.xResolution, 72.0f) << "no pixels per metre";
    r = readImage(corpusFile("nibbles.bmp"));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.d.paletteCount, 16);
    EXPECT_EQ(r.rows[20][0], 167 / 16) << "block row 2 holds level 167";
}

// A run-length bitmap of 5 x 4 pixels, rows bottom first, byte by byte.
Bytes rleBmp(int bits, const Bytes& data) {
    Image im = rampImage(5, 4, 16);
    Bytes b = writeBmp(im, bits);
    const std::size_t offset = le::u32(b.data() + 10);
    b.resize(offset);
    set32le(b, 30, bits == 8 ? 1 : 2);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

TEST_F(ReaderTest, RunLengthBitmaps) {
    // 8 bits: a run, an absolute run of an odd count (padded), end of line, a
    // move right one and up one, end of bitmap; what is not drawn stays 0.
    ReadResult r = readImage(put(rleBmp(8, {3, 9, 0, 3, 1, 2, 3, 0, 0, 0, 0, 2, 1, 1, 2, 7, 0, 1})));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.rows, (std::vector<Bytes>{{0, 0, 0, 0, 0}, {0, 7, 7, 0, 0}, {0, 0, 0, 0, 0}, {9, 9, 9, 1, 2}}));
    // 4 bits: counts are pixels, two to a byte; an absolute run of 5 pixels
    // takes 3 bytes and a pad byte.
    r = readImage(put(rleBmp(4, {5, 0x12, 0, 0, 0, 5, 0xAB, 0xC3, 0x40, 0, 0, 1})));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.rows[3], (Bytes{1, 2, 1, 2, 1}));
    EXPECT_EQ(r.rows[2], (Bytes{0xA, 0xB, 0xC, 3, 4}));
}

TEST_F(ReaderTest, DamagedBmpFilesAreRefused) {
    const Bytes good = writeBmp(rampImage(4, 2), 8);
    auto with32 = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        set32le(b, at, v);
        return b;
    };
    auto with16 = [&](std::size_t at, std::uint16_t v) {
        Bytes b = good;
        b[at] = static_cast<std::uint8_t>(v);
        b[at + 1] = static_cast<std::uint8_t>(v >> 8);
        return b;
    };
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"height 0", with32(22, 0)},
        {"run lengths from the top row (a negative height)", [&] {
             Bytes b = with32(22, 0xFFFFFFFEu);
             set32le(b, 30, 1);
             return b;
         }()},
        {"24 bits per pixel", with16(28, 24)},
        {"0 bits per pixel", with16(28, 0)},
        {"300 colours used", with32(46, 300)},
        {"a data offset past the end", with32(10, 100000)},
        {"a palette past the end", Bytes(good.begin(), good.begin() + 300)},
        {"a header cut short", Bytes(good.begin(), good.begin() + 40)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(readImage(put(c.data)).result, -1);
    }
    // A sound bitmap of a kind that cannot be placed says what it is.
    readImage(put(with16(28, 24)), 0);
    EXPECT_STREQ(RAS_drv_Refusal(), "24-bit colour BMP: only images of up to 8 bits per pixel can be placed");
    // 256 colours is the whole palette: taken, not refused as damaged.
    Image full = rampImage(4, 2);
    ReadResult r = readImage(put(writeBmp(full, 8, 256)));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.d.paletteCount, 256);
    EXPECT_EQ(r.d.red[255], 255);
    EXPECT_EQ(r.d.green[255], 0);
    EXPECT_EQ(r.rows, rowsOf(full));
    readImage(put(with32(46, 257)));
    EXPECT_STREQ(RAS_drv_Refusal(), "damaged BMP file: a palette of 257 colours");
}

// --- X window dump -------------------------------------------------------------------

TEST_F(ReaderTest, XwdImages) {
    Image im = rampImage(6, 3, 16);
    ReadResult r = readImage(put(writeXwd(im)));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.d.bitsPerPixel, 8);
    EXPECT_EQ(r.d.width, 6) << "the pixmap's width, not the bytes per line";
    EXPECT_EQ(r.d.bytesPerRow, 8);
    for (std::size_t y = 0; y < 3; ++y) EXPECT_EQ(Bytes(r.rows[y].begin(), r.rows[y].begin() + 6), rowsOf(im)[y]);
    EXPECT_EQ(r.d.green[3], 252) << "the high byte of each 16-bit component";

    r = readImage(put(writeXwd(im, 4)));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.d.bitsPerPixel, 4) << "rows stay at the file's depth";
    EXPECT_EQ(r.d.bytesPerRow, 4);
    EXPECT_EQ(r.d.width, 6);
    EXPECT_EQ(r.rows[0], (Bytes{0x01, 0x23, 0x45, 0}));
    // Pixels stored low bits first come with the leftmost pixel in the high bits.
    r = readImage(put(writeXwd(im, 4, "", 7, true)));
    EXPECT_EQ(r.rows[0], (Bytes{0x01, 0x23, 0x45, 0}));
    Image bits = rampImage(33, 2, 2);
    for (bool low : {false, true}) {
        r = readImage(put(writeXwd(bits, 1, "", 7, low)));
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.d.width, 33);
        EXPECT_EQ(r.rows[0], (Bytes{0x55, 0x55, 0x55, 0x55, 0x00, 0, 0, 0})) << "x + 3y modulo 2: odd pixels set";
    }

    RasterDriver drv;
    EXPECT_EQ(RAS_xwd_Probe(put(writeXwd(im, 8, std::string(129, 'n'))).c_str(), drv), -1) << "a 129-byte name";
    const std::string v0 = put(writeXwd(im, 8, "x", 0));
    EXPECT_EQ(RAS_xwd_Probe(v0.c_str(), drv), 0) << "version 0 passes the probe";
    EXPECT_EQ(readImage(v0).result, -1);
}

TEST_F(ReaderTest, DamagedXwdFiles) {
    const Image im = rampImage(6, 3, 16);
    const Bytes good = writeXwd(im, 8, "");
    auto word = [&](int w, std::uint32_t v) {
        Bytes b = good;
        set32be(b, static_cast<std::size_t>(4 * w), v);
        return b;
    };
    for (const auto& [what, data] : {std::pair{"depth 0", word(3, 0)}, std::pair{"257 colours", word(19, 257)},
                                     std::pair{"no bytes per line", word(12, 0)},
                                     std::pair{"a negative height", word(5, 0x80000000u)},
                                     std::pair{"a width past the bytes per line", word(4, 9)},
                                     std::pair{"3 bits per pixel", word(11, 3)}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(readImage(put(data)).result, -1);
    }
    Bytes deep = word(3, 24);
    set32be(deep, 4 * 11, 32);
    EXPECT_EQ(readImage(put(deep), 0).result, -1);
    EXPECT_STREQ(RAS_drv_Refusal(), "24-bit X window dump: only images of up to 8 bits per pixel can be placed");
    // A colour entry for pixel value 300 is skipped; the palette has 256 entries.
    Bytes high = good;
    set32be(high, 100 + 12 * 5, 300);
    ReadResult r = readImage(put(high));
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.d.red[5], 0);
}

// --- Sun raster ----------------------------------------------------------------------

TEST_F(ReaderTest, SunImages) {
    const Image ref = referenceImage();
    const ReadResult le = readImage(corpusFile("encoded-le.ras"));
    const ReadResult be = readImage(corpusFile("ref.ras"));
    ASSERT_EQ(le.result, 0);
    ASSERT_EQ(be.result, 0);
    EXPECT_EQ(le.rows, be.rows) << "either byte order, plain or byte encoded";
    EXPECT_EQ(le.rows, rowsOf(ref));

    // A 1-bit image without a colour map: set bits are black.
    Image bits = rampImage(20, 2, 2);
    ReadResult r = readImage(put(writeSun(bits, 1, 1, true, false)));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.d.paletteCount, 2);
    EXPECT_EQ(r.rows, rowsOf(bits));
    EXPECT_EQ(r.d.red[0], 0);
    EXPECT_EQ(r.d.red[1], 255);

    // A run of 200 bytes of 7 crosses the end of a 150-byte line.
    Bytes b;
    for (std::uint32_t v : {0x59a66a95u, 150u, 2u, 8u, 0u, 2u, 0u, 0u}) put32be(b, v);
    b.insert(b.end(), {128, 199, 7});
    b.insert(b.end(), 100, 1);
    r = readImage(put(b));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.rows[0], Bytes(150, 7));
    EXPECT_EQ(Bytes(r.rows[1].begin(), r.rows[1].begin() + 50), Bytes(50, 7));
    EXPECT_EQ(Bytes(r.rows[1].begin() + 50, r.rows[1].end()), Bytes(100, 1));
}

TEST_F(ReaderTest, DamagedSunFiles) {
    const Bytes good = writeSun(rampImage(8, 4));
    auto word = [&](int w, std::uint32_t v) {
        Bytes b = good;
        set32be(b, static_cast<std::size_t>(4 * w), v);
        return b;
    };
    Bytes plainCut = good;
    plainCut.resize(good.size() - 20);
    for (const auto& [what, data] :
         {std::pair{"a map of equal thirds longer than 768 bytes", word(7, 771)}, std::pair{"depth 4", word(3, 4)},
          std::pair{"type 4", word(5, 4)}, std::pair{"map type 3", word(6, 3)},
          std::pair{"a plain file cut short", plainCut}, std::pair{"a bad magic", word(0, 0x59a66a94u)}}) {
        SCOPED_TRACE(what);
        EXPECT_EQ(readImage(put(data)).result, -1);
    }
    // A byte-encoded file that ends early is refused with the row it ends in.
    Bytes b;
    for (std::uint32_t v : {0x59a66a95u, 4u, 3u, 8u, 0u, 2u, 0u, 0u}) put32be(b, v);
    b.insert(b.end(), {5, 5, 5, 5, 6});
    EXPECT_EQ(readImage(put(b)).result, -1);
    EXPECT_STREQ(RAS_drv_Refusal(), "damaged Sun raster file: it is cut short, its pixels end in row 2 of 3");
    // The last line may leave out its padding to 16 bits: 3 pixels of 8 bits.
    Bytes padless;
    for (std::uint32_t v : {0x59a66a95u, 3u, 2u, 8u, 0u, 1u, 0u, 0u}) put32be(padless, v);
    padless.insert(padless.end(), {1, 2, 3, 0, 4, 5, 6});
    const ReadResult r = readImage(put(padless));
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.rows, (std::vector<Bytes>{{1, 2, 3}, {4, 5, 6}}));
}

// Files cut short inside what their headers say they hold are refused, each
// with what is missing, in every format; nothing is delivered for them.
TEST_F(ReaderTest, FilesCutShortAreRefusedWithWhatIsMissing) {
    const Image im = rampImage(6, 4, 16);
    const Bytes bmp8 = writeBmp(im, 8), bmp4 = writeBmp(im, 4);
    const Bytes pcx = writePcx(im, 1, true), xwd = writeXwd(im, 8, ""), sun = writeSun(im), gif = writeGif(im);
    const Bytes rle = rleBmp(8, {5, 1, 0, 0, 5, 2, 0, 0, 5, 3});  // three of the four rows, no end of bitmap
    auto cut = [](const Bytes& b, std::size_t drop) { return Bytes(b.begin(), b.end() - static_cast<std::ptrdiff_t>(drop)); };
    struct Case { const char* what; Bytes data; std::string reason; };
    const Case cases[] = {
        {"an 8-bit BMP without its top row", cut(bmp8, 8),
         "damaged BMP file: it is cut short, with 24 of the 30 bytes of its 4 rows"},
        {"a 4-bit BMP cut inside its last row", cut(bmp4, 3),
         "damaged BMP file: it is cut short, with 13 of the 15 bytes of its 4 rows"},
        {"a run-length BMP that stops in row 3", rle,
         "damaged BMP file: its run-length data ends in row 3 of 4, before the end of the bitmap"},
        {"a PCX cut inside its pixels", Bytes(pcx.begin(), pcx.begin() + 128 + 10),
         "damaged PCX file: it is cut short, its pixels end in row 2 of 4"},
        {"a PCX cut inside its 256-colour palette", cut(pcx, 300),
         "damaged PCX file: it is cut short, with 469 of the 769 bytes of its palette"},
        {"an X window dump without its last 9 bytes", cut(xwd, 9),
         "damaged X window dump: it is cut short, its pixels end in row 3 of 4 (23 of 32 bytes)"},
        {"an X window dump cut inside its colour entries", Bytes(xwd.begin(), xwd.begin() + 100 + 12 * 3 + 5),
         "damaged X window dump: it is cut short, its colour entries end after 3 of 256"},
        {"a Sun raster cut inside its pixels", cut(sun, 7), "damaged Sun raster file: it is cut short, its pixels end in row 3 of 4"},
        {"a Sun raster cut inside its colour map", Bytes(sun.begin(), sun.begin() + 32 + 100),
         "damaged Sun raster file: it is cut short inside its colour map of 768 bytes"},
        {"a GIF cut inside its picture data", cut(gif, 6), "damaged GIF file: it is cut short before its picture's end code"},
        {"a GIF cut inside its colour table", Bytes(gif.begin(), gif.begin() + 13 + 100),
         "damaged GIF file: it is cut short inside its colour table"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RAS_drv_ClearRefusal();
        const ReadResult r = readImage(put(c.data));
        EXPECT_EQ(r.result, -1);
        EXPECT_TRUE(r.rows.empty());
        EXPECT_EQ(std::string(RAS_drv_Refusal()), c.reason);
    }
}

// --- JPEG ink ------------------------------------------------------------------------

// A JPEG cut short (the library would fill the rest grey and only warn) is
// refused with its reason; the whole file reads as its picture.
TEST_F(ReaderTest, AJpegCutShortIsRefused) {
    const Image im = referenceImage();
    const std::string whole = dir.file("whole.jpg");
    ASSERT_TRUE(writeJpeg(whole, im));
    const ReadResult good = readImage(whole);
    ASSERT_EQ(good.result, 0);
    ASSERT_EQ(good.rows.size(), 24u);
    for (int y = 0; y < 24; y += 7)
        for (int x = 0; x < 32; x += 5) EXPECT_NEAR(good.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)], im.at(x, y), 3);
    const Bytes data = readFile(whole);
    RAS_drv_ClearRefusal();
    const ReadResult r = readImage(put(Bytes(data.begin(), data.end() - 8), "cut.jpg"));
    EXPECT_EQ(r.result, -1);
    EXPECT_STREQ(RAS_drv_Refusal(), "damaged JPEG file: it is cut short, its data ends before the picture does");
}

TEST(JpegInk, CmykAndYcckFilesReadAsTheirColours) {
    // Inverted ink of twelve flat colours: read back as RGB within the coding's error.
    Image ref = referenceImage();
    for (int i = 0; i < 256; ++i) {
        ref.red[i] = static_cast<std::uint8_t>(i);
        ref.green[i] = static_cast<std::uint8_t>(255 - i);
        ref.blue[i] = static_cast<std::uint8_t>((i * 7) & 255);
    }
    for (const char* f : {"cmyk.jpg", "ycck.jpg"}) {
        SCOPED_TRACE(f);
        const ReadResult r = readImage(corpusFile(f));
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(r.drv.read, RAS_jpeg_Read);
        EXPECT_STREQ(r.d.colourKind, "CMYK");
        ASSERT_EQ(r.rows.size(), 24u);
        int worst = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 32; ++x) {
                const std::uint8_t i = r.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
                const std::uint8_t v = ref.at(x, y);
                worst = std::max({worst, std::abs(r.d.red[i] - ref.red[v]), std::abs(r.d.green[i] - ref.green[v]),
                                  std::abs(r.d.blue[i] - ref.blue[v])});
            }
        EXPECT_LE(worst, 6);
    }
}

// --- Size limits ------------------------------------------------------------------

TEST_F(ReaderTest, ImagesPastThePixelLimitAreRefusedBeforeAllocating) {
    ScopedEnv env;
    env.set("KVDRAFT_RASTER_MAX_MB", "1");
    EXPECT_EQ(RAS_drv_PixelLimit(), 1 << 20);
    Bytes gif = writeGif(rampImage(2, 2));
    const std::size_t image = 13 + 768 + 13;
    gif[image + 5] = gif[image + 6] = gif[image + 7] = gif[image + 8] = 0xFF;  // 65535 x 65535
    Bytes sun;
    for (std::uint32_t v : {0x59a66a95u, 100000u, 100000u, 8u, 0u, 1u, 0u, 0u}) put32be(sun, v);
    Bytes xwd = writeXwd(rampImage(2, 2), 8, "");
    set32be(xwd, 4 * 12, 0x10000000u);
    for (const auto& [what, data] : {std::pair{"GIF", gif}, std::pair{"Sun raster", sun}, std::pair{"XWD", xwd}}) {
        SCOPED_TRACE(what);
        RAS_drv_ClearRefusal();
        EXPECT_EQ(readImage(put(data)).result, -1);
        EXPECT_TRUE(RAS_drv_TooLarge());
    }
    env.set("KVDRAFT_RASTER_MAX_MB", "nonsense");
    EXPECT_EQ(RAS_drv_PixelLimit(), std::int64_t{512} << 20) << "the default";
}

}  // namespace
