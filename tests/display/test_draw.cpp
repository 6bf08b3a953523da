// The drawing driver over a display list of three overlays, asserted on the
// headless layer's segments and pens.
#include "tests/display/fixture.h"

#include <algorithm>

#include "store/cont.h"
#include "store/grid.h"

namespace {

class OverlayTest : public DisplayTest {
protected:
    void SetUp() override {
        DisplayTest::SetUp();
        DSP_dlist_Clear(1);
        DSP_dlist_SetListModel(kWorkModelNumber, static_cast<std::int16_t>(mainRow), "LIST");
        for (int i = 0; i < 3; ++i) {
            ElementHandle own, plain, white;
            const std::uint16_t number = static_cast<std::uint16_t>(1001 + i);
            rows[i] = addModel(number, [&] {
                own = storeReals(2, 0, lineXY(0, 0, 10, 10));
                plain = storeReals(2, 0, lineXY(0, 5, 10, 5));
                white = storeReals(2, 0, lineXY(5, 0, 5, 10));
            });
            ASSERT_NE(rows[i], 0);
            setAttr(own, 5, 7);      // user colour 6
            setAttr(plain, 5, 0);    // no colour of its own
            setAttr(white, 5, 121);  // the drawing colour
            owns[i] = own;
            plains[i] = plain;
            whites[i] = white;
            const std::string id = "DRAWING" + std::to_string(i + 1);
            ASSERT_EQ(DSP_dlist_Append(static_cast<std::int16_t>(number), static_cast<std::int16_t>(rows[i]), id.c_str()), 0);
        }
        ASSERT_EQ(DSP_dlist_Activate(1), 0);
    }
    void drawAll() {
        std::int16_t drawn = 0;
        DSP_draw_Element(1, 0, {}, drawn);
        EXPECT_EQ(drawn, 1);
    }
    int rows[3] = {};
    ElementHandle owns[3], plains[3], whites[3];
};

// The order in which the model segments were first opened.
std::vector<std::int32_t> modelOrder() {
    std::vector<std::int32_t> out;
    for (const auto& line : Headless().Log()) {
        if (line.rfind("open_segment 0x2", 0) != 0 || line.size() != std::string("open_segment 0x2000000").size())
            continue;
        const std::int32_t key = static_cast<std::int32_t>(std::stoul(line.substr(13), nullptr, 16));
        if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    }
    return out;
}

TEST_F(OverlayTest, PositionsAreDrawnLastFirstAndHiddenEntriesOnlyErased) {
    drawAll();
    EXPECT_EQ(modelOrder(), (std::vector<std::int32_t>{DSP_seg_Key(2, 0, rows[2]), DSP_seg_Key(2, 0, rows[1]),
                                                       DSP_seg_Key(2, 0, rows[0])}));
    ASSERT_EQ(DSP_dlist_SetShown(2, 0), 0);
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 1, {}, drawn);
    Headless().ClearLog();
    drawAll();
    EXPECT_EQ(modelOrder(), (std::vector<std::int32_t>{DSP_seg_Key(2, 0, rows[2]), DSP_seg_Key(2, 0, rows[0])}));
    EXPECT_EQ(Headless().FindSegment(elementKey(owns[1])), nullptr);
    // Erasing one element by element visits the hidden entry too.
    drawn = 0;
    DSP_draw_Element(6, 1, {}, drawn);
    EXPECT_EQ(drawn, 1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Headless().FindSegment(elementKey(owns[i])), nullptr) << i;
}

TEST_F(OverlayTest, OverlayCodeAndElementColourGiveThePen) {
    // Entry 1 is active; entries 2 and 3 have the overlay colours 2 and 3.
    const std::int32_t drawing = pen(120);
    struct Case {
        int byOverlay, own;
        std::int32_t activeOwn, activePlain, otherOwn, otherPlain, otherWhite;
    };
    const Case cases[] = {
        {0, 0, drawing, drawing, drawing, drawing, drawing},           // D
        {0, 1, pen(6), drawing, pen(6), drawing, pen(120)},            // E
        {1, 0, drawing, drawing, pen(1), pen(1), pen(1)},              // O: entry 2's colour 2
        {1, 1, pen(6), drawing, pen(6), pen(1), pen(120)},             // B
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, "DEOB"[c.own + 2 * c.byOverlay]));
        DISPLIST.colourByOverlay = static_cast<std::int16_t>(c.byOverlay);
        DISPLIST.ownColours = static_cast<std::int16_t>(c.own);
        std::int16_t drawn = 0;
        DSP_draw_Element(0, 1, {}, drawn);
        drawAll();
        EXPECT_EQ(colourOf(owns[0]), c.activeOwn);
        EXPECT_EQ(colourOf(plains[0]), c.activePlain);
        EXPECT_EQ(colourOf(owns[1]), c.otherOwn);
        EXPECT_EQ(colourOf(plains[1]), c.otherPlain);
        EXPECT_EQ(colourOf(whites[1]), c.otherWhite);
    }
}

TEST_F(OverlayTest, ElementsOfOnePenShareOneColourSegment) {
    drawAll();
    const auto* a = Headless().FindSegment(elementKey(plains[0]));
    const auto* b = Headless().FindSegment(elementKey(whites[0]));
    const auto* c = Headless().FindSegment(elementKey(owns[1]));
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->parent, b->parent);  // code D: every element of overlay 1 in the drawing colour
    EXPECT_NE(a->parent, c->parent);  // another model, another colour segment
    std::vector<std::int32_t> colours;
    GW_seg_Children(Headless().FindSegment(a->parent)->parent, colours);
    EXPECT_EQ(colours.size(), 1u);
}

TEST_F(OverlayTest, EraseRemovesOneSegmentAndHighlightComesBack) {
    DISPLIST.colourByOverlay = 1;  // code O
    drawAll();
    std::int16_t drawn = 0;
    DSP_draw_Element(5, 2, owns[1], drawn);
    const auto* s = Headless().FindSegment(elementKey(owns[1]));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pen, pen(COLOURTABLE.highlight));
    EXPECT_EQ(s->mark, 1);
    DSP_draw_Element(5, 3, owns[1], drawn);
    EXPECT_EQ(Headless().FindSegment(elementKey(owns[1]))->pen, pen(1));  // entry 2's overlay colour 2
    EXPECT_EQ(Headless().FindSegment(elementKey(owns[1]))->mark, 0);
    const std::size_t before = Headless().SegmentCount();
    DSP_draw_Element(5, 1, owns[1], drawn);
    EXPECT_EQ(Headless().FindSegment(elementKey(owns[1])), nullptr);
    EXPECT_EQ(Headless().SegmentCount(), before - 1);
    EXPECT_NE(Headless().FindSegment(elementKey(plains[1])), nullptr);
}

// The whole display: drawing it draws every shown overlay (and no hidden
// one), erasing it leaves no element's picture.
TEST_F(OverlayTest, TheWholeDisplayIsDrawnAndErased) {
    ASSERT_EQ(DSP_dlist_SetShown(2, 0), 0);
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 0, {}, drawn);
    EXPECT_EQ(drawn, 1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Headless().FindSegment(elementKey(owns[i])) != nullptr, i != 1);
        EXPECT_EQ(Headless().FindSegment(elementKey(plains[i])) != nullptr, i != 1);
    }
    const auto line = primitivesOf(plains[2]);
    ASSERT_EQ(line.size(), 1u);
    ASSERT_EQ(line[0].points.size(), 2u);
    EXPECT_NEAR(line[0].points[0].x, 0, 1e-5);
    EXPECT_NEAR(line[0].points[0].y, 5, 1e-5);
    EXPECT_NEAR(line[0].points[1].x, 10, 1e-5);
    EXPECT_NEAR(line[0].points[1].y, 5, 1e-5);
    drawn = 0;
    DSP_draw_Element(0, 1, {}, drawn);
    EXPECT_EQ(drawn, 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Headless().FindSegment(elementKey(owns[i])), nullptr) << i;
        EXPECT_EQ(Headless().FindSegment(elementKey(whites[i])), nullptr) << i;
    }
}

TEST_F(OverlayTest, TreeHighlightRestoresTheOverlayColour) {
    DISPLIST.colourByOverlay = 1;
    drawAll();
    EXPECT_EQ(DSP_draw_ElementTree(owns[2], 1), 1);
    EXPECT_EQ(Headless().FindSegment(elementKey(owns[2]))->pen, pen(COLOURTABLE.highlight));
    EXPECT_EQ(DSP_draw_ElementTree(owns[2], 0), 1);
    EXPECT_EQ(Headless().FindSegment(elementKey(owns[2]))->pen, pen(2));  // entry 3's colour 3
}

TEST_F(DisplayTest, FiltersKeepElementsOutOfThePicture) {
    DSP_dlist_Init();
    ElementHandle neverDrawn, hidden, lineFont7, ordinary;
    MS_model_Select(mainRow);
    neverDrawn = storeReals(2, 0, lineXY(0, 0, 1, 1));
    hidden = storeReals(2, 0, lineXY(0, 1, 1, 2));
    lineFont7 = storeReals(2, 0, lineXY(0, 2, 1, 3));
    ordinary = storeReals(2, 0, lineXY(0, 3, 1, 4));
    setAttr(neverDrawn, 5, 127);
    setAttr(hidden, 2, 0);
    setAttr(lineFont7, 3, 7);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    EXPECT_EQ(Headless().FindSegment(elementKey(neverDrawn)), nullptr);
    EXPECT_EQ(Headless().FindSegment(elementKey(hidden)), nullptr);
    EXPECT_NE(Headless().FindSegment(elementKey(lineFont7)), nullptr);  // on the screen it is drawn
    EXPECT_NE(Headless().FindSegment(elementKey(ordinary)), nullptr);
    // Kind 7 draws nothing.
    DSP_draw_Element(0, 1, {}, drawn);
    DSP_draw_Element(7, 0, {}, drawn);
    EXPECT_EQ(Headless().FindSegment(elementKey(ordinary)), nullptr);
}

// Without a display list the whole display is the current model's picture.
TEST_F(DisplayTest, WithoutAListTheWholeDisplayIsTheCurrentModel) {
    MS_model_Select(mainRow);
    const ElementHandle a = storeReals(2, 0, lineXY(0, 0, 1, 0));
    const ElementHandle b = storeReals(1, 0, {0.5f, 0.5f});
    std::int16_t drawn = 0;
    DSP_draw_Element(0, 0, {}, drawn);
    EXPECT_EQ(drawn, 1);
    ASSERT_EQ(primitivesOf(a).size(), 1u);
    ASSERT_EQ(primitivesOf(b).size(), 1u);
    EXPECT_EQ(primitivesOf(b)[0].kind, HeadlessLayer::PrimitiveKind::marker);
    DSP_draw_Element(0, 1, {}, drawn);
    EXPECT_EQ(Headless().FindSegment(elementKey(a)), nullptr);
    EXPECT_EQ(Headless().FindSegment(elementKey(b)), nullptr);
}

TEST_F(DisplayTest, AContainerDropsAsAWholeAndPicksMissOffTheLine) {
    MS_model_Select(mainRow);
    const ElementHandle diagonal = storeReals(2, 0, lineXY(-0.8f, -0.8f, 0.8f, 0.8f));
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    std::vector<ElementHandle> hits;
    // The window shows -1..1: device (512, 384) is the origin, on the line;
    // device (600, 300) lies in the line's box but far from it.
    EXPECT_EQ(DSP_cb_HitTest(512, 384, 3, hits), 1);
    EXPECT_EQ(DSP_cb_HitTest(600, 300, 3, hits), 0);
    std::vector<GwPath> paths;
    GW_pick_AtPoint(600, 300, paths);
    EXPECT_FALSE(paths.empty());  // the layer's box test alone would hit it
    DSP_draw_Element(1, 1, {}, drawn);
    EXPECT_EQ(Headless().FindSegment(elementKey(diagonal)), nullptr);
    EXPECT_EQ(Headless().FindSegment(DSP_seg_Key(kSegLevel, mainRow, 0)), nullptr);
}

}  // namespace

namespace {

TEST_F(DisplayTest, ShowHideAndDeleteThroughTheVisibleFlag) {
    MS_model_Select(mainRow);
    const ElementHandle a = storeReals(2, 0, lineXY(0, 0, 1, 0));
    const ElementHandle b = storeReals(2, 0, lineXY(0, 1, 1, 1));
    auto visible = [](const ElementHandle& h) {
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(h, A, len);
        return A[2];
    };
    DSP_draw_ShowHide(1, a);  // visible already: drawn
    EXPECT_NE(Headless().FindSegment(elementKey(a)), nullptr);
    DSP_draw_ShowHide(12, a);  // the flag only: the picture stays
    EXPECT_EQ(visible(a), 0);
    EXPECT_NE(Headless().FindSegment(elementKey(a)), nullptr);
    DSP_draw_ShowHide(2, a);  // hidden already: still erased
    EXPECT_EQ(Headless().FindSegment(elementKey(a)), nullptr);
    DSP_draw_ShowHide(1, a);
    EXPECT_EQ(visible(a), 1);
    EXPECT_NE(Headless().FindSegment(elementKey(a)), nullptr);
    // The pending form of delete takes every pending element and leaves none.
    DSP_draw_ShowHide(1, b);
    DSP_draw_ShowHide(3, {});
    EXPECT_EQ(Headless().FindSegment(elementKey(a)), nullptr);
    EXPECT_EQ(Headless().FindSegment(elementKey(b)), nullptr);
    ElementHandle next{};
    MS_cont_NextPendingElement({}, next);
    EXPECT_EQ(next.number, 0);
}

}  // namespace

namespace {

// The colour segments of two owners are their own even in one pen: dropping
// one owner's picture must leave the other's elements.
TEST_F(DisplayTest, OwnersInOnePenKeepColourSegmentsOfTheirOwn) {
    MS_model_Select(mainRow);
    const ElementHandle a = storeReals(2, 0, lineXY(0, 0, 1, 0));
    const ElementHandle b = storeReals(2, 0, lineXY(0, 1, 1, 1));
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(a, A, len);
    const int ownerA = A[8], ownerB = ownerA + 1;
    setAttr(b, 8, ownerB);  // owned by another container
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    const auto* sa = Headless().FindSegment(elementKey(a));
    const auto* sb = Headless().FindSegment(elementKey(b));
    ASSERT_TRUE(sa && sb);
    ASSERT_NE(sa->parent, sb->parent);
    EXPECT_EQ(Headless().FindSegment(sa->parent)->parent, DSP_seg_Key(kSegContainer, mainRow, ownerA));
    EXPECT_EQ(Headless().FindSegment(sb->parent)->parent, DSP_seg_Key(kSegContainer, mainRow, ownerB));
    EXPECT_EQ(Headless().FindSegment(sa->parent)->pen, Headless().FindSegment(sb->parent)->pen);
    GW_seg_Delete(DSP_seg_Key(kSegContainer, mainRow, ownerB));
    EXPECT_NE(Headless().FindSegment(elementKey(a)), nullptr);
    EXPECT_EQ(Headless().FindSegment(elementKey(b)), nullptr);
    // Recolouring the model reaches both kinds of colour segment alike.
    DSP_seg_SetAttribute(9);
    EXPECT_EQ(colourOf(a), pen(9));
}

// With hidden-line display on, the colour segments lie in picture-kind
// segments under the owner, and the kinds are drawn in the table's order
// whatever order the elements came in.
TEST_F(DisplayTest, HiddenLinesGroupPicturesByKindInDrawingOrder) {
    MS_model_Select(mainRow);
    const ElementHandle line = storeReals(2, 0, lineXY(0, 0, 1, 0));
    const ElementHandle point = storeReals(1, 0, {0.5f, 0.5f, 0});
    const ElementHandle line2 = storeReals(2, 0, lineXY(0, 1, 1, 1));
    const ElementHandle fontGroup = storeReals(2001, 0, {});
    std::int16_t A[kAttributeWords] = {2001, 0, 0, 4};
    EXPECT_EQ(DSP_draw_KindOfElement(A), 3);  // a group in a line font
    A[3] = 0;
    EXPECT_EQ(DSP_draw_KindOfElement(A), 4);  // an instance: under the lines it covers
    A[0] = 4711;
    EXPECT_EQ(DSP_draw_KindOfElement(A), 128);
    (void)fontGroup;
    DSP_draw_SetHiddenLines(1);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    const auto* sl = Headless().FindSegment(elementKey(line));
    const auto* sp = Headless().FindSegment(elementKey(point));
    const auto* sl2 = Headless().FindSegment(elementKey(line2));
    ASSERT_TRUE(sl && sp && sl2);
    const auto* kl = Headless().FindSegment(Headless().FindSegment(sl->parent)->parent);
    const auto* kp = Headless().FindSegment(Headless().FindSegment(sp->parent)->parent);
    ASSERT_TRUE(kl && kp);
    EXPECT_EQ(static_cast<std::uint32_t>(kl->key) >> 24, static_cast<std::uint32_t>(kSegKind));
    EXPECT_EQ(static_cast<std::uint32_t>(kl->parent) >> 24, static_cast<std::uint32_t>(kSegContainer));
    EXPECT_NE(kl->key, kp->key);
    EXPECT_EQ(Headless().FindSegment(sl2->parent)->parent, kl->key);  // both lines share one kind segment
    // The point was made after the first line but is drawn after both lines.
    const auto order = Headless().SegmentOrder();
    const auto at = [&](std::int32_t key) { return std::find(order.begin(), order.end(), key) - order.begin(); };
    EXPECT_LT(at(elementKey(line2)), at(elementKey(point)));
    EXPECT_LT(at(elementKey(line)), at(elementKey(point)));
}

}  // namespace

namespace {

// Drawing into the plot output (a print of the drawing) leaves the screen's
// picture as it was: every element keeps its segment, pen and contents.
TEST_F(OverlayTest, PlottingTheDrawingLeavesTheScreenPicture) {
    drawAll();
    const std::size_t before = Headless().SegmentCount();
    const auto* s = Headless().FindSegment(elementKey(owns[1]));
    ASSERT_NE(s, nullptr);
    const auto pen = s->pen;
    const auto primitives = s->primitives.size();
    ASSERT_GT(primitives, 0u);
    DisplayTarget = 1;
    drawAll();
    DisplayTarget = 0;
    EXPECT_EQ(Headless().SegmentCount(), before);
    for (const ElementHandle& h : {owns[0], plains[1], whites[2]})
        EXPECT_NE(Headless().FindSegment(elementKey(h)), nullptr) << h.number;
    s = Headless().FindSegment(elementKey(owns[1]));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pen, pen);
    EXPECT_EQ(s->primitives.size(), primitives);
}

// The grid lies in no element chain: a draw of the container reaches it after
// the walk and replaces an old picture of it, and erasing the container
// element by element takes that picture away.
TEST_F(DisplayTest, TheContainerWalkReachesTheGrid) {
    MS_model_Select(mainRow);
    storeReals(2, 0, lineXY(0, 0, 1, 0));
    ElementHandle grid;
    GridHeader header;
    header.words[0] = 1;  // shown
    header.words[3] = 1;
    header.words[4] = 1;
    const float origin[2] = {0, 0}, xs[1] = {1}, ys[1] = {1};
    Status st = 9;
    MS_grid_Write(0, header, origin, xs, ys, grid, st);
    ASSERT_EQ(st, 0);
    const std::int32_t key = elementKey(grid);
    // An old picture of the grid: a diagonal no grid of unit spacings draws.
    auto oldPicture = [&] {
        GW_seg_Open(key);
        GW_draw_Polyline({{0.25f, 0.5f}, {0.75f, 0.9f}});
        GW_seg_Close();
        ASSERT_NE(Headless().FindSegment(key), nullptr);
    };
    auto holdsOldPicture = [&] {
        const auto* s = Headless().FindSegment(key);
        if (!s) return false;
        for (const auto& p : s->primitives)
            if (p.points.size() == 2 && p.points[0].x == 0.25f && p.points[1].y == 0.9f) return true;
        return false;
    };
    oldPicture();
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    EXPECT_FALSE(holdsOldPicture());
    oldPicture();
    DSP_draw_Element(6, 1, {}, drawn);
    EXPECT_EQ(Headless().FindSegment(key), nullptr);
}

}  // namespace

namespace {

// Clearing a container's picture takes its segment and its elements' with
// it, and leaves another container's picture.
TEST_F(DisplayTest, RemoveContainerPictureDropsThatContainersSegmentOnly) {
    MS_model_Select(mainRow);
    const ElementHandle a = storeReals(2, 0, lineXY(0, 0, 1, 0));
    const ElementHandle b = storeReals(2, 0, lineXY(0, 1, 1, 1));
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    MS_attr_GetAttributes(a, A, len);
    const int ownerA = A[8], ownerB = ownerA + 1;
    setAttr(b, 8, ownerB);
    std::int16_t drawn = 0;
    DSP_draw_Element(1, 0, {}, drawn);
    ASSERT_NE(Headless().FindSegment(elementKey(a)), nullptr);
    DSP_draw_RemoveContainerPicture({static_cast<std::uint16_t>(mainRow), static_cast<std::uint16_t>(ownerA)});
    EXPECT_NE(GW_seg_Exists(DSP_seg_Key(kSegContainer, mainRow, ownerA)), GW_OK);
    EXPECT_EQ(Headless().FindSegment(elementKey(a)), nullptr);
    EXPECT_NE(Headless().FindSegment(elementKey(b)), nullptr);
    // A container without a picture, and number 0, change nothing.
    DSP_draw_RemoveContainerPicture({static_cast<std::uint16_t>(mainRow), static_cast<std::uint16_t>(ownerA)});
    DSP_draw_RemoveContainerPicture({});
    EXPECT_NE(Headless().FindSegment(elementKey(b)), nullptr);
}

}  // namespace
