// The list plot's preview through the program's services: a stored sheet is
// drawn in the preview window of the drawing area, nothing written.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "defaults/install.h"
#include "display/cmap.h"
#include "display/colour.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/draw_style.h"
#include "display/win.h"
#include "files/file.h"
#include "files/services.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "plot/prev.h"
#include "tests/store/geom_elements.h"
#include "tests/files/fixture.h"
#include "toolkit/obj.h"

namespace {

// Counts by walking the whole tree, so subdirectories count as entries along with files. A
// directory that doesn't exist gives 0, so callers need not create it first.
std::size_t filesIn(const fs::path& dir) {
    std::error_code ec;
    if (!fs::exists(dir, ec)) return 0;
    return static_cast<std::size_t>(std::distance(fs::recursive_directory_iterator(dir), fs::recursive_directory_iterator()));
}

// Adds a segment's own primitives to those of its children, found by key and counted the same way
// at every depth. A key with no segment adds 0, so a segment with 2 primitives and one child
// holding 3 gives 5.
std::size_t drawnIn(const HeadlessLayer& layer, std::int32_t key) {
    const HeadlessLayer::Segment* s = layer.FindSegment(key);
    if (!s) return 0;
    std::size_t n = s->primitives.size();
    for (const std::int32_t child : s->children) n += drawnIn(layer, child);
    return n;
}

TEST_F(DrawingFilesTest, APreviewDrawsTheStoredSheetAndWritesNothing) {
    env_.set("TVENV", (std::string(KV_SOURCE_DIR) + "/data").c_str());
    // Jobs and log are pointed into the test's temporary directory, which lets the jobs directory
    // be counted at the end.
    env_.set("KVDRAFT_PLOT_JOBS", (tmp_.path() / "jobs").c_str());
    env_.set("KVDRAFT_PLOT_LOG", (tmp_.path() / "log").c_str());
    kvdtrdv_install_reset();
    GW_layer_Reset();
    DSP_cmap_Reset();
    DSP_cmap_ReadLines(COLOURMAPS[0], "301 256 0\n", 256);
    DSP_colour_Reset(0);
    DSP_draw_DefineLineStyles();
    DSP_dlist_Init();
    DisplayTarget = 0;
    UIT_obj_Reset();
    // The root has to exist before the drawing area, which is created under OBJ_ROOT.
    ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, OBJ_ROOT, 0, 0, nullptr, 0), 0);
    // A stored sheet holding one line.
    FilesPlotDrawing sheet;
    entryOf(sheet.entry, "demo", "parts", "SHEET");
    ASSERT_EQ(DWF_file_NewDrawing(sheet.entry, kWorkModelNumber, 1), 0);
    MS_model_Select(static_cast<std::uint16_t>(MS_model_GetWorkRow()));
    storeReals(2, 0, {0, 1, 0, 0, 4});  // the line (0, 0) to (4, 0)
    // Eight blanks and the terminating null fill the nine bytes.
    char owner[9] = "        ";
    ASSERT_EQ(DWF_file_OpenStore(1, 2, owner, sheet.entry), 0);
    // A device writing into out/.
    fs::create_directories(tmp_.path() / "out");
    const std::string device = (tmp_.path() / "preview.dev").string();
    std::ofstream(device) << "Preview device.\n::BEGIN;\n::DEVICE_TITLE = \"Preview\";\n::DEVICE_TYPE = CGM;\n"
                             "::PAPER = 4, 3;\n::STEPS = 1000;\n::MARGINS = 0, 0, 0, 0;\n::OUTPUT = \""
                          << (tmp_.path() / "out").string() << "/\";\n::END;\n";
    // The downcast relies on the headless layer being the current one. The reference is kept and
    // read again after the second preview call.
    HeadlessLayer& layer = static_cast<HeadlessLayer&>(GW_layer_Get());
    ASSERT_EQ(DWF_services().previewDrawings(device, {sheet}), 0);
    // The line beside the paper's frame.
    EXPECT_GE(drawnIn(layer, kSheetPreviewSegment), 2u);
    EXPECT_EQ(layer.Windows().count(GW_WINDOW_BASE + kSheetPreviewObject), 1u);
    // The test created this directory empty, so 0 means that not even a subdirectory was added.
    // The jobs directory is not created here, so its 0 also covers it being absent.
    EXPECT_EQ(filesIn(tmp_.path() / "out"), 0u);
    EXPECT_EQ(filesIn(tmp_.path() / "jobs"), 0u);
    // No drawings take it away.
    EXPECT_EQ(DWF_services().previewDrawings(device, {}), 0);
    // The same window key that counted 1 above must now be gone.
    EXPECT_EQ(layer.Windows().count(GW_WINDOW_BASE + kSheetPreviewObject), 0u);
    UIT_obj_Reset();
    GW_layer_Reset();
    kvdtrdv_install_reset();
}

}  // namespace
