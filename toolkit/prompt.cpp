// toolkit/prompt.cpp — the prompt area's look, rows and listeners.
#include "toolkit/prompt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/event.h"
#include "common/le.h"
#include "platform/gwl.h"
#include "toolkit/area.h"
#include "toolkit/key.h"
#include "toolkit/obj.h"
#include "toolkit/panel.h"
#include "toolkit/services.h"
#include "toolkit/style.h"

PromptAreaState PROMPTAREA;

namespace {

constexpr const char* kStyle = "PROMPT";
// The echo's text size: the aspect correction times this.
constexpr float kEchoSize = 1.0f;
constexpr float kCellPixels = 16;
// The first row's baseline lies this far below the window's top edge (the
// renderer draws the echo in the first cell row); the second row's this far
// above its bottom edge.
constexpr float kFirstBaseline = 16;
constexpr float kSecondFromBottom = 2;

InterfaceObject* Area() {
    InterfaceObject* rec = nullptr;
    return UIT_obj_Find(OBJ_PROMPT_AREA, rec) == 0 ? rec : nullptr;
}

}  // namespace

std::int32_t UIT_prompt_Display(InterfaceObject* record) {
    if (!record) return -1;
    // The options and drawings below are the area's own window's.
    GwKeepWindow keep;
    UIT_obj_DrawFrame(record);
    GW_win_Select(record->handle);
    PanelStyle style;
    const std::int32_t found = UIT_style_Find(kStyle, style);
    // A press on an option names its piece: the window is a window of keys.
    GW_win_SetOptions("position=keys");
    GW_win_SetOptions("frame_pen=" + std::to_string(style.body.colours[1]));
    PROMPTAREA.echoSize = UIT_area_Aspect() * kEchoSize;
    char text[48];
    std::snprintf(text, sizeof text, "echo_size=%g", static_cast<double>(PROMPTAREA.echoSize));
    GW_win_SetOptions(text);
    return found;
}

std::int32_t UIT_prompt_TextInput(RawEvent* raw, std::int16_t* eventWord) {
    if (!raw || raw->kind != RAW_TEXT || !UIT_panel_EchoChanged()) return -1;
    // Only the prompt's own echo: a panel's edit field or the text-input
    // panel reads its typing itself.
    if (UIT_services().echoField() != GW_WINDOW_BASE + OBJ_PROMPT_AREA || UIT_services().textSessionActive()) return -1;
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::clamp(raw->textLength, 0, kRawTextBytes)),
                                                kPromptTextChars);
    std::memcpy(PROMPTAREA.text, raw->text, n);
    PROMPTAREA.text[n] = '\0';
    PROMPTAREA.kind = raw->textKind;
    if (eventWord) *eventWord = EV_TEXT;
    return 0;
}

std::int32_t UIT_prompt_GetText(char* text, std::int32_t* kind) {
    if (text) std::memcpy(text, PROMPTAREA.text, sizeof PROMPTAREA.text);
    if (kind) *kind = PROMPTAREA.kind;
    return 0;
}

std::int32_t UIT_prompt_KeyInput(RawEvent* raw, std::int16_t* eventWord) {
    if (!raw || raw->kind != RAW_DEVICE || raw->subKind != SUB_KEY || raw->selectLength < 12) return -1;
    const std::int32_t window = le::s32(raw->select + 8);
    if (window != GW_WINDOW_BASE + OBJ_PROMPT_AREA) return -1;
    const std::int32_t code = UIT_services().promptKeyCode(le::s32(raw->select));
    if (code < 0) return -1;
    UIT_key_SetLast(static_cast<std::int16_t>(code >> 8), static_cast<std::int16_t>(code & 0xFF));
    if (eventWord) *eventWord = EV_FKEY;
    return 0;
}

void UIT_prompt_SaveState() {
    if (!Area()) return;
    const MessageLinesView v = UIT_services().messageLines();
    if (!v.rows || !v.words) return;
    std::memcpy(PROMPTAREA.rows, v.rows, sizeof PROMPTAREA.rows);
    std::memcpy(PROMPTAREA.words, v.words, sizeof PROMPTAREA.words);
    GW_draw_Update();
}

void UIT_prompt_RestoreState() {
    if (!Area()) return;
    const MessageLinesView v = UIT_services().messageLines();
    if (!v.rows || !v.words) return;
    std::memcpy(v.rows, PROMPTAREA.rows, sizeof PROMPTAREA.rows);
    std::memcpy(v.words, PROMPTAREA.words, sizeof PROMPTAREA.words);
    for (int i = 0; i < 4; ++i) {
        if (v.number) v.number[i] = static_cast<std::int16_t>(PROMPTAREA.rows[i][2]);
        if (v.length) v.length[i] = static_cast<std::int16_t>(PROMPTAREA.rows[i][5]);
        if (v.attribute) v.attribute[i] = static_cast<std::int16_t>(PROMPTAREA.rows[i][4]);
    }
    GW_draw_Update();
}

std::int32_t UIT_prompt_RowY(std::int32_t row, float& y) {
    GwKeepWindow keep;
    InterfaceObject* rec = Area();
    if (!rec || !PROMPTAREA.made || (row != 1 && row != 2)) return -1;
    float w = 0, h = 0;
    GW_win_Select(rec->handle);
    if (GW_win_GetSize(w, h) != GW_OK || !(h > 0)) {
        y = row == 1 ? 0.2f : -0.8f;
        return 0;
    }
    const float baseline = row == 1 ? std::min(kFirstBaseline, h) : std::max(h - kSecondFromBottom, kCellPixels);
    y = 1 - 2 * baseline / h;
    return 0;
}

void UIT_prompt_Reset() { PROMPTAREA = PromptAreaState{}; }
