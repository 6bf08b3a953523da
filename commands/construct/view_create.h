// commands/construct/view_create.h — option 1 of command 21: new views. A
// sub-menu chooses how the orientation is given: folded out of the current
// view about a fold line (row 1), from two lines or three points in space
// (row 2), or by three typed angles or a standard orientation (row 3). Each
// then asks for the sheet position, the scale and a name, and stores the
// view (container, default view element, matrix) as pending elements.
#pragma once

#include <cstdint>

// The sub-menu; status = the class that left it (0 after a view was made).
void CON_view_CreateMenu(std::int16_t& status);
// The methods: status = the class of the event that ended them (0 after a
// view was created and answered with no data).
void CON_view_CreateFolded(std::int16_t& status);
void CON_view_CreateFromLines(std::int16_t& status);
void CON_view_CreateByAngles(std::int16_t& status);
