// tests/platform/test_gdi.cpp — the picture layer stand-in: the record file
// as bytes, object slots, the spooler's pages and the cancel dialog.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/regist.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

class PictureLayer : public ::testing::Test {
protected:
    void SetUp() override { PF_gdi_Reset(); }
    void TearDown() override { PF_gdi_Reset(); }
};

TEST_F(PictureLayer, RecordFileAsBytes) {
    const GdiHandle dc = PF_gdi_CreateMetafileDC();
    PF_gdi_SetMapMode(dc, kGdiMapAnisotropic);
    const GdiHandle picture = PF_gdi_CloseMetafile(dc);
    ASSERT_NE(PF_gdi_MetafileRecords(picture), nullptr);
    const Bytes records = *PF_gdi_MetafileRecords(picture);
    EXPECT_EQ(records, (Bytes{4, 0, 0, 0, 0x03, 0x01, 8, 0}));
    const Bytes file = PF_gdi_RecordFile(records, 0, 0, 0, 1280, 1024, 100);
    const Bytes expected = {
        0xD7, 0xCD, 0xC6, 0x9A, 0, 0,            // key, handle
        0, 0, 0, 0, 0x00, 0x05, 0x00, 0x04,      // frame 0, 0, 1280, 1024
        100, 0, 0, 0, 0, 0,                      // units per inch, reserved
        0x75, 0x56,                              // XOR of the ten words
        1, 0, 9, 0, 0x00, 0x03,                  // in memory, 9 header words, version 3
        16, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0,     // 16 words in all, no objects, largest record 4 words
        4, 0, 0, 0, 0x03, 0x01, 8, 0,            // the mapping mode
        3, 0, 0, 0, 0, 0};                       // the end
    EXPECT_EQ(file, expected);
}

TEST_F(PictureLayer, ObjectSlotsAndDeletes) {
    const GdiHandle dc = PF_gdi_CreateMetafileDC();
    const GdiHandle pen = PF_gdi_CreatePen(kGdiPenSolid, 3, PF_gdi_Rgb(1, 2, 3));
    const GdiHandle brush = PF_gdi_CreateSolidBrush(PF_gdi_Rgb(4, 5, 6));
    EXPECT_EQ(PF_gdi_SelectObject(dc, pen), 0);
    PF_gdi_SelectObject(dc, brush);
    EXPECT_EQ(PF_gdi_DeleteObject(pen), 0);  // still selected
    EXPECT_EQ(PF_gdi_SelectObject(dc, PF_gdi_GetStockObject(0)), pen);
    EXPECT_EQ(PF_gdi_DeleteObject(pen), 1);
    const Bytes records = *PF_gdi_MetafileRecords(PF_gdi_CloseMetafile(dc));
    const Bytes expected = {
        8, 0, 0, 0, 0xFA, 0x02, 0, 0, 3, 0, 0, 0, 1, 2, 3, 0,  // pen: solid, width 3, colour
        4, 0, 0, 0, 0x2D, 0x01, 0, 0,                           // select slot 0
        7, 0, 0, 0, 0xFC, 0x02, 0, 0, 4, 5, 6, 0, 0, 0,        // brush: solid, colour, no hatch
        4, 0, 0, 0, 0x2D, 0x01, 1, 0,                           // select slot 1
        8, 0, 0, 0, 0xFA, 0x02, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // the stock null pen, slot 2
        4, 0, 0, 0, 0x2D, 0x01, 2, 0,
        4, 0, 0, 0, 0xF0, 0x01, 0, 0};                          // delete slot 0
    EXPECT_EQ(records, expected);
}

// Every capability of the screen, a record file and the printer, upright and
// laid across: the screen's and the page's own sizes, the page at its dots.
TEST_F(PictureLayer, DeviceCapabilitiesOfEveryContext) {
    TempDir dir{"kvgdic"};
    ScopedEnv env;
    env.set("KVDRAFT_PRINTER_PAGES", dir.file("p").c_str());
    env.set("KVDRAFT_PRINTER_PAGE", "100x50");
    env.set("KVDRAFT_PRINTER_DPI", "254");
    C_regist_Reset();
    EXPECT_EQ(PF_gdi_GetScreenDC(), 0) << "no screen set";
    PF_gdi_SetScreen(400.0, 300.0, 1600, 1200, 64);
    const GdiHandle screen = PF_gdi_GetScreenDC();
    const GdiHandle file = PF_gdi_CreateMetafileDC();
    const GdiHandle upright = PF_gdi_CreatePrinterDC("drv", "dev", "FILE:");
    const GdiHandle across = PF_gdi_CreatePrinterDC("drv", "dev", "FILE:");
    ASSERT_NE(screen, 0);
    ASSERT_NE(file, 0);
    ASSERT_NE(upright, 0);
    ASSERT_EQ(PF_gdi_SetOrientation(across, kGdiLandscape), 1);
    struct Case {
        const char* what;
        GdiHandle dc;
        int tech, wmm, hmm, wpx, hpx, pens;
    };
    const Case cases[] = {
        {"screen", screen, kGdiTechRasterDisplay, 400, 300, 1600, 1200, 64},
        {"record file", file, kGdiTechMetafile, 400, 300, 1600, 1200, 64},
        {"printer", upright, kGdiTechRasterPrinter, 100, 50, 1000, 500, 256},
        {"printer laid across", across, kGdiTechRasterPrinter, 50, 100, 500, 1000, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PF_gdi_GetDeviceCaps(c.dc, GdiCap::technology), c.tech);
        EXPECT_EQ(PF_gdi_GetDeviceCaps(c.dc, GdiCap::horzSizeMm), c.wmm);
        EXPECT_EQ(PF_gdi_GetDeviceCaps(c.dc, GdiCap::vertSizeMm), c.hmm);
        EXPECT_EQ(PF_gdi_GetDeviceCaps(c.dc, GdiCap::horzRes), c.wpx);
        EXPECT_EQ(PF_gdi_GetDeviceCaps(c.dc, GdiCap::vertRes), c.hpx);
        EXPECT_EQ(PF_gdi_GetDeviceCaps(c.dc, GdiCap::numPens), c.pens);
        EXPECT_EQ(PF_gdi_GetDeviceCaps(c.dc, GdiCap::rasterCaps), kGdiRasterStretchDib);
        EXPECT_EQ(PF_gdi_GetDeviceCaps(c.dc, GdiCap::polygonCaps), kGdiPolygonCap);
    }
    EXPECT_EQ(PF_gdi_GetDeviceCaps(9999, GdiCap::horzRes), 0) << "no such context";
}

TEST_F(PictureLayer, PrinterPagesAndAbort) {
    TempDir dir{"kvgdip"};
    ScopedEnv env;
    env.set("KVDRAFT_PRINTER_PAGES", dir.file("p").c_str());
    env.set("KVDRAFT_PRINTER_PAGE", "100x50");
    env.set("KVDRAFT_PRINTER_DPI", "254");
    C_regist_Reset();
    EXPECT_EQ(PF_gdi_CreatePrinterDC("", "x", "y"), 0);
    const GdiHandle dc = PF_gdi_CreatePrinterDC("drv", "dev", "FILE:");
    ASSERT_NE(dc, 0);
    EXPECT_EQ(PF_gdi_GetDeviceCaps(dc, GdiCap::horzRes), 1000);  // 100 mm at 10 dots a millimetre
    EXPECT_EQ(PF_gdi_GetDeviceCaps(dc, GdiCap::vertRes), 500);
    EXPECT_EQ(PF_gdi_StartPage(dc), kGdiStatusError);  // no document yet
    ASSERT_EQ(PF_gdi_StartDoc(dc, "job"), 1);
    ASSERT_EQ(PF_gdi_StartPage(dc), 1);
    const std::int32_t xy[4] = {1, 2, 3, 4};
    PF_gdi_Polyline(dc, xy, 2);
    ASSERT_EQ(PF_gdi_EndPage(dc), 1);
    ASSERT_EQ(PF_gdi_PrintedPages().size(), 1u);
    EXPECT_EQ(PF_gdi_PrintedPages()[0], dir.file("p0.wmf"));
    std::ifstream in(dir.file("p0.wmf"), std::ios::binary);
    const Bytes page(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(page.size(), 40u + 16u + 6u);  // headers, one polyline of 8 words, the end
    EXPECT_EQ(Bytes(page.begin() + 40, page.end() - 6), (Bytes{8, 0, 0, 0, 0x25, 0x03, 2, 0, 1, 0, 2, 0, 3, 0, 4, 0}));
    // A cancel pressed in the dialog stops the next page: the abort procedure answers 0.
    static GdiHandle dialogSeen = 0;
    const GdiHandle dialog = PF_gdi_CreateCancelDialog(0, [](GdiHandle d, int m) {
        if (m == kGdiMessageCommand) dialogSeen = d;
        return 1;
    });
    PF_gdi_SetAbortProc(dc, [](GdiHandle, int) {
        GdiMessage m;
        while (PF_gdi_PeekMessage(m)) PF_gdi_IsDialogMessage(m.window, m);
        return dialogSeen ? 0 : 1;
    });
    PF_gdi_PostCommand(dialog);
    ASSERT_EQ(PF_gdi_StartPage(dc), 1);
    EXPECT_EQ(PF_gdi_EndPage(dc), kGdiStatusUserAbort);
    EXPECT_EQ(dialogSeen, dialog);
    EXPECT_EQ(PF_gdi_PrintedPages().size(), 1u);
    C_regist_Reset();
}

}  // namespace
