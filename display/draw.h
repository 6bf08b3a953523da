// display/draw.h — drawing, erasing and highlighting elements in every shown
// overlay, as far as the model store calls it today.
#pragma once

#include <cstdint>

#include "common/types.h"

// kind 1 the current container, 3 its pending elements, 4 the selection, 5
// one element; op 0 draw, 1 erase, 2 highlight, 3 remove the highlight.
void DSP_draw_Element(int kind, int op, const ElementHandle& h, std::int16_t& out);
// Draws h, op 0 plain, 1 in its marked state; 0 on success.
int DSP_draw_ElementTree(const ElementHandle& h, int op);
// One element shown or hidden: 1 show (set the visible flag and draw), 2
// hide (erase and clear it), 11 set the visible flag only, 12 clear it only.
// Only the flag changes until the element display exists.
void DSP_draw_ShowHide(int op, const ElementHandle& h);
