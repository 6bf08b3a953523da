// commands/edit/colour.h — colours of elements, option 4 of command 6
// (EDT_cmd_F6Panels, commands/edit/cmd.h).
//
// The option's words: the current colour (1..120), whether the colour
// panel is open, the mode (1 assign, 2 own colour, 3 take from an element,
// 4 load from a drawing, 5 colour for new elements) and the display state
// (2 while only the current colour is shown) are the words the colour
// panel shares with it (COLOURWORDS: current, panelShown, mode,
// commandState). The colour for new elements is the element display's
// colour override (COLOUROVERRIDE: mode 1 on, colour), marked on the panel
// as its alternative colour.
#pragma once

#include <cstdint>

struct ColourSet {
    std::int16_t modeOn = 0;  // 1 once the colour menu is active
};
extern ColourSet COLOURSET;
void EDT_colour_Reset();

// With the panel flag set: the current colour raised to 1 and the panel
// opened; then the status. Nothing while playing back without prompts.
void EDT_colour_OpenPanel();
// Asks for a drawing and copies its colour table into the current drawing:
// status 0 after a load, 6 when nothing was chosen, 20 when the drawing
// could not be loaded (the table is left as it was).
void EDT_colour_LoadFromAsked(std::int16_t& status);
// The colour table of the drawing of entry copied in: 0, or 20 when it
// cannot be loaded (nothing changes).
std::int16_t EDT_colour_LoadFromEntry(std::uint8_t* entry);
// Adds every visible element of the current colour to the selection; the
// count is shown (message 25).
void EDT_colour_SelectCurrent();
// Erases and redraws the whole display under every chain class.
void EDT_colour_RedrawEverything();
// Code 0 advances the current colour, from 120 round to 1; other codes do
// nothing.
void EDT_colour_NextCurrent(std::int16_t code);
