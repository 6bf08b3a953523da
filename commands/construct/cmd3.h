// commands/construct/cmd3.h — command 3, reached from option 7 of the line
// command: its top (CON_cmd_F3PointConstruct, cmd.h) with the two option
// menus and the mode menu. Its settings are the polyline command's
// (CONPOLY, poly.h); options 1 and 2 run the drawing worker and option 6
// the display switch of poly.h.
#pragma once

#include <cstdint>

// The top: status 1 when the operator selected a command (the line command
// ends too), 0 when he left by option 7 (the line command goes on).

// Options 3 to 5: a polyline segment moved (CON_poly_MoveSegment), lines made
// one polyline and polylines split into lines (CON_poly_LinesWorker),
// polylines joined (CON_poly_JoinWorker), all in poly_edit.cpp. The status
// is the class of the event that ended them (5 a function key, 6 a command
// selection).
void CON_f3_Option3(std::int16_t& status);
void CON_f3_Option4(std::int16_t& status);
void CON_f3_Option5(std::int16_t& status);
