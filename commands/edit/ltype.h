// commands/edit/ltype.h — line types: the line-type option of command 6
// (below), and the line-type table of the sheet set-up command:
// per line type 1..6 its dash and gap lengths (pattern units), the lengths
// each pattern takes and the number of patterns. Until the sheet set-up
// command keeps its own, this is the fixed table the line-type samples draw.
#pragma once

#include <cstdint>

#include "common/types.h"
#include "toolkit/pal.h"

// The record of line type 1..6 (with its patterns' names); null outside.
const LineTypeRecord* EDT_sheet_LineType(int type);

// What the option palettes read and write of command 6: the current pattern
// of each line type, the selected type and the numbered field's step (the
// current style and width, commands/edit/lstyle.h) with its two tables,
// and the sizes of the widths option (commands/edit/width.h).
extern SheetPaletteState SHEETPALETTE;
void EDT_sheet_ResetPalette();

// --- Line types of elements (option 1 of command 6) ----------------------------

// The line-type menu: a kind (rows 1..6 of menu 2), a weight (rows 1..3 of
// menu 3) and the line type code 0..8 that pair names.
struct LineTypeMenu {
    std::int16_t kind = 2;
    std::int16_t weight = 2;
    std::int16_t chosen = 3;
};
extern LineTypeMenu LTYPEMENU;
// Kind 2, weight 2, code 3: the start-up values, which the command recorder
// also puts back when it starts.
void EDT_ltype_Reset();

// The line type code of a kind and weight; -1 for a pair that does not exist.
std::int16_t EDT_ltype_CodeOf(std::int16_t kind, std::int16_t weight);

// Option 1 of command 6: picked or selected elements take the chosen line
// type; the menus choose the kind and weight, make the code the one new
// elements take, and show only the elements of that code. status is 6 after
// a command selection, 5 after a key of another menu.
void EDT_ltype_Option(std::int16_t& status);

// Draws only the visible elements with the line style code, in every shown
// model of the display list (or the current model), the others deferred;
// EDT_ltype_ShowOnlyInModel does it in the current model.
void EDT_ltype_ShowOnly(std::int16_t code);
void EDT_ltype_ShowOnlyInModel(std::int16_t code);
// The walks the show-only of every option uses. ShowOnlyInModelWith: every
// element of the current model's container walk (each taken once) of a type
// below 3000, visible, for which keep answers true is drawn, the others are
// deferred. ShowOnlyWith runs inModel for every shown model of the display
// list, last to first in display order (or for the current model alone
// without a display list or with a sub-container open).
using ShowOnlyTest = bool (*)(const ElementHandle& h, std::int16_t code);
using ShowOnlyInModelWalk = void (*)(std::int16_t code);
void EDT_ltype_ShowOnlyInModelWith(ShowOnlyTest keep, std::int16_t code);
void EDT_ltype_ShowOnlyWith(ShowOnlyInModelWalk inModel, std::int16_t code);
