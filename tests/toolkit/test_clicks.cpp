// Clicks, hovers and keys from the headless layer through the session's
// input loop to the toolkit's handlers, as an operator gives them: a panel's
// button, a list's row, its keys and its scroll bar's arrow and thumb, and a
// pane's title bar and maximise button. The layer works out each click's
// events and pick path from what is drawn where (no hand-built values).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/gwl.h"
#include "platform/headless.h"
#include "tests/support/toolkit_input.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"
#include "toolkit/panel.h"
#include "toolkit/sbar.h"
#include "toolkit/vbar.h"
#include "toolkit/widg.h"

namespace {

struct Seen {
    std::vector<std::int32_t> triggered;  // keys of panel items triggered
    std::vector<std::int32_t> chosen;     // rows chosen in the list
    std::int32_t rows = 0;
    std::string text;
    std::unique_ptr<Panel> panel;
} g;

std::int32_t PanelHandler(RawEvent* raw, std::int16_t*) {
    PanelItem* item = nullptr;
    const std::int32_t r = UIT_panel_FilterEvent(raw, g.panel.get(), item);
    if (r == 1 && item && item->hitCode == hit::triggered) g.triggered.push_back(item->key);
    return r >= 0 ? 0 : -1;
}
std::int32_t RowText(std::int32_t row, const char*& text, ListRowAttributes& a, std::int32_t) {
    if (row < 0 || row >= g.rows) return 1;
    g.text = "row " + std::to_string(row);
    text = g.text.c_str();
    a.selectable = 1;
    a.marked = 0;
    return 0;
}
std::int32_t Choose(std::int32_t row, std::int16_t*, std::int32_t) {
    if (row < kListPointerOver) g.chosen.push_back(row);
    return 0;
}

class ClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_list_Reset();
        UIT_pane_InitTable();
        UIT_sbar_InitTable();
        UIT_vbar_InitTable();
        UIT_panel_Reset();
        g = Seen{};
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
    }
    void TearDown() override {
        UIT_panel_Free(g.panel);
        UIT_panel_Reset();
        UIT_list_Reset();
        UIT_pane_InitTable();
        UIT_obj_Reset();
    }
    static HeadlessLayer& Layer() { return ToolkitInput::Layer(); }
    // The device point of a world point of a window's view (the toolkit's
    // windows show world -1..1 across them).
    static GwPoint Device(std::int32_t handle, float x, float y) {
        float dx = 0, dy = 0;
        EXPECT_TRUE(ToolkitInput::DevicePoint(handle, x, y, dx, dy));
        return {dx, dy};
    }
    // The middle of what a segment draws, on the screen.
    static GwPoint Middle(std::int32_t handle, std::int32_t key) {
        const HeadlessLayer::Segment* s = Layer().FindSegment(key);
        EXPECT_NE(s, nullptr) << std::hex << key;
        if (!s) return {};
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const auto& p : s->primitives)
            for (const GwPoint& q : p.points) {
                x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
            }
        return Device(handle, (x0 + x1) / 2, (y0 + y1) / 2);
    }
    // A point on the text of a list's page position.
    static GwPoint OnRow(const ListWindow& l, std::int32_t position) {
        InterfaceObject* rec = nullptr;
        UIT_obj_Find(l.id, rec);
        const HeadlessLayer::Segment* s = Layer().FindSegment(l.rowHandles[position]);
        EXPECT_NE(s, nullptr);
        for (const auto& p : s->primitives)
            if (p.kind == HeadlessLayer::PrimitiveKind::text) {
                const GwPoint at = Device(rec->handle, p.points[0].x, p.points[0].y);
                return {at.x + 10, at.y - 5};  // inside the first characters' cells
            }
        ADD_FAILURE() << "no text at position " << position;
        return {};
    }
    static ListWindow& List(std::int32_t id) {
        ListWindow* l = nullptr;
        EXPECT_EQ(UIT_list_Find(id, l), 0);
        return *l;
    }
    static std::int32_t MakeList(std::int32_t rows, std::uint8_t bar) {
        g.rows = rows;
        const float r[4] = {-0.6f, -0.2f, 0.2f, 0.8f};
        std::int32_t id = -1;
        EXPECT_EQ(UIT_list_Create(id, 0, LIST_KIND_WINDOW, r, rows, Choose, RowText, bar), 0);
        return id;
    }
    ToolkitInput input_;
};

TEST_F(ClickTest, AClickOnAPanelButtonTriggersIt) {
    const ObjectAttribute r = UIT_obj_AttrFloats(objattr::rect, -0.5f, -0.5f, 0.5f, 0.5f);
    ASSERT_EQ(UIT_obj_Create(50001, 0, 0, 1, &r, 0), 0);
    g.panel = UIT_panel_New();
    g.panel->formId = 50001;
    g.panel->window = GW_WINDOW_BASE + 50001;
    GW_win_Select(g.panel->window);
    std::unique_ptr<PanelItem> button = UIT_widg_Button(g.panel->style, 20, 20, 60, 40, "Go", 7, 0);
    const float cx = (button->rect[0] + button->rect[2]) / 2, cy = (button->rect[1] + button->rect[3]) / 2;
    UIT_panel_AppendItem(g.panel.get(), std::move(button));
    SES_input_AddListener(PanelHandler);
    const GwPoint at = Device(g.panel->window, cx, cy);
    ToolkitInput::Click(at.x, at.y);
    EXPECT_EQ(g.triggered, (std::vector<std::int32_t>{7}));
    const GwPoint off = Device(g.panel->window, 0.9f, 0.9f);
    ToolkitInput::Click(off.x, off.y);
    EXPECT_EQ(g.triggered.size(), 1u) << "beside the button: nothing";
}

TEST_F(ClickTest, AListTakesClicksHoversAndKeysButNotTheThirdButton) {
    const std::int32_t id = MakeList(25, LIST_BAR_INDICATOR);
    ListWindow& l = List(id);
    ASSERT_GE(l.rowsPerPage, 4);
    const GwPoint third = OnRow(l, 2);
    ToolkitInput::Click(third.x, third.y);
    EXPECT_EQ(g.chosen, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(UIT_list_IsActive(id), 1);
    // The pointer over a row moves the highlight there.
    const GwPoint fourth = OnRow(l, 3);
    ToolkitInput::Hover(fourth.x, fourth.y);
    EXPECT_EQ(l.highlighted, l.rowHandles[3]);
    // Keys go to the list under the pointer.
    ToolkitInput::Key(kListKeyNextPage);
    EXPECT_EQ(l.top, l.rowsPerPage);
    ToolkitInput::Key(kListKeyDown[1]);
    EXPECT_EQ(l.currentRow, l.rowsPerPage + 1);
    ToolkitInput::Key(kListKeySelect);
    EXPECT_EQ(g.chosen.back(), l.rowsPerPage + 1);
    ToolkitInput::Key(kListKeyPreviousPage);
    EXPECT_EQ(l.top, 0);
    // The middle button of a two-button mouse (button number 3) is refused.
    const std::size_t before = g.chosen.size();
    const GwPoint first = OnRow(l, 0);
    ToolkitInput::Click(first.x, first.y, 2);
    EXPECT_EQ(g.chosen.size(), before);
}

TEST_F(ClickTest, AScrollBarsArrowStepsAndItsThumbDrags) {
    const std::int32_t id = MakeList(60, LIST_BAR_SCROLL);
    ListWindow& l = List(id);
    ScrollBar* bar = nullptr;
    ASSERT_EQ(UIT_vbar_Find(id, bar), 0);
    const std::int32_t barWindow = GW_WINDOW_BASE + bar->ownId;
    const GwPoint forward = Middle(barWindow, bar->forwardArrow | 0x20);
    ToolkitInput::Click(forward.x, forward.y);
    EXPECT_EQ(bar->value, 1);
    EXPECT_EQ(l.top, 1) << "the list follows its bar";
    const GwPoint back = Middle(barWindow, bar->backArrow | 0x20);
    ToolkitInput::Click(back.x, back.y);
    ToolkitInput::Click(back.x, back.y);
    EXPECT_EQ(bar->value, 0) << "never below 0";
    // The thumb: picked, dragged down by a fifth of the track, dropped.
    const GwPoint thumb = Middle(barWindow, bar->thumb);
    const float fifth = (bar->trackEnd - bar->trackStart) / 5;
    Layer().QueueClick(thumb.x, thumb.y, 1);
    ToolkitInput::Move(thumb.x, thumb.y + fifth / 2);
    ToolkitInput::Move(thumb.x, thumb.y + fifth);
    Layer().QueueClick(thumb.x, thumb.y + fifth, 1);
    ToolkitInput::Run();
    EXPECT_NEAR(bar->value, 60 / 5, 1);
    EXPECT_EQ(l.top, bar->value);
}

TEST_F(ClickTest, APanesTitleBarMovesItAndItsButtonMaximisesIt) {
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rect, -0.5f, -0.5f, 0.5f, 0.5f);
    ASSERT_EQ(UIT_obj_Create(40001, 0, 0, 1, &a, PANE_TITLE | PANE_RESIZABLE), 0);
    std::int32_t id = -1;
    ASSERT_EQ(UIT_pane_FindByOwner(40001, id), 0);
    PaneFrame* p = nullptr;
    ASSERT_EQ(UIT_pane_Find(id, p), 0);
    InterfaceObject* pane = nullptr;
    ASSERT_EQ(UIT_obj_Find(id, pane), 0);
    float f[6], area[4];
    ASSERT_EQ(UIT_pane_Geometry(*pane, p->flags, f, area), 0);
    // The middle of the title bar; moved 100 pixels right and 48 up.
    const float titleY = 1 - 2 * f[1] - f[5];
    const GwPoint title = Device(pane->handle, 0, titleY);
    Layer().QueueClick(title.x, title.y, 1);
    ToolkitInput::Move(title.x + 50, title.y - 24);
    ToolkitInput::Move(title.x + 100, title.y - 48);
    Layer().QueueClick(title.x + 100, title.y - 48, 1);
    ToolkitInput::Run();
    EXPECT_NEAR(pane->rect[0], -0.5f + 100.0f / 512, 1e-4);
    EXPECT_NEAR(pane->rect[3], 0.5f + 48.0f / 384, 1e-4);
    EXPECT_GT(pane->priority, 0.5f) << "raised";
    const GwPoint maximise = Device(pane->handle, 1 - 2 * f[0] - f[4], titleY);
    ToolkitInput::Click(maximise.x, maximise.y);
    EXPECT_EQ(p->maximised, 1);
    EXPECT_EQ(std::vector<float>(pane->rect, pane->rect + 4), (std::vector<float>{-1, -1, 1, 1}));
}

}  // namespace
