#include "commands/construct/gap.h"

void CON_gap_BreakEntry(std::int16_t, const ElementHandle&, const ElementHandle&, ElementHandle& piece,
                        Status& status) {
    piece = {};
    status = 1;
}

void CON_gap_TrimEntry(std::int16_t, const ElementHandle&, const ElementHandle&, Status& status) { status = 1; }
