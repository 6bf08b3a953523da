// files/temp.h — the scratch elements of the commands: elements that
// exist only while a command works, removed before a drawing is stored.
#pragma once

#include <cstdint>

#include "common/types.h"

struct ScratchElementTable {
    ElementHandle rows[7] = {};
    std::uint16_t count = 0;
};
extern ScratchElementTable SCRATCHELEMS;

// Deletes every recorded element (errors ignored) and empties the table.
void EDT_temp_ClearScratchElements();
// Records h in the first empty row: 0, or 1 when the table is full.
std::int16_t EDT_temp_RecordScratchElement(const ElementHandle& h);
void EDT_temp_Reset();
