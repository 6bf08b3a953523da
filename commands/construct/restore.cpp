#include "commands/construct/restore.h"

void CON_restore_Worker(std::int16_t, const ElementHandle&, Status& status) { status = 1; }
