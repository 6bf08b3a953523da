// commands/edit/fill.h — area fills, option 5 of command 6. Not built yet:
// the option says so and waits for a key or command.
#pragma once

#include <cstdint>

// status: the class of the event that ended the option.
void EDT_fill_Command(std::int16_t& status);
