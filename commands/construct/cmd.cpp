// commands/construct/cmd.cpp — the frame of the construction commands: their tops, the accept
// step, the store-failure wait and the shared reads.
#include "commands/construct/cmd.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "commands/construct/circle.h"
#include "commands/construct/contour.h"
#include "commands/construct/corner.h"
#include "commands/construct/line.h"
#include "commands/construct/point.h"
#include "commands/construct/trim.h"
#include "display/draw.h"
#include "platform/gwl.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "session/num.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/msg.h"
#include "store/scan.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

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

void CON_cmd_EnableInput() {
    // Function keys and the typed no-data answer reach the construction
    // commands through these listeners (each is registered once).
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
}

std::int16_t CON_cmd_Wait(std::uint16_t mask) {
    std::int16_t word = 0;
    SES_input_Wait(mask, word);
    if (word == SES_EVENT_ENDED || INPEVT.cls == SES_EVENT_ENDED) {
        // The end of input answers a command selection, so that every loop
        // of a command ends as on one; the event stays ended, so that the
        // session stops instead of running a command again.
        INPEVT.cls = SES_EVENT_ENDED;
        return EV_COMMAND;
    }
    // A listener registered earlier (another command's) may have taken the
    // typed no-data answer as plain text: it is still the no-data answer.
    if (INPEVT.cls == EV_TEXT && (mask & SES_input_ClassBit(EV_NODATA)) && INPEVT.textLength >= 3 &&
        std::memcmp(INPEVT.text, "!nd", 3) == 0)
        INPEVT.cls = EV_NODATA;
    return static_cast<std::int16_t>(INPEVT.cls);
}

void CON_cmd_SelectGraphics() {
    // New elements are drawn into the window that is current; until the
    // screen menus attach the drawing to their windows, that is the
    // graphics (root) window.
    GW_win_SelectByName(GW_ROOT_NAME);
}

std::int16_t CON_cmd_AcceptLoop(std::int16_t msg, bool& hidden) {
    const ElementHandle all{};
    SES_msg_Show(msg);
    hidden = false;
    for (;;) {
        const std::int16_t cls = CON_cmd_Wait(kAcceptMask);
        ClearPrompts();
        if (cls != EV_NODATA) return cls;
        DSP_draw_ShowHide(hidden ? 1 : 2, all);
        hidden = !hidden;
    }
}

std::int16_t CON_cmd_AcceptStep(std::int16_t msg) {
    std::int16_t drawn = 0;
    const ElementHandle all{};
    CON_cmd_SelectGraphics();
    DSP_draw_Element(3, 0, all, drawn);
    if (!drawn) return 0;
    bool hidden = false;
    const std::int16_t cls = CON_cmd_AcceptLoop(msg, hidden);
    if (hidden) DSP_draw_ShowHide(3, all);
    MS_cont_CommitOrRollback(1);
    return cls;
}

std::int16_t CON_cmd_StoreFailure(std::int16_t msg) {
    SES_msg_Show(msg);
    const std::int16_t cls = CON_cmd_Wait(kCommandOnlyMask);
    return cls == EV_FKEY ? 0 : 1;
}

Status CON_cmd_StoreReals(std::int16_t* spec, std::int16_t n, const float* reals, ElementHandle& h) {
    // Every real given is stored: a fixed buffer would cut longer payloads
    // (polylines, curves) short without a word.
    const int count = std::max<int>(n, 0);
    std::vector<std::uint32_t> data(static_cast<std::size_t>(std::max(count, 1)), 0);
    if (count > 0) std::memcpy(data.data(), reals, static_cast<std::size_t>(count) * sizeof(float));
    std::uint16_t serial = 0;
    Status status = 0;
    MS_elem_StoreElement(spec, static_cast<std::int16_t>(count), data.data(), serial, h, status);
    return status;
}

void CON_cmd_ShowReals(std::int16_t n, std::int16_t count, const float* values) {
    // Coordinates are shown as plain decimals: the catalogue's real format
    // shows every value below 1 as 0.0, which would hide most of a small
    // drawing's coordinates.
    constexpr int kSlot = 21;
    constexpr int kMax = 10;
    char fields[kSlot * kMax];
    std::fill(std::begin(fields), std::end(fields), ' ');
    const int c = std::clamp<int>(count, 0, kMax);
    for (int i = 0; i < c; ++i) {
        char text[32];
        const int len = std::snprintf(text, sizeof text, "%.6g", static_cast<double>(values[i]));
        std::memcpy(fields + kSlot * i, text, static_cast<std::size_t>(std::clamp(len, 0, kSlot - 1)));
        fields[kSlot * i + std::clamp(len, 0, kSlot - 1)] = '\0';
    }
    MS_msg_ShowMessageStrings(n, static_cast<std::int16_t>(c), fields);
}

std::int16_t CON_cmd_ReadReals(std::int16_t n, float* values) {
    std::int16_t count = 0;
    std::int16_t end = 0;
    SES_num_ReadReals(n, count, values, end);
    if (end == 1 || count <= 0) return 0;
    count = std::min(count, n);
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
    CON_cmd_EnableInput();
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

void CON_cmd_RunF1(std::int16_t& status, std::int32_t) { CON_cmd_F1PointLine(status); }
void CON_cmd_RunF2(std::int16_t& status, std::int32_t) {
    CON_cmd_EnableInput();
    CON_cmd_F2LineConstruct(status);
}
void CON_cmd_RunF4(std::int16_t& status, std::int32_t) {
    CON_cmd_EnableInput();
    CON_cmd_F4Circles(status);
}
void CON_cmd_RunF8(std::int16_t& status, std::int32_t) {
    CON_cmd_EnableInput();
    CON_cmd_F8Corners(status);
}
void CON_cmd_RunF9(std::int16_t& status, std::int32_t) {
    CON_cmd_EnableInput();
    CON_cmd_F9OffsetContours(status);
}
void CON_cmd_RunF7(std::int16_t& status, std::int32_t) {
    CON_cmd_EnableInput();
    CON_cmd_F7Trim(status);
}
