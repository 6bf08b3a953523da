// commands/annotate/records.h — the record options of command 10 (items 5, 6
// and 7 of its option menu): numbered-item records, the property records of
// command 11 and the selection by property of command 30, with the state of
// the record options that the command top reads.
#pragma once

#include <cstdint>

#include "common/types.h"

// The state of the record options that command 10's top reads: the current
// record (cleared when the command starts) and a creation from new elements
// left pending in a container (the top then resumes the record option there).
struct ItemRecordState {
    ElementHandle current;        // the record the sub-options work on
    std::int16_t pending = 0;     // 1 while a creation from new elements is under way
    std::int16_t rememberedSub = 0;
    ElementHandle remembered;     // the container the pending creation started in
};
extern ItemRecordState ITEMRECORDS;

// Option 5: numbered-item records.
void ANN_cmd_F10ItemRecords(std::int16_t& status);
// Option 6: the property records of command 11.
void ANN_cmd_F11Records3008(std::int16_t& status);
// Option 7: the selection by property of command 30.
void ANN_cmd_F30(std::int16_t& status);
