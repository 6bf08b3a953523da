// toolkit/keyarea.cpp — the function-key area's placements, display and
// press listener.
#include "toolkit/keyarea.h"

#include <algorithm>
#include <string>

#include "common/event.h"
#include "common/le.h"
#include "defaults/record.h"
#include "platform/gwl.h"
#include "toolkit/area.h"
#include "toolkit/fkey.h"
#include "toolkit/obj.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"
#include "toolkit/style.h"

namespace {

// The strip under the drawing area; its bottom edge is the message area's top.
constexpr float kKeyRect[4] = {-1, kKeyAreaTopEmpty, 1, kKeyAreaTop};
constexpr int kBackgroundColour = 2;
constexpr int kFrameColour = 8;

KeyAreaPlacements Fresh() {
    KeyAreaPlacements p;
    for (auto& r : p.rect) std::copy(kKeyRect, kKeyRect + 4, r);
    return p;
}

std::int32_t Index(std::int32_t kind) {
    switch (kind) {
    case 0: return 0;
    case 1: return 1;
    case 4: return 3;
    default: return 2;
    }
}

// The edges that follow the layout and the screen: the strip with keys,
// its height kept in pixels over the message area.
void Adjust() {
    const float ry = UIT_area_RowScale();
    for (auto& r : KEYPLACE.rect) {
        r[1] = -1 + (1 + kKeyAreaTopEmpty) * ry;
        r[3] = -1 + (1 + kKeyAreaTop) * ry;
    }
}

bool AnyKey() { return FKEYBARS.bars[0].highest > 0 || FKEYBARS.bars[1].highest > 0; }

void SetVisible(bool on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on ? 1 : 0);
    UIT_obj_SetAttributes(OBJ_KEY_AREA, 1, &a);
}

}  // namespace

KeyAreaPlacements KEYPLACE = Fresh();

std::int32_t UIT_keyarea_Create(std::int32_t layoutKind) {
    Adjust();
    KEYPLACE.current = Index(layoutKind);
    const float* r = KEYPLACE.rect[KEYPLACE.current];
    ObjectAttribute draw;
    draw.code = objattr::drawFn;
    draw.record = UIT_keyarea_Display;
    const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]), draw};
    const std::int32_t e = UIT_obj_Create(OBJ_KEY_AREA, OBJ_ROOT, 0, 2, attrs, 0);
    if (e != 0) return e;
    UIT_services().addListener(UIT_keyarea_Input);
    UIT_obj_Redraw(OBJ_KEY_AREA);
    return 0;
}

void UIT_keyarea_Relayout(std::int32_t layoutKind) {
    Adjust();
    KEYPLACE.current = Index(layoutKind);
    if (AnyKey()) {
        const float* r = KEYPLACE.rect[KEYPLACE.current];
        const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]);
        UIT_obj_SetAttributes(OBJ_KEY_AREA, 1, &a);
        SetVisible(true);
        UIT_obj_Redraw(OBJ_KEY_AREA);
    } else {
        // No key: the strip closes onto its bottom edge and shows nothing.
        for (auto& r : KEYPLACE.rect) r[3] = r[1];
        SetVisible(false);
    }
    UIT_smenu_Relayout();
    GW_draw_Update();
}

std::int32_t UIT_keyarea_Display(InterfaceObject* record) {
    if (!record) return -1;
    // The options and drawings below are the area's own window's.
    GwKeepWindow keep;
    UIT_obj_DrawFrame(record);
    GW_win_Select(record->handle);
    GW_win_SetOptions("position=keys");
    GW_win_SetOptions("background_pen=" + std::to_string(UIT_style_InterfacePen(kBackgroundColour)));
    GW_win_SetOptions("frame_pen=" + std::to_string(UIT_style_InterfacePen(kFrameColour)));
    // The bars' pictures are made anew; the keys stored on them are drawn
    // again, so that a redisplay never leaves an empty bar behind.
    for (std::int32_t bar = 0; bar < 2; ++bar) {
        GW_seg_Delete(UIT_fkey_BarSegment(bar));
        GW_seg_Open(UIT_fkey_BarSegment(bar));
        GW_seg_Close();
    }
    UIT_fkey_DrawAll();
    return 0;
}

std::int32_t UIT_keyarea_GetRect(float rect[4]) {
    if (!rect) return -1;
    std::copy(KEYPLACE.rect[KEYPLACE.current], KEYPLACE.rect[KEYPLACE.current] + 4, rect);
    return 0;
}

std::int32_t UIT_keyarea_Input(RawEvent* raw, std::int16_t* eventWord) {
    if (!raw || raw->kind != RAW_DEVICE || raw->subKind != SUB_KEY || raw->selectLength < 12) return -1;
    const std::int32_t words = std::min(raw->selectLength, kRawSelectBytes) / 4;
    const std::int32_t window = le::s32(raw->select + 4 * (words - 1));
    if (window != GW_WINDOW_BASE + OBJ_KEY_AREA) return -1;
    const std::int32_t code = le::s32(raw->select);
    const std::int32_t segment = le::s32(raw->select + 4);
    const std::int32_t bar = segment == UIT_fkey_BarSegment(0) ? 0 : 1;
    return UIT_fkey_Press(bar, code & 0xFF, code, eventWord);
}

void UIT_keyarea_Reset() { KEYPLACE = Fresh(); }
