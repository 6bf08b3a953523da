// commands/construct/f3.h — command 3, reached from option 7 of the line
// command: its settings block, its top with the two option menus and the
// mode menu, and the switch between the full display and the display of
// the working polylines only.
#pragma once

#include <cstdint>

#include "common/types.h"

// Kept for the session; the top normalises the words at each start.
struct PolylineCommandState {
    std::int16_t mode = 0;        // menu-3 row: 1 snap, 2 free
    std::int16_t modeReset = 0;   // 1 when the top had to reset the mode
    std::int16_t menu = 0;        // option menu shown: 1 full display, 2 working polylines only
    std::int16_t option = 0;      // row of the option menu (1..7); 0 after leaving by option 7
    std::int16_t gridActive = 0;  // 1 when the model has a grid element that is shown
    std::int16_t gridMode = 2;    // 1 with an active grid, else 2
    ElementHandle grid;           // the model's grid element ({0, 0} when none)
    float placement[5] = {0, 0, 1, 0, 1};  // the current container's placement
    float savedSteps[2] = {};     // the snapping steps as kept between runs
    float steps[2] = {};          // the working copy the workers use
};
extern PolylineCommandState CONPOLYLINE;
void CON_f3_Reset();

// The top, CON_cmd_F3PointConstruct (cmd.h): status 1 when the operator
// selected a command (the line command ends too), 0 when he left by
// option 7 (the line command goes on).

// The option workers; status is the class of the event that ended them
// (5 a function key, 6 a command selection).
void CON_f3_Option12(std::int16_t& status);
void CON_f3_Option3(std::int16_t& status);
void CON_f3_Option4(std::int16_t& status);
void CON_f3_Option5(std::int16_t& status);

// Erases the current container's display and draws either only its working
// polylines (type 21 with attribute word 2 = 1; menu 1 going to 2) or all
// of it again (menu 2 going to 1); the menu word then swaps.
void CON_f3_ToggleChainView();
