// Tests of the list windows: the table of 32, rows per page, pop-up lists,
// the scroll modes, the page indicator, the cursor keys across pages and
// information rows, the pointer's button and the title's limit.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/style.h"

namespace {

// The rows the lists show: "row N"; information rows where the test says.
struct Rows {
    std::int32_t count = 0;
    std::set<std::int32_t> info;
    std::vector<std::int32_t> asked;  // rows the callback was asked for
    std::vector<std::int32_t> chosen;
    std::string text;
} g;

std::int32_t RowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    g.asked.push_back(row);
    if (row < 0 || row >= g.count) return 1;
    g.text = "row " + std::to_string(row);
    text = g.text.c_str();
    a.marked = 0;
    a.selectable = g.info.count(row) ? 0 : 1;
    return 0;
}
std::int32_t Choose(std::int32_t row, std::int16_t*, std::int32_t) {
    g.chosen.push_back(row);
    return 0;
}
std::int32_t NoRows(std::int32_t, const char*& text, ListRowAttributes&, std::int32_t) {
    text = nullptr;
    return 1;
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_list_Reset();
        UIT_style_Reset();
        g = Rows{};
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        UIT_list_Reset();
        UIT_obj_Reset();
    }
    static HeadlessLayer& Layer() { return static_cast<HeadlessLayer&>(GW_layer_Get()); }
    // A list of rows over a window pixels high (the screen is 768 high).
    static std::int32_t Make(std::int32_t rows, float pixels, std::uint8_t bar = LIST_BAR_INDICATOR,
                             std::int32_t kind = LIST_KIND_WINDOW) {
        g.count = rows;
        const float r[4] = {-0.5f, 0.9f - pixels / 384, 0.5f, 0.9f};
        std::int32_t id = -1;
        EXPECT_EQ(UIT_list_Create(id, 0, kind, r, rows, Choose, RowText, bar), 0);
        return id;
    }
    static ListWindow& List(std::int32_t id) {
        ListWindow* l = nullptr;
        EXPECT_EQ(UIT_list_Find(id, l), 0);
        return *l;
    }
    // The text the page indicator shows.
    static std::string Indicator(const ListWindow& l) {
        const HeadlessLayer::Segment* s = Layer().FindSegment(l.indicator);
        if (!s) return "";
        for (const auto& p : s->primitives)
            if (p.kind == HeadlessLayer::PrimitiveKind::text) return p.text;
        return "";
    }
    // The position whose row is highlighted, -1 none.
    static std::int32_t Highlighted(const ListWindow& l) {
        for (std::int32_t i = 0; i < l.rowsShown; ++i)
            if (l.rowHandles[i] == l.highlighted && l.highlighted != 0) return i;
        return -1;
    }
};

TEST_F(ListTest, ThirtyTwoListsSlotsKeepTheirIdsAndAFreeOneIsTakenAgain) {
    std::vector<std::int32_t> ids;
    for (int i = 0; i < kListWindows; ++i) ids.push_back(Make(5, 300));
    for (int i = 0; i < kListWindows; ++i) EXPECT_EQ(ids[static_cast<std::size_t>(i)], kListFirstId + i);
    std::int32_t id = -1;
    const float r[4] = {-0.5f, 0, 0.5f, 0.9f};
    EXPECT_EQ(UIT_list_Create(id, 0, LIST_KIND_WINDOW, r, 5, Choose, RowText, 0), OBJ_E_PARENT) << "the 33rd";
    EXPECT_EQ(UIT_list_Free(70), 0);
    ListWindow* gone = nullptr;
    EXPECT_EQ(UIT_list_Find(70, gone), -1);
    EXPECT_EQ(Make(5, 300), 70) << "the freed slot's own id";
    EXPECT_EQ(UIT_list_Free(63), OBJ_E_UNKNOWN);
    EXPECT_EQ(UIT_list_Find(96, gone), -1);
    EXPECT_EQ(UIT_list_Create(id, 0, LIST_KIND_WINDOW, r, 5, nullptr, RowText, 0), OBJ_E_PARENT);
    EXPECT_EQ(UIT_list_Open(0, Choose, RowText, id), -1);
}

TEST_F(ListTest, PagesOfAtMostTwentyRowsAndPopupsOfAllTheirRows) {
    const std::int32_t tall = Make(100, 740);
    EXPECT_EQ(UIT_list_GetPageRows(tall), kListWindowPageRows) << "a window list never shows more than 20";
    std::int32_t top = -1, shown = -1;
    ASSERT_EQ(UIT_list_GetTop(tall, top, shown), 0);
    EXPECT_EQ(std::make_pair(top, shown), std::make_pair(0, 20));
    // Only the rows shown reach the callback.
    EXPECT_LE(*std::max_element(g.asked.begin(), g.asked.end()), 20);

    const float at[4] = {0, 0.5f, 0, 0.5f};  // a point: sized to its rows
    std::int32_t id = -1;
    g.count = 5;
    ASSERT_EQ(UIT_list_Create(id, 0, LIST_KIND_POPUP, at, 5, Choose, RowText, LIST_BAR_NONE), 0);
    EXPECT_EQ(UIT_list_GetPageRows(id), 5);
    InterfaceObject* o = nullptr;
    ASSERT_EQ(UIT_obj_Find(id, o), 0);
    EXPECT_FLOAT_EQ(o->rect[0], 0);
    EXPECT_FLOAT_EQ(o->rect[3], 0.5f);
    // Five rows of 1.3 text heights (16 of the screen's 768 pixels) down
    // from the point, the longest row ("row 4") and two cells (8 of 1024)
    // across.
    EXPECT_NEAR(o->rect[1], 0.5f - 5 * 1.3f * 32 / 768, 1e-5);
    EXPECT_NEAR(o->rect[2], 7 * 16.0f / 1024, 1e-6);
    g.count = 65;
    EXPECT_EQ(UIT_list_Create(id, 0, LIST_KIND_POPUP, at, 65, Choose, RowText, LIST_BAR_NONE), OBJ_E_PARENT);
    EXPECT_EQ(UIT_obj_Find(kListFirstId + 2, o), -1) << "nothing is left of it";
}

TEST_F(ListTest, ScrollModesAndTheCurrentPageAfterRowsShrank) {
    const std::int32_t id = Make(25, 270);
    ListWindow& l = List(id);
    ASSERT_EQ(l.rowsPerPage, 10);
    struct Step {
        std::int32_t mode, n;
        std::int32_t top, page;
    };
    const Step steps[] = {
        {LIST_NEXT_PAGE, 0, 10, 2},     {LIST_NEXT_PAGE, 0, 20, 3},
        {LIST_NEXT_PAGE, 0, 20, 3},     // past the last row: nothing changes
        {LIST_PREVIOUS_PAGE, 0, 10, 2}, {LIST_PREVIOUS_PAGE, 0, 0, 1},
        {LIST_PREVIOUS_PAGE, 0, 0, 1},  {LIST_TO_PAGE, 3, 20, 3},
        {LIST_TO_PAGE, 9, 20, 3},       // past the page count: the last page
        {LIST_TO_PAGE, 0, 0, 1},        {LIST_TO_PAGE, 2, 10, 2},
        {LIST_TO_PAGE, -1, 10, 2},      // the current page again
        {LIST_REDRAW, 0, 10, 2},        {LIST_TO_TOP, 15, 15, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.mode) + " " + std::to_string(s.n));
        EXPECT_EQ(UIT_list_Scroll(id, s.mode, s.n), 0);
        EXPECT_EQ(l.top, s.top);
        EXPECT_EQ(UIT_list_Scroll(id, LIST_CURRENT_PAGE, 0), s.page);
    }
    UIT_list_Scroll(id, LIST_TO_PAGE, 3);
    g.count = 15;  // the rows shrank: page 3 starts past the last row
    ASSERT_EQ(UIT_list_SetRowCount(id, 15), 0);
    EXPECT_EQ(UIT_list_Scroll(id, LIST_TO_PAGE, -1), 0);
    EXPECT_EQ(l.top, 10);
    EXPECT_EQ(UIT_list_Scroll(id, LIST_CURRENT_PAGE, 0), 2);
    EXPECT_EQ(UIT_list_Scroll(99, LIST_NEXT_PAGE, 0), OBJ_E_UNKNOWN);
}

TEST_F(ListTest, TheIndicatorCountsPagesFromOneAlsoAtOneRowAPage) {
    const std::int32_t ten = Make(25, 270);
    ListWindow& l = List(ten);
    ASSERT_EQ(l.rowsPerPage, 10);
    const char* texts[] = {"Page 1  >>", "Page 2  >>", "Page 3"};
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(l.currentPage, page);
        EXPECT_EQ(l.pageCount, 3);
        EXPECT_EQ(Indicator(l), texts[page - 1]);
        UIT_list_Scroll(ten, LIST_NEXT_PAGE, 0);
    }
    // One row a page: the first page reads 1, and showing the current page
    // again keeps its row.
    const std::int32_t one = Make(3, 40);
    ListWindow& o = List(one);
    ASSERT_EQ(o.rowsPerPage, 1);
    for (std::int32_t page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(o.currentPage, page);
        UIT_list_Scroll(one, LIST_TO_PAGE, -1);
        EXPECT_EQ(o.top, page - 1) << "no row skipped";
        UIT_list_Scroll(one, LIST_NEXT_PAGE, 0);
    }
}

TEST_F(ListTest, AnEmptyPageAndRowsOffThePage) {
    std::int32_t id = -1;
    const float r[4] = {-0.5f, 0, 0.5f, 0.9f};
    ASSERT_EQ(UIT_list_Create(id, 0, LIST_KIND_WINDOW, r, 10, Choose, NoRows, LIST_BAR_INDICATOR), 0);
    std::int32_t top = -1, shown = -1;
    UIT_list_GetTop(id, top, shown);
    EXPECT_EQ(top, 0);
    EXPECT_EQ(UIT_list_DrawRow(id, 50), 0) << "a row off the page is ignored";
    EXPECT_EQ(UIT_list_DrawRow(99, 0), OBJ_E_UNKNOWN);
}

TEST_F(ListTest, CursorKeysCrossPagesAndStopAtInformationRowsAndEnds) {
    g.info = {12};
    const std::int32_t id = Make(25, 270);
    ListWindow& l = List(id);
    ASSERT_EQ(l.rowsPerPage, 10);
    EXPECT_EQ(Highlighted(l), 0) << "the first row is highlighted";
    // Down from the last row of page 1: page 2, its first row.
    l.currentRow = 9;
    EXPECT_EQ(UIT_list_MoveCursor(l, 10, 0, 1), 0);
    EXPECT_EQ(l.top, 10);
    EXPECT_EQ(l.currentRow, 10);
    EXPECT_EQ(Highlighted(l), 0);
    // Down to 11, then 12 is an information row: the highlight stays.
    EXPECT_EQ(UIT_list_MoveCursor(l, 1, 0, 1), 0);
    EXPECT_EQ(l.currentRow, 11);
    UIT_list_MoveCursor(l, 2, 0, 1);
    EXPECT_EQ(l.currentRow, 11);
    // Up from the first row of page 2: page 1, its last row.
    UIT_list_MoveCursor(l, 0, 0, 0);
    UIT_list_MoveCursor(l, -1, 0, 0);
    EXPECT_EQ(l.top, 0);
    EXPECT_EQ(l.currentRow, 9);
    // Up from row 0 of the first page, down from the last row: nothing moves.
    UIT_list_Scroll(id, LIST_TO_PAGE, 1);
    l.currentRow = 0;
    UIT_list_MoveCursor(l, -1, 0, 0);
    EXPECT_EQ(l.currentRow, 0);
    UIT_list_Scroll(id, LIST_TO_PAGE, 3);
    l.currentRow = 24;
    UIT_list_MoveCursor(l, 5, 0, 1);
    EXPECT_EQ(l.currentRow, 24);
    EXPECT_EQ(l.top, 20);
}

TEST_F(ListTest, TitlesUpTo128Characters) {
    const std::int32_t id = Make(5, 300);
    const std::string t128(128, 't'), t129(129, 't');
    EXPECT_EQ(UIT_list_SetTitle(id, t128.c_str()), 0);
    EXPECT_EQ(std::strlen(List(id).title), 128u);
    EXPECT_EQ(UIT_list_SetTitle(id, t129.c_str()), -1);
    EXPECT_EQ(std::strlen(List(id).title), 128u) << "the old title stays";
    EXPECT_EQ(UIT_list_SetTitle(id, nullptr), -1);
    EXPECT_EQ(UIT_list_SetTitle(99, "x"), OBJ_E_UNKNOWN);
}

// Rows of a page drawn by value: each row's text on the baseline centred in
// its band, the pens of plain, marked and information rows, the raised frame
// of a selectable row, a divider's two lines, a blank row, the highlight on
// the first position and the page indicator. The window is 270 pixels high,
// so a text height is 2 x 16 / 270 of it; the titled layout's 1.6 units from
// 0.7 down hold floor(1.6 / (1.3 x height)) = 10 rows of 0.16.
struct PageRow {
    const char* text;
    std::uint8_t marked, selectable;
};
const PageRow kPage[] = {{"alpha", 0, 1}, {"beta", 1, 1}, {"info", 0, 0},
                         {"<HR>", 0, 1},  {"<BR>", 0, 1}, {"gamma", 1, 0}};
std::int32_t PageText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    if (row < 0 || row >= 6) return 1;
    text = kPage[row].text;
    a.marked = kPage[row].marked;
    a.selectable = kPage[row].selectable;
    return 0;
}

TEST_F(ListTest, APageDrawsEachRowInItsBandWithItsPens) {
    // A list style of distinct pens: base, text, dark, light, marked, -, inactive.
    PanelStyle* style = nullptr;
    ASSERT_EQ(UIT_style_New(style), 0);
    UIT_style_Defaults(&style->body);
    std::strcpy(style->name, kListStyleWindow);
    const std::int32_t pens[7] = {140, 141, 142, 143, 144, 0, 146};
    std::memcpy(style->body.colours, pens, sizeof pens);
    const float r[4] = {-0.5f, 0.9f - 270.0f / 384, 0.5f, 0.9f};
    std::int32_t id = -1;
    ASSERT_EQ(UIT_list_Create(id, 0, LIST_KIND_WINDOW, r, 6, Choose, PageText, LIST_BAR_INDICATOR), 0);
    const ListWindow& l = List(id);
    InterfaceObject* object = nullptr;
    ASSERT_EQ(UIT_obj_Find(id, object), 0);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(object->rect[i], r[i]) << i;
    const float th = 2 * GW_CELL_HEIGHT / 270, R = 0.16f;
    ASSERT_EQ(l.rowsPerPage, 10);
    EXPECT_NEAR(l.rowHeight, R, 1e-6);
    EXPECT_NEAR(l.textHeight, th, 1e-6);
    using P = HeadlessLayer::PrimitiveKind;
    auto expectPoints = [](const HeadlessLayer::Primitive& p, std::vector<std::pair<float, float>> want) {
        ASSERT_EQ(p.points.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(p.points[i].x, want[i].first, 1e-5) << i;
            EXPECT_NEAR(p.points[i].y, want[i].second, 1e-5) << i;
        }
    };
    auto expectText = [&](const HeadlessLayer::Primitive& p, const char* text, std::int32_t pen, float bottom) {
        EXPECT_EQ(p.kind, P::text);
        EXPECT_EQ(p.text, text);
        EXPECT_EQ(p.pen, pen);
        expectPoints(p, {{-0.9f, bottom + (R - th) / 2}});
    };
    auto expectFrame = [&](const std::vector<HeadlessLayer::Primitive>& prims, float top, float bottom) {
        ASSERT_EQ(prims.size(), 3u);
        const float in = 0.005f * R;
        EXPECT_EQ(prims[1].pen, 143);
        expectPoints(prims[1], {{-0.99f, top - in}, {0.99f, top - in}, {0.99f, bottom + in}});
        EXPECT_EQ(prims[2].pen, 142);
        expectPoints(prims[2], {{0.99f, bottom + in}, {-0.99f, bottom + in}, {-0.99f, top - in}});
    };
    auto row = [&](std::int32_t i) -> const HeadlessLayer::Segment& {
        const HeadlessLayer::Segment* s = Layer().FindSegment(l.rowHandles[i]);
        EXPECT_NE(s, nullptr) << i;
        static const HeadlessLayer::Segment none;
        return s ? *s : none;
    };
    // alpha and beta: a text and its frame; beta in the marked pen.
    expectText(row(0).primitives.at(0), "alpha", 141, 0.54f);
    expectFrame(row(0).primitives, 0.7f, 0.54f);
    expectText(row(1).primitives.at(0), "beta", 144, 0.38f);
    expectFrame(row(1).primitives, 0.54f, 0.38f);
    // An information row: the inactive pen, no frame.
    ASSERT_EQ(row(2).primitives.size(), 1u);
    expectText(row(2).primitives[0], "info", 146, 0.22f);
    // The divider takes half a row (0.22 .. 0.14): a light line at 0.81 and a
    // dark one at 0.75 of the whole row's band below its top, -1..1 up it.
    ASSERT_EQ(row(3).primitives.size(), 2u);
    const float lightY = 0.06f + 0.905f * R, darkY = 0.06f + 0.875f * R;
    EXPECT_EQ(row(3).primitives[0].pen, 143);
    expectPoints(row(3).primitives[0], {{-0.99f, lightY}, {0.99f, lightY}});
    EXPECT_EQ(row(3).primitives[1].pen, 142);
    expectPoints(row(3).primitives[1], {{-0.99f, darkY}, {0.99f, darkY}});
    // The blank row draws nothing; a marked information row its text in the
    // marked pen, a row below the divider's half band.
    EXPECT_TRUE(row(4).primitives.empty());
    ASSERT_EQ(row(5).primitives.size(), 1u);
    expectText(row(5).primitives[0], "gamma", 144, -0.18f);
    for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(l.selectable[i], i < 2 ? 1 : 0) << i;
    // The highlight: a frame in the marked pen round the first band, inside
    // the first row's segment.
    EXPECT_EQ(l.highlighted, l.rowHandles[0]);
    ASSERT_EQ(row(0).children.size(), 1u);
    for (std::int32_t i = 1; i < 6; ++i) EXPECT_TRUE(row(i).children.empty()) << i;
    const HeadlessLayer::Segment* lit = Layer().FindSegment(*row(0).children.begin());
    ASSERT_NE(lit, nullptr);
    ASSERT_EQ(lit->primitives.size(), 1u);
    EXPECT_EQ(lit->primitives[0].pen, 144);
    expectPoints(lit->primitives[0], {{-0.97f, 0.54f}, {0.97f, 0.54f}, {0.97f, 0.7f}, {-0.97f, 0.7f}, {-0.97f, 0.54f}});
    // The indicator: a strip of the base pen under -0.9 and the page's number.
    const HeadlessLayer::Segment* ind = Layer().FindSegment(l.indicator);
    ASSERT_NE(ind, nullptr);
    ASSERT_EQ(ind->primitives.size(), 2u);
    EXPECT_EQ(ind->primitives[0].kind, P::polygon);
    EXPECT_EQ(ind->primitives[0].pen, 140);
    expectPoints(ind->primitives[0], {{-1, -1}, {1, -1}, {1, -0.9f}, {-1, -0.9f}});
    EXPECT_EQ(ind->primitives[1].text, "Page 1");
    EXPECT_EQ(ind->primitives[1].pen, 141);
    expectPoints(ind->primitives[1], {{-0.9f, -0.99f}});

    // A row drawn again on its own: a plain row's text in the base pen on a
    // band of the text pen; the highlight it had is drawn again.
    ASSERT_EQ(UIT_list_DrawRow(id, 0), 0);
    const auto& again = row(0).primitives;
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[0].kind, P::polygon);
    EXPECT_EQ(again[0].pen, 141);
    expectPoints(again[0], {{-0.99f, 0.54f}, {0.99f, 0.54f}, {0.99f, 0.7f}, {-0.99f, 0.7f}});
    expectText(again[1], "alpha", 140, 0.54f);
    EXPECT_EQ(l.highlighted, l.rowHandles[0]);
    ASSERT_EQ(row(0).children.size(), 1u);
    const HeadlessLayer::Segment* relit = Layer().FindSegment(*row(0).children.begin());
    ASSERT_NE(relit, nullptr);
    ASSERT_EQ(relit->primitives.size(), 1u);
    EXPECT_EQ(relit->primitives[0].pen, 144);
    // A marked row keeps the marked pen and no band.
    ASSERT_EQ(UIT_list_DrawRow(id, 1), 0);
    ASSERT_EQ(row(1).primitives.size(), 1u);
    expectText(row(1).primitives[0], "beta", 144, 0.38f);
}

}  // namespace
