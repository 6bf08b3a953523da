#include "store/sel.h"

// The selection bitmaps and list are not kept yet: nothing is ever selected.
void MS_sel_RemoveElement(const ElementHandle&) {}

void MS_sel_BitmapOp(int op, const ElementHandle&, std::int16_t& was) { was = op == 2 ? 0 : -1; }
