// store/celem.h — the model's empty grid record.
#pragma once

#include <cstdint>

#include "common/types.h"

// Stores an empty grid element (type 2004, 46 zero payload dwords, on no
// chain) in the work model and records it as the model's grid element
// (element 1's directory dword kRootGridDword). Returns its number; status
// 1 without a work model, else the room check's status (0 then nothing
// written).
inline constexpr int kGridPayloadDwords = 46;
std::uint16_t CON_elem_StoreRecord2004(ElementHandle& h, Status& status);
