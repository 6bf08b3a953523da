// commands/edit/ltype.h — the line-type table of the sheet set-up command:
// per line type 1..6 its dash and gap lengths (pattern units), the lengths
// each pattern takes and the number of patterns. Until the sheet set-up
// command keeps its own, this is the fixed table the line-type samples draw.
#pragma once

#include "toolkit/pal.h"

// The record of line type 1..6; null outside.
const LineTypeRecord* EDT_sheet_LineType(int type);
