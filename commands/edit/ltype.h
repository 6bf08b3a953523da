// commands/edit/ltype.h — the line-type table of the sheet set-up command:
// per line type 1..6 its dash and gap lengths (pattern units), the lengths
// each pattern takes and the number of patterns. Until the sheet set-up
// command keeps its own, this is the fixed table the line-type samples draw.
#pragma once

#include <cstdint>

#include "toolkit/pal.h"

// The record of line type 1..6 (with its patterns' names); null outside.
const LineTypeRecord* EDT_sheet_LineType(int type);

// What the option palettes read and write of the sheet set-up command: the
// current pattern of each line type, the selected type, the numbered
// field's step and its two tables, the sizes. Until the command is built it
// keeps its starting values; its handlers below do nothing.
extern SheetPaletteState SHEETPALETTE;
void EDT_sheet_ResetPalette();
void EDT_sheet_FieldHandler(std::int32_t field, std::int32_t value);
void EDT_sheet_ShowMenuRow();
void EDT_sheet_ShowPage(std::int32_t page);
void EDT_sheet_CheckValue(std::int32_t kind, float value, float size);
