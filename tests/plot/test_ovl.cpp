// What a sheet plots beside its base drawing: the overlays of a stored
// display list in display order, the plotter's format drawing under the
// sheet, and the turn of a rotated plot.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/le.h"
#include "display/colour.h"
#include "display/dlist.h"
#include "defaults/install.h"
#include "files/cur.h"
#include "files/head.h"
#include "plot/dev.h"
#include "plot/job.h"
#include "plot/msg.h"
#include "plot/ovl.h"
#include "plot/vec.h"
#include "platform/gwl.h"
#include "session/area.h"
#include "store/elem.h"
#include "tests/display/fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

struct Line {
    float x0, y0, x1, y1;
};

// Every two-point polyline the job's device receives (the line ends the
// display draws at a wide line's ends are longer runs).
std::vector<Line> g_lines;
int recordLine(OutputDevice*, int n, const float* p) {
    if (n == 2) g_lines.push_back({p[0], p[1], p[2], p[3]});
    return 0;
}

PlotSettings areaSettings();

class PlotSheet : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        env_.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
        env_.set("KVDRAFT_PLOT_JOBS", (dir_.path() / "jobs").c_str());
        env_.set("KVDRAFT_PLOT_LOG", (dir_.path() / "log").c_str());
        env_.set("KVDRAFT_PRINTER_PAGES", (dir_.path() / "page").c_str());  // the printer's pages, not the working directory
        env_.set("KVDRAFT_PLOT_FORMAT_FIELD", nullptr);
        env_.set("KVDRAFT_PLOT_FORMAT_DIRECTORY", nullptr);
        kvdtrdv_install_reset();
        DWF_head_ResetState();
        g_lines.clear();
        loads.clear();
        models.clear();
        PLT_job_SetAccessLookup([](const PlotDrawingEntry&, int& state, std::string& owner) {
            state = 1;
            owner.clear();
            return 0;
        });
        PLT_job_SetOverlayMarkLookup([](const PlotDrawingEntry& e) { return std::string(e.id).rfind("BASE", 0) == 0 ? 1 : 0; });
        // A drawing is a model of its own made the work model; the job's
        // device gets a recording polyline method as the first drawing loads.
        PLT_job_SetLoader([](const PlotDrawingEntry& e) {
            std::string id(e.id, 20);
            while (!id.empty() && id.back() == ' ') id.pop_back();
            const std::string where = std::string(e.directory) + "/" + e.field + "/" + id;
            loads.push_back(where);
            auto it = models.find(where);
            if (it == models.end()) return 10;
            if (OutputDevice* d = PLT_dev_Current()) {
                d->methods.polyline = recordLine;
                d->penSortMode = 0;
            }
            MS_model_SetRole(it->second, 1, 0);
            MS_model_Select(MS_model_FindRow(it->second));
            return 0;
        });
    }
    void TearDown() override {
        PLT_job_SetLoader(nullptr);
        PLT_job_SetAccessLookup(nullptr);
        PLT_job_SetOverlayMarkLookup(nullptr);
        PLT_job_FreeOverlays();
        PLT_msg_Reset();
        DWF_head_ResetState();
        kvdtrdv_install_reset();
        DisplayTest::TearDown();
    }
    // A stored display-list entry: display order, plotted flag, identifier.
    struct Stored {
        int order, plotted;
        const char* id;
    };
    // A drawing at directory/field/id holding its stored display list and one line.
    int drawing(const std::string& where, std::uint16_t number, Line l, const std::vector<Stored>& list = {}) {
        // A model with the display list's element 8, as a list drawing has.
        std::uint16_t row = 0;
        if (MS_model_AddRow(number, 2, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 0;
        MS_model_Select(row);
        MS_model_InitFixedElements(0, 1);
        MS_model_SetRole(number, 1, 0);
        for (std::size_t n = 0; n < list.size(); ++n)
            storedEntry(row, static_cast<int>(n + 1), list[n].order, list[n].plotted, list[n].id);
        storeReals(2, 0, lineXY(l.x0, l.y0, l.x1, l.y1));
        MS_model_SetRole(kWorkModelNumber, 1, 0);
        MS_model_Select(mainRow);
        models[where] = number;
        return row;
    }
    static void storedEntry(int row, int n, int order, int plotted, const char* id) {
        std::uint8_t b[32] = {};
        le::put16(b + 2, static_cast<std::uint16_t>(order));
        le::put16(b + 4, 1);  // colour
        le::put16(b + 6, 1);  // shown
        le::put16(b + 8, static_cast<std::uint16_t>(plotted));
        std::memset(b + 12, ' ', 20);
        std::memcpy(b + 12, id, std::strlen(id));
        std::uint32_t w[8];
        for (int k = 0; k < 8; ++k) w[k] = le::u32(b + 4 * k);
        MS_elem_WriteData({static_cast<std::uint16_t>(row), 8}, 8, 8 * (n - 1), w);
    }
    // A request for a CGM device of a 4 x 3 inch paper at 1000 steps an inch
    // (its file written under the given name) and a sheet of drawing BASE.
    PlotRequest paperRequest(const char* file, const char* title, std::vector<PlotListNode>& list) {
        const std::string dev = (dir_.path() / file).string();
        std::ofstream(dev) << title << " device.\n::BEGIN;\n::DEVICE_TITLE = \"" << title << "\";\n::DEVICE_TYPE = CGM;\n"
                              "::PAPER = 4, 3;\n::STEPS = 1000;\n::MARGINS = 0, 0, 0, 0;\n::OUTPUT = \""
                           << dir_.path().string() << "/\";\n::END;\n";
        PlotRequest r;
        r.deviceName = dev;
        list.assign(1, PlotListNode{});
        list[0].entry.drive = 'D';
        std::snprintf(list[0].entry.directory, sizeof list[0].entry.directory, "drw1");
        std::snprintf(list[0].entry.field, sizeof list[0].entry.field, "demo");
        std::snprintf(list[0].entry.id, sizeof list[0].entry.id, "%-20s", "BASE");
        list[0].settings = areaSettings();
        return r;
    }
    std::string jobText() {
        std::string all;
        for (const auto& f : std::filesystem::directory_iterator(dir_.path() / "jobs")) {
            std::ifstream in(f.path());
            std::stringstream s;
            s << in.rdbuf();
            all += s.str();
        }
        return all;
    }
    int plot(PlotSettings settings) {
        PlotRequest r;
        r.deviceName = "default0.dev";
        std::vector<PlotListNode> list(1);
        list[0].entry.drive = 'D';
        std::snprintf(list[0].entry.directory, sizeof list[0].entry.directory, "drw1");
        std::snprintf(list[0].entry.field, sizeof list[0].entry.field, "demo");
        std::snprintf(list[0].entry.id, sizeof list[0].entry.id, "%-20s", "BASE");
        list[0].settings = settings;
        PLT_msg_SetOutput(2);  // the job file only
        return PLT_job_PlotDrawing(0, r, list);
    }
    static inline std::vector<std::string> loads;
    static inline std::map<std::string, std::uint16_t> models;
    ScopedEnv env_;
    TempDir dir_;
};

PlotSettings areaSettings() {
    PlotSettings s;
    s.flags = 0x1ff;
    s.xOrigin = 10, s.yOrigin = 0, s.width = 10, s.height = 10, s.scale = 1;
    s.plotterNumber = 99;
    s.formatSwitch = 1;
    return s;
}

TEST_F(PlotSheet, StoredOverlaysFollowTheBaseInDisplayOrder) {
    // Stored in another order than shown; OVC is not plotted, OVX is missing.
    drawing("drw1/demo/BASE", 11, {0, 0, 4, 0}, {{3, 1, "OVB"}, {4, 0, "OVC"}, {1, 1, "OVA"}, {2, 1, "OVX"}});
    drawing("drw1/demo/OVA", 12, {0, 0, 0, 2});
    drawing("drw1/demo/OVB", 13, {0, 0, 1, 1});
    drawing("drw1/demo/OVC", 14, {0, 0, 3, 3});
    EXPECT_EQ(plot(areaSettings()), 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"drw1/demo/BASE", "drw1/demo/OVA", "drw1/demo/OVX", "drw1/demo/OVB"}));
    ASSERT_EQ(g_lines.size(), 3u);
    // One sheet: the three start points meet; base horizontal, OVA vertical
    // half its length, OVB diagonal a quarter of it.
    const Line& b = g_lines[0];
    const double k = (b.x1 - b.x0) / 4;
    EXPECT_GT(k, 0);
    EXPECT_NEAR(b.y1, b.y0, 1e-4);
    for (const Line& l : g_lines) {
        EXPECT_NEAR(l.x0, b.x0, 1e-4);
        EXPECT_NEAR(l.y0, b.y0, 1e-4);
    }
    EXPECT_NEAR(g_lines[1].x1, b.x0, 1e-4);
    EXPECT_NEAR(g_lines[1].y1, b.y0 + 2 * k, 1e-4);
    EXPECT_NEAR(g_lines[2].x1, b.x0 + k, 1e-4);
    EXPECT_NEAR(g_lines[2].y1, b.y0 + k, 1e-4);
    const std::string text = jobText();
    const auto ova = text.find("Overlay D:drw1 demo OVA"), ovb = text.find("Overlay D:drw1 demo OVB");
    EXPECT_NE(ova, std::string::npos);
    EXPECT_NE(ovb, std::string::npos);
    EXPECT_LT(ova, ovb);
    EXPECT_NE(text.find("This overlay cannot be loaded"), std::string::npos);
    EXPECT_EQ(text.find("OVC"), std::string::npos);
}

TEST_F(PlotSheet, ADrawingWithoutTheOMarkPlotsNoOverlays) {
    drawing("drw1/demo/BASE", 11, {0, 0, 4, 0}, {{1, 1, "OVA"}});
    drawing("drw1/demo/OVA", 12, {0, 0, 0, 2});
    PLT_job_SetOverlayMarkLookup([](const PlotDrawingEntry&) { return 0; });
    EXPECT_EQ(plot(areaSettings()), 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"drw1/demo/BASE"}));
    EXPECT_EQ(g_lines.size(), 1u);
}

TEST(PlotOverlayOrder, ComparesDisplayOrder) {
    std::uint8_t a[kDisplayListEntryBytes] = {}, b[kDisplayListEntryBytes] = {};
    le::put16(a + dlrow::order, 5);
    le::put16(b + dlrow::order, 2);
    EXPECT_EQ(PLT_job_CompareOverlayOrder(a, b), 3);
    EXPECT_EQ(PLT_job_CompareOverlayOrder(b, a), -3);
    EXPECT_EQ(PLT_job_CompareOverlayOrder(a, a), 0);
}

// The catalogue's "A4 PRINTER" (11.6929 x 8.2677 in, plotting area x -11.6929..0,
// y 0..8.2677) with its format drawing: the sheet at origin (5, 3).
PlotSettings formatSettings(std::int16_t formatSwitch) {
    PlotSettings s;
    s.flags = 0x1ff;
    s.xOrigin = 5, s.yOrigin = 3, s.scale = 1;
    s.formatSwitch = formatSwitch;
    s.plotterNumber = 1;
    std::snprintf(s.plotterName, sizeof s.plotterName, "A4 PRINTER");
    return s;
}

TEST_F(PlotSheet, TheFormatDrawingFillsTheSheetsFrame) {
    constexpr float W = 11.6929f;
    // The base drawing's line runs along the bottom of its area, the format
    // drawing's along the bottom of its plotting area: both land on one place.
    drawing("drw1/demo/BASE", 11, {5 - W, 3, 5, 3});
    drawing("drw1/format/A4 PRINTER", 12, {-W, 0, 0, 0});
    DEFAULTS.plot_format_drive = 'D';
    std::snprintf(DEFAULTS.plot_format_group, sizeof DEFAULTS.plot_format_group, "nogo");
    std::snprintf(DEFAULTS.plot_format_user, sizeof DEFAULTS.plot_format_user, "none");
    EXPECT_EQ(plot(formatSettings(0)), 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"drw1/demo/BASE", "nogo/none/A4 PRINTER", "drw1/format/A4 PRINTER"}));
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_NEAR(g_lines[1].x0, g_lines[0].x0, 1e-3);
    EXPECT_NEAR(g_lines[1].y0, g_lines[0].y0, 1e-3);
    EXPECT_NEAR(g_lines[1].x1, g_lines[0].x1, 1e-3);
    EXPECT_NEAR(g_lines[1].y1, g_lines[0].y1, 1e-3);
    EXPECT_GT(g_lines[0].x1 - g_lines[0].x0, 1.0f);
    EXPECT_NE(jobText().find("Format D:drw1 format A4 PRINTER"), std::string::npos);

    // Format switch 1: no format drawing.
    loads.clear();
    g_lines.clear();
    EXPECT_EQ(plot(formatSettings(1)), 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"drw1/demo/BASE"}));
    DEFAULTS.plot_format_drive = 0;
}

// A sheet with a format drawing takes the plotting area at the plot's scale,
// unless the device ignores scales; no scale (0) is scale 1.
TEST_F(PlotSheet, TheFormatAreaTakesTheScaleUnlessTheDeviceIgnoresIt) {
    DevicePtr d = PLT_dev_Create(nullptr);
    auto area = [&](float scale, int ignore) {
        PlotSettings s = formatSettings(0);
        s.scale = scale;
        d->ignoreScale = static_cast<decltype(d->ignoreScale)>(ignore);
        PlotSheetArea a;
        EXPECT_TRUE(PLT_job_SheetArea(*d, s, 1.0, a)) << scale << " " << ignore;
        return a;
    };
    const PlotSheetArea one = area(1, 0);
    ASSERT_GT(one.width, 1.0);
    struct Case { float scale; int ignore; double ratio; };
    const Case cases[] = {{2, 0, 0.5}, {2, 1, 1.0}, {0, 0, 1.0}, {0, 1, 1.0}, {0.5f, 1, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " ignored " << c.ignore);
        const PlotSheetArea a = area(c.scale, c.ignore);
        EXPECT_NEAR(a.width, one.width * c.ratio, 1e-9);
        EXPECT_NEAR(a.height, one.height * c.ratio, 1e-9);
        EXPECT_NEAR(a.x0 - 5, (one.x0 - 5) * c.ratio, 1e-9);
    }
}

TEST_F(PlotSheet, AFormatDrawingFoundNowhereIsReported) {
    drawing("drw1/demo/BASE", 11, {0, 0, 4, 0});
    env_.set("KVDRAFT_PLOT_FORMAT_DIRECTORY", "frm2");
    env_.set("KVDRAFT_PLOT_FORMAT_FIELD", "fmts");
    DEFAULTS.plot_format_drive = 0;
    EXPECT_EQ(plot(formatSettings(0)), 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"drw1/demo/BASE", "drw1/fmts/A4 PRINTER", "frm2/fmts/A4 PRINTER"}));
    EXPECT_EQ(g_lines.size(), 1u);
    EXPECT_NE(jobText().find("The plotter's format drawing is not found."), std::string::npos);
}

}  // namespace

namespace {

std::vector<std::string> g_calls;

TEST(PlotTurn, TheRotationTurnsThePictureIntoItsFrame) {
    // An area of 4 x 2 with its lower left corner at (0, 0), no margins, the
    // plain mapping (scale 1, no offsets): the turned area's extent is put
    // where the frame begins, (0, 0).
    struct Case {
        const char* what;
        float angle;
        Line in, out;
    };
    const float q = 1.5707963f;
    const Case cases[] = {
        {"a quarter turn", q, {0, 0, 4, 0}, {2, 0, 2, 4}},
        {"a quarter turn, the left edge", q, {0, 0, 0, 2}, {2, 0, 0, 0}},
        {"a quarter turn back", -q, {0, 0, 4, 0}, {0, 4, 0, 0}},
        {"a half turn", 2 * q, {0, 0, 4, 0}, {4, 2, 0, 2}},
        {"no turn", 0, {1, 1, 3, 2}, {1, 1, 3, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLT_vec_Reset();
        DevicePtr d = PLT_dev_Create(nullptr);
        d->methods.polyline = recordLine;
        d->methods.setClipBox = [](OutputDevice*, const float*) { return 0; };
        d->methods.setLineWidth = [](OutputDevice*, const float*, int) { return 0; };
        d->methods.selectPen = [](OutputDevice*, int) { return 0; };
        d->margins = {0, 0, 0, 0};
        d->paperOriginX = d->paperOriginY = 0;
        PLT_dev_SetCurrent(d.get());
        PlotSettings s;
        s.xOrigin = 4, s.yOrigin = 0, s.width = 4, s.height = 2, s.rotation = c.angle;
        s.plotterNumber = 99;
        PLT_job_TurnFrame(*d, s, 1.0);
        g_lines.clear();
        const float p[6] = {c.in.x0, c.in.y0, 0, c.in.x1, c.in.y1, 0};
        PLT_vec_Polyline(0, 2, p);
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_NEAR(g_lines[0].x0, c.out.x0, 1e-5);
        EXPECT_NEAR(g_lines[0].y0, c.out.y0, 1e-5);
        EXPECT_NEAR(g_lines[0].x1, c.out.x1, 1e-5);
        EXPECT_NEAR(g_lines[0].y1, c.out.y1, 1e-5);
        PLT_dev_SetCurrent(nullptr);
    }
    PLT_vec_Reset();
}

TEST(PlotTurn, ArcsTurnTheirAngles) {
    PLT_vec_Reset();
    DevicePtr d = PLT_dev_Create(nullptr);
    static float seen[12];
    d->methods.arc = [](OutputDevice*, float* arc, int) {
        std::memcpy(seen, arc, sizeof seen);
        return 0;
    };
    d->methods.setClipBox = [](OutputDevice*, const float*) { return 0; };
    d->methods.setLineWidth = [](OutputDevice*, const float*, int) { return 0; };
    d->methods.selectPen = [](OutputDevice*, int) { return 0; };
    d->margins = {0, 0, 0, 0};
    d->paperOriginX = d->paperOriginY = 0;
    PLT_dev_SetCurrent(d.get());
    PlotSettings s;
    s.xOrigin = 4, s.yOrigin = 0, s.width = 4, s.height = 2, s.rotation = 1.5707963f;
    PLT_job_TurnFrame(*d, s, 1.0);
    // A half circle of radius 1 about (3, 1), from 0 to pi, through (4, 1),
    // (3, 2) and (2, 1): its centre goes to (1, 3).
    const float arc[kPlotArcFloats] = {3, 1, 1, 0, 3.1415927f, 4, 1, 3, 2, 2, 1, 0};
    PLT_vec_Arc(0, arc, 0);
    EXPECT_NEAR(seen[0], 1, 1e-5);
    EXPECT_NEAR(seen[1], 3, 1e-5);
    EXPECT_NEAR(seen[2], 1, 1e-5);
    EXPECT_NEAR(seen[3], 1.5707963f, 1e-5);
    EXPECT_NEAR(seen[4], 4.712389f, 1e-5);
    // Its three points turned with it: (4, 1) to (1, 4), (3, 2) to (0, 3),
    // (2, 1) to (1, 2).
    const float turned[6] = {1, 4, 0, 3, 1, 2};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(seen[5 + i], turned[i], 1e-5) << i;
    PLT_dev_SetCurrent(nullptr);
    PLT_vec_Reset();
}

}  // namespace

namespace {

TEST_F(PlotSheet, PlottingTheCurrentDrawingGivesItsModelAndStateBack) {
    // The current drawing: the work model with one line, its entry current.
    MS_model_Select(mainRow);
    const ElementHandle mine = storeReals(2, 0, lineXY(0, 0, 1, 1));
    std::memset(CURDRAWING, 0, sizeof CURDRAWING);
    std::memcpy(CURDRAWING + kEntryIdentifierOffset, "MINE", 4);
    static std::uint16_t loadedInto;
    loadedInto = 0;
    // The plotted drawing goes into a model of the load's number, which replaces the current entry.
    PLT_job_SetLoader([](const PlotDrawingEntry&) {
        loadedInto = PLT_job_PlotModelNumber();
        std::uint16_t row = 0;
        if (MS_model_AddRow(loadedInto, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 10;
        MS_model_Select(row);
        MS_model_InitFixedElements(0, 0);
        MS_model_SetRole(loadedInto, 1, 0);
        std::memcpy(CURDRAWING + kEntryIdentifierOffset, "BASE", 4);
        return 0;
    });
    PlotRequest r;
    r.deviceName = "default0.dev";
    std::vector<PlotListNode> list(1);
    list[0].entry.drive = 'D';
    std::snprintf(list[0].entry.id, sizeof list[0].entry.id, "BASE");
    PLT_msg_SetOutput(2);
    EXPECT_EQ(PLT_job_PlotCurrent(r, list, nullptr), 0);
    EXPECT_EQ(loadedInto, kPlotModelNumber);
    EXPECT_EQ(MS_model_FindRow(kPlotModelNumber), 0);        // the plot model is gone
    EXPECT_EQ(MS_model_GetWorkRow(), mainRow);                // the drawing is the work model again
    EXPECT_EQ(std::memcmp(CURDRAWING + kEntryIdentifierOffset, "MINE", 4), 0);
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_model_Select(mainRow);
    MS_attr_GetAttributes(mine, A, len);
    EXPECT_EQ(A[0], 2);                                       // its line is still there
    EXPECT_EQ(PLT_job_PlotModelNumber(), kWorkModelNumber);  // a batch plot loads into the work model
}

}  // namespace

namespace {

TEST_F(PlotSheet, AListPlotFitsTheBaseAndItsPlottedOverlays) {
    drawing("drw1/demo/BASE", 11, {0, 0, 4, 0}, {{1, 1, "OVA"}, {2, 0, "OVB"}});
    drawing("drw1/demo/OVA", 12, {0, 0, 0, 2});
    drawing("drw1/demo/OVB", 13, {-5, -5, 9, 9});  // not plotted: not fitted
    PlotDrawingEntry e;
    e.drive = 'D';
    std::snprintf(e.directory, sizeof e.directory, "drw1");
    std::snprintf(e.field, sizeof e.field, "demo");
    std::snprintf(e.id, sizeof e.id, "%-20s", "BASE");
    ASSERT_EQ(PLT_job_LoadDrawing(e), 0);
    PlotSettings s;
    s.rotation = 0.5f;
    ASSERT_EQ(PLT_job_FitOverlays(e, s), 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"drw1/demo/BASE", "drw1/demo/OVA", "drw1/demo/BASE"}));
    EXPECT_EQ(MS_model_RowNumber(MS_model_GetWorkRow()), 11);  // the base drawing is loaded again
    EXPECT_EQ(PLOTOVERLAYS.records.size(), 2u);
    EXPECT_EQ(s.flags, 1);
    EXPECT_NEAR(s.xOrigin, 4, 1e-3);
    EXPECT_NEAR(s.yOrigin, 0, 1e-3);
    EXPECT_NEAR(s.width, 4, 1e-3);
    EXPECT_NEAR(s.height, 2, 1e-3);
    EXPECT_FLOAT_EQ(s.scale, 1);
    EXPECT_EQ(s.plotterNumber, 99);
    EXPECT_EQ(std::string(s.plotterName), std::string(19, ' '));
    EXPECT_FLOAT_EQ(s.rotation, 0.5f);  // kept
}

TEST_F(PlotSheet, ATurnedSheetPlotsItsLinesTurned) {
    drawing("drw1/demo/BASE", 11, {0, 0, 10, 0});
    PlotSettings s = areaSettings();
    s.rotation = 1.5707963f;
    EXPECT_EQ(plot(s), 0);
    ASSERT_EQ(g_lines.size(), 1u);
    const Line& l = g_lines[0];
    EXPECT_NEAR(l.x0, l.x1, 1e-3);  // the bottom edge runs up the paper
    EXPECT_GT(l.y1 - l.y0, 1.0f);
}

}  // namespace

TEST(PlotCodePen, TheOverlayColourCodeChoosesThePen) {
    // Two overlays: the first the active entry (state 1), the second colour 7.
    PLT_job_FreeOverlays();
    EXPECT_EQ(PLT_vec_DrawCodePen(), 0);  // no overlay table: the drawing's own colours
    std::array<std::uint8_t, kDisplayListEntryBytes> active{}, other{};
    le::put16(active.data() + dlrow::state, 1);
    le::put16(active.data() + dlrow::colour, 5);
    le::put16(other.data() + dlrow::colour, 7);
    PLOTOVERLAYS.records = {active, other};
    const std::int16_t savedBy = DISPLIST.colourByOverlay, savedOwn = DISPLIST.ownColours;
    struct Case {
        int byOverlay, own, current, pen;
    };
    const Case cases[] = {
        {0, 0, 1, 121}, {0, 0, -1, 121},             // D
        {0, 1, 1, 0}, {0, 1, 0, 0},                  // E
        {1, 0, 0, 121}, {1, 0, 1, 7}, {1, 0, -1, 121},  // O: active, coloured, the base drawing
        {1, 1, 0, 121}, {1, 1, 1, 7},                // B
    };
    for (const Case& c : cases) {
        DISPLIST.colourByOverlay = static_cast<std::int16_t>(c.byOverlay);
        DISPLIST.ownColours = static_cast<std::int16_t>(c.own);
        DISPLIST.overlayColour = 9;
        PLOTOVERLAYS.current = c.current;
        EXPECT_EQ(PLT_vec_DrawCodePen(), c.pen) << c.byOverlay << c.own << " overlay " << c.current;
        EXPECT_EQ(DISPLIST.overlayColour, c.byOverlay && c.own ? 0 : 9);  // B leaves the published colour at 0
    }
    DISPLIST.colourByOverlay = savedBy;
    DISPLIST.ownColours = savedOwn;
    DISPLIST.overlayColour = 0;
    PLT_job_FreeOverlays();
}

namespace {
std::vector<std::array<int, 3>> g_words;
}  // namespace

TEST_F(PlotSheet, ASheetPlotsWithTheDevicesColourCodeAndGivesTheUsersBack) {
    // The default device colours by overlay (first switch yes, second no);
    // the user's words are the other way round and the list is on.
    DISPLIST.mode = 1;
    DISPLIST.colourByOverlay = 0;
    DISPLIST.ownColours = 1;
    g_words.clear();
    PLT_job_SetLoader([](const PlotDrawingEntry&) {
        g_words.push_back({DISPLIST.mode, DISPLIST.colourByOverlay, DISPLIST.ownColours});
        return 10;
    });
    plot(areaSettings());
    ASSERT_FALSE(g_words.empty());
    EXPECT_EQ(g_words[0], (std::array<int, 3>{0, 1, 0}));
    EXPECT_EQ(DISPLIST.mode, 1);
    EXPECT_EQ(DISPLIST.colourByOverlay, 0);
    EXPECT_EQ(DISPLIST.ownColours, 1);
    DISPLIST.mode = 0;
    DISPLIST.ownColours = 0;
}

TEST_F(PlotSheet, OverlaysAreLoadedWithTheBaseDrawingsColours) {
    auto record = [](std::uint32_t red) {
        std::vector<std::uint32_t> w(kColourRecordWords);
        DSP_colour_BuildRecord(w.data());
        w[7] = (w[7] & 0xffff00ffu) | (red << 8);  // user colour 1's red
        return w;
    };
    auto storeColours = [](int row, const std::vector<std::uint32_t>& w) {
        MS_model_Select(row);
        ElementHandle h{};
        Status st = 0;
        MS_model_StoreColourRecord(static_cast<int>(w.size()), w.data(), h, st);
        return st;
    };
    const std::vector<std::uint32_t> base = record(0x11), own = record(0x99);
    const std::uint16_t baseNumber = 11, overlayNumber = 12;
    const int baseRow = drawing("drw1/demo/BASE", baseNumber, {0, 0, 4, 0}, {{1, 1, "OVA"}});
    const int overlayRow = drawing("drw1/demo/OVA", overlayNumber, {0, 0, 0, 2});
    ASSERT_NE(baseRow, 0);
    ASSERT_NE(overlayRow, 0);
    MS_model_SetRole(baseNumber, 1, 0);
    ASSERT_EQ(storeColours(baseRow, base), 0);
    MS_model_SetRole(overlayNumber, 1, 0);
    ASSERT_EQ(storeColours(overlayRow, own), 0);
    MS_model_SetRole(kWorkModelNumber, 1, 0);
    MS_model_Select(mainRow);
    EXPECT_EQ(plot(areaSettings()), 0);
    MS_model_SetRole(overlayNumber, 1, 0);
    MS_model_Select(overlayRow);
    std::vector<std::uint32_t> got(kColourRecordWords);
    int n = 0;
    MS_model_ReadColourRecord(kColourRecordWords, got.data(), n);
    EXPECT_EQ(n, kColourRecordWords);
    EXPECT_EQ(got, base);
    MS_model_SetRole(kWorkModelNumber, 1, 0);
    MS_model_Select(mainRow);
}

TEST_F(PlotSheet, PlottingTheCurrentDrawingCanMeasureThePaperInstead) {
    // A 4 x 3 inch paper at 1000 steps an inch: its corners are (0, 0) and
    // (4000, 3000) device steps, and nothing is drawn.
    drawing("drw1/demo/BASE", 11, {0, 0, 4, 0});
    std::vector<PlotListNode> list;
    PlotRequest r = paperRequest("measure.dev", "Measure", list);
    PLT_msg_SetOutput(2);
    float extents[4] = {-1, -1, -1, -1};
    EXPECT_EQ(PLT_job_PlotCurrent(r, list, extents), 0);
    EXPECT_FLOAT_EQ(extents[0], 0);
    EXPECT_FLOAT_EQ(extents[1], 0);
    EXPECT_FLOAT_EQ(extents[2], 4000);
    EXPECT_FLOAT_EQ(extents[3], 3000);
    EXPECT_TRUE(g_lines.empty());
    // Without the pointer the same drawing is plotted.
    EXPECT_EQ(PLT_job_PlotCurrent(r, list, nullptr), 0);
    EXPECT_FALSE(g_lines.empty());
    // A device that cannot be made ends a measuring run with -1.
    r.deviceName = (dir_.path() / "missing.dev").string();
    EXPECT_EQ(PLT_job_PlotCurrent(r, list, extents), -1);
}

// A plot from a form: its abort poll stops the plot when the operator's
// pending input is the cancel text (other input stays queued), its progress
// line turns a mark after its text; the callbacks go with the plot.
TEST_F(PlotSheet, APlotFromAFormStopsAtTheCancelTextAndShowsItsProgress) {
    drawing("drw1/demo/BASE", 11, {0, 0, 4, 0});
    std::vector<PlotListNode> list;
    PlotRequest r = paperRequest("form.dev", "Form", list);
    PLT_msg_SetOutput(2);
    const auto queue = [](const char* text) {
        GwEvent e;
        e.eventClass = GW_CLASS_STRING;
        e.text = text;
        Headless().QueueEvent(e);
    };

    // Other input does not stop it and is left for the session.
    queue("OTHER");
    EXPECT_EQ(PLT_job_PlotCurrentFromForm(r, list), 0);
    EXPECT_FALSE(g_lines.empty());
    EXPECT_EQ(FORMPLOT.cancelled, 0);
    // The current drawing's plot holds the display: no progress line, no
    // message area opened over it.
    EXPECT_EQ(FORMPLOT.line, "");
    EXPECT_EQ(FORMPLOT.current, 0);
    EXPECT_LT(AREAFORM.windowId, 0);
    EXPECT_EQ(PLOTOUT.abortPoll, nullptr);
    EXPECT_EQ(PLOTOUT.progress, nullptr);
    GwEvent left;
    ASSERT_EQ(GW_event_Next(left), GW_OK);
    EXPECT_EQ(left.text, "OTHER");

    // The cancel text stops it before anything is drawn: a cancelled plot.
    g_lines.clear();
    queue(kFormCancelText);
    EXPECT_EQ(PLT_job_PlotCurrentFromForm(r, list), 1);
    EXPECT_TRUE(g_lines.empty());
    EXPECT_EQ(FORMPLOT.cancelled, 1);

    // Polls inside a primitive (kind 2) read the input every fifth time only;
    // other polls read it each time; once cancelled every poll says stop.
    struct Case {
        int counter, kind, result;
    };
    const Case cases[] = {{0, 2, 1}, {1, 2, 0}, {4, 2, 0}, {1, 1, 1}, {3, 3, 1}};
    for (const Case& c : cases) {
        FORMPLOT = FormPlotState{};
        FORMPLOT.counter = c.counter;
        queue(kFormCancelText);
        EXPECT_EQ(PLT_job_FormAbortPoll(c.kind), c.result) << "counter " << c.counter << " kind " << c.kind;
        if (c.result == 1) {
            EXPECT_EQ(PLT_job_FormAbortPoll(2), 1) << "stays cancelled";
        }
        GwEvent drop;
        while (GW_event_Next(drop) == GW_OK) {
        }
    }
    // The mark turns every eighth call: | / - \\ and round again.
    FORMPLOT = FormPlotState{};
    std::string marks;
    for (int i = 0; i < 40; ++i) {
        PLT_job_FormProgress();
        if (i % 8 == 0) marks += FORMPLOT.line.back();
    }
    EXPECT_EQ(marks, "|/-\\|");
    FORMPLOT = FormPlotState{};
    FORMPLOT.current = 1;
    PLT_job_FormProgress();
    EXPECT_EQ(FORMPLOT.line, "");
    FORMPLOT = FormPlotState{};
}

TEST_F(PlotSheet, AListPlotsViewPlacesTheFittedArea) {
    drawing("drw1/demo/BASE", 11, {0, 0, 4, 0}, {{1, 1, "OVA"}});
    drawing("drw1/demo/OVA", 12, {0, 0, 0, 2});
    PlotDrawingEntry e;
    e.drive = 'D';
    std::snprintf(e.directory, sizeof e.directory, "drw1");
    std::snprintf(e.field, sizeof e.field, "demo");
    std::snprintf(e.id, sizeof e.id, "%-20s", "BASE");
    ASSERT_EQ(PLT_job_LoadDrawing(e), 0);
    // View 2: centred on (10, 20), turned a quarter, scale 0.5; view 3 has no scale.
    ElementHandle h{};
    Status st = 0;
    MS_model_EnsureGridElement(h, st);
    ASSERT_EQ(st, 0);
    const float views[2][4] = {{10, 20, 1.5707963f, 0.5f}, {30, 40, 1, 0}};
    std::uint32_t words[8];
    std::memcpy(words, views, sizeof words);
    MS_elem_WriteData(h, 8, 4, words);
    struct Case {
        int view;
        float rotation, scale, x, y;
    };
    // The fitted area is 4 wide and 2 high; turned a quarter about (10, 20)
    // its lower right corner (2, -1) from the centre lies at (11, 22).
    const Case cases[] = {
        {0, 0.25f, 1, 4, 0},
        {2, -1.5707963f, 0.5f, 11, 22},
        {3, 0.25f, 1, 4, 0},
        {9, 0.25f, 1, 4, 0},  // no such record
    };
    for (const Case& c : cases) {
        PlotSettings s;
        s.rotation = 0.25f;
        ASSERT_EQ(PLT_job_FitOverlays(e, s, c.view), 0);
        EXPECT_NEAR(s.rotation, c.rotation, 1e-5) << "view " << c.view;
        EXPECT_NEAR(s.scale, c.scale, 1e-6) << "view " << c.view;
        EXPECT_NEAR(s.xOrigin, c.x, 1e-4) << "view " << c.view;
        EXPECT_NEAR(s.yOrigin, c.y, 1e-4) << "view " << c.view;
        EXPECT_NEAR(s.width, 4, 1e-4);
        EXPECT_NEAR(s.height, 2, 1e-4);
    }
}
