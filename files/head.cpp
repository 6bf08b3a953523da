#include "files/head.h"

#include <cstring>

namespace {
std::uint8_t stateBlock[kDrawingStateBytes];
}

std::uint8_t* DWF_head_StateBlock() { return stateBlock; }

void DWF_head_ResetState() { std::memset(stateBlock, 0, sizeof stateBlock); }

// The header fields are not kept yet: the entry of no drawing, blank.
void DWF_head_GetEntry(std::uint8_t entry[kDrawingEntryBytes]) { std::memset(entry, ' ', kDrawingEntryBytes); }
