// toolkit/msgarea.cpp — the message area's placements, lines and look.
#include "toolkit/msgarea.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "defaults/record.h"
#include "platform/gwl.h"
#include "toolkit/area.h"
#include "toolkit/fkey.h"
#include "toolkit/obj.h"
#include "toolkit/services.h"
#include "toolkit/smenu.h"
#include "toolkit/style.h"

namespace {

// The strip along the bottom edge, under the function-key area: three lines
// of the renderer's 16-pixel cells at 15 pixels apart fill its 46 pixels.
constexpr float kMessageRect[4] = {-1, -1, 1, -0.88f};
constexpr int kFullLines = 3;
constexpr std::int32_t kToggleKey = 8;
constexpr const char* kStyle = "MESSAGE";
constexpr float kCellPixels = 16;

MessageAreaState Fresh() {
    MessageAreaState s;
    for (auto& r : s.rect) std::copy(kMessageRect, kMessageRect + 4, r);
    return s;
}

std::int32_t Index(std::int32_t kind) {
    switch (kind) {
    case 0: return 0;
    case 1: return 1;
    case 3: return 2;
    default: return 3;
    }
}

bool Exists() {
    InterfaceObject* rec = nullptr;
    return UIT_obj_Find(OBJ_MESSAGE_AREA, rec) == 0 && rec;
}

int Mask() { return DEFAULTS.message_line_mask & 7; }
int ShownLines() { return std::popcount(static_cast<unsigned>(Mask())); }

void SetVisible(bool on) {
    const ObjectAttribute a = UIT_obj_AttrByte(objattr::visible, on ? 1 : 0);
    UIT_obj_SetAttributes(OBJ_MESSAGE_AREA, 1, &a);
}

// Puts the full heights of A2 and A3 back.
void RestoreHeights() {
    for (int i = 0; i < 2; ++i) {
        float* r = MSGAREA.rect[2 + i];
        if (MSGAREA.savedHeight[i] != 0) r[1] = r[3] - MSGAREA.savedHeight[i];
    }
}

}  // namespace

MessageAreaState MSGAREA = Fresh();

namespace {

// The placements anew for the screen as it is: the strip along the bottom
// edge keeps its height in pixels; the lines shown shorten it again when it
// is drawn.
void FollowScreen() {
    const float top = -1 + (1 + kMessageRect[3]) * UIT_area_RowScale();
    for (auto& r : MSGAREA.rect) {
        r[1] = -1;
        r[3] = top;
    }
    MSGAREA.savedHeight[0] = MSGAREA.savedHeight[1] = 0;
    MSGAREA.drawnShown = 0;
}

}  // namespace

std::int32_t UIT_msgarea_Create(std::int32_t layoutKind) {
    FollowScreen();
    MSGAREA.current = Index(layoutKind);
    const float* r = MSGAREA.rect[MSGAREA.current];
    ObjectAttribute draw;
    draw.code = objattr::drawFn;
    draw.record = UIT_msgarea_Display;
    const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]), draw};
    const std::int32_t e = UIT_obj_Create(OBJ_MESSAGE_AREA, OBJ_ROOT, 0, 2, attrs, 0);
    if (e != 0) return e;
    MSGAREA.made = 1;
    MSGAREA.drawnShown = 0;
    UIT_msgarea_Draw(0, 0, 0);
    return 0;
}

void UIT_msgarea_Relayout(std::int32_t layoutKind) {
    FollowScreen();
    MSGAREA.current = Index(layoutKind);
    UIT_msgarea_Draw(0, 0, 0);
}

void UIT_msgarea_Draw(std::int32_t, std::int32_t redraw, std::int32_t toggle) {
    if (!Exists()) return;
    if (toggle) MSGAREA.shown = MSGAREA.shown ? 0 : 1;
    const int n = ShownLines();
    if (MSGAREA.shown) {
        if (!MSGAREA.drawnShown || redraw) {
            RestoreHeights();
            for (int i = 0; i < 2; ++i) {
                float* r = MSGAREA.rect[2 + i];
                MSGAREA.savedHeight[i] = r[3] - r[1];
                // The bottom edge moves up by the share of the lines not shown.
                r[1] = r[3] - MSGAREA.savedHeight[i] * static_cast<float>(n) / kFullLines;
            }
            MSGAREA.drawnShown = 1;
        }
    } else {
        RestoreHeights();
        MSGAREA.savedHeight[0] = MSGAREA.savedHeight[1] = 0;
        MSGAREA.drawnShown = 0;
    }
    MSGAREA.rect[0][1] = MSGAREA.rect[1][1] = MSGAREA.rect[3][1];
    const float* r = MSGAREA.rect[MSGAREA.current];
    if (MSGAREA.shown && r[1] < r[3]) {
        const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]);
        UIT_obj_SetAttributes(OBJ_MESSAGE_AREA, 1, &a);
        SetVisible(true);
        UIT_obj_Redraw(OBJ_MESSAGE_AREA);
        // The lines move with the area's height.
        UIT_services().redrawMessageLines();
    } else {
        // Hidden, or no line to show: the area is drawn empty.
        SetVisible(false);
    }
    if (redraw) {
        UIT_smenu_Relayout();
        UIT_fkey_Highlight(0, kToggleKey, MSGAREA.shown);
    }
    GW_draw_Update();
}

std::int32_t UIT_msgarea_Toggle(std::int32_t, std::int16_t*) {
    UIT_msgarea_Draw(0, 1, 1);
    return 0;
}

std::int32_t UIT_msgarea_Display(InterfaceObject* record) {
    if (!record) return -1;
    // The options and drawings below are the area's own window's.
    GwKeepWindow keep;
    UIT_obj_DrawFrame(record);
    GW_win_Select(record->handle);
    PanelStyle style;
    const std::int32_t found = UIT_style_Find(kStyle, style);
    // The lines are drawn in the style's first colour on the window's own
    // background; the frame takes the second.
    GW_win_SetOptions("frame_pen=" + std::to_string(style.body.colours[1]));
    return found;
}

std::int32_t UIT_msgarea_GetRect(float rect[4]) {
    if (!rect) return -1;
    std::copy(MSGAREA.rect[MSGAREA.current], MSGAREA.rect[MSGAREA.current] + 4, rect);
    return 0;
}

std::int32_t UIT_msgarea_LineY(std::int32_t line, float& y) {
    GwKeepWindow keep;
    if (!MSGAREA.made && line >= 1 && line <= 3) {
        y = 0.6f - 0.6f * static_cast<float>(line - 1);
        return 0;
    }
    if (line < 1 || line > 3 || !(Mask() & (1 << (line - 1))) || !MSGAREA.shown) return -1;
    InterfaceObject* rec = nullptr;
    if (UIT_obj_Find(OBJ_MESSAGE_AREA, rec) != 0 || !rec) return -1;
    int k = 0;  // the line's place among the lines shown, from the top
    for (int l = 1; l < line; ++l)
        if (Mask() & (1 << (l - 1))) ++k;
    const int n = ShownLines();
    float w = 0, h = 0;
    GW_win_Select(rec->handle);
    if (GW_win_GetSize(w, h) != GW_OK || !(h > 0)) {
        y = 1 - 2 * (static_cast<float>(k) + 1) / static_cast<float>(n);
        return 0;
    }
    // Each line's text cell stands in the middle of its share of the height.
    const float share = h / static_cast<float>(n);
    const float baseline = static_cast<float>(k) * share + (share - kCellPixels) / 2 + kCellPixels;
    y = 1 - 2 * std::min(baseline, h + 1) / h;
    return 0;
}

void UIT_msgarea_SaveLines() {
    if (!Exists()) return;
    const MessageLinesView v = UIT_services().messageLines();
    if (!v.text) return;
    for (int i = 0; i < 4; ++i) {
        std::memcpy(MSGAREA.saved[i], v.text[i], 100);
        MSGAREA.saved[i][100] = '\0';
    }
    GW_draw_Update();
}

void UIT_msgarea_RestoreLines() {
    if (!Exists()) return;
    const MessageLinesView v = UIT_services().messageLines();
    if (!v.text) return;
    for (int i = 0; i < 4; ++i) {
        std::memcpy(v.text[i], MSGAREA.saved[i], 100);
        v.text[i][100] = '\0';
    }
    UIT_services().redrawMessageLines();
    GW_draw_Update();
}

void UIT_msgarea_Reset() { MSGAREA = Fresh(); }
