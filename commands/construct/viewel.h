// commands/construct/viewel.h — command 22, the view elements of the current
// container: alternative placements (type 2000, {tx, ty, cos, sin, scale})
// of its view on the sheet. It adds one with a new origin, direction and
// scale, selects one by pointing, steps to the next, shows, hides and
// deletes one. The one stepped to is marked by its visible flag
// (attribute word 2), the one left is cleared.
#pragma once

#include <cstdint>

#include "common/types.h"

// The command's code in the command table and menus (22 is the mode
// toggle's): its record takes function number 22, which is also the section
// of its messages.
inline constexpr std::int32_t kViewElementsCode = 122;
inline constexpr std::int32_t kViewElementsFunction = 22;

struct ViewElementState {
    std::int16_t option = 0;
    std::int16_t lastEvent = 0;
    std::int16_t lastKey = 0;
    ElementHandle container;
    std::int16_t isSub = 0;
    ElementHandle grid;
    std::int16_t gridVisible = 0;
    ElementHandle current, previous, byDefault;
    std::int16_t attributes[10] = {};
    float origin[2] = {};
    float direction[2] = {1, 0};
    float scale = 1;
    float angle = 0;  // option 1's direction angle (radians), kept between runs
};
extern ViewElementState CONVIEWEL;
void CON_viewel_Reset();

// The command table's entry and the top: always status 1.
void CON_cmd_RunF22(std::int16_t& status, std::int32_t mode);
void CON_cmd_F22ViewElements(std::int16_t& status);
// Option 1: a new view element; status 0 made (or a store failed), else the
// class that ended it.
void CON_viewel_Create(std::int16_t& status);
// Option 2: a view element or view made current by pointing; status = the
// class that ended it.
void CON_viewel_Select(std::int16_t& status);
