// The drawing preview: the identifier prompt cancelled, a drawing that cannot
// be loaded, and the overview's view of empty, tiny, large and unit-0
// drawings; the scratch model never outlives the preview.
#include "tests/commands/edit/curve_fixture.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/edit/preview.h"
#include "commands/edit/services.h"
#include "session/services.h"
#include "store/drawing.h"
#include "store/geom.h"
#include "tests/display/text_support.h"
#include "tests/store/geom_elements.h"
#include "display/ext.h"
#include "store/scan.h"
#include "store/model.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "platform/render.h"
#include "toolkit/obj.h"
#include "toolkit/view.h"

using namespace curvetest;

namespace {

// What the fake loader puts into the scratch model: notes of a height (and a
// line, which the view does not fit: it fits the notes) and the drawing's
// scale; status is its answer. box is the notes' box as the element display
// measures it.
struct Fake {
    std::vector<float> notes;  // heights; note i at (10 i, 5 i)
    float scale = 1;
    std::int16_t status = 0;
    bool line = false;  // a line across the notes' box, from (0, 25) to (40, 0)
    int asked = 0;
    ExtentBox box;
};
Fake g_fake;

std::uint8_t g_request[kDrawingEntryBytes];
std::int16_t Ask(std::int16_t, std::uint8_t* entry) {
    ++g_fake.asked;
    std::memcpy(g_request, entry, kDrawingEntryBytes);
    std::memcpy(entry + kEntryIdentifierOffset, "BRACKET,A", 9);
    return 0;
}

std::int16_t Load(std::uint16_t model, std::uint16_t, std::uint8_t*, std::uint16_t& row) {
    if (g_fake.status != 0) return g_fake.status;
    if (MS_model_AddRow(model, 1, 0, 0, kDefaultDirectoryDwords, kDefaultDataDwords, 0, row) != 0) return 19;
    MS_model_Select(row);
    MS_model_InitFixedElements(0, 0);
    MS_model_SetScale(g_fake.scale);
    storeReals(2, 0, {0, 1, -500, -500, 500});
    if (g_fake.line) storeReals(2, 0, lineXY(0, 25, 40, 0));
    for (std::size_t i = 0; i < g_fake.notes.size(); ++i) {
        TestNote n;
        n.height = g_fake.notes[i];
        n.width = 0.8f * n.height;
        n.spacing = 0.2f * n.height;
        n.x = 10.0f * static_cast<float>(i);
        n.y = 5.0f * static_cast<float>(i);
        n.text = "AB";
        const std::vector<std::uint32_t> p = notePayload(n);
        std::int16_t spec[8] = {1000, 0, 1, 0, 0, 0, 0, 0};
        std::uint16_t serial = 0;
        ElementHandle h;
        Status st = 0;
        MS_elem_StoreElement(spec, static_cast<std::int16_t>(p.size()), p.data(), serial, h, st);
        EXPECT_EQ(st, 0);
    }
    MS_cont_CommitOrRollback(1);
    MS_scan_PushPop(1);
    MS_scan_SetClasses(5, 0, 0, 0, 0, 0, 0, 0, 1);
    ExtentWalker w;
    w.modelRow = static_cast<std::int16_t>(row);
    DSP_ext_ElementExtents(w, g_fake.box);
    MS_scan_PushPop(2);
    return 0;
}

class PreviewTest : public CurveTest {
protected:
    void SetUp() override {
        CurveTest::SetUp();
        saved = EDT_services();
        EDT_preview_Reset();
        // The overview window of a test before is gone with its objects.
        UIT_view_Reset();
        UIT_view_HideOverview();
        g_fake = Fake{};
        std::int16_t old = 0;
        SES_msg_SelectSection(12, old);
    }
    void TearDown() override {
        EDT_services() = saved;
        CurveTest::TearDown();
    }
    void Fakes() {
        EDT_services().askDrawing = Ask;
        EDT_services().loadIntoModel = Load;
    }
    void ExpectBackAtWork() {
        EXPECT_EQ(MS_model_FindRow(kPreviewModelNumber), 0) << "the scratch model is left";
        EXPECT_EQ(MS_model_GetCurrentRow(), mainRow);
        EXPECT_EQ(MS_model_GetWorkRow(), mainRow);
    }
    EditServices saved{};
};

TEST_F(PreviewTest, CancelledPromptPreviewsNothing) {
    EDT_services() = EDT_services_Defaults();  // the prompt gives no identifier
    EXPECT_EQ(EDT_preview_ShowDrawing(), -1);
    InterfaceObject* overview = nullptr;
    EXPECT_TRUE(OVERVIEW.id < 0 || (UIT_obj_Find(OVERVIEW.id, overview) == 0 && overview->visible == 0))
        << "the overview stays closed";
    ExpectBackAtWork();
}

TEST_F(PreviewTest, ADrawingThatCannotBeLoadedLeavesNoScratchModel) {
    Fakes();
    g_fake.status = 10;
    EXPECT_EQ(EDT_preview_ShowDrawing(), -1);
    EXPECT_EQ(g_fake.asked, 1);
    EXPECT_EQ(PREVIEWSTATE.previewModel, 0);
    EXPECT_EQ(PREVIEWSTATE.loadStatus, 10);
    EXPECT_TRUE(Shown("The drawing cannot be shown: error 10"));
    ExpectBackAtWork();
}

TEST_F(PreviewTest, ViewSizesAndCentres) {
    Fakes();
    struct Case {
        const char* what;
        std::vector<float> notes;
        float scale;
        bool limit;  // both sides shown at the size limit
    };
    const Case cases[] = {
        {"no notes: the limit about the origin", {}, 1, true},
        {"tiny", {0.001f}, 1, false},
        {"at scale 2", {0.5f, 0.5f}, 2, false},
        {"large: the limit", {4000, 4000, 4000}, 1, true},
        {"drawing unit 0: the limit about its box", {0.5f}, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_fake = Fake{};
        g_fake.notes = c.notes;
        g_fake.scale = c.scale;
        EXPECT_EQ(EDT_preview_ShowDrawing(), -1);
        ExpectBackAtWork();
        // The box grows by a twentieth of its smaller side on every side; the
        // view is centred on it, its sides divided by the drawing's scale.
        const ExtentBox& b = g_fake.box;
        double cx = 0, cy = 0, w = 6, h = 6;
        if (!c.notes.empty()) {
            const double bw = double{b.xmax} - b.xmin, bh = double{b.ymax} - b.ymin, m = 0.05 * std::min(bw, bh);
            cx = b.xmin - m + 0.5 * (bw + 2 * m);
            cy = b.ymin - m + 0.5 * (bh + 2 * m);
            if (!c.limit) {
                // The view's unit: 200 drawing units at the drawing's scale.
                w = (bw + 2 * m) / (200 * c.scale);
                h = (bh + 2 * m) / (200 * c.scale);
                EXPECT_LT(w, 6);
                EXPECT_LT(h, 6);
            }
        }
        EXPECT_NEAR(PREVIEWSTATE.viewWidth, w, 1e-4);
        EXPECT_NEAR(PREVIEWSTATE.viewHeight, h, 1e-4);
        EXPECT_NEAR(PREVIEWSTATE.centreX, cx, 1e-3);
        EXPECT_NEAR(PREVIEWSTATE.centreY, cy, 1e-3);
        // The overview shows the larger side about the box's centre.
        // The window's field is in drawing units (200 a unit of a drawing
        // whose scale measures nothing).
        const double unit = c.scale > 0 ? 200 * c.scale : 200;
        EXPECT_FLOAT_EQ(OVERVIEW.factor, std::max(PREVIEWSTATE.viewWidth, PREVIEWSTATE.viewHeight) * unit);
        EXPECT_FLOAT_EQ(OVERVIEW.hOrigin, PREVIEWSTATE.centreX);
        EXPECT_FLOAT_EQ(OVERVIEW.vOrigin, PREVIEWSTATE.centreY);
        UIT_view_HideOverview();
    }
}

}  // namespace

namespace {

// With the toolkit's root window made, the overview is a window of its own
// and the drawing's notes are drawn into it, not into the graphics window.
TEST_F(PreviewTest, TheDrawingIsDrawnIntoTheOverviewWindow) {
    Fakes();
    GW_layer_Reset();
    UIT_obj_Reset();
    UIT_view_Reset();
    ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    g_fake.notes = {2, 2};
    EXPECT_EQ(EDT_preview_ShowDrawing(), -1);
    ExpectBackAtWork();
    ASSERT_EQ(OVERVIEW.id, OBJ_OVERVIEW);
    std::int32_t handle = 0;
    ASSERT_EQ(UIT_obj_GetHandle(OBJ_OVERVIEW, handle), 0);
    auto& layer = static_cast<HeadlessLayer&>(GW_layer_Get());
    const HeadlessLayer::Window* window = layer.FindWindow(handle);
    ASSERT_NE(window, nullptr);
    // The view looks at the notes' box with the side the preview measured.
    InterfaceObject* rec = nullptr;
    ASSERT_EQ(UIT_obj_Find(OBJ_OVERVIEW, rec), 0);
    EXPECT_FLOAT_EQ(rec->target[0], PREVIEWSTATE.centreX);
    EXPECT_FLOAT_EQ(rec->target[1], PREVIEWSTATE.centreY);
    EXPECT_FLOAT_EQ(rec->field[0], std::max(PREVIEWSTATE.viewWidth, PREVIEWSTATE.viewHeight) * 200);
    // The layer's request log: a segment opened while the overview's window
    // was the one selected.
    char selected[32];
    std::snprintf(selected, sizeof selected, "select_window 0x%x", static_cast<unsigned>(handle));
    bool inOverview = false, drawnThere = false;
    for (const std::string& line : layer.Log()) {
        if (line.rfind("select_window", 0) == 0) inOverview = line == selected;
        else if (inOverview && line.rfind("open_segment", 0) == 0) drawnThere = true;
    }
    UIT_view_HideOverview();
    UIT_obj_Reset();
    GW_layer_Reset();
    EXPECT_TRUE(drawnThere) << "a segment of the element display lies in the overview's window";
}

}  // namespace

namespace {

std::uint8_t g_current[kSessionEntryBytes];
void CurrentEntry(std::uint8_t* entry) { std::memcpy(entry, g_current, kSessionEntryBytes); }

// The list asked for is the current drawing's directory; the fixed one only
// when the current drawing has none.
TEST_F(PreviewTest, TheRequestListsTheCurrentDrawingsDirectory) {
    Fakes();
    const SessionServices keep = SES_services();
    SES_services().currentEntry = CurrentEntry;
    struct Case {
        const char* what;
        const char* directory;  // of the current drawing ("" none)
        const char* dirFile;
        const char* wantDirectory;
        const char* wantDirFile;
    };
    const Case cases[] = {{"a current directory", "DEMO", "PARTS", "DEMO", "PARTS"},
                          {"none: the fixed one", "", "", "DWG", "LIST"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::memset(g_current, 0, sizeof g_current);
        g_current[kEntryDriveOffset] = 'D';
        std::memcpy(g_current + kEntryDirectoryOffset, c.directory, std::strlen(c.directory));
        std::memcpy(g_current + kEntryDirFileOffset, c.dirFile, std::strlen(c.dirFile));
        std::memset(g_request, 0xAA, sizeof g_request);
        EXPECT_EQ(EDT_preview_ShowDrawing(), -1);
        EXPECT_EQ(g_request[kEntryDriveOffset], 'D');
        EXPECT_STREQ(reinterpret_cast<const char*>(g_request + kEntryDirectoryOffset), c.wantDirectory);
        EXPECT_STREQ(reinterpret_cast<const char*>(g_request + kEntryDirFileOffset), c.wantDirFile);
        UIT_view_HideOverview();
    }
    SES_services() = keep;
}

}  // namespace

namespace {

// The picture of the screen: inside the overview's window the previewed
// drawing's notes and lines stand out from the window's background.
int PixelsUnlikeTheBackground(const HeadlessLayer& layer, std::int32_t handle) {
    const HeadlessLayer::Window* window = layer.FindWindow(handle);
    if (!window) return -1;
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> image(PF_render_Image(layer),
                                                                              cairo_surface_destroy);
    cairo_surface_flush(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    const unsigned char* data = cairo_image_surface_get_data(image.get());
    const int width = cairo_image_surface_get_width(image.get()), height = cairo_image_surface_get_height(image.get());
    double x0, y0, x1, y1;
    HeadlessLayer::WindowBox(*window, x0, y0, x1, y1);
    // The window's inside, clear of its frame line.
    const int left = std::max(0, static_cast<int>(x0) + 3), right = std::min(width, static_cast<int>(x1) - 3);
    const int top = std::max(0, static_cast<int>(y0) + 3), bottom = std::min(height, static_cast<int>(y1) - 3);
    if (left >= right || top >= bottom) return -1;
    auto pixel = [&](int x, int y) {
        std::uint32_t v;
        std::memcpy(&v, data + y * stride + 4 * x, 4);
        return v & 0xFFFFFFu;
    };
    const std::uint32_t background = pixel(left, top);
    int unlike = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) unlike += pixel(x, y) != background ? 1 : 0;
    return unlike;
}

TEST_F(PreviewTest, ThePreviewedDrawingShowsInTheOverviewsPicture) {
    Fakes();
    GW_layer_Reset();
    UIT_obj_Reset();
    UIT_view_Reset();
    ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    auto& layer = static_cast<HeadlessLayer&>(GW_layer_Get());
    // Notes 20 units tall: their strokes are drawn inside the window.
    g_fake.notes = {20, 20};
    EXPECT_EQ(EDT_preview_ShowDrawing(), -1);
    ExpectBackAtWork();
    std::int32_t handle = 0;
    ASSERT_EQ(UIT_obj_GetHandle(OBJ_OVERVIEW, handle), 0);
    const int notes = PixelsUnlikeTheBackground(layer, handle);
    EXPECT_GT(notes, 50) << "the notes are not in the overview's picture";
    UIT_view_HideOverview();
    // A line across them, drawn with the drawing's container (not with the
    // free notes): more of the window is drawn on.
    g_fake.line = true;
    EXPECT_EQ(EDT_preview_ShowDrawing(), -1);
    ExpectBackAtWork();
    EXPECT_GT(PixelsUnlikeTheBackground(layer, handle), notes + 20) << "the line is not in the overview's picture";
    UIT_view_HideOverview();
    UIT_obj_Reset();
    GW_layer_Reset();
}

}  // namespace
