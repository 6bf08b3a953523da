// The colour panel, headless: opening once and again, the row highlight
// cycling both ways, picks on cells (the selected one again, a special
// colour), the sliders changing a colour and recolouring once per change,
// and the reset button.
#include "session/spnl.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/le.h"
#include "display/cmap.h"
#include "display/busy.h"
#include "display/colour.h"
#include "platform/gwl.h"
#include "platform/headless.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/services.h"
#include "tests/support/panel_press.h"
#include "tests/support/scoped_env.h"
#include "tests/support/toolkit_input.h"
#include "toolkit/desc.h"
#include "toolkit/obj.h"
#include "toolkit/sbar.h"

namespace {

class ColourPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        GW_layer_Reset();
        UIT_obj_Reset();
        UIT_desc_Reset();
        SES_input_Reset();
        SES_spnl_Reset();
        DSP_cmap_Reset();
        // Every colour gets a palette entry of its own, so a changed colour has a new pen.
        DSP_cmap_ReadLines(COLOURMAPS[0], "301 256 0\n", 256);
        DSP_colour_Reset(0);
        env_.set("TVENV", KV_SOURCE_DIR "/data");
        ASSERT_EQ(UIT_obj_InitRoot(-1, -1, 1, 1), 0);
        const ObjectAttribute full[] = {UIT_obj_AttrFloats(objattr::rect, -1, -1, 1, 1)};
        ASSERT_EQ(UIT_obj_Create(OBJ_DRAWING_AREA, 0, 0, 1, full, 0), 0);
    }
    void TearDown() override {
        SES_spnl_Reset();
        SES_input_Reset();
        DSP_busy_Reset();
        UIT_desc_Reset();
        UIT_obj_Reset();
        GW_layer_Reset();
    }
    // A pick on a cell as the layer names it: cell, row, window.
    static RawEvent Pick(std::int16_t colour, std::int32_t subKind = 4) {
        const ColourCell* cell = SES_spnl_FindCell(colour);
        EXPECT_NE(cell, nullptr) << colour;
        std::int32_t row = 0;
        for (const ColourRow& r : COLOURPANEL.rows)
            for (const ColourCell& c : r.cells)
                if (cell && c.handle == cell->handle) row = r.handle;
        RawEvent raw;
        raw.kind = RAW_DEVICE;
        raw.subKind = subKind;
        raw.value = 1;
        le::put32(raw.select, static_cast<std::uint32_t>(cell ? cell->handle : 0));
        le::put32(raw.select + 4, static_cast<std::uint32_t>(row));
        le::put32(raw.select + 8, static_cast<std::uint32_t>(GW_WINDOW_BASE + COLOURPANEL.windowId));
        raw.selectLength = 12;
        return raw;
    }
    static std::int32_t Offer(RawEvent raw) {
        std::int16_t word = 0;
        return SES_spnl_Event(&raw, &word);
    }
    static void PressKey(std::int32_t key) {
        ASSERT_TRUE(COLOURPANEL.panel);
        RawEvent raw;
        ASSERT_TRUE(PressPanelItem(*COLOURPANEL.panel, key, raw));
        EXPECT_EQ(Offer(raw), 0);
    }
    ScopedEnv env_;
};

TEST_F(ColourPanelTest, OpensOnceBuildsTheGridAndShowsAgain) {
    COLOURWORDS.current = 37;  // colour number 36: row 4, seventh cell
    ASSERT_EQ(SES_spnl_Open(), 0);
    ASSERT_GE(COLOURPANEL.windowId, OBJ_FIRST_FORM);
    EXPECT_EQ(COLOURWORDS.panelShown, 1);
    EXPECT_EQ(COLOURPANEL.created, 1);
    for (std::int32_t id : COLOURPANEL.sliderIds) {
        ScrollBar* bar = nullptr;
        ASSERT_EQ(UIT_sbar_Find(id, bar), 0) << id;
        EXPECT_EQ(bar->visible, 10);
        EXPECT_EQ(bar->total, 110);
    }
    // Rows 1..12 hold colours 0..119, ten a row; row 13 the special colours 0..2.
    for (int r = 0; r < kColourRows; ++r) {
        EXPECT_EQ(COLOURPANEL.rows[r].number, r + 1);
        const int cells = r == 12 ? 3 : 10;
        for (int c = 0; c < cells; ++c) EXPECT_EQ(COLOURPANEL.rows[r].cells[c].colour, r * 10 + c) << r << " " << c;
        if (r == 12) {
            EXPECT_EQ(COLOURPANEL.rows[r].cells[3].handle, 0);
        }
    }
    EXPECT_EQ(SES_spnl_SelectedColour(), 36);
    EXPECT_EQ(SES_spnl_CurrentRowNumber(), 4);
    // The sliders show the current colour's percentages.
    std::int16_t rgb[3] = {};
    DSP_colour_GetUser(36, rgb[0], rgb[1], rgb[2]);
    for (int k = 0; k < 3; ++k) {
        ScrollBar* bar = nullptr;
        UIT_sbar_Find(COLOURPANEL.sliderIds[k], bar);
        EXPECT_EQ(bar->value, rgb[k]) << k;
    }

    const std::int32_t window = COLOURPANEL.windowId;
    SES_spnl_Hide();
    EXPECT_EQ(COLOURWORDS.panelShown, 0);
    InterfaceObject* record = nullptr;
    ASSERT_EQ(UIT_obj_Find(window, record), 0);
    EXPECT_EQ(record->visible, 0);
    COLOURWORDS.current = 5;
    ASSERT_EQ(SES_spnl_Open(), 0);
    EXPECT_EQ(COLOURPANEL.windowId, window) << "the second opening shows the same window";
    EXPECT_EQ(COLOURPANEL.created, 1);
    EXPECT_EQ(record->visible, 1);
    EXPECT_EQ(SES_spnl_SelectedColour(), 4) << "the current colour's cell is selected again";
    EXPECT_EQ(SES_spnl_CurrentRowNumber(), 1);

    SES_spnl_Close();
    EXPECT_EQ(COLOURPANEL.windowId, -1);
    EXPECT_FALSE(COLOURPANEL.panel);
    EXPECT_NE(UIT_obj_Find(window, record), 0);
    EXPECT_EQ(SES_spnl_FillRows(7), -1) << "no panel: the colour is made current all the same";
    EXPECT_EQ(COLOURWORDS.current, 7);
}

TEST_F(ColourPanelTest, RefusedWhenSwitchedOff) {
    COLOURPANEL.enabled = 0;
    EXPECT_EQ(SES_spnl_Open(), -1);
    EXPECT_EQ(COLOURPANEL.windowId, -1);
}

TEST_F(ColourPanelTest, RowHighlightCyclesOverTheThirteenRows) {
    COLOURWORDS.current = 121 - 1;  // colour number 119: the last user row
    ASSERT_EQ(SES_spnl_Open(), 0);
    ASSERT_EQ(SES_spnl_CurrentRowNumber(), 12);
    PressKey(SPNL_KEY_DOWN);
    EXPECT_EQ(SES_spnl_CurrentRowNumber(), 13);
    PressKey(SPNL_KEY_DOWN);
    EXPECT_EQ(SES_spnl_CurrentRowNumber(), 1) << "down from row 13 reaches row 1";
    PressKey(SPNL_KEY_UP);
    EXPECT_EQ(SES_spnl_CurrentRowNumber(), 13) << "up from row 1 reaches row 13";
    PressKey(SPNL_KEY_UP);
    EXPECT_EQ(SES_spnl_CurrentRowNumber(), 12);
    // A sub-kind 1 pick moves the highlight to the picked row.
    EXPECT_EQ(Offer(Pick(55, 1)), 0);
    EXPECT_EQ(SES_spnl_CurrentRowNumber(), 6);
}

TEST_F(ColourPanelTest, PicksMakeUserColoursCurrentAndLeaveSpecialOnesOut) {
    COLOURWORDS.current = 1;
    ASSERT_EQ(SES_spnl_Open(), 0);
    EXPECT_EQ(Offer(Pick(41)), 0);
    EXPECT_EQ(COLOURWORDS.current, 42);
    EXPECT_EQ(SES_spnl_SelectedColour(), 41);
    // The sliders show the picked colour's components.
    {
        std::int16_t want[3] = {}, before[3] = {};
        DSP_colour_GetUser(41, want[0], want[1], want[2]);
        DSP_colour_GetUser(0, before[0], before[1], before[2]);
        ASSERT_FALSE(want[0] == before[0] && want[1] == before[1] && want[2] == before[2]);
        for (int k = 0; k < 3; ++k) {
            ScrollBar* slider = nullptr;
            ASSERT_EQ(UIT_sbar_Find(COLOURPANEL.sliderIds[k], slider), 0);
            EXPECT_EQ(slider->value, want[k]) << "component " << k;
        }
    }

    // The selected cell picked again changes nothing.
    const std::int32_t selected = COLOURPANEL.selectedCell;
    EXPECT_EQ(Offer(Pick(41)), 0);
    EXPECT_EQ(COLOURPANEL.selectedCell, selected);
    EXPECT_EQ(COLOURWORDS.current, 42);

    // A special colour: only the sliders change.
    EXPECT_EQ(Offer(Pick(121)), 0);
    EXPECT_EQ(COLOURWORDS.current, 42) << "the current colour stays";
    EXPECT_EQ(SES_spnl_SelectedColour(), 121);
    std::int16_t rgb[3] = {};
    DSP_colour_GetSpecial(1, rgb[0], rgb[1], rgb[2]);
    ScrollBar* bar = nullptr;
    UIT_sbar_Find(COLOURPANEL.sliderIds[1], bar);
    EXPECT_EQ(bar->value, rgb[1]);

    // Events that are not the panel's pass.
    RawEvent other = Pick(3);
    le::put32(other.select + 8, 0x1234);
    le::put32(other.select + 4, 0x777);
    EXPECT_EQ(Offer(other), -1);
    RawEvent key;
    key.kind = RAW_KEY;
    EXPECT_EQ(Offer(key), -1);
}

TEST_F(ColourPanelTest, SlidersChangeTheColourAndRecolourOncePerChange) {
    COLOURWORDS.current = 10;  // colour number 9
    ASSERT_EQ(SES_spnl_Open(), 0);
    std::int16_t r0 = 0, g0 = 0, b0 = 0;
    DSP_colour_GetUser(9, r0, g0, b0);
    const std::int16_t target = static_cast<std::int16_t>(r0 == 70 ? 20 : 70);
    ScrollBar* bar = nullptr;
    ASSERT_EQ(UIT_sbar_Find(COLOURPANEL.sliderIds[0], bar), 0);
    // A drag: the hook before, the change callback while moving, the hook after.
    bar->hook(barnote::drag, COLOURPANEL.sliderIds[0], r0, 10);
    bar->callback(COLOURPANEL.sliderIds[0], target - 5, 10);
    bar->callback(COLOURPANEL.sliderIds[0], target, 10);
    EXPECT_EQ(COLOURPANEL.recoloured, 0) << "nothing is recoloured while the slider moves";
    bar->hook(barnote::dragDone, COLOURPANEL.sliderIds[0], target, 10);
    EXPECT_EQ(COLOURPANEL.recoloured, 1);
    std::int16_t r = 0, g = 0, b = 0;
    DSP_colour_GetUser(9, r, g, b);
    EXPECT_EQ(r, target);
    EXPECT_EQ(g, g0);
    EXPECT_EQ(b, b0);
    std::int32_t pen = 0;
    DSP_colour_GetUserPen(9, pen);
    EXPECT_EQ(SES_spnl_FindCell(9)->pen, pen);
    // A change that ends where it started recolours nothing.
    bar->hook(barnote::track, COLOURPANEL.sliderIds[0], target, 10);
    bar->hook(barnote::trackDone, COLOURPANEL.sliderIds[0], target, 10);
    EXPECT_EQ(COLOURPANEL.recoloured, 1);
    // Another slider's id is handed back.
    EXPECT_EQ(bar->callback(COLOURPANEL.sliderIds[1], 3, 10), COLOURPANEL.sliderIds[1]);

    // The reset button gives the colours their assignments again and refreshes.
    PressKey(SPNL_KEY_RESET);
    DSP_colour_GetUser(9, r, g, b);
    EXPECT_EQ(r, r0);
    DSP_colour_GetUserPen(9, pen);
    EXPECT_EQ(SES_spnl_FindCell(9)->pen, pen);
    EXPECT_EQ(bar->value, r0) << "the selected cell's sliders follow";
}

TEST_F(ColourPanelTest, MarksTheAlternativeColour) {
    COLOURWORDS.altSwitch = 1;
    COLOURWORDS.altColour = 64;
    ASSERT_EQ(SES_spnl_Open(), 0);
    EXPECT_EQ(COLOURPANEL.markedCell, SES_spnl_FindCell(64)->handle);
    COLOURWORDS.altSwitch = 0;
    SES_spnl_UpdateIndicators();
    EXPECT_EQ(COLOURPANEL.markedCell, 0);
}

}  // namespace

namespace {

// A click of the operator on a cell, through the input loop and the
// headless layer's pick: the cell's colour becomes current.
TEST_F(ColourPanelTest, AClickOnACellPicksItsColour) {
    ToolkitInput input;
    BUSY.closed = 1;  // the busy picture would be drawn into the panel window here
    COLOURWORDS.current = 1;
    ASSERT_EQ(SES_spnl_Open(), 0);
    float x = 0, y = 0, dx = 0, dy = 0;
    ASSERT_EQ(SES_spnl_CellCentre(83, x, y), 0);
    std::int32_t handle = 0;
    ASSERT_EQ(UIT_obj_GetHandle(COLOURPANEL.windowId, handle), 0);
    ASSERT_TRUE(ToolkitInput::DevicePoint(handle, x, y, dx, dy));
    ToolkitInput::Click(dx, dy);
    EXPECT_EQ(COLOURWORDS.current, 84);
}

}  // namespace

namespace {

int g_redraws = 0, g_statuses = 0;

// While the colour command runs, a pick tells the sheet commands; in colour
// mode 3 the model is redrawn and the command's state word set, in mode 5
// with the alternative colour on the picked colour becomes the alternative.
TEST_F(ColourPanelTest, PicksDuringTheColourCommand) {
    const SessionServices saved = SES_services();
    g_redraws = g_statuses = 0;
    SES_services().sheetRedrawAll = [] { ++g_redraws; };
    SES_services().sheetShowStatus = [] { ++g_statuses; };
    SES_cmd_Reset();
    CMDSTATE.function = 5;
    ASSERT_EQ(SES_spnl_Open(), 0);
    struct Case {
        std::int16_t mode, altSwitch, colour;
        int redraws, statuses;
        std::int16_t state, alt;
    };
    const Case cases[] = {
        {3, 0, 20, 1, 1, 2, -1},   // mode 3: redraw, state 2
        {5, 1, 30, 0, 1, 0, 30},   // mode 5 with the switch on: the alternative follows
        {5, 0, 40, 0, 1, 0, -1},   // the switch off: nothing marked
        {1, 1, 121, 0, 0, 0, -1},  // a special colour: only the sliders
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        g_redraws = g_statuses = 0;
        COLOURWORDS.mode = c.mode;
        COLOURWORDS.altSwitch = c.altSwitch;
        COLOURWORDS.altColour = -1;
        COLOURWORDS.commandState = 0;
        EXPECT_EQ(Offer(Pick(c.colour)), 0);
        EXPECT_EQ(g_redraws, c.redraws);
        EXPECT_EQ(g_statuses, c.statuses);
        EXPECT_EQ(COLOURWORDS.commandState, c.state);
        EXPECT_EQ(COLOURWORDS.altColour, c.alt);
        if (c.alt >= 0) {
            EXPECT_EQ(COLOURPANEL.markedCell, SES_spnl_FindCell(c.alt)->handle);
        }
    }
    // Hiding while the command runs clears the shown flag.
    SES_spnl_Hide();
    EXPECT_EQ(COLOURWORDS.panelShown, 0);
    SES_cmd_Reset();
    SES_services() = saved;
}

TEST_F(ColourPanelTest, NoFreeIdRefusesTheOpening) {
    // Every form id in use: the panel cannot get a window.
    for (std::int32_t id = OBJ_FIRST_FORM; id < OBJ_FORM_END; ++id) ASSERT_EQ(UIT_obj_Create(id, 0, 0, 0, nullptr, 0), 0);
    EXPECT_EQ(SES_spnl_Open(), -6);
    EXPECT_EQ(COLOURPANEL.windowId, -1);
    EXPECT_EQ(COLOURWORDS.panelShown, 0);
}

}  // namespace
