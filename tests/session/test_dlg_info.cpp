/*
 * Exercises the information dialog: drawing its bitmaps, reading its text lines, turning its pages
 * by button and timer, and building its system text. The pictures are built byte by byte in memory
 * and drawn on a small black cairo surface, where single pixels tell whether and where something
 * was drawn. The dialog tests write their text files to a temporary directory that KVHELP names,
 * and this has to happen before a page reads them. Ticks are issued by the test and not by a
 * clock, so the scrolling page advances by exact steps, and INFODLG shows the state after each.
 */
#include "session/dlg_info.h"

#include "platform/uidlg.h"
#include "platform/uifrm.h"
#include "session/dlg.h"
#include "session/sys.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// A bitmap file of our own, every pixel of colour 0xRRGGBB: 24 bits, or 8
// bits with a palette of two entries (index 1 the colour).
std::vector<std::uint8_t> Bitmap(int w, int h, int bits, std::uint32_t rgb) {
    // Bitmap rows are padded to a multiple of 4 bytes: 20 pixels of 24 bits are 480 bits, which
    // makes 15 words or 60 bytes.
    const int stride = (w * bits + 31) / 32 * 4;
    const int colours = bits <= 8 ? 2 : 0;
    // The pixels follow a 14-byte file header, a 40-byte information header and 4 bytes for each
    // palette entry, so they start at 54, or at 62 with the two colours.
    const int offset = 54 + 4 * colours;
    std::vector<std::uint8_t> b(static_cast<std::size_t>(offset + stride * h), 0);
    auto put = [&](int at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto bgr = [&](int at) {
        b[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(rgb & 0xFF);
        b[static_cast<std::size_t>(at + 1)] = static_cast<std::uint8_t>((rgb >> 8) & 0xFF);
        b[static_cast<std::size_t>(at + 2)] = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    // Fields are stored low byte first at fixed offsets: file size at 2, pixel offset at 10,
    // header size at 14, width at 18, height at 22, planes at 26, bits at 28 and colours used at
    // 46. The damaged cases below overwrite some of these same offsets.
    put(2, static_cast<std::uint32_t>(b.size()), 4);
    put(10, static_cast<std::uint32_t>(offset), 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(w), 4);
    put(22, static_cast<std::uint32_t>(h), 4);
    put(26, 1, 2);
    put(28, static_cast<std::uint32_t>(bits), 2);
    put(46, static_cast<std::uint32_t>(colours), 4);
    if (bits <= 8) {
        // Only entry 1 gets the colour while entry 0 stays black, so the right colour appears only
        // if the index is looked up in the palette.
        bgr(54 + 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b[static_cast<std::size_t>(offset + y * stride + x)] = 1;
    } else {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) bgr(offset + y * stride + 3 * x);
    }
    return b;
}

std::uint32_t Pixel(cairo_surface_t* s, int x, int y) {
    // Cairo may hold back drawing, so the surface must be flushed before its memory is read. The
    // bytes are then taken as blue, green, red, which is how a 32-bit pixel lies on a
    // little-endian machine.
    cairo_surface_flush(s);
    const unsigned char* p = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s) + 4 * x;
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

struct Canvas {
    // Members are initialised in the order they are declared, so the surface must stand before the
    // context made from it. Painting it black makes a pixel of 0 mean that nothing was drawn
    // there.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 100, 80);
    cairo_t* cr = cairo_create(s);
    Canvas() {
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
    }
    ~Canvas() {
        cairo_destroy(cr);
        cairo_surface_destroy(s);
    }
};

// A smaller picture is centred unscaled; a larger one, or with the stretch
// flag, covers the rectangle.
TEST(InfoPicture, CentredOrStretched) {
    {
        Canvas c;
        // Centred in 100 by 80, a picture of 20 by 10 starts at ((100 - 20) / 2, (80 - 10) / 2) =
        // (40, 35), so the pixel at (39, 35) is the first one outside.
        EXPECT_EQ(SES_dlg_DrawPictureBytes(c.cr, 0, 0, 100, 80, Bitmap(20, 10, 24, 0xFF0000), 0), 0);
        EXPECT_EQ(Pixel(c.s, 50, 40), 0xFF0000u) << "red at the centre";
        EXPECT_EQ(Pixel(c.s, 40, 35), 0xFF0000u) << "its top left corner at (40, 35)";
        EXPECT_EQ(Pixel(c.s, 39, 35), 0u);
        EXPECT_EQ(Pixel(c.s, 2, 2), 0u);
    }
    {
        Canvas c;
        EXPECT_EQ(SES_dlg_DrawPictureBytes(c.cr, 0, 0, 100, 80, Bitmap(20, 10, 8, 0x00FF00), 1), 0);
        EXPECT_EQ(Pixel(c.s, 1, 1), 0x00FF00u) << "stretched to the corners";
        EXPECT_EQ(Pixel(c.s, 98, 78), 0x00FF00u);
    }
    {
        Canvas c;
        // Only the width exceeds the control, 200 against 100, and that is enough to stretch the
        // picture in both directions.
        EXPECT_EQ(SES_dlg_DrawPictureBytes(c.cr, 0, 0, 100, 80, Bitmap(200, 20, 24, 0x0000FF), 0), 0);
        EXPECT_EQ(Pixel(c.s, 1, 1), 0x0000FFu) << "larger than the control: stretched";
    }
}

// A picture whose header, palette or rows leave the file draws nothing.
TEST(InfoPicture, DamagedPicturesDrawNothing) {
    // The intact picture is 62 + 8 * 4 = 94 bytes long, and each damaged one differs from it in a
    // single respect.
    const std::vector<std::uint8_t> good = Bitmap(8, 4, 8, 0x00FF00);
    // Returns a changed copy with four bytes overwritten, so the good picture serves every case
    // unaltered.
    auto with = [&](int at, std::uint32_t v) {
        std::vector<std::uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
        return b;
    };
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> cut = good;
    cut.resize(cut.size() - 1);
    std::vector<std::uint8_t> notBitmap = good;
    notBitmap[1] = 'X';
    const Case cases[] = {
        {"rows cut short", cut},
        {"bad pixel offset", with(10, 0xFFFFFF00u)},
        {"offset inside the headers", with(10, 20)},
        {"header past the file", with(14, 0x7FFFFFFFu)},
        {"header too small", with(14, 12)},
        {"palette past the file", with(46, 200)},
        {"more colours than the bits allow", with(46, 300)},
        {"huge", with(18, 100000)},
        {"no width", with(18, 0)},
        {"no height", with(22, 0)},
        {"compressed", with(30, 1)},
        {"not a bitmap", notBitmap},
        {"too short", std::vector<std::uint8_t>(good.begin(), good.begin() + 40)},
        {"empty", {}},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        // The stretch flag is set, so anything drawn would cover the whole canvas, including the
        // centre pixel checked next.
        EXPECT_EQ(SES_dlg_DrawPictureBytes(canvas.cr, 0, 0, 100, 80, c.bytes, 1), -1) << c.what;
        EXPECT_EQ(Pixel(canvas.s, 50, 40), 0u) << c.what;
    }
    // Top-down rows (a negative height) and 1-bit pictures read too.
    Canvas c;
    EXPECT_EQ(SES_dlg_DrawPictureBytes(c.cr, 0, 0, 100, 80, with(22, static_cast<std::uint32_t>(-4)), 1), 0);
    EXPECT_EQ(SES_dlg_DrawPicture(c.cr, 0, 0, 10, 10, "missing.bmp", 0), -1);
    for (const char* shipped : {"about0.bmp", "about1.bmp", "about2.bmp", "about3.bmp"})
        EXPECT_EQ(SES_dlg_DrawPicture(c.cr, 0, 0, 100, 80, shipped, 1), 0) << shipped;
}

// Lines of the text file: the second pass keeps at most the lines counted;
// the cut flag drops the line feed only.
TEST(InfoLines, ReadTwiceAndCutAtTheLineFeed) {
    TempDir dir;
    const std::string path = dir.file("lines.txt");
    std::ofstream(path) << "one\ntwo\nlast without a feed";
    // The last line counts although no line feed ends it.
    EXPECT_EQ(SES_dlg_LoadInfoLinesFrom(path, 1), 3);
    EXPECT_EQ(INFODLG.lines, (std::vector<std::string>{"one", "two", "last without a feed"}));
    EXPECT_EQ(SES_dlg_LoadInfoLinesFrom(path, 0), 3);
    EXPECT_EQ(INFODLG.lines[0], "one\n");
    std::ofstream(path) << std::string(2000, 'x') << "\n";
    // The first piece is 1,023 characters and has no line feed to drop. The second holds the other
    // 977 and the feed, which the cut flag removes.
    EXPECT_EQ(SES_dlg_LoadInfoLinesFrom(path, 1), 2) << "a long line comes in pieces of 1,023";
    EXPECT_EQ(INFODLG.lines[0].size(), 1023u);
    EXPECT_EQ(INFODLG.lines[1].size(), 977u);
    // A file that cannot be opened counts as no lines, and the lines of the earlier load must be
    // gone as well.
    EXPECT_EQ(SES_dlg_LoadInfoLinesFrom(dir.file("none.txt"), 1), 0);
    EXPECT_TRUE(INFODLG.lines.empty());
    SES_dlg_FreeInfoLines();
    EXPECT_EQ(INFODLG.count, 0);
}

// Opens the information dialog for each test, with three lines for the scrolling page and one for
// the text page.
class InfoDialog : public ::testing::Test {
protected:
    void SetUp() override {
        UI_uifrm_Reset();
        UI_dlg_Reset();
        SES_dlg_Reset();
        SES_dlg_ResetInfo();
        env_.set("KVHELP", dir_.str().c_str());
        std::ofstream(dir_.file("credits.txt")) << "first\nsecond\nthird\n";
        std::ofstream(dir_.file("about.txt")) << "About line\n";
        dialog_ = UI_dlg_Open(SES_dlg_Resource(), kDialogInfo, UI_MAIN_WINDOW, SES_dlg_InfoProc, 0);
        ASSERT_GT(dialog_, 0);
    }
    void TearDown() override {
        // Some tests close the dialog themselves, so it is destroyed only if it is still open.
        if (UI_dlg_IsOpen(dialog_)) UI_dlg_Destroy(dialog_);
        UI_dlg_Reset();
        UI_uifrm_Reset();
        SES_dlg_Reset();
    }
    TempDir dir_;
    ScopedEnv env_;
    int dialog_ = 0;
};

// The scrolling page: the first line from the first tick, the second from
// tick 11, the third from 22; tick 33 finds none and restarts; 34 the first.
TEST_F(InfoDialog, TheScrollingPageByTicks) {
    EXPECT_EQ(INFODLG.page, 0);
    UI_oper_Press(dialog_, kInfoScrollButton);
    EXPECT_EQ(INFODLG.page, 3);
    EXPECT_EQ(INFODLG.count, 3);
    ASSERT_EQ(UI_oper_Dialog(dialog_).timers.size(), 1u);
    EXPECT_EQ(UI_oper_Dialog(dialog_).timers[0], (std::pair<int, int>{kInfoTimer, 2}));
    struct Case {
        int tick;
        int line;
    };
    // Each line lasts 11 ticks, so the line is the tick divided by 11: 10 gives 0, 21 gives 1 and
    // 32 gives 2. The ticks are counted from the button press, and the loop issues only the
    // difference from the case before.
    const Case cases[] = {{1, 0}, {10, 0}, {11, 1}, {21, 1}, {22, 2}, {32, 2}, {34, 0}};
    int tick = 0;
    for (const Case& c : cases) {
        UI_oper_Tick(c.tick - tick);
        tick = c.tick;
        EXPECT_EQ(INFODLG.lastLine, c.line) << "tick " << c.tick;
    }
    // Selecting the page again starts from its first line.
    UI_oper_Tick(11);
    // The count began again after tick 33, so this is the 12th tick of the second round, and 12 /
    // 11 = 1.
    EXPECT_EQ(INFODLG.lastLine, 1);
    UI_oper_Press(dialog_, kInfoScrollButton);
    UI_oper_Tick(1);
    EXPECT_EQ(INFODLG.lastLine, 0);
    // Another page stops the timer; closing frees the lines.
    UI_oper_Press(dialog_, kInfoTextButton);
    EXPECT_TRUE(UI_oper_Dialog(dialog_).timers.empty());
    UI_oper_Press(dialog_, kInfoScrollButton);
    UI_dlg_Destroy(dialog_);
    EXPECT_EQ(INFODLG.count, 0);
}

TEST_F(InfoDialog, TheTick33FindsNoLine) {
    UI_oper_Press(dialog_, kInfoScrollButton);
    UI_oper_Tick(32);
    // The counter is one ahead of the ticks already issued. Tick 33 therefore works with 33, and
    // 33 / 11 = 3 is past the last index, 2.
    EXPECT_EQ(INFODLG.counter, 33);
    UI_oper_Tick(1);
    EXPECT_EQ(INFODLG.counter, 1) << "restarted: back to 0, then one more painting";
    EXPECT_EQ(INFODLG.lastLine, 2) << "tick 33 drew nothing";
}

TEST_F(InfoDialog, ThePagesByTheirButtons) {
    UI_oper_Press(dialog_, kInfoSystemButton);
    EXPECT_EQ(INFODLG.page, 2);
    UI_oper_Press(dialog_, kInfoTextButton);
    EXPECT_EQ(INFODLG.page, 1);
    // The text page keeps the line feeds, unlike a load with the cut flag.
    EXPECT_EQ(INFODLG.lines, (std::vector<std::string>{"About line\n"}));
    UI_oper_Press(dialog_, kInfoCloseButton);
    EXPECT_FALSE(UI_dlg_IsOpen(dialog_)) << "a modeless run ends at once";
    // The picture control holds the page: page 0's picture is centred on white.
    const int d = UI_dlg_Open(SES_dlg_Resource(), kDialogInfo, UI_MAIN_WINDOW, SES_dlg_InfoProc, 0);
    // The surface belongs to the dialog: the test only reads it, and does not destroy it.
    cairo_surface_t* p = UI_dlg_Picture(d, kInfoCanvas);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Pixel(p, 5, 5), 0xFFFFFFu) << "outside the centred picture";
    // It is enough that the centre is not white, so the test does not depend on the colours of the
    // shipped picture.
    EXPECT_NE(Pixel(p, 240, 150), 0xFFFFFFu) << "the shipped picture at the centre";
    UI_dlg_Destroy(d);
}

// Page 2's figures are 64-bit sums: a machine of many gigabytes does not wrap.
TEST(InfoSystem, LargeFiguresDoNotWrap) {
    SES_sys_SetMemoryQuery([](PfMemory& m) {
        m.load = 50;
        // The value is widened to 64 bits before the shift, since 64 shifted by 30 does not fit an
        // int. It comes to 64 * 1,048,576 = 67,108,864 KB.
        m.totalPhysical = std::uint64_t{64} << 30;
        m.totalPageFile = std::uint64_t{80} << 30;
        m.totalVirtual = std::uint64_t{1} << 47;
        // Available is 1 GiB below the total, so 1 GiB counts as used, and the free figure is the
        // page file's 80 GiB less that.
        m.availableVirtual = (std::uint64_t{1} << 47) - (std::uint64_t{1} << 30);
        return 0;
    });
    const std::string t = SES_dlg_SystemText();
    // The substitute query is removed before the checks, so it does not stay in place for later
    // tests.
    SES_sys_SetMemoryQuery(nullptr);
    EXPECT_NE(t.find("Physical memory: 67108864 KB\n"), std::string::npos) << t;
    EXPECT_NE(t.find("Free memory: 82837504 KB\n"), std::string::npos) << t;  // (80 GiB - 1 GiB + 50) / 1024
    EXPECT_NE(t.find("Page file: 83886080 KB\n"), std::string::npos) << t;
    EXPECT_NE(t.find("Memory load: 100, 100\n"), std::string::npos) << t;
    EXPECT_NE(t.find("System: NT, version"), std::string::npos) << t;
}

}  // namespace
