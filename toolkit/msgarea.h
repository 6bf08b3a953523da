// toolkit/msgarea.h — the message area (interface object 6): the strip along
// the bottom edge of the main window where the field messages of message
// lines 1 to 3 are drawn (session/msg.h draws them; this module places the
// area and its lines). The setting message_line_mask (bits 1, 2, 4: lines
// 1, 2, 3) says which lines are shown; the area keeps the share of its full
// height that the shown lines take, placed evenly from its top edge down.
// The operator shows and hides the whole area (action 34, standard key 8).
#pragma once

#include <cstdint>

struct InterfaceObject;

struct MessageAreaState {
    float rect[4][4] = {};           // placements A0..A3
    std::int32_t current = 3;        // the placement in use
    std::uint8_t shown = 1;          // toggled by the operator
    float savedHeight[2] = {};       // full heights of A2 and A3 while shortened, 0 not saved
    std::uint8_t drawnShown = 0;     // laid out as shown
    char saved[4][101] = {};         // the line texts kept by UIT_msgarea_SaveLines
    std::uint8_t made = 0;           // object 6 was made here (not by another module)
};
extern MessageAreaState MSGAREA;

// Chooses the placement (kind 0 A0, 1 A1, 3 A2, any other A3) and creates
// object 6 with it and the display callback UIT_msgarea_Display: the object
// store's status. Its lines are laid out at once.
std::int32_t UIT_msgarea_Create(std::int32_t layoutKind);
// Chooses the placement again and redraws (neither redraw nor toggle).
void UIT_msgarea_Relayout(std::int32_t layoutKind);
// Lays the area out for the number of lines the mask shows; with toggle the
// shown flag is inverted first; with redraw the screen menu is laid out
// again and function key 8 of bar 0 shows the shown flag. Nothing without
// object 6.
void UIT_msgarea_Draw(std::int32_t ignored, std::int32_t redraw, std::int32_t toggle);
// Action 34 and standard key 8: UIT_msgarea_Draw with redraw and toggle.
std::int32_t UIT_msgarea_Toggle(std::int32_t, std::int16_t*);
// The display callback: the standard frame and the look of the "MESSAGE" style.
std::int32_t UIT_msgarea_Display(InterfaceObject* record);
// The current placement's rectangle: 0.
std::int32_t UIT_msgarea_GetRect(float rect[4]);
// Where line 1..3 stands in the area's window: the baseline y (window units)
// of its text; -1 when the line is not shown (masked out, or the area is
// hidden or missing), else 0. An object 6 made elsewhere keeps the three
// lines at fixed heights (0.6, 0, -0.6).
std::int32_t UIT_msgarea_LineY(std::int32_t line, float& y);
// Copy the texts of message lines 1 to 4 out and back (100 characters each,
// the 101st byte cleared); the restore draws the lines again. Nothing
// without object 6.
void UIT_msgarea_SaveLines();
void UIT_msgarea_RestoreLines();

void UIT_msgarea_Reset();
