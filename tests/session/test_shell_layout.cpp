// Tests of the shell's button panels: the layout's panel beside the drawing
// area (made, moved to the other side, removed), a click on its button
// running the button's entry, and the movable panel shown at the pointer by
// its key with the list of commands whose picked row runs its command.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "common/event.h"
#include "defaults/record.h"
#include "platform/headless.h"
#include "session/shell.h"
#include "tests/support/scoped_env.h"
#include "tests/support/toolkit_input.h"
#include "toolkit/desc.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/smenu.h"

namespace {

std::vector<std::tuple<std::int32_t, std::int32_t, std::string>> g_runs;  // entries run: type, code, text

class ShellLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_list_Reset();
        UIT_smenu_Reset();
        UIT_desc_Reset();
        UIT_panel_Reset();
        runner_ = SHELL.runEntry;
        SES_shell_Reset();
        g_runs.clear();
        SHELL.runEntry = [](std::int32_t type, std::int32_t code, const char* text, std::int16_t*) {
            g_runs.emplace_back(type, code, text ? text : "");
        };
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        // The prompt and message areas below the drawing area.
        const ObjectAttribute below = UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, -0.82f);
        ASSERT_EQ(UIT_obj_Create(4, 0, 0, 1, &below, 0), 0);
        ASSERT_EQ(UIT_obj_Create(6, 0, 0, 1, &below, 0), 0);
        ASSERT_EQ(UIT_smenu_Create(2), 0);
    }
    void TearDown() override {
        SES_shell_Reset();
        SHELL.runEntry = runner_;
        UIT_panel_Reset();
        UIT_list_Reset();
        UIT_smenu_Reset();
        UIT_obj_Reset();
    }
    static InterfaceObject* Object(std::int32_t id) {
        InterfaceObject* r = nullptr;
        return UIT_obj_Find(id, r) == 0 ? r : nullptr;
    }
    // The screen point of a panel item's middle.
    static GwPoint ItemPoint(std::int32_t object, const PanelItem& item) {
        float dx = 0, dy = 0;
        EXPECT_TRUE(ToolkitInput::DevicePoint(GW_WINDOW_BASE + object, (item.rect[0] + item.rect[2]) / 2,
                                              (item.rect[1] + item.rect[3]) / 2, dx, dy));
        return {dx, dy};
    }
    ScopedEnv env_;
    ShellEntryRunner runner_ = nullptr;
    ToolkitInput input_;
};

TEST_F(ShellLayoutTest, TheLayoutsPanelTakesTheStripBesideTheDrawingArea) {
    ASSERT_EQ(SES_shell_CheckLayoutFiles(), 1);
    float e[4];
    ASSERT_EQ(SES_shell_GetLayoutExtents(e), 0);
    const float w = e[2] - e[0];
    EXPECT_GT(w, 0);
    SES_shell_SetLayout(0);
    ASSERT_NE(Object(kLayoutPanelObject), nullptr);
    EXPECT_NEAR(Object(kLayoutPanelObject)->rect[0], -1, 1e-5);
    EXPECT_NEAR(Object(kLayoutPanelObject)->rect[2], -1 + w, 1e-5);
    EXPECT_NEAR(Object(OBJ_DRAWING_AREA)->rect[0], -1 + w, 1e-5) << "the drawing area leaves it the strip";
    SES_shell_SetLayout(1);  // View > Layout moves it to the other side
    EXPECT_NEAR(Object(kLayoutPanelObject)->rect[2], 1, 1e-5);
    EXPECT_NEAR(Object(OBJ_DRAWING_AREA)->rect[2], 1 - w, 1e-5);
    SES_shell_SetLayout(4);  // a row at the bottom, read from its own file
    EXPECT_LT(Object(kLayoutPanelObject)->rect[3], 0);
    EXPECT_NEAR(Object(kLayoutPanelObject)->rect[0], -1, 1e-5);
    SES_shell_SetLayout(2);
    EXPECT_EQ(Object(kLayoutPanelObject), nullptr);
    std::int32_t kind = -1;
    SES_shell_GetLayout(kind);
    EXPECT_EQ(kind, 2);
}

TEST_F(ShellLayoutTest, ButtonsRunTheirEntriesAndTheMovablePanelsListItsCommands) {
    SES_shell_SetLayout(1);
    ASSERT_NE(Object(kLayoutPanelObject), nullptr);
    // The second button of the column: Lines, command 2.
    std::unique_ptr<Panel> probe;
    ASSERT_EQ(UIT_desc_CreatePanel(kLayoutSideFile, probe, 0, GW_WINDOW_BASE + 50099, 50099), 0);
    const PanelItem* lines = UIT_panel_FindItem(probe.get(), 102);
    ASSERT_NE(lines, nullptr);
    const GwPoint at = ItemPoint(kLayoutPanelObject, *lines);
    UIT_panel_Free(probe);
    GW_win_Select(GW_WINDOW_BASE + 50099);  // the window the file was read into stays out of the way
    GW_win_SetOptions("visibility=off");
    ToolkitInput::Click(at.x, at.y);
    ASSERT_EQ(g_runs.size(), 1u);
    EXPECT_EQ(g_runs[0], std::make_tuple(0, 2, std::string("2")));

    // The movable panel at the pointer; its list's second row picked.
    ToolkitInput::Move(400, 300);
    ToolkitInput::Run();
    SES_shell_ShowMovablePanel(1);
    ASSERT_EQ(SES_shell_MovablePanelShown(), 1);
    InterfaceObject* movable = Object(kMovablePanelObject);
    ASSERT_NE(movable, nullptr);
    EXPECT_EQ(movable->visible, 1);
    EXPECT_LT(movable->mapped[0], 0) << "at the pointer, left of the screen's middle";
    std::int32_t list = -1;
    for (std::int32_t id = kListFirstId; id < kListFirstId + kListWindows && list < 0; ++id) {
        ListWindow* l = nullptr;
        if (UIT_list_Find(id, l) == 0) list = id;
    }
    ASSERT_GE(list, 0) << "the panel's list of commands";
    ListWindow* l = nullptr;
    UIT_list_Find(list, l);
    EXPECT_EQ(l->rowCount, 11);
    EXPECT_EQ(l->barStyle, LIST_BAR_SCROLL);
    const HeadlessLayer::Segment* row = ToolkitInput::Layer().FindSegment(l->rowHandles[1]);
    ASSERT_NE(row, nullptr);
    GwPoint text{};
    for (const auto& p : row->primitives)
        if (p.kind == HeadlessLayer::PrimitiveKind::text) text = p.points[0];
    float dx = 0, dy = 0;
    ASSERT_TRUE(ToolkitInput::DevicePoint(Object(list)->handle, text.x, text.y, dx, dy));
    ToolkitInput::Click(dx + 10, dy - 5);
    ASSERT_EQ(g_runs.size(), 2u);
    EXPECT_EQ(g_runs[1], std::make_tuple(0, 2, std::string("Lines")));
    EXPECT_EQ(SES_shell_MovablePanelShown(), 0) << "a row picked: the panel goes away";
    EXPECT_EQ(Object(kMovablePanelObject)->visible, 0);

    // Its key shows it (seen by a listener after the shell's, on the next
    // event of the same pass) and hides it again.
    static std::vector<std::int32_t> shown;
    shown.clear();
    SES_input_AddListener([](RawEvent* raw, std::int16_t*) -> std::int32_t {
        if (raw->kind == RAW_DEVICE) shown.push_back(SES_shell_MovablePanelShown());
        return -1;
    });
    GwEvent key;
    key.eventClass = GW_CLASS_KEY;
    key.name = kMovablePanelKey;
    ToolkitInput::Layer().QueueEvent(key);
    ToolkitInput::Move(420, 300);
    ToolkitInput::Layer().QueueEvent(key);
    ToolkitInput::Move(440, 300);
    ToolkitInput::Run();
    EXPECT_EQ(shown, (std::vector<std::int32_t>{1, 0}));
}

}  // namespace
