/*
 * Drives the cursor file parser, the cursor choice, the cross-hair, dialog centring, the print
 * dialogs and the paste start values, and reads the results back from a headless platform layer.
 * The parser and the centring are called directly, while the print dialogs are opened for real and
 * then fed messages through their own procedures. Much of the state is process-wide (DEFAULTS,
 * CROSSHAIR, PRINTSTATE, the service hooks, the working directory), so the fixtures reset it
 * before and after each test and put back what they changed. What the print dialogs would plot is
 * caught by a hook and kept in g_plots. A dialog can open only once the template resource has
 * loaded, which the printing fixture asserts first.
 */
#include "session/dlg.h"

#include "common/le.h"
#include "defaults/record.h"
#include "defaults/status.h"
#include "platform/gdi.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/uifrm.h"
#include "session/services.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The cast is to a reference, so a layer of another kind throws std::bad_cast here instead of
// giving a null that later calls would use.
HeadlessLayer& Layer() { return dynamic_cast<HeadlessLayer&>(GW_layer_Get()); }

// ---- the cursor definition ----------------------------------------------------

struct Planes {
    // Width and height stay here after Parse because Xor and And need them to work out the row
    // length in bytes.
    std::int32_t w = 0, h = 0, hx = 0, hy = 0;
    std::uint8_t x[kCursorPlaneBytes] = {}, a[kCursorPlaneBytes] = {};
    int Parse(const std::string& text) { return SES_dlg_ParseCursor(text, w, h, hx, hy, x, a); }
    // Rows are padded to whole bytes and the leftmost pixel is the high bit. With w = 10 a row
    // takes 2 bytes, so pixel (9, 0) is byte 1 under mask 0x40, and row 1 begins at byte 2.
    bool Xor(int col, int row) const { return x[row * ((w + 7) / 8) + col / 8] & (0x80 >> (col % 8)); }
    bool And(int col, int row) const { return a[row * ((w + 7) / 8) + col / 8] & (0x80 >> (col % 8)); }
};

TEST(CursorFile, PlanesFromTheRows) {
    Planes p;
    // The header gives width, height and hot spot. The next two lines are XOR rows, where '1' sets
    // a bit, and the last two are AND rows, where '1' clears a bit that starts set.
    ASSERT_EQ(p.Parse("10 2 3 1\n1000000001\n01x\n1100000000\n0000000001\n"), 0);
    EXPECT_EQ(p.w, 10);
    EXPECT_EQ(p.h, 2);
    EXPECT_EQ(p.hx, 3);
    EXPECT_EQ(p.hy, 1);
    EXPECT_TRUE(p.Xor(0, 0));
    EXPECT_TRUE(p.Xor(9, 0));
    EXPECT_FALSE(p.Xor(1, 0));
    EXPECT_TRUE(p.Xor(1, 1)) << "a shorter line sets what it has";
    EXPECT_FALSE(p.Xor(2, 1)) << "another character leaves the pixel";
    EXPECT_FALSE(p.And(0, 0));
    EXPECT_FALSE(p.And(1, 0));
    EXPECT_TRUE(p.And(2, 0)) << "the AND plane starts set";
    EXPECT_FALSE(p.And(9, 1));
    // Bytes past height x row bytes stay clear in both planes.
    EXPECT_EQ(p.a[4], 0);
    EXPECT_EQ(p.x[4], 0);
}

// Lines that begin with '#' must not count as rows wherever they stand, even before the header or
// as a lone '#'. Counting one would shift the later rows, which the comparison of the whole planes
// would show.
TEST(CursorFile, CommentLinesAnywhereReadTheSame) {
    Planes plain, commented;
    ASSERT_EQ(plain.Parse("8 2 0 0\n11110000\n00001111\n10101010\n01010101\n"), 0);
    ASSERT_EQ(commented.Parse("# a cursor\n8 2 0 0\n# rows\n11110000\n#\n00001111\n# and\n10101010\n01010101\n# end\n"),
              0);
    EXPECT_EQ(std::memcmp(plain.x, commented.x, kCursorPlaneBytes), 0);
    EXPECT_EQ(std::memcmp(plain.a, commented.a, kCursorPlaneBytes), 0);
}

// Further lines start the AND plane again from its first row.
TEST(CursorFile, FurtherLinesStartTheAndPlaneAgain) {
    Planes p;
    // With height 1 the first line is the XOR row, the second is AND row 0, and the third falls on
    // AND row 0 again. The wrap does not set the row afresh, so the cleared pixels add up.
    ASSERT_EQ(p.Parse("4 1 0 0\n0000\n1000\n0100\n"), 0);
    EXPECT_FALSE(p.And(0, 0)) << "the first AND row cleared pixel 0";
    EXPECT_FALSE(p.And(1, 0)) << "the line after it cleared pixel 1 of the same row";
    EXPECT_TRUE(p.And(2, 0));
}

TEST(CursorFile, DamagedFilesAreUnreadable) {
    struct Case {
        const char* what;
        std::string text;
        int result;
    };
    // A plane's size is the padded row length times the height, and 1,024 bytes is the most
    // accepted: 32 by 256 gives 4 * 256 = 1,024, while 8 by 1025 gives 1,025 and 8193 by 1 also
    // needs 1,025. A good header without any rows is still a readable file.
    const Case cases[] = {
        {"empty", "", -1},
        {"comments only", "# nothing\n", -1},
        {"three numbers", "8 8 0\n", -1},
        {"five numbers", "8 8 0 0 1\n", -1},
        {"not a number", "8 x 0 0\n", -1},
        {"width 0", "0 8 0 0\n", -1},
        {"height below 1", "8 -2 0 0\n", -1},
        {"a plane of 1,025 bytes", "8 1025 0 0\n", -1},
        {"a plane of 1,024 bytes", "32 256 0 0\n", 0},
        {"wide and flat", "8192 1 0 0\n", 0},
        {"wider than the planes", "8193 1 0 0\n", -1},
        {"no rows", "16 16 8 8\n", 0},
    };
    for (const Case& c : cases) {
        Planes p;
        EXPECT_EQ(p.Parse(c.text), c.result) << c.what;
    }
    // Both the parser and the file reader must answer -1 when an output pointer is null, here one
    // plane and then the hot spot's x.
    std::int32_t w, h, hx, hy;
    std::uint8_t x[kCursorPlaneBytes], a[kCursorPlaneBytes];
    EXPECT_EQ(SES_dlg_ParseCursor("8 8 0 0\n", w, h, hx, hy, nullptr, a), -1);
    EXPECT_EQ(SES_dlg_ReadCursorFile(&w, &h, nullptr, &hy, x, a), -1);
}

// A line of more than 255 characters counts once: what lies past 255 is not
// read, and its rest is no further row.
TEST(CursorFile, ALongLineCountsOnce) {
    Planes p;
    // Of the 300 characters only the first 255 are read, which sets pixels 0 to 254. If the
    // remaining 45 were taken as a line of their own, they would fill row 1 and the single "1"
    // would land in the AND plane.
    const std::string longRow(300, '1');
    ASSERT_EQ(p.Parse("300 2 0 0\n" + longRow + "\n" + "1\n"), 0);
    EXPECT_TRUE(p.Xor(254, 0));
    EXPECT_FALSE(p.Xor(255, 0));
    EXPECT_TRUE(p.Xor(0, 1)) << "the next line is the second row";
}

// Runs each test with two temporary directories: root_ is the tree TVENV names, with the shipped
// definition under sysWIN, and work_ is the working directory. The two are kept apart so that a
// test can tell which file was read.
class Cursors : public ::testing::Test {
protected:
    // The working directory and DEFAULTS belong to the whole process, so both are saved before
    // anything changes them.
    void SetUp() override {
        GW_layer_Reset();
        SES_dlg_Reset();
        saved_ = DEFAULTS;
        cwd_ = std::filesystem::current_path();
        std::filesystem::create_directories(root_.path() / "sysWIN");
        env_.set("TVENV", root_.str().c_str());
        std::filesystem::current_path(work_.path());
    }
    // The old working directory comes back here, before the members are destroyed, so the process
    // has already left work_ when its TempDir goes away.
    void TearDown() override {
        std::filesystem::current_path(cwd_);
        DEFAULTS = saved_;
        SES_dlg_Reset();
        GW_layer_Reset();
    }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // the next call reads it. Opening truncates, so a second Ship replaces the first.
    void Ship(const std::string& text) { std::ofstream(root_.path() / "sysWIN" / kCursorFile) << text; }
    DefaultsRecord saved_{};
    std::filesystem::path cwd_;
    TempDir root_, work_;
    ScopedEnv env_;
};

TEST_F(Cursors, TheStyleChoosesTheCursorOnlyWhenTheFileIsReadable) {
    struct Case {
        std::int32_t style;
        std::int32_t withFile, withoutFile;
    };
    // Style 3 takes nothing from the file for its cross, yet it too falls back to the arrow when
    // the file cannot be read. Style 5 gives the arrow either way.
    const Case cases[] = {{0, kDefinedCursor, GW_CURSOR_ARROW},
                          {1, kOwnCursor, GW_CURSOR_ARROW},
                          {3, GW_CURSOR_CROSS, GW_CURSOR_ARROW},
                          {5, GW_CURSOR_ARROW, GW_CURSOR_ARROW}};
    for (const Case& c : cases) {
        DEFAULTS.cursor_style = c.style;
        // The file shipped for the case before must go first, or the expectation without a file
        // would find it.
        std::filesystem::remove(root_.path() / "sysWIN" / kCursorFile);
        EXPECT_EQ(SES_dlg_MakeCursor(), c.withoutFile) << c.style;
        Ship("4 2 1 1\n1001\n0110\n1111\n1111\n");
        EXPECT_EQ(SES_dlg_MakeCursor(), c.withFile) << c.style;
    }
    // The four pixels of a row fill the high half of one byte: "1001" becomes 0x90 and "0110"
    // becomes 0x60. In the AND plane "1111" clears those four bits of 0xFF, which leaves 0x0F, so
    // the padding bits stay set.
    const HeadlessLayer::CursorShape* shape = Layer().FindCursor(kDefinedCursor);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->width, 4);
    EXPECT_EQ(shape->hotX, 1);
    EXPECT_EQ(shape->xorPlane, (std::vector<std::uint8_t>{0x90, 0x60}));
    EXPECT_EQ(shape->andPlane, (std::vector<std::uint8_t>{0x0F, 0x0F}));
}

TEST_F(Cursors, TheWorkingDirectoryComesFirst) {
    Ship("4 1 0 0\n1000\n");
    // The two definitions differ in width and hot spot, so the values read back tell which file
    // won. Once the working copy is removed, the same call must fall through to the shipped one.
    std::ofstream(work_.path() / kCursorFile) << "8 1 2 0\n11\n";
    std::int32_t w, h, hx, hy;
    std::uint8_t x[kCursorPlaneBytes], a[kCursorPlaneBytes];
    ASSERT_EQ(SES_dlg_ReadCursorFile(&w, &h, &hx, &hy, x, a), 0);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(hx, 2);
    std::filesystem::remove(work_.path() / kCursorFile);
    ASSERT_EQ(SES_dlg_ReadCursorFile(&w, &h, &hx, &hy, x, a), 0);
    EXPECT_EQ(w, 4);
}

// The drawing cursor is made once and kept; the standard cursor is the
// program's own: the shipped definition, not one in the working directory.
TEST_F(Cursors, SetCursorMakesTheDrawingCursorOnce) {
    DEFAULTS.cursor_style = 3;
    Ship("4 1 0 0\n1000\n");
    // This definition is 8 wide and the shipped one 4, so the width of the standard cursor shows
    // that the working directory was passed over.
    std::ofstream(work_.path() / kCursorFile) << "8 1 2 0\n11\n";
    SES_dlg_SetCursor(1);
    EXPECT_EQ(Layer().Cursor(), GW_CURSOR_CROSS);
    SES_dlg_SetCursor(0);
    EXPECT_EQ(Layer().Cursor(), kOwnCursor);
    ASSERT_NE(Layer().FindCursor(kOwnCursor), nullptr);
    EXPECT_EQ(Layer().FindCursor(kOwnCursor)->width, 4) << "the shipped one";
    // With both files gone, a drawing cursor made anew would be the arrow, so seeing the cross
    // again proves that the first one was kept.
    std::filesystem::remove(root_.path() / "sysWIN" / kCursorFile);
    std::filesystem::remove(work_.path() / kCursorFile);
    SES_dlg_SetCursor(1);
    EXPECT_EQ(Layer().Cursor(), GW_CURSOR_CROSS) << "cached: the file is not read again";
    // The reset drops the kept cursors, so the next call has to look for the file again and finds
    // none.
    SES_dlg_Reset();
    SES_dlg_SetCursor(0);
    EXPECT_EQ(Layer().Cursor(), GW_CURSOR_ARROW) << "no shipped definition: the arrow";
}

// ---- the cross-hair ------------------------------------------------------------------

TEST_F(Cursors, OneCrossHairAtATime) {
    DEFAULTS.fullscreen_cursor = 1;
    SES_dlg_XorCrossHair(5, 5, 0);
    EXPECT_TRUE(Layer().XorLines().empty()) << "show 0 with none shown draws nothing";
    // The cross-hair at (10, 20) is a horizontal line at y = 20 over the full width of 1,024 and a
    // vertical line at x = 10 over the full height of 768.
    SES_dlg_XorCrossHair(10, 20, 1);
    using L = std::array<float, 4>;
    EXPECT_EQ(Layer().XorLines(), (std::vector<L>{{0, 20, 1024, 20}, {10, 768, 10, 0}}));
    SES_dlg_XorCrossHair(30, 40, 1);
    EXPECT_EQ(Layer().XorLines(), (std::vector<L>{{0, 40, 1024, 40}, {30, 768, 30, 0}})) << "the old one removed";
    EXPECT_EQ(CROSSHAIR.shown, 1);
    // The position passed with show 0 does not matter: the lines to take away are those at (30,
    // 40), so the place last drawn has to be remembered.
    SES_dlg_XorCrossHair(0, 0, 0);
    EXPECT_TRUE(Layer().XorLines().empty());
    EXPECT_EQ(CROSSHAIR.shown, 0);
    DEFAULTS.fullscreen_cursor = 0;
    SES_dlg_XorCrossHair(10, 20, 1);
    EXPECT_TRUE(Layer().XorLines().empty()) << "fullscreen_cursor 0 draws nothing";
}

// ---- centring ------------------------------------------------------------------------

TEST(Centring, OverTheOwnerAndOnTheScreen) {
    struct Case {
        const char* what;
        UiRect window, owner;
        int x, y;
    };
    // The window's middle goes on the owner's middle, and the result is then held on the screen.
    // An owner from -300 to 100 has its middle at -100, and a 400 wide window would start at -300,
    // so x becomes 0. An owner from 900 to 1100 asks for x = 900, but a 200 wide window may start
    // at 1024 - 200 = 824 at most. A window larger than the screen keeps its top left corner
    // visible at 0.
    const Case cases[] = {
        {"centred", {0, 0, 100, 50}, {0, 0, 1024, 768}, 462, 359},
        {"odd difference rounds down", {0, 0, 101, 51}, {0, 0, 1024, 768}, 461, 358},
        {"owner at the left edge", {0, 0, 400, 100}, {-300, 0, 100, 100}, 0, 0},
        {"owner past the right edge", {0, 0, 200, 100}, {900, 700, 1100, 800}, 824, 668},
        {"larger than the screen", {0, 0, 2000, 1000}, {0, 0, 1024, 768}, 0, 0},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        SES_dlg_CenterRect(c.window, c.owner, 1024, 768, x, y);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
}

// ---- the print dialogs, by their messages ---------------------------------------------

struct Plot {
    // The mode, a and b are option words 0, 1 and 2 as startPlot receives them; the copies and the
    // name come from the request itself.
    std::int32_t mode, copies, a, b;
    std::string name;
};
std::vector<Plot> g_plots;
// The hooks are lambdas that capture nothing, so they reach the test through these globals. The
// currentEntry hook reads this flag at each call, so a test can switch it midway.
bool g_noDrawing = false;

// Replaces the two services the print dialogs depend on, so that nothing is really plotted and the
// current drawing is whatever the test says. The whole service table is saved first and put back
// at the end.
class Printing : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = SES_services();
        SES_dlg_Reset();
        UI_uifrm_Reset();
        UI_dlg_Reset();
        PF_gdi_Reset();
        g_plots.clear();
        g_noDrawing = false;
        // The setting holds device, driver and port, separated by commas.
        env_.set("KVDRAFT_PRINTER", "Office,kvprint,LPT1:");
        SES_services().startPlot = [](const PrintRequest& r, const std::uint8_t*, const std::int32_t* o) -> std::int32_t {
            g_plots.push_back({o[0], r.copies, o[1], o[2], r.outputName});
            return 0;
        };
        SES_services().currentEntry = [](std::uint8_t* e) {
            std::memset(e, 0, kSessionEntryBytes);
            // The id field is 20 characters padded with blanks, and all 20 are copied, so both
            // texts have to be at least that long.
            std::memcpy(e + kSessionEntryIdOffset, g_noDrawing ? kNoDrawingId : "BRACKET         A   ", 20);
        };
        // A failed assertion in SetUp keeps the test body from running, so no test works with an
        // invalid resource handle.
        ASSERT_GT(SES_dlg_Resource(), 0);
    }
    void TearDown() override {
        // Dialogs that a test left open are closed first, while the hooks their procedures may use
        // are still in place.
        for (int d : UI_oper_OpenDialogs()) UI_dlg_Destroy(d);
        SES_services() = saved_;
        SES_dlg_Reset();
        UI_dlg_Reset();
        UI_uifrm_Reset();
        PF_gdi_Reset();
    }
    int Open(int number, UiDialogProc proc) { return UI_dlg_Open(SES_dlg_Resource(), number, UI_MAIN_WINDOW, proc, 0); }
    // Calls the procedure directly instead of pressing the control, so no check mark changes by
    // itself. A test that ticks the box must set the mark first and send the command after it. The
    // procedure must return 1 for a command it handles.
    static void Command(int d, int id, UiDialogProc proc) { EXPECT_EQ(proc(d, UI_WM_COMMAND, static_cast<std::uintptr_t>(id), 0), 1); }
    static std::string Text(int d, int id) {
        char t[256] = {};
        UI_dlg_GetText(d, id, t, sizeof t);
        return t;
    }
    // An id that the dialog does not have gives a value-initialised view.
    static UiControlView Control(int d, int id) {
        for (const UiControlView& c : UI_oper_Dialog(d).controls)
            if (c.id == id) return c;
        return {};
    }
    SessionServices saved_{};
    ScopedEnv env_;
};

TEST_F(Printing, TheDialogOpensWithItsState) {
    const int d = Open(kDialogPrint, SES_dlg_PrintProc);
    ASSERT_GT(d, 0);
    const UiControlView spin = Control(d, kPrintSpin);
    // The spin control's own range ends at 100, while the count may go up to 999, the largest
    // number that fits the field's three characters.
    EXPECT_EQ(spin.spinLow, 1);
    EXPECT_EQ(spin.spinHigh, 100);
    EXPECT_EQ(spin.spinPosition, 1);
    EXPECT_EQ(Control(d, kPrintCopies).limit, 3);
    EXPECT_EQ(Text(d, kPrintCopies), "1");
    EXPECT_EQ(UI_dlg_GetCheck(d, kPrintFirst), 1);
    EXPECT_EQ(UI_dlg_GetCheck(d, kPrintSecond), 0);
    // The box goes with the second radio button, so it is disabled while the first is chosen.
    EXPECT_EQ(UI_dlg_IsEnabled(d, kPrintBox), 0);
    EXPECT_EQ(Text(d, kPrintPrinter), "Office on LPT1:");
}

// Both print dialogs open centred over their owner: the main window (the whole
// screen), or a dialog moved away from the middle. Their sizes are those of the
// templates (360 by 190 and 360 by 140) with the title bar of 20 above.
TEST_F(Printing, BothDialogsOpenCentredOverTheirOwner) {
    const int sw = static_cast<int>(HeadlessLayer::DeviceWidth()), sh = static_cast<int>(HeadlessLayer::DeviceHeight());
    struct Case {
        const char* what;
        int number;
        UiDialogProc proc;
        int width, height;
    };
    const Case cases[] = {
        {"print", kDialogPrint, SES_dlg_PrintProc, 360, 210},
        {"short print", kDialogShortPrint, SES_dlg_ShortPrintProc, 360, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int d = Open(c.number, c.proc);
        ASSERT_GT(d, 0);
        const UiRect r = UI_oper_Dialog(d).rect;
        EXPECT_EQ(r.left, (sw - c.width) / 2);
        EXPECT_EQ(r.top, (sh - c.height) / 2);
        EXPECT_EQ(r.right, (sw - c.width) / 2 + c.width);
        EXPECT_EQ(r.bottom, (sh - c.height) / 2 + c.height);

        // Over a dialog at (10, 20) of 360 by 210: the middle of that one.
        const int owner = Open(kDialogPrint, SES_dlg_PrintProc);
        ASSERT_EQ(UI_dlg_Move(owner, 10, 20), 0);
        const int over = UI_dlg_Open(SES_dlg_Resource(), c.number, owner, c.proc, 0);
        ASSERT_GT(over, 0);
        // For the short dialog this gives left 10 and top 20 + (210 - 160) / 2 = 45. The print
        // dialog has its owner's size, so it lands exactly on it.
        const UiRect o = UI_oper_Dialog(over).rect;
        EXPECT_EQ(o.left, 10 + (360 - c.width) / 2);
        EXPECT_EQ(o.top, 20 + (210 - c.height) / 2);
        EXPECT_EQ(o.right, o.left + c.width);
        EXPECT_EQ(o.bottom, o.top + c.height);
        // The owner is closed together with the dialogs over it, so the next case starts with none
        // open.
        for (int open : UI_oper_OpenDialogs()) UI_dlg_Destroy(open);
    }
}

// The copy count: 1..999 typed is taken; 0 and 1000 are told and the last
// valid count still prints; the spin arrows hold it to 1..999.
TEST_F(Printing, CopiesTypedAndSpun) {
    struct Case {
        const char* typed;
        std::int32_t copies;
        bool told;
    };
    // The order of the cases matters, because PRINTSTATE keeps the count from one dialog to the
    // next: the 5 taken first is what the three refused entries still print.
    const Case cases[] = {{"5", 5, false}, {"0", 5, true}, {"1000", 5, true}, {"abc", 5, true}, {"999", 999, false}};
    std::size_t messages = 0;
    for (const Case& c : cases) {
        const int d = Open(kDialogPrint, SES_dlg_PrintProc);
        ASSERT_GT(d, 0);
        UI_dlg_SetText(d, kPrintCopies, c.typed);
        Command(d, UI_IDOK, SES_dlg_PrintProc);
        ASSERT_FALSE(g_plots.empty()) << c.typed;
        EXPECT_EQ(g_plots.back().copies, c.copies) << c.typed;
        EXPECT_EQ(g_plots.back().mode, 2);
        EXPECT_EQ(g_plots.back().name, kPrintOutputName);
        // The messages add up over the whole test, so a new one shows as a growth since the case
        // before.
        EXPECT_EQ(UI_oper_Messages().size() > messages, c.told) << c.typed;
        messages = UI_oper_Messages().size();
    }
    const int d = Open(kDialogPrint, SES_dlg_PrintProc);
    EXPECT_EQ(Text(d, kPrintCopies), "999");
    SES_dlg_PrintProc(d, UI_WM_VSCROLL, UI_SB_LINEUP, kPrintSpin);
    EXPECT_EQ(PRINTSTATE.copies, 999);
    SES_dlg_PrintProc(d, UI_WM_VSCROLL, UI_SB_LINEDOWN, kPrintSpin);
    EXPECT_EQ(Text(d, kPrintCopies), "998");
    // The field still shows 998 at this point. A count of 1 after the arrow shows that the step
    // starts from PRINTSTATE and not from the text.
    PRINTSTATE.copies = 1;
    SES_dlg_PrintProc(d, UI_WM_VSCROLL, UI_SB_LINEDOWN, kPrintSpin);
    EXPECT_EQ(PRINTSTATE.copies, 1);
    SES_dlg_PrintProc(d, UI_WM_VSCROLL, 5, kPrintSpin);
    EXPECT_EQ(PRINTSTATE.copies, 1) << "other codes keep it";
}

// The radio pair and the box become options A and B.
TEST_F(Printing, TheChoicesBecomeTheOptions) {
    int d = Open(kDialogPrint, SES_dlg_PrintProc);
    Command(d, kPrintSecond, SES_dlg_PrintProc);
    EXPECT_EQ(PRINTSTATE.first, 0);
    EXPECT_EQ(UI_dlg_IsEnabled(d, kPrintBox), 1);
    // Setting the mark does not tell the procedure anything; the command that follows makes it
    // read the mark into PRINTSTATE.box.
    UI_dlg_SetCheck(d, kPrintBox, 1);
    Command(d, kPrintBox, SES_dlg_PrintProc);
    EXPECT_EQ(PRINTSTATE.box, 1);
    Command(d, UI_IDOK, SES_dlg_PrintProc);
    ASSERT_EQ(g_plots.size(), 1u);
    // Option a is the reverse of PRINTSTATE.first, so 1 stands for the second button, and option b
    // carries the box.
    EXPECT_EQ(g_plots[0].a, 1);
    EXPECT_EQ(g_plots[0].b, 1);
    // The next opening shows the same choice; the first radio clears the box.
    d = Open(kDialogPrint, SES_dlg_PrintProc);
    EXPECT_EQ(UI_dlg_GetCheck(d, kPrintSecond), 1);
    EXPECT_EQ(UI_dlg_GetCheck(d, kPrintBox), 1);
    Command(d, kPrintFirst, SES_dlg_PrintProc);
    EXPECT_EQ(PRINTSTATE.box, 0);
    EXPECT_EQ(UI_dlg_GetCheck(d, kPrintBox), 0);
    EXPECT_EQ(UI_dlg_IsEnabled(d, kPrintBox), 0);
    Command(d, UI_IDOK, SES_dlg_PrintProc);
    EXPECT_EQ(g_plots[1].a, 0);
    EXPECT_EQ(g_plots[1].b, 0);
    d = Open(kDialogPrint, SES_dlg_PrintProc);
    Command(d, UI_IDCANCEL, SES_dlg_PrintProc);
    EXPECT_EQ(g_plots.size(), 2u) << "cancel prints nothing";
    EXPECT_FALSE(UI_dlg_IsOpen(d));
}

// The set-up button chooses the printer and fills 1008 again.
TEST_F(Printing, TheSetUpButtonRefillsThePrinterText) {
    env_.set("KVDRAFT_PRINTERS", "Plotter,kvprint,LPT2:;broken entry");
    const int d = Open(kDialogPrint, SES_dlg_PrintProc);
    // The answer is queued before the button's command because the printer choice runs inside that
    // command. It is used up there, so the second command finds no answer and counts as cancelled.
    UI_oper_Step({UiStep::Kind::choose, 0, 0, "Plotter on LPT2:"});
    Command(d, kPrintSetupButton, SES_dlg_PrintProc);
    EXPECT_EQ(Text(d, kPrintPrinter), "Plotter on LPT2: (set up)");
    EXPECT_TRUE(PRINTSTATE.setup.haveNames);
    EXPECT_EQ(PRINTSTATE.setup.driver, "kvprint");
    EXPECT_EQ(PF_gdi_CurrentPrinter(), "Plotter,kvprint,LPT2:");
    // Cancelled: the set-up stays.
    Command(d, kPrintSetupButton, SES_dlg_PrintProc);
    EXPECT_EQ(PRINTSTATE.setup.device, "Plotter");
}

TEST_F(Printing, WithoutADrawingAMessageAndNoDialog) {
    g_noDrawing = true;
    SES_dlg_OpenPrint();
    // Messages are collected and not shown, so the paste attempt below adds a second one to the
    // same list.
    ASSERT_EQ(UI_oper_Messages().size(), 1u);
    EXPECT_EQ(UI_oper_Messages()[0].title, "Print");
    EXPECT_TRUE(g_plots.empty());
    EXPECT_EQ(SES_dlg_OpenPaste(), -1);
    EXPECT_EQ(UI_oper_Messages().size(), 2u);
    g_noDrawing = false;
    EXPECT_EQ(SES_dlg_OpenPaste(), 0) << "with a drawing the paste dialog opens";
}

TEST_F(Printing, TheShortDialogPrintsOneCopy) {
    int d = Open(kDialogShortPrint, SES_dlg_ShortPrintProc);
    ASSERT_GT(d, 0);
    EXPECT_EQ(UI_dlg_GetCheck(d, kPrintFirst), 1);
    EXPECT_EQ(UI_dlg_IsEnabled(d, kPrintBox), 0);
    Command(d, kPrintSecond, SES_dlg_ShortPrintProc);
    UI_dlg_SetCheck(d, kPrintBox, 1);
    Command(d, kPrintBox, SES_dlg_ShortPrintProc);
    // A count other than 1 is put in on purpose, so that a short dialog that read it would plot 7
    // copies.
    PRINTSTATE.copies = 7;  // the print dialog's count is not the short one's
    Command(d, UI_IDOK, SES_dlg_ShortPrintProc);
    ASSERT_EQ(g_plots.size(), 1u);
    EXPECT_EQ(g_plots[0].mode, 3);
    EXPECT_EQ(g_plots[0].copies, 1);
    EXPECT_EQ(g_plots[0].a, 1);
    EXPECT_EQ(g_plots[0].b, 1);
    // The short dialog stores its choice in shortFirst and shortBox, so choosing the second button
    // here must leave first alone.
    EXPECT_EQ(PRINTSTATE.first, 1) << "the print dialog's flags stay";
    // A message the procedure does not handle returns 0, also when no dialog goes with it.
    EXPECT_EQ(SES_dlg_ShortPrintProc(0, UI_WM_PAINT, 0, 0), 0);
}

// The short dialog opens with its own choice: the second button with the box
// ticked, where the print dialog's flags say the first.
TEST_F(Printing, TheShortDialogOpensWithItsOwnChoice) {
    PRINTSTATE.first = 1;
    PRINTSTATE.shortFirst = 0;
    PRINTSTATE.shortBox = 1;
    int d = Open(kDialogShortPrint, SES_dlg_ShortPrintProc);
    ASSERT_GT(d, 0);
    EXPECT_EQ(UI_dlg_GetCheck(d, kPrintFirst), 0);
    EXPECT_EQ(UI_dlg_GetCheck(d, kPrintSecond), 1);
    EXPECT_EQ(UI_dlg_IsEnabled(d, kPrintBox), 1);
    EXPECT_EQ(UI_dlg_GetCheck(d, kPrintBox), 1);
    // Filling the controls must not write back to the stored choice, or opening the dialog would
    // lose the tick.
    EXPECT_EQ(PRINTSTATE.shortBox, 1);
}

// Both copies are bounded: 127 characters of device, 31 of port.
TEST(PrinterName, BoundedCopiesOfBothTexts) {
    // The leading true says that the setup holds names of its own, so they are used and not the
    // environment's setting.
    PrintSetup s{true, std::string(300, 'd'), "drv", std::string(100, 'p')};
    char device[kPrinterDeviceChars + 1], port[kPrinterPortChars + 1];
    SES_dlg_PrinterName(s, device, port);
    EXPECT_EQ(std::string(device), std::string(127, 'd'));
    EXPECT_EQ(std::string(port), std::string(31, 'p'));
    ScopedEnv env;
    struct Case {
        const char* setting;
        const char* device;
        const char* port;
    };
    // The port is the third field. With fewer than three fields it is left as it was, and anything
    // after the third is ignored.
    const Case cases[] = {{"Office,kvprint,LPT1:", "Office", "LPT1:"},
                          {"Solo", "Solo", "kept"},
                          {"Two,fields", "Two", "kept"},
                          {"Four,a,B:,extra", "Four", "B:"}};
    for (const Case& c : cases) {
        env.set("KVDRAFT_PRINTER", c.setting);
        // The marker is written again before each case, since the case before may have replaced it
        // with a port.
        std::strcpy(port, "kept");
        // A default setup has no names, so both texts come from KVDRAFT_PRINTER.
        SES_dlg_PrinterName(PrintSetup{}, device, port);
        EXPECT_STREQ(device, c.device) << c.setting;
        EXPECT_STREQ(port, c.port) << c.setting;
    }
}

// ---- the paste settings, as bytes --------------------------------------------------------

TEST(PasteSettings, StartValuesByOffset) {
    PasteSettings s;
    // Filling with 0xAA first exposes any byte that the start-up leaves unwritten, since every
    // byte not named below is expected to be 0.
    std::memset(s.bytes, 0xAA, sizeof s.bytes);
    SES_dlg_InitPaste(s, 0x1000000, 7);
    std::vector<std::uint8_t> expected(kPasteSettingsBytes, 0);
    // Writes the expected words low byte first, whatever the host's byte order: 0x1000000 becomes
    // 00 00 00 01.
    auto word = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) expected[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    word(0, 0x1000000);
    word(4, 7);
    for (int at : {40, 44, 56, 60, 64}) word(at, 0x3F800000);  // 1.0f
    // Nine words in a row, at offsets 68 to 100.
    for (int at = 68; at <= 100; at += 4) word(at, 255);
    word(104, 1);
    word(108, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(s.bytes, s.bytes + kPasteSettingsBytes), expected);
    EXPECT_EQ(sizeof(PasteSettings), 4212u);
}

}  // namespace

namespace {

// A damaged template file is named on the status window, once, and no dialog
// opens.
TEST(DialogFile, ADamagedFileIsNamedOnceAndNothingOpens) {
    TempDir root;
    ScopedEnv env;
    env.set("TVENV", root.str().c_str());
    std::filesystem::create_directories(root.path() / "sysWIN");
    // The button starts at 90 and is 20 wide, so it ends at 110 in a dialog 100 wide. It stands on
    // the second line, which is the 2 in the expected message.
    std::ofstream(root.path() / "sysWIN" / kDialogFile) << "dialog 10 100 100 Print\nbutton 1 90 0 20 20 OK\n";
    // The reset comes after TVENV is set, so the resource is read from this directory and not kept
    // from an earlier test.
    SES_dlg_Reset();
    UI_uifrm_Reset();
    kvdtrdv_status_reset();
    EXPECT_EQ(SES_dlg_Resource(), -1);
    const std::string text = kvdtrdv_status_view().text;
    EXPECT_NE(text.find("kvdlg.uir cannot be read (2: control 1 does not lie inside its dialog)"), std::string::npos)
        << text;
    // This asks for the resource a second time; the failure is remembered, so the status text must
    // not grow.
    SES_dlg_OpenShortPrint();
    EXPECT_TRUE(UI_oper_OpenDialogs().empty());
    EXPECT_EQ(kvdtrdv_status_view().text, text) << "told once";
    // Forgets the failed load, so that later tests read the template file again.
    SES_dlg_Reset();
}

}  // namespace
