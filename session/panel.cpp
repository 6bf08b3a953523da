// session/panel.cpp — the panel control entry: opening and closing the two
// numbered control panels and their key.
#include "session/panel.h"

#include <cstdio>

#include "defaults/status.h"
#include "display/seg.h"
#include "platform/gwl.h"
#include "session/input.h"
#include "session/trace.h"
#include "toolkit/desc.h"
#include "toolkit/fkey.h"
#include "toolkit/obj.h"

ControlPanelState CONTROLPANEL;

namespace {

constexpr const char* kTraceOpening = "Panel control entry";
constexpr const char* kTraceOp = "  operation %d";
constexpr const char* kTraceResult = "  result %d";
constexpr const char* kTraceClosing = "Panel control exit";
// The event word of a panel's button and of its key.
constexpr std::int16_t kPanelEventWord = 7;

void OpenPanel(int n) {
    ControlPanelState& p = CONTROLPANEL;
    p.open = static_cast<std::int16_t>(n);
    std::snprintf(p.name, sizeof p.name, kControlPanelFormats[n - 1], n);
    SES_panel_OpenForm();
}

}  // namespace

void SES_panel_Reset() {
    if (CONTROLPANEL.windowId >= 0) SES_panel_Free();
    if (CONTROLPANEL.keyState >= 0) {
        std::int32_t status = 0;
        UIT_fkey_Remove(CONTROLPANEL.keyCode, status);
    }
    CONTROLPANEL = ControlPanelState{};
}

std::int32_t SES_panel_Control(std::int16_t op) {
    const bool tracing = CONTROLPANEL.trace == 1;
    if (tracing) {
        SES_trace_Text(kTraceOpening);
        SES_trace_Value(kTraceOp, op);
        CONTROLPANEL.trace = 0;
    }
    const std::int32_t result = SES_panel_Switch(op);
    if (result == PANEL_NOT_INITIALISED) SES_trace_WriteRequest(kControlTraceRequest, nullptr);
    if (tracing) {
        SES_trace_Value(kTraceResult, result);
        SES_trace_Text(kTraceClosing);
        CONTROLPANEL.trace = 1;
    }
    return result;
}

std::int32_t SES_panel_Switch(std::int16_t op) {
    ControlPanelState& p = CONTROLPANEL;
    if (p.available == 0) return PANEL_NOT_AVAILABLE;
    if (p.initialised == 0) return PANEL_NOT_INITIALISED;
    if (op < -2 || op > 2) return PANEL_BAD_OP;
    switch (op) {
    case 0:
        if (p.open != 0) SES_panel_Free();
        p.open = 0;
        break;
    case 1:
    case 2: {
        const int other = op == 1 ? 2 : 1;
        if (p.open == other) {
            SES_panel_Free();
            p.open = 0;
        }
        if (p.open == 0) OpenPanel(op);
        break;
    }
    case -1:
        if (p.keyState == -1) {
            std::int32_t status = 0, slot = 0;
            UIT_fkey_Define(kControlKeyBar, kControlKeySlot, kControlKeyNumber, SES_panel_OnKey, status, slot);
            if (status == FKEY_PLACED) {
                p.keyCode = static_cast<std::int16_t>(kControlKeyBar * 256 + slot);
                p.keyState = 0;
            }
        }
        break;
    case -2:
        if (p.keyState != -1) {
            std::int32_t status = 0;
            UIT_fkey_Remove(p.keyCode, status);
            p.keyState = -1;
        }
        break;
    default: break;
    }
    return PANEL_DONE;
}

void SES_panel_Free() {
    ControlPanelState& p = CONTROLPANEL;
    UIT_panel_EndEdit(p.panel.get());
    SES_input_RemoveHandler(SES_panel_Event);
    if (p.windowId >= 0) UIT_obj_Destroy(p.windowId);
    p.windowId = -1;
    UIT_panel_Free(p.panel);
}

void SES_panel_OpenForm() {
    ControlPanelState& p = CONTROLPANEL;
    DSP_seg_Flush();
    p.windowId = UIT_desc_CreateForm(p.name, OBJ_DRAWING_AREA, SES_panel_Draw, SES_panel_OnClose, SES_panel_Event);
    if (p.windowId != -1) {
        UIT_obj_Redraw(p.windowId);
        return;
    }
    // Without its form the panel is not open: the next opening tries again.
    kvdtrdv_status_printf("Control panel %d: its description %s cannot be read\n", p.open, p.name);
    p.open = 0;
}

std::int32_t SES_panel_Draw(InterfaceObject* record) {
    ControlPanelState& p = CONTROLPANEL;
    if (record == nullptr || p.windowId < 0) return 0;
    UIT_obj_DrawFrame(record);
    UIT_panel_Free(p.panel);
    UIT_desc_CreatePanel(p.name, p.panel, 0, GW_WINDOW_BASE + p.windowId, p.windowId);
    return 0;
}

std::int32_t SES_panel_OnClose(std::int32_t) {
    if (CONTROLPANEL.open != 0) SES_panel_Free();
    CONTROLPANEL.open = 0;
    return 0;
}

std::int32_t SES_panel_Event(RawEvent* raw, std::int16_t* result) {
    ControlPanelState& p = CONTROLPANEL;
    PanelItem* item = nullptr;
    if (!p.panel || UIT_panel_FilterEvent(raw, p.panel.get(), item) != 1 || item == nullptr) return -1;
    if (result) *result = kPanelEventWord;
    p.hit = 1;
    p.hitKey = static_cast<std::int16_t>(item->key);
    return 0;
}

std::int32_t SES_panel_OnKey(std::int32_t, std::int16_t* result) {
    if (result) *result = kPanelEventWord;
    CONTROLPANEL.keyState = 1;
    return 0;
}
