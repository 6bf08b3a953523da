// TIFF output of raster elements, read back by the TIFF library itself: the
// tags the options give, the strips, the rows in every row encoding, the
// colour map; and a write that fails, which leaves no file behind, an older
// file intact and the element in the drawing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <tiffio.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include "defaults/status.h"
#include "raster/cmd.h"
#include "raster/tiff.h"
#include "tests/raster/elem_fixture.h"
#include "tests/raster/outside_tools.h"
#include "tests/store/fixture.h"
#include "tests/support/temp_dir.h"

using namespace rasterelem;

namespace {

class TiffWriteTest : public StoreTest {
protected:
    // The base class runs first because the resets below act on the store it prepares. Clearing
    // the status at the end means that a text found there later was put there by the test itself.
    void SetUp() override {
        StoreTest::SetUp();
        MS_file_ResetImageNumbers();
        MS_file_ResetImageBlocks();
        kvdtrdv_status_reset();
    }
    TempDir dir;
};

// What the library reports of one file. If the file does not open, opened stays false and the
// numbers stay 0, so check opened before trusting the rest. A row that could not be decoded is an
// empty entry in scanlines, which keeps the later rows at their own index.
struct ReadBack {
    bool opened = false;
    std::uint32_t width = 0, rows = 0, rowsPerStrip = 0;
    std::uint16_t bits = 0, compression = 0, photometric = 0, fillOrder = 0, samples = 0;
    tstrip_t strips = 0;
    std::vector<Bytes> scanlines;
    std::vector<std::uint16_t> red;
};

// Goes through libtiff's own tag and scanline calls, so the writer is checked against an
// independent decoder and not against its own idea of the format.
ReadBack Read(const std::string& path) {
    ReadBack r;
    TIFF* t = TIFFOpen(path.c_str(), "r");
    if (!t) return r;
    r.opened = true;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &r.width);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &r.rows);
    // The Defaulted getter fills in the TIFF default when a tag is absent, so a left-out tag and
    // one written with its default value read the same here. Width and length have no default,
    // hence the plain getter above.
    TIFFGetFieldDefaulted(t, TIFFTAG_ROWSPERSTRIP, &r.rowsPerStrip);
    TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &r.bits);
    TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &r.samples);
    TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &r.compression);
    TIFFGetFieldDefaulted(t, TIFFTAG_PHOTOMETRIC, &r.photometric);
    TIFFGetFieldDefaulted(t, TIFFTAG_FILLORDER, &r.fillOrder);
    r.strips = TIFFNumberOfStrips(t);
    std::uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;
    // The three arrays belong to the TIFF handle and go with TIFFClose, so the reds are copied
    // now. A map has one entry per possible sample value: 1 << 8 = 256 at 8 bits.
    if (TIFFGetField(t, TIFFTAG_COLORMAP, &red, &green, &blue)) r.red.assign(red, red + 256);
    const tmsize_t line = TIFFScanlineSize(t);
    for (std::uint32_t y = 0; y < r.rows; ++y) {
        Bytes b(static_cast<std::size_t>(line));
        // A row that fails is emptied and not left half filled, so a comparison with the expected
        // rows fails at exactly that row.
        if (TIFFReadScanline(t, b.data(), y, 0) != 1) b.clear();
        r.scanlines.push_back(b);
    }
    TIFFClose(t);
    return r;
}

// Byte i of row r is r * 7 + i * 13, cut to 8 bits: row 2, byte 3 is 14 + 39 = 53, and row 69,
// byte 4 is 535 - 512 = 23. Neighbouring rows differ, so a lost or swapped row shows.
std::vector<Bytes> Stripes(int rows, int bytes) {
    std::vector<Bytes> out;
    for (int r = 0; r < rows; ++r) {
        Bytes b(static_cast<std::size_t>(bytes));
        for (int i = 0; i < bytes; ++i) b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(r * 7 + i * 13);
        out.push_back(b);
    }
    return out;
}

TEST_F(TiffWriteTest, TheCommandsOptionsAndTheSenseOfOneBitImages) {
    for (std::uint8_t negative : {std::uint8_t{0}, std::uint8_t{1}}) {
        SCOPED_TRACE(static_cast<int>(negative));
        Spec s;
        s.width = 40;
        s.negative = negative;
        s.resolution[0] = 300;
        s.resolution[1] = 150;
        // 40 one-bit pixels fill 5 bytes exactly, so there are no padding bits to mask before the
        // rows are compared.
        const std::vector<Bytes> rows = Stripes(70, 5);
        const ElementHandle h = Make(s, rows);
        const std::string file = dir.file("bilevel" + std::to_string(negative) + ".tif");
        ASSERT_EQ(RAS_tiff_WriteElement(h, kRasterCommandTiff, file.c_str()), 0) << kvdtrdv_status_view().text;
        const ReadBack r = Read(file);
        ASSERT_TRUE(r.opened);
        EXPECT_EQ(r.width, 40u);
        EXPECT_EQ(r.rows, 70u);
        EXPECT_EQ(r.bits, 1);
        EXPECT_EQ(r.compression, COMPRESSION_CCITTFAX4);
        // This is the bit order inside the compressed strip. The library undoes it while decoding,
        // so the scanlines still compare directly with the rows.
        EXPECT_EQ(r.fillOrder, FILLORDER_LSB2MSB);
        // The negative flag changes the meaning of the bits through this tag alone: the scanlines
        // must equal the same rows in both passes.
        EXPECT_EQ(r.photometric, negative ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_MINISWHITE);
        EXPECT_EQ(r.rowsPerStrip, 32u);
        EXPECT_EQ(r.strips, 3u) << "70 rows in strips of 32: 32, 32 and 6";
        EXPECT_EQ(r.scanlines, rows);
        EXPECT_EQ(outside::TiffinfoComplaint(file), "");
        EXPECT_TRUE(outside::IdentifyShows(file, "TIFF 40x70")) << outside::Identify(file);
    }
}

TEST_F(TiffWriteTest, EightBitImagesWithTheirColourMap) {
    Spec s;
    s.width = 6;
    s.bits = 8;
    // The map holds 3 x 256 bytes with the reds first: bytes 0 and 1 are the red of entries 0 and
    // 1, not the red and green of entry 0.
    Bytes map(768, 0);
    map[0] = 255;
    map[1] = 128;
    s.colourMap = map;
    const std::vector<Bytes> rows = {{0, 1, 2, 3, 4, 5}, {5, 4, 3, 2, 1, 0}};
    const ElementHandle h = Make(s, rows);
    const std::string file = dir.file("palette.tif");
    ASSERT_EQ(RAS_tiff_WriteElement(h, kRasterCommandTiff, file.c_str()), 0);
    const ReadBack r = Read(file);
    EXPECT_EQ(r.compression, COMPRESSION_PACKBITS);
    EXPECT_EQ(r.photometric, PHOTOMETRIC_PALETTE);
    EXPECT_EQ(r.bits, 8);
    ASSERT_EQ(r.red.size(), 256u);
    // Map bytes are widened to 16 bits by a factor of 257, so that full intensity stays full: 255
    // * 257 = 65535 and 128 * 257 = 32896.
    EXPECT_EQ(r.red[0], 65535);
    EXPECT_EQ(r.red[1], 32896);
    EXPECT_EQ(r.scanlines, rows);
    EXPECT_EQ(outside::TiffinfoComplaint(file), "");
    EXPECT_TRUE(outside::IdentifyShows(file, "TIFF 6x2")) << outside::Identify(file);
}

TEST_F(TiffWriteTest, CompressionsByCodeAndEveryRowEncoding) {
    struct Case {
        std::int32_t code;
        int bits;
        std::uint16_t tag;
    };
    // The codes are the TIFF tag's own numbers, apart from 0, which gives no compression. Code 4
    // is the fax scheme for bilevel images, so with 8 bits PackBits is expected in its place.
    const Case cases[] = {{0, 1, COMPRESSION_NONE},      {3, 1, COMPRESSION_CCITTFAX3}, {5, 1, COMPRESSION_LZW},
                          {32773, 1, COMPRESSION_PACKBITS}, {0, 8, COMPRESSION_NONE},    {4, 8, COMPRESSION_PACKBITS},
                          {5, 8, COMPRESSION_LZW}};
    for (const Case& c : cases) {
        for (std::uint8_t encoding : {std::uint8_t{0}, std::uint8_t{32}, std::uint8_t{101}}) {
            // Encoding 101 stores runs of black and white pixels, which has no meaning for 8-bit
            // samples.
            if (encoding == 101 && c.bits == 8) continue;
            SCOPED_TRACE(std::to_string(c.code) + " bits " + std::to_string(c.bits) + " encoding " +
                         std::to_string(encoding));
            Spec s;
            // Both widths need 5 bytes a row, so one row pattern serves: 5 samples of 8 bits, or
            // 37 bits with 3 left over.
            s.width = c.bits == 8 ? 5 : 37;
            s.bits = c.bits;
            s.encoding = encoding;
            // In the last byte the top five bits are pixels 33 to 37. The mask 0xF8 clears the
            // three below them, which a run encoding could not give back.
            std::vector<Bytes> rows = Stripes(9, 5);
            // Bit runs paint whole pixels: the padding after pixel 37 is clear.
            if (c.bits == 1)
                for (Bytes& r : rows) r[4] &= 0xF8;
            const ElementHandle h = Make(s, rows);
            // The name is the same in every pass, so from the second on the write also has to
            // replace an existing file.
            const std::string file = dir.file("c.tif");
            const TiffWriteOptions o{0, c.code, 0, 0};
            ASSERT_EQ(RAS_tiff_WriteElement(h, o, file.c_str()), 0) << kvdtrdv_status_view().text;
            const ReadBack r = Read(file);
            EXPECT_EQ(r.compression, c.tag);
            EXPECT_EQ(r.strips, 1u);
            EXPECT_EQ(r.scanlines, rows);
        }
    }
}

TEST_F(TiffWriteTest, NothingIsWrittenForAnElementWithoutImageData) {
    Spec s;
    s.width = 8;
    const ElementHandle h = Make(s, {{0xAA}});
    Bytes p = Payload(h);
    // The 16 bits at byte 50 become 0xFFFF, -1 as a signed number, and the element no longer leads
    // to image data.
    le::put16(p.data() + 50, 0xFFFF);
    std::uint32_t d[14];
    // The payload is 56 bytes, the 14 words of 32 bits that the call below takes. Copying into a
    // real word array avoids reading the byte buffer through a pointer of another type.
    std::memcpy(d, p.data(), 56);
    MS_elem_WriteData(h, 14, 0, d);
    const std::string file = dir.file("none.tif");
    // Having nothing to write counts as success, so the result cannot tell a caller whether a file
    // exists; that is checked separately.
    EXPECT_EQ(RAS_tiff_WriteElement(h, kRasterCommandTiff, file.c_str()), 0);
    EXPECT_FALSE(std::ifstream(file).good());
}

// The file may grow no further than this (a full drive).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Growing a file past the limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write fail with an error that the code under test can handle, so
        // this comes before the limit is set.
        old_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = saved_;
        // Lowering the soft limit is enough. An unprivileged process cannot raise a lowered hard
        // limit again, and the destructor could not restore it.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    // The limit goes back before the signal handling does, so there is no moment with the low
    // limit and the default, fatal signal.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_);
    }

private:
    rlimit saved_{};
    void (*old_)(int) = nullptr;
};

TEST_F(TiffWriteTest, AFailedWriteLeavesNoFileTheOlderFileAndTheElement) {
    Spec s;
    s.width = 8 * 200;
    s.bits = 1;
    // 200 rows of 200 bytes are 40000 bytes before compression, about ten times the limit set
    // below.
    const ElementHandle h = Make(s, Stripes(200, 200));
    const std::string fresh = dir.file("fresh.tif"), older = dir.file("older.tif");
    {
        // The unnamed stream is closed at the end of the statement, so the text is in the file
        // before the limit applies.
        std::ofstream(older) << "the older file";
    }
    {
        // The limit covers the whole process, so the object lives just for the two failing writes;
        // the good write at the end needs it gone.
        const FileSizeLimit limit(4096);
        EXPECT_EQ(RAS_cmd_WriteTiff(h, fresh, 2), -1);
        EXPECT_EQ(RAS_cmd_WriteTiff(h, older, 2), -1);
    }
    EXPECT_FALSE(std::ifstream(fresh).good()) << "no file";
    std::string text;
    std::getline(std::ifstream(older), text);
    EXPECT_EQ(text, "the older file");
    std::int16_t type = 0, subtype = 0, flag = 0, len = 0;
    MS_elem_GetType(h, type, subtype, flag, len);
    EXPECT_EQ(type, etype::raster) << "the element is kept";
    EXPECT_NE(kvdtrdv_status_view().text.find("nothing was written"), std::string::npos);
    // rfind with position 0 looks for the prefix at the very start of the name, so npos means that
    // the name does not begin with it.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().rfind(".kvstore-", 0), std::string::npos) << "no temporary file left";

    // A good write with choice 2 deletes the element after it.
    EXPECT_EQ(RAS_cmd_WriteTiff(h, fresh, 2), 0);
    EXPECT_TRUE(Read(fresh).opened);
    MS_elem_GetType(h, type, subtype, flag, len);
    EXPECT_NE(type, etype::raster);
}

}  // namespace
