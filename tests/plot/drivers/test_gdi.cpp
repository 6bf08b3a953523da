// tests/plot/drivers/test_gdi.cpp — the system printer and clipboard picture
// driver over the picture layer's stand-in: the written record files are
// read back record by record.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/le.h"
#include "platform/gdi.h"
#include "platform/regist.h"
#include "platform/uifrm.h"
#include "plot/drivers/gdi.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

struct Record {
    std::uint16_t function;
    std::vector<std::uint16_t> words;
};

struct RecordFile {
    std::int16_t bbox[4] = {};
    std::uint16_t inch = 0;
    bool checksumOk = false;
    std::uint32_t sizeWords = 0;
    std::vector<Record> records;
    bool ended = false;
};

// Placeable header (22 bytes), picture header (18 bytes), then records of
// (size in words, function, words) up to the end record.
RecordFile readRecordFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string s(std::istreambuf_iterator<char>(in), {});
    RecordFile f;
    const auto* b = reinterpret_cast<const std::uint8_t*>(s.data());
    if (s.size() < 40 || le::u32(b) != 0x9AC6CDD7u) return f;
    for (int i = 0; i < 4; ++i) f.bbox[i] = le::s16(b + 6 + 2 * i);
    f.inch = le::u16(b + 14);
    std::uint16_t sum = 0;
    for (int i = 0; i < 20; i += 2) sum ^= le::u16(b + i);
    f.checksumOk = sum == le::u16(b + 20);
    EXPECT_EQ(le::u16(b + 24), 9);
    EXPECT_EQ(le::u16(b + 26), 0x0300);
    f.sizeWords = le::u32(b + 28);
    for (std::size_t at = 40; at + 6 <= s.size();) {
        const std::uint32_t size = le::u32(b + at);
        if (size < 3 || at + 2 * size > s.size()) break;
        Record r{le::u16(b + at + 4), {}};
        for (std::uint32_t w = 3; w < size; ++w) r.words.push_back(le::u16(b + at + 2 * w));
        at += 2 * size;
        if (r.function == gdirec::eof) {
            f.ended = at == s.size();
            break;
        }
        f.records.push_back(r);
    }
    return f;
}

std::vector<const Record*> ofKind(const RecordFile& f, std::uint16_t function) {
    std::vector<const Record*> out;
    for (const auto& r : f.records)
        if (r.function == function) out.push_back(&r);
    return out;
}

class GdiDriver : public ::testing::Test {
protected:
    void SetUp() override {
        env.set("KVDRAFT_PRINTER_PAGES", dir.file("page").c_str());
        env.set("KVDRAFT_PRINTER", nullptr);
        env.set("KVDRAFT_PRINTER_PAGE", nullptr);
        env.set("KVDRAFT_PRINTER_DPI", nullptr);
        C_regist_Reset();
        PF_gdi_Reset();
        PLT_gdi_ResetState();
        UI_uifrm_Reset();
        device = PLT_dev_Create(nullptr);
        device->colourMode = 2;
        device->colourCount = 8;
        device->colourCountDefined = 8;
        device->colourTable[0] = {0, 0, 0, 1};
        device->colourTable[1] = {99, 0, 0, 1};
        device->nativeFill = 1;
        device->outputFileName = dir.file("pic.wmf");
        PLT_gdi_Install(device.get());
    }
    void TearDown() override {
        PLT_gdi_ResetState();
        PF_gdi_Reset();
        UI_uifrm_Reset();
        C_regist_Reset();
    }
    int open(int mode) {
        GdiJobRequest request;
        request.mode = mode;
        return device->methods.control(nullptr, 1, &request);
    }
    RecordFile finishPicture() {
        device->methods.end(device.get());
        EXPECT_EQ(device->methods.control(device.get(), 2, nullptr), 0);
        return readRecordFile(dir.file("pic.wmf"));
    }
    ScopedEnv env;
    TempDir dir{"kvgdi"};
    DevicePtr device;
};

TEST_F(GdiDriver, PictureWithoutScreenAndPolylinePieces) {
    ASSERT_EQ(open(1), 0);
    ASSERT_EQ(device->methods.begin(device.get()), 0);
    // No screen: the screen's resolution (1280 x 1024 pixels over 325.12 x
    // 260.096 mm, 100 pixels an inch) on the device's own letter paper.
    EXPECT_FLOAT_EQ(device->paperWidth, 8.5f);
    EXPECT_FLOAT_EQ(device->paperHeight, 11.0f);
    EXPECT_FLOAT_EQ(device->secondUnitFactor, 100.0f);
    std::vector<float> pts;
    for (int i = 0; i < 250; ++i) pts.insert(pts.end(), {0.01f * i + 0.005f, 1.005f});
    device->currentPen = 2;
    device->methods.devicePolyline(device.get(), 250, pts.data());
    const RecordFile f = finishPicture();
    EXPECT_TRUE(f.ended);
    EXPECT_TRUE(f.checksumOk);
    EXPECT_EQ((std::vector<int>{f.bbox[0], f.bbox[1], f.bbox[2], f.bbox[3]}), (std::vector<int>{0, 0, 850, 1100}));
    EXPECT_EQ(f.inch, 100);
    const auto ext = ofKind(f, gdirec::setWindowExt);
    ASSERT_FALSE(ext.empty());
    EXPECT_EQ(ext.back()->words, (std::vector<std::uint16_t>{1100, 850}));
    // The page is painted in the paper's colour first: white, over the whole window.
    const auto paper = ofKind(f, gdirec::polygon);
    ASSERT_EQ(paper.size(), 1u);
    EXPECT_EQ(paper[0]->words, (std::vector<std::uint16_t>{5, 0, 0, 850, 0, 850, 1100, 0, 1100, 0, 0}));
    const auto lines = ofKind(f, gdirec::polyline);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]->words[0], 100);
    EXPECT_EQ(lines[1]->words[0], 101);
    EXPECT_EQ(lines[2]->words[0], 51);
    // The second piece starts where the first ended: point 99 at x 99, row 1100 - 100.
    EXPECT_EQ(lines[0]->words[1 + 2 * 99], 99);
    EXPECT_EQ(lines[1]->words[1], 99);
    EXPECT_EQ(lines[1]->words[2], 1000);
    // The red pen of one pixel (the width makes less than one).
    const auto pens = ofKind(f, gdirec::createPen);
    ASSERT_GE(pens.size(), 3u);  // the begin's black pen, the stock null pen, the red one
    EXPECT_EQ(pens.back()->words, (std::vector<std::uint16_t>{kGdiPenSolid, 1, 0, 0x00FF, 0x0000}));
}

TEST_F(GdiDriver, PolygonLimitAndLinePenAfterFill) {
    ASSERT_EQ(open(1), 0);
    device->methods.begin(device.get());
    auto ring = [](int n) {
        std::vector<float> p;
        for (int i = 0; i < n - 1; ++i) {
            const double a = 6.283185307 * i / (n - 1);
            p.insert(p.end(), {static_cast<float>(5 + 2 * std::cos(a)), static_cast<float>(5 + 2 * std::sin(a))});
        }
        p.insert(p.end(), {p[0], p[1]});
        return p;
    };
    const auto p199 = ring(199), p200 = ring(200);
    device->currentPen = 2;
    const float line[4] = {1, 1, 2, 2};
    device->methods.devicePolyline(device.get(), 2, line);
    device->currentPen = 3;
    device->methods.fillArea(device.get(), 199, p199.data());
    device->methods.fillArea(device.get(), 200, p200.data());
    device->methods.devicePolyline(device.get(), 2, line);
    const RecordFile f = finishPicture();
    // The paper (5 points), then the one area filled natively.
    const auto polygons = ofKind(f, gdirec::polygon);
    ASSERT_EQ(polygons.size(), 2u);
    EXPECT_EQ(polygons[0]->words[0], 5);
    EXPECT_EQ(polygons[1]->words[0], 199);
    // After the native fill a solid pen is made again before the lines go on.
    std::size_t polygonAt = 0, penAfter = 0;
    for (std::size_t i = 0; i < f.records.size(); ++i) {
        if (f.records[i].function == gdirec::polygon && f.records[i].words[0] == 199) polygonAt = i;
        if (polygonAt && !penAfter && f.records[i].function == gdirec::createPen && f.records[i].words[0] == kGdiPenSolid)
            penAfter = i;
    }
    EXPECT_GT(penAfter, polygonAt);
    EXPECT_GT(ofKind(f, gdirec::polyline).size(), 2u);  // the 200-point area as strokes
}

TEST_F(GdiDriver, PrinterPagesAndCancel) {
    // Unanswered print dialog: cancelled.
    EXPECT_EQ(open(0), -1);
    UI_oper_Answer(UI_BUTTON_YES);
    ASSERT_EQ(open(0), 0);
    ASSERT_EQ(device->methods.begin(device.get()), 0);
    // A4 at 300 dots per inch.
    EXPECT_NEAR(device->paperWidth, 210 / 25.4, 1e-4);
    EXPECT_EQ(device->nativeArcs, 0);
    const float line[4] = {1, 1, 2, 1};
    device->methods.devicePolyline(device.get(), 2, line);
    device->methods.end(device.get());
    EXPECT_EQ(device->methods.control(device.get(), 2, nullptr), 0);
    ASSERT_EQ(PF_gdi_PrintedPages().size(), 1u);
    const RecordFile page = readRecordFile(PF_gdi_PrintedPages()[0]);
    EXPECT_TRUE(page.ended);
    EXPECT_EQ((std::vector<int>{page.bbox[2], page.bbox[3]}), (std::vector<int>{2480, 3507}));
    EXPECT_EQ(page.inch, 300);
    // The page's frame: device pixels over the whole page, painted white.
    const auto mode = ofKind(page, gdirec::setMapMode), ext = ofKind(page, gdirec::setWindowExt);
    ASSERT_EQ(mode.size(), 1u);
    EXPECT_EQ(mode[0]->words, (std::vector<std::uint16_t>{kGdiMapAnisotropic}));
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(ext[0]->words, (std::vector<std::uint16_t>{3507, 2480}));
    ASSERT_EQ(ofKind(page, gdirec::polygon).size(), 1u);
    const auto lines = ofKind(page, gdirec::polyline);
    ASSERT_EQ(lines.size(), 1u);
    // 2480 pixels over 210 mm: 299.96 steps an inch; rows count down from 3507.
    EXPECT_EQ(lines[0]->words, (std::vector<std::uint16_t>{2, 299, 3507 - 299, 599, 3507 - 299}));
    EXPECT_EQ(UI_oper_Messages().size(), 2u);  // the two print questions only

    // The remembered printer without a dialog; the operator cancels while it prints.
    ASSERT_EQ(open(2), 0);
    device->methods.begin(device.get());
    device->methods.devicePolyline(device.get(), 2, line);
    ASSERT_NE(GDISTATE->cancelDialog, 0);
    const std::string progress = "sheet 1";
    device->methods.control(device.get(), 3, const_cast<char*>(progress.c_str()));
    EXPECT_EQ(PF_gdi_DialogItemText(GDISTATE->cancelDialog, kGdiProgressItem), progress);
    PF_gdi_PostCommand(GDISTATE->cancelDialog);
    device->methods.end(device.get());
    EXPECT_EQ(GDISTATE->abortFlag, 1);
    EXPECT_EQ(GDISTATE->status, kGdiStatusUserAbort);
    EXPECT_EQ(PLT_gdi_AbortProc(0, 0), 0);
    device->methods.control(device.get(), 2, nullptr);
    EXPECT_EQ(PF_gdi_PrintedPages().size(), 1u);  // nothing more printed
    EXPECT_EQ(UI_oper_Messages().size(), 2u);     // and no message for a cancel
}

// A device whose paper lies across (ORIENTATION = L, orientation 1) gets its
// printer page laid across: the page, its frame and its coordinates are those
// of a landscape A4 page, on which the plot is drawn unturned; the measure
// gives the same page.
TEST_F(GdiDriver, ALandscapeDeviceGetsItsPageAcross) {
    device->orientation = 1;
    UI_oper_Answer(UI_BUTTON_YES);
    GdiJobRequest measure;
    ASSERT_EQ(PLT_gdi_Control(device.get(), 4, &measure), 0);
    EXPECT_NEAR(device->paperWidth, 297 / 25.4, 1e-4);
    EXPECT_NEAR(device->paperHeight, 210 / 25.4, 1e-4);
    EXPECT_EQ(device->orientation, 0);

    device->orientation = 1;
    UI_oper_Answer(UI_BUTTON_YES);
    ASSERT_EQ(open(0), 0);
    ASSERT_EQ(device->methods.begin(device.get()), 0);
    EXPECT_NEAR(device->paperWidth, 297 / 25.4, 1e-4);
    EXPECT_NEAR(device->paperHeight, 210 / 25.4, 1e-4);
    EXPECT_EQ(device->orientation, 0);
    // 3507 pixels over 297 mm: 299.92 an inch; the line (10, 1) to (11, 1)
    // inches lies right of the portrait page's width, on the page across.
    const float line[4] = {10, 1, 11, 1};
    device->methods.devicePolyline(device.get(), 2, line);
    device->methods.end(device.get());
    EXPECT_EQ(device->methods.control(device.get(), 2, nullptr), 0);
    ASSERT_EQ(PF_gdi_PrintedPages().size(), 1u);
    const RecordFile page = readRecordFile(PF_gdi_PrintedPages()[0]);
    EXPECT_TRUE(page.ended);
    EXPECT_EQ((std::vector<int>{page.bbox[0], page.bbox[1], page.bbox[2], page.bbox[3]}),
              (std::vector<int>{0, 0, 3507, 2480}));
    const auto ext = ofKind(page, gdirec::setWindowExt);
    ASSERT_EQ(ext.size(), 1u);
    EXPECT_EQ(ext[0]->words, (std::vector<std::uint16_t>{2480, 3507}));
    const auto paper = ofKind(page, gdirec::polygon);
    ASSERT_EQ(paper.size(), 1u);
    EXPECT_EQ(paper[0]->words, (std::vector<std::uint16_t>{5, 0, 0, 3507, 0, 3507, 2480, 0, 2480, 0, 0}));
    const auto lines = ofKind(page, gdirec::polyline);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]->words, (std::vector<std::uint16_t>{2, 2999, 2480 - 299, 3299, 2480 - 299}));
}

TEST_F(GdiDriver, ControlWithoutStateAndMeasure) {
    float band[5] = {};
    EXPECT_EQ(PLT_gdi_Control(device.get(), 0, band), -1);
    EXPECT_EQ(PLT_gdi_Control(device.get(), 2, nullptr), -1);
    EXPECT_EQ(PLT_gdi_Control(device.get(), 9, nullptr), 0);
    EXPECT_EQ(device->methods.begin(device.get()), -1);
    EXPECT_EQ(device->methods.devicePolyline(device.get(), 0, nullptr), -1);
    UI_oper_Answer(UI_BUTTON_YES);
    GdiJobRequest request;
    ASSERT_EQ(PLT_gdi_Control(device.get(), 4, &request), 0);
    EXPECT_NEAR(device->paperHeight, 297 / 25.4, 1e-4);
    EXPECT_NEAR(device->secondUnitFactor, 2480.0 / 210 * 25.4, 1e-3);
    EXPECT_FALSE(GDISTATE);
    ASSERT_EQ(open(1), 0);
    EXPECT_EQ(PLT_gdi_Control(device.get(), 0, band), 0);
    EXPECT_EQ((std::vector<float>(band, band + 5)), (std::vector<float>{-1, -1, -1, 1, 1}));
}

TEST_F(GdiDriver, RasterImageAsOneBitmap) {
    device->nativeRaster = 1;
    ASSERT_EQ(open(1), 0);
    device->methods.begin(device.get());
    const float corner[2] = {1, 2}, size[2] = {0.5f, 0.1f};
    const std::uint8_t cells[3] = {1, 2, 2};
    const int format[2] = {0, 0};
    device->methods.rasterImage(device.get(), corner, 3, 1, size, format, cells);
    const RecordFile f = finishPicture();
    const auto dibs = ofKind(f, gdirec::stretchDib);
    ASSERT_EQ(dibs.size(), 1u);
    const auto& w = dibs[0]->words;
    // rop, usage, source 1 row x 3 from (0, 0), destination 50 x 11: 10 rows
    // and a half, plus one; its top 1100 - (200 - 10 + 0.5) = 909 less 11.
    EXPECT_EQ((std::vector<std::uint16_t>(w.begin(), w.begin() + 11)),
              (std::vector<std::uint16_t>{0x0020, 0x00CC, 0, 1, 3, 0, 0, 11, 50, 898, 100}));
    // 40-byte header: width 3, height 1, 24 bits; 8 colours; the row black, red, red.
    EXPECT_EQ(w[11], 40);
    EXPECT_EQ(w[13], 3);
    EXPECT_EQ(w[18], 24);
    EXPECT_EQ(w[27], 8);
    const std::size_t rowAt = 11 + 20 + 2 * 8;  // words: header 20, colour table 8 x 2
    // Bytes blue, green, red: 00 00 00, 00 00 FF, 00 00 FF, three of padding.
    EXPECT_EQ((std::vector<std::uint16_t>(w.begin() + rowAt, w.begin() + rowAt + 6)),
              (std::vector<std::uint16_t>{0x0000, 0x0000, 0xFF00, 0x0000, 0x00FF, 0x0000}));
}

}  // namespace
