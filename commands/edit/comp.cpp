#include "commands/edit/comp.h"

#include "commands/edit/curveio.h"
#include "commands/edit/services.h"
#include "commands/edit/view.h"
#include "common/event.h"
#include "display/draw.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/scan.h"
#include "store/sel.h"

CompState COMPSTATE;

namespace {
// The start sizes the defaults gave last (drawing units).
float g_start[4] = {0, 0, 0, 0};
}  // namespace

void EDT_comp_Reset() {
    COMPSTATE = CompState{};
    COMPSTATE.rectWidth = g_start[0];
    COMPSTATE.rectHeight = g_start[1];
    COMPSTATE.markerLength = g_start[2];
    COMPSTATE.circleRadius = g_start[3];
}

void EDT_comp_SetStartSizes(float rectWidth, float rectHeight, float markerLength, float circleRadius) {
    g_start[0] = rectWidth;
    g_start[1] = rectHeight;
    g_start[2] = markerLength;
    g_start[3] = circleRadius;
    COMPSTATE.rectWidth = rectWidth;
    COMPSTATE.rectHeight = rectHeight;
    COMPSTATE.markerLength = markerLength;
    COMPSTATE.circleRadius = circleRadius;
}

std::int16_t EDT_comp_KindOf(const ElementHandle& h) {
    std::int16_t A[kAttributeWords] = {};
    std::int16_t len = 0;
    if (h.number == 0) return 9;
    MS_attr_GetAttributes(h, A, len);
    const std::int16_t type = A[0], sub = A[1];
    if (type == etype::instance) return 0;
    if (type == etype::composite) {
        if (sub == 0 || sub == 1) return 1;
        if (sub == 3 || sub == 4) return 2;
        if (sub == 5 || sub == 6) return 3;
    }
    if (type == 3018 && sub == 5) return 4;
    return 9;
}

std::int16_t EDT_comp_MenuKey(std::int16_t& event) {
    using namespace edtcurve;
    std::int16_t group = 0, row = 0;
    LastKey(group, row);
    CompState& c = COMPSTATE;
    auto forgetPicked = [&c](bool highlightOff) {
        if (c.picked.number == 0) return;
        if (highlightOff) MS_memb_ApplyToComposite(c.picked, 7);
        MS_memb_FlagMembers(1, c.picked);
        c.picked = ElementHandle{};
    };
    switch (group) {
    case 1:
        // The option menu: the command's top chooses the option of the row.
        forgetPicked(false);
        event = EV_FKEY;
        return 1;
    case 7:
        SES_msg_SetHighlight(8, 0);
        SES_msg_SetHighlight(7, row);
        c.attribute = static_cast<std::int16_t>(row - 1);
        c.spec[3] = c.attribute;
        break;
    case 8:
        SES_msg_SetHighlight(8, row == 1 ? 1 : 0);
        if (row == 1) {
            if (c.attribute != 1) EDT_services().highlightGroup(c.attribute);
            else EDT_services().showOrRefresh(1);
        } else if (row == 2) {
            EDT_view_RefreshAll();
            std::int16_t drawn = 0;
            DSP_draw_Element(1, 0, ElementHandle{}, drawn);
        }
        c.displayRow = row;
        break;
    case 12:
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 1);
        forgetPicked(false);
        event = 0;
        return 0;
    case 9:
        c.mode = row;
        SES_msg_SetHighlight(9, row);
        c.keepMode = row != 1 ? 1 : 0;
        forgetPicked(false);
        break;
    default:
        c.mode = row;
        SES_msg_SetHighlight(group, row);
        forgetPicked(true);
        break;
    }
    // The key is handled here: the option goes on.
    event = EV_FKEY;
    return 0;
}

void EDT_comp_MirrorElement(std::int16_t, const float*, const ElementHandle& h, ElementHandle& target,
                            Status& status) {
    target = h;
    status = 1;
}
