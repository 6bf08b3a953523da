// Plotting by selection over a drawing drive of the test's own, and the
// interactive start over a stand-in draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "defaults/install.h"
#include "display/win.h"
#include "files/dir.h"
#include "files/head.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/uifrm.h"
#include "plot/dev.h"
#include "plot/job.h"
#include "plot/list.h"
#include "plot/msg.h"
#include "plot/vec.h"
#include "toolkit/obj.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs plot jobs against a throwaway installation and drive D under a temporary directory. The
// loader hook records which drawing a job asks for and reports success, so a test checks the
// choice of drawings without a real drawing being loaded.
class PlotSpecRun : public ::testing::Test {
protected:
    // The environment is set before the install and directory resets, so that state looked up
    // after them comes from the temporary paths. The drawings are stored last, since that needs
    // the drive to be in place.
    void SetUp() override {
        // An installation of our own whose list-plot device writes no file.
        const fs::path data = fs::path(KV_SOURCE_DIR) / "data";
        const fs::path install = dir_.path() / "install";
        fs::create_directories(install / "plot");
        for (const char* f : {"devices.cat", "colours.nam", "plotmsg.txt", "default0.dev", "default1.dev"})
            fs::copy_file(data / "plot" / f, install / "plot" / f);
        fs::copy_file(data / "plot" / "default0.dev", install / "plot" / "listplot.dev");
        env_.set("TVENV", install.c_str());
        env_.set("KVDRIVE_D", (dir_.path() / "d").c_str());
        env_.set("KVDRAFT_PLOT_JOBS", (dir_.path() / "jobs").c_str());
        env_.set("KVDRAFT_PLOT_LOG", (dir_.path() / "log").c_str());
        env_.set("KVDRAFT_PRINTER_PAGES", (dir_.path() / "page").c_str());
        fs::create_directories(dir_.path() / "d");
        kvdtrdv_install_reset();
        DWF_dir_Reset();
        loads.clear();
        // The id is read as a fixed field of 20 characters, so its trailing blanks stay in the
        // record: BOLT on drive D gives "D:demo/parts/BOLT" followed by 16 blanks.
        PLT_job_SetLoader([](const PlotDrawingEntry& e) {
            loads.push_back(std::string(1, e.drive) + ":" + e.directory + "/" + e.field + "/" + std::string(e.id, 20));
            return 0;
        });
        // rfind with position 0 is a prefix test. An id that starts with LOCKED gets state 2 and
        // every other id gets 1, which is how LOCKED-ONE comes to be refused below.
        PLT_job_SetAccessLookup([](const PlotDrawingEntry& e, int& state, std::string& owner) {
            state = std::string(e.id).rfind("LOCKED", 0) == 0 ? 2 : 1;
            owner = "SOMEONE-ELSE";
            return 0;
        });
        store("demo", "parts", {"BRACKET", "BOLT", "LOCKED-ONE"});
        store("demo", "misc", {"NOTE"});
        store("arch", "parts", {"BEAM"});
    }
    // The hooks are global and would otherwise still be in force for the next test. This runs
    // before the members are destroyed, so the resets happen while the environment and the
    // directory still exist.
    void TearDown() override {
        PLT_job_SetLoader(nullptr);
        PLT_job_SetAccessLookup(nullptr);
        PLT_msg_Reset();
        DWF_dir_Reset();
        kvdtrdv_install_reset();
    }
    // The assertions return from this function only, so SetUp carries on with its next call. gtest
    // then skips the test body because a fatal failure was recorded.
    static void store(const char* dir, const char* field, std::initializer_list<const char*> ids) {
        for (const char* id : ids) {
            std::uint8_t e[kDrawingEntryBytes];
            dwent::clear(e);
            e[kEntryDriveOffset] = 'D';
            dwent::setText(e, kEntryDirectoryOffset, kEntryDirectoryChars, dir);
            dwent::setText(e, kEntryDirFileOffset, kEntryDirFileChars, field);
            // The identifier is blank-filled and has no terminator, so a name may have at most 20
            // characters.
            std::memset(e + kEntryIdentifierOffset, ' ', 20);
            std::memcpy(e + kEntryIdentifierOffset, id, std::strlen(id));
            dwent::setWord(e, kEntryStateOffset, 1);
            // The directory or its directory file may be there already (1).
            ASSERT_GE(DWF_dir_CreateDirectory(DWF_path_LocatorOf(e)), 0);
            std::int16_t count = 0;
            ASSERT_EQ(DWF_dir_UpdateRecord(e, 1, count), 0);
        }
    }
    // Pads to the same 20 characters the loader records, so that the expected and recorded texts
    // compare equal.
    static std::string id(const char* text) {
        std::string s = text;
        s.resize(20, ' ');
        return s;
    }
    // Static because the loader is a lambda without captures, which could not reach a member of
    // the fixture object. It therefore outlives each test and has to be cleared before use.
    static inline std::vector<std::string> loads;
    ScopedEnv env_;
    TempDir dir_;
};

// Shows that the key letters are taken in either case, that blanks, commas and semicolons all
// separate the parts, and that a part may hold wildcards. A selection that matches nothing returns
// 0, while one that names no drive returns -1.
TEST_F(PlotSpecRun, SelectionsOfDirectoriesFieldsAndIdentifiers) {
    struct Case {
        const char* spec;
        int result;
        std::vector<std::string> loads;
    };
    const Case cases[] = {
        {"drD didemo fiparts", 1,  // the locked drawing is refused
         {"D:demo/parts/" + id("BRACKET"), "D:demo/parts/" + id("BOLT")}},
        {"dRd,di*;fiparts", 1,
         {"D:arch/parts/" + id("BEAM"), "D:demo/parts/" + id("BRACKET"), "D:demo/parts/" + id("BOLT")}},
        {"drD didemo fi* idB???", 0, {"D:demo/parts/" + id("BOLT")}},
        {"drD didemo finothere", 0, {}},
        {"didemo fiparts", -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spec);
        loads.clear();
        EXPECT_EQ(PLT_job_PlotSpec(c.spec, nullptr, 0), c.result);
        // Both lists are sorted copies, so the order in which the drawings are found is not part
        // of the check.
        std::vector<std::string> got = loads, want = c.loads;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(PLT_job_PlotSpec(nullptr, nullptr, 0), 0);
    // One entry given: only that drawing, its texts trimmed and cased.
    loads.clear();
    // The entry is written in the opposite case throughout. The record shows the drive and the
    // identifier raised to upper case, and the directory and the field lowered.
    PlotDrawingEntry e;
    e.drive = 'd';
    std::snprintf(e.directory, sizeof e.directory, "DEMO");
    std::snprintf(e.field, sizeof e.field, "PARTS");
    std::snprintf(e.id, sizeof e.id, "bolt");
    EXPECT_EQ(PLT_job_PlotSpec(nullptr, &e, 0), 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"D:demo/parts/" + id("BOLT")}));
}

TEST_F(PlotSpecRun, BatchCommandLineBySelection) {
    const char* args[] = {"-plt", "-s", "drD didemo fimisc"};
    EXPECT_EQ(PLT_job_RunBatch(3, "kvdraft", args), 0);
    EXPECT_EQ(loads, (std::vector<std::string>{"D:demo/misc/" + id("NOTE")}));
    // The words after -s are joined into one selection, so three separate arguments find the same
    // single drawing as the quoted form above.
    const char* joined[] = {"-plt", "-s", "drD", "didemo", "fimisc"};
    loads.clear();
    EXPECT_EQ(PLT_job_RunBatch(5, "kvdraft", joined), 0);
    EXPECT_EQ(loads.size(), 1u);
    // With no selection after -s the command fails with 1.
    const char* none[] = {"-plt", "-s"};
    EXPECT_EQ(PLT_job_RunBatch(2, "kvdraft", none), 1);
}

int g_draws = 0;
// The display target is back at 0 once the start returns, so its value during a draw has to be
// caught inside the draw hook.
std::int32_t g_targetSeen = 0;

// Follows one start after another over shared global state: a plain run, a refused one, one
// through the print dialog, a cancelled one and one without a device. The order matters, because
// each step relies on what the step before left behind.
TEST_F(PlotSpecRun, InteractiveStartPlotsWhatTheDisplayDraws) {
    GW_layer_Reset();
    UIT_obj_Reset();
    ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    g_draws = 0;
    PLT_job_SetInteractiveDraw([] {
        ++g_draws;
        g_targetSeen = DisplayTarget;
        EXPECT_NE(PlotDisplayMode, 0);
    });
    PlotRequest r;
    r.deviceName = "default1.dev";
    r.copies = 3;
    PlotDrawingEntry e;
    e.drive = 'D';
    // The text is exactly 20 characters with its blanks, and memcpy adds no terminator.
    std::memcpy(e.id, "*CURRENT DRAWING    ", 20);
    PlotOptions o;
    o.mode = 2;  // the built-in default device 0
    EXPECT_EQ(PLT_job_StartInteractive(r, nullptr, e, &o), 0);
    // The draw hook is called once for each of the three copies.
    EXPECT_EQ(g_draws, 3);
    EXPECT_EQ(g_targetSeen, 1);
    EXPECT_EQ(DisplayTarget, 0);
    EXPECT_EQ(PlotDisplayMode, 0);
    // UIT_obj_Find returns 0 when the object exists, so a non-zero result means that it is gone.
    InterfaceObject* window = nullptr;
    EXPECT_NE(UIT_obj_Find(kPlotWindowObject, window), 0);  // gone with the run
    EXPECT_EQ(PLOTWINDOW.unit, 768);                         // the smaller side of 1024,768
    // A plot window left standing refuses the start.
    ASSERT_EQ(UIT_obj_Create(kPlotWindowObject, OBJ_ROOT, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(PLT_job_StartInteractive(r, nullptr, e, &o), -8);
    EXPECT_EQ(DisplayTarget, 0);
    EXPECT_NE(UIT_obj_Find(kPlotWindowObject, window), 0);  // the run's end takes it away
    // Without options the top-level objects that are shown go to the display layer.
    ASSERT_EQ(UIT_obj_Create(5, OBJ_ROOT, 0, 0, nullptr, 0), 0);
    ASSERT_EQ(UIT_obj_Create(6, 5, 0, 0, nullptr, 0), 0);
    ASSERT_EQ(UIT_obj_Create(8, OBJ_ROOT, 0, 0, nullptr, 0), 0);
    InterfaceObject* hidden = nullptr;
    ASSERT_EQ(UIT_obj_Find(8, hidden), 0);
    hidden->visible = 0;
    r.deviceName = "default1.dev";
    r.copies = 1;
    // The request's printer asks in the print dialog: answered, it plots.
    UI_oper_Answer(UI_BUTTON_YES);
    EXPECT_EQ(PLT_job_StartInteractive(r, nullptr, e, nullptr), 0);
    // The cast is to a reference, so it throws if the active layer is not the headless one.
    const auto& commands = dynamic_cast<HeadlessLayer&>(GW_layer_Get()).Commands();
    std::vector<std::string> windows;
    for (const std::string& c : commands)
        if (c.rfind("plot_window ", 0) == 0) windows.push_back(c);
    EXPECT_EQ(windows, (std::vector<std::string>{"plot_window 0x1000005"}));
    EXPECT_TRUE(fs::exists(dir_.path() / "page1.wmf"));  // after the two copies of the default printer
    // A cancelled print dialog plots nothing.
    g_draws = 0;
    // The one answer given above has been used up, so this dialog finds none and counts as
    // cancelled.
    EXPECT_EQ(PLT_job_StartInteractive(r, nullptr, e, nullptr), -1);
    EXPECT_EQ(g_draws, 0);
    EXPECT_EQ(DisplayTarget, 0);
    UIT_obj_Reset();
    // A device that cannot be made ends the start at once.
    r.deviceName = "nothere.dev";
    g_draws = 0;
    EXPECT_EQ(PLT_job_StartInteractive(r, nullptr, e, nullptr), -1);
    EXPECT_EQ(g_draws, 0);
    // The fixture's TearDown does not clear this hook, so the test does it itself.
    PLT_job_SetInteractiveDraw(nullptr);
    GW_layer_Reset();
}

}  // namespace

namespace {

// Fitting takes the smaller of the two paper-to-area ratios and centres the result, even with the
// centre switch off. For 16 x 8 on 8 x 11 the ratios are 0.5 and 1.375; at 0.5 the plot is 8 x 4,
// which leaves (11 - 4) / 2 = 3.5 below it. A negative height counts by its size: 10 x -20 gives
// 11 / 20 = 0.55, a width of 5.5 and an x offset of 1.25.
TEST(PlotScale, AreaFittedToThePaper) {
    struct Case {
        int fit, centre, orientation, mode;
        float width, height;
        int result;
        float scale, xOffset, yOffset, areaWidth, areaHeight;
    };
    // Paper 8 x 11: the area's width runs along the paper's 8 unless the
    // device is turned a quarter (then along the 11), as the device
    // coordinates and the plotted area lie.
    const Case cases[] = {
        {1, 0, 0, 0, 16, 8, 0, 0.5f, 0, 3.5f, 8, 11},
        {1, 0, 0, 0, 10, -20, 0, 0.55f, 1.25f, 0, 8, 11},
        {1, 0, 1, 0, 22, 8, 0, 0.5f, 0, 2, 11, 8},
        {0, 1, 0, 0, 5, 4, 0, 1, 1.5f, 3.5f, 8, 11},
        {0, 0, 0, 0, 10, 20, 0, 1, 0, 0, 10, 20},
        {1, 0, 0, 1, 22, 8, 0, 1, 0, 0, 0, 0},   // a non-zero mode only checks
        {1, 0, 0, 0, 0, 8, -1, 1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " fit " << c.fit << " turn " << c.orientation);
        // Scale and offsets are global. The rows that only check or fail expect the reset values,
        // scale 1 and offsets 0, so a value left over from the row before would break them.
        PLT_vec_Reset();
        OutputDevice d{};
        d.paperWidth = 8, d.paperHeight = 11;
        d.fitToPaper = c.fit, d.centreSwitch = c.centre, d.orientation = c.orientation;
        EXPECT_EQ(PLT_job_SetScale(d, c.mode, c.width, c.height), c.result);
        EXPECT_FLOAT_EQ(static_cast<float>(PLT_vec_OutputScale()), c.scale);
        EXPECT_FLOAT_EQ(PLOTOUT.xOffset, c.xOffset);
        EXPECT_FLOAT_EQ(PLOTOUT.yOffset, c.yOffset);
        EXPECT_FLOAT_EQ(d.areaWidth, c.areaWidth);
        EXPECT_FLOAT_EQ(d.areaHeight, c.areaHeight);
    }
    PLT_vec_Reset();
}

}  // namespace

namespace {

// Checks the frame by where the settings' origin lands on the paper. Fitted, 16 x 8 becomes 8 x 4
// at scale 0.5, so its lower right corner is at x 8 and y 3.5. Unfitted with margins of 1, the 22
// wide area starts at 1 and its right corner lies at 23.
TEST(PlotFrame, SettingsPlaceTheAreaOnThePaper) {
    ScopedEnv env;
    env.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
    kvdtrdv_install_reset();
    struct Case {
        const char* what;
        int fit;
        float margin, x0, y0, width, height, rotation;
        const char* plotter;
        int result;
        float scale, x, y;  // the output scale and where the origin lands
    };
    const Case cases[] = {
        // The origin is the area's lower right corner.
        {"fitted and centred", 1, 0, 10, 5, 16, 8, 0, "", 0, 0.5f, 8, 3.5f},
        {"at the margins", 0, 1, 10, 5, 22, 8, 0, "", 0, 1, 23, 1},
        // 22 x 8 turned is 8 x 22: 0.5 fits the 22 into the 11; the area's
        // corner lands at (8 - 4) / 2 and its origin 11 beyond.
        {"turned a quarter: sized, not turned", 1, 0, 0, 0, 22, 8, 1.5707964f, "", 0, 0.5f, 2 + 11, 0},
        {"the plotter's plotting area (inches)", 1, 0, 0, 0, 0, 0, 0, "A4 PRINTER", 0, 8.0f / 11.6929f, 8,
         (11 - 8.2677f * 8.0f / 11.6929f) / 2},
        {"no area", 1, 0, 0, 0, 0, 8, 0, "", -1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PLT_vec_Reset();
        OutputDevice d{};
        d.paperWidth = 8, d.paperHeight = 11;
        d.fitToPaper = c.fit;
        d.margins = {c.margin, c.margin, c.margin, c.margin};
        PlotSettings s;
        s.xOrigin = c.x0, s.yOrigin = c.y0, s.width = c.width, s.height = c.height, s.rotation = c.rotation;
        s.plotterNumber = 99;
        std::snprintf(s.plotterName, sizeof s.plotterName, "%s", c.plotter);
        EXPECT_EQ(PLT_job_ComputeFrame(d, 0, s, 1.0), c.result);
        EXPECT_NEAR(PLT_vec_OutputScale(), c.scale, 1e-5);
        const double k = PLT_vec_OutputScale();
        // A drawing coordinate reaches the paper as coordinate times scale plus offset. In the
        // first row 10 * 0.5 + 3 = 8.
        EXPECT_NEAR(c.x0 * k + PLOTOUT.xOffset, c.x, 1e-4);
        EXPECT_NEAR(c.y0 * k + PLOTOUT.yOffset, c.y, 1e-4);
    }
    PLT_vec_Reset();
    // Drops the installation state while the changed environment is still set; env goes out of
    // scope after this.
    kvdtrdv_install_reset();
}

}  // namespace

namespace {

TEST_F(PlotSpecRun, TheHeaderSettingsFrameASheetUnderTheSheetsOwn) {
    // The loaded drawing's header asks for a 20 x 8 area; default0.dev fits to its paper.
    auto plotWith = [](float headerWidth, const PlotSettings& sheet) {
        // Starts from an empty header block, so nothing of the previous call's settings remains.
        DWF_head_ResetState();
        PlotSettings header;
        header.width = headerWidth;
        header.height = 8;
        // The origin is the area's lower right corner, so an x origin equal to the width makes the
        // area start at x 0.
        header.xOrigin = headerWidth;
        // The fixture's loader leaves the header block alone, so what is packed here is what the
        // job finds as the loaded drawing's header.
        PLT_set_Pack(header, DWF_head_StateBlock() + kPlotSettingsHeaderOffset);
        PlotRequest r;
        r.deviceName = "default0.dev";
        std::vector<PlotListNode> list(1);
        list[0].entry.drive = 'D';
        std::snprintf(list[0].entry.id, sizeof list[0].entry.id, "%s", "A");
        list[0].settings = sheet;
        // EXPECT is needed here: a failing ASSERT returns without a value, which does not compile
        // in a lambda that returns the scale.
        EXPECT_EQ(PLT_job_PlotDrawing(0, r, list), 0);
        return PLT_vec_OutputScale();
    };
    PlotSettings none;
    const double header = plotWith(20, none);
    PlotSettings wider;
    // The flag picks the width alone, so the height of 8 still comes from the header. An area of
    // 40 instead of 20 must fit at a smaller scale.
    wider.flags = 0x010;  // the sheet's width replaces the header's
    wider.width = 40;
    const double sheet = plotWith(20, wider);
    EXPECT_GT(header, 0.0);
    EXPECT_LT(header, 1.0);
    EXPECT_LT(sheet, header);
    EXPECT_DOUBLE_EQ(plotWith(0, none), 1.0);  // no area and nothing drawn: the plot keeps its scale
    DWF_head_ResetState();
}

}  // namespace
