// The plot frame in the header: its bytes after a reset and after each
// method, kept through a store and an open, and the methods' geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <chrono>
#include <cstring>
#include <thread>
#include <string>

#include "files/plot.h"
#include "files/services.h"
#include "platform/regist.h"
#include "loop/menu.h"
#include "tests/files/fixture.h"

namespace {

// A little-endian real at a frame offset, written out by hand.
void putReal(std::uint8_t* b, int at, float v) {
    std::uint32_t u;
    std::memcpy(&u, &v, 4);
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

TEST(PlotFrame, ResetBytes) {
    PlotFrame f;
    std::memset(f.bytes, 0x5A, sizeof f.bytes);
    DWF_plot_ResetFrame(f);
    std::uint8_t want[kFrameBytes] = {};
    want[0] = 1;                 // present
    putReal(want, 16, 1.0f);     // frame scale
    putReal(want, 24, 1.0f);     // plot scale factor
    want[38] = 99;               // no plotter
    std::memset(want + 40, ' ', 18);
    EXPECT_EQ(std::memcmp(f.bytes, want, kFrameBytes), 0);

    DWF_plot_SetPlotterName(f, "A PLOTTER NAME OF 25 CHARS");
    std::memset(want + 40, ' ', 20);
    std::memcpy(want + 40, "A PLOTTER NAME OF 2", 19);
    EXPECT_EQ(std::memcmp(f.bytes, want, kFrameBytes), 0) << "19 characters of the name, the rest blank";
}

TEST(PlotFrame, MethodsInClosedForm) {
    PlotFrame f;
    struct Sizes { float x, y, h, w; std::int16_t result; };
    const Sizes sizes[] = {{-10000, 10000, 1, 1, 0},     {10000.5f, 0, 1, 1, 1}, {0, 0, 0.0001f, 10000, 0},
                           {0, 0, 0, 5, 1},              {0, 0, 5, 10001, 1}};
    for (const Sizes& s : sizes) {
        SCOPED_TRACE(s.x);
        EXPECT_EQ(DWF_plot_FrameFromSizes(f, 0.5f, s.x, s.y, s.h, s.w), s.result);
        EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kRotation), -0.5f) << "minus the view's angle";
    }

    // A window on a view turned by 30 degrees: its sizes along the turned axes.
    const float a30 = static_cast<float>(M_PI / 6);
    const float a[2] = {0, 0}, c[2] = {-100, 50};
    ASSERT_EQ(DWF_plot_FrameFromWindow(f, a30, a, c), 0);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kCornerX), -100);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kCornerY), 0);
    EXPECT_NEAR(DWF_plot_Real(f, pframe::kWidth), std::fabs(-100 * std::cos(a30) - 50 * std::sin(a30)), 1e-3);
    EXPECT_NEAR(DWF_plot_Real(f, pframe::kHeight), std::fabs(-100 * std::sin(a30) + 50 * std::cos(a30)), 1e-3);
    // A single click, then a second point up and to the left: the first
    // point stays the corner.
    const float p[2] = {10, 20}, up[2] = {-30, 60};
    EXPECT_EQ(DWF_plot_FrameFromWindow(f, 0, p, p), 1);
    ASSERT_EQ(DWF_plot_FrameSecondPoint(f, 0, up), 0);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kCornerX), 10);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kCornerY), 20);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kWidth), 40);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kHeight), 40);
    EXPECT_EQ(DWF_plot_FrameFromWindow(f, 0, p, p), 1);
    EXPECT_EQ(DWF_plot_FrameSecondPoint(f, 0, p), 1) << "no width: message 40";

    // The view: its lower-right corner when not turned, and its scale.
    DWF_plot_FrameFromView(f, 2.0f, 400, 300, 50, 60, 0);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kCornerX), 250);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kCornerY), -90);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kFrameScale), 2.0f);

    // The extents, and an empty drawing's box: no frame.
    ASSERT_EQ(DWF_plot_FrameFromBox(f, -10, -20, 30, 40), 0);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kCornerX), 30);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kCornerY), -20);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kHeight), 60);
    EXPECT_FLOAT_EQ(DWF_plot_Real(f, pframe::kWidth), 40);
    EXPECT_EQ(DWF_plot_FrameFromBox(f, 1e30f, 1e30f, -1e30f, -1e30f), 1);

    double parts[3];
    DWF_plot_SplitDegrees(30.5125, parts);
    EXPECT_EQ(parts[0], 30);
    EXPECT_EQ(parts[1], 30);
    EXPECT_EQ(parts[2], 45);
    DWF_plot_SplitDegrees(-12.25, parts);
    EXPECT_EQ(parts[0], -12);
    EXPECT_EQ(parts[1], 15);
}

// A horizontal line running left from the crossing (100, 50) for 80 and a
// vertical one running up from it for 60, found in either order.
TEST(PlotFrame, TwoFrameLinesInEitherOrder) {
    const FrameLine h{0, 1, 50, 100, 20};     // ends (t, 50)
    const FrameLine v{1, 0, 100, -50, -110};  // ends (100, -t)
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order);
        PlotFrame f;
        ASSERT_EQ(DWF_plot_FrameFromLines(f, order ? v : h, order ? h : v), 0);
        EXPECT_NEAR(DWF_plot_Real(f, pframe::kCornerX), 100, 1e-3);
        EXPECT_NEAR(DWF_plot_Real(f, pframe::kCornerY), 50, 1e-3);
        EXPECT_NEAR(DWF_plot_Real(f, pframe::kWidth), 80, 1e-3);
        EXPECT_NEAR(DWF_plot_Real(f, pframe::kHeight), 60, 1e-3);
        EXPECT_NEAR(DWF_plot_Real(f, pframe::kRotation), 0, 5e-6) << "within a few millionths";
    }
    PlotFrame f;
    const FrameLine slant{0.6f, 0.8f, 10, 0, 50};
    EXPECT_EQ(DWF_plot_FrameFromLines(f, h, slant), 1) << "not at a right angle";
    EXPECT_EQ(DWF_plot_FrameFromLines(f, h, FrameLine{0, 1, 90, 0, 10}), 1) << "parallel";

    const FrameLine lines[] = {h, v, slant, FrameLine{1, 0, 20, -50, -100}};
    const float at[2] = {100, 50};
    int pairs[8];
    ASSERT_EQ(DWF_plot_FindCornerPairs(4, lines, at, pairs, 8), 2);
    EXPECT_EQ(pairs[0], 0);
    EXPECT_EQ(pairs[1], 1);
}

// Rows of a job's text: tabs shown as six blanks, a carriage return ends
// the row, the controls after a line feed skipped (tabs too), a long line cut at the
// row's buffer, no row past the last line.
TEST(JobText, RowsOfTheText) {
    const std::string text = std::string("A\tB\r\n\x01\x02second\n") + std::string(1000, 'x') + "\n" +
                             "x" + std::string(100, '\t') + "\n\t\tlast";
    EXPECT_EQ(DWF_plot_JobTextLines(text.data(), text.size()), 5);
    struct Case { int n; int length; std::string row; };
    const Case cases[] = {
        {0, 8, "A      B"}, {1, 6, "second"}, {2, 287, std::string(287, 'x')}, {3, 287, "x" + std::string(286, ' ')},
        {4, 4, "last"},     {5, -1, ""},      {-1, -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        char row[kJobTextRowBytes];
        EXPECT_EQ(DWF_plot_JobTextRow(text.data(), text.size(), c.n, row), c.length);
        EXPECT_EQ(std::string(row), c.row);
    }
    char row[kJobTextRowBytes];
    EXPECT_EQ(DWF_plot_JobTextLines("", 0), 0);
    EXPECT_EQ(DWF_plot_JobTextRow("", 0, 0, row), -1) << "an empty text has no row";
}

// The frame goes into the header at 170-229, keeps the header's own bytes
// there, is stored with the drawing (its entry marked) and read back the same.
TEST_F(DrawingFilesTest, AFrameIsStoredAndReopenedTheSame) {
    std::uint8_t* h = DWF_head_StateBlock();
    h[172] = 0x11;
    h[190] = 0x22;
    h[193] = 0x33;
    PlotFrame f;
    ASSERT_EQ(DWF_plot_FrameFromBox(f, 0, 0, 200, 100), 0);
    DWF_plot_SetPlotterName(f, "PEN PLOTTER");
    DWF_plot_StoreFrame(f);
    EXPECT_EQ(h[170], 1);
    EXPECT_EQ(h[172], 0x11);
    EXPECT_EQ(h[190], 0x22);
    EXPECT_EQ(h[193], 0x33);
    EXPECT_EQ(std::memcmp(h + 198, f.bytes + 28, 32), 0);

    std::uint8_t e[kDrawingEntryBytes];
    entryOf(e, "demo", "parts", "FRAMED");
    ASSERT_EQ(DWF_file_NewDrawing(e, kWorkModelNumber, 1), 0);
    DWF_plot_StoreFrame(f);
    std::uint8_t image[kFrameBytes];
    std::memcpy(image, DWF_head_StateBlock() + kFrameHeaderOffset, kFrameBytes);
    char owner[9] = "        ";
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, e), 0);
    DWF_plot_ClearFrame();
    EXPECT_EQ(DWF_head_StateBlock()[170], 0) << "cleared";
    ASSERT_EQ(DWF_file_OpenDrawing(e, owner, kWorkModelNumber, 1, 0), 0);
    EXPECT_EQ(std::memcmp(DWF_head_StateBlock() + kFrameHeaderOffset, image, kFrameBytes), 0);
    std::uint8_t listed[kDrawingEntryBytes];
    ASSERT_EQ(DWF_dir_FindDrawing(locatorOf("demo", "parts"), "FRAMED              ", listed), 0);
    EXPECT_EQ(dwent::word(listed, kEntryFrameMarkOffset), 1) << "the entry carries the frame mark";
}

// The report program gets exactly two arguments, the program and the
// report path, whatever blanks and quotes the path holds, with no shell
// between; one that cannot be started is 53 and the report stays.
TEST_F(DrawingFilesTest, TheReportProgramGetsItsPathAndTheReportOnly) {
    const fs::path program = tmp_.path() / "kvplotrep";
    const fs::path seen = tmp_.path() / "seen.txt";
    std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$0\" \"$@\" > '" << seen.string() << ".part'\nmv '"
                           << seen.string() << ".part' '" << seen.string() << "'\n";
    fs::permissions(program, fs::perms::owner_all);
    const fs::path report = tmp_.path() / "my \"plot\" report;$(x).txt";
    std::ofstream(report) << "report\n";
    FilesServices saved = DWF_services();
    DWF_services().startProgram = SES_menu_StartProgram;
    C_regist_Reset();
    env_.set(kReportProgramSetting, program.c_str());
    EXPECT_EQ(DWF_plot_ProgramPresent(), 1);
    ASSERT_EQ(DWF_plot_StartProgram(report.c_str()), 0);
    for (int i = 0; i < 500 && !fs::exists(seen); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(seen)) << "the program did not run";
    std::ifstream in(seen);
    std::string count, arg0, arg1;
    std::getline(in, count);
    std::getline(in, arg0);
    std::getline(in, arg1);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(arg0, program.string());
    EXPECT_EQ(arg1, report.string());

    env_.set(kReportProgramSetting, (tmp_.path() / "nothing").c_str());
    C_regist_Reset();
    EXPECT_EQ(DWF_plot_ProgramPresent(), 0);
    EXPECT_EQ(DWF_plot_StartProgram(report.c_str()), kReportNotStarted);
    EXPECT_TRUE(fs::exists(report)) << "the report is kept";
    DWF_services() = saved;
    C_regist_Reset();
}

}  // namespace
