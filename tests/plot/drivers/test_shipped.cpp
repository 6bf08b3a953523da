// tests/plot/drivers/test_shipped.cpp — every shipped device of these drivers
// reads, installs its driver and plots to a file that reads back: the TIFF
// with the TIFF library, the metafile walked to its end.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "defaults/install.h"
#include "plot/drivers/b95.h"
#include "plot/drivers/cgm.h"
#include "plot/drivers/cop.h"
#include "plot/drivers/esc.h"
#include "plot/drivers/gdi.h"
#include "plot/drivers/tx1.h"
#include "plot/drivers/tx2.h"
#include "plot/drivers/tx3.h"
#include "plot/drivers/tx4.h"
#include "platform/gdi.h"
#include "plot/drivers/pend.h"
#include "plot/drivers/ras.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

// Loads device descriptions from the source tree's data directory, plots the same small drawing
// through each one and compares the bytes of the output with what the format requires. The fixture
// clears the drivers' global state before a test. Its load method turns a device file into a
// device object, and plot then drives that object through begin, polyline and end. Since output
// goes through the device's method table, a test proves both that the description installed the
// expected driver and that this driver writes a complete file.
class ShippedDevice : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
        kvdtrdv_install_reset();
        PLT_ras_ResetFrame();
        PLT_cgm_ResetState();
        PLT_b95_ResetState();
    }
    // Runs after a failed ASSERT too, so the install state of one test does not reach the next.
    void TearDown() override { kvdtrdv_install_reset(); }
    DevicePtr load(const char* name) {
        return PLT_dev_Create((std::string(KV_SOURCE_DIR) + "/data/plot/" + name).c_str());
    }
    // Begins, draws a frame and a diagonal through the polyline method
    // (clipping and the device polyline), ends.
    int plot(OutputDevice* d, const std::string& out) {
        d->outputFileName = out;
        d->methods.begin(d);
        // The fifth point repeats the first, which closes the frame: x from 1 to 7 inches, y from
        // 1 to 10.
        const float pts[10] = {1, 1, 7, 1, 7, 10, 1, 10, 1, 1};
        d->currentPen = 2;
        d->methods.polyline(d, 5, pts);
        const float diag[4] = {1, 1, 7, 10};
        d->methods.polyline(d, 2, diag);
        return d->methods.end(d);
    }
    ScopedEnv env;
    // The test framework builds a new fixture object for each test, so tests can reuse output
    // names without meeting each other's files.
    TempDir dir{"kvship"};
};

TEST_F(ShippedDevice, RasterDevicesWriteTheirFormats) {
    struct Case { const char* file; const char* out; const char* magic; };
    const Case cases[] = {{"tiff.dev", "a.tif", "II*"}, {"tiffcol.dev", "b.tif", "II*"},
                          {"pcx.dev", "c.pcx", "\x0a\x05\x01"}, {"gif.dev", "d.gif", "GIF"},
                          {"bmp.dev", "e.bmp", "BM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        DevicePtr d = load(c.file);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->methods.begin, PLT_ras_Begin);
        ASSERT_EQ(plot(d.get(), dir.file(c.out)), 0);
        std::ifstream in(dir.file(c.out), std::ios::binary);
        std::string head(3, '\0');
        in.read(head.data(), 3);
        // Signatures differ in length: BM compares two of the three bytes read, the others all
        // three.
        EXPECT_EQ(head.substr(0, std::strlen(c.magic)), c.magic);
    }
    TIFF* t = TIFFOpen(dir.file("a.tif").c_str(), "r");
    ASSERT_NE(t, nullptr);
    std::uint32_t w = 0, h = 0;
    std::uint16_t comp = 0;
    TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h);
    TIFFGetField(t, TIFFTAG_COMPRESSION, &comp);
    // A4 at 200 dpi: 1653.5 pixels wide, raised to 1664; 2338 rows.
    EXPECT_EQ(w, 1664u);
    EXPECT_EQ(h, 2338u);
    EXPECT_EQ(comp, COMPRESSION_CCITTFAX4);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(TIFFScanlineSize(t)));
    // Inverted rows: paper white (bit 1), the drawn frame black (bit 0). The
    // frame's top edge, 10 inches up, is row 2338 - 2000.
    std::vector<std::vector<std::uint8_t>> rows;
    // Rows are read in order from 0 because T.6 codes each row against the one before it. A failed
    // read ends the loop early and shows up as a short row count below.
    for (std::uint32_t r = 0; r <= 338; ++r) {
        if (TIFFReadScanline(t, line.data(), r) != 1) break;
        rows.push_back(line);
    }
    TIFFClose(t);
    ASSERT_EQ(rows.size(), 339u);
    // Byte 5 holds pixels 40 to 47, left of the frame, which starts at pixel 200. Byte 100 holds
    // pixels 800 to 807, 4 inches across and so under the top edge: black in row 338, still paper
    // in row 337.
    EXPECT_EQ(rows[5][5], 0xFF);
    EXPECT_EQ(rows[338][100], 0x00);
    EXPECT_EQ(rows[337][100], 0xFF);
}

TEST_F(ShippedDevice, MetafileAndStreamDevices) {
    DevicePtr c = load("cgm.dev");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->methods.begin, PLT_cgm_Begin);
    ASSERT_EQ(plot(c.get(), dir.file("a.cgm")), 0);
    std::ifstream in(dir.file("a.cgm"), std::ios::binary);
    const std::vector<std::uint8_t> f(std::istreambuf_iterator<char>(in), {});
    // Walk the elements to END METAFILE (0x0040).
    std::size_t at = 0, polylines = 0;
    bool ended = false;
    while (at + 2 <= f.size() && !ended) {
        // The big-endian header word holds the class in 4 bits, the element id in 7 and the length
        // in 5. For example, 0x4028 shifted right by 5 gives 513, class 4 element 1, a polyline,
        // with 8 bytes of parameters.
        const int hw = (f[at] << 8) | f[at + 1];
        at += 2;
        int len = hw & 31;
        if ((hw >> 5) == ((4 << 7) | 1)) ++polylines;
        // A length of 31 marks the long form: the real length is in the low 15 bits of the next
        // word.
        if (len == 31) {
            len = ((f[at] << 8) | f[at + 1]) & 0x7FFF;
            at += 2;
        }
        // Parameters are padded to an even count, so 5 bytes advance the walk by 6. Without the
        // padding the next header would be read one byte off.
        at += len + len % 2;
        ended = hw == 0x0040;
    }
    EXPECT_TRUE(ended);
    // The end element must also be the last thing in the file, with no bytes after it.
    EXPECT_EQ(at, f.size());
    // One element for the frame and one for the diagonal: neither is split or dropped.
    EXPECT_EQ(polylines, 2u);

    DevicePtr t = load("cgmtext.dev");
    ASSERT_TRUE(t);
    ASSERT_EQ(plot(t.get(), dir.file("b.cgm")), 0);
    std::ifstream tin(dir.file("b.cgm"));
    const std::string text(std::istreambuf_iterator<char>(tin), {});
    // Searching backwards from position 0 can match only there, which makes this a prefix test.
    EXPECT_EQ(text.rfind("BEGMF", 0), 0u);
    EXPECT_NE(text.find("ENDMF;"), std::string::npos);

    DevicePtr b = load("b95.dev");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->methods.begin, PLT_b95_Begin);
    ASSERT_EQ(plot(b.get(), dir.file("c.plt")), 0);
    std::ifstream bin(dir.file("c.plt"), std::ios::binary);
    const std::string s(std::istreambuf_iterator<char>(bin), {});
    EXPECT_EQ(s.substr(0, 2), "\x02 ");
    EXPECT_NE(s.find("@@END\x03?"), std::string::npos);
}

TEST_F(ShippedDevice, PlotterLanguageDevices) {
    PLT_cop_ResetState();
    PLT_esc_ResetState();
    struct Case { const char* file; const char* out; int (*begin)(OutputDevice*); const char* head; const char* tail; };
    const Case cases[] = {
        {"copy.dev", "a.hgl", PLT_cop_Begin, "\x1b.(;", ";\n"},  // drawn within the first frame: not repeated
        {"escst.dev", "b.prn", PLT_esc_Begin, "\x1b%-12345X@PJL", "\x1b%-12345X"},
        {"pl1.dev", "c.pl1", PLT_tx1_Begin, "HD1.0000,1.0000*ADEC", "END\n"},
        {"pl3.dev", "e.ps", PLT_tx3_Begin, "%!PS-Adobe-3.0\n", "%%EOF\n"},
        {"pl4.dev", "f.pl4", PLT_tx4_Begin, "IN;\n", "SP0;\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        DevicePtr d = load(c.file);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->methods.begin, c.begin);
        // This path lies under the test's own directory, where the file count at the end looks.
        d->outputDirectory = dir.file("kv");
        ASSERT_EQ(plot(d.get(), dir.file(c.out)), 0);
        std::ifstream in(dir.file(c.out), std::ios::binary);
        const std::string s(std::istreambuf_iterator<char>(in), {});
        EXPECT_EQ(s.rfind(c.head, 0), 0u);
        // Must hold before the subtraction below, which would wrap around on a shorter output.
        ASSERT_GE(s.size(), std::strlen(c.tail));
        EXPECT_EQ(s.substr(s.size() - std::strlen(c.tail)), c.tail);
    }
    // The framed roll plots 120 inches: two further frames.
    EXPECT_EQ(COPSTATE.frames, 2);
    // Only the outputs: the framed stream's temporary file is gone.
    std::size_t files = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
    EXPECT_EQ(files, std::size(cases));
}

TEST_F(ShippedDevice, PrinterDevicesDrawThroughThePictureLayer) {
    // Repeated at the end of the test; this first call also covers a run in which an earlier
    // failure skipped the last one.
    PF_gdi_Reset();
    PLT_gdi_ResetState();
    DevicePtr p = load("printer.dev");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->methods.control, PLT_gdi_Control);
    // Without an open job the printer draws nothing.
    EXPECT_EQ(p->methods.begin(p.get()), -1);
    DevicePtr w = load("picture.dev");
    ASSERT_TRUE(w);
    GdiJobRequest request;
    request.mode = 1;
    // The job is opened before the plot and without a device; begin has just been seen to fail on
    // the printer with no job open.
    ASSERT_EQ(w->methods.control(nullptr, 1, &request), 0);
    ASSERT_EQ(plot(w.get(), dir.file("pic.wmf")), 0);
    // Ends the job before the file is read back.
    ASSERT_EQ(w->methods.control(w.get(), 2, nullptr), 0);
    std::ifstream in(dir.file("pic.wmf"), std::ios::binary);
    const std::string s(std::istreambuf_iterator<char>(in), {});
    // 46 bytes are the 22-byte placeable header, the 18-byte metafile header and the 6-byte
    // closing record.
    ASSERT_GE(s.size(), 46u);
    EXPECT_EQ(s.substr(0, 4), "\xd7\xcd\xc6\x9a");
    // The closing record is a size of 3 words and function 0. The explicit length 6 is needed
    // because a plain literal would stop at its first zero byte.
    EXPECT_EQ(s.substr(s.size() - 6), std::string("\x03\0\0\0\0\0", 6));
    PF_gdi_Reset();
}

}  // namespace
