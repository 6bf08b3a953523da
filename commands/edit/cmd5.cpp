// commands/edit/cmd5.cpp — the top of the curve command and its loop over the options.
#include "commands/edit/cmd.h"

#include "commands/edit/curve.h"
#include "commands/edit/curveio.h"
#include "common/event.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/ecurve.h"
#include "store/scan.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

using namespace edtcurve;

namespace {

constexpr std::int16_t kMsgCurves = 40;
constexpr std::int16_t kOptions = 6;

}  // namespace

void EDT_cmd_F5Curves(std::int16_t& status) {
    MS_scan_Reset();
    std::int16_t old = 0;
    SES_msg_SelectSection(kSection, old);
    SES_msg_ClearLine(3);
    Show(kMsgCurves);
    CURVECMD.option = 1;
    for (;;) {
        SES_msg_ClearLine(2);
        ShowFormatted(0);
        SES_msg_ShowOnLine(kMenuOptions, CURVECMD.option);
        std::int16_t result = 0;
        switch (CURVECMD.option) {
        case 2: EDT_curve_Conic(result); break;
        case 3: EDT_curve_EditMenu(result); break;
        case 4: EDT_curve_PointChain(result); break;
        case 5: EDT_curve_Convert(result); break;
        case 6: EDT_curve_ShowGraph(result); break;
        default: EDT_curve_ThroughPoints(result); break;
        }
        if (result == EV_COMMAND) break;
        std::int16_t group = 0, number = 0;
        if (result == EV_FKEY) LastKey(group, number);
        // A key of group 1 chooses the option of its row; any other key, and
        // a row that names no option, go back to option 1.
        CURVECMD.option = group == kMenuOptions && number >= 1 && number <= kOptions ? number : 1;
    }
    SES_msg_Erase(0);
    status = 1;
}

void EDT_cmd_RunF5(std::int16_t& status, std::int32_t) {
    // Function keys and picks reach the command through these listeners
    // (each is registered once).
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    EDT_cmd_F5Curves(status);
}
