#include "commands/inquire/list.h"

void INQ_list_Command(std::int16_t& result) { result = 0; }
