// commands/edit/detail_make.h — a new detail made from the selected
// elements: the operator adds elements to the selection and removes them,
// chooses copy or move and confirms; the elements, with their members and
// property records, are copied into a new detail in its own coordinates,
// and in move mode the originals are deleted once every copy is stored.
#pragma once

#include <cstdint>

// Mode 0 runs the selection dialogue first, mode 1 takes the selection as
// it is (with fewer than two elements it starts the dialogue). event 0 when
// the detail was made (it is then the current detail, open as the
// sub-container), 5 when the operator cancelled, 6 on a command selection,
// 13 when the store was full (the copies are taken back, the originals
// stay).
void EDT_detail_MakeFromSelection(std::int16_t& event, int mode);
