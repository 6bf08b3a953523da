// store/input.cpp — ending a silent command playback.
#include "store/input.h"

#include "display/draw.h"
#include "session/macro.h"
#include "session/msg.h"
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
