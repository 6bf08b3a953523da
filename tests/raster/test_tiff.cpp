/*
 * Checks the TIFF reader from files on disk, TIFF images held in memory, and the error handlers.
 * Files made by writeTiff, by libtiff calls or byte by byte in handTiff() go through readImage or
 * RAS_tiff_Read, and the tests compare the descriptor, palette, rows, result code and refusal
 * text. The refusal text outlives a call, so tests clear it before a read whose text they check
 * closely. The memory tests open a buffer with RAS_tiff_Open and learn the data length from
 * RAS_tiff_Close; one of them also drives the seek, read and write procedures directly.
 */
#include "raster/tiff.h"

#include <gtest/gtest.h>

#include <cstring>

#include "defaults/status.h"
#include "tests/raster/raster_fixture.h"

using namespace rastertest;

namespace {

Image tinyImage(int values) {
    Image im;
    im.width = 8;
    im.height = 2;
    // The remainder keeps each sample within the depth, for example 0 to 15 at 4 bits.
    for (int i = 0; i < 16; ++i) im.pixels.push_back(static_cast<std::uint8_t>(i % values));
    for (int i = 0; i < 256; ++i) {
        // Red falls while a grey ramp rises, so entries 255 and 254 at the start of the palette
        // can only have come from the file's colour map.
        im.red[i] = static_cast<std::uint8_t>(255 - i);
        im.green[i] = static_cast<std::uint8_t>(i);
        im.blue[i] = 17;
    }
    return im;
}

TEST(TiffRead, DescriptorAndPalette) {
    TempDir dir;
    struct Case {
        const char* what;
        int bits, photometric;
        float resolution;
        int unit;
        std::int32_t result;
        float xres;
        std::uint8_t first, second;  // palette entries 0 and 1
    };
    // Resolutions are expected per inch: 300 per centimetre is 300 x 2.54 = 762. With white as
    // zero the ramp is reversed, so entry 1 at 4 bits is 255 - 17 = 238.
    const Case cases[] = {
        {"1 bit, white is zero", 1, PHOTOMETRIC_MINISWHITE, 300, RESUNIT_INCH, 0, 300, 255, 0},
        // Grey ramps run from black to white: i x 255 / (count - 1).
        {"1 bit, black is zero", 1, PHOTOMETRIC_MINISBLACK, 300, RESUNIT_INCH, 0, 300, 0, 255},
        {"4 bits, white is zero", 4, PHOTOMETRIC_MINISWHITE, 72, RESUNIT_INCH, 0, 72, 255, 238},
        {"4 bits grey ramp", 4, PHOTOMETRIC_MINISBLACK, 72, RESUNIT_INCH, 0, 72, 0, 17},
        {"2 bits grey ramp", 2, PHOTOMETRIC_MINISBLACK, 72, RESUNIT_INCH, 0, 72, 0, 85},
        {"8-bit palette from the colour map", 8, PHOTOMETRIC_PALETTE, 72, RESUNIT_INCH, 0, 72, 255, 254},
        {"300 per centimetre", 8, PHOTOMETRIC_MINISBLACK, 300, RESUNIT_CENTIMETER, 0, 762, 0, 1},
        {"no unit: 100", 8, PHOTOMETRIC_MINISBLACK, 300, RESUNIT_NONE, 0, 100, 0, 1},
        {"50 per inch becomes 60", 8, PHOTOMETRIC_MINISBLACK, 50, RESUNIT_INCH, 0, 60, 0, 1},
        {"16-bit grey is refused with 1", 16, PHOTOMETRIC_MINISBLACK, 72, RESUNIT_INCH, 1, 72, 0, 0},
        {"16-bit white-is-zero too", 16, PHOTOMETRIC_MINISWHITE, 72, RESUNIT_INCH, 1, 72, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("case.tif");
        // Depths of 8 bits and more use 200 values; below that every value of the depth occurs,
        // such as 2 at 1 bit.
        Image im = tinyImage(c.bits >= 8 ? 200 : 1 << c.bits);
        ASSERT_TRUE(writeTiff(path, im, c.bits, c.photometric, c.resolution, c.unit, COMPRESSION_PACKBITS));
        const ReadResult r = readImage(path, 1);
        ASSERT_EQ(r.result, c.result);
        EXPECT_EQ(r.d.photometric, c.photometric);
        EXPECT_EQ(r.d.bitsPerPixel, c.bits);
        // A refused image still reports its photometric and depth, which is why those two are
        // checked above. The fields below are checked only for accepted images.
        if (c.result != 0) {
            EXPECT_STREQ(RAS_drv_Refusal(), "16-bit grey TIFF: only images of up to 8 bits per sample can be placed");
            continue;
        }
        EXPECT_EQ(std::strncmp(r.d.formatName, "TIFF", 4), 0);
        EXPECT_FLOAT_EQ(r.d.xResolution, c.xres);
        EXPECT_FLOAT_EQ(r.d.yResolution, c.xres) << "the same resolution down";
        EXPECT_EQ(r.d.paletteCount, 1 << c.bits);
        EXPECT_EQ(r.d.red[0], c.first);
        EXPECT_EQ(r.d.red[1], c.second);
        EXPECT_EQ(std::string(r.d.compression), "PackBits");
        EXPECT_EQ(std::string(r.d.extra), "top left");
        // Rows come at the file's depth, packed.
        EXPECT_EQ(r.drv.rowBytes, RAS_tiff_RowBytes);
        ASSERT_EQ(r.rows.size(), 2u);
        // The picture is 8 pixels wide, so a row takes as many bytes as a pixel has bits: 4 bytes
        // at 4 bits.
        EXPECT_EQ(r.rows[0].size(), static_cast<std::size_t>((8 * c.bits + 7) / 8));
        const int last = (1 << c.bits) - 1;
        // A palette image is left out because its last entry comes from the colour map, where red
        // 255 is 0.
        if (c.photometric != PHOTOMETRIC_PALETTE) {
            EXPECT_EQ(r.d.red[last], c.photometric == PHOTOMETRIC_MINISWHITE ? 0 : 255) << "the far end of the ramp";
        }
    }
}

// The rows of a picture (3 x 2, values 1..6) as a file of each orientation
// stores them, and the upright picture the reader delivers from each.
TEST(TiffRead, RowsComeUprightWhateverTheOrientation) {
    TempDir dir;
    // Upright: 1 2 3 / 4 5 6.
    struct Case {
        // These are the sizes as stored. The last four orientations swap rows and columns, so
        // their files are 2 wide and 3 high.
        int orientation, width, height;
        std::vector<std::uint8_t> stored;
    };
    const Case cases[] = {
        {ORIENTATION_TOPLEFT, 3, 2, {1, 2, 3, 4, 5, 6}},
        {ORIENTATION_TOPRIGHT, 3, 2, {3, 2, 1, 6, 5, 4}},
        {ORIENTATION_BOTRIGHT, 3, 2, {6, 5, 4, 3, 2, 1}},
        {ORIENTATION_BOTLEFT, 3, 2, {4, 5, 6, 1, 2, 3}},
        {ORIENTATION_LEFTTOP, 2, 3, {1, 4, 2, 5, 3, 6}},   // row 0 is the left column, top first
        {ORIENTATION_RIGHTTOP, 2, 3, {3, 6, 2, 5, 1, 4}},  // row 0 is the right column, top first
        {ORIENTATION_RIGHTBOT, 2, 3, {6, 3, 5, 2, 4, 1}},  // the right column, bottom first
        {ORIENTATION_LEFTBOT, 2, 3, {4, 1, 5, 2, 6, 3}},   // the left column, bottom first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.orientation);
        Image im;
        im.width = c.width;
        im.height = c.height;
        im.pixels = c.stored;
        // At 4 bits two samples share a byte, so turning a row means moving half bytes. Three
        // pixels then fill a byte and a half, and the low half of the second byte must be 0, as in
        // 0x12 0x30.
        for (int bits : {8, 4}) {
            SCOPED_TRACE(bits);
            const std::string path = dir.file("turned.tif");
            ASSERT_TRUE(writeTiff(path, im, bits, PHOTOMETRIC_MINISBLACK, 72, RESUNIT_INCH, COMPRESSION_LZW, c.orientation));
            // The stored width is 2 in the swapped cases, so a width of 3 shows that the
            // descriptor already has the sides exchanged.
            const ReadResult described = readImage(path, 0);
            EXPECT_EQ(described.d.width, 3) << "the size is the upright picture's before any pixel is read";
            const ReadResult r = readImage(path);
            ASSERT_EQ(r.result, 0);
            ASSERT_EQ(r.d.width, 3);
            ASSERT_EQ(r.d.height, 2);
            const std::vector<Bytes> upright =
                bits == 8 ? std::vector<Bytes>{{1, 2, 3}, {4, 5, 6}} : std::vector<Bytes>{{0x12, 0x30}, {0x45, 0x60}};
            EXPECT_EQ(r.rows, upright);
        }
    }
}

TEST(TiffRead, RgbAndTiledFilesAreRefused) {
    TempDir dir;
    const std::string rgb = dir.file("rgb.tif"), tiled = dir.file("tiled.tif");
    // The tiled file is plain 8-bit grey with one sample per pixel, so its tiling is the only
    // thing to refuse. The RGB file is stored in strips, so there the sample count decides.
    for (const auto& [path, isTiled] : {std::pair{rgb, false}, std::pair{tiled, true}}) {
        TIFF* t = TIFFOpen(path.c_str(), "w");
        ASSERT_NE(t, nullptr);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 16u);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, 16u);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, isTiled ? 1 : 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, isTiled ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        // The buffer holds 16 x 16 RGB pixels. The tile uses its first 256 bytes, and each RGB
        // scanline repeats the first 48.
        std::vector<std::uint8_t> data(16 * 16 * 3, 7);
        if (isTiled) {
            TIFFSetField(t, TIFFTAG_TILEWIDTH, 16u);
            TIFFSetField(t, TIFFTAG_TILELENGTH, 16u);
            TIFFWriteTile(t, data.data(), 0, 0, 0, 0);
        } else {
            for (std::uint32_t y = 0; y < 16; ++y) TIFFWriteScanline(t, data.data(), y, 0);
        }
        TIFFClose(t);
    }
    ImageDescriptor d;
    RAS_drv_ClearRefusal();
    // The result codes tell the failures apart: 1 for a kind of pixel that cannot be placed, -2
    // for tiles, -1 for a file that cannot be opened. A refused read still leaves an open handle
    // in the descriptor, so it must be released before the descriptor is used again.
    EXPECT_EQ(RAS_tiff_Read(rgb.c_str(), 1, d), 1);
    EXPECT_NE(d.tiff, nullptr) << "the handle stays until release";
    EXPECT_STREQ(RAS_drv_Refusal(), "24-bit RGB TIFF of 3 samples per pixel: only images of one sample per pixel can be placed");
    RAS_tiff_Release(d);
    EXPECT_EQ(d.tiff, nullptr);
    EXPECT_EQ(RAS_tiff_Read(tiled.c_str(), 1, d), -2);
    EXPECT_STREQ(RAS_drv_Refusal(), "tiled TIFF: only TIFF images stored in strips can be placed");
    RAS_tiff_Release(d);
    EXPECT_EQ(RAS_tiff_Read(dir.file("missing.tif").c_str(), 1, d), -1);
}

// A TIFF written by hand with its directory first (as many writers put it),
// then the colour map of a palette image, then one strip of packed rows: a
// file cut anywhere past its directory keeps the directory whole.
struct HandTiff {
    Bytes bytes;
    // Byte offsets from the start of the file, used to cut it at a chosen place. Without a colour
    // map the two are equal.
    std::size_t mapAt = 0, stripAt = 0;
};
// Builds an uncompressed little-endian TIFF with a single strip. The caller packs the rows to the
// given depth, each starting on a byte. Offsets are worked out before anything is written because
// the directory has to hold them.
HandTiff handTiff(int width, int height, int bits, int photometric, int orientation, const Bytes& packedRows) {
    struct Entry { std::uint16_t tag, type; std::uint32_t count, value; };
    const bool palette = photometric == PHOTOMETRIC_PALETTE;
    // This must match the number of entries pushed below, since the offsets of the map and the
    // strip depend on it.
    const int entries = palette ? 11 : 10;
    HandTiff t;
    // Header 8, entry count 2, 12 for each entry and 4 for the next-directory offset. With a
    // palette this is 8 + 2 + 132 + 4 = 146; a 4-bit map adds 96 bytes, which puts the strip at
    // 242.
    t.mapAt = 8 + 2 + 12 * static_cast<std::size_t>(entries) + 4;
    const std::size_t mapBytes = palette ? 6u << bits : 0;
    t.stripAt = t.mapAt + mapBytes;
    // TIFF wants entries in ascending tag order. Type 3 is a 16-bit value and type 4 a 32-bit one.
    // A single 16-bit value may be written as 32 bits here because, low byte first, it lands in
    // the first two bytes of the field, where readers look for it.
    std::vector<Entry> e = {{256, 3, 1, static_cast<std::uint32_t>(width)},
                            {257, 3, 1, static_cast<std::uint32_t>(height)},
                            {258, 3, 1, static_cast<std::uint32_t>(bits)},
                            {259, 3, 1, 1},
                            {262, 3, 1, static_cast<std::uint32_t>(photometric)},
                            {273, 4, 1, static_cast<std::uint32_t>(t.stripAt)},
                            {274, 3, 1, static_cast<std::uint32_t>(orientation)},
                            {277, 3, 1, 1},
                            {278, 4, 1, static_cast<std::uint32_t>(height)},
                            {279, 4, 1, static_cast<std::uint32_t>(packedRows.size())}};
    // The map's 16-bit values do not fit in the 4-byte field, so the entry holds their offset
    // instead. Tag 320 is the highest, so adding it last keeps the order.
    if (palette) e.push_back({320, 3, 3u << bits, static_cast<std::uint32_t>(t.mapAt)});
    // The header gives little-endian order, the TIFF mark 42 and the first directory at offset 8,
    // directly after the header.
    t.bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
    auto put16 = [&](std::uint32_t v) { t.bytes.insert(t.bytes.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}); };
    auto put32 = [&](std::uint32_t v) { put16(v & 0xFFFF); put16(v >> 16); };
    put16(static_cast<std::uint32_t>(e.size()));
    for (const Entry& x : e) {
        put16(x.tag);
        put16(x.type);
        put32(x.count);
        put32(x.value);
    }
    // A zero offset ends the chain of directories.
    put32(0);
    // Entry i of the map: red 1000 i, green 2000 i, blue 65535 - 3000 i.
    for (int channel = 0; channel < 3 && palette; ++channel)
        for (int i = 0; i < (1 << bits); ++i)
            put16(static_cast<std::uint32_t>(channel == 0 ? 1000 * i : channel == 1 ? 2000 * i : 65535 - 3000 * i));
    t.bytes.insert(t.bytes.end(), packedRows.begin(), packedRows.end());
    return t;
}

// Depths whose samples straddle the bytes of a row are refused with their
// reason, upright or turned; a palette image reads as its map says; a file
// cut inside its strip or its colour map is refused with what is missing.
TEST(TiffRead, DepthsThatStraddleBytesAndFilesCutShortAreRefused) {
    TempDir dir;
    const std::string path = dir.file("hand.tif");
    for (int bits : {3, 5, 6, 7}) {
        for (int orientation : {ORIENTATION_TOPLEFT, ORIENTATION_BOTRIGHT}) {
            SCOPED_TRACE(::testing::Message() << bits << " bits, orientation " << orientation);
            // Five samples of 7 bits take 35 bits, or 5 bytes, so two rows need 10. The strip is
            // therefore long enough at each of these depths, and the refusal cannot be about a
            // file cut short.
            ASSERT_TRUE(writeFile(path, handTiff(5, 2, bits, PHOTOMETRIC_MINISBLACK, orientation, Bytes(10, 0x5A)).bytes));
            // Clearing the text first ties the message to this depth and orientation.
            RAS_drv_ClearRefusal();
            EXPECT_EQ(readImage(path).result, 1);
            EXPECT_EQ(std::string(RAS_drv_Refusal()), std::to_string(bits) +
                                                          "-bit grey TIFF: only images of 1, 2, 4 or 8 bits per "
                                                          "sample can be placed");
        }
    }
    // 4 bits, 3 x 2 pixels: 1 2 3 / 4 5 6 in rows of two bytes.
    const HandTiff pal = handTiff(3, 2, 4, PHOTOMETRIC_PALETTE, ORIENTATION_TOPLEFT, {0x12, 0x30, 0x45, 0x60});
    ASSERT_TRUE(writeFile(path, pal.bytes));
    const ReadResult whole = readImage(path);
    ASSERT_EQ(whole.result, 0);
    EXPECT_EQ(whole.rows, (std::vector<Bytes>{{0x12, 0x30}, {0x45, 0x60}}));
    EXPECT_EQ(whole.d.paletteCount, 16);
    // Map values are scaled from 16 to 8 bits by 255 / 65535 and rounded down: green 10000 gives
    // 38, where its high byte alone would be 39.
    EXPECT_EQ(whole.d.red[5], 5000 * 255 / 65535);
    EXPECT_EQ(whole.d.green[5], 10000 * 255 / 65535);
    EXPECT_EQ(whole.d.blue[5], (65535 - 15000) * 255 / 65535);

    // This keeps 245 of the 246 bytes: the directory and map are whole and only the last byte of
    // the strip is gone.
    Bytes cut(pal.bytes.begin(), pal.bytes.begin() + static_cast<std::ptrdiff_t>(pal.stripAt + 3));
    ASSERT_TRUE(writeFile(path, cut));
    RAS_drv_ClearRefusal();
    EXPECT_EQ(readImage(path).result, -1);
    EXPECT_EQ(std::string(RAS_drv_Refusal()), "damaged TIFF file: strip 1 of 1 runs past the end of the file (" +
                                                  std::to_string(cut.size()) + " bytes)");
    // Now only 20 of the map's 96 bytes remain. The directory's own bytes are intact, yet the
    // refusal says that the directory cannot be read.
    cut.resize(pal.mapAt + 20);
    ASSERT_TRUE(writeFile(path, cut));
    RAS_drv_ClearRefusal();
    EXPECT_EQ(readImage(path).result, -1);
    EXPECT_EQ(std::string(RAS_drv_Refusal()), "damaged TIFF file: its first directory cannot be read");
}

// Writes a small image into a memory buffer through the library.
std::int32_t writeMemoryTiff(std::vector<std::uint8_t>& buffer) {
    // The last argument is the buffer size, a limit on what may be written, and not a length of
    // existing data.
    TIFF* t = RAS_tiff_Open(buffer.data(), "w", static_cast<std::int32_t>(buffer.size()));
    if (!t) return -1;
    const Image im = referenceImage();
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 32u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 24u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 24u);
    // The results of the writes are not checked because one caller passes a buffer that is too
    // small and judges by the length alone. The cast is there because libtiff takes a non-const
    // pointer.
    for (std::uint32_t y = 0; y < 24; ++y) TIFFWriteScanline(t, const_cast<std::uint8_t*>(im.pixels.data()) + 32 * y, y, 0);
    std::int32_t length = -1;
    // The length is known only after closing, since closing still writes the directory.
    RAS_tiff_Close(t, &length);
    return length;
}

TEST(TiffMemory, AMemoryImageRoundTrips) {
    std::vector<std::uint8_t> buffer(8192, 0);
    const std::int32_t length = writeMemoryTiff(buffer);
    // The header, 768 bytes of strip and the directory: the length is where
    // the furthest write ended, though the library wrote the header last.
    ASSERT_GT(length, 768 + 8);
    EXPECT_LT(length, 8192);
    // The buffer began as zeros, so finding only zeros beyond the length shows that no write went
    // past what was reported.
    EXPECT_EQ(std::count(buffer.begin() + length, buffer.end(), 0), 8192 - length) << "nothing past the length";

    // For reading, the third argument is the length of the data, and closing reports the same
    // length back.
    TIFF* t = RAS_tiff_Open(buffer.data(), "r", length);
    ASSERT_NE(t, nullptr);
    std::vector<std::uint8_t> row(32);
    const Image im = referenceImage();
    for (std::uint32_t y = 0; y < 24; ++y) {
        ASSERT_EQ(TIFFReadScanline(t, row.data(), y, 0), 1);
        ASSERT_TRUE(std::equal(row.begin(), row.end(), im.pixels.begin() + 32 * y));
    }
    std::int32_t readLength = 0;
    RAS_tiff_Close(t, &readLength);
    EXPECT_EQ(readLength, length);

    // The strip of 768 bytes cannot fit in 200, so the furthest successful write is the 8-byte
    // header.
    std::vector<std::uint8_t> small(200, 0);
    EXPECT_EQ(writeMemoryTiff(small), 8) << "writes past the buffer fail; only the header fitted";
}

TEST(TiffMemory, ProceduresOnABuffer) {
    std::vector<std::uint8_t> buffer(100, 0);
    // Each byte holds its own index, so a later check can tell whether a byte was overwritten.
    for (std::size_t i = 0; i < buffer.size(); ++i) buffer[i] = static_cast<std::uint8_t>(i);
    buffer[0] = buffer[1] = 'I';
    buffer[2] = 42;
    buffer[3] = 0;
    // A valid header pointing at a directory past the data: the open fails
    // in the library, but the procedures can be tried on a handle of our own
    // through a write-mode open, whose data length starts at 0.
    TIFF* t = RAS_tiff_Open(buffer.data(), "w", 100);
    ASSERT_NE(t, nullptr);
    // The procedures take the client handle that libtiff keeps for the open file, not the TIFF
    // pointer itself.
    thandle_t h = TIFFClientdata(t);
    std::uint8_t bytes[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(RAS_tiff_SeekProc(h, 0, SEEK_SET), 0u);
    // This sets the data length to 20, which the seeks from the end and the reads below rely on.
    EXPECT_EQ(RAS_tiff_WriteProc(h, bytes, 20), 20);
    EXPECT_EQ(RAS_tiff_SeekProc(h, 5, SEEK_SET), 5u);
    EXPECT_EQ(RAS_tiff_WriteProc(h, bytes, 2), 2) << "a write below the data length leaves it";
    // The end is the data length of 20, not the buffer size, so both -10 and 10 lead to 20 - 10 =
    // 10.
    EXPECT_EQ(RAS_tiff_SeekProc(h, static_cast<toff_t>(-10), SEEK_END), 10u);
    EXPECT_EQ(RAS_tiff_SeekProc(h, 10, SEEK_END), 10u) << "from the end, either sign";
    EXPECT_EQ(RAS_tiff_SeekProc(h, 30, SEEK_END), 0u) << "before the start";
    // A refused seek returns 0 but does not move: the position was still 10, and 3 more makes 13.
    EXPECT_EQ(RAS_tiff_SeekProc(h, 3, SEEK_CUR), 13u);
    EXPECT_EQ(RAS_tiff_SeekProc(h, 100, SEEK_SET), 0u) << "at the buffer size";
    // RAS_tiff_SeekTo answers 1 for success, whereas a seek result of 0 may mean either the start
    // or a refusal.
    EXPECT_EQ(RAS_tiff_SeekTo(h, 99), 1);
    // Two bytes from 99 would end at 101 in a buffer of 100. The write fails as a whole, without
    // storing the one byte that would fit.
    EXPECT_EQ(RAS_tiff_WriteProc(h, bytes, 2), 0) << "past the buffer: nothing copied";
    EXPECT_EQ(buffer[99], 99);
    EXPECT_EQ(RAS_tiff_SeekTo(h, 18), 1);
    std::uint8_t back[4] = {};
    EXPECT_EQ(RAS_tiff_ReadProc(h, back, 2), 2);
    // Offset 18 holds the 19th byte written above. The two bytes read bring the position to 20,
    // the end of the data, so the next read gets nothing although the buffer goes on to 100.
    EXPECT_EQ(back[0], 19);
    EXPECT_EQ(RAS_tiff_ReadProc(h, back, 1), 0) << "past the data length";
    EXPECT_EQ(RAS_tiff_SizeProc(h), 100u) << "the buffer size, not the data length";
    // Closing writes the library's header and directory; the length is the furthest write.
    std::int32_t length = 0;
    RAS_tiff_Close(t, &length);
    EXPECT_GE(length, 20);
}

TEST(TiffHandlers, OnlyTheModuleAndFixedTextsAreShown) {
    // The status text is cleared before each handler call so that earlier text cannot satisfy the
    // search.
    kvdtrdv_status_reset();
    va_list none{};
    // The format asks for an argument that the list does not hold, so the handler must build its
    // text from the module name and fixed words without expanding the format.
    RAS_tiff_ErrorHandler("TIFFReadDirectory", "%s", none);
    const std::string text = kvdtrdv_status_view().text;
    EXPECT_NE(text.find("TIFFReadDirectory"), std::string::npos);
    EXPECT_NE(text.find("TIFF error"), std::string::npos);
    kvdtrdv_status_reset();
    // A null module name must still give the fixed warning text.
    RAS_tiff_WarningHandler(nullptr, "%s", none);
    EXPECT_NE(kvdtrdv_status_view().text.find("TIFF warning"), std::string::npos);
    kvdtrdv_status_reset();
}

}  // namespace
