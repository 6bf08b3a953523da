// files/temp.cpp — the commands' scratch elements: recording and clearing them.
#include "files/temp.h"

#include "store/elem.h"

// Keeps up to seven element handles in a table where number 0 marks a free row. Recording fills
// the first free row; clearing deletes the elements and frees their rows. The reset forgets the
// handles without deleting anything.
ScratchElementTable SCRATCHELEMS;

void EDT_temp_ClearScratchElements() {
    for (ElementHandle& row : SCRATCHELEMS.rows) {
        if (row.number == 0) continue;
        // The status is not looked at, so one failed deletion does not keep the other rows from
        // being cleared.
        Status st = 0;
        MS_elem_DeleteElement(row, st);
        row = ElementHandle{};
    }
    SCRATCHELEMS.count = 0;
}

std::int16_t EDT_temp_RecordScratchElement(const ElementHandle& h) {
    for (ElementHandle& row : SCRATCHELEMS.rows)
        if (row.number == 0) {
            row = h;
            ++SCRATCHELEMS.count;
            return 0;
        }
    return 1;
}

void EDT_temp_Reset() { SCRATCHELEMS = ScratchElementTable{}; }
