/*
 * Runs the command's option menu as a loop: the worker of the current row waits for the operator,
 * and the event class it hands back decides what follows. A function key becomes a new option, a
 * new mode or a change of display, and the loop goes round; another class ends the command. Mode,
 * option, display variant and grid data live in CONPOLYLINE, which is brought into range before
 * the first worker starts. Leaving by row 7 or by a command selection first brings back the full
 * display.
 */
#include "commands/construct/f3.h"

#include "commands/construct/cmd.h"
#include "commands/construct/opt.h"
#include "display/draw.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"
#include "store/attr.h"
#include "store/cont.h"
#include "store/elem.h"
#include "store/geom.h"
#include "store/grid.h"
#include "store/scan.h"

PolylineCommandState CONPOLYLINE;

// Restores the struct's own defaults, which are not all zero: gridMode goes back to 2, while menu
// and mode become 0 and are raised to 1 at the next start.
void CON_f3_Reset() { CONPOLYLINE = {}; }

namespace {

constexpr std::int16_t kSection = 3;
constexpr std::int16_t kReturnSection = 2;
constexpr std::int16_t kMenuFull = 1;
constexpr std::int16_t kMenuPolylines = 2;
constexpr std::int16_t kMenuMode = 3;
constexpr std::int16_t kMsgBack = 25;
constexpr std::int16_t kToggleRow = 6;
constexpr std::int16_t kLeaveRow = 7;

void SelectSection(std::int16_t section) {
    std::int16_t status = 0;
    SES_msg_SelectSection(section, status);
}

std::int16_t MenuOf(std::int16_t variant) { return variant == 2 ? kMenuPolylines : kMenuFull; }

// The workers not built yet say so and hand back the class of the event
// that ends the wait.
void NotAvailable(std::int16_t& status) {
    SES_msg_Show(kMsgNotAvailable);
    const std::int16_t cls = CON_cmd_Wait(0x600);
    // Classes other than a function key are folded into EV_COMMAND, so the caller has just two
    // outcomes to tell apart.
    status = cls == EV_FKEY ? EV_FKEY : EV_COMMAND;
}

void ReadGrid(PolylineCommandState& s) {
    GridHeader header;
    float origin[2] = {}, xs[kGridMaxSpacings] = {}, ys[kGridMaxSpacings] = {};
    Status err = 0;
    s.grid = {};
    MS_grid_Access(1, s.grid, header, origin, xs, ys, err);
    // A grid element that is found but whose first header word is not 1 counts as inactive:
    // gridActive is 0 and gridMode 2.
    s.gridActive = err == 0 && s.grid.number != 0 && header.words[0] == 1 ? 1 : 0;
    s.gridMode = s.gridActive ? 1 : 2;
}

// Back to the full display before the line command gets control again.
void FullDisplay() {
    SelectSection(kReturnSection);
    // The toggle swaps in both directions, so it may run only from variant 2; called at 1 it would
    // hide everything but the working polylines.
    if (CONPOLYLINE.menu == 2) CON_f3_ToggleChainView();
}

}  // namespace

void CON_f3_Option12(std::int16_t& status) { NotAvailable(status); }
void CON_f3_Option3(std::int16_t& status) { NotAvailable(status); }
void CON_f3_Option4(std::int16_t& status) { NotAvailable(status); }
void CON_f3_Option5(std::int16_t& status) { NotAvailable(status); }

void CON_f3_ToggleChainView() {
    auto& s = CONPOLYLINE;
    std::int16_t drawn = 0;
    const ElementHandle none{};
    CON_cmd_SelectGraphics();
    DSP_draw_Element(1, 1, none, drawn);
    MS_scan_PushPop(1);
    if (s.menu != 2) {
        MS_scan_SetClasses(4, 0, 0, 0, 0, 0, 0, 0, 0);
        ElementHandle at{};
        // The step limit ends the walk even if the chain of elements never reaches a zero handle.
        for (std::int64_t steps = MS_cont_WalkStepLimit(); steps > 0; --steps) {
            ElementHandle next{};
            MS_cont_NextElement(at, next);
            if (next.number == 0) break;
            at = next;
            std::int16_t rec[kAttributeWords] = {};
            std::int16_t len = 0;
            MS_attr_GetAttributes(next, rec, len);
            if (rec[0] == etype::polyline && rec[2] == 1) DSP_draw_Element(5, 0, next, drawn);
        }
    } else {
        MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 8, 1);
        DSP_draw_Element(1, 0, none, drawn);
    }
    // Swaps 1 and 2 by subtraction: 2 gives 3 - 2 = 1, and 1 gives 2. A word that is neither
    // counts as 1, matching the branch taken above.
    s.menu = static_cast<std::int16_t>(3 - (s.menu == 2 ? 2 : 1));
    MS_scan_PushPop(2);
    MS_scan_SetClasses(1, 2, 3, 4, 5, 6, 7, 0, 0);
}

void CON_cmd_F3PointConstruct(std::int16_t& status) {
    auto& s = CONPOLYLINE;
    SelectSection(kSection);
    for (std::int16_t line = 1; line <= 4; ++line) SES_msg_ClearLine(line);
    if (s.menu != 1 && s.menu != 2) s.menu = 1;
    s.option = 1;
    if (s.mode != 1 && s.mode != 2) {
        s.mode = 1;
        s.modeReset = 1;
    }
    SES_msg_ShowOnLine(MenuOf(s.menu), s.option);
    SES_msg_ShowOnLine(kMenuMode, s.mode);
    // A step that is not above zero takes the default grid step.
    for (float& step : s.savedSteps)
        if (!(step > 0)) step = CONOPTIONS.gridSpacing;
    s.steps[0] = s.savedSteps[0];
    s.steps[1] = s.savedSteps[1];
    CON_cmd_ReadPlacement(s.placement);
    ReadGrid(s);

    std::int16_t dispatch = s.option;
    for (;;) {
        // A key number that did not become the option is dropped here, so the current option
        // starts again. With option 3 running, mode row 2 leaves dispatch at 2 and s.option at 3,
        // and option 3 runs on with the new mode.
        if (dispatch != s.option) dispatch = s.option;
        std::int16_t r = 0;
        switch (dispatch) {
        case 0: status = 0; return;
        case 1:
        case 2: CON_f3_Option12(r); break;
        case 3: CON_f3_Option3(r); break;
        case 4: CON_f3_Option4(r); break;
        case 5: CON_f3_Option5(r); break;
        case kToggleRow:
            CON_f3_ToggleChainView();
            s.option = 1;
            dispatch = s.option;
            SES_msg_ShowOnLine(MenuOf(s.menu), s.option);
            continue;
        default:
            // Option 7 (and any row no menu has): back to the line command.
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            SES_msg_Show(kMsgBack);
            s.option = 0;
            // The zero makes the next start choose mode 1 and set modeReset; leaving by a command
            // selection keeps the mode instead.
            s.mode = 0;
            FullDisplay();
            status = 0;
            return;
        }
        if (r != EV_FKEY) {
            FullDisplay();
            status = 1;
            return;
        }
        std::int16_t group = 0, number = 0;
        SES_input_GetLastKey(group, number);
        dispatch = number;
        if (group == kMenuFull || group == kMenuPolylines) {
            if (number == kToggleRow) {
                CON_f3_ToggleChainView();
                SES_msg_ShowOnLine(MenuOf(s.menu), s.option);
            } else {
                // Row 7 is stored like the other rows; the next pass of the loop then takes the
                // default branch and leaves.
                SES_msg_SetHighlight(group, number);
                s.option = number;
            }
        } else {
            s.mode = number;
            SES_msg_SetHighlight(kMenuMode, number);
        }
    }
}
