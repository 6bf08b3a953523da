// tests/plot/drivers/test_rasp.cpp — the printer-stream raster writers on
// hand-made frames: dot-matrix lines per inked byte column, and the IOCA
// segment's fields with its T.6 data decoded again by the TIFF library.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "plot/drivers/pend.h"
#include "plot/out.h"
#include "plot/drivers/ras.h"
#include "raster/tiff.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Frame {
    std::vector<Bytes> store;
    std::vector<std::uint8_t*> rows;
    Frame(int w, int h) : store(static_cast<std::size_t>(h), Bytes(static_cast<std::size_t>((w + 7) / 8) + 8, 0)) {
        for (auto& r : store) rows.push_back(r.data());
    }
};

Bytes run(RasterWriter writer, const TempDir& dir, int w, int h, const Frame& f, int res, int comp,
          std::int32_t* status) {
    const std::string path = dir.file("out.bin");
    std::FILE* s = std::fopen(path.c_str(), "wb");
    writer(s, w, h, nullptr, 2, 1, f.rows.data(), res, res, comp, status);
    // Closed as the raster driver closes it: the output's buffer is written out first.
    PLT_out_CloseFile(nullptr, s);
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

TEST(PrinterStreams, DotMatrixPrintsUpToTheLastInkedColumn) {
    TempDir dir("kvesc");
    PLT_ras_ResetFrame();
    Frame f(64, 20);
    f.rows[10][5] = 0x81;  // ink in byte column 5, row 10
    f.rows[3][2] = 0x01;
    std::int32_t status = -1;
    const Bytes b = run(PLT_ras_WriteEscp, dir, 64, 20, f, 120, 0, &status);
    EXPECT_EQ(status, 0);
    const Bytes setup = {27, 't', 1, 27, 'I', 1, 27, 'A', 8, 27, '6', 27, 'R', 0, 27, 'C', 66, 13};
    ASSERT_GT(b.size(), setup.size());
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 18), setup);
    EXPECT_EQ(std::count(b.begin() + 18, b.end(), 10), 6);  // columns 0 .. 5
    EXPECT_EQ(b.back(), 12);
    // Column 2: rows 18 down to 3 (n = 19 - 3 = 16), the row-3 byte last.
    const Bytes col2 = {27, 'L', 16, 0};
    const auto at = std::search(b.begin(), b.end(), col2.begin(), col2.end());
    ASSERT_NE(at, b.end());
    EXPECT_EQ(*(at + 4 + 15), 0x01);
    // Other depths are refused.
    std::FILE* s = std::fopen(dir.file("x").c_str(), "wb");
    PLT_ras_WriteEscp(s, 64, 20, nullptr, 2, 4, f.rows.data(), 120, 120, 0, &status);
    PLT_out_CloseFile(nullptr, s);
    EXPECT_EQ(status, 2);
}

TEST(PrinterStreams, IocaFieldsAndT6Data) {
    TempDir dir("kvioc");
    Frame f(1728, 100);
    for (int r = 0; r < 100; r += 7) std::fill(f.store[r].begin(), f.store[r].begin() + 216, 0xF0);
    std::int32_t status = -1;
    const Bytes plain = run(PLT_ras_WriteIoca, dir, 1728, 100, f, 200, 0, &status);
    EXPECT_EQ(status, 0);
    const Bytes head = {0x70, 0x00, 0x91, 0x01, 0xFF, 0x94, 0x09, 0x00, 0x07, 0xD0, 0x07, 0xD0,
                        0x06, 0xC0, 0x00, 0x64, 0x95, 0x02, 0x03, 0x01, 0x96, 0x01, 0x01,
                        0xFE, 0x92, 0x54, 0x60};  // one field of 21,600 bytes
    ASSERT_EQ(plain.size(), head.size() + 21600 + 4);
    EXPECT_EQ(Bytes(plain.begin(), plain.begin() + 27), head);
    EXPECT_EQ(Bytes(plain.end() - 4, plain.end()), (Bytes{0x93, 0x00, 0x71, 0x00}));

    const Bytes g4 = run(PLT_ras_WriteIoca, dir, 1728, 100, f, 200, 1, &status);
    EXPECT_EQ(status, 0);
    ASSERT_GT(g4.size(), 31u);
    EXPECT_EQ(g4[18], 0x82);
    const std::size_t n = static_cast<std::size_t>((g4[25] << 8) | g4[26]);
    ASSERT_EQ(g4.size(), 27 + n + 4);
    // Wrap the T.6 data as the one strip of a TIFF and decode it.
    std::vector<std::uint8_t> image(n + 65536);
    TIFF* t = RAS_tiff_Open(image.data(), "w", static_cast<std::int32_t>(image.size()));
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1728u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 100u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 100u);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    ASSERT_GE(TIFFWriteRawStrip(t, 0, const_cast<std::uint8_t*>(g4.data() + 27), static_cast<tmsize_t>(n)), 0);
    TIFFWriteDirectory(t);
    RAS_tiff_Close(t, nullptr);
    t = RAS_tiff_Open(image.data(), "r", static_cast<std::int32_t>(image.size()));
    ASSERT_NE(t, nullptr);
    Bytes decoded(21600);
    EXPECT_EQ(TIFFReadEncodedStrip(t, 0, decoded.data(), 21600), 21600);
    RAS_tiff_Close(t, nullptr);
    EXPECT_EQ(decoded, Bytes(plain.begin() + 27, plain.begin() + 27 + 21600));
}

TEST(PrinterStreams, EscapeRasterRowsTrimmedAndPacked) {
    TempDir dir("kvescr");
    PLT_ras_ResetFrame();
    Frame f(64, 3);
    f.rows[1][0] = 0x12;
    f.rows[1][2] = 0x34;
    f.rows[2][8] = 0xFF;  // the spare byte after the row counts for the trim only
    const auto cmd = [](const char* t, Bytes data) {
        std::string s = std::string("\x1b") + t;
        s.append(data.begin(), data.end());
        return s;
    };
    struct Case { int comp; std::string rows; };
    // Rows trimmed after their last nonzero byte (one byte for a blank row,
    // at most the row's 8); packed rows as literal and repeat pieces.
    const Case cases[] = {
        {0, cmd("*b1W", {0}) + cmd("*b3W", {0x12, 0, 0x34}) + cmd("*b8W", Bytes(8, 0))},
        {2, cmd("*b2W", {0, 0}) + cmd("*b4W", {2, 0x12, 0, 0x34}) + cmd("*b2W", {0xF9, 0})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.comp);
        std::int32_t status = -1;
        const Bytes b = run(PLT_ras_WritePcl, dir, 64, 3, f, 300, c.comp, &status);
        EXPECT_EQ(status, 0);
        const std::string s(b.begin(), b.end());
        EXPECT_EQ(s.substr(0, 2), "\x1b" "E");
        EXPECT_NE(s.find("\x1b*t300R"), std::string::npos);
        EXPECT_NE(s.find(c.comp ? "\x1b*b2M" : "\x1b*b0M"), std::string::npos);
        const std::size_t at = s.find("\x1b*b", s.find(c.comp ? "\x1b*b2M" : "\x1b*b0M") + 3);
        ASSERT_NE(at, std::string::npos);
        EXPECT_EQ(s.substr(at, c.rows.size()), c.rows);
        EXPECT_EQ(s.substr(s.size() - 2), "\x1b" "E");
    }
}

}  // namespace
