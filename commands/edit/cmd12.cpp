// Command 12, composite elements (commands/edit/cmd.h): the option menu and
// the rows that run its options' workers.
#include "commands/edit/cmd.h"

#include "commands/edit/comp.h"
#include "commands/edit/compio.h"
#include "commands/edit/curveio.h"
#include "commands/edit/detail.h"
#include "commands/edit/mark.h"
#include "common/event.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/cont.h"
#include "store/scan.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

namespace {

constexpr std::int16_t kOptions = 10;
constexpr std::int16_t kRestingOption = 2;

}  // namespace

void EDT_cmd_F12Composite(std::int16_t& status) {
    using namespace edtcomp;
    MS_scan_Reset();
    std::int16_t old = 0;
    SES_msg_SelectSection(kSection, old);
    SES_msg_Erase(0);
    std::int16_t row = kRestingOption;
    MS_cont_CommitOrRollback(1);
    bool placementReset = false;
    for (;;) {
        SES_msg_ShowOnLine(kMenuOptions, row >= 1 && row <= kOptions ? row : 0);
        COMPSTATE.picked = ElementHandle{};
        SES_msg_ClearLine(2);
        SES_msg_ClearLine(3);
        std::int16_t event = 0;
        switch (row) {
        case 1:
            // The placement starts afresh on the first choice of row 1 of a
            // run only: later choices go on from the last placement.
            if (!placementReset) EDT_detail_ResetPlacement();
            placementReset = true;
            EDT_cmd_F12Option1(event);
            break;
        case 2: EDT_cmd_F12Option2(event, 0); break;
        case 3: EDT_mark_LengthMarkers(event); break;
        case 4: EDT_mark_Rectangles(event); break;
        case 5: EDT_mark_DirectionMarkers(event); break;
        case 6: EDT_mark_Circles(event); break;
        case 7: EDT_cmd_F12Option7(event); break;
        case 8: EDT_cmd_F12Option8(event); break;
        case 9: EDT_cmd_F12Option9(event); break;
        case 10: EDT_cmd_F12Option10(event); break;
        default: break;
        }
        if (row != 2 && row != 7 && row != 8 && row != 9) row = kRestingOption;
        if (event == EV_FKEY) {
            std::int16_t group = 0, number = 0;
            edtcurve::LastKey(group, number);
            SES_msg_SetHighlight(group, number);
            row = number;
        } else if (event == EV_COMMAND) {
            MS_scan_Reset();
            status = 1;
            return;
        }
    }
}

void EDT_cmd_RunF12(std::int16_t& status, std::int32_t) {
    // Function keys and picks reach the command through these listeners
    // (each is registered once).
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    EDT_cmd_F12Composite(status);
}
