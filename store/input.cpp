// store/input.cpp — the picked element of an input event; ending a silent
// command playback.
#include "store/input.h"

#include <bit>

#include "display/draw.h"
#include "session/macro.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/ref.h"
#include "store/scan.h"

void MS_input_ShowLocatorValue() {
    if (InputMode == -5) {
        InputMode = 0;
        MS_scan_PushPop(1);
        MS_scan_SetClasses(6, 1, 2, 3, 4, 5, 7, 0, 1);
        std::int16_t out = 0;
        const ElementHandle none;
        DSP_draw_Element(1, 1, none, out);
        DSP_draw_Element(1, 0, none, out);
        MS_scan_PushPop(2);
    } else if (InputMode == -4) {
        InputMode = 0;
    }
    if (InputMode >= -3) SES_msg_Show(135);
    SES_msg_Show(262);
}

void MS_input_ResolveLocator(ElementHandle& h, std::int16_t type[2], ElementHandle& picked,
                             std::int16_t pickedType[2], float point[2]) {
    point[0] = INPEVT.x;
    point[1] = INPEVT.y;
    picked = {};
    pickedType[0] = pickedType[1] = 0;
    if (INPEVT.cls != EV_LOCATOR || INPEVT.number == 0 || INPEVT.model <= 0 || INPEVT.model > 0xFFFF) return;
    const ElementHandle e{static_cast<std::uint16_t>(INPEVT.model), static_cast<std::uint16_t>(INPEVT.number)};
    std::int16_t t = 0, st = 0, flag = 0, len = 0;
    MS_elem_GetType(e, t, st, flag, len);
    if (t == 0) return;  // the element has gone since the event
    picked = e;
    pickedType[0] = t;
    pickedType[1] = st;
    h = picked;
    type[0] = t;
    type[1] = st;
    const int n = MS_ref_CountBackReferences(picked);
    for (int i = 0; i < n; ++i) {
        ElementHandle a[1];
        MS_ref_ReadBackReferences(picked, 1, i, a);
        if (a[0].number == 0) continue;
        std::int16_t at = 0, ast = 0;
        MS_elem_GetType(a[0], at, ast, flag, len);
        if (MS_elem_IsTypeInClass(2, at) == 0) continue;
        h = a[0];
        type[0] = at;
        type[1] = ast;
        break;
    }
    if (t == etype::view && len >= 2) {
        std::uint32_t origin[2] = {};
        MS_elem_ReadData(picked, 2, 0, origin);
        point[0] = std::bit_cast<float>(origin[0]);
        point[1] = std::bit_cast<float>(origin[1]);
    }
}
