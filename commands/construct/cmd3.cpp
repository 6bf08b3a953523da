// commands/construct/cmd3.cpp — the polyline command's top, its option menus and mode menu, and
// its options 3 to 5.
#include "commands/construct/cmd3.h"

#include "commands/construct/cmd.h"
#include "commands/construct/poly.h"
#include "session/cmd.h"
#include "session/input.h"
#include "session/msg.h"

namespace {

// Menus and messages are looked up by number in the selected section, so these numbers hold only
// while section 3 is selected.
constexpr std::int16_t kSection = 3;
constexpr std::int16_t kReturnSection = 2;
constexpr std::int16_t kMenuFull = 1;
constexpr std::int16_t kMenuPolylines = 2;
constexpr std::int16_t kMenuMode = 3;
constexpr std::int16_t kMsgBack = 25;
constexpr std::int16_t kToggleRow = 6;

void SelectSection(std::int16_t section) {
    std::int16_t status = 0;
    SES_msg_SelectSection(section, status);
}

// Any variant other than 2, 0 included, gets the full menu.
std::int16_t MenuOf(std::int16_t variant) { return variant == 2 ? kMenuPolylines : kMenuFull; }

// Back to the full display before the line command gets control again.
void FullDisplay() {
    SelectSection(kReturnSection);
    // The switch works both ways, so it is called only from variant 2; from the full display it
    // would lead away from it.
    if (CONPOLY.menu == 2) CON_poly_ToggleDisplay();
}

}  // namespace

void CON_f3_Option3(std::int16_t& status) { CON_poly_MoveSegment(status); }
void CON_f3_Option4(std::int16_t& status) { CON_poly_LinesWorker(status); }
void CON_f3_Option5(std::int16_t& status) { CON_poly_JoinWorker(status); }

void CON_cmd_F3PointConstruct(std::int16_t& status) {
    auto& s = CONPOLY;
    SelectSection(kSection);
    for (std::int16_t line = 1; line <= 4; ++line) SES_msg_ClearLine(line);
    CON_poly_Prepare();
    SES_msg_ShowOnLine(MenuOf(s.menu), s.option);
    SES_msg_ShowOnLine(kMenuMode, s.mode);

    std::int16_t dispatch = s.option;
    for (;;) {
        // The stored option wins over the raw key number: with option 3 active, mode key 2 leaves
        // 2 in dispatch, but option 3 runs again, now in mode 2.
        if (dispatch != s.option) dispatch = s.option;
        std::int16_t r = 0;
        switch (dispatch) {
        case 0: status = 0; return;
        case 1:
        case 2: CON_poly_DrawWorker(r); break;
        case 3: CON_f3_Option3(r); break;
        case 4: CON_f3_Option4(r); break;
        case 5: CON_f3_Option5(r); break;
        // Reached only when the stored option is itself 6; a key press on that row is handled
        // below and never stored.
        case kToggleRow:
            CON_poly_ToggleDisplay();
            s.option = 1;
            dispatch = s.option;
            SES_msg_ShowOnLine(MenuOf(s.menu), s.option);
            continue;
        default:
            // Option 7 (and any row no menu has): back to the line command.
            SES_msg_ClearLine(2);
            SES_msg_ClearLine(3);
            // Shown before FullDisplay, which selects section 2, where 25 would be looked up
            // instead.
            SES_msg_Show(kMsgBack);
            s.option = 0;
            s.mode = s.menu3Row = 0;
            FullDisplay();
            status = 0;
            return;
        }
        // Workers answer with an event class, not 0 or 1; an r left at 0 also ends the command.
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
                // The option stays as it was, so the interrupted worker starts again under the
                // other menu.
                CON_poly_ToggleDisplay();
                SES_msg_ShowOnLine(MenuOf(s.menu), s.option);
            } else {
                SES_msg_SetHighlight(group, number);
                s.option = number;
            }
        } else {
            // Every group except 1 and 2 lands here as a mode choice.
            s.mode = s.menu3Row = number;
            SES_msg_SetHighlight(kMenuMode, number);
        }
    }
}
