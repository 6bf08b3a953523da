#include "commands/construct/cmd.h"

#include <algorithm>
#include <cmath>

#include "commands/construct/circle.h"
#include "commands/construct/line.h"
#include "commands/construct/point.h"
#include "display/draw.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/msg.h"
#include "store/scan.h"
#include "toolkit/key.h"

namespace {

constexpr std::uint16_t kAcceptMask = 0x7e00;
constexpr std::uint16_t kCommandOnlyMask = 0x200;
constexpr std::int16_t kMenuF1 = 7;
constexpr std::int16_t kMenuF1Chain = 8;

void ClearPrompts() {
    SES_msg_ClearLine(2);
    SES_msg_ClearLine(3);
}

void SelectSection(std::int16_t section) {
    std::int16_t status = 0;
    SES_msg_SelectSection(section, status);
}

void LastKey(std::int16_t& group, std::int16_t& number) {
    group = number = 0;
    SES_input_GetLastKey(group, number);
}

}  // namespace

void CON_cmd_EnableKeys() {
    // The key bars are not built yet; their select events reach the
    // construction commands through the function-key listener.
    SES_input_AddListener(UIT_key_HandleEvent);
}

std::int16_t CON_cmd_Wait(std::uint16_t mask) {
    std::int16_t word = 0;
    SES_input_Wait(mask, word);
    if (word == SES_EVENT_ENDED || INPEVT.cls == SES_EVENT_ENDED) return kConEnded;
    return static_cast<std::int16_t>(INPEVT.cls);
}

std::int16_t CON_cmd_AcceptStep(std::int16_t msg) {
    std::int16_t drawn = 0;
    const ElementHandle all{};
    DSP_draw_Element(3, 0, all, drawn);
    if (!drawn) return 0;
    SES_msg_Show(msg);
    bool hidden = false;
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kAcceptMask);
        ClearPrompts();
        if (cls == EV_NODATA) {
            DSP_draw_ShowHide(hidden ? 1 : 2, all);
            hidden = !hidden;
            continue;
        }
        if (hidden) DSP_draw_ShowHide(3, all);
        MS_cont_CommitOrRollback(1);
        return cls;
    }
}

std::int16_t CON_cmd_StoreFailure(std::int16_t msg) {
    SES_msg_Show(msg);
    const std::int16_t cls = CON_cmd_Wait(kCommandOnlyMask);
    return cls == EV_FKEY ? 0 : 1;
}

Status CON_cmd_StoreReals(std::int16_t* spec, std::int16_t n, const float* reals, ElementHandle& h) {
    std::uint32_t data[16] = {};
    const int count = std::clamp<int>(n, 0, 16);
    std::copy(reals, reals + count, reinterpret_cast<float*>(data));
    std::uint16_t serial = 0;
    Status status = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(count), data, serial, h, status);
    return status;
}

void CON_cmd_ShowReals(std::int16_t n, std::int16_t count, const float* values) {
    MS_msg_ShowMessageDwords(n, count, values);
}

std::int16_t CON_cmd_ReadReals(std::int16_t n, float* values) {
    std::int16_t count = 0;
    std::int16_t end = 0;
    SES_num_ReadReals(n, count, values, end);
    if (end == 1) return 0;
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(values[i])) return 0;
    return count;
}

void CON_cmd_ReadPlacement(float placement[5]) {
    std::int16_t isSub = 0;
    MS_cont_GetPlacement(isSub, placement);
    if (isSub) {
        const float identity[5] = {0, 0, 1, 0, 1};
        std::copy(identity, identity + 5, placement);
    }
}

void CON_cmd_F1PointLine(std::int16_t& status) {
    CON_cmd_EnableKeys();
    SES_msg_Erase(0);
    SelectSection(1);
    ClearPrompts();
    CON_cmd_ReadPlacement(CONPOINTLINE.placement);
    CONPOINTLINE.option = 1;
    SES_msg_ShowOnLine(kMenuF1, CONPOINTLINE.option);
    for (;;) {
        ClearPrompts();
        std::int16_t result = 0;
        switch (CONPOINTLINE.option) {
        case 2:
            CON_point_AlongChain(result);
            if (result == 0) SES_msg_Erase(kMenuF1Chain);
            break;
        case 3:
            MS_scan_SetClasses(2, 3, 4, 5, 6, 7, 0, 0, 0);
            CON_point_AtDefiningPoints(result);
            break;
        case 4:
            CONPOINTLINE.option = 1;
            MS_scan_SetClasses(1, 0, 0, 0, 0, 0, 0, 0, 0);
            CON_grid_Define(result);
            if (result == 0) {
                SES_msg_ShowOnLine(kMenuF1, CONPOINTLINE.option);
                continue;
            }
            break;
        default:
            MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 0, 0, 0);
            CON_point_ByInput(result);
            break;
        }
        if (result != 0) break;
        MS_cont_CommitOrRollback(0);
        std::int16_t group = 0, number = 0;
        LastKey(group, number);
        CONPOINTLINE.option = number;
        SES_msg_SetHighlight(group, number);
    }
    SES_msg_Erase(0);
    MS_cont_CommitOrRollback(0);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 0);
    status = 1;
}

void CON_cmd_F3PointConstruct(std::int16_t& status) {
    // Command 3's options are not built yet: the operator is told so and the
    // caller's menu comes back.
    SES_msg_Show(kMsgNotAvailable);
    std::int16_t cls = CON_cmd_Wait(0x600);
    status = cls == EV_FKEY ? 0 : 1;
}

void CON_cmd_RunF1(std::int16_t& status, std::int32_t) { CON_cmd_F1PointLine(status); }
void CON_cmd_RunF2(std::int16_t& status, std::int32_t) {
    CON_cmd_EnableKeys();
    CON_cmd_F2LineConstruct(status);
}
void CON_cmd_RunF4(std::int16_t& status, std::int32_t) {
    CON_cmd_EnableKeys();
    CON_cmd_F4Circles(status);
}
