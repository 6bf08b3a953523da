#include "files/head.h"

#include <cstring>

namespace {
std::uint8_t stateBlock[kDrawingStateBytes];
}

std::uint8_t* DWF_head_StateBlock() { return stateBlock; }

void DWF_head_ResetState() { std::memset(stateBlock, 0, sizeof stateBlock); }
