/*
 * Picks a reader for raster files from their content and checks what that reader gives back.
 * RAS_drv_Probe fills a RasterDriver with function pointers, and reading, fetching rows and
 * releasing go through those pointers, while an ImageDescriptor carries the state from one call to
 * the next. Corpus files of one picture are compared with a common reference, and short byte
 * strings show which reader is picked for odd or cut-off content. The order is probe, read, rows,
 * release.
 */
#include "raster/drv.h"

#include <gtest/gtest.h>

#include <cstring>

#include "raster/bmp.h"
#include "raster/gif.h"
#include "raster/jpeg.h"
#include "raster/pcx.h"
#include "raster/sun.h"
#include "raster/tiff.h"
#include "raster/xwd.h"
#include "tests/raster/raster_fixture.h"

using namespace rastertest;

namespace {

TEST(RasterCorpus, TheReferenceImageReadsAlikeInEveryFormat) {
    const Image ref = referenceImage();
    const auto expected = rowsOf(ref);
    struct Case {
        const char* file;
        std::int32_t (*read)(const char*, std::uint8_t, ImageDescriptor&);
        const char* format;
    };
    const Case cases[] = {{"ref.tif", RAS_tiff_Read, "TIFF"}, {"ref.gif", RAS_gif_Read, "GIF"},
                          {"ref.pcx", RAS_pcx_Read, "PCX"},   {"ref.bmp", RAS_bmp_Read, "BMP"},
                          {"ref.xwd", RAS_xwd_Read, "X window dump"}, {"ref.ras", RAS_sun_Read, "Sun raster"},
                          {"ref.jpg", RAS_jpeg_Read, "JPEG"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const ReadResult r = readImage(corpusFile(c.file));
        EXPECT_EQ(r.drv.read, c.read);
        ASSERT_EQ(r.result, 0);
        // Only the length of the expected word is compared, so a reader may put more text after
        // it.
        EXPECT_EQ(std::strncmp(r.d.formatName, c.format, std::strlen(c.format)), 0) << r.d.formatName;
        EXPECT_EQ(r.d.width, 32);
        EXPECT_EQ(r.d.height, 24);
        EXPECT_EQ(r.d.bitsPerPixel, 8);
        EXPECT_EQ(r.d.paletteCount, 256);
        EXPECT_EQ(r.d.samplesPerPixel, c.read == RAS_pcx_Read ? 0 : 1) << "the PCX reader leaves it 0";
        // The comparison is exact for the JPEG as well, so that file has to decode to the very
        // pixels of the reference.
        EXPECT_EQ(r.rows, expected);
        for (int i = 0; i < 256; ++i) {
            ASSERT_EQ(r.d.red[i], i) << "entry " << i;
            ASSERT_EQ(r.d.green[i], i) << "entry " << i;
            ASSERT_EQ(r.d.blue[i], i) << "entry " << i;
        }
        EXPECT_EQ(std::string(r.d.fileName), corpusFile(c.file));
    }
    // Only the TIFF reader's format name begins with its four characters.
    for (const char* f : {"ref.gif", "ref.pcx", "ref.bmp", "ref.xwd", "ref.ras", "ref.jpg"})
        EXPECT_NE(std::strncmp(readImage(corpusFile(f), 0).d.formatName, "TIFF", 4), 0) << f;
}

TEST(RasterProbe, TheFirstProbeThatAcceptsWins) {
    TempDir dir;
    // The line feed is 10, the first byte of a PCX file, and each 'a' is 97, which is what the
    // header fields for planes and bits then hold.
    Bytes text128(200, 'a');
    text128[0] = '\n';
    Bytes pcxWithM = writePcx(referenceImage());
    pcxWithM[1] = 'M';
    Bytes sunLe = writeSun(referenceImage(), 8, 1, false);
    struct Case {
        const char* what;
        Bytes data;
        std::int32_t (*read)(const char*, std::uint8_t, ImageDescriptor&);
        std::int32_t readResult;
    };
    // The last number is the result of the read, not of the probe: a few leading bytes can pick a
    // reader that then refuses the file. What no other probe takes goes to the JPEG reader, even
    // an empty file.
    const Case cases[] = {
        {"two letters I that are no TIFF", {'I', 'I', 'x', 'y', 0, 0, 0, 0}, RAS_tiff_Read, -1},
        {"two letters M", {'M', 'M', 0, 42}, RAS_tiff_Read, -1},
        {"GIF87a", {'G', 'I', 'F', '8', '7', 'a'}, RAS_gif_Read, -1},
        {"GIF90a is no GIF", {'G', 'I', 'F', '9', '0', 'a'}, RAS_jpeg_Read, -1},
        // Taken for PCX, and then refused: 97 planes of 97 bits.
        {"a text whose first byte is a line feed", text128, RAS_pcx_Read, -1},
        {"a PCX whose second byte is M", pcxWithM, RAS_pcx_Read, 0},
        {"BM", {'B', 'M', 1, 2, 3}, RAS_bmp_Read, -1},
        {"Sun raster written least significant byte first", sunLe, RAS_sun_Read, 0},
        {"an empty file", {}, RAS_jpeg_Read, -1},
        {"a text file", {'h', 'e', 'l', 'l', 'o', '\n'}, RAS_jpeg_Read, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("probe");
        ASSERT_TRUE(writeFile(path, c.data));
        RasterDriver drv;
        EXPECT_EQ(RAS_drv_Probe(path.c_str(), drv), 0);
        EXPECT_EQ(drv.read, c.read);
        ImageDescriptor d;
        EXPECT_EQ(drv.read(path.c_str(), 0, d), c.readResult);
        drv.release(d);
    }
    // A missing file is no error for the probe. It leaves the JPEG reader in place, and the
    // failure shows only when that reader is called.
    RasterDriver drv;
    EXPECT_EQ(RAS_drv_Probe(dir.file("missing").c_str(), drv), 0);
    EXPECT_EQ(drv.read, RAS_jpeg_Read);
    ImageDescriptor d;
    EXPECT_EQ(drv.read(dir.file("missing").c_str(), 1, d), -1);
}

TEST(RasterRows, GetRowAtTheHeightIsRefusedAndCopiesNothing) {
    for (const char* f : {"ref.gif", "ref.pcx", "ref.bmp", "ref.xwd", "ref.ras", "ref.jpg", "ref.tif"}) {
        SCOPED_TRACE(f);
        const std::string path = corpusFile(f);
        RasterDriver drv;
        ImageDescriptor d;
        RAS_drv_Probe(path.c_str(), drv);
        ASSERT_EQ(drv.read(path.c_str(), 1, d), 0);
        // The buffer is wider than the 32 bytes of a row, and its fill pattern would show a write
        // made by a refused call.
        Bytes row(64, 0xAB);
        EXPECT_EQ(drv.getRow(d, row.data(), d.height), -1);
        EXPECT_EQ(drv.getRow(d, row.data(), -1), -1);
        EXPECT_EQ(row, Bytes(64, 0xAB));
        // Rows in order, as placement takes them (TIFF codecs read forwards only).
        for (std::int32_t y = 0; y < d.height; ++y) EXPECT_GE(drv.getRow(d, row.data(), y), 0) << y;
        EXPECT_EQ(drv.release(d), 0);
        EXPECT_EQ(drv.release(d), 0) << "a second release is harmless";
    }
}

}  // namespace
