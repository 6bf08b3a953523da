// The preview of a sheet: the plot of its drawings drawn through the display
// driver into a window of its own in the drawing area, nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "defaults/install.h"
#include "files/head.h"
#include "platform/gwl.h"
#include "plot/job.h"
#include "plot/msg.h"
#include "plot/ovl.h"
#include "plot/prev.h"
#include "store/elem.h"
#include "tests/display/fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

namespace {

namespace fs = std::filesystem;

std::size_t filesIn(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return 0;
    return static_cast<std::size_t>(std::distance(fs::recursive_directory_iterator(dir), fs::recursive_directory_iterator()));
}

class PlotPreview : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        env_.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
        env_.set("KVDRAFT_PLOT_JOBS", (dir_.path() / "jobs").c_str());
        env_.set("KVDRAFT_PLOT_LOG", (dir_.path() / "log").c_str());
        env_.set("KVDRAFT_PRINTER_PAGES", (dir_.path() / "page").c_str());
        kvdtrdv_install_reset();
        DWF_head_ResetState();
        PLT_prev_Reset();
        UIT_obj_Reset();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, OBJ_ROOT, 0, 0, nullptr, 0), 0);
        fs::create_directories(dir_.path() / "out");
        PLT_job_SetAccessLookup([](const PlotDrawingEntry&, int& state, std::string& owner) {
            state = 1;
            owner.clear();
            return 0;
        });
        // The sheet's drawing: one line from (0, 0) to (4, 0) in a model of its own.
        PLT_job_SetLoader([](const PlotDrawingEntry& e) {
            if (std::string(e.id).rfind("BASE", 0) != 0) return 10;
            const std::uint16_t number = PLT_job_PlotModelNumber();
            std::uint16_t row = 0;
            if (MS_model_AddRow(number, 2, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 10;
            MS_model_Select(row);
            MS_model_InitFixedElements(0, 0);
            MS_model_SetRole(number, 1, 0);
            storeReals(2, 0, lineXY(0, 0, 4, 0));
            return 0;
        });
        // A 4 x 3 inch paper at 1000 steps an inch, writing into out/, with a
        // post-processing command that would leave a mark if it ran.
        device_ = (dir_.path() / "preview.dev").string();
        std::ofstream(device_) << "Preview device.\n::BEGIN;\n::DEVICE_TITLE = \"Preview\";\n::DEVICE_TYPE = CGM;\n"
                                  "::PAPER = 4, 3;\n::STEPS = 1000;\n::MARGINS = 0, 0, 0, 0;\n::OUTPUT = \""
                               << (dir_.path() / "out").string() << "/\";\n::POSTCMD = \"/usr/bin/touch "
                               << (dir_.path() / "out" / "posted").string() << "\";\n::END;\n";
        PLT_msg_SetOutput(2);
        // The command's further arguments (drawing fields) are names a
        // touch makes where it runs: in a directory of this test's own.
        home_ = fs::current_path();
        fs::create_directories(dir_.path() / "cwd");
        fs::current_path(dir_.path() / "cwd");
    }
    void TearDown() override {
        fs::current_path(home_);
        PLT_prev_Remove();
        PLT_job_SetLoader(nullptr);
        PLT_job_SetAccessLookup(nullptr);
        PLT_msg_Reset();
        PLT_prev_Reset();
        UIT_obj_Reset();
        DWF_head_ResetState();
        kvdtrdv_install_reset();
        DisplayTest::TearDown();
    }
    std::vector<PlotListNode> sheet(const char* base, const char* overlay = nullptr) {
        std::vector<PlotListNode> list(overlay ? 2 : 1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            list[i].entry.drive = 'D';
            std::snprintf(list[i].entry.directory, sizeof list[i].entry.directory, "drw1");
            std::snprintf(list[i].entry.field, sizeof list[i].entry.field, "demo");
            std::snprintf(list[i].entry.id, sizeof list[i].entry.id, "%-20s", i == 0 ? base : overlay);
            list[i].entry.role = static_cast<std::int16_t>(i);
        }
        return list;
    }
    PlotRequest request(int copies = 1) {
        PlotRequest r;
        r.deviceName = device_;
        r.copies = copies;
        return r;
    }
    static std::int32_t previewHandle() { return GW_WINDOW_BASE + kSheetPreviewObject; }
    static const HeadlessLayer::Segment* picture() { return Headless().FindSegment(kSheetPreviewSegment); }
    // The primitives of a segment and of the segments opened inside it.
    static std::vector<HeadlessLayer::Primitive> drawn(const HeadlessLayer::Segment* s) {
        std::vector<HeadlessLayer::Primitive> out;
        if (!s) return out;
        out = s->primitives;
        for (const std::int32_t child : s->children) {
            const std::vector<HeadlessLayer::Primitive> more = drawn(Headless().FindSegment(child));
            out.insert(out.end(), more.begin(), more.end());
        }
        return out;
    }
    ScopedEnv env_;
    TempDir dir_;
    std::string device_;
    fs::path home_;
};

TEST_F(PlotPreview, DrawsTheSheetInItsWindowAndWritesNothing) {
    std::int32_t before = 0;
    GW_win_GetSelected(before);
    ASSERT_EQ(PLT_job_PreviewCurrent(request(3), sheet("BASE")), 0);
    // The window is the preview's own, in the drawing area, its view the paper.
    const auto& windows = Headless().Windows();
    const auto w = windows.find(previewHandle());
    ASSERT_NE(w, windows.end());
    EXPECT_EQ(w->second.parent, GW_WINDOW_BASE + OBJ_DRAWING_AREA);
    EXPECT_FLOAT_EQ(w->second.view.target[0], 2000);
    EXPECT_FLOAT_EQ(w->second.view.target[1], 1500);
    EXPECT_GE(w->second.view.field[0], 4000);
    EXPECT_GE(w->second.view.field[1], 3000);
    // The segment holds the sheet's line and, last, the paper framed in the
    // window border's interface colour.
    const HeadlessLayer::Segment* s = picture();
    ASSERT_NE(s, nullptr);
    ASSERT_FALSE(s->primitives.empty());
    const HeadlessLayer::Primitive& frame = s->primitives.back();
    EXPECT_EQ(frame.pen, UIT_style_InterfacePen(kSheetPreviewFrameColour));
    const std::vector<GwPoint> paper = {{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}, {0, 0}};
    ASSERT_EQ(frame.points.size(), paper.size());
    for (std::size_t i = 0; i < paper.size(); ++i) {
        EXPECT_FLOAT_EQ(frame.points[i].x, paper[i].x);
        EXPECT_FLOAT_EQ(frame.points[i].y, paper[i].y);
    }
    // The drawing's horizontal line lies on the paper, drawn in device steps
    // (in the segments the display opens inside the picture's).
    bool line = false;
    for (const HeadlessLayer::Primitive& prim : drawn(s)) {
        const auto& p = prim.points;
        if (prim.kind != HeadlessLayer::PrimitiveKind::polyline || p.size() < 2 || p.size() == 5) continue;
        const auto [lo, hi] = std::minmax_element(p.begin(), p.end(), [](GwPoint a, GwPoint b) { return a.x < b.x; });
        bool inside = true;
        for (const GwPoint& q : p) inside = inside && q.x >= 0 && q.x <= 4000 && q.y >= 0 && q.y <= 3000;
        line = line || (inside && hi->x - lo->x > 1000 && std::fabs(hi->y - lo->y) < 1);
    }
    EXPECT_TRUE(line);
    // The window selected before is selected again.
    std::int32_t after = 0;
    GW_win_GetSelected(after);
    EXPECT_EQ(after, before);
    // No output, no job file, no post-processing command, and no job is queued.
    EXPECT_EQ(filesIn(dir_.path() / "out"), 0u);
    EXPECT_EQ(filesIn(dir_.path() / "jobs"), 0u);
    EXPECT_FALSE(PLT_job_Previewing());
    // Taking it away removes the window and its picture.
    EXPECT_EQ(PLT_prev_Remove(), 0);
    EXPECT_EQ(Headless().Windows().count(previewHandle()), 0u);
    EXPECT_EQ(picture(), nullptr);
}

TEST_F(PlotPreview, ANewPreviewReplacesTheOldOneAndOnlyTheFirstSheetIsShown) {
    // A second sheet that cannot be loaded: plotted, it would fail the preview.
    std::vector<PlotListNode> two = sheet("BASE");
    const std::vector<PlotListNode> second = sheet("GONE");
    two.push_back(second.front());
    ASSERT_EQ(PLT_job_PreviewCurrent(request(), two), 0);
    const std::size_t once = drawn(picture()).size();
    ASSERT_EQ(PLT_job_PreviewCurrent(request(), sheet("BASE")), 0);
    EXPECT_EQ(drawn(picture()).size(), once);
    EXPECT_GE(once, 2u);
    // After the preview a plot writes its output again.
    std::vector<PlotListNode> plotted = sheet("BASE");
    EXPECT_EQ(PLT_job_PlotCurrent(request(), plotted, nullptr), 0);
    EXPECT_GT(filesIn(dir_.path() / "jobs"), 0u);
}

TEST_F(PlotPreview, FailuresShowNoPreview) {
    struct Case {
        const char* what;
        std::string device;
        const char* base;
    } cases[] = {
        {"a device that cannot be made", (dir_.path() / "missing.dev").string(), "BASE"},
        {"a drawing that cannot be loaded", device_, "GONE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(PLT_job_PreviewCurrent(request(), sheet("BASE")), 0);
        PlotRequest r = request();
        r.deviceName = c.device;
        EXPECT_EQ(PLT_job_PreviewCurrent(r, sheet(c.base)), -1);
        EXPECT_EQ(filesIn(dir_.path() / "out"), 0u);
        EXPECT_EQ(Headless().Windows().count(previewHandle()), 0u);
        EXPECT_FALSE(PLT_job_Previewing());
    }
    EXPECT_EQ(PLT_job_PreviewCurrent(request(), {}), -1);
    EXPECT_EQ(Headless().Windows().count(previewHandle()), 0u);
}

}  // namespace
