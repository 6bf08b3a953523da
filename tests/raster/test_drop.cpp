// Placement of image files as raster elements: the stored payload as bytes,
// the rows as the store's row readers give them back, and damaged files,
// each refused with nothing stored.
#include "raster/drop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "common/le.h"
#include "defaults/status.h"
#include "store/blk.h"
#include "store/elem.h"
#include "store/file.h"
#include "store/packrow.h"
#include "tests/raster/raster_fixture.h"
#include "tests/store/fixture.h"
#include "tests/support/scoped_env.h"

using namespace rastertest;

namespace {

// Counts the memory blocks in use. Tests compare the count before and after a refused placement: a
// higher number means that a block taken for the rows was not given back.
int usedBlocks() {
    int n = 0;
    for (std::int16_t b = 0; b < kMemoryBlockCount; ++b) n += MS_blk_Size(b) > 0 ? 1 : 0;
    return n;
}

// Places files through RAS_drop_PlaceFile and reads the result back from the store. Resetting
// image numbers and blocks before each test is what lets a test expect its first image to be
// number 01.
class DropTest : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        MS_file_ResetImageNumbers();
        MS_file_ResetImageBlocks();
        RAS_drop_Reset();
        kvdtrdv_status_reset();
    }
    void TearDown() override {
        RAS_drop_Reset();
        StoreTest::TearDown();
    }
    TempDir dir;
    // The default name has no extension, so the format has to be told from the contents. A second
    // call with the same name overwrites the first file; tests that need several files at once
    // give them names of their own.
    std::string put(const Bytes& data, const char* name = "image") {
        const std::string path = dir.file(name);
        EXPECT_TRUE(writeFile(path, data));
        return path;
    }
    // The status starts at 99, so a placement that failed to set it would not pass for a result.
    // The default point is exact in binary floating point.
    std::int16_t place(const std::string& path, ElementHandle& h, float x = 12.5f, float y = -3.25f) {
        const float point[2] = {x, y};
        std::int16_t status = 99;
        RAS_drop_PlaceFile(2, point, path.c_str(), h, status);
        return status;
    }
    static Bytes payload(const ElementHandle& h) {
        std::uint32_t d[rasterpayload::dwords] = {};
        MS_elem_ReadData(h, rasterpayload::dwords, 0, d);
        Bytes b(rasterpayload::bytes);
        std::memcpy(b.data(), d, b.size());
        return b;
    }
    // The rows of a placed element through the store's row readers.
    static std::vector<Bytes> storedRows(const Bytes& p) {
        // The payload offsets used here are 24 for rows, 28 for width, 46 for bits per pixel, 50
        // for the block and 52 for the data length. A 1-bit row is rounded up to whole bytes: 20
        // pixels take (20 + 7) / 8 = 3. An 8-bit image has 768 bytes of colour map before its
        // rows, which base skips.
        const std::int16_t block = le::s16(p.data() + 50);
        const std::int32_t rows = le::s32(p.data() + 24), width = le::s32(p.data() + 28);
        const std::int32_t rowBytes = le::s16(p.data() + 46) == 8 ? width : (width + 7) / 8;
        const std::int32_t base = le::s16(p.data() + 46) == 8 ? 768 : 0;
        std::vector<Bytes> out;
        std::int32_t pos = 0;
        for (std::int32_t r = 0; r < rows; ++r) {
            // A packed row can be longer than the plain one: at worst each byte is a run of its
            // own and takes two bytes, plus two count bytes for the row. One byte can thus need 4,
            // and the buffer has 1 x 2 + 8 = 10.
            Bytes fetched(static_cast<std::size_t>(rowBytes) * 2 + 8), row(static_cast<std::size_t>(rowBytes), 0);
            std::int32_t len = 0, decoded = rowBytes;
            Status st = 9;
            // Each read moves pos on to the next packed row. Rows differ in packed length, so they
            // have to be read in order from the first.
            MS_pack_ReadBitRow(2, kRowByteRuns, block, base, le::s32(p.data() + 52), pos, 0, rowBytes, fetched.data(),
                               static_cast<std::int32_t>(fetched.size()), len, st);
            // A failure ends the reading and returns the rows so far; a caller notices it by a
            // short result.
            if (st != 0) return out;
            // Unpacks the fetched runs into the row. The length goes in as the row's size and must
            // come back the same, so a row that unpacks short ends the reading as well.
            MS_pack_WriteBitRow(1, kRowByteRuns, fetched.data(), len, row.data(), decoded, st);
            if (st != 0 || decoded != rowBytes) return out;
            out.push_back(row);
        }
        return out;
    }
};

TEST_F(DropTest, APlacedImageAsBytes) {
    ElementHandle h;
    ASSERT_EQ(place(corpusFile("ref.bmp"), h), RAS_DROP_PLACED);
    ASSERT_NE(h.number, 0);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    EXPECT_EQ(type, etype::raster);
    const Bytes p = payload(h);
    // The 56-byte payload, field by field.
    EXPECT_FLOAT_EQ(le::f32(p.data() + 0), 12.5f);    // centre x: the placement point
    EXPECT_FLOAT_EQ(le::f32(p.data() + 4), -3.25f);   // centre y
    EXPECT_FLOAT_EQ(le::f32(p.data() + 8), 1.0f);     // direction x
    EXPECT_FLOAT_EQ(le::f32(p.data() + 12), 0.0f);    // direction y
    EXPECT_FLOAT_EQ(le::f32(p.data() + 16), 1.0f);    // x scale
    EXPECT_FLOAT_EQ(le::f32(p.data() + 20), 1.0f);    // y scale
    EXPECT_EQ(le::s32(p.data() + 24), 24);            // rows
    EXPECT_EQ(le::s32(p.data() + 28), 32);            // width
    // 2835 x 0.0254 is 72.009 pixels per inch; the tolerance covers the rounding to float.
    EXPECT_NEAR(le::f32(p.data() + 32), 2835 * 0.0254, 1e-3);  // resolutions from pixels per metre
    EXPECT_NEAR(le::f32(p.data() + 36), 2835 * 0.0254, 1e-3);
    EXPECT_EQ(p[40], '1') << "image 01: the units digit in the low byte";
    EXPECT_EQ(p[41], '0') << "the tens digit in the high byte";
    EXPECT_EQ(p[42], 0);                              // negative
    EXPECT_EQ(p[43], 32);                             // byte runs
    EXPECT_EQ(le::u16(p.data() + 44), 0);             // reserved
    EXPECT_EQ(le::s16(p.data() + 46), 8);             // bits per pixel
    EXPECT_EQ(le::u16(p.data() + 48), 0);             // reserved
    const std::int16_t block = le::s16(p.data() + 50);
    const std::int32_t dataLength = le::s32(p.data() + 52);
    // The block number indexes the owner table below, so a negative one has to stop the test here.
    ASSERT_GE(block, 0);
    // Bytes 8..31 and 40..51 as a byte image.
    const Bytes fixed = {0, 0, 0x80, 0x3F, 0, 0, 0, 0, 0, 0, 0x80, 0x3F, 0, 0, 0x80, 0x3F, 24, 0, 0, 0, 32, 0, 0, 0};
    // 1.0f is 0x3F800000, stored low byte first as 00 00 80 3F. The bytes are direction (1, 0),
    // the two scales of 1, then 24 rows and a width of 32.
    EXPECT_EQ(Bytes(p.begin() + 8, p.begin() + 32), fixed);
    // The block number is compared as its low byte followed by 0, which holds for block numbers
    // below 256.
    const Bytes tail = {'1', '0', 0, 32, 0, 0, 8, 0, 0, 0, static_cast<std::uint8_t>(block), 0};
    EXPECT_EQ(Bytes(p.begin() + 40, p.begin() + 52), tail);
    EXPECT_EQ(IMAGEBLOCKS.owner[block].number, h.number) << "the element owns its block";
    EXPECT_EQ(MS_blk_Size(block), dataLength) << "the block keeps the byte past the rows, and no more";

    // The colour map, then the rows; the last byte is the spare one.
    Bytes map(768);
    // The map is three tables of 256 bytes one after another, so entry 100 is found at 100 and
    // again at 256 + 100 in the second table. Both read 100 because the reference palette is grey
    // there.
    ASSERT_EQ(MS_blk_ReadBytesLong(block, 0, map.data(), 768), 0);
    EXPECT_EQ(map[100], 100);
    EXPECT_EQ(map[256 + 100], 100);
    const auto rows = storedRows(p);
    EXPECT_EQ(rows, rowsOf(referenceImage()));
    // Walks over the packed rows once more just to learn where they end: map, rows and one spare
    // byte must add up to the stored data length.
    std::int32_t pos = 0, fetched = 0;
    Bytes scratch(256);
    Status st = 0;
    for (int r = 0; r < 24; ++r)
        MS_pack_ReadBitRow(2, kRowByteRuns, block, 768, dataLength, pos, 0, 32, scratch.data(), 256, fetched, st);
    EXPECT_EQ(768 + pos + 1, dataLength);

    // A second image takes the next number.
    ElementHandle h2;
    // No reset comes between the two placements, so this image becomes 02, with its units digit in
    // byte 40.
    ASSERT_EQ(place(corpusFile("ref.gif"), h2), RAS_DROP_PLACED);
    EXPECT_EQ(payload(h2)[40], '2');
}

TEST_F(DropTest, BilevelImagesAndTheirSense) {
    Image scan;
    scan.width = 20;
    scan.height = 3;
    // Every third pixel is set, counted through the whole image. As 20 is no multiple of 3, the
    // pattern shifts from row to row, and a repeated or swapped row would differ.
    for (int i = 0; i < 60; ++i) scan.pixels.push_back(static_cast<std::uint8_t>(i % 3 == 0));
    scan.red[1] = scan.green[1] = scan.blue[1] = 255;
    const std::string blackIsZero = dir.file("b.tif"), whiteIsZero = dir.file("w.tif");
    ASSERT_TRUE(writeTiff(blackIsZero, scan, 1, PHOTOMETRIC_MINISBLACK, 300, RESUNIT_INCH, COMPRESSION_PACKBITS));
    ASSERT_TRUE(writeTiff(whiteIsZero, scan, 1, PHOTOMETRIC_MINISWHITE, 300, RESUNIT_INCH, COMPRESSION_CCITTFAX4));
    struct Case {
        const char* what;
        std::string path;
        std::uint8_t negative;
        std::int16_t bits;
    };
    // Both TIFFs are stored with the same bits and differ in the negative flag: 1 where zero is
    // black, 0 where zero is white. The 1-bit BMP is stored with 8 bits per pixel instead, and its
    // flag stays 0.
    const Case cases[] = {{"TIFF, black is zero", blackIsZero, 1, 1},
                          {"TIFF, white is zero", whiteIsZero, 0, 1},
                          {"the same image as a BMP", put(writeBmp(scan, 1)), 0, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ElementHandle h;
        ASSERT_EQ(place(c.path, h), RAS_DROP_PLACED);
        const Bytes p = payload(h);
        EXPECT_EQ(p[42], c.negative);
        EXPECT_EQ(le::s16(p.data() + 46), c.bits);
        if (c.bits == 1) {
            EXPECT_FLOAT_EQ(le::f32(p.data() + 32), 300.0f);
            const auto rows = storedRows(p);
            ASSERT_EQ(rows.size(), 3u);
            // Pixels 0, 3 and 6 give 10010010 = 0x92, pixels 9, 12 and 15 give 01001001 = 0x49,
            // and pixel 18 gives 0x20, the last four bits being padding.
            EXPECT_EQ(rows[0], (Bytes{0x92, 0x49, 0x20})) << "pixels 0, 3, 6, ... set";
        }
    }
}

TEST_F(DropTest, EightBitRowsDropTheBackgroundValue) {
    // Pixel value 255 is the background: placement stores the entry nearest in colour.
    Image im = referenceImage();
    // At 32 pixels a row, index 5 is row 0, column 5, and index 40 is row 1, column 8; the checks
    // below look there.
    im.pixels[5] = 255;
    im.pixels[40] = 255;
    // Entry 7 differs from entry 255 by 2, 2 and 1 in the three colours, and entry 9 by just as
    // much. The tie goes to the lower index.
    im.red[255] = 200, im.green[255] = 10, im.blue[255] = 10;
    im.red[7] = 198, im.green[7] = 12, im.blue[7] = 9;
    im.red[9] = 198, im.green[9] = 12, im.blue[9] = 9;  // as near, but later
    ElementHandle h;
    ASSERT_EQ(place(put(writeGif(im)), h), RAS_DROP_PLACED);
    const auto rows = storedRows(payload(h));
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_EQ(rows[0][5], 7);
    EXPECT_EQ(rows[1][8], 7);
    // Checks the search on its own, on the same palette; the index starts at -1 so that an unset
    // result would show.
    ImageDescriptor d;
    std::memcpy(d.red, im.red, 256);
    std::memcpy(d.green, im.green, 256);
    std::memcpy(d.blue, im.blue, 256);
    std::int32_t index = -1;
    RAS_drop_NearestToLast(d, index);
    EXPECT_EQ(index, 7);

    // A 4-bit image is stored with 8 bits per pixel, one byte each, and a colour map.
    Image nibbles = referenceImage();
    for (auto& v : nibbles.pixels) v = static_cast<std::uint8_t>(v / 16);
    nibbles.width = 31;  // odd: the last byte of each file row holds one pixel
    nibbles.pixels.resize(31 * 24);
    // Neighbouring pixels always differ and each row starts one value further on, so swapped
    // half-bytes or a row out of place would be noticed. The value 15 stays as it is: the
    // background value is 255 here, even for a 4-bit file.
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 31; ++x) nibbles.pixels[static_cast<std::size_t>(y) * 31 + x] = static_cast<std::uint8_t>((x + y) % 16);
    const std::string tif = dir.file("n.tif");
    ASSERT_TRUE(writeTiff(tif, nibbles, 4, PHOTOMETRIC_MINISBLACK));
    ASSERT_EQ(place(tif, h), RAS_DROP_PLACED);
    const Bytes p = payload(h);
    EXPECT_EQ(le::s16(p.data() + 46), 8);
    EXPECT_EQ(storedRows(p), rowsOf(nibbles));
    Bytes map(768);
    MS_blk_ReadBytesLong(le::s16(p.data() + 50), 0, map.data(), 768);
    EXPECT_EQ(map[1], 17) << "the 4-bit grey ramp from black to white: i x 255 / 15";
    EXPECT_EQ(map[15], 255);
}

TEST_F(DropTest, NarrowImagesAreStored) {
    // A byte-run row needs its two count bytes and two bytes a record: a
    // row of one pixel takes four.
    for (int width = 1; width <= 3; ++width) {
        SCOPED_TRACE(width);
        Image im;
        im.width = width;
        im.height = 4;
        for (int i = 0; i < 4 * width; ++i) im.pixels.push_back(static_cast<std::uint8_t>(i % 2));
        im.red[1] = im.green[1] = im.blue[1] = 255;
        const std::string tif = dir.file("narrow.tif");
        ASSERT_TRUE(writeTiff(tif, im, 1, PHOTOMETRIC_MINISWHITE, 300, RESUNIT_INCH, COMPRESSION_NONE));
        // The GIF is stored with 8 bits per pixel and the TIFF with 1, so each width goes through
        // both kinds of row.
        for (const std::string& path : {put(writeGif(im, 1)), tif}) {
            ElementHandle h;
            ASSERT_EQ(place(path, h), RAS_DROP_PLACED) << PLACEMENT.failure;
            const Bytes p = payload(h);
            EXPECT_EQ(le::s32(p.data() + 28), width);
            const auto rows = storedRows(p);
            ASSERT_EQ(rows.size(), 4u);
            // Bits fill a byte from the top, so the shift brings the row's pixels down to the low
            // end. The first row is 0, 01 or 010 for widths 1 to 3, which reads as 0, 1 or 2.
            if (le::s16(p.data() + 46) == 8) EXPECT_EQ(rows, rowsOf(im));
            else EXPECT_EQ(rows[0][0] >> (8 - width), width == 1 ? 0 : width == 2 ? 1 : 2);
        }
    }
}

TEST_F(DropTest, TheSenseOfABilevelImageWithAPalette) {
    // A 1-bit TIFF with a two-colour map: the sense follows the darker entry.
    Image scan;
    scan.width = 8;
    scan.height = 1;
    // Read as bits, 01011100 is 0x5C. All cases share these pixels, so the flag can differ through
    // the palette alone.
    scan.pixels = {0, 1, 0, 1, 1, 1, 0, 0};
    struct Case {
        const char* what;
        std::uint8_t first, second;  // grey of entries 0 and 1
        std::uint8_t negative;
    };
    // The flag is 1 when entry 0 is the darker one. The dark blue entry (40, 40, 120) shows that
    // the two colours are compared: an exact black is not required.
    const Case cases[] = {{"entry 0 black", 0, 255, 1}, {"entry 0 white", 255, 0, 0}, {"entry 0 dark blue", 40, 230, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        scan.red[0] = scan.green[0] = c.first;
        // A first value of 40 marks the dark blue case, which gets more blue than red and green.
        scan.blue[0] = static_cast<std::uint8_t>(c.first == 40 ? 120 : c.first);
        scan.red[1] = scan.green[1] = scan.blue[1] = c.second;
        const std::string tif = dir.file("pal.tif");
        ASSERT_TRUE(writeTiff(tif, scan, 1, PHOTOMETRIC_PALETTE, 300, RESUNIT_INCH, COMPRESSION_PACKBITS));
        ElementHandle h;
        ASSERT_EQ(place(tif, h), RAS_DROP_PLACED);
        const Bytes p = payload(h);
        EXPECT_EQ(le::s16(p.data() + 46), 1);
        EXPECT_EQ(p[42], c.negative);
        EXPECT_EQ(storedRows(p)[0], (Bytes{0x5C})) << "the bits as the file holds them";
    }
    // A 1-bit window dump whose colour entry 0 is black.
    Image dump = scan;
    // The copy still has the colours of the last case above, so both entries are set again.
    dump.red[0] = dump.green[0] = dump.blue[0] = 0;
    dump.red[1] = dump.green[1] = dump.blue[1] = 255;
    ElementHandle h;
    ASSERT_EQ(place(put(writeXwd(dump, 1)), h), RAS_DROP_PLACED);
    EXPECT_EQ(payload(h)[42], 1);
}

TEST_F(DropTest, DialogResolutionsInRangeReplaceTheFiles) {
    struct Case {
        float dialog, stored;
    };
    // A value above 0 and up to 4096 replaces the file's resolution; 0, -1 and 5000 leave the 72
    // of the file.
    const Case cases[] = {{0, 72}, {5000, 72}, {300, 300}, {4096, 4096}, {-1, 72}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        PLACEMENT.xResolution = c.dialog;
        // Leaving y at 0 while x varies shows that each axis is decided by itself.
        PLACEMENT.yResolution = 0;
        ElementHandle h;
        ASSERT_EQ(place(corpusFile("ref.gif"), h), RAS_DROP_PLACED);
        EXPECT_FLOAT_EQ(le::f32(payload(h).data() + 32), c.stored);
        EXPECT_FLOAT_EQ(le::f32(payload(h).data() + 36), 72.0f);
    }
}

// Patches the offset of strip `strip` of a little-endian TIFF.
bool breakStrip(const std::string& path, int strip) {
    // Follows the TIFF layout: the offset of the directory is at byte 4, the directory starts with
    // a two-byte entry count, and each entry has 12 bytes, with its tag first and its value or the
    // position of its values at byte 8. Returns false when the file is not little-endian or has no
    // strip offsets.
    Bytes b = readFile(path);
    if (b.size() < 8 || b[0] != 'I') return false;
    const std::uint32_t ifd = le::u32(b.data() + 4);
    const int n = le::u16(b.data() + ifd);
    for (int i = 0; i < n; ++i) {
        const std::uint8_t* e = b.data() + ifd + 2 + 12 * i;
        if (le::u16(e) != TIFFTAG_STRIPOFFSETS) continue;
        // This is the position of a table of offsets, which holds for a file of two or more strips
        // with four-byte offsets. With a single strip the offset itself would stand here.
        const std::uint32_t at = le::u32(e + 8);
        // The new offset lies far past the end but still fits a signed 32-bit number. Adding the
        // 256 bytes of the strip used below gives 0x80000000, which no longer does, so a check
        // done in signed 32 bits could overflow.
        set32le(b, at + 4 * static_cast<std::uint32_t>(strip), 0x7FFFFF00u);
        return writeFile(path, b);
    }
    return false;
}

// A TIFF whose strip runs past the end of the file is refused with the
// strip, and nothing is stored (stored blank, it went unnoticed).
TEST_F(DropTest, ATiffStripPastTheEndRefusesTheImage) {
    const std::string tif = dir.file("patched.tif");
    ASSERT_TRUE(writeTiff(tif, referenceImage(), 8, PHOTOMETRIC_MINISBLACK, 72, RESUNIT_INCH, COMPRESSION_NONE));
    // The patch changes four bytes in place, so this size is also that of the damaged file, which
    // the message quotes. Strip index 1 is reported as strip 2, counted from one.
    const std::size_t whole = readFile(tif).size();
    ASSERT_TRUE(breakStrip(tif, 1));  // rows 16..23
    const int blocks = usedBlocks();
    ElementHandle h;
    EXPECT_EQ(place(tif, h), -1);
    EXPECT_EQ(h.number, 0);
    EXPECT_EQ(usedBlocks(), blocks);
    EXPECT_EQ(PLACEMENT.failure, "damaged TIFF file: strip 2 of 2 runs past the end of the file (" +
                                     std::to_string(whole) + " bytes)");
}

TEST_F(DropTest, DamagedFilesStoreNothing) {
    const Bytes bmp = writeBmp(referenceImage(), 8);
    // Returns a copy of the good BMP with a little-endian value written at one header offset, so
    // each case differs from a valid file in a single field. The bit depth is patched with 2 bytes
    // because another field follows it directly.
    auto bmpWith = [&](std::size_t at, std::uint32_t v, int bytes = 4) {
        Bytes b = bmp;
        for (int i = 0; i < bytes; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        return b;
    };
    Bytes xwd24 = writeXwd(referenceImage(), 8, "");
    // XWD fields are big-endian, with the depth at byte 12. The copy for depth 0 is taken before
    // the bits per pixel at byte 44 are raised to 32, so that change applies to the 24-bit dump
    // alone.
    set32be(xwd24, 12, 24);
    Bytes xwd0 = xwd24;
    set32be(xwd0, 12, 0);
    Bytes sunMap = writeSun(referenceImage());
    // 771 is 3 x 257, one entry more per colour than 8-bit pixels can address.
    set32be(sunMap, 28, 771);
    Bytes gif = writeGif(referenceImage());
    // The index passes the header, the 768-byte colour map and the image descriptor to reach the
    // LZW code size, which in a GIF is at most 8.
    gif[13 + 768 + 13 + 10] = 12;
    // One row of 70,000 noisy pixels: its byte runs cannot be counted in 16 bits.
    Image wide;
    wide.width = 70000;
    wide.height = 1;
    // The fixed seed gives the same row in each run. Equal neighbours are rare among 250 values,
    // so nearly every pixel is a run of two bytes: about 140,000 bytes, far above 65535.
    std::mt19937 rng(5);
    for (int i = 0; i < 70000; ++i) wide.pixels.push_back(static_cast<std::uint8_t>(rng() % 250));
    set32be(xwd24, 44, 32);
    struct Case {
        const char* what;
        Bytes data;
        std::int16_t status;
        const char* reason;  // how the failure text begins
    };
    // A file refused by its description gives -1. The wide row comes from a valid file and fails
    // later, while its rows are being packed, which gives RAS_DROP_FAILED.
    const Case cases[] = {
        {"BMP of height 0", bmpWith(22, 0), -1, "damaged BMP file: a size of 32 x 0 pixels"},
        {"BMP of 24 bits", bmpWith(28, 24, 2), -1, "24-bit colour BMP: only images of up to 8 bits"},
        {"BMP with 300 colours", bmpWith(46, 300), -1, "damaged BMP file: a palette of 300 colours"},
        {"BMP data offset past the end", bmpWith(10, 1u << 30), -1, "damaged BMP file: its pixels would start past"},
        {"XWD of depth 24", xwd24, -1, "24-bit X window dump: only images of up to 8 bits"},
        {"XWD of depth 0", xwd0, -1, "it is not an image file that can be read"},
        {"Sun colour map of 771 bytes", sunMap, -1, "it is not an image file that can be read"},
        {"GIF code size 12", gif, -1, "damaged GIF file: a code size of 12 bits"},
        {"a text file", {'n', 'o', ' ', 'i', 'm', 'a', 'g', 'e'}, -1, "it is not an image file that can be read"},
        {"a row too wide for its byte runs", writeBmp(wide, 8), RAS_DROP_FAILED, "a row does not pack into 65535 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int blocks = usedBlocks();
        ElementHandle h;
        EXPECT_EQ(place(put(c.data), h), c.status);
        EXPECT_EQ(h.number, 0);
        EXPECT_EQ(PLACEMENT.failure.rfind(c.reason, 0), 0u) << PLACEMENT.failure;
        EXPECT_EQ(usedBlocks(), blocks) << "nothing left behind";
        // The table is indexed by model row plus kImageModelRows times the number, so this is
        // number 1 of the working model, the first one a placement would take.
        EXPECT_EQ(IMAGENUMBERS.used[workRow + kImageModelRows * 1], 0) << "no image number taken";
    }
}

TEST_F(DropTest, LimitsAndFullNumbers) {
    {
        ScopedEnv env;
        // At 1 bit per pixel the image has 500 x 4000 = 2,000,000 bytes, over the limit of 1 MB,
        // while the blank file itself compresses to very little: the limit goes by the size of the
        // image, not of the file. The variable is restored at the end of the braces.
        env.set("KVDRAFT_RASTER_MAX_MB", "1");
        Image big;
        big.width = 4000;
        big.height = 4000;
        big.pixels.assign(4000u * 4000u, 0);
        const std::string tif = dir.file("big.tif");
        ASSERT_TRUE(writeTiff(tif, big, 1, PHOTOMETRIC_MINISWHITE, 300, RESUNIT_INCH, COMPRESSION_CCITTFAX4));
        ElementHandle h;
        EXPECT_EQ(place(tif, h), RAS_DROP_FAILED);
        EXPECT_NE(PLACEMENT.failure.find("KVDRAFT_RASTER_MAX_MB"), std::string::npos);
    }
    // All 99 numbers in use: the element is not kept, nor its block.
    for (int n = 1; n < kImageNumbers; ++n) IMAGENUMBERS.used[workRow + kImageModelRows * n] = 1;
    // Counted after the numbers are filled, so the difference shows what this placement leaves
    // behind.
    const int blocks = usedBlocks();
    ElementHandle h;
    EXPECT_EQ(place(corpusFile("ref.gif"), h), RAS_DROP_FAILED);
    EXPECT_EQ(h.number, 0);
    EXPECT_EQ(usedBlocks(), blocks);
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    // Looks at the last element number of the working model, where an element added last would be.
    MS_elem_GetType({static_cast<std::uint16_t>(workRow), static_cast<std::uint16_t>(CURMODEL.header.elementLimit - 1)}, type, subtype, flag, len);
    EXPECT_NE(type, etype::raster) << "the stored element was deleted again";
}

TEST_F(DropTest, ProgressKeepsTheLastPercentage) {
    // 100 / 3 is cut to 33, not rounded; the last step reaches 100 exactly.
    RAS_drop_ShowProgress(1, 3);
    EXPECT_EQ(PLACEMENT.lastPercent, 33);
    RAS_drop_ShowProgress(3, 3);
    EXPECT_EQ(PLACEMENT.lastPercent, 100);
}

}  // namespace
