// store/sel.h — the selection: per-model bitmaps of selected elements and
// the shared selection list.
#pragma once

#include <cstdint>

#include "common/types.h"

// Takes h out of the selection if it is selected.
void MS_sel_RemoveElement(const ElementHandle& h);
// op 1 sets h's bit, 0 clears it, 2 tests it; was = the previous state, -1
// when nothing changed.
void MS_sel_BitmapOp(int op, const ElementHandle& h, std::int16_t& was);
