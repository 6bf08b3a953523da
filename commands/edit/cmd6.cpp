// Command 6, element appearance (commands/edit/cmd.h): the option menu and
// its workers.
#include "commands/edit/cmd.h"

#include "commands/edit/curveio.h"
#include "commands/edit/fill.h"
#include "commands/edit/ltype.h"
#include "common/event.h"
#include "display/colour.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/scan.h"
#include "toolkit/key.h"
#include "toolkit/pick.h"

// Runs the appearance menu as a loop: wait for a key, dispatch the option, show the menu again.
// F6STATE.resume links one run to the next: options 1 to 4 set it before they start, and it goes
// back to 0 only when the option returns something other than EV_COMMAND. A run ended by a command
// key therefore re-enters the same option at the next start. The scan classes found at entry are
// put back at the exit.
AppearanceState F6STATE;

void EDT_cmd_ResetF6() { F6STATE = AppearanceState{}; }

namespace {

constexpr std::int16_t kSection6 = 6;
constexpr std::int16_t kMenuOptions = 1;
constexpr std::int16_t kMsgTitle = 1, kMsgChoose = 2, kMsgFewColours = 3;
// The colour option needs a display of this many colours.
constexpr std::int16_t kLeastColours = 16;

void SelectSection() {
    std::int16_t old = 0;
    SES_msg_SelectSection(kSection6, old);
}

}  // namespace


void EDT_cmd_F6Appearance(std::int16_t& status) {
    std::uint16_t classes[8] = {}, flag = 0, position = 0;
    MS_scan_GetState(classes, flag, position);
    SelectSection();
    // A resumed option is entered without a wait, so the menu is drawn only when there is a choice
    // to make.
    if (F6STATE.resume == 0) {
        edtcurve::ClearPrompts();
        SES_msg_Show(kMsgTitle);
        SES_msg_Erase(0);
        SES_msg_Show(kMsgChoose);
        SES_msg_ShowOnLine(kMenuOptions, 0);
    }
    for (;;) {
        std::int16_t option = F6STATE.resume;
        if (option == 0) {
            const std::int16_t event = edtcurve::Wait(edtcurve::kMask5_6);
            SES_msg_ClearLine(2);
            // Any other event ends the command with resume still 0, so the next start shows the
            // menu.
            if (event != EV_FKEY) break;
            std::int16_t group = 0;
            edtcurve::LastKey(group, option);
        }
        std::int16_t result = 0;
        switch (option) {
        case 1:
            F6STATE.resume = 1;
            EDT_ltype_Option(result);
            break;
        case 2:
            F6STATE.resume = 2;
            EDT_cmd_F26Fields(result);
            SelectSection();
            SES_msg_Erase(0);
            break;
        case 3:
            F6STATE.resume = 3;
            EDT_cmd_F26Panels(result);
            SelectSection();
            SES_msg_Erase(0);
            break;
        case 4:
            // A refusal leaves result at 0, so the code after the switch clears a resume of 4 and
            // the loop waits at the menu.
            if (COLOUROVERRIDE.deviceColours < kLeastColours) {
                SES_msg_Show(kMsgFewColours);
                break;
            }
            F6STATE.panelMode = 2;
            F6STATE.resume = 4;
            EDT_cmd_F6Panels(result);
            F6STATE.panelMode = 1;
            break;
        // Option 5 leaves resume at 0: a command key inside it ends the command, and the next
        // start shows the menu.
        case 5: EDT_fill_Command(result); break;
        default: break;
        }
        // A command chosen inside an option ends the command; the option is
        // entered directly when the command starts next.
        if (result == EV_COMMAND) break;
        F6STATE.resume = 0;
        SelectSection();
        SES_msg_Erase(0);
        SES_msg_Show(kMsgChoose);
        SES_msg_ShowOnLine(kMenuOptions, 0);
    }
    MS_scan_PutState(classes, flag, position);
    status = 1;
}

void EDT_cmd_RunF6(std::int16_t& status, std::int32_t) {
    SES_input_AddListener(UIT_key_HandleEvent);
    SES_input_AddListener(UIT_pick_Resolve);
    EDT_cmd_F6Appearance(status);
}
