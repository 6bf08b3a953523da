// commands/inquire/list.h — the list mode of the inquiry commands.
#pragma once

#include <cstdint>

// Runs the interactive list mode; result 2 ends the drawing-file command.
// Not built yet: it lists nothing and gives result 0.
void INQ_list_Command(std::int16_t& result);
