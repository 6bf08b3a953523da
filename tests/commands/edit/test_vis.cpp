// Which part of an element the graphics window shows: the line clipper, the
// box overlap, the visible parts of lines, arcs and curves, and the pick
// filter of the current container.
#include "tests/display/fixture.h"

#include "commands/construct/geom.h"
#include "commands/edit/services.h"
#include "commands/edit/vis.h"
#include "commands/inquire/geom.h"
#include "commands/inquire/services.h"
#include "session/input.h"
#include "store/cont.h"
#include "store/elem.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

// A graphics window centred on (cx, cy), 20 by 10 model units at scale 1:
// x in [cx - 10, cx + 10], y in [cy - 5, cy + 5].
class VisTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        UIT_obj_Reset();
        UIT_smenu_Reset();
        SES_input_Reset();
        EDT_geom_ResetVisibility();
        // The program's services may be set already: the arc tests choose.
        savedEdit = EDT_services();
        savedInquire = INQ_services();
        EDT_services() = EDT_services_Defaults();
        INQ_services() = INQ_services_Defaults();
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        ASSERT_EQ(UIT_smenu_Create(0), 0);
        ASSERT_EQ(UIT_smenu_SelectItem(0), 0);
        SetWindow(0, 0, 1);
    }
    void TearDown() override {
        EDT_services() = savedEdit;
        INQ_services() = savedInquire;
        UIT_obj_Reset();
        UIT_smenu_Reset();
        SES_input_Reset();
        DisplayTest::TearDown();
    }
    EditServices savedEdit{};
    InquireServices savedInquire{};
    static void SetWindow(float cx, float cy, float scale) {
        std::int32_t id = 0;
        ASSERT_EQ(UIT_smenu_GetCurrentButton(id), 0);
        ASSERT_GT(id, 0);
        const ObjectAttribute list[3] = {UIT_obj_AttrFloats(objattr::centre, cx, cy, 0),
                                         UIT_obj_AttrFloats(objattr::field, 20, 10),
                                         UIT_obj_AttrFloats(objattr::zoom, scale)};
        ASSERT_EQ(UIT_obj_SetAttributes(id, 3, list), 0);
    }
    static void SetPart(float x0, float y0, float x1, float y1) {
        VISIBLEPART[0] = x0;
        VISIBLEPART[1] = y0;
        VISIBLEPART[2] = x1;
        VISIBLEPART[3] = y1;
    }
    static void ExpectPart(float x0, float y0, float x1, float y1) {
        EXPECT_NEAR(VISIBLEPART[0], x0, 1e-4);
        EXPECT_NEAR(VISIBLEPART[1], y0, 1e-4);
        EXPECT_NEAR(VISIBLEPART[2], x1, 1e-4);
        EXPECT_NEAR(VISIBLEPART[3], y1, 1e-4);
    }
};

TEST_F(VisTest, ClipperTable) {
    struct Case {
        const char* what;
        float in[4];
        Status status;
        float out[4];  // checked unless the status is 2
    };
    const Case cases[] = {
        {"inside", {-3, -2, 4, 1}, 0, {-3, -2, 4, 1}},
        {"one end outside", {0, 0, 30, 0}, 1, {0, 0, 10, 0}},
        {"across both side edges", {-20, 1, 20, 1}, 1, {-10, 1, 10, 1}},
        {"vertical across top and bottom", {2, -20, 2, 20}, 1, {2, -5, 2, 5}},
        {"horizontal from the right", {25, -4, 5, -4}, 1, {10, -4, 5, -4}},
        {"through two corners", {-20, -10, 20, 10}, 1, {-10, -5, 10, 5}},
        {"outside, one side", {11, -3, 15, 3}, 2, {}},
        {"outside above the top-left corner", {-15, 4, -4, 15}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float x0 = c.in[0], y0 = c.in[1], x1 = c.in[2], y1 = c.in[3];
        Status st = 9;
        EDT_geom_LineVisible(x0, y0, x1, y1, st);
        EXPECT_EQ(st, c.status);
        if (c.status != 2) {
            EXPECT_NEAR(x0, c.out[0], 1e-5);
            EXPECT_NEAR(y0, c.out[1], 1e-5);
            EXPECT_NEAR(x1, c.out[2], 1e-5);
            EXPECT_NEAR(y1, c.out[3], 1e-5);
        }
    }
    // The rectangle follows the window's centre and scale.
    SetWindow(100, 50, 2);
    EDT_geom_ReadWindow();
    EXPECT_DOUBLE_EQ(WINDOWRECT[0], 80);
    EXPECT_DOUBLE_EQ(WINDOWRECT[1], 120);
    EXPECT_DOUBLE_EQ(WINDOWRECT[2], 40);
    EXPECT_DOUBLE_EQ(WINDOWRECT[3], 60);
    float x0 = 0, y0 = 50, x1 = 200, y1 = 50;
    Status st = 9;
    EDT_geom_LineVisible(x0, y0, x1, y1, st);
    EXPECT_EQ(st, 1);
    EXPECT_FLOAT_EQ(x0, 80);
    EXPECT_FLOAT_EQ(x1, 120);
}

TEST_F(VisTest, BoxesOverlapIncludingTouching) {
    struct Case {
        const char* what;
        float a[4], b[4];
        std::int16_t overlap;
    };
    const Case cases[] = {
        {"crossing", {0, 0, 2, 2}, {1, 1, 3, 3}, 1},
        {"one inside the other", {0, 0, 10, 10}, {4, 4, 5, 5}, 1},
        {"touching at an edge", {0, 0, 1, 1}, {1, 0, 2, 1}, 1},
        {"touching at a corner", {0, 0, 1, 1}, {1, 1, 2, 2}, 1},
        {"apart in x", {0, 0, 1, 1}, {1.5f, 0, 2, 1}, 0},
        {"apart in y", {0, 0, 1, 1}, {0, -3, 1, -2}, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EDT_geom_BoxesOverlap(c.a, c.b), c.overlap) << c.what;
        EXPECT_EQ(EDT_geom_BoxesOverlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
    }
}

TEST_F(VisTest, LinesAndPointsByElement) {
    // Line y = 1 from x = -20 to x = 20: normal (0, 1), c = 1; p(t) = (t, 1)
    // needs ny = ... the payload {nx, ny, c, t0, t1} with p(t) = (c nx + t ny,
    // c ny - t nx): nx = 0, ny = 1 gives (t, 1).
    const ElementHandle across = storeReals(2, 0, {0, 1, 1, -20, 20});
    const ElementHandle away = storeReals(2, 0, {0, 1, 30, -20, 20});  // y = 30
    const ElementHandle point = storeReals(1, 0, {1, 1});
    const ElementHandle shortLine = storeReals(2, 0, {0, 1, 1});         // a damaged record
    float p0[2] = {}, p1[2] = {};
    Status st = 9;
    EDT_geom_ElementVisible(across, p0, p1, st);
    EXPECT_EQ(st, 0);
    ExpectPart(-10, 1, 10, 1);
    EXPECT_FLOAT_EQ(p0[0], -10);
    EXPECT_FLOAT_EQ(p1[0], 10);

    // Nothing visible: status 1, the previous part stays and is handed out.
    for (const ElementHandle& h : {away, point, shortLine, ElementHandle{}}) {
        SetPart(1, 2, 3, 4);
        p0[0] = p0[1] = p1[0] = p1[1] = 0;
        st = 9;
        EDT_geom_ElementVisible(h, p0, p1, st);
        EXPECT_EQ(st, 1) << h.number;
        ExpectPart(1, 2, 3, 4);
        EXPECT_FLOAT_EQ(p0[1], 2);
        EXPECT_FLOAT_EQ(p1[1], 4);
    }
}

TEST_F(VisTest, CurvesGiveTheirEndsWhereverTheyLieAndStayInTheirRecords) {
    // A plain curve far outside the window: one straight span (100,100)-(104,100).
    const ElementHandle plain = storeReals(15, 0, curvePayload({{100, 100, 4, 0, 4, 0, 104, 100}}));
    // A point chain (subtype 3): points two dwords apart from dword 4.
    const ElementHandle chain = storeReals(15, 3, {1, 0, 2, 1, 0, 0, 2, 2, 6, 2});
    // A type-16 curve: the same layout.
    const ElementHandle c16 = storeReals(16, 0, {1, 0, 2, 1, 50, 60, 2, 2, 70, 80});
    struct Case {
        const char* what;
        ElementHandle h;
        float part[4];
    };
    const Case cases[] = {
        {"15/0", plain, {100, 100, 104, 100}},
        {"15/3", chain, {0, 0, 6, 2}},
        {"16", c16, {50, 60, 70, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetPart(-1, -1, -1, -1);
        Status st = 9;
        float p0[2], p1[2];
        EDT_geom_ElementVisible(c.h, p0, p1, st);
        EXPECT_EQ(st, 0);
        ExpectPart(c.part[0], c.part[1], c.part[2], c.part[3]);
    }
    // An offset curve (subtype 2) holds no spans of its own: its base piece is
    // named in dword 5; one that names nothing has no ends. A plain curve whose
    // record is shorter than a span, and a chain of one point, neither.
    const ElementHandle offset = storeReals(15, 2, {1, 0, 1, 1, 0, wordBits(0), 0.5f});
    const ElementHandle cut = storeReals(15, 0, {1, 0, 1, 1, 100, 100, 4});
    const ElementHandle lone = storeReals(15, 3, {1, 0, 1, 1, 3, 3});
    const ElementHandle lone16 = storeReals(16, 0, {1, 0, 1, 1, 3, 3});
    for (const ElementHandle& h : {offset, cut, lone, lone16}) {
        SetPart(1, 2, 3, 4);
        Status st = 9;
        float p0[2], p1[2];
        EDT_geom_ElementVisible(h, p0, p1, st);
        EXPECT_EQ(st, 1) << h.number;
        ExpectPart(1, 2, 3, 4);
    }
}

TEST_F(VisTest, ArcsThroughTheCircleTestAndTheChordWalk) {
    // Without the inquiry commands' circle test nothing of an arc is visible.
    const ElementHandle inside = storeReals(3, 0, {0, 0, 2, 0, 3.14159265f});
    Status st = 9;
    float p0[2], p1[2];
    SetPart(1, 2, 3, 4);
    EDT_geom_ElementVisible(inside, p0, p1, st);
    EXPECT_EQ(st, 1);
    ExpectPart(1, 2, 3, 4);

    EDT_services().circleVisible = INQ_geom_CircleVisible;
    INQ_services().sampleInterval = CON_geom_VisibleArcChords;
    // A half circle inside the window: from its start (2, 0) to its end (-2, 0).
    EDT_geom_ElementVisible(inside, p0, p1, st);
    EXPECT_EQ(st, 0);
    ExpectPart(2, 0, -2, 0);
    // A circle of radius 8 about the origin: the window (y within 5) cuts it;
    // the walk from angle 0 starts inside, at (8, 0), and ends there.
    const ElementHandle big = storeReals(3, 0, {0, 0, 8, 0, 6.28318531f});
    EDT_geom_ElementVisible(big, p0, p1, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(p0[0], 8, 1e-3);
    EXPECT_NEAR(p0[1], 0, 1e-3);
    EXPECT_NEAR(p1[0], 8, 1e-3);
    EXPECT_NEAR(p1[1], 0, 1e-3);
    // An arc far away: status 1, the part kept.
    const ElementHandle far = storeReals(3, 0, {500, 500, 3, 0, 1.5f});
    SetPart(1, 2, 3, 4);
    EDT_geom_ElementVisible(far, p0, p1, st);
    EXPECT_EQ(st, 1);
    ExpectPart(1, 2, 3, 4);
    // A large arc passing through the window from far away: its part facing
    // the window is walked and the visible part lies on the window's edges.
    const ElementHandle huge = storeReals(3, 0, {0, -1000, 1000, 1.0f, 2.1f});
    EDT_geom_ElementVisible(huge, p0, p1, st);
    EXPECT_EQ(st, 0);
    EXPECT_NEAR(p0[0], 10, 1e-2);
    EXPECT_NEAR(p1[0], -10, 1e-2);
    // A circle of radius 0 leaves the circle test's status as it was.
    Status untouched = 7;
    const float zero[5] = {0, 0, 0, 0, 1};
    INQ_geom_CircleVisible(zero, untouched);
    EXPECT_EQ(untouched, 7);
}

TEST_F(VisTest, ChordWalkCountsAndModes) {
    // Mode -1: the whole arc, from its start point to its end point.
    const float quarter[5] = {5, 5, 100, 0, 1.5707963f};
    Status visible = 0;
    CON_geom_VisibleArcChords(quarter, visible, -1);
    EXPECT_EQ(visible, 1);
    ExpectPart(105, 5, 5, 105);
    // A tiny arc (below the small angle) is still walked to its end.
    const float tiny[5] = {0, 0, 1, 0.5f, 0.500001f};
    visible = 0;
    CON_geom_VisibleArcChords(tiny, visible, -1);
    EXPECT_EQ(visible, 1);
    EXPECT_NEAR(VISIBLEPART[2], std::cos(0.500001), 1e-5);
    // Outside the window: visible untouched.
    const float away[5] = {400, 400, 1, 0, 1};
    visible = 0;
    SetPart(1, 2, 3, 4);
    CON_geom_VisibleArcChords(away, visible, 0);
    EXPECT_EQ(visible, 0);
    ExpectPart(1, 2, 3, 4);
}

TEST_F(VisTest, PickFilterKeepsTheCurrentContainerAndLeavesItAsFound) {
    const ElementHandle inMain = storeReals(1, 0, {1, 1});
    std::int16_t isSub = 0;
    ElementHandle before;
    MS_cont_GetCurrent(isSub, before);
    ASSERT_EQ(isSub, 0);
    EXPECT_EQ(EDT_view_InContainer(inMain), 1);
    EXPECT_EQ(EDT_view_InContainer(ElementHandle{inMain.model, 60000}), 0);
    EXPECT_EQ(EDT_view_InContainer(ElementHandle{}), 0);
    ElementHandle after;
    MS_cont_GetCurrent(isSub, after);
    EXPECT_EQ(isSub, 0);
    EXPECT_EQ(after.model, before.model);
    EXPECT_EQ(after.number, before.number);

    // With a sub-container open it stays open.
    MS_cont_SetOpenSub(1, ElementHandle{before.model, inMain.number});
    EDT_view_InContainer(inMain);
    MS_cont_GetCurrent(isSub, after);
    EXPECT_EQ(isSub, 1);
    EXPECT_EQ(after.number, inMain.number);
    MS_cont_SetOpenSub(0, before);

    // No function: 0.
    EXPECT_EQ(EDT_view_ForEachShownModel(nullptr, inMain), 0);
}

}  // namespace

namespace {

// The pick filter over the drawings of the display list: each shown
// drawing's model in display order is current while the function runs; a
// hidden one is passed over; the first non-zero answer ends the walk.
std::vector<int> g_rows;
std::int16_t g_stopAt = 0;
std::int16_t RecordRow(const ElementHandle&) {
    g_rows.push_back(MS_model_GetCurrentRow());
    return static_cast<std::int16_t>(MS_model_GetCurrentRow() == g_stopAt ? 7 : 0);
}

TEST_F(VisTest, ThePickFilterWalksTheShownDrawingsOfTheDisplayList) {
    const int a = addFreshModel(41, 2), b = addFreshModel(42, 2), c = addFreshModel(43, 2);
    ASSERT_TRUE(a && b && c);
    MS_model_Select(workRow);
    ASSERT_EQ(DSP_dlist_SetListModel(5050, static_cast<std::int16_t>(workRow), "LIST"), 0);
    ASSERT_EQ(DSP_dlist_Append(41, static_cast<std::int16_t>(a), "A"), 0);
    ASSERT_EQ(DSP_dlist_Append(42, static_cast<std::int16_t>(b), "B"), 0);
    ASSERT_EQ(DSP_dlist_Append(43, static_cast<std::int16_t>(c), "C"), 0);
    DISPLIST.mode = 1;  // the list in use, as the display-list command leaves it
    for (int n = 1; n <= 3; ++n) DSP_dlist_SetShown(n, 1);
    DSP_dlist_SetShown(2, 0);
    g_rows.clear();
    g_stopAt = 0;
    EXPECT_EQ(EDT_view_ForEachShownModel(RecordRow, ElementHandle{}), 0);
    EXPECT_EQ(g_rows, (std::vector<int>{a, c})) << "B is hidden";
    g_rows.clear();
    g_stopAt = static_cast<std::int16_t>(a);
    EXPECT_EQ(EDT_view_ForEachShownModel(RecordRow, ElementHandle{}), 7);
    EXPECT_EQ(g_rows, (std::vector<int>{a})) << "the first answer ends the walk";
    // With a sub-container open the work model alone is asked.
    g_rows.clear();
    g_stopAt = 0;
    MS_model_Select(workRow);
    MS_cont_SetOpenSub(1, ElementHandle{static_cast<std::uint16_t>(workRow), 5});
    EXPECT_EQ(EDT_view_ForEachShownModel(RecordRow, ElementHandle{}), 0);
    EXPECT_EQ(g_rows, (std::vector<int>{workRow}));
    MS_cont_SetOpenSub(0, ElementHandle{static_cast<std::uint16_t>(workRow), 5});
    DSP_dlist_Init();
}

}  // namespace
