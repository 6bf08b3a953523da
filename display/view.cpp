// display/view.cpp — the view control between the normal and the overview
// screen menus, the scale message, the redraw of group instances, the
// detail state on the message lines and the layer's key listener.
#include "display/view.h"

#include <algorithm>
#include <cstring>
#include <numbers>

#include "common/event.h"
#include "defaults/status.h"
#include "display/dlist.h"
#include "display/draw.h"
#include "display/seg.h"
#include "display/services.h"
#include "display/view_scale.h"
#include "platform/gwl.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/model.h"
#include "store/msg.h"
#include "store/scan.h"
#include "store/xfer.h"
#include "toolkit/obj.h"
#include "toolkit/smenu.h"

namespace {

// The menu actions that make no sense in the overview: disabled while it is shown.
constexpr std::int32_t kOverviewActions[3] = {20, 23, 16};
// Message 134 shows this scale while the overview is shown.
constexpr float kOverviewScale = 1.0f;
// The window's rotation attribute holds radians; message 135 shows degrees.
constexpr double kRotationToDegrees = 180.0 / std::numbers::pi;

void enableOverviewActions(std::int32_t on) {
    if (DisplayQuiet) return;
    for (std::int32_t code : kOverviewActions) DSP_services().enableAction(code, on);
}

void showScaleMessage(float scale) {
    if (DisplayQuiet) return;
    const double value = scale;
    MS_msg_ShowMessageReals(134, 1, &value);
}

bool switchTo(std::int32_t menu) { return UIT_smenu_Switch(menu) == 0; }

}  // namespace

void DSP_view_ShowContainer() {
    if (DisplayQuiet) return;
    std::int16_t isSub = 0;
    ElementHandle h;
    MS_cont_GetCurrent(isSub, h);
    if (isSub != 0 || h.number == 0) return;
    char name[2] = {' ', ' '};
    Status st = 0;
    MS_cont_FindByName(2, name, h, st);
    if (st == 0) {
        // One text parameter: the name, blank-filled to the field.
        char field[21];
        std::memset(field, ' ', sizeof field);
        field[0] = name[0];
        field[1] = name[1];
        field[20] = '\0';
        MS_msg_ShowMessageStrings(133, 1, field);
    }
    float pl[5] = {0, 0, 1, 0, 1};
    MS_cont_GetPlacement(isSub, pl);
    showScaleMessage(pl[4]);
}

void DSP_view_ShowScale() {
    if (DisplayQuiet) return;
    std::int32_t id = 0;
    if (UIT_smenu_GetCurrentButton(id) != 0 || id <= 0) return;
    ObjectAttribute a[2];
    a[0].code = objattr::zoom;
    a[1].code = objattr::rotation;
    if (UIT_obj_GetAttributes(id, 2, a) != 0) return;
    // As decimals a person reads: a scale below 1 would read "0.0" in the
    // exponent format of the message reals. An unturned window shows angle
    // 0, not minus 0.
    const double values[2] = {UIT_obj_AttrFloat(a[0], 0), 0.0 - UIT_obj_AttrFloat(a[1], 0) * kRotationToDegrees};
    MS_msg_ShowMessageReals(135, 2, values);
}

std::int32_t DSP_view_Control(std::int32_t mode) {
    std::int32_t m = -1;
    UIT_smenu_GetCurrent(m);
    switch (mode) {
    case 0: case 3: {
        if (m < 0 || m > 3) return -1;
        const std::int32_t target = m <= 1 ? 1 : 3;
        if (m != target) {
            enableOverviewActions(0);
            if (!switchTo(target)) {
                enableOverviewActions(1);
                return -1;
            }
        }
        const float centre[2] = {0, 0};
        DSP_view_SetCentre(centre);
        DSP_view_SetScale(1.0);
        if (mode == 0) DSP_view_RedrawGroups();
        showScaleMessage(kOverviewScale);
        if (mode == 3) UIT_obj_RootHandle();
        return 0;
    }
    case 1: case 2: {
        if (mode == 1) {
            ElementHandle grid;
            MS_model_GetGridElement(2, grid);
            if (grid.number != 0) {
                const std::int32_t key = DSP_seg_Key(kSegContainer, grid.model, 0);
                UIT_obj_DetachModel(1, key);
            }
        }
        std::int32_t target = -1;
        if (m == 1) target = 0;
        else if (m == 3) target = 2;
        if (target < 0 || !switchTo(target)) return -1;
        if (mode == 1) DSP_view_RedrawGroups();
        enableOverviewActions(1);
        std::int16_t isSub = 0;
        float pl[5] = {0, 0, 1, 0, 1};
        MS_cont_GetPlacement(isSub, pl);
        showScaleMessage(pl[4]);
        if (mode == 2) UIT_obj_RootHandle();
        return 0;
    }
    default:
        kvdtrdv_status_printf("view control: mode %d not known\n", static_cast<int>(mode));
        return -1;
    }
}

void DSP_view_RedrawGroups() {
    std::int32_t deferErase = 0;
    DSP_draw_GetDeferErase(deferErase);
    DSP_draw_SetDeferErase(0);
    std::uint16_t classes[8] = {};
    std::uint16_t flag = 0, position = 1;
    MS_scan_GetState(classes, flag, position);
    std::int16_t isSub = 0;
    ElementHandle cur;
    MS_cont_GetCurrent(isSub, cur);
    const std::uint16_t only6[8] = {6, 0, 0, 0, 0, 0, 0, 0};
    MS_scan_PutState(only6, isSub ? 0 : 1, 1);
    // The instances draw their group's picture inside their own segments, so
    // there is no shared group picture to prepare first: erase and draw.
    const std::int32_t entries = CURMODEL.dirSize / 8;
    const std::int64_t maxSteps = std::max<std::int64_t>(MS_cont_WalkStepLimit(), 1) + 1;
    ElementHandle e{}, next{};
    MS_cont_NextElement({}, e);
    for (std::int64_t steps = 0; e.number != 0 && e.number < entries && steps < maxSteps; ++steps) {
        MS_cont_NextElement(e, next);
        std::int16_t A[kAttributeWords] = {};
        std::int16_t len = 0;
        MS_attr_GetAttributes(e, A, len);
        if (A[0] == 2001) {
            std::int16_t drawn = 0;
            DSP_draw_Element(5, 1, e, drawn);
            DSP_draw_Element(5, 0, e, drawn);
        }
        e = next;
    }
    MS_scan_PutState(classes, flag, position);
    DSP_seg_DropPending();
    DSP_draw_SetDeferErase(deferErase);
}

void DSP_view_ShowSheetInfo() {
    DSP_services().clearLine(3);
    ElementHandle container{};
    std::int16_t number = 0;
    DSP_services().currentDetail(container, number);
    MS_msg_ShowMessageWords(2, 1, &number);
    std::int16_t word = 0;
    std::int32_t counts[2] = {0, 0};
    char name[9] = "        ";
    if (number > 0) {
        std::uint16_t words[27] = {};
        MS_elem_ReadWords(container, 27, 0, words);
        word = static_cast<std::int16_t>(words[26]);
        Status st = 0;
        MS_elem_GetContainerName(container, name, st);
        if (st != 0) return;  // not a named container: nothing more to show
        name[8] = 0;
        MS_xfer_AddSelection(container, counts);
    }
    MS_msg_ShowMessageWords(3, 1, &word);
    MS_msg_ShowMessageValues(4, 2, counts);
    MS_msg_ShowMessageText(69, name);
}

std::int32_t DSP_view_EventHandler(RawEvent* raw, std::int16_t*) {
    if (!raw || raw->kind != RAW_KEY || raw->key[0] != 'f') return -1;
    if (raw->key[1] == '4') {
        GW_win_SetExtent(-1, 1, -1, 1);
        return 0;
    }
    if (raw->key[1] == '3') {
        if (DSP_view_GetBusyFlag()) DSP_view_RedrawAll();
        return 0;
    }
    return -1;
}
