// Tests of the overview window (made once, its bars moving its target from
// the origins by steps, its scale, hiding) and of the plot frame preview
// (frame corners, the window fitted to the frame or to the plotter's paper,
// units and scales of 0, closing on input).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "common/event.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "store/services.h"
#include "toolkit/obj.h"
#include "toolkit/sbar.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"
#include "toolkit/vbar.h"
#include "toolkit/view.h"

namespace {

// Holds what the tests set up and what the faked services were called with. The service lambdas
// below capture nothing, so they share this one global. redrawSwitch and handlerKind start at -1,
// so a test can tell a service that was not called from one called with 0.
struct Fake {
    std::int32_t redrawSwitch = -1;
    bool plotterKnown = false;
    PreviewPlotter plotter;
    std::string askedName;
    float drawingUnit = 1;
    InputHandler handler = nullptr;
    int handlerKind = -1;
    // The answer of the faked windowView: zoom 1 over a 2 x 2 field, with the centre fixed at 0 in
    // the lambda itself.
    double zoom = 1, field[2] = {2, 2};
};
Fake g_fake;

constexpr std::int32_t kWindow = 700;  // the current screen-menu window

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both service tables are process-wide, so they are copied before the fakes go in and put
        // back by TearDown. Otherwise later tests would call into these lambdas.
        saved_ = UIT_services();
        savedStore_ = MS_services();
        g_fake = Fake{};
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        UIT_sbar_InitTable();
        UIT_vbar_InitTable();
        UIT_view_Reset();
        // The root can only be made once the object table has been cleared. It spans -1 to 1 on
        // both axes, and the windows made below are placed in it.
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ToolkitServices& t = UIT_services();
        t.setRedrawOnRequest = [](std::int32_t on) { g_fake.redrawSwitch = on; };
        // The name is noted before the lookup can fail, so a test can see that an unknown plotter
        // was asked for. On failure p is left as the caller passed it.
        t.findPlotter = [](const char* name, std::int16_t, PreviewPlotter& p) -> std::int32_t {
            g_fake.askedName = name;
            if (!g_fake.plotterKnown) return -1;
            p = g_fake.plotter;
            return 0;
        };
        t.drawingUnit = [] { return g_fake.drawingUnit; };
        // Keeps one handler only: a second registration would replace the first unnoticed.
        t.addHandler = [](std::int32_t kind, std::int32_t, InputHandler h) -> std::int32_t {
            g_fake.handler = h;
            g_fake.handlerKind = kind;
            return 0;
        };
        // Only the registered function can be removed; any other gives 2 and leaves the handler in
        // place.
        t.removeHandler = [](InputHandler h) -> std::int32_t {
            if (g_fake.handler != h) return 2;
            g_fake.handler = nullptr;
            return 0;
        };
        MS_services().windowView = [](double& zoom, double field[2], double centre[2]) -> std::int32_t {
            zoom = g_fake.zoom;
            field[0] = g_fake.field[0];
            field[1] = g_fake.field[1];
            centre[0] = centre[1] = 0;
            return 0;
        };
    }
    void TearDown() override {
        // Runs after every test, with or without an open preview, and while the fakes are still
        // installed, so that a handler left by a preview of mode 1 is taken out of g_fake and not
        // out of the restored services.
        UIT_view_ClosePreview();
        UIT_view_Reset();
        UIT_smenu_Reset();
        UIT_obj_Reset();
        UIT_services() = saved_;
        MS_services() = savedStore_;
    }
    // Gives the toolkit's own record, not a copy, so tests can hold the pointer and watch later
    // calls change it. An unknown id gives null.
    static InterfaceObject* Object(std::int32_t id) {
        InterfaceObject* rec = nullptr;
        return UIT_obj_Find(id, rec) == 0 ? rec : nullptr;
    }
    // A window of the current screen menu, with field 2 x 2 and zoom 1.
    void MakeScreenMenuWindow() {
        const ObjectAttribute a[] = {UIT_obj_AttrFloats(objattr::rect, -0.5f, -0.5f, 0.5f, 0.5f),
                                     UIT_obj_AttrByte(objattr::fixedField, 0),
                                     UIT_obj_AttrFloats(objattr::field, 2, 2)};
        // The 3 is the number of attributes in a and must change with it.
        ASSERT_EQ(UIT_obj_Create(kWindow, OBJ_ROOT, 0, 3, a, 0), 0);
        // Being created is not enough: the window has to be shown by the screen menu before it
        // counts as the current one, which the two checks below confirm.
        UIT_smenu_SetShown(0, &kWindow, 1);
        std::int32_t current = -1;
        ASSERT_EQ(UIT_smenu_GetCurrentButton(current), 0);
        ASSERT_EQ(current, kWindow);
    }
    // The cast is unchecked and holds only while the headless layer is the active one.
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    ToolkitServices saved_ = UIT_services();
    StoreServices savedStore_ = MS_services();
};

TEST_F(ViewTest, TheOverviewIsMadeOnceWithItsBarsAndShownAgain) {
    ASSERT_EQ(UIT_view_OpenOverview(), 0);
    EXPECT_EQ(OVERVIEW.id, OBJ_OVERVIEW);
    EXPECT_EQ(g_fake.redrawSwitch, 0);
    // The record is kept for the whole test. Finding the same pointer after the second opening
    // shows that hiding leaves the object alive.
    InterfaceObject* rec = Object(OBJ_OVERVIEW);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->visible, 1);
    // A field of 6 x 6, less the strips the bars take (the field follows the
    // window's size).
    for (float side : rec->field) {
        EXPECT_GT(side, 5);
        EXPECT_LE(side, 6);
    }
    ScrollBar* vertical = nullptr;
    ScrollBar* horizontal = nullptr;
    ASSERT_EQ(UIT_vbar_Find(OBJ_OVERVIEW, vertical), 0);
    ASSERT_EQ(UIT_sbar_Find(OBJ_OVERVIEW, horizontal), 0);
    // These are the values right after creation; centring the bars at 50 is left to
    // UIT_view_ScaleOverview.
    for (const ScrollBar* bar : {vertical, horizontal}) {
        EXPECT_EQ(bar->value, 1);
        EXPECT_EQ(bar->visible, 6);
        EXPECT_EQ(bar->total, 100);
    }

    // Any value but 0 will do, so that the clearing can be seen.
    OVERVIEW.model = 3;
    EXPECT_EQ(UIT_view_HideOverview(), 0);
    EXPECT_EQ(rec->visible, 0);
    EXPECT_EQ(OVERVIEW.model, 0) << "hiding forgets the model shown";
    EXPECT_EQ(g_fake.redrawSwitch, 1);

    g_fake.redrawSwitch = -1;
    ASSERT_EQ(UIT_view_OpenOverview(), 0) << "made once: shown again";
    EXPECT_EQ(Object(OBJ_OVERVIEW), rec);
    EXPECT_EQ(rec->visible, 1);
    EXPECT_EQ(g_fake.redrawSwitch, 0);
}

TEST_F(ViewTest, TheBarsMoveTheTargetByStepsFromTheOrigins) {
    EXPECT_EQ(UIT_view_ScaleOverview(), -9) << "no overview yet";
    ASSERT_EQ(UIT_view_OpenOverview(), 0);
    // The steps and origins differ between the axes, so a mix-up of horizontal and vertical would
    // give wrong numbers.
    OVERVIEW.vStep = 2;
    OVERVIEW.hStep = 3;
    OVERVIEW.hOrigin = 10;
    OVERVIEW.vOrigin = -4;
    InterfaceObject* rec = Object(OBJ_OVERVIEW);
    ASSERT_NE(rec, nullptr);
    // Bar value 50 stands for the origin. The vertical target is origin + (50 - value) * step, the
    // horizontal one origin + (value - 50) * step: vertical 100 gives -4 - 100 = -104, horizontal
    // 60 gives 10 + 30 = 40. The signs differ because a vertical bar at 0 looks at the top.
    struct Case {
        bool vertical;
        std::int32_t value;
        float expected;  // the target's y (vertical) or x
    };
    const Case cases[] = {
        {true, 50, -4},            // centred: the vertical origin
        {true, 0, -4 + 50 * 2},    // at the top: 50 steps above
        {true, 100, -4 - 50 * 2},
        {false, 50, 10},
        {false, 0, 10 - 50 * 3},
        {false, 60, 10 + 10 * 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.vertical ? "vertical " : "horizontal ") + std::to_string(c.value));
        // Read before scrolling, since the record is changed in place.
        const float other = c.vertical ? rec->target[0] : rec->target[1];
        if (c.vertical) UIT_view_OverviewVScroll(OBJ_OVERVIEW, c.value, 6);
        else UIT_view_OverviewHScroll(OBJ_OVERVIEW, c.value, 6);
        EXPECT_FLOAT_EQ(rec->target[c.vertical ? 1 : 0], c.expected);
        EXPECT_FLOAT_EQ(rec->target[c.vertical ? 0 : 1], other) << "the other axis stays";
    }

    // Scaling gives the field, centres both bars and looks at the origins.
    OVERVIEW.factor = 2.5f;
    EXPECT_EQ(UIT_view_ScaleOverview(), 0);
    EXPECT_FLOAT_EQ(rec->field[0], 2.5f * kOverviewFieldFactor);
    EXPECT_FLOAT_EQ(rec->field[1], 2.5f * kOverviewFieldFactor);
    // The last cases left the target at (40, -104), so finding (10, -4) proves that scaling moved
    // it back.
    EXPECT_FLOAT_EQ(rec->target[0], 10);
    EXPECT_FLOAT_EQ(rec->target[1], -4);
    ScrollBar* bar = nullptr;
    ASSERT_EQ(UIT_vbar_Find(OBJ_OVERVIEW, bar), 0);
    EXPECT_EQ(bar->value, 50);
    ASSERT_EQ(UIT_sbar_Find(OBJ_OVERVIEW, bar), 0);
    EXPECT_EQ(bar->value, 50);
    // A factor that measures nothing keeps the field.
    for (float bad : {0.0f, -1.0f, NAN, INFINITY}) {
        // A refused factor still returns 0, so only the unchanged field shows that it was ignored.
        OVERVIEW.factor = bad;
        EXPECT_EQ(UIT_view_ScaleOverview(), 0);
        EXPECT_FLOAT_EQ(rec->field[0], 2.5f * kOverviewFieldFactor);
    }
}

TEST_F(ViewTest, FrameCornersFollowTheAngle) {
    PreviewFrameRecord r;
    r.x = 3;
    r.y = -2;
    r.width = 10;
    r.height = 4;
    // No turn, a small one, a quarter turn and a negative one beyond a quarter, so that each
    // corner's place in the box changes.
    for (float angle : {0.0f, 0.3f, 1.5707964f, -2.0f}) {
        SCOPED_TRACE(angle);
        const double c = std::cos(angle), s = std::sin(angle), w = 10, h = 4;
        // The record's x and y are the lower right corner; the others follow along the width, then
        // the height. At angle 0 this gives (3, -2), (-7, -2), (-7, 2), (3, 2).
        const double want[8] = {3, -2, 3 - w * c, -2 - w * s, 3 - w * c - h * s, -2 - w * s + h * c, 3 - h * s,
                                -2 + h * c};
        float corners[8], box[4];
        UIT_view_PreviewFrame(r, 0, nullptr, angle, corners, box);
        // The expected box is the smallest upright one round the four corners; even entries of
        // want are x, odd ones y.
        double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(corners[i], want[i], 1e-4) << i;
            lo[i % 2] = std::min(lo[i % 2], want[i]);
            hi[i % 2] = std::max(hi[i % 2], want[i]);
        }
        EXPECT_NEAR(box[0], lo[0], 1e-4);
        EXPECT_NEAR(box[1], lo[1], 1e-4);
        EXPECT_NEAR(box[2], hi[0], 1e-4);
        EXPECT_NEAR(box[3], hi[1], 1e-4);
    }
    // The printable area from the plotter's margins, in the frame's axes.
    PreviewPlotter p;
    p.xMin = -9;
    p.xMax = -1;
    p.yMin = 0.5;
    p.yMax = 3.5;
    float corners[8], box[4];
    UIT_view_PreviewFrame(r, 1, &p, 0, corners, box);
    // Margins count from the frame's lower right corner, hence the negative x values. The box runs
    // left, bottom, right, top: -6, -1.5, 2, 1.5.
    const float want[4] = {3 - 9, -2 + 0.5f, 3 - 1, -2 + 3.5f};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(box[i], want[i], 1e-5) << i;
}

TEST_F(ViewTest, ThePreviewFitsTheWindowToTheFrameOrThePaper) {
    MakeScreenMenuWindow();
    InterfaceObject* win = Object(kWindow);
    ASSERT_NE(win, nullptr);
    struct Case {
        const char* what;
        const char* plotter;   // "" : the frame's own size
        bool known;
        double unit;           // the plotter's unit
        // Works in reverse: 0 in the record turns the printable area on, and
        // FRAMEPREVIEW.printable then becomes 1.
        std::int16_t printable;
        float scale;
        float width, height;   // the frame shown
        double zoom;           // the window's zoom after
    };
    // A frame of 10 x 5, or paper of 279.4 x 215.9 plotter units at 25.4 a
    // drawing unit (11 x 8.5); grown by a twentieth each side into a 2 x 2
    // field: the zoom is the larger grown side over 2.
    const Case cases[] = {
        {"own size", "", false, 0, 1, 1, 10, 5, 11.0 / 2},
        {"unknown plotter: own size", "PLOTX", false, 0, 1, 1, 10, 5, 11.0 / 2},
        {"paper in drawing units", "A4", true, 25.4, 1, 1, 11, 8.5, 12.1 / 2},
        {"plotter unit 0: factor 1", "A4", true, 0, 1, 1, 279.4f, 215.9f, 279.4 * 1.1 / 2},
        {"printable at frame scale 2", "A4", true, 25.4, 0, 2, 11, 8.5, 12.1 / 2 / 2},
        {"printable at frame scale 0: extra 1", "A4", true, 25.4, 0, 0, 11, 8.5, 12.1 / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_fake.plotterKnown = c.known;
        g_fake.plotter = PreviewPlotter{};
        g_fake.plotter.unit = c.unit;
        g_fake.plotter.width = 279.4;
        g_fake.plotter.height = 215.9;
        g_fake.plotter.xMin = -270;
        g_fake.plotter.xMax = -10;
        g_fake.plotter.yMin = 10;
        g_fake.plotter.yMax = 200;
        g_fake.plotter.hasMargins = 1;
        // Emptied so that a name from the case before cannot pass for a lookup made in this one.
        g_fake.askedName.clear();
        // Made anew for each case because opening writes the paper's size back into width and
        // height.
        PreviewFrameRecord r;
        r.x = 20;
        r.y = 0;
        r.width = 10;
        r.height = 5;
        r.scale = c.scale;
        r.printable = c.printable;
        std::memcpy(r.plotterName, c.plotter, std::strlen(c.plotter));
        // The preview of the previous case is still open here, so this also covers opening one
        // over another.
        ASSERT_EQ(UIT_view_OpenPreview(r, 0), 0);
        EXPECT_EQ(g_fake.askedName, c.plotter[0] ? c.plotter : "") << "a blank name is the frame's own size";
        EXPECT_NEAR(r.width, c.width, 1e-3);
        EXPECT_NEAR(r.height, c.height, 1e-3);
        // The own size of 10 grows to 11 and gives 5.5 over the field of 2. Paper 11 wide gives
        // 6.05, and a frame scale of 2 halves that to 3.025.
        EXPECT_NEAR(win->zoom, c.zoom, 1e-3);
        // The window looks at the frame's middle. As x is the right edge, a width of 10 puts it at
        // 20 - 5 = 15.
        EXPECT_NEAR(win->target[0], 20 - c.width / 2, 1e-3);
        EXPECT_NEAR(win->target[1], c.height / 2, 1e-3);
        EXPECT_EQ(FRAMEPREVIEW.printable, c.printable == 0 ? 1 : 0);
        // Has to hold for the case with scale 0 too, where the scale cannot be used as a divisor.
        EXPECT_TRUE(std::isfinite(FRAMEPREVIEW.frameScale) && FRAMEPREVIEW.frameScale > 0);
        EXPECT_NE(Layer().FindSegment(kPreviewSegment), nullptr);
        EXPECT_EQ(g_fake.handler, nullptr) << "mode 0 registers no handler";
    }
    // A turned frame: the window turns the other way onto its centre.
    PreviewFrameRecord r;
    r.x = 20;
    r.width = 10;
    r.height = 5;
    r.angle = 1.5707964f;
    ASSERT_EQ(UIT_view_OpenPreview(r, 0), 0);
    EXPECT_NEAR(win->rotation, -1.5707964f, 1e-6);
    // After a quarter turn the width runs down from (20, 0) to (20, -10) and the height left to x
    // = 15, so the middle is (17.5, -5).
    EXPECT_NEAR(win->target[0], 20 - 2.5f, 1e-4);
    EXPECT_NEAR(win->target[1], -5, 1e-4);
    EXPECT_NEAR(win->zoom, 11.0 / 2, 1e-3) << "the zoom is fitted to the upright frame";
}

TEST_F(ViewTest, APreviewOfModeOneClosesWithTheNextInputButAReleaseOrDrag) {
    PreviewFrameRecord r;
    r.width = 4;
    r.height = 3;
    EXPECT_EQ(UIT_view_OpenPreview(r, 0), -1) << "no screen-menu window";
    UIT_view_ClosePreview();
    MakeScreenMenuWindow();
    ASSERT_EQ(UIT_view_OpenPreview(r, 1), 0);
    // The handler registered is the very function the test then calls by hand, in place of an
    // event loop.
    ASSERT_EQ(g_fake.handler, UIT_view_PreviewInput);
    EXPECT_EQ(g_fake.handlerKind, 3);
    RawEvent raw;
    raw.kind = RAW_DEVICE;
    raw.subKind = SUB_LOC_PRESS;
    // PreviewInput returns 0 whether it keeps or closes the preview, so the segment has to be
    // looked up to tell the two apart.
    EXPECT_EQ(UIT_view_PreviewInput(&raw, nullptr), 0);
    raw.subKind = SUB_LOC_MOVE;
    raw.value = 1;
    EXPECT_EQ(UIT_view_PreviewInput(&raw, nullptr), 0);
    EXPECT_NE(Layer().FindSegment(kPreviewSegment), nullptr) << "kept";
    raw.subKind = SUB_PICK;
    EXPECT_EQ(UIT_view_PreviewInput(&raw, nullptr), 0);
    EXPECT_EQ(Layer().FindSegment(kPreviewSegment), nullptr) << "a pick closes it";
    EXPECT_EQ(g_fake.handler, nullptr) << "and its handler";
    // TearDown depends on this, as it closes once more after every test.
    EXPECT_EQ(UIT_view_ClosePreview(), 0) << "closing again does nothing";
}

}  // namespace
