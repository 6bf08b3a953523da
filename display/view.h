// display/view.h — the view operations around the drawing driver: the
// switch of the graphics window's screen menus between the normal and the
// overview set, the scale message, the redraw of group instances, the state
// of the current detail on the message lines, and the layer's key listener.
#pragma once

#include <cstdint>

struct RawEvent;

// mode 0 or 3: to the overview menu (1 from 0 or 1, 3 from 2 or 3), centre
// (0, 0) and scale 1; mode 1 or 2: back to the normal menu (0 from 1, 2 from
// 3). 0, or -1 for a menu or mode that allows no switch.
std::int32_t DSP_view_Control(std::int32_t mode);
// Messages 133 and 134 with the current container's two-character name and
// the scale of its placement, unless a sub-container is open or messages are
// quiet.
void DSP_view_ShowContainer();
// Message 135 with the current window's scale and its turned first rotation
// value, unless messages are quiet.
void DSP_view_ShowScale();
// Erases and draws every group instance (type 2001) of the current container.
void DSP_view_RedrawGroups();
// The current detail's number, payload word, counts and name on messages 2,
// 3, 4 and 69.
void DSP_view_ShowSheetInfo();
// The layer's key listener: "f4" resets the graphics window to -1..1, "f3"
// redraws everything when the redraw-on-request switch is on; 0 when
// consumed, -1 for other events.
std::int32_t DSP_view_EventHandler(RawEvent* raw, std::int16_t* eventWord);
// The redraw-on-request switch set by DSP_view_SetBusyFlag.
std::int32_t DSP_view_GetBusyFlag();
