// toolkit/view.cpp — the screen-menu pad.
#include "toolkit/view.h"

#include <algorithm>
#include <string>

#include "common/event.h"
#include "common/le.h"
#include "defaults/status.h"
#include "platform/gwl.h"
#include "toolkit/fkey.h"
#include "toolkit/list.h"
#include "toolkit/obj.h"
#include "toolkit/pane.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"
#include "toolkit/style.h"

ScreenMenuPad AUXPAD;

namespace {

constexpr std::int32_t kPadKey = 2;
constexpr float kPadPriority = 0.3f;
constexpr const char* kPadTitle = "Windows";
constexpr const char* kPadRows[2] = {"Select a window", "Item 8 on or off"};
// Interface colours of the pad: frames and texts.
constexpr int kFrameColour = 12, kTextColour = 1;
constexpr std::int32_t kToggledItem = 8;

// The buttons in the order they are made, with their row and column (-1:
// the whole row) in a pad of six rows.
struct PadButton {
    std::int32_t code;
    int row;
    int column;
};
constexpr PadButton kButtons[kAuxButtons] = {{8, 0, -1}, {7, 1, -1}, {4, 2, 0}, {6, 2, 1}, {5, 3, 0},
                                             {2, 3, 1},  {1, 4, 0},  {3, 4, 1}, {0, 5, -1}};
constexpr int kRows = 6;
constexpr float kGap = 0.04f;

bool Exists() {
    InterfaceObject* rec = nullptr;
    return UIT_obj_Find(AUXPAD.id, rec) == 0 && rec;
}

void SetVisible(bool on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on ? 1 : 0);
    UIT_obj_SetAttributes(AUXPAD.id, 1, &a);
}

std::int32_t RowText(std::int32_t row, const char*& text, ListRowAttributes&, std::int32_t) {
    return UIT_view_AuxMenuRow(row, text);
}
std::int32_t RowPicked(std::int32_t row, std::int16_t*, std::int32_t) {
    UIT_view_AuxMenuPick(row);
    return 0;
}
std::int32_t Closed(std::int32_t, std::int16_t*, std::int32_t) {
    UIT_view_AuxClosed();
    return 0;
}
const PaneMenu kPadMenu{2, RowText, RowPicked, Closed};

std::int32_t Display(InterfaceObject* record) {
    if (record) UIT_obj_DrawFrame(record);
    return UIT_view_AuxDisplay();  // it selects the pad's window itself
}

}  // namespace

std::int32_t UIT_view_SetAuxMode(std::int32_t on) {
    if (!on && AUXPAD.shown) UIT_view_HideAux();
    AUXPAD.mode = on ? 1 : 0;
    return AUXPAD.mode;
}

std::int32_t UIT_view_ToggleAux() { return AUXPAD.shown ? UIT_view_HideAux() : UIT_view_ShowAux(); }

std::int32_t UIT_view_ShowAux() {
    if (!AUXPAD.mode) return 0;
    if (Exists()) {
        SetVisible(true);
        UIT_obj_Redraw(AUXPAD.id);
    } else {
        const float* r = AUXPAD.rect;
        ObjectAttribute draw;
        draw.code = objattr::drawFn;
        draw.record = Display;
        ObjectAttribute title;
        title.code = objattr::title;
        title.text = kPadTitle;
        ObjectAttribute menu;
        menu.code = objattr::paneMenu;
        menu.paneMenu = &kPadMenu;
        const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]), draw,
                                         UIT_obj_AttrFloats(objattr::priority, kPadPriority), title, menu};
        if (const std::int32_t e = UIT_obj_Create(AUXPAD.id, OBJ_ROOT, 0, 5, attrs, PANE_TITLE); e != 0) return e;
        AUXPAD.made = 1;
        UIT_obj_Redraw(AUXPAD.id);
    }
    UIT_services().addListener(UIT_view_AuxInput);
    AUXPAD.shown = 1;
    UIT_fkey_Highlight(0, kPadKey, 1);
    GW_draw_Update();
    return 0;
}

std::int32_t UIT_view_HideAux() {
    if (Exists()) {
        UIT_services().removeHandler(UIT_view_AuxInput);
        SetVisible(false);
    }
    AUXPAD.shown = 0;
    UIT_fkey_Highlight(0, kPadKey, 0);
    GW_draw_Update();
    return 0;
}

void UIT_view_AuxClosed() { UIT_view_HideAux(); }

std::int32_t UIT_view_AuxMenuRow(std::int32_t row, const char*& text) {
    if (row < 0 || row > 1) return -1;
    text = kPadRows[row];
    return 0;
}

void UIT_view_AuxMenuPick(std::int32_t row) {
    kvdtrdv_status_printf("Screen-menu pad: menu row %d\n", static_cast<int>(row));
}

std::int32_t UIT_view_AuxDisplay() {
    GwKeepWindow keep;
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(AUXPAD.id, rec) != 0 || !rec) return 0;
    GW_win_Select(rec->handle);
    // A press names the button's segment: the pad's window is a window of keys.
    GW_win_SetOptions("position=keys");
    const float rowHeight = 2.0f / kRows;
    for (int i = 0; i < kAuxButtons; ++i) {
        const PadButton& b = kButtons[i];
        const float top = 1 - static_cast<float>(b.row) * rowHeight - kGap;
        const float bottom = top - rowHeight + 2 * kGap;
        const float left = b.column == 1 ? kGap : -1 + kGap;
        const float right = b.column == 0 ? -kGap : 1 - kGap;
        const std::int32_t key = kAuxButtonTag | b.code;
        AUXPAD.segments[i] = key;
        AUXPAD.codes[i] = b.code;
        GW_seg_Delete(key);
        GW_seg_Open(key);
        GW_draw_SelectPen(UIT_services().penOf(UIT_services().backgroundColour()));
        GW_draw_Polygon({{left, bottom}, {right, bottom}, {right, top}, {left, top}});
        GW_draw_SelectPen(UIT_style_InterfacePen(kFrameColour));
        GW_draw_Polyline({{left, bottom}, {right, bottom}, {right, top}, {left, top}, {left, bottom}});
        GW_draw_SelectPen(UIT_style_InterfacePen(kTextColour));
        GW_draw_Text((left + right) / 2, (top + bottom) / 2, std::to_string(b.code));
        GW_seg_Close();
    }
    return 0;
}

std::int32_t UIT_view_AuxInput(RawEvent* raw, std::int16_t*) {
    if (!AUXPAD.made || !raw || raw->kind != RAW_DEVICE || (raw->subKind != SUB_PICK && raw->subKind != SUB_KEY) ||
        raw->selectLength < 12)
        return -1;
    const std::int32_t words = std::min(raw->selectLength, kRawSelectBytes) / 4;
    if (le::s32(raw->select + 4 * (words - 1)) != GW_WINDOW_BASE + AUXPAD.id) return -1;
    const std::int32_t segment = le::s32(raw->select);
    const std::int32_t* hit = std::find(AUXPAD.segments, AUXPAD.segments + kAuxButtons, segment);
    if (hit == AUXPAD.segments + kAuxButtons || segment == 0) return -1;
    const std::int32_t code = AUXPAD.codes[hit - AUXPAD.segments];
    if (code == kToggledItem) {
        std::int32_t item = -1, has8 = 0;
        UIT_smenu_GetSelection(item, has8);
        UIT_smenu_SetItemSelected(has8 ? 0 : 1, kToggledItem);
    } else {
        UIT_smenu_SelectItem(code);
    }
    UIT_view_HideAux();
    return 0;
}

void UIT_view_Reset() {
    AUXPAD = ScreenMenuPad{};
    OVERVIEW = OverviewView{};
}

OverviewView OVERVIEW;

std::int32_t UIT_view_OpenOverview(std::int32_t& id) {
    id = 0;
    OVERVIEW.open = 1;
    return 0;
}

std::int32_t UIT_view_ScaleOverview(float cx, float cy, float width, float height) {
    OVERVIEW.centre[0] = cx;
    OVERVIEW.centre[1] = cy;
    OVERVIEW.size[0] = width;
    OVERVIEW.size[1] = height;
    return 0;
}

std::int32_t UIT_view_HideOverview() {
    OVERVIEW.open = 0;
    return 0;
}
