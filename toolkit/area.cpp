// toolkit/area.cpp — the prompt area's placement, the root view, the aspect
// correction, the help key and the saved pop-up area.
#include "toolkit/area.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/gwl.h"
#include "toolkit/bmp.h"
#include "toolkit/echo.h"
#include "toolkit/obj.h"
#include "toolkit/prompt.h"
#include "toolkit/services.h"

namespace {

// The prompt area is the strip above the drawing area, the same for every
// layout: the layout's button panel stands beside the drawing area only.
constexpr float kPromptRect[4] = {-1, 0.9f, 1, 1};
// Help for the current context.
constexpr std::int32_t kHelpCurrent = 1;

struct AspectState {
    bool known = false;
    float value = 1;
};
AspectState g_aspect;

PromptPlacements FreshPrompt() {
    PromptPlacements p;
    for (auto& r : p.rect) std::copy(kPromptRect, kPromptRect + 4, r);
    return p;
}

std::int32_t PromptIndex(std::int32_t kind) { return kind == 0 ? 0 : kind == 1 ? 1 : 2; }

// Two numbers of a size text "w,h" (the comma read as a blank).
bool ReadPair(std::string text, double& a, double& b) {
    std::replace(text.begin(), text.end(), ',', ' ');
    return std::sscanf(text.c_str(), "%lf %lf", &a, &b) == 2;
}

bool MapCorner(float x, float y, float& px, float& py) {
    std::array<float, 3> out{};
    if (GW_conv_Point(GwSpace::window, GwSpace::device, {x, y, 0}, out) != GW_OK) return false;
    px = out[0];
    py = out[1];
    return std::isfinite(px) && std::isfinite(py);
}

}  // namespace

PromptPlacements PROMPTPLACE = FreshPrompt();
SavedPopupArea POPUPAREA;

namespace {

// The screen the strips are laid out for, in pixels.
constexpr float kDesignWidth = 1024, kDesignHeight = 768;

// The screen's size in pixels, as the layer gives the main picture's.
bool ScreenPixels(float& w, float& h) {
    std::string text;
    double a = 0, b = 0;
    if (GW_pict_GetSizeText(GW_MAIN_PICTURE, text) != GW_OK || !ReadPair(text, a, b) || !(a > 0 && b > 0)) return false;
    w = static_cast<float>(a);
    h = static_cast<float>(b);
    return true;
}

// The bottom edge of the prompt area: its height kept in pixels.
float PromptBottom() { return 1 - (1 - kPromptRect[1]) * UIT_area_RowScale(); }

void FollowScreen() {
    const float bottom = PromptBottom();
    for (auto& r : PROMPTPLACE.rect) r[1] = bottom;
}

}  // namespace

float UIT_area_RowScale() {
    float w = 0, h = 0;
    return ScreenPixels(w, h) ? kDesignHeight / h : 1;
}

float UIT_area_ColumnScale() {
    float w = 0, h = 0;
    return ScreenPixels(w, h) ? kDesignWidth / w : 1;
}


std::int32_t UIT_area_LayoutWidth(float& width) {
    float e[4] = {};
    if (UIT_services().layoutExtents(e) != 0) return -1;
    width = e[2] - e[0];
    return 0;
}

// --- Prompt area -------------------------------------------------------------

std::int32_t UIT_area_CreatePrompt(std::int32_t layoutKind) {
    FollowScreen();
    PROMPTPLACE.current = PromptIndex(layoutKind);
    const float* r = PROMPTPLACE.rect[PROMPTPLACE.current];
    ObjectAttribute draw;
    draw.code = objattr::drawFn;
    draw.record = UIT_prompt_Display;
    const ObjectAttribute attrs[] = {UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]), draw};
    const std::int32_t e = UIT_obj_Create(OBJ_PROMPT_AREA, OBJ_ROOT, 0, 2, attrs, 0);
    if (e != 0) return e;
    PROMPTAREA.made = 1;
    UIT_services().addListener(UIT_prompt_TextInput);
    UIT_services().addListener(UIT_prompt_KeyInput);
    UIT_obj_Redraw(OBJ_PROMPT_AREA);
    return 0;
}

std::int32_t UIT_area_RelayoutPrompt(std::int32_t layoutKind) {
    FollowScreen();
    PROMPTPLACE.current = PromptIndex(layoutKind);
    const float* r = PROMPTPLACE.rect[PROMPTPLACE.current];
    const ObjectAttribute a = UIT_obj_AttrFloats(objattr::rect, r[0], r[1], r[2], r[3]);
    return UIT_obj_SetAttributes(OBJ_PROMPT_AREA, 1, &a);
}

std::int32_t UIT_area_GetPromptRect(float rect[4]) {
    if (!rect) return -1;
    std::copy(PROMPTPLACE.rect[PROMPTPLACE.current], PROMPTPLACE.rect[PROMPTPLACE.current] + 4, rect);
    return 0;
}

std::int32_t UIT_area_Reserve(float*) { return -1; }

// --- Root view, aspect, help key -------------------------------------------------

std::int32_t UIT_area_ResetRootView(std::int32_t, std::int16_t*) {
    GW_win_Select(GW_ROOT_WINDOW);
    GW_view_SetPosition(0, 0, -5);
    GW_view_SetTarget(0, 0, 0);
    GW_view_SetUp(0, 1, 0);
    GW_view_SetField(2, 2);
    GW_draw_Update();
    return GW_ROOT_WINDOW;
}

float UIT_area_Aspect() {
    GwKeepWindow keep;
    if (g_aspect.known) return g_aspect.value;
    g_aspect.known = true;
    g_aspect.value = 1;
    std::string first, second;
    // The root window spans the main window's drawing space; selecting a
    // handle the layer has no window for would make one.
    GW_win_SelectByName(GW_ROOT_NAME);
    if (GW_win_GetSizeText(first) != GW_OK) return g_aspect.value;
    float pw = 0, ph = 0;
    if (GW_query_PhysicalSize(pw, ph) != GW_OK) return g_aspect.value;
    char text[64];
    std::snprintf(text, sizeof text, "%g,%g", static_cast<double>(pw), static_cast<double>(ph));
    second = text;
    double w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    if (!ReadPair(first, w1, h1) || !ReadPair(second, w2, h2)) return g_aspect.value;
    // A height of 0 gives no ratio: the correction stays 1.
    if (!(h1 > 0 && h2 > 0 && w1 > 0 && w2 > 0)) return g_aspect.value;
    const double r1 = w1 / h1, r2 = w2 / h2;
    if (r2 < r1) g_aspect.value = static_cast<float>(r2 / r1);
    return g_aspect.value;
}

std::int32_t UIT_area_HelpKey(std::int32_t, std::int16_t*) { return UIT_services().help(kHelpCurrent, 0); }

// --- Saved pop-up area ---------------------------------------------------------------

std::int32_t UIT_area_NewSaveHandle() {
    POPUPAREA.shown = 0;
    return 1;
}

std::int32_t UIT_area_SaveUnder(std::int32_t number, std::int32_t windowId, std::int32_t code, const float* rect) {
    GwKeepWindow keep;
    if (number < 1) return -1;
    UIT_echo_Crosshair(nullptr, 1);
    if (POPUPAREA.shown) UIT_area_RestoreUnder(number, code);
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!rect) {
        InterfaceObject* rec = nullptr;
        // A window that is not there has no corners: nothing is saved.
        if (UIT_obj_Find(windowId, rec) != 0 || !rec || GW_win_Select(rec->handle) != GW_OK) return 0;
        if (!MapCorner(-1, -1, x1, y1) || !MapCorner(1, 1, x2, y2)) return 0;
    } else {
        if (GW_win_Select(GW_WINDOW_BASE + code) != GW_OK) return 0;
        if (!MapCorner(rect[0], rect[1], x1, y1) || !MapCorner(rect[2], rect[3], x2, y2)) return 0;
    }
    const long ax = std::lround(x1 - kPopupMargin), ay = std::lround(y1 + kPopupMargin);
    const long bx = std::lround(x2 + kPopupMargin), by = std::lround(y2 - kPopupMargin);
    POPUPAREA.left = static_cast<std::int32_t>(std::max(0L, ax));
    POPUPAREA.top = static_cast<std::int32_t>(std::max(0L, by));
    POPUPAREA.width = static_cast<std::int32_t>(std::max(1L, std::labs(bx - ax)));
    POPUPAREA.height = static_cast<std::int32_t>(std::max(1L, std::labs(by - ay)));
    UIT_bmp_SaveScreenArea();
    POPUPAREA.shown = 1;
    return 0;
}

std::int32_t UIT_area_RestoreUnder(std::int32_t number, std::int32_t code) {
    GwKeepWindow keep;
    if (number < 1) return -1;
    if (!POPUPAREA.shown) return 0;
    GW_win_Select(GW_WINDOW_BASE + code);
    UIT_bmp_RestoreScreenArea();
    POPUPAREA.shown = 0;
    UIT_echo_Crosshair(nullptr, 2);
    return 0;
}

std::int32_t UIT_area_ForgetSaved(std::int32_t code) {
    if (code == 0) return -1;
    if (code == -1) POPUPAREA.shown = 0;
    return 0;
}

void UIT_area_Reset() {
    PROMPTPLACE = FreshPrompt();
    POPUPAREA = SavedPopupArea{};
    g_aspect = AspectState{};
}
