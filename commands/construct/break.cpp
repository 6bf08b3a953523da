#include "commands/construct/break.h"

void CON_break_AtPosition(const ElementHandle&, std::int16_t, ElementHandle&, ElementHandle&, const float*,
                          Status& status) {
    status = 1;
}
